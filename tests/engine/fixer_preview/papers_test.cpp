// The whole preview of built APA, MLA and IEEE papers and of a paper checked against a school template whose
// comments state rules, as the fix command prints it (preview_fix: the change lines, then the notes).
#include <gtest/gtest.h>

#include "engine/reader/read_docx.hpp"
#include "engine/targets/merge.hpp"
#include "preview_fixture.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer {

using reader::read_docx;
using targets::build_target;
using targets::TargetProfile;
using targets::TargetSources;
using targets::template_services;
using targets::TemplateServices;
namespace {

using testing::Lines;
namespace tt = tess::testing;

// Takes the standard template services and replaces the reading of documents with the real reader,
// so a source with a template path is measured from the file on disk. Sources that give just a
// spec key go through the same call.
TargetProfile target_for(const TargetSources& sources) {
  TemplateServices services = template_services();
  services.read_docx = [](const std::string& p) { return read_docx(p); };
  return build_target(sources, services);
}

// Saves into the shared test directory under the given name and returns the full path. The tests
// use different names, so no paper overwrites another's.
std::string write(const tt::DocxBuilder& b, std::string_view name) {
  const std::string path = tt::test_temp_dir().file(name);
  b.write(path);
  return path;
}

// A student paper in Arial 11 pt, single spaced, with 1.25 in side margins, a numbered reference list
// without hanging indent, and a table.
tt::DocxBuilder apa_paper() {
  // Line spacing is counted in 240ths of a line, so 240 is single. Set on the paragraph, it
  // overrides the double spacing of the builder's styles and is measured as 1.0x.
  const std::string body_ppr = R"(<w:spacing w:line="240" w:lineRule="auto"/>)";
  // Word gives font sizes in half-points: 22 is 11 pt.
  const std::string body_rpr = R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:sz w:val="22"/>)";
  std::string body = tt::p("Effects of Sleep on Memory", R"(<w:jc w:val="center"/>)", "<w:b/>") +
                     tt::p("Jane Smith", R"(<w:jc w:val="center"/>)") +
                     tt::p("Department of Psychology, North University", R"(<w:jc w:val="center"/>)") +
                     tt::p("PSY 101: Introduction to Psychology", R"(<w:jc w:val="center"/>)") +
                     tt::p("Dr. Lee", R"(<w:jc w:val="center"/>)") +
                     tt::p("March 3, 2024", R"(<w:jc w:val="center"/>)") + tt::page_break();
  for (int i = 0; i < 6; ++i)
    body +=
        tt::p("Sleep helps memory in many ways, as studies of students have shown over many years of work.",
              body_ppr, body_rpr);
  // Four cells with one paragraph each account for the "4 paragraph(s)" in the closing note. No
  // borders are passed, so the table counts as not three-line.
  body += tt::table({{"Group", "Mean"}, {"A", "1"}});
  // The numbers are typed into the text, which is why the preview can offer to remove them from 2
  // entries. Nothing starts a new page before the heading, hence the line about the same page.
  body += tt::p("References", R"(<w:jc w:val="center"/>)", "<w:b/>") +
          tt::p("1. Alder, T. (2020). Parsing references. North Press.", body_ppr, body_rpr) +
          tt::p("2. Birch, R. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45\u201367.",
                body_ppr, body_rpr);
  // Margins are in twentieths of a point, 1440 to the inch: 1800 on the left and right is 1.25 in,
  // while 1440 at the top and bottom is 1.0 in and yields no line.
  tt::DocxBuilder b;
  b.styles(tt::basic_styles())
      .body(body)
      .sect_pr(
          R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="720" w:footer="720" w:gutter="0"/>)");
  return b;
}

