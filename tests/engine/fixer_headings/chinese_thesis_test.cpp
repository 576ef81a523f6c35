// Chinese theses through check, fix, check of the copy and a second fix: chapter heads ("第1章 …") keep their
// place, face and size unless the target states Level 1; heads numbered "1." inside dotted chapters stay
// below the deepest dotted level; every heading keeps the level it was read at; East Asian text keeps its
// East Asian face unless the target names one; the words never change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "core/value_json.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/formatters/headings.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/targets/merge.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"

namespace tess::engine::fixer::test {
namespace {

using checker::run_check;
using targets::TargetProfile;

const std::string HEI = R"(<w:rFonts w:ascii="黑体" w:hAnsi="黑体" w:eastAsia="黑体"/>)";
const std::string SONG = R"(<w:rFonts w:ascii="宋体" w:hAnsi="宋体" w:eastAsia="宋体"/>)";

std::string size(int pt) {
  return "<w:sz w:val=\"" + std::to_string(pt * 2) + "\"/><w:szCs w:val=\"" + std::to_string(pt * 2) + "\"/>";
}

std::string thesis_styles() {
  return testing::style("paragraph", "Normal", "Normal", "<w:rPr>" + SONG + size(12) + "</w:rPr>", true) +
         testing::style(
             "paragraph", "Heading1", "heading 1",
             R"(<w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr>)" +
                 HEI + size(18) + "</w:rPr>") +
         testing::style("paragraph", "Heading2", "heading 2",
                        R"(<w:basedOn w:val="Normal"/><w:pPr><w:outlineLvl w:val="1"/></w:pPr><w:rPr>)" +
                            HEI + size(14) + "</w:rPr>");
}

std::string body_text() {
  return testing::p(
      "本文研究 deep learning 方法在多个数据集上的效果，结果表明该方法具有良好的稳定性与可扩展性。",
      R"(<w:spacing w:line="360" w:lineRule="auto"/><w:ind w:firstLineChars="200" w:firstLine="480"/>)",
      SONG + size(12));
}

// Two chapters of sections "1.1" with heads "1.", "2." inside them. Styled: chapters and sections carry the
// heading styles; else they are typed by hand, centred and large.
std::string thesis_body(bool styled) {
  auto chapter = [&](std::string_view text) {
    return styled ? testing::p(text, R"(<w:pStyle w:val="Heading1"/>)")
                  : testing::p(text, R"(<w:jc w:val="center"/>)", HEI + size(18));
  };
  auto section = [&](std::string_view text) {
    return styled ? testing::p(text, R"(<w:pStyle w:val="Heading2"/>)")
                  : testing::p(text, "", HEI + size(14));
  };
  auto low = [](std::string_view text) { return testing::p(text, "", SONG + size(12)); };
  return chapter("第1章 绪论") + body_text() + section("1.1 研究背景") + body_text() + low("1. 问题描述") +
         body_text() + low("2. 解决思路") + body_text() + section("1.2问题提出") + body_text() +
         chapter("第2章 研究方法") + body_text() + section("2.1 数据来源") + body_text() +
         low("1. 数据采集") + body_text() + low("2. 数据清洗") + body_text();
}

struct Para {
  std::string text, xml;
};

std::vector<Para> paragraphs_of(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<Para> out;
  for (const ooxml::Paragraph& p : doc.paragraphs()) {
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, p.element()->doc, p.element(), 0, 0);
    out.push_back({p.text(), reinterpret_cast<const char*>(xmlBufferContent(buf))});
    xmlBufferFree(buf);
  }
  return out;
}

const Para& para_of(const std::vector<Para>& paras, std::string_view text) {
  for (const Para& p : paras)
    if (p.text == text) return p;
  static const Para none;
  ADD_FAILURE() << "no paragraph " << text;
  return none;
}

// The heading level the fixer reads for each heading text of the document.
std::map<std::string, int> levels_of(const std::string& docx, const TargetProfile& t) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  const LevelMap map = assign_heading_levels(doc, t);
  std::map<std::string, int> out;
  for (const ooxml::Paragraph& p : doc.paragraphs())
    if (const HeadingLevel* entry = map.get(p.element())) out[p.text()] = entry->level;
  return out;
}

