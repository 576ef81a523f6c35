// Papers as Word writes them, checked whole: document-default indents and alignment, positional tabs, page
// numbers in header and footer tables, Strict measures, exact and automatic spacing, and content controls
// (Word's bibliography, table of contents, title and abstract placeholders). Each gives the finding a
// student would expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "engine/checker/run_check.hpp"
#include "engine/targets/ai_form.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::checker {
namespace {

using namespace tess::testing;
using namespace std::string_literals;

// Writes the paper to disk and reads it back, so reader and checker are tested together. The
// counter is static because many tests call this, and each call needs a file name of its own.
CheckResult check(const DocxBuilder& b, const std::string& spec = "APA-Student") {
  static int n = 0;
  const std::string path = test_temp_dir().file("word_paper_" + std::to_string(++n) + ".docx");
  b.write(path);
  return run_check(path, targets::target_from_spec(spec));
}

// Returns the first finding of the dimension, or null if there is none. The pointer leads into r,
// so callers keep the result in a named variable and assert on null before reading it.
const Finding* finding(const CheckResult& r, std::string_view dimension) {
  for (const Finding& f : r.findings)
    if (f.dimension == dimension) return &f;
  return nullptr;
}

// Wraps content in a Word content control. The same wrapper serves as a block control around whole
// paragraphs or tables and as an inline one around runs inside a paragraph; where the caller
// places it decides which. props goes into the control's property element.
std::string control(const std::string& content, const std::string& props = "") {
  return "<w:sdt><w:sdtPr>" + props + "</w:sdtPr><w:sdtContent>" + content + "</w:sdtContent></w:sdt>";
}

const std::string TEXT =
    "Sleep supports the consolidation of memories formed during the day, and students who sleep well "
    "remember more of what they studied.";

std::string body_paragraphs(int n, std::string_view ppr = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += p(TEXT, ppr);
  return out;
}

// Times New Roman 12 pt, double spaced, as every APA fixture here has it unless it says otherwise.
const std::string APA_RUN_DEFAULTS =
    R"(<w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman"/><w:sz w:val="24"/></w:rPr></w:rPrDefault>)";

// ppr_default replaces the double spacing and is not added to it, so a caller who wants an indent
// as well must repeat the spacing element. 480 over Word's single-line value of 240 gives 2.0; an
// empty string leaves the defaults with no spacing at all.
DocxBuilder paper(const std::string& body,
                  const std::string& ppr_default = R"(<w:spacing w:line="480" w:lineRule="auto"/>)") {
  DocxBuilder b;
  b.body(body).doc_defaults(APA_RUN_DEFAULTS + "<w:pPrDefault><w:pPr>" + ppr_default +
                            "</w:pPr></w:pPrDefault>");
  return b;
}

TEST(WordPapers, IndentAndAlignmentFromTheDocumentDefaults) {
  // The paragraphs have no properties of their own, so the 720 twentieths, half an inch, can be
  // found only in the document defaults.
  auto r = check(
      paper(body_paragraphs(8), R"(<w:spacing w:line="480" w:lineRule="auto"/><w:ind w:firstLine="720"/>)"));
  EXPECT_EQ(r.profile.first_line_indent_in, 0.5);
  ASSERT_NE(finding(r, "first_line_indent"), nullptr);
  EXPECT_EQ(finding(r, "first_line_indent")->severity, Severity::Pass);

  auto j =
      check(paper(body_paragraphs(8), R"(<w:spacing w:line="480" w:lineRule="auto"/><w:jc w:val="both"/>)"));
  // Pins only that justified defaults are not read as left-aligned and that the APA check does not
  // pass them; the exact word for the alignment is left open.
  EXPECT_NE(j.profile.body_alignment, "left");
  ASSERT_NE(finding(j, "alignment"), nullptr);
  EXPECT_NE(finding(j, "alignment")->severity, Severity::Pass);
}