// Arial 11 pt brings no font or size line, since APA accepts it. In the title-page line, 72.0 pt
// is three lines of 24 pt.
TEST(PreviewPapers, ApaStudentPaper) {
  const std::string path = write(apa_paper(), "apa.docx");
  TargetSources src;
  src.spec_key = "APA-Student";
  // The whole list is compared, order and notes included, so a new or moved line in the preview
  // shows up here. Neighbouring literals without a comma between them form one line; a lost comma
  // would silently join two.
  EXPECT_EQ(
      preview_fix(path, target_for(src)),
      (Lines{"Left margin: 1.25\" → 1.0\"", "Right margin: 1.25\" → 1.0\"", "Line spacing: 1.0x → 2.0x",
             "First-line indent: 0.0\" → 0.5\"", "Page number: unknown → top-right of the header",
             "Spacing between tables and the text: 0 pt → 24 pt",
             "Table rules (three-line): 1 of 1 table(s) not three-line → three lines only (top / under "
             "header / bottom)",
             // The student title page, without an abstract, is a title page.
             "Title page position and spacing: title 3 lines (72.0 pt) below the top margin; one blank line "
             "(24.0 pt) kept after the title",
             "Reference hanging indent: 0.0\" → 0.5\"",
             "Reference numbering: remove the leading list number from 2 entries (APA does not number "
             "entries; entry text untouched)",
             // The entries have a line spacing of their own: the reference step writes it, not the body's.
             "Reference entry line spacing: 1.0x → 2.0x",
             "References on new page: on the same page → new page",
             // The bold "References" line keeps with its first entry.
             "Keep with next: 1 headings, table titles, captions, pictures and tables' first rows (and "
             "blank lines under headings) now stay on the page of what follows them",
             "Note: text inside tables (4 paragraph(s)) is not modified; only body paragraph formatting is "
             "fixed this run."}));
}

// An MLA essay: the name block, a bold italic title, no page number in the header, body single spaced,
// a Works Cited list without hanging indent.
tt::DocxBuilder mla_paper() {
  // Given to the body and the entries. The name block and the title take no spacing of their own
  // and keep the styles' double spacing.
  const std::string single = R"(<w:spacing w:line="240" w:lineRule="auto"/>)";
  std::string body = tt::p("Jane Smith") + tt::p("Professor Lee") + tt::p("English 101") +
                     tt::p("3 March 2024") +
                     tt::p("Sleep and Memory", R"(<w:jc w:val="center"/>)", "<w:b/><w:i/>");
  // An indent of 720 is 0.5 in, which already suits MLA, so the expected list has no indent line.
  for (int i = 0; i < 6; ++i)
    body +=
        tt::p("Sleep helps memory in many ways, as students who rest well tend to remember what they read.",
              single + R"(<w:ind w:firstLine="720"/>)");
  body += tt::p("Works Cited", R"(<w:jc w:val="center"/>)") +
          tt::p("Alder, Tom. Parsing References. North Press, 2020.", single) +
          tt::p("Birch, Rae. \u201CDeep Parsing.\u201D Journal of Tests, vol. 12, no. 3, 2019, pp. 45-67.",
                single);
  // The header holds the surname but no page field, so the number is reported as unknown rather
  // than as misplaced. No section settings are given, and the builder's own margins bring no line.
  tt::DocxBuilder b;
  b.styles(tt::basic_styles()).body(body).header("header1.xml", tt::p("Smith", R"(<w:jc w:val="right"/>)"));
  return b;
}

TEST(PreviewPapers, MlaEssay) {
  const std::string path = write(mla_paper(), "mla.docx");
  TargetSources src;
  src.spec_key = "MLA";
  // The title line comes from the bold and italic marks set on the title; its centring is already
  // right and is not mentioned.
  EXPECT_EQ(preview_fix(path, target_for(src)),
            (Lines{"Line spacing: 1.0x → 2.0x", "Page number: unknown → top-right of the header",
                   "Paper title: not bold, not italic", "Reference hanging indent: 0.0\" → 0.5\"",
                   "References on new page: on the same page → new page"}));
}