std::string document_without_comments(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  std::string xml = pkg->part("/word/document.xml")->blob();
  static const std::regex marks(
      R"(<w:commentRange(Start|End)[^>]*/>|<w:r>(<w:rPr>(?:(?!</w:rPr>).)*</w:rPr>)?<w:commentReference[^>]*/></w:r>)");
  return std::regex_replace(xml, marks, "");
}

// Every run that shows East Asian characters, with its eastAsia font (empty when it states none).
std::vector<std::pair<std::string, std::string>> east_asian_runs(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<std::pair<std::string, std::string>> out;
  for (const ooxml::Paragraph& p : doc.paragraphs())
    for (const ooxml::Run& r : p.runs())
      if (reader::has_east_asian(r.text()))
        out.emplace_back(r.text(), r.properties().font_attr("eastAsia").value_or(""));
  return out;
}

int level_in(const std::map<std::string, int>& levels, const std::string& text) {
  auto it = levels.find(text);
  return it == levels.end() ? 0 : it->second;
}

struct Target {
  const char* name;
  std::optional<std::string> spec;
  std::string ai_yaml;        // empty: no AI form
  std::string questionnaire;  // empty: no questionnaire (JSON members)
  bool states_level_one = false;
  std::string east_asian_face;  // the face Chinese body text must show in the copy
};

TargetProfile build(const Target& c, const testing::TempDir& dir) {
  targets::TargetSources src;
  src.spec_key = c.spec;
  if (!c.ai_yaml.empty()) {
    const std::string path = dir.file("form.yaml");
    std::ofstream(path) << c.ai_yaml;
    src.ai_path = path;
  }
  if (!c.questionnaire.empty()) src.questionnaire = core::parse_json_text("{" + c.questionnaire + "}");
  return targets::build_target(src);
}

const std::string HEADING_FORMS = R"(heading_levels: 3
heading_formats:
  1:
    alignment: center
    bold: true
    size_pt: 16
  2:
    alignment: left
    bold: true
    size_pt: 14
  3:
    alignment: left
    bold: true
    size_pt: 12
)";

std::vector<Target> targets_to_try() {
  return {
      {"APA", "APA-Student", "", "", false, "宋体"},
      {"IEEE", "IEEE-Conference", "", "", false, "宋体"},
      {"MLA", "MLA", "", "", false, "宋体"},
      {"form naming 宋体 with heading levels", "APA-Student", "font_family: 宋体\n" + HEADING_FORMS, "", true,
       "宋体"},
      {"form naming both faces", "APA-Student", "font_family: 宋体, Times New Roman\n", "", false, "宋体"},
      {"form naming 仿宋", "APA-Student", "font_family: 仿宋\n", "", false, "仿宋"},
      {"questionnaire naming 宋体", "APA-Student", "", R"("font_family": "宋体")", false, "宋体"},
      {"questionnaire naming both faces", "APA-Student", "", R"("font_family": "宋体, Times New Roman")",
       false, "宋体"},
  };
}

