// A Chinese thesis fixed as a student fixes it, with an AI form, a questionnaire or its school's template:
// "第 N 页" keeps its words when the number moves to the footer, pages the paper leaves unnumbered stay so,
// a header or footer the fix makes draws no rule, and the cover and the forms before the abstract keep
// their look and their pages. Papers and templates are built here; LibreOffice prints the copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"
#include "tess_build_paths.hpp"

namespace {

namespace fs = std::filesystem;
using tess::testing::complex_field;
using tess::testing::DocxBuilder;
using tess::testing::p;
using tess::testing::run_command;
using tess::testing::shell_quote;

const std::string CENTRED = R"(<w:jc w:val="center"/>)";
const std::string BOTTOM_RULE =
    R"(<w:pBdr><w:bottom w:val="single" w:sz="6" w:space="1" w:color="auto"/></w:pBdr>)";

// The Header and Footer styles of Chinese Word and WPS documents: the header draws a rule under its line.
std::string thesis_styles() {
  using tess::testing::style;
  const std::string header_ppr =
      "<w:pPr>" + BOTTOM_RULE +
      R"(<w:tabs><w:tab w:val="center" w:pos="4153"/></w:tabs><w:jc w:val="center"/></w:pPr>)" +
      R"(<w:rPr><w:sz w:val="18"/></w:rPr>)";
  const std::string footer_ppr = R"(<w:pPr><w:jc w:val="left"/></w:pPr><w:rPr><w:sz w:val="18"/></w:rPr>)";
  return tess::testing::basic_styles() + style("paragraph", "Header", "header", header_ppr) +
         style("paragraph", "Footer", "footer", footer_ppr);
}

std::string styled(std::string_view style_id, std::string_view runs, std::string_view ppr = "") {
  return R"(<w:p><w:pPr><w:pStyle w:val=")" + std::string(style_id) + R"("/>)" + std::string(ppr) +
         "</w:pPr>" + std::string(runs) + "</w:p>";
}

std::string r(std::string_view text) {
  return tess::testing::run(text);
}

const std::string CHAPTER_TEXT =
    "本章介绍研究背景与意义，说明国内外研究现状，并给出本文的主要研究内容和章节安排。随着信息技术的快速发展，"
    "数据规模不断增长，如何高效地处理和分析这些数据成为一个重要问题，本文围绕这一问题展开研究。";

// A thesis of one section: a cover whose first-page header is empty, then pages whose header reads
// "第 N 页" under the Header style's rule.
DocxBuilder numbered_in_header() {
  DocxBuilder b;
  std::string body = p("某某大学", CENTRED) + p("本科毕业论文", CENTRED) +
                     p("题目：数据处理方法研究", CENTRED) + p("学生姓名：张三", CENTRED) +
                     tess::testing::page_break();
  body += p("第一章 绪论", CENTRED);
  for (int i = 0; i < 12; ++i) body += p(CHAPTER_TEXT);
  b.styles(thesis_styles())
      .body(body)
      .header("header1.xml", styled("Header", r("第 ") + complex_field("PAGE", "2") + r(" 页")), "default")
      .header("header2.xml", styled("Header", ""), "first")
      .sect_pr(
          R"(<w:headerReference w:type="default" r:id="rIdheader1"/><w:headerReference w:type="first" r:id="rIdheader2"/><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/><w:titlePg/>)");
  return b;
}

const std::string EXACT_19 = R"(<w:spacing w:line="380" w:lineRule="exact"/>)";
const std::string EXACT_26 = R"(<w:spacing w:line="520" w:lineRule="exact"/>)";

std::string fill_in(std::string_view label, std::string_view ppr) {
  return "<w:p><w:pPr>" + std::string(ppr) + "</w:pPr>" + r(label) +
         R"(<w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t xml:space="preserve">                              </w:t></w:r></w:p>)";
}

std::string sect_pr(std::string_view refs, bool title_pg = false) {
  return std::string(refs) +
         R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/>)" +
         (title_pg ? "<w:titlePg/>" : "");
}

