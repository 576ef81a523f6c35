// Chinese text as Word lays it out: East Asian faces told from Latin ones, the eastAsia slot resolved
// through a run's levels, and indents given in characters.
#include <gtest/gtest.h>

#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/units.hpp"
#include "format_fixture.hpp"

namespace tess::engine::reader {
namespace {

using test::load_body;
using test::para_xml;
using test::pstyle;
using testing::run;

TEST(EastAsianFonts, FacesToldFromLatinOnes) {
  struct Case {
    std::optional<std::string_view> name;
    bool east_asian;
  };
  const Case cases[] = {
      {"宋体", true},
      {"黑体", true},
      {"方正小标宋简体", true},
      {"SimSun", true},
      {" KaiTi_GB2312 ", true},
      {"Microsoft YaHei", true},
      {"MS Mincho", true},
      {"Times New Roman", false},
      {"Arial", false},
      {"Simplified Arabic", false},
      {"", false},
      {std::nullopt, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_east_asian_font(c.name), c.east_asian) << c.name.value_or("<none>");
}

// A measured face satisfies a font value when the value's face of its kind names it; a value naming no face
// of that kind asks nothing of it, except that an East Asian face measured alone leaves a Latin face unmet.
TEST(EastAsianFonts, FontValueAcceptsTheFaceOfEachKind) {
  struct Case {
    const char* value;
    const char* measured;
    bool accepted;
  };
  const Case cases[] = {
      {"宋体, Times New Roman", " times new roman ", true},
      {"宋体, Times New Roman", "黑体", false},
      {"宋体, Times New Roman", "Arial", false},
      {"Times New Roman", "黑体", false},  // the Latin slots name no Latin face
      {"宋体, Times New Roman", "宋体", false},
      {"Times New Roman", "Arial", false},
      {"宋体", "Times New Roman", true},
      {"宋体", "SimSun", false},
      {"宋体, 黑体", "宋体, 黑体", true},  // malformed: compared whole
      {"宋体, 黑体", "宋体", false},
      // A heading showing two faces: each is held against the value's face of its kind.
      {"黑体, Times New Roman", "黑体, Times New Roman", true},
      {"Times New Roman", "黑体, Times New Roman", true},
      {"黑体", "黑体, Arial", true},
      {"黑体, Times New Roman", "黑体, Arial", false},
      {"宋体", "黑体, Times New Roman", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(font_value_accepts(c.value, c.measured), c.accepted) << c.value << " / " << c.measured;
}

// The eastAsia slot through the run, its paragraph style chain and the defaults; a theme attribute wins,
// and no Latin slot stands in.
TEST(EastAsianFonts, SlotOfARun) {
  const std::string styles =
      pstyle("Normal", "Normal", R"(<w:rPr><w:rFonts w:ascii="Times New Roman" w:eastAsia="宋体"/></w:rPr>)",
             true) +
      pstyle("Head", "heading 1",
             R"(<w:basedOn w:val="Normal"/><w:rPr><w:rFonts w:eastAsia="黑体"/></w:rPr>)") +
      pstyle("Latin", "Latin only", R"(<w:rPr><w:rFonts w:ascii="Arial"/></w:rPr>)");
  struct Case {
    const char* what;
    std::string para;
    std::optional<std::string> latin, east_asian;
  };
  const Case cases[] = {
      {"Normal", para_xml("", run("正文")), "Times New Roman", "宋体"},
      {"a heading style", para_xml(R"(<w:pStyle w:val="Head"/>)", run("绪论")), "Times New Roman", "黑体"},
      {"the run's own", para_xml("", run("正文", R"(<w:rFonts w:eastAsia="楷体"/>)")), "Times New Roman",
       "楷体"},
      {"no East Asian slot", para_xml(R"(<w:pStyle w:val="Latin"/>)", run("正文")), "Arial", std::nullopt},
  };
  for (const Case& c : cases) {
    auto l = load_body(c.para, styles);
    const LatinFonts fonts(*l.doc);
    const ooxml::Paragraph para = l.para();
    const std::optional<ooxml::Style> st = paragraph_style_of(l.styles(), para);
    EXPECT_EQ(fonts.of_run(para.runs().front(), st), c.latin) << c.what;
    EXPECT_EQ(fonts.east_asian_of_run(para.runs().front(), st), c.east_asian) << c.what;
  }
}

// An indent in characters wins at the level that sets it, counted at the paragraph's size; a nearer level's
// indent in twips wins over it.
TEST(EastAsianIndents, FirstLineInCharacters) {
  const std::string styles =
      pstyle("Normal", "Normal",
             R"(<w:pPr><w:ind w:firstLineChars="200"/></w:pPr><w:rPr><w:sz w:val="24"/></w:rPr>)", true) +
      pstyle("Plain", "Plain", R"(<w:pPr><w:ind w:firstLine="0"/></w:pPr>)");
  struct Case {
    const char* what;
    std::string ppr, rpr;
    std::optional<double> want;
  };
  const Case cases[] = {
      {"two characters of the style at 12 pt", "", "", 0.333},
      {"two characters at the run's 10.5 pt", "", R"(<w:sz w:val="21"/>)", 0.292},
      {"the paragraph's own characters", R"(<w:ind w:firstLineChars="100"/>)", "", 0.167},
      {"characters win over twips beside them", R"(<w:ind w:firstLine="720" w:firstLineChars="200"/>)", "",
       0.333},
      {"zero characters leave the twips", R"(<w:ind w:firstLine="720" w:firstLineChars="0"/>)", "", 0.5},
      {"hanging characters", R"(<w:ind w:hangingChars="200"/>)", "", -0.333},
      {"own twips win over the style's characters", R"(<w:ind w:firstLine="360"/>)", "", 0.25},
      {"a style in twips", R"(<w:pStyle w:val="Plain"/>)", "", 0.0},
  };
  for (const Case& c : cases) {
    auto l = load_body(testing::p("正文段落", c.ppr, c.rpr), styles);
    ooxml::ParagraphProperties doc_pf = l.styles().by_id("Normal")->paragraph_properties();
    EXPECT_EQ(first_line_indent_in(l.styles(), l.para(), doc_pf), c.want) << c.what;
  }
}

}  // namespace
}  // namespace tess::engine::reader