TEST(WordPapers, PageNumberAfterAPositionalTab) {
  DocxBuilder b = paper(body_paragraphs(4));
  // The header paragraph has no alignment of its own, so "right" can come only from the positional
  // tab in front of the PAGE field. The footer paper below does the same with a centre tab and a
  // simple field.
  b.header("header1.xml",
           "<w:p>" + run("SLEEP AND MEMORY") +
               R"(<w:r><w:ptab w:relativeTo="margin" w:alignment="right" w:leader="none"/></w:r>)" +
               complex_field("PAGE", "1") + "</w:p>");
  auto r = check(b);
  EXPECT_EQ(r.profile.page_number_in, "header");
  EXPECT_EQ(r.profile.page_number_alignment, "right");
  ASSERT_NE(finding(r, "page_number"), nullptr);
  EXPECT_EQ(finding(r, "page_number")->severity, Severity::Pass);

  DocxBuilder c = paper(body_paragraphs(4));
  c.footer("footer1.xml",
           "<w:p>" + R"(<w:r><w:ptab w:relativeTo="margin" w:alignment="center" w:leader="none"/></w:r>)"s +
               simple_field("PAGE", "1") + "</w:p>");
  EXPECT_EQ(check(c).profile.page_number_alignment, "center");
}

TEST(WordPapers, PageNumberInAFooterTable) {
  DocxBuilder b = paper(body_paragraphs(4));
  // The field sits in the second of two cells, right-aligned there, and an empty paragraph follows
  // the table. A reader that looked only at the footer's own paragraphs would find no page number.
  b.footer("footer1.xml",
           "<w:tbl><w:tblGrid><w:gridCol w:w=\"4680\"/><w:gridCol w:w=\"4680\"/></w:tblGrid><w:tr>" +
               "<w:tc>"s + p("Doe") + "</w:tc><w:tc><w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr>" +
               simple_field(" PAGE ", "1") + "</w:p></w:tc></w:tr></w:tbl>" + p(""));
  auto r = check(b, "MLA");
  EXPECT_TRUE(r.profile.page_number_present);
  EXPECT_EQ(r.profile.page_number_in, "footer");
  EXPECT_EQ(r.profile.page_number_alignment, "right");
  ASSERT_NE(finding(r, "page_number"), nullptr);
  // Only the wording is pinned, not the severity: the finding may object to the number's place in
  // the footer but must not say that none was found.
  EXPECT_EQ(finding(r, "page_number")->actual.find("No page number found"), std::string::npos);
}