// A thesis in three sections: a designed cover (the school's codes, a table of the student's data, centred
// lines; no title page to the reader), a review
// form and a task book at exact line heights with fill-in lines, then the abstract and the chapters, whose
// footer alone reads "第 N 页"; the front sections' footers are empty.
DocxBuilder thesis_with_forms() {
  DocxBuilder b;
  std::string cover = p("学校代码：10001          分类号：TP391") +
                      p("学    号：2020001        密  级：公开") + p("某某大学", CENTRED) +
                      p("博士学位论文", CENTRED) +
                      tess::testing::table({{"学号", "2020001"}, {"姓名", "张三"}, {"导师", "李四"}}) +
                      p("题目：数据处理方法研究", CENTRED) + p("二〇二六年十二月", CENTRED);
  // The review form fills its page at 19 pt a line: at 1.5 lines it would spill onto the next.
  std::string forms = p("论文评阅意见", CENTRED);
  for (int i = 0; i < 30; ++i) forms += fill_in("评阅意见：", EXACT_19);
  forms += fill_in("评阅人签名：", EXACT_19) + fill_in("日期：", EXACT_19) + tess::testing::page_break();
  forms += p("毕业设计任务书", CENTRED);
  for (int i = 0; i < 12; ++i) forms += fill_in("任务内容：", EXACT_26);
  forms += fill_in("指导教师签字：", EXACT_19);
  std::string body =
      p("摘要", CENTRED) + p(CHAPTER_TEXT) + tess::testing::page_break() + p("第一章 绪论", CENTRED);
  for (int i = 0; i < 10; ++i) body += p(CHAPTER_TEXT);
  b.styles(thesis_styles())
      .footer("footer1.xml", styled("Footer", ""), "")
      .footer("footer2.xml", styled("Footer", ""), "")
      .footer("footer3.xml", styled("Footer", r("第 ") + complex_field("PAGE", "1") + r(" 页"), CENTRED), "")
      .body(cover +
            tess::testing::section_break(
                sect_pr(R"(<w:footerReference w:type="default" r:id="rIdfooter1"/>)")) +
            forms +
            tess::testing::section_break(
                sect_pr(R"(<w:footerReference w:type="default" r:id="rIdfooter2"/>)")) +
            body)
      .sect_pr(sect_pr(R"(<w:footerReference w:type="default" r:id="rIdfooter3"/>)"));
  return b;
}

// Its school's template: an unnumbered cover section, then chapters numbered at the bottom centre.
DocxBuilder school_template() {
  DocxBuilder b;
  std::string body =
      p("某某大学博士学位论文", CENTRED) +
      tess::testing::section_break(sect_pr(R"(<w:footerReference w:type="default" r:id="rIdfooter1"/>)")) +
      p("第一章 绪论", CENTRED);
  // Chapters at 1.5 lines with a two-character indent.
  for (int i = 0; i < 3; ++i)
    body += p(CHAPTER_TEXT, R"(<w:spacing w:line="360" w:lineRule="auto"/><w:ind w:firstLine="480"/>)");
  b.styles(thesis_styles())
      .footer("footer1.xml", styled("Footer", ""), "")
      .footer("footer2.xml", styled("Footer", r("第 ") + complex_field("PAGE", "1") + r(" 页"), CENTRED), "")
      .body(body)
      .sect_pr(sect_pr(R"(<w:footerReference w:type="default" r:id="rIdfooter2"/>)"));
  return b;
}

