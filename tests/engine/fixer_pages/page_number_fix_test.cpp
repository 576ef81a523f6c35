// The page-number step: one PAGE field per part at the wanted place, typed numbers turned into fields where
// they stand, page numbers removed from the other location with every other field kept, sections with a
// different first page, even pages and unlinked headers, and a built paper that passes its check afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/pyformat.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/formatters/page_number.hpp"
#include "engine/fixer/soft_errors.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/fields.hpp"
#include "support/gcc_false_warnings.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer::test {

using targets::TargetProfile;
namespace {

using fixer::apply_page_number;
using fixer::ensure_page_number_in_part;
using fixer::PartOutcome;
using fixer::strip_page_numbers_in_part;
using ooxml::HeaderFooterType;
using testing::complex_field;
using testing::p;
using testing::run;
using testing::simple_field;

// The field codes of an element, in order ("PAGE NUMPAGES").
std::string codes_in(const xmlNode* root) {
  // The separator goes in only once something has been written, so a part without fields gives ""
  // and a page-of-count line gives "PAGE NUMPAGES". Only the code word of each instruction is
  // kept: "STYLEREF Heading1" reads as "STYLEREF".
  std::string out;
  for (const ooxml::Field& f : ooxml::fields(root))
    out += core::concat({out.empty() ? "" : " ", ooxml::field_code(f.instruction)});
  return out;
}

// A location that has no part counts as zero fields, so the section tests can ask about a footer
// that was never made. The comparison is on the whole code, which keeps PAGEREF and NUMPAGES out
// of the count.
int page_fields(const ooxml::HeaderFooter& part) {
  if (!part.exists()) return 0;
  int n = 0;
  for (const ooxml::Field& f : ooxml::fields(part.root()))
    if (ooxml::field_code(f.instruction) == "PAGE") ++n;
  return n;
}

// The brackets show the paragraph borders: "[Draft][1]" is two paragraphs and "[]" is one without
// text. Two things do not show here: the result of a simple field, and paragraphs inside a table.
// Rows that use either expect "[]" and rely on page_fields or codes_in to prove that the field is
// there.
std::string visible(const ooxml::HeaderFooter& part) {
  std::string out;
  for (const ooxml::Paragraph& para : part.paragraphs()) out += core::concat({"[", para.text(), "]"});
  return out;
}

// Gives the raw w:jc of the paragraph, or "-" when it has none of its own. The value is not
// normalised, so "end" stays "end" although the step treats it as right.
std::string jc_of(const ooxml::Paragraph& para) {
  return para.properties().alignment_raw().value_or("-");
}

// A paragraph whose whole content is the number, with no w:pPr. The stored result "3" tells a
// field that was kept from one newly written, which shows "1".
const std::string PAGE_ALONE = "<w:p>" + complex_field("PAGE", "3") + "</w:p>";
// Just the alignment element; the caller has to wrap it in w:pPr.
const std::string CENTRED = R"(<w:jc w:val="center"/>)";

TESS_GCC_FALSE_UNINIT_BEGIN
TEST(PageNumberPart, OnePartOutcomesTable) {
  // One row is one header part run through ensure_page_number_in_part. The expected values cover
  // the reported outcome, the text and the alignment, because a number can be right in one and
  // wrong in another.
  struct Case {
    std::string name;
    std::string header;  // the header part's content
    std::string align;
    // The word says what became of the number, the flag says whether the part was written to. The
    // two are independent: {"kept", true} is a field that stayed but got a new alignment, {"kept",
    // false} is a part left untouched.
    PartOutcome want;
    std::string text_after;  // the paragraphs' text afterwards
    // The values are joined without a separator: "-right" means a first paragraph with no w:jc and
    // a second one aligned right, "centerright" a centred one followed by a right-aligned one.
    std::string jc_after;    // the own w:jc of each paragraph afterwards
  };
  // Text tells which numbers were rewritten. "Page 1 of 10" ends as "Page 1 of 1" because both
  // typed numbers become fields with the placeholder result 1, while a kept field still shows its
  // 3. "1234" is not taken for a page number, so it stays and the number gets a paragraph of its
  // own. Where the number shares a paragraph with a running head, the alignment is left alone,
  // since changing it would move the title too.
  const std::vector<Case> cases = {
      {"typed Page 1 keeps its word", p("Page 1"), "center", {"replaced", true}, "[Page 1]", "center"},
      {"typed Chinese number keeps both sides",
       p("第 1 页"),
       "right",
       {"replaced", true},
       "[第 1 页]",
       "right"},
      {"dashes stay, tabs before go", p("\t\t- 1 -"), "right", {"replaced", true}, "[- 1 -]", "right"},
      {"page of total gets two fields",
       p("Page 1 of 10"),
       "right",
       {"replaced", true},
       "[Page 1 of 1]",
       "right"},
      {"four digits is text: a new paragraph", p("1234"), "right", {"added", true}, "[1234][1]", "-right"},
      {"field alone, aligned by style only", PAGE_ALONE, "center", {"kept", true}, "[3]", "center"},
      {"field alone, own alignment right",
       "<w:p><w:pPr>" + CENTRED + "</w:pPr>" + complex_field("PAGE", "3") + "</w:p>",
       "center",
       {"kept", false},
       "[3]",
       "center"},
      {"running head in one paragraph",
       "<w:p>" + run("SHORT TITLE\t") + complex_field("PAGE", "3") + "</w:p>",
       "right",
       {"kept", false},
       "[SHORT TITLE\t3]",
       "-"},
      {"text then an empty paragraph",
       p("Draft") + "<w:p/>",
       "right",
       {"added", true},
       "[Draft][1]",
       "-right"},
      {"a table and no paragraph", testing::table({{"a"}}), "right", {"added", true}, "[1]", "right"},
      {"unknown alignment word writes none", "<w:p/>", "Right", {"added", true}, "[1]", "-"},
      {"a field of start alignment reads as left and is realigned",
       "<w:p><w:pPr><w:jc w:val=\"start\"/></w:pPr>" + complex_field("PAGE", "3") + "</w:p>",
       "right",
       {"kept", true},
       "[3]",
       "right"},
      {"a field of end alignment reads as right",
       "<w:p><w:pPr><w:jc w:val=\"end\"/></w:pPr>" + complex_field("PAGE", "3") + "</w:p>",
       "right",
       {"kept", false},
       "[3]",
       "end"},
      {"a number in a layout table beside text is kept, none added",
       "<w:tbl><w:tblGrid><w:gridCol w:w=\"9000\"/></w:tblGrid><w:tr><w:tc><w:p>" + run("Rivers, Seite ") +
           complex_field("PAGE", "2") + "</w:p></w:tc></w:tr></w:tbl><w:p/>",
       "right",
       {"kept", false},
       "[]",
       "-"},
      {"a typed number in a layout table is replaced where it stands",
       testing::table({{"Page 2"}}) + "<w:p/>",
       "right",
       {"replaced", true},
       "[]",
       "-"},
      {"a centred logo stays centred: the number takes a line of its own",
       testing::picture_paragraph(1, 914400, 457200),
       "right",
       {"added", true},
       "[][1]",
       "centerright"},
      {"page count alone is no page number",
       "<w:p>" + simple_field("NUMPAGES", "9") + "</w:p>" + "<w:p/>",
       "right",
       {"added", true},
       "[1][]",
       "right-"},
      {"number of the word processor's own control",
       "<w:sdt><w:sdtContent><w:p><w:pPr>" + CENTRED + "</w:pPr>" + simple_field("PAGE", "2") +
           "</w:p></w:sdtContent></w:sdt>",
       "center",
       {"kept", false},
       "[]",
       "center"},
  };
  // A fresh document is built for each row, so no row sees the edits of another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.body(p("Body")).header("header1.xml", c.header);
    Loaded l = load(b);
    // The handle is taken before the fix and read again after it, so the checks below see the
    // edited tree of the same part.
    const ooxml::HeaderFooter part = l.doc->sections()[0].header();
    EXPECT_EQ(ensure_page_number_in_part(part, c.align), c.want);
    EXPECT_EQ(visible(part), c.text_after);
    // Collects the alignments in paragraph order, in the joined form that jc_after uses.
    std::string jcs;
    for (const ooxml::Paragraph& para : part.paragraphs()) jcs += jc_of(para);
    EXPECT_EQ(jcs, c.jc_after);
    // Holds for all rows, also for the page-of-total one: its second field is NUMPAGES, which is
    // not counted.
    EXPECT_EQ(page_fields(part), 1);
    // A second pass over its own output writes nothing.
    EXPECT_EQ(ensure_page_number_in_part(part, c.align).changed, false);
    // The flag alone would not show a field added without being reported, so the count is taken
    // again after the second pass.
    EXPECT_EQ(page_fields(part), 1);
  }
}
TESS_GCC_FALSE_UNINIT_END