// An IEEE conference paper in one column on A4, with an unnumbered APA-style reference list.
tt::DocxBuilder ieee_paper() {
  std::string body =
      tt::p("Sleep and Memory in Students", R"(<w:pStyle w:val="Title"/>)") + tt::heading(1, "Introduction");
  // Justified text already suits this target, so no alignment line is expected. Size and spacing
  // come from the styles: 12 pt and 2.0x.
  for (int i = 0; i < 6; ++i)
    body += tt::p(
        "Sleep helps memory in many ways, as studies of students have shown over many years of work [1].",
        R"(<w:jc w:val="both"/>)");
  // The entries have no typed number, so the preview adds codes here, the reverse of the APA
  // paper. They are also measured apart from the body: 12 pt goes to 8 pt for entries and to 10 pt
  // for body text.
  body +=
      tt::heading(1, "References") + tt::p("Alder, T. (2020). Parsing references. North Press.") +
      tt::p("Birch, R., & Cedar, F. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45\u201367.");
  tt::DocxBuilder b;
  // 11906 by 16838 is A4, and no paper-size line is expected for it. The four margins are all 1.0
  // in; the bottom one is the side without a line.
  b.styles(tt::basic_styles())
      .body(body)
      .sect_pr(
          R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>)");
  return b;
}

TEST(PreviewPapers, IeeeConferencePaper) {
  const std::string path = write(ieee_paper(), "ieee.docx");
  TargetSources src;
  src.spec_key = "IEEE-Conference";
  EXPECT_EQ(
      preview_fix(path, target_for(src)),
      (Lines{"Top margin: 1.0\" → 0.75\"", "Left margin: 1.0\" → 0.63\"", "Right margin: 1.0\" → 0.63\"",
             "Font size: 12.0pt → 10.0pt", "Line spacing: 2.0x → 0.95x", "First-line indent: 0.0\" → 0.2\"",
             "Space after paragraph: 0.0pt → 6.0pt", "Column layout: 1 → 2",
             "Reference hanging indent: 0.0\" → 0.25\"",
             "Reference numbering: add [n] sequential code to 2 unnumbered entries (IEEE)",
             "Reference entry font size: 12.0pt → 8.0pt",
             "Level 1 heading: Left → Center, not bold, space before 0pt → 8pt, space after 0pt → 4pt"}));
  // The same twelve changes in the same order as in English. A change added to one language's list
  // belongs in the other too.
  EXPECT_EQ(
      preview_fix(path, target_for(src), "zh"),
      (Lines{"上页边距：1.0\" → 0.75\"", "左页边距：1.0\" → 0.63\"", "右页边距：1.0\" → 0.63\"",
             "正文字号：12.0pt → 10.0pt", "行距：2.0x → 0.95x", "正文首行缩进：0.0\" → 0.2\"",
             "段后间距：0.0pt → 6.0pt", "栏数: 1 → 2", "参考文献悬挂缩进: 0.0\" → 0.25\"",
             "参考文献编号：为 2 条未编号条目补 [n] 顺序编码（IEEE）", "参考文献条目字号：12.0pt → 8.0pt",
             "第 1 级标题：左对齐 → 居中，取消加粗，段前 0pt → 8pt，段后 0pt → 4pt"}));
}

// Wraps the text in a comment range and adds the reference run that Word uses to anchor a comment.
// The id has to match the one given to the comment itself.
std::string commented(int id, const std::string& text) {
  return "<w:p><w:commentRangeStart w:id=\"" + std::to_string(id) + "\"/>" + tt::run(text) +
         "<w:commentRangeEnd w:id=\"" + std::to_string(id) + "\"/><w:r><w:commentReference w:id=\"" +
         std::to_string(id) + "\"/></w:r></w:p>";
}

// A school's template: its formatting is measured, and its English comments state further rules. Its wider
// left margin narrows the text: the paper's full-width table is fitted to it.
std::string school_template() {
  // The template has the builder's default margins, the same that the paper below measures as 1.0
  // in, so the 1.5 in on the left can come from the first comment alone: a stated rule wins over
  // the measured value. The third comment has no range in the body, and its rule still reaches the
  // preview.
  tt::DocxBuilder b;
  b.styles(tt::basic_styles())
      .body(tt::heading(1, "Introduction") +
            commented(1, "Body text of the template, written as the school wants it.") +
            commented(2, "More body text.") + tt::p("Still more body text."))
      .comments(tt::comment(1, "School", "Margins: top 1 in, bottom 1 in, left 1.5 in, right 1 in") +
                tt::comment(2, "School", "Page numbers centered in the header") +
                tt::comment(3, "School", "Use three-line tables."));
  return write(b, "school.docx");
}