// A cover table of label cells and fill-in cells, the fill-in cells ruled only at their foot.
std::string cover_table() {
  const std::string fill_rule =
      R"(<w:tcPr><w:tcW w:w="4000" w:type="dxa"/><w:tcBorders><w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:tcBorders></w:tcPr>)";
  const std::string label_cell = R"(<w:tcPr><w:tcW w:w="1800" w:type="dxa"/></w:tcPr>)";
  std::string rows;
  for (const char* label : {"学    号", "院    系", "专    业", "指导教师"}) {
    rows += "<w:tr><w:tc>" + label_cell + p(label, R"(<w:jc w:val="distribute"/>)") + "</w:tc><w:tc>" +
            fill_rule + p("", CENTRED) + "</w:tc></w:tr>";
  }
  return R"(<w:tbl><w:tblPr><w:tblW w:w="5800" w:type="dxa"/><w:jc w:val="center"/><w:tblBorders><w:top w:val="nil"/><w:left w:val="nil"/><w:bottom w:val="nil"/><w:right w:val="nil"/><w:insideH w:val="nil"/><w:insideV w:val="nil"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w="1800"/><w:gridCol w:w="4000"/></w:tblGrid>)" +
         rows + "</w:tbl>";
}

const std::string RUNNING_HEAD = "某某大学本科毕业论文";

// A thesis with a designed cover (a 36 pt bold title in a display face, a table of label and fill-in
// cells), a declaration, then front matter numbered "第 I 页" in roman and chapters numbered "第 N 页",
// both under the running head "某某大学本科毕业论文". The cover and the declaration print no header and no
// number.
DocxBuilder designed_thesis() {
  DocxBuilder b;
  const std::string display =
      R"(<w:rFonts w:ascii="Times New Roman" w:eastAsia="华文中宋" w:hAnsi="Times New Roman"/><w:b/><w:sz w:val="72"/>)";
  const std::string fangsong =
      R"(<w:rFonts w:ascii="Times New Roman" w:eastAsia="仿宋" w:hAnsi="Times New Roman"/><w:sz w:val="32"/>)";
  std::string cover = p("本科毕业论文", CENTRED, display) + p("题目：数据处理方法研究", CENTRED, fangsong) +
                      cover_table() + p("二〇二六年五月", CENTRED, fangsong);
  std::string declaration = tess::testing::page_break() + p("原创性声明", CENTRED);
  for (int i = 0; i < 3; ++i)
    declaration += p("本人郑重声明：所呈交的论文是本人在导师指导下独立进行研究工作所取得的成果。",
                     R"(<w:spacing w:line="400" w:lineRule="exact"/>)");
  declaration += p("作者签名：              日期：");
  std::string front = p("摘要", CENTRED) + p(CHAPTER_TEXT) + p("关键词：数据；处理；方法");
  std::string body = p("第一章 绪论", CENTRED);
  for (int i = 0; i < 10; ++i) body += p(CHAPTER_TEXT);
  const std::string head = styled("Header", r(RUNNING_HEAD));
  const std::string roman =
      styled("Footer", r("第 ") + complex_field("PAGE \\* ROMAN", "I") + r(" 页"), CENTRED);
  const std::string arabic = styled("Footer", r("第 ") + complex_field("PAGE", "1") + r(" 页"), CENTRED);
  b.styles(thesis_styles())
      .header("header1.xml", styled("Header", ""), "")
      .footer("footer1.xml", styled("Footer", ""), "")
      .header("header2.xml", head, "")
      .footer("footer2.xml", roman, "")
      .header("header3.xml", head, "")
      .footer("footer3.xml", arabic, "")
      .body(
          cover + declaration +
          tess::testing::section_break(sect_pr(
              R"(<w:headerReference w:type="default" r:id="rIdheader1"/><w:footerReference w:type="default" r:id="rIdfooter1"/>)")) +
          front +
          tess::testing::section_break(sect_pr(
              R"(<w:headerReference w:type="default" r:id="rIdheader2"/><w:footerReference w:type="default" r:id="rIdfooter2"/><w:pgNumType w:fmt="upperRoman" w:start="1"/>)")) +
          body)
      .sect_pr(sect_pr(
          R"(<w:headerReference w:type="default" r:id="rIdheader3"/><w:footerReference w:type="default" r:id="rIdfooter3"/><w:pgNumType w:start="1"/>)"));
  return b;
}