TEST(PageNumberPart, TypedNumberTakesTheFormatOfItsTextAndLeavesPicturesInPlace) {
  // An empty w:drawing is enough for a run to count as a graphic, as the has_graphic check below
  // confirms; no image part is needed.
  const std::string picture = "<w:r><w:drawing/></w:r>";
  testing::DocxBuilder b;
  // The run's format is chosen to be incomplete and mixed: a Latin face in the ascii slot, a
  // different one for eastAsia, and nothing for hAnsi or cs. The checks below show how the step
  // fills and evens out the four slots.
  b.body(p("Body")).footer(
      "footer1.xml",
      "<w:p>" + picture + run("\t") +
          run("Page 1", R"(<w:rFonts w:ascii="Arial" w:eastAsia="SimSun"/><w:b/><w:sz w:val="22"/>)") +
          "</w:p>");
  // The document is loaded directly instead of through FixedPaper, because only the function for a
  // single part is under test.
  Loaded l = load(b);
  const ooxml::HeaderFooter part = l.doc->sections()[0].footer();
  // The outcome is asserted, not just expected, because everything after it reads runs that exist
  // only if the typed number was replaced.
  ASSERT_EQ(ensure_page_number_in_part(part, "center"), (PartOutcome{"replaced", true}));
  const ooxml::Paragraph para = part.paragraphs()[0];
  // The tab run before the number is gone, while the picture keeps its place: 1 picture + 1 word +
  // 5 field runs = 7. The size is asserted before any index is used, so a wrong count ends the
  // test instead of reading past the end.
  const std::vector<ooxml::Run> runs = para.runs();
  // The picture, "Page ", and the field in five runs as Word writes it.
  ASSERT_EQ(runs.size(), 7u);
  // The picture must still be the first run; dropping the tab and splitting "Page 1" may not move
  // or rebuild it.
  EXPECT_TRUE(runs[0].has_graphic());
  // The typed "Page 1" was cut before its digit. Without xml:space="preserve" the blank at the end
  // of "Page " could be dropped on reading, and the number would stick to the word.
  EXPECT_EQ(xml_of(ooxml::xml::first_child(runs[1].element(), "w:t")),
            R"(<w:t xml:space="preserve">Page </w:t>)");
  // Starts after the picture, which has no text format to carry over. The word and all five field
  // runs must have one look: the ascii face Arial fills all four slots, replacing SimSun in
  // eastAsia, and bold and size 22 (half-points, so 11 pt) are copied.
  for (const ooxml::Run& r : std::vector<ooxml::Run>(runs.begin() + 1, runs.end())) {
    EXPECT_EQ(r.properties().font_attr("ascii"), "Arial");
    EXPECT_EQ(r.properties().font_attr("hAnsi"), "Arial");
    EXPECT_EQ(r.properties().font_attr("cs"), "Arial");
    EXPECT_EQ(r.properties().font_attr("eastAsia"), "Arial");
    EXPECT_EQ(r.properties().bold(), true);
    EXPECT_EQ(r.properties().size_raw(), "22");
  }
  // Begins at index 2, past the picture and the word. The expected order is begin mark,
  // instruction, separator, result, end mark; a field with these runs out of order is not read as
  // one. In each run rPr comes first, as the schema requires.
  std::string parts;
  for (std::size_t i = 2; i < runs.size(); ++i) parts += testing::child_names(runs[i].element()) + ";";
  EXPECT_EQ(parts, "rPr,fldChar;rPr,instrText;rPr,fldChar;rPr,t;rPr,fldChar;");
  EXPECT_EQ(jc_of(para), "center");
  // An edit that does not mark the part as changed would be right in memory only, so the mark is
  // checked as well.
  EXPECT_TRUE(part.part()->dirty());
}