TEST(ChineseThesis, ChaptersLevelsAndFacesThroughFixAndSecondFix) {
  for (bool styled : {true, false}) {
    for (const Target& c : targets_to_try()) {
      SCOPED_TRACE(std::string(c.name) + (styled ? ", styled" : ", typed by hand"));
      testing::TempDir dir;
      const std::string in = dir.file("thesis.docx"), out = dir.file("fixed.docx"),
                        again = dir.file("again.docx");
      testing::DocxBuilder b;
      b.styles(thesis_styles()).body(thesis_body(styled));
      b.write(in);
      const TargetProfile t = build(c, dir);

      // The levels as read: chapters on top, sections below, "1." heads below the sections.
      const std::map<std::string, int> levels = levels_of(in, t);
      if (!levels.empty()) {
        EXPECT_EQ(level_in(levels, "第1章 绪论"), 1);
        EXPECT_EQ(level_in(levels, "1.1 研究背景"), 2);
        EXPECT_EQ(level_in(levels, "1.2问题提出"), 2);
        EXPECT_EQ(level_in(levels, "1. 问题描述"), 3);
        EXPECT_EQ(level_in(levels, "2. 数据清洗"), 3);
      }
      for (const auto& [text, level] : levels)
        if (text.starts_with("1. ") || text.starts_with("2. ")) {
          EXPECT_GT(level, 2) << text;
        }

      const std::vector<checker::Finding> before = run_check(in, t).findings;
      fix_docx(in, out, t, &before);
      EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
      // A check of the copy reads every heading at the level it had.
      EXPECT_EQ(levels_of(out, t), levels);

      const std::vector<Para> paras = paragraphs_of(out);
      const Para& chapter = para_of(paras, "第1章 绪论");
      const bool chapter_own_look = !(styled && c.states_level_one);
      if (chapter_own_look) {
        // Centred, 黑体 and 18 pt as the student set them (directly or through the style).
        EXPECT_EQ(chapter.xml.find(R"(<w:jc w:val="left"/>)"), std::string::npos) << chapter.xml;
        EXPECT_EQ(chapter.xml.find("<w:sz w:val="), chapter.xml.find(R"(<w:sz w:val="36"/>)")) << chapter.xml;
      } else {
        EXPECT_NE(chapter.xml.find(R"(<w:sz w:val="32"/>)"), std::string::npos) << chapter.xml;
        // Centred by its style already: no alignment of its own is written.
        EXPECT_EQ(chapter.xml.find("<w:jc"), std::string::npos) << chapter.xml;
      }
      EXPECT_EQ(chapter.xml.find("<w:ind"), std::string::npos) << chapter.xml;
      EXPECT_EQ(chapter.xml.find("宋体"), std::string::npos) << chapter.xml;
      const Para& section = para_of(paras, "1.1 研究背景");
      EXPECT_EQ(section.xml.find("宋体"), std::string::npos) << section.xml;
      EXPECT_EQ(section.xml.find(R"(w:eastAsia="Times New Roman")"), std::string::npos) << section.xml;

      // Chinese text shows the face asked for, or the one it had; never a face without Chinese glyphs.
      for (const auto& [text, face] : east_asian_runs(out)) {
        EXPECT_FALSE(face == "Times New Roman" || face == "Arial" || face == "Calibri")
            << text << ": " << face;
        if (text.starts_with("本文研究")) {
          EXPECT_EQ(face, c.east_asian_face) << text;
        }
      }

      // The second fix has nothing to change.
      const std::vector<checker::Finding> after = run_check(out, t).findings;
      const FixSummary second = fix_docx(out, again, t, &after);
      EXPECT_EQ(second.at(core::Value("headings_formatted")), core::Value(0));
      if (std::filesystem::exists(again)) {
        EXPECT_EQ(document_without_comments(again), document_without_comments(out));
      }
    }
  }
}

// Lines that look set apart but are no headings: captions numbered like sections at their tables, a
// continued table's line, a task sheet's numbered items and a typed list's items. They get no outline level
// and no heading look; every outline level the copy gains stands on a heading with its comment and line.
std::string jc_of(const std::string& xml) {
  const std::size_t at = xml.find("<w:jc ");
  return at == std::string::npos ? "" : xml.substr(at, xml.find("/>", at) - at);
}