TEST(WordPapers, StrictMeasuresReadLikeTheirTransitionalResave) {
  const std::string ten_pt = R"(<w:rPrDefault><w:rPr><w:sz w:val="20"/></w:rPr></w:rPrDefault>)";
  for (const bool strict : {false, true}) {
    DocxBuilder b;
    // Both spellings name the same measure: 11.40 pt is 228 twentieths, and 228 / 240 = 0.95
    // lines. Likewise, in the section properties, 54pt and 1080 are both 0.75 in, and 0.625in and
    // 900 are equal.
    b.body(body_paragraphs(6, strict ? R"(<w:spacing w:line="11.40pt" w:lineRule="auto"/>)"
                                     : R"(<w:spacing w:line="228" w:lineRule="auto"/>)"))
        .doc_defaults(ten_pt)
        .sect_pr(
            strict
                ? R"(<w:pgSz w:w="8.5in" w:h="11in"/><w:pgMar w:top="54pt" w:bottom="1in" w:left="0.625in" w:right="0.625in" w:header="0.5in" w:footer="0.5in" w:gutter="0"/>)"
                : R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1080" w:bottom="1440" w:left="900" w:right="900" w:header="720" w:footer="720" w:gutter="0"/>)");
    if (strict) b.strict();
    auto r = check(b, "IEEE-Conference");
    EXPECT_EQ(r.profile.line_spacing, 0.95) << (strict ? "strict" : "transitional");
    // Two layers have to be passed: the pointer is null when the side is not in the map, and the
    // optional behind it is empty when the side has no value.
    const std::optional<double>* top = r.profile.margins.get("top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(*top, 0.75) << (strict ? "strict" : "transitional");
  }
}

TEST(WordPapers, ExactLineSpacingIsUnreadable) {
  // With lineRule "exact" the 400 is a fixed height of 20 pt and not a multiple of single spacing,
  // so no line count may be worked out from it.
  const std::string body_style = style("paragraph", "BodyText", "Body Text",
                                       R"(<w:pPr><w:spacing w:line="400" w:lineRule="exact"/></w:pPr>)");
  // Eight paragraphs take the exact height from their style and two have no line setting at all,
  // because the default is passed as empty. The exact ones prevail, and the spacing must be left
  // unset.
  DocxBuilder b = paper(body_paragraphs(8, R"(<w:pStyle w:val="BodyText"/>)") + body_paragraphs(2), "");
  b.styles(body_style);
  auto r = check(b);
  EXPECT_EQ(r.profile.line_spacing, std::nullopt);
  ASSERT_NE(finding(r, "line_spacing"), nullptr);
  // rfind with position 0 tests for a prefix, so the rest of the message may change freely.
  EXPECT_EQ(finding(r, "line_spacing")->actual.rfind("Could not read", 0), 0u)
      << finding(r, "line_spacing")->actual;

  // A minority set exactly does not hide the spacing of the rest.
  DocxBuilder c =
      paper(body_paragraphs(2, R"(<w:spacing w:line="400" w:lineRule="exact"/>)") + body_paragraphs(8));
  // Two exact paragraphs against eight that take 480 / 240 from the defaults, so the eight decide.
  EXPECT_EQ(check(c).profile.line_spacing, 2.0);
}

TEST(WordPapers, AutomaticSpacingReadsFourteenPoints) {
  // With the automatic flags on, the 100 beside them, which would be 5 pt, is ignored in favour of
  // 14 pt. With the flag at 0, the same 100 counts again as 100 / 20 = 5 pt.
  auto r = check(paper(body_paragraphs(
      6,
      R"(<w:spacing w:before="100" w:beforeAutospacing="1" w:after="100" w:afterAutospacing="1" w:line="480" w:lineRule="auto"/>)")));
  EXPECT_EQ(r.profile.space_before_pt, 14.0);
  EXPECT_EQ(r.profile.space_after_pt, 14.0);
  // Switched off, the number beside it counts.
  auto off = check(paper(body_paragraphs(6, R"(<w:spacing w:before="100" w:beforeAutospacing="0"/>)")));
  EXPECT_EQ(off.profile.space_before_pt, 5.0);
}

// Letters repeat after 26 entries and years after 10, but the study number keeps every entry
// distinct. For i = 26 the author is AuthorA again, with the year 2016 and study number 27.
std::string reference_entries(int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += p("Author" + std::string(1, static_cast<char>('A' + i % 26)) + ", B. (20" +
                 std::to_string(10 + i % 10) + "). A study of sleep number " + std::to_string(i + 1) +
                 ". Journal of Sleep, " + std::to_string(i + 3) + "(2), 1-10.",
             R"(<w:ind w:left="720" w:hanging="720"/>)");
  return out;
}

const std::string BIBLIOGRAPHY_PROPS =
    R"(<w:id w:val="111"/><w:docPartObj><w:docPartGallery w:val="Bibliographies"/><w:docPartUnique/></w:docPartObj>)";

TEST(WordPapers, ReferencesInsideABibliographyControl) {
  // Three levels deep: the gallery control holds a control without properties, which holds the
  // heading paragraph and, beside it, the bibliography control with the entries. Reading only one
  // level down would miss the list.
  DocxBuilder b = paper(body_paragraphs(6) + page_break() +
                        control(control(p("References", R"(<w:jc w:val="center"/>)", "<w:b/>") +
                                            control(reference_entries(27), R"(<w:bibliography/>)"),
                                        ""),
                                BIBLIOGRAPHY_PROPS));
  auto r = check(b);
  EXPECT_EQ(r.profile.reference_entries.size(), 27u);
  // Looks through every dimension, since any check might be the one to claim that the list is
  // missing.
  for (const Finding& f : r.findings)
    EXPECT_EQ(f.actual.find("No reference entries detected"), std::string::npos) << f.dimension;
}

TEST(WordPapers, TableOfContentsInsideItsControl) {
  const std::string toc_props =
      R"(<w:docPartObj><w:docPartGallery w:val="Table of Contents"/><w:docPartUnique/></w:docPartObj>)";
  // The contents field stands whole, with an empty result, in a first paragraph of its own; the
  // visible lines come after it as separate hyperlinks.
  std::string entries = "<w:p><w:pPr><w:pStyle w:val=\"TOC1\"/></w:pPr>" +
                        complex_field("TOC \\o \"1-3\" \\h \\z \\u", "") + "</w:p>";
  for (int i = 1; i <= 3; ++i)
    entries += "<w:p><w:pPr><w:pStyle w:val=\"TOC1\"/></w:pPr><w:hyperlink w:anchor=\"_Toc" +
               std::to_string(i) + "\">" +
               run("Chapter " + std::to_string(i) + "\t" + std::to_string(i + 2)) + "</w:hyperlink></w:p>";
  DocxBuilder b = paper(control(p("Contents", "<w:pStyle w:val=\"TOCHeading\"/>") + entries, toc_props) +
                        page_break() + heading(1, "Chapter 1") + body_paragraphs(4));
  // TOCHeading is based on Heading1, so "Contents" descends from a heading style although it heads
  // the contents list and not a part of the text.
  b.styles(basic_styles() + style("paragraph", "TOC1", "toc 1", "") +
           style("paragraph", "TOCHeading", "TOC Heading", "<w:basedOn w:val=\"Heading1\"/>"));
  auto r = check(b);
  EXPECT_TRUE(r.profile.toc.toc_detected);
  // A lower bound and not an exact count: besides the three entries, the paragraph holding the
  // field also has the TOC1 style.
  EXPECT_GE(r.profile.toc.toc_entry_count, 3);
}

// Word's APA student paper template: the title typed in an inline control, the abstract and the references
// in block controls, section titles starting their page through their style, and the page number placed by
// a positional tab.
DocxBuilder apa_template_paper() {
  // SectionTitle carries pageBreakBefore, so the abstract, the repeated title and the references
  // each start a page with no break written in the text. Heading1 has the same look and outline
  // level but no page break.
  const std::string styles =
      style("paragraph", "Normal", "Normal", "", true) +
      style(
          "paragraph", "Title", "Title",
          R"(<w:basedOn w:val="Normal"/><w:pPr><w:spacing w:before="1440"/><w:jc w:val="center"/></w:pPr><w:rPr><w:b/></w:rPr>)") +
      style(
          "paragraph", "SectionTitle", "Section Title",
          R"(<w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:pageBreakBefore/><w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/></w:rPr>)") +
      style(
          "paragraph", "Heading1", "heading 1",
          R"(<w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:keepNext/><w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/></w:rPr>)") +
      style("paragraph", "Bibliography", "Bibliography",
            R"(<w:basedOn w:val="Normal"/><w:pPr><w:ind w:left="720" w:hanging="720"/></w:pPr>)") +
      style("paragraph", "Header", "header",
            R"(<w:basedOn w:val="Normal"/><w:pPr><w:spacing w:line="240" w:lineRule="auto"/></w:pPr>)");
  const std::string centre = R"(<w:jc w:val="center"/>)";
  // Used for both the title on the first page and its repetition above the text, so both controls
  // are bound to the same document property.
  const std::string title_props =
      R"(<w:alias w:val="Title:"/><w:tag w:val=""/><w:id w:val="7"/><w:dataBinding w:xpath="/ns1:coreProperties[1]/ns0:title[1]" w:storeItemID="{6C3C8BC8-F283-45AE-878A-BAB7291924A1}"/><w:text/>)";
  // The control sits inside the paragraph and wraps only the run. A reader that took just the
  // paragraph's direct runs would see an empty title.
  const std::string title = "<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr>" +
                            control(run("Effects of Sleep on Memory in First-Year Students"), title_props) +
                            "</w:p>";
  std::string body = title + p("") + p("Jane Doe", centre) +
                     p("Department of Psychology, Example University", centre) +
                     p("PSY 101: Introduction to Psychology", centre) + p("Dr. Alan Smith", centre) +
                     p("September 1, 2026", centre);
  body += control(
      p("Abstract", R"(<w:pStyle w:val="SectionTitle"/>)") +
          p("This study examined sleep and memory in first-year students, who slept more or less than "
            "seven hours. Students who slept longer remembered more of what they studied."),
      R"(<w:alias w:val="Abstract"/><w:id w:val="8"/>)");
  // The repeated title has the style of a section title and not the Title style, and it opens the
  // first page of the text.
  body += "<w:p><w:pPr><w:pStyle w:val=\"SectionTitle\"/></w:pPr>" +
          control(run("Effects of Sleep on Memory in First-Year Students"), title_props) + "</w:p>";
  body += body_paragraphs(12, R"(<w:ind w:firstLine="720"/>)");
  body +=
      p("Method", R"(<w:pStyle w:val="Heading1"/>)") + body_paragraphs(6, R"(<w:ind w:firstLine="720"/>)");
  std::string refs;
  // Authors run from AuthorA to AuthorL, already in alphabetical order, and no entry carries a
  // number, so the list follows APA. The hanging indent comes from the Bibliography style alone.
  for (int i = 0; i < 12; ++i)
    refs += p("Author" + std::string(1, static_cast<char>('A' + i)) + ", B. (2019). Sleep and memory study " +
                  std::to_string(i + 1) + ". Journal of Sleep Research, 12(3), 1-10.",
              R"(<w:pStyle w:val="Bibliography"/>)");
  body += control(
      control(p("References", R"(<w:pStyle w:val="SectionTitle"/>)") + control(refs, "<w:bibliography/>"),
              ""),
      BIBLIOGRAPHY_PROPS);
  DocxBuilder b = paper(body);
  b.styles(styles).header(
      "header1.xml",
      "<w:p><w:pPr><w:pStyle w:val=\"Header\"/></w:pPr>" +
          R"(<w:r><w:ptab w:relativeTo="margin" w:alignment="right" w:leader="none"/></w:r>)"s +
          complex_field("PAGE", "1") + "</w:p>");
  return b;
}

TEST(WordPapers, ApaStudentTemplateGivesNoFalseFindings) {
  auto r = check(apa_template_paper());
  EXPECT_EQ(r.profile.page_number_alignment, "right");
  EXPECT_TRUE(r.profile.title_page.title_page_detected);
  EXPECT_EQ(r.profile.title_page.tp_title_bold, true);
  EXPECT_EQ(r.profile.reference_entries.size(), 12u);
  // The section titles break the page through their style only.
  EXPECT_TRUE(r.profile.reference_new_page);
  // Only page number, title page and reference findings are judged, matched by prefix so that
  // reference_sort, reference_heading and the like are included. Info is accepted; a warn or fail
  // would be a false charge against the template.
  for (const Finding& f : r.findings) {
    const bool watched = f.dimension.starts_with("page_number") || f.dimension.starts_with("title_page") ||
                         f.dimension.starts_with("reference");
    if (watched) {
      EXPECT_TRUE(f.severity == Severity::Pass || f.severity == Severity::Info)
          << f.dimension << ": " << f.message << " / " << f.actual;
    }
  }
}

std::string spacing(int before, int after) {
  return "<w:spacing w:before=\"" + std::to_string(before) + "\" w:after=\"" + std::to_string(after) + "\"/>";
}

std::string centred(std::string_view text) {
  return p(text, "<w:jc w:val=\"center\"/>");
}

std::string paragraph_style(std::string_view id, std::string_view name, std::string_view body) {
  return style("paragraph", id, name, body);
}

// An MLA header as Word's page-number gallery and header layouts leave it: the surname and the PAGE field
// inside content controls, in a layout table, or beside a framed number. Each reads as the surname with the
// page number, at the top right.
TEST(WordPapers, MlaHeadersInControlsAndTablesReadAsShown) {
  // The raw string needs the x delimiter: the gallery name ends in a bracket followed by a
  // quotation mark, which would close a plain raw string early.
  const std::string gallery =
      R"x(<w:sdtPr><w:docPartObj><w:docPartGallery w:val="Page Numbers (Top of Page)"/><w:docPartUnique/></w:docPartObj></w:sdtPr>)x";
  const std::string right = "<w:pPr><w:jc w:val=\"right\"/></w:pPr>";
  const std::string field = complex_field(" PAGE   \\* MERGEFORMAT ", "2");
  // The name and number share one right-aligned line in the last cell, so the alignment has to be
  // read from inside the table.
  const std::string cell_right = "<w:tc><w:p>" + right + run("Doe ") + field + "</w:p></w:tc>";
  struct Row {
    const char* name;
    std::string header;
  };
  const Row rows[] = {
      {"the line in a block control", control("<w:p>" + right + run("Doe ") + field + "</w:p>", gallery)},
      {"the number in an inline control", "<w:p>" + right + run("Doe ") + control(field, gallery) + "</w:p>"},
      {"the name and the number in two inline controls",
       "<w:p>" + right + control(run("Doe "), "<w:text/>") + control(field, gallery) + "</w:p>"},
      {"controls nested in controls",
       control(control("<w:p>" + right + run("Doe ") + field + "</w:p>"), gallery)},
      {"a field begun outside its control",
       "<w:p>" + right + run("Doe ") + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>" +
           control("<w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r><w:r><w:fldChar "
                   "w:fldCharType=\"separate\"/></w:r><w:r><w:t>2</w:t></w:r>") +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"},
      {"a simple field in a control",
       "<w:p>" + right + run("Doe ") + control(simple_field(" PAGE ", "2")) + "</w:p>"},
      {"the line in the last cell of a layout table, inside a control",
       control(
           "<w:tbl><w:tblGrid><w:gridCol w:w=\"4680\"/><w:gridCol w:w=\"4680\"/></w:tblGrid><w:tr><w:tc>" +
           p("") + "</w:tc>" + cell_right + "</w:tr></w:tbl>") +
           p("")},
      {"a framed number in a control beside the surname's line",
       control("<w:p><w:pPr><w:framePr w:wrap=\"none\" w:vAnchor=\"text\" w:hAnchor=\"margin\" "
               "w:xAlign=\"right\" "
               "w:y=\"1\"/></w:pPr>" +
                   field + "</w:p>",
               gallery) +
           "<w:p><w:pPr><w:ind w:right=\"360\"/><w:jc w:val=\"right\"/></w:pPr>" + run("Doe") + "</w:p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The writer's name on the first page is what gives the header's "Doe" its meaning as a
    // surname; it must stay the same as the name in the rows.
    DocxBuilder b = paper(p("Jane Doe") + p("Professor Smith") + p("English 101") + p("1 May 2024") +
                          centred("A Study of Things") + body_paragraphs(4));
    b.header("header1.xml", row.header);
    const CheckResult r = check(b, "MLA");
    // The rows differ in markup but must all read alike. The field's stored result "2" and the
    // space after the surname may not remain in the header text.
    EXPECT_EQ(r.profile.header_text, "Doe");
    EXPECT_TRUE(r.profile.page_number_present);
    for (const Finding& f : r.findings)
      if (f.dimension == "running_head" || f.dimension == "page_number") {
        EXPECT_TRUE(f.severity == Severity::Pass) << f.dimension << ": " << f.message << " / " << f.actual;
      }
  }
}

struct Case {
  const char* name;
  std::function<void(DocxBuilder&)> build;
  const char* spec;
  const char* dimension;
  Severity severity;
  const char* actual;  // the finding's actual text
};

// Readings that once gave findings a reader of the paper would call untrue: each finding must say what the
// page shows.
TEST(WordPapers, FindingsSayWhatThePageShows) {
  const std::string right = "<w:jc w:val=\"right\"/>";
  const Case cases[] = {
      {"an annotated bibliography's annotations are the list's lines, not indented body text",
       [](DocxBuilder& b) {
         const std::string entry_ppr =
             "<w:pStyle w:val=\"Bibliography\"/><w:ind w:left=\"720\" w:hanging=\"720\"/>";
         std::string list = heading(1, "Bibliography");
         for (const char* who :
              {"Austin, J. (2019). Rethinking decriminalization. Justice Press.",
               "Berke, J. (2022, November 9). Where marijuana is legal. Business Insider.",
               "Hill, F. (2020, May 27). Public service and the federal government. Brookings."})
           list += p(who, entry_ppr) + p(TEXT, "<w:ind w:left=\"360\"/>");
         b.body(list).styles(basic_styles() + paragraph_style("Bibliography", "Bibliography", ""));
       },
       "APA-Student", "first_line_indent", Severity::Info,
       "Could not read (unable to determine this dimension from the document)"},
      {"the body's indent is the text's, not that of the one-line items of an appendix",
       [](DocxBuilder& b) {
         std::string items;
         // Thirty rounds of four give 120 one-line items against 30 indented paragraphs. A plain
         // majority over all paragraphs would find no indent; the 720 of the running text, 0.5
         // inch, must win instead.
         for (int i = 0; i < 30; ++i)
           items += p("Table " + std::to_string(i + 1) + ". Hours of sleep by group.",
                      "<w:jc w:val=\"center\"/>") +
                    p("Figure " + std::to_string(i + 1) + ". Scores of the two groups.") +
                    p(std::to_string(i + 1) + ". I feel rested when I wake up.") +
                    p("How many hours do you sleep on a school night?");
         b.body(heading(1, "Introduction") + body_paragraphs(30, "<w:ind w:firstLine=\"720\"/>") +
                heading(1, "Appendix A") + items)
             .styles(basic_styles());
       },
       "APA-Student", "first_line_indent", Severity::Pass, "0.5\u2033"},
      {"the text's space after counts toward the gap above a table's caption block",
       [](DocxBuilder& b) {
         b.body(body_paragraphs(3) + p(TEXT, spacing(0, 200)) + p("Table 1", spacing(0, 200)) + p("Scores") +
                table({{"a", "b"}, {"1", "2"}}) + p(TEXT, spacing(480, 0)) + body_paragraphs(2))
             .styles(basic_styles());
       },
       "APA-Student", "table_gap", Severity::Warn, "Table 1: above 10 pt"},
      {"entries dated to the day are author-year entries",
       [](DocxBuilder& b) {
         const std::string hang = "<w:ind w:left=\"720\" w:hanging=\"720\"/>";
         b.body(body_paragraphs(4) + heading(1, "References") +
                p("Brenan, M. (2010, July 31). Support for legal marijuana. Gallup.", hang) +
                p("Elwood, K. (2022, November 9). Maryland legalized marijuana. The Washington Post.", hang))
             .styles(basic_styles());
       },
       "APA-Student", "reference", Severity::Pass, "2 entries"},
      {"a surname under a centred title names the writer in the running head",
       [&](DocxBuilder& b) {
         b.body(centred("Reading Sleep") + p("Jane Doe") + p("Professor Roe") + p("English 101") +
                p("1 May 2024") + body_paragraphs(4, "<w:ind w:firstLine=\"720\"/>"))
             .styles(basic_styles())
             .header("header1.xml", "<w:p><w:pPr>" + right + "</w:pPr>" + run("Doe ") +
                                        complex_field("PAGE", "1") + "</w:p>");
       },
       "MLA", "running_head", Severity::Pass, "Doe"},
      {"an abstract style takes its size and alignment from the style it is based on",
       [](DocxBuilder& b) {
         const std::string styles =
             basic_styles() +
             paragraph_style("AbstractBase", "Abstract Base",
                             "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:after=\"200\"/><w:jc "
                             "w:val=\"both\"/></w:pPr>"
                             "<w:rPr><w:b/><w:sz w:val=\"18\"/></w:rPr>") +
             paragraph_style("AbstractText", "Abstract Text", "<w:basedOn w:val=\"AbstractBase\"/>");
         b.body(centred("A Study of Sleep") + heading(1, "Abstract") +
                p(TEXT, "<w:pStyle w:val=\"AbstractText\"/>") +
                p(TEXT, "<w:pStyle w:val=\"AbstractText\"/>") + heading(1, "Introduction") +
                body_paragraphs(4, "<w:jc w:val=\"center\"/>"))
             .styles(styles);
       },
       "IEEE-Conference", "abstract", Severity::Pass, "size 9 pt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocxBuilder b;
    c.build(b);
    // check() names the file, so these papers share the numbering of the other tests and need no
    // counter of their own.
    const CheckResult r = check(b, c.spec);
    const Finding* found = finding(r, c.dimension);
    // Stops the test at the first case without its finding, as the lines below read through the
    // pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->severity, c.severity) << found->actual;
    EXPECT_EQ(found->actual, c.actual);
  }
}

// A Chinese thesis checked against a form that states the page, the body text and the page number and
// nothing else: no warn or fail on anything the form leaves unset (the cover and its table of centred
// cells, the title's place, the abstract and its 关键词 line, the chapter heading, a data table with a full
// grid and its 10.5 pt title, a numbered reference list typed "[1]作者…", the paper size).
TEST(WordPapers, AFormGivesNoFindingOnWhatItLeavesUnset) {
  const std::string song =
      R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="宋体"/>)";
  // The line value is 360 / 240 = 1.5, as the form asks. The first line is indented by two
  // characters, with 480 twentieths, or 24 pt, written beside it: two characters at 12 pt. The
  // form says nothing of an indent, so none may be reported.
  const std::string body_ppr =
      R"(<w:spacing w:line="360" w:lineRule="auto"/><w:ind w:firstLineChars="200" w:firstLine="480"/><w:jc w:val="both"/>)";
  const std::string text =
      "本章介绍研究背景与意义，说明国内外研究现状，并给出本文的主要研究内容和章节安排。随着信息技术的快速"
      "发展，数据规模不断增长，如何高效地处理和分析这些数据成为一个重要问题。";
  const std::string centre = R"(<w:jc w:val="center"/>)";
  const std::string grid =
      R"(<w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4"/><w:left w:val="single" w:sz="4"/><w:bottom w:val="single" w:sz="4"/><w:right w:val="single" w:sz="4"/><w:insideH w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/></w:tblBorders></w:tblPr>)";
  // The cover is a section of its own, with a 36 pt line (72 half-points) and a table of personal
  // details. Neither may be held against the form's 12 pt body size.
  std::string body = p("某某大学", centre, R"(<w:b/><w:sz w:val="72"/>)") + p("本科毕业论文", centre) +
                     table({{"学号", "20200001"}, {"姓名", "张三"}}) +
                     section_break(R"(<w:pgSz w:w="11906" w:h="16838"/>)");
  body += p("摘  要", centre, "<w:b/>") + p(text, body_ppr) +
          p("关键词：数据处理；信息技术；方法", body_ppr) +
          section_break(R"(<w:pgSz w:w="11906" w:h="16838"/>)");
  // A chapter heading only by its look: it is bold, centred and 16 pt but names no heading style.
  body += p("第一章 绪论", centre, R"(<w:b/><w:sz w:val="32"/>)");
  for (int i = 0; i < 6; ++i) body += p(text, body_ppr);
  // The title is set at 21 half-points, 10.5 pt, which differs from the form's 12 pt, and the grid
  // draws every inner and outer line. The form has no rule for captions or table lines.
  body += p("表1 实验数据", centre, R"(<w:sz w:val="21"/>)") +
          table({{"方法", "时间"}, {"甲", "1.2"}, {"乙", "3.4"}}, grid) + p(text, body_ppr);
  body += p("参考文献", centre, "<w:b/>");
  // The numbers are typed into the text with no space after the bracket, and the entries have no
  // hanging indent.
  for (int i = 1; i <= 3; ++i)
    body += p("[" + std::to_string(i) + "]张三. 数据处理方法研究[J]. 计算机学报, 2020, 43(" +
              std::to_string(i) + "): 1-10.");
  // The paper meets what the form does state: margins of 1440 twentieths are 1 inch, and the PAGE
  // field is placed inside a centred footer paragraph to match bottom-center.
  DocxBuilder b;
  b.body(body)
      .doc_defaults("<w:rPrDefault><w:rPr>" + song + R"(<w:sz w:val="24"/></w:rPr></w:rPrDefault>)")
      .footer("footer1.xml",
              p("", centre).replace(p("", centre).find("</w:p>"), 0, complex_field("PAGE", "1")))
      .sect_pr(
          R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="851" w:footer="992" w:gutter="0"/>)");
  const std::string path = test_temp_dir().file("form_unset.docx");
  b.write(path);
  const std::string form = test_temp_dir().file("form_unset.yaml");
  {
    // The enclosing block closes the stream, so the whole form is on disk before target_from_ai
    // reads it.
    std::ofstream f(form);
    f << "margin_top_in: 1.0\nmargin_bottom_in: 1.0\nmargin_left_in: 1.0\nmargin_right_in: 1.0\n"
         "font_family: 宋体, Times New Roman\nfont_size_pt: 12\nline_spacing: 1.5\nbody_alignment: justify\n"
         "page_number_position: bottom-center\n";
  }
  const CheckResult r = run_check(path, targets::target_from_ai(form));
  // ADD_FAILURE does not stop the test, so one run lists every unwanted finding. Pass and info
  // findings are left alone.
  for (const Finding& f : r.findings)
    if (f.severity == Severity::Warn || f.severity == Severity::Fail)
      ADD_FAILURE() << f.dimension << ": " << f.message << " (expected " << f.expected << ", actual "
                    << f.actual << ")";
}

}  // namespace
}  // namespace tess::engine::checker
