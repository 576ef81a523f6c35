// The front of a school template as its reader sees it: instruction lines are no part of the paper, a
// template that opens with its acknowledgements has no title page, and a logo above the title is no space
// typed before it.
#include <gtest/gtest.h>

#include "engine/reader/front/boilerplate.hpp"
#include "engine/reader/front/title_page.hpp"
#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::load_body;
using test::pstyle;

const std::string RED = R"(<w:color w:val="FF0000"/>)";

std::string styles() {
  return pstyle("Normal", "Normal", "<w:rPr><w:sz w:val=\"24\"/></w:rPr>", true) +
         pstyle("Guide", "Guide", "<w:rPr><w:color w:val=\"C00000\"/></w:rPr>");
}

TEST(TemplateFront, InstructionLines) {
  struct Case {
    const char* what;
    std::string para;
    bool guidance;
  };
  const Case cases[] = {
      {"red runs", p("（此页为封面，请勿改动）", "", RED), true},
      {"a red paragraph style", p("（此页为封面）", R"(<w:pStyle w:val="Guide"/>)"), true},
      {"guidance text of a conference template", p("Use style: Paper Title"), true},
      {"black text", p("某某大学"), false},
      {"dark red is still red", p("说明", "", R"(<w:color w:val="B00000"/>)"), true},
      {"orange is no red", p("说明", "", R"(<w:color w:val="FF8000"/>)"), false},
      {"automatic colour", p("说明", "", R"(<w:color w:val="auto"/>)"), false},
      {"an empty line", p("", "", RED), false},
  };
  for (const Case& c : cases) {
    auto l = load_body(c.para, styles());
    EXPECT_EQ(is_guidance_line(l.styles(), l.para()), c.guidance) << c.what;
  }
  auto mixed = load_body("<w:p>" + run("封面", RED) + run("说明") + "</w:p>", styles());
  EXPECT_FALSE(is_guidance_line(mixed.styles(), mixed.para()));
}

TEST(TemplateFront, TitlePageDetection) {
  auto c = [](std::string_view text) { return test::aligned("center", text); };
  const std::string cue = p("Abstract");
  struct Case {
    const char* what;
    std::string body;
    std::optional<int> title;
  };
  const Case cases[] = {
      // The red line naming the cover is skipped; the cover's title is the first real line.
      {"an instruction line above the cover",
       p("（此页为封面，由学校统一印制）", "", RED) + c("基于模板的论文格式检查") + c("张三") + cue, 1},
      {"no instruction line", c("基于模板的论文格式检查") + c("张三") + cue, 0},
      // A template that opens with its acknowledgements, abstract or contents has no title page.
      {"acknowledgements first", c("致  谢") + p("感谢导师。") + cue, std::nullopt},
      {"Acknowledgements first", c("Acknowledgements") + p("Thanks to all.") + cue, std::nullopt},
      {"contents first", c("目录") + c("第1章 绪论") + cue, std::nullopt},
  };
  for (const Case& k : cases) {
    auto l = load_body(k.body, styles());
    std::optional<TitlePageStructure> tp = detect_title_page(*l.doc);
    EXPECT_EQ(tp ? std::optional<int>(tp->title) : std::nullopt, k.title) << k.what;
  }
}

TEST(TemplateFront, SpaceAboveTheTitle) {
  const std::string logo = R"(<w:p><w:r><w:drawing/></w:r></w:p>)";
  const std::string title = test::aligned("center", "基于模板的论文格式检查");
  struct Case {
    const char* what;
    std::string above;
    double want;
  };
  const Case cases[] = {
      {"two empty lines", p("") + p(""), 24.0},
      {"a logo and an empty line", logo + p(""), 0.0},
      {"an instruction line and an empty line", p("（封面）", "", RED) + p(""), 0.0},
      {"nothing", "", 0.0},
  };
  for (const Case& c : cases) {
    auto l = load_body(c.above + title, styles());
    const auto paras = l.paras();
    EXPECT_EQ(empty_lines_above_pt(l.styles(), paras, static_cast<int>(paras.size()) - 1), c.want) << c.what;
  }
}

}  // namespace
}  // namespace tess::engine::reader