// The same school's template: an unnumbered cover section, then chapters under the running head, numbered
// at the foot.
DocxBuilder designed_template() {
  DocxBuilder b;
  std::string body =
      p("某某大学本科毕业论文", CENTRED) +
      tess::testing::section_break(sect_pr(
          R"(<w:headerReference w:type="default" r:id="rIdheader1"/><w:footerReference w:type="default" r:id="rIdfooter1"/>)")) +
      p("第一章 绪论", CENTRED);
  for (int i = 0; i < 3; ++i)
    body += p(CHAPTER_TEXT, R"(<w:spacing w:line="360" w:lineRule="auto"/><w:ind w:firstLine="480"/>)");
  b.styles(thesis_styles())
      .header("header1.xml", styled("Header", ""), "")
      .footer("footer1.xml", styled("Footer", ""), "")
      .header("header2.xml", styled("Header", r(RUNNING_HEAD)), "")
      .footer("footer2.xml", styled("Footer", r("第 ") + complex_field("PAGE", "1") + r(" 页"), CENTRED), "")
      .body(body)
      .sect_pr(sect_pr(
          R"(<w:headerReference w:type="default" r:id="rIdheader2"/><w:footerReference w:type="default" r:id="rIdfooter2"/><w:pgNumType w:start="1"/>)"));
  return b;
}

struct RunResult {
  int status = -1;
  std::string out;
};

class ThesisFront : public ::testing::Test {
 protected:
  RunResult run(const std::string& args) const {
    const std::string cmd = "cd " + shell_quote(dir_.path().string()) + " && timeout 120 " +
                            shell_quote((fs::path(TESS_BINARY_DIR) / "tessaline").string()) + " " + args +
                            " 2>&1";
    auto res = run_command(cmd);
    return {res.status, res.output};
  }
  std::string file(const std::string& name) const { return dir_.file(name); }
  void write(const std::string& name, const std::string& text) const {
    tess::testing::write_file(dir_.file(name), text);
  }

  // Fixes the paper with the given target options, checks the copy, and fixes the copy again: the second
  // fix has nothing to change and the words are those of the input.
  std::string fix_twice(const std::string& paper, const std::string& target) {
    const std::string in = file(paper);
    const std::string out = file("fixed.docx");
    fs::remove(out);
    const RunResult first = run("fix " + paper + " " + target + " --out fixed.docx");
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_TRUE(fs::exists(out)) << first.out;
    // Blank lines the reflowed body would print as blank pages may go; every line of text stays.
    auto with_text = [](std::vector<std::string> lines) {
      std::erase_if(lines, [](const std::string& l) { return tess::core::py_strip(l).empty(); });
      return lines;
    };
    EXPECT_EQ(with_text(tess::testing::text_lines(out)), with_text(tess::testing::text_lines(in)));
    const RunResult check = run("check fixed.docx " + target);
    // The copy's number stands where the target wants it.
    EXPECT_NE(check.out.find("✅ **[page_number]**"), std::string::npos) << check.out;
    const RunResult second = run("fix fixed.docx " + target + " --out again.docx --json");
    EXPECT_NE(second.out.find("\"mode\": \"noop\""), std::string::npos) << second.out;
    return out;
  }

  tess::testing::TempDir dir_;
};

// The body of the main part up to `until`, its section properties (margins the fix may set) and the
// program's comment marks taken out: the cover and the forms as the fix leaves them.
std::string front_markup(const std::string& docx, std::string_view until) {
  std::string xml = tess::testing::read_zip_entry_file(docx, "word/document.xml").value_or("");
  // Up to the paragraph that holds it.
  xml = xml.substr(0, xml.rfind("<w:p>", xml.find(until)));
  static const tess::core::Regex marks(
      R"(<w:sectPr\b.*?</w:sectPr>|<w:commentRange(?:Start|End)[^>]*/>|<w:r><w:commentReference[^>]*/></w:r>)",
      tess::core::Regex::DOTALL);
  return marks.sub("", xml);
}