// The counterpart of the test above: strip_page_numbers_in_part runs on a footer, and what is left
// is compared both as text and as field codes, since a simple field that survives does not show in
// the text.
TEST(PageNumberPart, RemovalTakesOnlyPageNumbersTable) {
  struct Case {
    std::string name;
    std::string footer;
    // Counts page numbers, not fields: "Page 1 of 9" holds two fields but is one number, so the
    // row expects 1.
    int removed;
    std::string text_after;
    std::string codes_after;  // field codes left in the part
  };
  const std::string logo = "<w:r><w:drawing/></w:r>";
  // A number's own words go with it when nothing else shares the paragraph: "Page 1 of 9" leaves
  // "[]", the emptied paragraph itself staying. Beside other text, "Draft, page 1 of 9" is left
  // whole, as taking out the fields would leave stray words. Fields are told apart by their code
  // and not by a search for "page": the link to "homepage" and PAGEREF both stay.
  const std::vector<Case> cases = {
      {"a typed number", p("- 1 -"), 1, "[]", ""},
      {"a field alone", PAGE_ALONE, 1, "[]", ""},
      {"separate paragraphs: only the number's", p("Confidential") + PAGE_ALONE, 1, "[Confidential][]", ""},
      {"text beside the field: the field goes whole, result included",
       "<w:p>" + run("Confidential\t") + complex_field("PAGE", "3") + "</w:p>", 1, "[Confidential\t]", ""},
      {"page of count, complex fields: the words stay",
       "<w:p>" + run("Page ") + complex_field("PAGE", "1") + run(" of ") + complex_field("NUMPAGES", "9") +
           "</w:p>",
       1, "[]", ""},
      {"page of count as simple fields",
       "<w:p>" + run("Page ") + simple_field("PAGE", "1") + run(" of ") + simple_field("NUMPAGES", "9") +
           "</w:p>",
       1, "[]", ""},
      {"page of count beside other text: its words cannot go with it, so it stays whole",
       "<w:p>" + run("Draft, page ") + complex_field("PAGE", "1") + run(" of ") +
           complex_field("NUMPAGES", "9") + "</w:p>",
       0, "[Draft, page 1 of 9]", "PAGE NUMPAGES"},
      {"第 N 页 共 M 页 goes whole",
       "<w:p>" + run("第 ") + complex_field("PAGE", "1") + run(" 页 共 ") + complex_field("NUMPAGES", "9") +
           run(" 页") + "</w:p>",
       1, "[]", ""},
      {"a chapter title field stays",
       "<w:p>" + complex_field("STYLEREF Heading1", "Intro") + run("\t") + complex_field("PAGE", "4") +
           "</w:p>",
       1, "[Intro]", "STYLEREF"},
      {"a link and a page reference stay",
       "<w:p>" + simple_field("HYPERLINK \"https://x.org/homepage\"", "site") + run(" ") +
           simple_field("PAGEREF _Toc1", "7") + run(" ") + complex_field("PAGE", "2") + "</w:p>",
       1, "[]", "HYPERLINK PAGEREF"},
      {"a logo stays", "<w:p>" + logo + run("\t") + complex_field("PAGE", "2") + "</w:p>", 1, "[]", ""},
      {"inside the word processor's control",
       "<w:sdt><w:sdtContent>" + PAGE_ALONE + "</w:sdtContent></w:sdt>", 1, "[]", ""},
      {"page of ten typed", p("Page 1 of 10"), 1, "[]", ""},
      {"four digits are text", p("1234"), 0, "[1234]", ""},
      {"a number in a layout table", testing::table({{"- 1 -"}}) + p("Confidential"), 1, "[Confidential]",
       ""},
      {"a date field alone is kept", "<w:p>" + complex_field("DATE", "12") + "</w:p>", 0, "[12]", "DATE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.body(p("Body")).footer("footer1.xml", c.footer);
    Loaded l = load(b);
    const ooxml::HeaderFooter part = l.doc->sections()[0].footer();
    // The count is checked together with the remaining content, so a removal that is reported but
    // not done, or done but not reported, fails.
    EXPECT_EQ(strip_page_numbers_in_part(part), c.removed);
    EXPECT_EQ(visible(part), c.text_after);
    EXPECT_EQ(codes_in(part.root()), c.codes_after);
    // A second pass must find nothing: what the first left is either no page number or one it
    // refuses to take.
    EXPECT_EQ(strip_page_numbers_in_part(part), 0);
  }
}

// --- across sections --------------------------------------------------------------------------------------

std::string sect(std::string_view refs, bool title_pg = false) {
  // Gives the content of a w:sectPr in the order the schema wants: references, page size, margins,
  // then titlePg. Sizes are in twentieths of a point, 1440 to the inch, so 12240 by 15840 is 8.5
  // by 11 inches with one-inch margins.
  return std::string(refs) + R"(<w:pgSz w:w="12240" w:h="15840"/>)" +
         R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>)" +
         (title_pg ? "<w:titlePg/>" : "");
}
std::string ref(std::string_view kind, std::string_view type, std::string_view part) {
  // The kind is "header" or "footer" and the type "default", "first" or "even". The id is derived
  // from the part name, so the name has to be the one the part was given in the builder, or the
  // reference points nowhere.
  return "<w:" + std::string(kind) + "Reference w:type=\"" + std::string(type) + "\" r:id=\"" +
         testing::DocxBuilder::rel_id_for(part) + "\"/>";
}