// Each difference has its source in the template's comments: the wider left margin, the number
// moved from footer to header, and the three-line table. Top, bottom and right already agree with
// the first comment and stay silent.
TEST(PreviewPapers, PaperAgainstASchoolTemplateWithCommentRules) {
  tt::DocxBuilder paper;
  paper.styles(tt::basic_styles())
      .body(tt::heading(1, "Introduction") + tt::p("Body text of the paper.") +
            tt::table({{"a", "b"}, {"c", "d"}}) + tt::p("More body text."))
      .footer("footer1.xml",
              "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + tt::simple_field("PAGE", "1") + "</w:p>");
  const std::string path = write(paper, "school-paper.docx");
  TargetSources src;
  // Calling this writes the template file, which has to exist before the target is built from it.
  // No spec key is set, so the template is the one source named.
  src.template_path = school_template();
  EXPECT_EQ(preview_fix(path, target_for(src)),
            (Lines{"Left margin: 1.0\" → 1.5\"", "Page number: footer (center) → top-center of the header",
                   "Tables: 1 fitted to the column width, columns kept in proportion",
                   "Table rules (three-line): 1 of 1 table(s) not three-line → three lines only (top / under "
                   "header / bottom)",
                   "Note: text inside tables (4 paragraph(s)) is not modified; only body paragraph "
                   "formatting is fixed this run."}));
  EXPECT_EQ(preview_fix(path, target_for(src), "zh"),
            (Lines{"左页边距：1.0\" → 1.5\"", "页码位置: 页脚 (center) → 页眉居中",
                   "表格：1 个按栏宽等比缩窄", "表格线（三线表）: 1/1 张表不是三线表 → 只留顶线/表头线/底线",
                   "说明：表格内的文字（共 4 段）不会被修改；本遍仅修正正文段落格式。"}));
}

// Builds the target and runs the preview twice on one file. This also relies on the preview
// leaving the paper as it was: if the first run changed it, the second would list fewer changes.
TEST(PreviewPapers, SameTargetTwiceGivesTheSameLines) {
  const std::string path = write(apa_paper(), "apa2.docx");
  TargetSources src;
  src.spec_key = "APA-Student";
  EXPECT_EQ(preview_fix(path, target_for(src)), preview_fix(path, target_for(src)));
}

}  // namespace
}  // namespace tess::engine::fixer

namespace tess::engine::fixer {
namespace {

// A student paper that already follows APA: nothing to change, and the fix command writes nothing.
TEST(PreviewPapers, ApaPaperThatAlreadyConformsPreviewsNoChange) {
  // A 0.5 in first-line indent is the one direct setting the body needs; font, size and double
  // spacing already come from the styles.
  const std::string body_ppr = R"(<w:ind w:firstLine="720"/>)";
  std::string body;
  for (int i = 0; i < 6; ++i)
    body +=
        tt::p("Sleep helps memory in many ways, as studies of students have shown over many years of work.",
              body_ppr);
  tt::DocxBuilder b;
  // A real page field, aligned right in the header, meets the top-right rule. Typed text in its
  // place would bring a page-number line.
  b.styles(tt::basic_styles())
      .body(body)
      .header("header1.xml",
              "<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr>" + tt::simple_field("PAGE", "1") + "</w:p>");
  const std::string path = write(b, "apa-ok.docx");
  TargetSources src;
  src.spec_key = "APA-Student";
  const TargetProfile target = target_for(src);
  // This call returns the change lines without the notes, so it can be empty while the full
  // preview below still prints its closing message.
  EXPECT_EQ(compute_changes(path, target), Lines{});
  // What is left (no reference list, for one) needs the author, not the fix.
  EXPECT_EQ(preview_fix(path, target),
            Lines{"Nothing more can be fixed automatically: 2 finding(s) need a manual edit."});
}

}  // namespace
}  // namespace tess::engine::fixer