// The printed pages of a PDF, one text per page (form feeds part them), or empty when a tool is missing.
std::vector<std::string> printed_pages(const tess::testing::TempDir& dir, const std::string& docx) {
  const std::string d = dir.path().string();
  run_command("cd " + shell_quote(d) + " && HOME=" + shell_quote(d) +
              " soffice -env:UserInstallation=file://" + d +
              "/profile --headless --convert-to pdf --outdir pdf " + shell_quote(docx) + " 2>&1");
  const std::string pdf = (dir.path() / "pdf" / (fs::path(docx).stem().string() + ".pdf")).string();
  auto res = run_command("pdftotext -layout " + shell_quote(pdf) + " - 2>/dev/null");
  if (res.status != 0) return {};
  std::vector<std::string> pages;
  std::string cur;
  for (char c : res.output) {
    if (c == '\f') {
      pages.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!tess::core::py_strip(cur).empty()) pages.push_back(cur);
  return pages;
}

// A printed line with its spaces taken out (pdftotext sets CJK words and numbers apart or not, as it likes).
std::string squeezed(std::string_view line) {
  std::string out;
  for (char c : line)
    if (c != ' ') out += c;
  return out;
}
// The lines a page prints, each squeezed, blank ones left out.
std::vector<std::string> printed_lines(const std::string& page) {
  std::vector<std::string> out;
  for (const std::string& line : tess::core::py_splitlines(page))
    if (!tess::core::py_strip(line).empty()) out.push_back(squeezed(line));
  return out;
}
std::string first_line(const std::string& page) {
  for (const std::string& line : tess::core::py_splitlines(page))
    if (!tess::core::py_strip(line).empty()) return squeezed(line);
  return "";
}
std::string last_line(const std::string& page) {
  std::string last;
  for (const std::string& line : tess::core::py_splitlines(page))
    if (!tess::core::py_strip(line).empty()) last = squeezed(line);
  return last;
}

TEST_F(ThesisFront, InteropNumberMovesToTheFooterWithItsWords) {
  if (!tess::testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  numbered_in_header().write(file("thesis.docx"));
  write("form.yaml", "page_number_position: bottom-center\n");
  write("answers.json", R"({"page_number_position": "bottom-center"})");
  for (const std::string target : {"--ai form.yaml", "--questionnaire answers.json"}) {
    SCOPED_TRACE(target);
    const std::string out = fix_twice("thesis.docx", target);
    const std::vector<std::string> pages = printed_pages(dir_, out);
    ASSERT_GE(pages.size(), 3u);
    // The cover prints no number; every later page reads "第 N 页" at its foot and nothing at its head.
    EXPECT_EQ(first_line(pages[0]), "某某大学") << pages[0];
    EXPECT_EQ(last_line(pages[0]), "学生姓名：张三") << pages[0];
    for (std::size_t i = 1; i < pages.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(last_line(pages[i]), "第" + std::to_string(i + 1) + "页") << pages[i];
      EXPECT_EQ(first_line(pages[i]).find("页"), std::string::npos) << pages[i];
    }
  }
}

TEST_F(ThesisFront, InteropFrontPagesKeepTheirLookPagesAndNoNumber) {
  if (!tess::testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  thesis_with_forms().write(file("thesis.docx"));
  school_template().write(file("template.docx"));
  write("form.yaml",
        "paper_size: A4\nline_spacing: 1.5\nfont_family: 宋体\nfont_size_pt: 12\n"
        "first_line_indent_in: 0.33\npage_number_position: bottom-center\n");
  write("answers.json", R"({"paper_size": "A4", "line_spacing": 1.5, "first_line_indent_in": 0.33, )"
                        R"("page_number_position": "bottom-center"})");
  const std::vector<std::string> before = printed_pages(dir_, file("thesis.docx"));
  ASSERT_GE(before.size(), 5u);
  ASSERT_EQ(first_line(before[3]), "摘要") << before[3];
  for (const std::string target :
       {"--ai form.yaml", "--questionnaire answers.json", "--template template.docx"}) {
    SCOPED_TRACE(target);
    const std::string out = fix_twice("thesis.docx", target);
    const std::vector<std::string> pages = printed_pages(dir_, out);
    ASSERT_GE(pages.size(), 5u);
    // The cover, the review form and the task book print as before, each on its own page, unnumbered.
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(printed_lines(pages[i]), printed_lines(before[i])) << pages[i];
    }
    EXPECT_EQ(first_line(pages[3]), "摘要") << pages[3];
    // Their paragraphs and the cover's table keep every property: spacing, indents, rules.
    EXPECT_EQ(front_markup(out, "摘要"), front_markup(file("thesis.docx"), "摘要"));
    // The abstract's and the chapters' pages keep "第 N 页" at their foot.
    EXPECT_EQ(last_line(pages[3]), "第4页") << pages[3];
    EXPECT_EQ(last_line(pages.back()), "第" + std::to_string(pages.size()) + "页") << pages.back();
  }
}

// The runs of every header and footer part: no font value names two faces as one.
void expect_single_faces(const std::string& docx) {
  for (const std::string& name : tess::testing::zip_entry_names(tess::testing::read_file(docx))) {
    if (name.find("word/header") != 0 && name.find("word/footer") != 0) continue;
    const std::string xml = tess::testing::read_zip_entry_file(docx, name).value_or("");
    EXPECT_EQ(xml.find(", Times New Roman"), std::string::npos) << name << "\n" << xml;
  }
}

TEST_F(ThesisFront, InteropDesignedCoverDeclarationAndPageFurnitureSurviveTemplateAndForm) {
  if (!tess::testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  designed_thesis().write(file("thesis.docx"));
  designed_template().write(file("template.docx"));
  write("form.yaml",
        "paper_size: A4\nfont_family: 宋体, Times New Roman\nfont_size_pt: 12\nline_spacing: 1.5\n"
        "body_alignment: justify\nfirst_line_indent_in: 0.33\npage_number_position: bottom-center\n");
  const std::vector<std::string> before = printed_pages(dir_, file("thesis.docx"));
  ASSERT_GE(before.size(), 5u);
  ASSERT_EQ(first_line(before[2]), RUNNING_HEAD) << before[2];
  for (const std::string target : {"--template template.docx", "--ai form.yaml"}) {
    SCOPED_TRACE(target);
    const std::string out = fix_twice("thesis.docx", target);
    const std::vector<std::string> pages = printed_pages(dir_, out);
    ASSERT_EQ(pages.size(), before.size());
    // The cover and the declaration print as before: every line, no header, no number.
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(printed_lines(pages[i]), printed_lines(before[i])) << pages[i];
    }
    // The cover's paragraphs and table keep every property: the title's size and face, the fill-in rules.
    EXPECT_EQ(front_markup(out, "原创性声明"), front_markup(file("thesis.docx"), "原创性声明"));
    // The front matter reads "第 I 页" and the chapters "第 N 页", all under the running head.
    EXPECT_EQ(last_line(pages[2]), "第I页") << pages[2];
    for (std::size_t i = 2; i < pages.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(first_line(pages[i]), RUNNING_HEAD) << pages[i];
      if (i > 2) {
        EXPECT_EQ(last_line(pages[i]), "第" + std::to_string(i - 2) + "页") << pages[i];
      }
    }
    expect_single_faces(out);
  }
}

}  // namespace