// The target given to the checks. Its position has to match the one passed to apply_page_number,
// otherwise the check after the fix looks in the wrong place; the default suits the tests that fix
// to "top-right".
TargetProfile apa_target(std::string position = "top-right") {
  TargetProfile t;
  t.spec_key = "APA-Student";
  t.page_number_position = std::move(position);
  return t;
}

std::string result_of(ooxml::Document& doc, std::string_view position) {
  // This runs the step and changes the document; it is not a mere query. A second call therefore
  // tests that the step is stable: "{}" stands for an empty result, meaning nothing was left to
  // do.
  auto r = apply_page_number(doc, position);
  return r ? core::py_repr(r->to_value()) : "{}";
}

TEST(PageNumberStep, OneSectionWithoutHeaderGetsOneNumberTopRight) {
  // No header is given and the footer number is typed, so this one input needs a part created, a
  // field added and a number removed.
  testing::DocxBuilder b;
  b.body(p("A paper.")).footer("footer1.xml", p("- 1 -"));
  FixedPaper paper(b);
  // The input has to be reported as fixable first; without that, the passing check at the end
  // would prove nothing about the step.
  expect_fixable(paper.check_input(apa_target(), "page_number"), "page_number");
  // The new header number counts as added, not replaced, although a typed one existed: replaced is
  // for numbers that already stand in the wanted location. The typed "- 1 -" in the footer is
  // counted under removed_elsewhere.
  EXPECT_EQ(result_of(paper.doc(), "top-right"),
            "{'location': 'header', 'alignment': 'right', 'added': 1, 'replaced': 0, 'aligned_only': 0, "
            "'removed_elsewhere': 1}");
  ooxml::Section sec = paper.doc().sections()[0];
  // A header part without a reference from the section would never be printed, so the link is
  // checked apart from the content.
  EXPECT_TRUE(sec.header_reference());
  EXPECT_EQ(page_fields(sec.header()), 1);
  EXPECT_EQ(visible(sec.footer()), "[]");
  expect_all_pass(paper.check_copy(apa_target(), "page_number"), "page_number");
  EXPECT_EQ(result_of(paper.doc(), "top-right"), "{}");
}