TEST(ChineseThesis, CaptionsAtTablesAndListItemsGetNoOutlineLevel) {
  auto chapter = [](std::string_view text) {
    return testing::p(text, R"(<w:jc w:val="center"/>)", HEI + size(18));
  };
  auto bold = [](std::string_view text, std::string_view ppr = "") {
    return testing::p(text, ppr, "<w:b/>" + HEI + size(14));
  };
  const std::string data = testing::table({{"组别", "平均值"}, {"A", "1.2"}});
  const std::string centred = R"(<w:jc w:val="center"/>)";
  const std::vector<std::string> no_headings = {"1.研究背景",
                                                "2.研究内容",
                                                "3.进度安排",
                                                "4.5 各实验组的平均值表",
                                                "续表 4.5",
                                                "3.2 系统架构图",
                                                "i. Data Collection - Survey",
                                                "ii. Data Cleaning - Missing Answers",
                                                "iii. Model Training - Logistic Regression"};
  const std::string body = bold("任务书") + bold(no_headings[0]) + bold(no_headings[1]) +
                           bold(no_headings[2]) + chapter("第1章 绪论") + body_text() +
                           chapter("第2章 实验") + body_text() + bold(no_headings[3], centred) + data +
                           bold(no_headings[4], centred) + data + body_text() +
                           "<w:p><w:r><w:drawing/></w:r></w:p>" + bold(no_headings[5], centred) +
                           body_text() + chapter("第3章 模型") + body_text() + testing::p(no_headings[6]) +
                           testing::p(no_headings[7]) + bold(no_headings[8]) + body_text();
  for (const Target& c : targets_to_try()) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string in = dir.file("thesis.docx"), out = dir.file("fixed.docx"),
                      again = dir.file("again.docx");
    testing::DocxBuilder b;
    b.styles(thesis_styles()).body(body);
    b.write(in);
    const TargetProfile t = build(c, dir);
    const std::map<std::string, int> levels = levels_of(in, t);
    for (const std::string& text : no_headings) EXPECT_EQ(level_in(levels, text), 0) << text;

    const std::vector<checker::Finding> before = run_check(in, t).findings;
    const FixSummary first = fix_docx(in, out, t, &before);
    EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
    EXPECT_EQ(levels_of(out, t), levels);
    const std::vector<Para> paras = paragraphs_of(out), inputs = paragraphs_of(in);
    for (const std::string& text : no_headings) {
      const Para& p = para_of(paras, text);
      EXPECT_EQ(p.xml.find("w:outlineLvl"), std::string::npos) << p.xml;
      // Captions keep their own alignment; list items may take the body's, never a heading's centring.
      const std::string was = jc_of(para_of(inputs, text).xml);
      if (!was.empty()) {
        EXPECT_EQ(jc_of(p.xml), was) << p.xml;
      } else {
        EXPECT_EQ(p.xml.find(R"(<w:jc w:val="center"/>)"), std::string::npos) << p.xml;
      }
    }
    bool outline_written = false;
    for (const Para& p : paras)
      if (p.xml.find("w:outlineLvl") != std::string::npos) {
        outline_written = true;
        EXPECT_GT(level_in(levels, p.text), 0) << p.text;
        EXPECT_NE(p.xml.find("w:commentRangeStart"), std::string::npos) << p.xml;
      }
    if (outline_written) {
      EXPECT_NE(first.at(core::Value("headings_formatted")), core::Value(0));
    }

    const std::vector<checker::Finding> after = run_check(out, t).findings;
    const FixSummary second = fix_docx(out, again, t, &after);
    EXPECT_EQ(second.at(core::Value("headings_formatted")), core::Value(0));
    if (std::filesystem::exists(again)) {
      EXPECT_EQ(document_without_comments(again), document_without_comments(out));
    }
  }
}

