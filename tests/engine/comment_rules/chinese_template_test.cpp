// Chinese school templates and theses built in code: what a template's reader would confirm becomes a rule,
// and a thesis checked against a template, an AI form or a questionnaire gets only findings its XML bears
// out. Every table row names the template's rule (or the form's), the thesis's value and the verdict.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "core/value.hpp"
#include "core/value_json.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/targets/merge.hpp"
#include "support/corpus.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/known_faults.hpp"

namespace tess::engine::comment_rules {
namespace {

namespace tt = tess::testing;
using checker::Finding;
using checker::run_check;
using checker::Severity;
using core::Value;
using reader::DocumentProfile;
using reader::read_docx;
using targets::build_target;
using targets::TargetProfile;
using targets::TargetSources;

constexpr const char* THEME =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">)"
    R"(<a:themeElements><a:fontScheme name="Office"><a:majorFont><a:latin typeface="等线 Light"/><a:ea typeface=""/>)"
    R"(</a:majorFont><a:minorFont><a:latin typeface="等线"/><a:ea typeface=""/></a:minorFont></a:fontScheme>)"
    R"(</a:themeElements></a:theme>)";

// Word's Chinese defaults: theme fonts (Latin 等线), 10.5 pt. Body text states its fonts and 12 pt itself;
// the chapter heading style names only its East Asian face; the front and back-matter titles have a style
// of their own at the same outline level; the caption style has no size; Heading 2 hangs.
std::string chinese_styles() {
  const std::string defaults =
      R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi")"
      R"( w:eastAsiaTheme="minorEastAsia"/><w:sz w:val="21"/><w:lang w:val="en-US" w:eastAsia="zh-CN"/>)"
      R"(</w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults>)";
  return defaults +
         tt::style(
             "paragraph", "Normal", "Normal",
             R"(<w:pPr><w:jc w:val="both"/></w:pPr>)"
             R"(<w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="宋体"/></w:rPr>)",
             true) +
         tt::style(
             "paragraph", "Heading1", "heading 1",
             R"(<w:basedOn w:val="Normal"/><w:pPr><w:keepNext/><w:spacing w:line="360" w:lineRule="auto"/>)"
             R"(<w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr>)"
             R"(<w:rPr><w:rFonts w:ascii="" w:eastAsia="黑体"/><w:b/><w:sz w:val="32"/></w:rPr>)") +
         tt::style("paragraph", "Heading2", "heading 2",
                   R"(<w:basedOn w:val="Normal"/><w:pPr><w:keepNext/><w:ind w:left="720" w:hanging="720"/>)"
                   R"(<w:jc w:val="left"/><w:outlineLvl w:val="1"/></w:pPr>)"
                   R"(<w:rPr><w:rFonts w:eastAsia="黑体"/><w:b/><w:sz w:val="28"/></w:rPr>)") +
         tt::style("paragraph", "Front", "前置标题",
                   R"(<w:basedOn w:val="Normal"/><w:pPr><w:spacing w:line="600" w:lineRule="auto"/>)"
                   R"(<w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr>)"
                   R"(<w:rPr><w:rFonts w:eastAsia="黑体"/><w:b/><w:sz w:val="32"/></w:rPr>)") +
         tt::style("paragraph", "Caption", "caption",
                   R"(<w:pPr><w:jc w:val="center"/></w:pPr><w:rPr><w:rFonts w:eastAsia="黑体"/></w:rPr>)");
}

// A chapter paragraph: indented two characters, 1.5 lines, 宋体 with Times New Roman, 12 pt on its runs.
std::string body_para(std::string_view text) {
  return tt::p(text, R"(<w:spacing w:line="360" w:lineRule="auto"/><w:ind w:firstLineChars="200"/>)",
               R"(<w:sz w:val="24"/>)");
}
std::string front_heading(std::string_view text) {
  return tt::p(text, R"(<w:pStyle w:val="Front"/>)");
}
std::string styled(std::string_view style, std::string_view text, std::string_view ppr = "") {
  return tt::p(text, "<w:pStyle w:val=\"" + std::string(style) + "\"/>" + std::string(ppr));
}
// A caption whose number field's marks carry a size its text does not.
std::string figure_caption(std::string_view title) {
  const std::string marks = R"(<w:rPr><w:sz w:val="24"/></w:rPr>)";
  return R"(<w:p><w:pPr><w:pStyle w:val="Caption"/></w:pPr>)" + tt::run("图 ") + R"(<w:r>)" + marks +
         R"(<w:fldChar w:fldCharType="begin"/></w:r><w:r>)" + marks +
         R"(<w:instrText xml:space="preserve"> SEQ 图 \* ARABIC </w:instrText></w:r><w:r>)" + marks +
         R"(<w:fldChar w:fldCharType="separate"/></w:r>)" + tt::run("1") + R"(<w:r>)" + marks +
         R"(<w:fldChar w:fldCharType="end"/></w:r>)" + tt::run(" " + std::string(title)) + "</w:p>";
}
// The end of a section: its own type and header distance.
std::string section_end(std::string_view type, int header_twips) {
  return tt::section_break(
      "<w:type w:val=\"" + std::string(type) +
      "\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
      "w:left=\"1800\" w:header=\"" +
      std::to_string(header_twips) + "\" w:footer=\"992\" w:gutter=\"0\"/>");
}
std::string final_section(int header_twips) {
  return "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" "
         "w:left=\"1800\" w:header=\"" +
         std::to_string(header_twips) + "\" w:footer=\"992\" w:gutter=\"0\"/>";
}

tt::DocxBuilder chinese_docx() {
  tt::DocxBuilder b;
  b.styles(chinese_styles());
  b.part("word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml", THEME, "theme");
  return b;
}

// A degree template: a red instruction line and the cover in a section of its own (header 0.394″), the
// abstract and contents titles in their own style, chapters in Heading 1 and 2, a figure, and the reference
// list in its own next-page section; every body section has a header distance of 0.591″.
std::string doctoral_template(const tt::TempDir& dir) {
  tt::DocxBuilder b = chinese_docx();
  b.body(tt::p("（此页为封面，由学校统一印制，请勿改动）", "", R"(<w:color w:val="FF0000"/>)"));
  b.body(tt::p("某某大学", R"(<w:jc w:val="center"/>)", R"(<w:sz w:val="44"/>)"));
  b.body(tt::p("博士学位论文", R"(<w:jc w:val="center"/>)", R"(<w:b/><w:sz w:val="52"/>)"));
  b.body(tt::p("论文题目", R"(<w:jc w:val="center"/>)", R"(<w:sz w:val="32"/>)"));
  b.body(section_end("nextPage", 567));
  b.body(front_heading("摘  要"));
  b.body(body_para("摘要正文，说明论文的目的、方法、结果和结论。"));
  b.body(body_para("关键词：格式；模板"));
  b.body(section_end("nextPage", 851));
  b.body(styled("Heading1", "第1章 绪论"));
  b.body(body_para("正文段落首行缩进两个字符，宋体小四号，行距1.5倍。"));
  b.body(styled("Heading2", "1.1 研究背景"));
  b.body(body_para("研究背景的正文段落，同样首行缩进两个字符。"));
  b.body(figure_caption("示意图"));
  b.body(body_para("图后的正文段落。"));
  b.body(styled("Heading1", "第2章 方法"));
  b.body(body_para("方法一章的正文段落。"));
  b.body(section_end("nextPage", 851));
  b.body(front_heading("参考文献"));
  b.body(tt::p("[1] 王伟. 论文格式研究[J]. 学报, 2020, 12(3): 1-10.",
               R"(<w:ind w:left="420" w:hanging="420"/>)"));
  b.body(tt::p("[2] 李强. 排版规范[M]. 北京: 出版社, 2019.", R"(<w:ind w:left="420" w:hanging="420"/>)"));
  b.body(tt::p("[3] Sun Y. Thesis layout[J]. Journal, 2021, 4: 5-9.",
               R"(<w:ind w:left="420" w:hanging="420"/>)"));
  b.sect_pr(final_section(851));
  const std::string path = dir.file("doctoral_template.docx");
  b.write(path);
  return path;
}

// An undergraduate template that begins with its acknowledgements (no title page), has no reference list,
// and explains the list in a chapter of its own with a numbered sub-heading.
std::string undergraduate_template(const tt::TempDir& dir) {
  tt::DocxBuilder b = chinese_docx();
  b.body(front_heading("致  谢"));
  b.body(body_para("感谢导师的悉心指导。"));
  b.body(body_para("感谢同学们的帮助。"));
  b.body(styled("Heading1", "第1章 参考文献排版"));
  b.body(body_para("本章说明参考文献的排版要求。"));
  b.body(figure_caption("参考文献示例 2020"));
  b.body(styled("Heading2", "1.2 参考文献"));
  b.body(body_para("参考文献按引用顺序编号，用五号宋体，每条单倍行距，例如作者. 题名. 2020."));
  b.body(body_para("正文中引用时用方括号标注序号。"));
  b.sect_pr(final_section(851));
  const std::string path = dir.file("undergraduate_template.docx");
  b.write(path);
  return path;
}

// A thesis as students hand them in: a cover in its own section (header 0.394″), a task book typed flush
// left without indents, an abstract, chapters indented two characters, and a list under "Reference" typed
// as EndNote writes it ("1.Sun, Y. …") in a section of its own that starts continuously (the next-page
// break before it ends the chapters' section).
std::string chinese_thesis(const tt::TempDir& dir) {
  tt::DocxBuilder b = chinese_docx();
  b.body(tt::p("某某大学", R"(<w:jc w:val="center"/>)", R"(<w:sz w:val="44"/>)"));
  b.body(tt::p("博士学位论文", R"(<w:jc w:val="center"/>)", R"(<w:b/><w:sz w:val="52"/>)"));
  b.body(tt::p("基于模板的论文格式检查", R"(<w:jc w:val="center"/>)", R"(<w:sz w:val="32"/>)"));
  b.body(section_end("nextPage", 567));
  for (const char* line : {"毕业论文任务书", "学生姓名：张三", "指导教师：李四",
                           "任务要求：完成论文格式检查工具的研究。", "进度安排：第一学期完成开题。"})
    b.body(tt::p(line, R"(<w:spacing w:line="360" w:lineRule="auto"/>)", R"(<w:sz w:val="24"/>)"));
  b.body(section_end("nextPage", 851));
  b.body(front_heading("摘  要"));
  b.body(body_para("本文研究论文格式检查的方法。"));
  b.body(body_para("关键词：格式；检查"));
  b.body(section_end("nextPage", 851));
  b.body(styled("Heading1", "第1章 绪论"));
  b.body(body_para("正文段落首行缩进两个字符，宋体小四号，行距1.5倍。"));
  b.body(styled("Heading2", "1.1 研究背景"));
  b.body(body_para("研究背景的正文段落，同样首行缩进两个字符。"));
  b.body(styled("Heading1", "第2章 方法"));
  b.body(body_para("方法一章的正文段落。"));
  b.body(body_para("方法一章的又一个正文段落。"));
  b.body(section_end("nextPage", 851));
  b.body(front_heading("Reference"));
  for (const char* e : {"1.Sun, Y. Thesis layout checking. Journal of Layout, 2021, 4: 5-9.",
                        "2.Wang, W. Paper format in practice. Acta Typographica, 2020, 12: 1-10.",
                        "3.Li, Q. Rules for reference lists. Beijing: Press, 2019."})
    b.body(styled("EndNoteBibliography", e));
  b.sect_pr(R"(<w:type w:val="continuous"/>)" + final_section(851));
  const std::string path = dir.file("chinese_thesis.docx");
  b.write(path);
  return path;
}

std::string row(const Finding& f) {
  return f.message + " | " + f.expected + " | " + f.actual + " | " + std::string(f.severity.word());
}
const Finding* find_message(const std::vector<Finding>& fs, std::string_view message) {
  for (const Finding& f : fs)
    if (f.message == message) return &f;
  return nullptr;
}
std::vector<std::string> not_passing(const std::vector<Finding>& fs) {
  std::vector<std::string> out;
  for (const Finding& f : fs)
    if (f.severity.level() == Severity::Warn || f.severity.level() == Severity::Fail) out.push_back(row(f));
  return out;
}

// The services the program registers at start-up: the document reader and the comment parser.
targets::TemplateServices services() {
  targets::TemplateServices s = targets::template_services();
  s.read_docx = [](const std::string& p) { return read_docx(p); };
  return s;
}

TargetProfile from_template(const std::string& path) {
  TargetSources s;
  s.template_path = path;
  return build_target(s, services());
}

// What the reader of each template would confirm: (rule, value the template shows).
TEST(ChineseTemplate, RulesAreWhatTheTemplateShows) {
  tt::TempDir dir;
  const TargetProfile t = from_template(doctoral_template(dir));
  // Page values come from the body's sections, not the cover's; chapter text is indented two characters.
  EXPECT_EQ(t.page.get("header_distance_in")->to_double(), 0.591);
  EXPECT_EQ(t.page.get("first_line_indent_in")->to_double(), 0.333);
  // Its body sets 宋体 for Chinese text beside Times New Roman: both faces, each for its own slots.
  EXPECT_EQ(t.page.get("font_family")->as_str(), "宋体, Times New Roman");
  // The red instruction line is no title: the cover's title lines are centred.
  EXPECT_EQ(t.title_page_title_centered, true);
  // Level 1 from the chapters' Heading 1 (1.5 lines), not from the abstract's title style (2.5 lines).
  const core::Dict& l1 = *t.heading_formats.get(1);
  EXPECT_EQ(core::py_repr(*l1.find(Value("line_spacing"))), "1.5");
  // Chinese headings: their East Asian face, never the theme's Latin 等线; no case for Chinese text.
  EXPECT_EQ(core::py_repr(*l1.find(Value("font_family"))), "'黑体'");
  EXPECT_TRUE(l1.find(Value("uppercase"))->is_none());
  // The hanging Heading 2 starts its first line at the margin: no first-line indent is asked for.
  const core::Dict& l2 = *t.heading_formats.get(2);
  EXPECT_TRUE(l2.find(Value("indent_in"))->is_none());
  EXPECT_TRUE(l2.find(Value("uppercase"))->is_none());
  EXPECT_FALSE(t.heading_formats.get(3));
  // The caption style has no size and its text takes the document default; the number field's marks do
  // not count.
  EXPECT_EQ(t.caption_font_size_pt, 10.5);
  // The reference list stands in its own next-page section.
  EXPECT_EQ(t.reference_new_page, true);
  EXPECT_EQ(t.reference_numbered, true);
  EXPECT_EQ(t.reference_hanging_indent_in, 0.292);

  const TargetProfile u = from_template(undergraduate_template(dir));
  // No title page: no title-page rules at all.
  for (auto key : TargetProfile::TITLE_PAGE_KEYS)
    EXPECT_FALSE(u.resolution.contains(std::string(key))) << key;
  // No reference list: neither the chapter about it nor its numbered sub-section gives reference rules.
  EXPECT_FALSE(u.reference_size_pt);
  EXPECT_FALSE(u.reference_line_spacing);
  EXPECT_FALSE(u.reference_numbered);
  EXPECT_FALSE(u.reference_new_page);
}

// Body values come from the body: covers, forms and task books before the abstract, or before the first
// chapter when most of the text follows it, are no body paragraphs.
TEST(ChineseTemplate, BodyValuesFromTheBody) {
  tt::TempDir dir;
  const std::string flush = R"(<w:spacing w:line="360" w:lineRule="auto"/>)";
  const std::string indented = R"(<w:ind w:firstLine="720"/>)";
  struct Case {
    const char* name;
    std::string body;
    double indent;
  };
  std::string task_book;
  for (int i = 0; i < 4; ++i) task_book += tt::p("任务书的一行内容", flush);
  std::string intro;
  for (int i = 0; i < 4; ++i)
    intro += tt::p("An opening paragraph of the paper, indented half an inch.", indented);
  const Case cases[] = {
      {"a task book before the abstract",
       task_book + front_heading("摘  要") + body_para("摘要正文。") + styled("Heading1", "第1章 绪论") +
           body_para("正文。"),
       0.333},
      // Chapter text with two unindented paragraphs (a list, an equation's lead-in) still speaks for the
      // body.
      {"a cover before the first chapter",
       task_book + styled("Heading1", "第1章 绪论") + body_para("正文一。") + body_para("正文二。") +
           body_para("正文三。") + tt::p("列表一", flush) + tt::p("列表二", flush),
       0.333},
      {"a paper whose first heading comes late keeps its opening",
       intro + tt::heading(1, "Conclusion") + tt::p("A closing paragraph, set flush left.", flush), 0.5},
  };
  for (const Case& c : cases) {
    tt::DocxBuilder b = chinese_docx();
    b.body(c.body);
    const std::string path = dir.file("body.docx");
    b.write(path);
    EXPECT_EQ(read_docx(path).first_line_indent_in, c.indent) << c.name;
  }
}

// The thesis checked against the template: each finding is (message | template rule | thesis value |
// verdict); the ones listed are what the XML bears out, and nothing else warns or fails.
TEST(ChineseTemplate, ThesisCheckedAgainstTheTemplate) {
  tt::TempDir dir;
  const TargetProfile t = from_template(doctoral_template(dir));
  const std::string thesis = chinese_thesis(dir);
  const checker::CheckResult r = run_check(thesis, t);
  const struct {
    const char* message;
    const char* row;  // nullptr: the finding is absent
  } rows[] = {
      {"Header distance from top", "Header distance from top | 0.591\u2033 | 0.591\u2033 | pass"},
      {"Body first-line indent", "Body first-line indent | 0.333\u2033 | 0.333\u2033 | pass"},
      {"Body font", "Body font | 宋体, Times New Roman | 宋体, Times New Roman | pass"},
      {"Reference sequential numbering", nullptr},
      // True deviations: the template's entries hang 0.292″ and its list starts a page; the thesis's do not.
      {"Reference hanging indent",
       "Reference hanging indent | 0.292\u2033 | 0.0\u2033 (deviation 0.29\u2033) | fail"},
      {"References on new page",
       "References on new page | begin on a new page | Does not begin on a new page | fail"},
  };
  std::vector<std::string> deviations;
  for (const auto& c : rows) {
    SCOPED_TRACE(c.message);
    const Finding* f = find_message(r.findings, c.message);
    if (!c.row) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(row(*f), c.row);
    if (f->severity.level() != Severity::Pass) deviations.push_back(row(*f));
  }
  // The thesis's list under "Reference" is found with its three EndNote entries.
  EXPECT_EQ(r.profile.reference_entries.size(), 3u);
  // Its section starts continuously: the next-page break before it belongs to the section before.
  EXPECT_EQ(r.profile.reference_new_page, false);
  EXPECT_EQ(r.profile.east_asian_font_family, "宋体");
  // Nothing else warns or fails.
  EXPECT_EQ(not_passing(r.findings), deviations);
}

// A thesis checked against an AI form and a questionnaire that name a Chinese body font and a format for
// Level 1 only.
TEST(ChineseTemplate, ThesisCheckedAgainstFormsPerSlot) {
  tt::TempDir dir;
  const std::string thesis = chinese_thesis(dir);
  const std::string form = dir.file("form.yaml");
  tt::write_file(form, "font_family: 宋体\nheading_formats:\n  1:\n    bold: true\n    alignment: center\n");
  TargetSources ai;
  ai.ai_path = form;
  TargetSources q;
  q.questionnaire =
      core::parse_json_text(R"({"font_family": "黑体", "heading_formats": {"1": {"bold": true}}})");
  const struct {
    const char* name;
    TargetSources sources;
    const char* font_row;
  } cases[] = {
      {"AI form", ai, "Body font | 宋体 | 宋体 | pass"},
      {"questionnaire", q, "Body font | 黑体 | 宋体 | warn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TargetProfile t = build_target(c.sources, services());
    EXPECT_FALSE(t.heading_levels);
    const checker::CheckResult r = run_check(thesis, t);
    const Finding* font = find_message(r.findings, "Body font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(row(*font), c.font_row);
    // A format for Level 1 limits nothing: the thesis's two levels are no excess.
    EXPECT_EQ(find_message(r.findings, "Heading levels"), nullptr);
  }
}

// The main part without the program's comment marks: what a fix changed in the formatting.
std::string formatting_of(const std::string& docx) {
  static const std::regex marks(
      R"(<w:commentRange(Start|End) w:id="\d+"/>|<w:r><w:commentReference w:id="\d+"/></w:r>)");
  return std::regex_replace(tt::read_zip_entry_file(docx, "word/document.xml").value_or(""), marks, "");
}

// A fix with the template writes only what its confirmed rules ask of the thesis, keeps every word, and a
// second fix of the copy has nothing to change; the template fixed to itself has nothing to change either.
TEST(ChineseTemplate, FixWritesOnlyWhatTheRulesAsk) {
  tt::TempDir dir;
  const std::string tpl = doctoral_template(dir);
  const TargetProfile t = from_template(tpl);
  const std::string thesis = chinese_thesis(dir), fixed = dir.file("fixed.docx"),
                    again = dir.file("again.docx");
  const std::vector<Finding> before = run_check(thesis, t).findings;
  const fixer::FixSummary sum = fixer::fix_docx(thesis, fixed, t, &before);
  // The two deviations: the list now starts a page and hangs; its typed numbers take the template's form.
  EXPECT_EQ(core::py_repr(*sum.find(Value("reference_new_page_applied"))), "True");
  EXPECT_EQ(core::py_repr(*sum.find(Value("reference_numbering_normalized"))), "3");
  EXPECT_EQ(core::py_repr(*sum.find(Value("headings_formatted"))), "0");
  EXPECT_EQ(core::py_repr(*sum.find(Value("title_page_formatted"))), "0");
  EXPECT_EQ(tt::text_lines(fixed, true), tt::text_lines(thesis, true));
  const std::vector<Finding> after = run_check(fixed, t).findings;
  EXPECT_EQ(not_passing(after), std::vector<std::string>{});
  fixer::fix_docx(fixed, again, t, &after);
  EXPECT_TRUE(formatting_of(again) == formatting_of(fixed));

  const std::string self = dir.file("template_fixed.docx");
  const std::vector<Finding> own = run_check(tpl, t).findings;
  fixer::fix_docx(tpl, self, t, &own);
  EXPECT_TRUE(formatting_of(self) == formatting_of(tpl));
}

// Every built template and every corpus document, checked against itself: no fail, and no warn whose
// expected and actual texts agree.
void expect_self_consistent(const std::string& path) {
  SCOPED_TRACE(path);
  TargetProfile t;
  try {
    t = from_template(path);
  } catch (const std::exception&) {
    return;  // an unreadable package is no template
  }
  const checker::CheckResult r = run_check(path, t);
  for (const Finding& f : r.findings) {
    if (f.severity.level() == Severity::Fail) ADD_FAILURE() << row(f);
    if (f.severity.level() == Severity::Warn && f.expected == f.actual) ADD_FAILURE() << row(f);
  }
}

TEST(ChineseTemplate, BuiltTemplatesCheckedAgainstThemselves) {
  tt::TempDir dir;
  expect_self_consistent(doctoral_template(dir));
  expect_self_consistent(undergraduate_template(dir));
  // A thesis used as a template: its list has no hanging indent, which the thesis meets.
  expect_self_consistent(chinese_thesis(dir));
}

TEST(ChineseTemplate, CorpusTemplatesCheckedAgainstThemselves) {
  TESS_REQUIRE_CORPUS();
  tt::KnownCorpusFailures known;
  for (const auto& e : std::filesystem::recursive_directory_iterator(TESS_CORPUS_DIR))
    if (e.is_regular_file() && e.path().extension() == ".docx")
      known.run(e.path(), [&] { expect_self_consistent(e.path().string()); });
}

}  // namespace
}  // namespace tess::engine::comment_rules