TEST(PageNumberStep, ThreeSectionsWithDifferentFirstPageAndUnlinkedHeaders) {
  // Section 1: title page with its own first-page header, a default header, and the number in the footer.
  // Section 2: its own (empty) header. Section 3: linked to section 2's header, but a different first page.
  // The title pages print no number (no first-page footer): the number moves up. Under a school's form they
  // stay unnumbered; a built-in style numbers them too.
  for (const bool keep_unnumbered : {true, false}) {
    SCOPED_TRACE(keep_unnumbered ? "pages left unnumbered stay so" : "every page numbered");
    testing::DocxBuilder b;
    b.header("header1.xml", p(""), "")
        .header("header2.xml", p("Title page"), "")
        .header("header3.xml", "<w:p/>", "")
        .footer("footer1.xml", PAGE_ALONE, "")
        .body(p("Title") +
              testing::section_break(sect(ref("header", "default", "header1.xml") +
                                              ref("header", "first", "header2.xml") +
                                              ref("footer", "default", "footer1.xml"),
                                          true)) +
              p("Chapter one") + testing::section_break(sect(ref("header", "default", "header3.xml"))) +
              p("Chapter two"))
        .sect_pr(sect("", true));
    FixedPaper paper(b);
    // Used in place of result_of, which does not pass the fourth argument on. It works on the same
    // paper at each call, so the call at the end of the loop is the second pass.
    auto fix_once = [&] {
      auto r = apply_page_number(paper.doc(), "top-right", {}, keep_unnumbered);
      return r ? core::py_repr(r->to_value()) : "{}";
    };
    // Counts are per part, not per section. The default headers header1 and header3 get a number,
    // which makes 2; with every page numbered, the first-page header header2 makes it 3. The
    // footer serves all three sections through linking but is one part, so its removal counts
    // once.
    EXPECT_EQ(fix_once(), std::string("{'location': 'header', 'alignment': 'right', 'added': ") +
                              (keep_unnumbered ? "2" : "3") +
                              ", 'replaced': 0, 'aligned_only': 0, 'removed_elsewhere': 1}");
    const std::vector<ooxml::Section> secs = paper.doc().sections();
    for (const ooxml::Section& s : secs) {
      // header() follows the link to an earlier section: the third section has no reference of its
      // own and still shows one number, that of header3. Numbering the shared part again for it
      // would give 2 here.
      EXPECT_EQ(page_fields(s.header()), 1);
      // The first-page header matters only where titlePg is set. The second section does not set
      // it, so nothing is asked of it here.
      if (s.title_page()) {
        EXPECT_EQ(page_fields(s.header(HeaderFooterType::First)), keep_unnumbered ? 0 : 1);
      }
      EXPECT_EQ(page_fields(s.footer()), 0);
    }
    // When the title page is numbered, its text is kept and the number takes a new paragraph below
    // it.
    EXPECT_EQ(visible(secs[0].header(HeaderFooterType::First)),
              keep_unnumbered ? "[Title page]" : "[Title page][1]");
    // No reference was added to a later section.
    EXPECT_FALSE(secs[2].header_reference());
    EXPECT_FALSE(secs[2].header_reference(HeaderFooterType::First));
    expect_all_pass(paper.check_copy(apa_target(), "page_number"), "page_number");
    // Stable under both settings: with pages left unnumbered, the second pass must not take the
    // bare title page for one that still needs a number.
    EXPECT_EQ(fix_once(), "{}");
  }
}

TEST(PageNumberStep, FirstPageHeaderMissingEverywhereIsCreatedForTheFirstSection) {
  testing::DocxBuilder b;
  // Only the second section has a different first page, and no section has a first-page header.
  // The default header belongs to the first section and is linked by the second.
  b.header("header1.xml", "<w:p/>", "")
      .body(p("One") + testing::section_break(sect(ref("header", "default", "header1.xml"))) + p("Two"))
      .sect_pr(sect("", true));
  FixedPaper paper(b);
  // The 2 added are the number in header1 and the one in the newly created first-page header.
  EXPECT_EQ(result_of(paper.doc(), "top-right"),
            "{'location': 'header', 'alignment': 'right', 'added': 2, 'replaced': 0, 'aligned_only': 0, "
            "'removed_elsewhere': 0}");
  const std::vector<ooxml::Section> secs = paper.doc().sections();
  // The reference goes to the first section and the second inherits it. The check on the effective
  // header of the second section shows that the page which needs the number does get it.
  EXPECT_TRUE(secs[0].header_reference(HeaderFooterType::First));
  EXPECT_FALSE(secs[1].header_reference(HeaderFooterType::First));
  EXPECT_EQ(page_fields(secs[1].header(HeaderFooterType::First)), 1);
}

TEST(PageNumberStep, EvenPagesAreVisitedOnlyWhenTheSettingsSeparateThem) {
  for (const bool even_on : {true, false}) {
    SCOPED_TRACE(even_on);
    testing::DocxBuilder b;
    // The number stands in the even footer only, so the run without separate even pages shows
    // whether the step leaves a part alone that is never printed.
    b.header("header1.xml", "<w:p/>", "default")
        .header("header2.xml", "<w:p/>", "even")
        .footer("footer1.xml", PAGE_ALONE, "even")
        .body(p("Text"));
    if (even_on) b.settings(R"(<w:evenAndOddHeaders w:val="false"/>)");
    FixedPaper paper(b);
    apply_page_number(paper.doc(), "top-right");
    ooxml::Section sec = paper.doc().sections()[0];
    EXPECT_EQ(page_fields(sec.header()), 1);
    // The two counts mirror each other. With even pages on, the field moves from the even footer
    // (0) to the even header (1); with them off, both parts stay as they were, so the footer keeps
    // its 1.
    EXPECT_EQ(page_fields(sec.header(HeaderFooterType::Even)), even_on ? 1 : 0);
    EXPECT_EQ(page_fields(sec.footer(HeaderFooterType::Even)), even_on ? 0 : 1);
    if (even_on) {
      expect_all_pass(paper.check_copy(apa_target(), "page_number"), "page_number");
    }
  }
}