// A section head typed at the top of its paragraph and ended with a soft break ("1.2问题提出", then the
// text): split off, it is a heading at its numbering's level and drops the paragraph's indent in characters,
// which Word would otherwise still show.
TEST(ChineseThesis, SectionHeadSplitOffAtASoftBreakLosesTheBodyIndent) {
  testing::TempDir dir;
  const std::string in = dir.file("thesis.docx"), out = dir.file("fixed.docx"),
                    again = dir.file("again.docx");
  const std::string glued =
      "<w:p><w:pPr><w:ind w:firstLineChars=\"200\" w:firstLine=\"480\"/></w:pPr>" +
      testing::run("1.2问题提出", SONG + size(12)) + "<w:r><w:br/></w:r>" +
      testing::run(
          "本文研究 deep learning 方法在多个数据集上的效果，结果表明该方法具有良好的稳定性与可扩展性。",
          SONG + size(12)) +
      "</w:p>";
  testing::DocxBuilder b;
  b.styles(thesis_styles())
      .body(testing::p("第1章 绪论", R"(<w:jc w:val="center"/>)", HEI + size(18)) + body_text() +
            testing::p("1.1 研究背景", "", HEI + size(14)) + body_text() + glued + body_text() +
            testing::p("第2章 研究方法", R"(<w:jc w:val="center"/>)", HEI + size(18)) + body_text() +
            testing::p("2.1 数据来源", "", HEI + size(14)) + body_text());
  b.write(in);
  targets::TargetSources src;
  src.spec_key = "APA-Student";
  const TargetProfile t = targets::build_target(src);
  const std::vector<checker::Finding> before = run_check(in, t).findings;
  fix_docx(in, out, t, &before);
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  EXPECT_EQ(level_in(levels_of(out, t), "1.2问题提出"), 2);
  const Para& head = para_of(paragraphs_of(out), "1.2问题提出");
  EXPECT_EQ(head.xml.find("firstLineChars"), std::string::npos) << head.xml;
  EXPECT_EQ(head.xml.find("w:firstLine="), std::string::npos) << head.xml;
  const std::vector<checker::Finding> after = run_check(out, t).findings;
  const FixSummary second = fix_docx(out, again, t, &after);
  EXPECT_EQ(second.at(core::Value("headings_formatted")), core::Value(0));
}

// A school template whose styles set 黑体 beside Times New Roman for headings and 宋体 beside it for the body
// asks for both faces; a thesis fixed with it gets each face in the slots of its kind, and a second fix has
// nothing to change.
TEST(ChineseThesis, ATemplateNamingTwoFacesSetsBothSlots) {
  testing::TempDir dir;
  const std::string tnr_hei =
      R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="黑体"/>)";
  const std::string tnr_song =
      R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="宋体"/>)";
  const std::string template_styles =
      testing::style("paragraph", "Normal", "Normal", "<w:rPr>" + tnr_song + size(12) + "</w:rPr>", true) +
      testing::style(
          "paragraph", "Heading1", "heading 1",
          R"(<w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr>)" +
              tnr_hei + size(16) + "</w:rPr>") +
      testing::style("paragraph", "Heading2", "heading 2",
                     R"(<w:basedOn w:val="Normal"/><w:pPr><w:outlineLvl w:val="1"/></w:pPr><w:rPr>)" +
                         tnr_hei + size(14) + "</w:rPr>");
  const std::string para =
      testing::p("本文研究 deep learning 方法在多个数据集上的效果，结果表明该方法具有良好的稳定性。",
                 R"(<w:ind w:firstLineChars="200" w:firstLine="480"/>)");
  testing::DocxBuilder tb;
  tb.styles(template_styles)
      .body(testing::p("第1章 绪论", R"(<w:pStyle w:val="Heading1"/>)") + para + para +
            testing::p("1.1 研究背景", R"(<w:pStyle w:val="Heading2"/>)") + para + para +
            testing::p("第2章 方法", R"(<w:pStyle w:val="Heading1"/>)") + para + para);
  const std::string tpl = dir.file("template.docx");
  tb.write(tpl);
  targets::TargetSources src;
  src.template_path = tpl;
  // The services the program registers at start-up: the document reader for the template.
  targets::TemplateServices services = targets::template_services();
  services.read_docx = [](const std::string& p) { return reader::read_docx(p); };
  const TargetProfile t = targets::build_target(src, services);
  EXPECT_EQ(t.page_value("font_family"), core::Value(std::string("宋体, Times New Roman")));
  ASSERT_NE(t.heading_formats.get(1), nullptr);
  EXPECT_EQ(core::py_str(*t.heading_formats.get(1)->find(core::Value("font_family"))),
            "黑体, Times New Roman");

  const std::string in = dir.file("thesis.docx"), out = dir.file("fixed.docx"),
                    again = dir.file("again.docx");
  testing::DocxBuilder b;
  b.styles(thesis_styles()).body(thesis_body(true));
  b.write(in);
  const std::vector<checker::Finding> before = run_check(in, t).findings;
  fix_docx(in, out, t, &before);
  EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
  const std::vector<Para> paras = paragraphs_of(out);
  for (const char* head : {"第1章 绪论", "1.1 研究背景"}) {
    const Para& h = para_of(paras, head);
    EXPECT_NE(h.xml.find(R"(w:ascii="Times New Roman")"), std::string::npos) << h.xml;
    EXPECT_EQ(h.xml.find(R"(w:eastAsia="Times New Roman")"), std::string::npos) << h.xml;
    EXPECT_EQ(h.xml.find("宋体"), std::string::npos) << h.xml;
  }
  for (const auto& [text, face] : east_asian_runs(out))
    if (text.starts_with("本文研究")) {
      EXPECT_EQ(face, "宋体") << text;
    }
  const std::vector<checker::Finding> after = run_check(out, t).findings;
  for (const checker::Finding& f : after)
    if (f.dimension == "heading" || f.dimension == "font") {
      EXPECT_NE(f.severity, checker::Severity::Fail) << f.message << ": " << f.actual;
    }
  const FixSummary second = fix_docx(out, again, t, &after);
  EXPECT_EQ(second.at(core::Value("headings_formatted")), core::Value(0));
}

// A two-face heading font sets each face in the slots of its kind; a Latin face alone leaves Chinese heads
// in their East Asian face; a check of the copy accepts each.
TEST(ChineseThesis, HeadingFontFacesGoToTheirSlots) {
  struct Case {
    const char* font;
    std::vector<std::string> has, lacks;  // fragments of the "1.1" head in the copy
  };
  const Case cases[] = {
      {"Times New Roman", {R"(w:ascii="Times New Roman")"}, {R"(w:eastAsia="Times New Roman")"}},
      {"宋体", {R"(w:eastAsia="宋体")"}, {R"(w:ascii="宋体")"}},
      {"宋体, Times New Roman", {R"(w:ascii="Times New Roman")", R"(w:eastAsia="宋体")"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    testing::TempDir dir;
    const std::string in = dir.file("thesis.docx"), out = dir.file("fixed.docx"),
                      again = dir.file("again.docx");
    testing::DocxBuilder b;
    b.styles(thesis_styles()).body(thesis_body(true));
    b.write(in);
    const std::string yaml = std::string(
                                 "heading_levels: 2\nheading_formats:\n  1:\n    alignment: center\n"
                                 "  2:\n    alignment: center\n    font_family: ") +
                             c.font + "\n";
    const TargetProfile t = build({"form", "APA-Student", yaml, "", false, ""}, dir);
    const std::vector<checker::Finding> before = run_check(in, t).findings;
    fix_docx(in, out, t, &before);
    EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
    const Para& section = para_of(paragraphs_of(out), "1.1 研究背景");
    for (const std::string& f : c.has)
      EXPECT_NE(section.xml.find(f), std::string::npos) << f << " in " << section.xml;
    for (const std::string& f : c.lacks)
      EXPECT_EQ(section.xml.find(f), std::string::npos) << f << " in " << section.xml;
    const std::vector<checker::Finding> after = run_check(out, t).findings;
    bool seen = false;
    for (const checker::Finding& f : after)
      if (f.message == "Level 2 heading format") {
        seen = true;
        EXPECT_EQ(f.severity, checker::Severity::Pass) << f.actual;
      }
    EXPECT_TRUE(seen);
    const FixSummary second = fix_docx(out, again, t, &after);
    EXPECT_EQ(second.at(core::Value("headings_formatted")), core::Value(0));
  }
}

}  // namespace
}  // namespace tess::engine::fixer::test