TEST(PageNumberStep, TypedNumberInTheHeaderBecomesAFieldAndFooterNumberMovesUp) {
  testing::DocxBuilder b;
  b.header("header1.xml", p("Page 1"))
      .footer("footer1.xml", "<w:p><w:pPr>" + CENTRED + "</w:pPr>" + complex_field("PAGE", "1") + "</w:p>")
      .body(p("Text"));
  FixedPaper paper(b);
  // The typed header number is turned into a field and aligned right in the same go, yet counts
  // only as replaced; aligned_only stays 0 because it is for fields that were already there.
  EXPECT_EQ(result_of(paper.doc(), "top-right"),
            "{'location': 'header', 'alignment': 'right', 'added': 0, 'replaced': 1, 'aligned_only': 0, "
            "'removed_elsewhere': 1}");
  ooxml::Section sec = paper.doc().sections()[0];
  // Exactly one code in the header: the number from the footer is removed, not added beside the
  // one that was typed there.
  EXPECT_EQ(codes_in(sec.header().root()), "PAGE");
  EXPECT_EQ(codes_in(sec.footer().root()), "");
  expect_all_pass(paper.check_copy(apa_target(), "page_number"), "page_number");
}

TEST(PageNumberStep, TheNumberMovesWithItsOwnWords) {
  // Each row puts a number in one location and asks for the other, then compares the text of both,
  // because the words around a number have to arrive in one place and leave the other.
  struct Case {
    std::string name;
    std::string position;
    // Also picks which part is read as the wanted one below: a number that starts in the header is
    // wanted in the footer, and the reverse.
    bool from_header;   // where the input's number stands
    std::string part;   // that part's content
    std::string moved;  // the wanted location's text afterwards
    std::string codes;  // its field codes afterwards
    std::string left;   // the other location's text afterwards
  };
  const std::string para_of = "<w:p>";
  // Moved fields are written anew, so the stored 2 and 9 and the typed 3 all come out as 1. A tab
  // before the number is not part of its words and is dropped. "SHORT TITLE" is separate from the
  // number, which moves bare; in "Draft, page 2" the word "page" cannot be parted from the text,
  // so the number stays, and none is added to the footer, which would number the page twice.
  const std::vector<Case> cases = {
      {"第 N 页 down to the footer", "bottom-center", true,
       para_of + run("第 ") + complex_field("PAGE", "2") + run(" 页") + "</w:p>", "[第 1 页]", "PAGE", "[]"},
      {"Page N of M up to the header", "top-right", false,
       para_of + run("Page ") + complex_field("PAGE", "2") + run(" of ") + complex_field("NUMPAGES", "9") +
           "</w:p>",
       "[Page 1 of 1]", "PAGE NUMPAGES", "[]"},
      {"第 N 页 共 M 页 as simple fields", "bottom-center", true,
       para_of + run("第 ") + simple_field("PAGE", "2") + run(" 页 共 ") + simple_field("NUMPAGES", "9") +
           run(" 页") + "</w:p>",
       "[第 1 页 共 1 页]", "PAGE NUMPAGES", "[]"},
      {"a typed number becomes a field with its words", "top-right", false, p("\t第 3 页"), "[第 1 页]",
       "PAGE", "[]"},
      {"dashes move too", "top-right", false,
       para_of + run("- ") + complex_field("PAGE", "2") + run(" -") + "</w:p>", "[- 1 -]", "PAGE", "[]"},
      {"a running head's number moves bare, the title stays", "bottom-center", true,
       para_of + run("SHORT TITLE\t") + complex_field("PAGE", "2") + "</w:p>", "[1]", "PAGE",
       "[SHORT TITLE\t]"},
      {"words beside other text: the number stays, none is added", "bottom-center", true,
       para_of + run("Draft, page ") + complex_field("PAGE", "2") + "</w:p>", "[]", "", "[Draft, page 2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).body(p("Text"));
    // The wanted location starts with an empty paragraph. The number fills it, which is why the
    // rows expect "[1]" and not "[][1]".
    if (c.from_header)
      b.header("header1.xml", c.part).footer("footer1.xml", "<w:p/>");
    else
      b.footer("footer1.xml", c.part).header("header1.xml", "<w:p/>");
    FixedPaper paper(b);
    apply_page_number(paper.doc(), c.position);
    const ooxml::Section sec = paper.doc().sections()[0];
    const ooxml::HeaderFooter wanted = c.from_header ? sec.footer() : sec.header();
    const ooxml::HeaderFooter other = c.from_header ? sec.header() : sec.footer();
    EXPECT_EQ(visible(wanted), c.moved);
    EXPECT_EQ(codes_in(wanted.root()), c.codes);
    EXPECT_EQ(visible(other), c.left);
    // Holds for the "Draft" row too: a number that was left in place must not be tried again or
    // reported.
    EXPECT_EQ(result_of(paper.doc(), c.position), "{}");
  }
}

TEST(PageNumberStep, PagesThePaperLeavesUnnumberedStaySo) {
  // A cover section with its own empty header and footer, a declaration on the first page of the next
  // section (a different first page, empty), and the number in the header of the pages after it; the next
  // section's footer is linked to the cover's, as Word and WPS leave it.
  testing::DocxBuilder b;
  b.header("header1.xml", p(""), "")
      .footer("footer1.xml", p(""), "")
      .header("header2.xml", "<w:p>" + run("第 ") + complex_field("PAGE", "2") + run(" 页") + "</w:p>", "")
      .header("header3.xml", p(""), "")
      .body(p("Cover") +
            testing::section_break(
                sect(ref("header", "default", "header1.xml") + ref("footer", "default", "footer1.xml"))) +
            p("Declaration") + testing::page_break() + p("Chapter one"))
      .sect_pr(sect(ref("header", "default", "header2.xml") + ref("header", "first", "header3.xml"), true));
  FixedPaper paper(b);
  // Kept only for the message of the last check, where it shows what the first pass reported if
  // the second one still finds work.
  const std::string once = result_of(paper.doc(), "bottom-center");
  // Only the numbered pages' footer gets the number; the cover's and the declaration's stay empty.
  const std::vector<ooxml::Section> secs = paper.doc().sections();
  EXPECT_EQ(visible(secs[0].footer()), "[]");
  EXPECT_EQ(visible(secs[1].footer(HeaderFooterType::First)), "[]");
  // The second section's footer was linked to the cover's. Writing the number into that shared
  // part would number the cover as well, so the section has to receive a reference of its own.
  EXPECT_TRUE(secs[1].footer_reference());
  EXPECT_EQ(codes_in(secs[1].footer().root()), "PAGE");
  EXPECT_EQ(visible(secs[1].footer()), "[第 1 页]");
  // The words moved with the number, so the header paragraph is left empty instead of showing them
  // without a number.
  EXPECT_EQ(visible(secs[1].header()), "[]");
  EXPECT_EQ(result_of(paper.doc(), "bottom-center"), "{}") << once;
}

TEST(PageNumberStep, APartTheFixCreatesDrawsNoRuleOfItsStyle) {
  // The Header style of Chinese Word and WPS documents: a rule under the line, and shading. Word files name
  // it "header" under an id of their own ("a3"); LibreOffice prints the new part's "Header" paragraph with
  // it.
  const std::string ruled =
      R"(<w:pPr><w:pBdr><w:bottom w:val="single" w:sz="6" w:space="1" w:color="auto"/></w:pBdr><w:shd w:val="clear" w:color="auto" w:fill="D9D9D9"/><w:jc w:val="center"/></w:pPr>)";
  // The same style under two ids. The step has to find it by its name "header", since looking only
  // for the id "Header" would miss "a3".
  for (const char* header_id : {"Header", "a3"}) {
    SCOPED_TRACE(header_id);
    testing::DocxBuilder b;
    b.styles(testing::basic_styles() + testing::style("paragraph", header_id, "header", ruled) +
             testing::style("paragraph", "Footer", "footer", ruled))
        .body(p("Text"))
        .footer("footer1.xml",
                R"(<w:p><w:pPr><w:pStyle w:val="Footer"/></w:pPr>)" + complex_field("PAGE", "1") + "</w:p>");
    FixedPaper paper(b);
    ASSERT_TRUE(apply_page_number(paper.doc(), "top-right"));
    const ooxml::Section sec = paper.doc().sections()[0];
    const std::string made = testing::to_xml(sec.header().root());
    // Formatting set on the paragraph overrides its style, so a bottom border of "nil" cancels the
    // rule and an "auto" fill cancels the grey D9D9D9. Just leaving them out would let the style
    // draw both.
    EXPECT_NE(made.find(R"(<w:bottom w:val="nil"/>)"), std::string::npos) << made;
    EXPECT_NE(made.find(R"(w:fill="auto")"), std::string::npos) << made;
    // The footer the paper had keeps its own look.
    const std::string kept = testing::to_xml(sec.footer().root());
    // No border setting may be written into the old footer when its number is taken out; its rule
    // still comes from the style as before.
    EXPECT_EQ(kept.find("pBdr"), std::string::npos) << kept;
    EXPECT_EQ(result_of(paper.doc(), "top-right"), "{}");
  }
}

// A number written in the body's font takes each face of the font value in its own slots: a form's
// "宋体, Times New Roman" is two faces, never one name; a Chinese face alone leaves the Latin slots open.
TEST(PageNumberPart, NewNumberTakesEachFaceInItsOwnSlots) {
  // The expected value of each slot, with "-" for one that must stay unset.
  struct Case {
    const char* font;
    const char* ascii;
    const char* east_asia;
  };
  // Both "," and "/" separate faces, and their order does not matter: each goes to the slot of its
  // script. A Latin face alone also fills eastAsia, whereas a Chinese face alone leaves ascii and
  // hAnsi unset.
  const Case cases[] = {
      {"宋体, Times New Roman", "Times New Roman", "宋体"},
      {"Times New Roman / 宋体", "Times New Roman", "宋体"},
      {"宋体", "-", "宋体"},
      {"Times New Roman", "Times New Roman", "Times New Roman"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    testing::DocxBuilder b;
    b.body(p("Text"));
    FixedPaper paper(b);
    // The field is written straight into a body paragraph, as the font value is handled the same
    // without a header; the run that comes back carries the format to check.
    const ooxml::Run result = fixer::write_page_field(paper.doc().paragraphs()[0], std::string(c.font));
    const auto rp = result.properties();
    // ascii and hAnsi are both compared with the one Latin value: if they differed, plain and
    // accented letters would be drawn in different faces.
    EXPECT_EQ(rp.font_attr("ascii").value_or("-"), c.ascii);
    EXPECT_EQ(rp.font_attr("hAnsi").value_or("-"), c.ascii);
    EXPECT_EQ(rp.font_attr("eastAsia").value_or("-"), c.east_asia);
  }
}

TEST(PageNumberStep, PositionsTable) {
  struct Case {
    std::string position;
    std::string location, align;
  };
  // An unknown position falls back to the header's right; "top-center" is a centred header number.
  for (const Case& c : std::vector<Case>{{"top-right", "header", "right"},
                                         {"bottom-center", "footer", "center"},
                                         {"bottom-right", "footer", "right"},
                                         {"top-center", "header", "center"},
                                         {"Bottom-Center", "header", "right"}}) {
    // The last row differs from "bottom-center" only in its capitals and still lands in the
    // header: positions are matched exactly as written.
    SCOPED_TRACE(c.position);
    testing::DocxBuilder b;
    b.body(p("Text"));
    FixedPaper paper(b);
    auto r = apply_page_number(paper.doc(), c.position);
    // Has to stop the test when there is no result, because the lines below dereference it.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->location, c.location);
    EXPECT_EQ(r->alignment, c.align);
    ooxml::Section sec = paper.doc().sections()[0];
    const ooxml::HeaderFooter part = c.location == "header" ? sec.header() : sec.footer();
    // Asserted because the next check calls back() on the paragraphs, which is undefined for an
    // empty list.
    ASSERT_EQ(page_fields(part), 1);
    EXPECT_EQ(jc_of(part.paragraphs().back()), c.align);
  }
}

TEST(PageNumberStep, NoSectionMeansNothingToDo) {
  testing::DocxBuilder b;
  // Without section properties there is nothing that could hold a header reference, so the step
  // reports no work instead of creating a section.
  b.body(p("Text")).no_sect_pr();
  FixedPaper paper(b);
  EXPECT_EQ(result_of(paper.doc(), "top-right"), "{}");
}

TEST(PageNumberStep, LibreOfficeShowsTheNumberInTheHeader) {
  // The one test here that needs an outside program; it is skipped, not failed, where that is
  // missing.
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  testing::DocxBuilder b;
  // Two pages with a typed footer number, so the conversion sees both the removal and the new
  // header.
  b.footer("footer1.xml", p("Page 1")).body(p("First page.") + testing::page_break() + p("Second page."));
  FixedPaper paper(b);
  ASSERT_TRUE(apply_page_number(paper.doc(), "top-right"));
  const std::string copy = paper.save();
  const std::string dir = std::filesystem::path(copy).parent_path().string();
  // HOME and the profile both point into the folder of the copy, which keeps the run away from the
  // user's own settings and from an instance already open. The output is flat XML, one text file
  // that can be searched without unpacking. Error output is joined in so that a failed conversion
  // can explain itself.
  auto r = testing::run_command("cd " + testing::shell_quote(dir) + " && HOME=" + testing::shell_quote(dir) +
                                " soffice -env:UserInstallation=file://" + dir +
                                "/profile --headless --convert-to fodt --outdir out " +
                                testing::shell_quote(copy) + " 2>&1");
  // The converter keeps the base name and changes only the extension, so the result is found under
  // the stem of the copy.
  const std::string fodt = testing::read_file(std::filesystem::path(dir) / "out" /
                                              (std::filesystem::path(copy).stem().string() + ".fodt"));
  ASSERT_FALSE(fodt.empty()) << r.output;
  // The master page's header holds a page-number field, its footer none.
  const auto header = fodt.find("<style:header>");
  ASSERT_NE(header, std::string::npos);
  // substr takes a length, hence the end position minus the start. Cutting out just the header
  // keeps a page number elsewhere in the document from satisfying the check.
  const std::string header_xml = fodt.substr(header, fodt.find("</style:header>", header) - header);
  EXPECT_NE(header_xml.find("<text:page-number"), std::string::npos) << header_xml;
  // An emptied footer may or may not be exported; a missing one meets the requirement just as
  // well, so it is not asserted.
  const auto footer = fodt.find("<style:footer>");
  if (footer != std::string::npos) {
    const std::string footer_xml = fodt.substr(footer, fodt.find("</style:footer>", footer) - footer);
    EXPECT_EQ(footer_xml.find("<text:page-number"), std::string::npos) << footer_xml;
  }
}

}  // namespace
}  // namespace tess::engine::fixer::test
