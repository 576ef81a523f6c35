/*
 * Checks three readers of a Word document's body: the equation sampler, the contents-list detector
 * and the note counter. Small helpers build raw WordprocessingML strings, load or load_body turns
 * these into a document, and the tests compare what the readers return with values worked out by
 * hand. Results refer to paragraphs by position, so the order in which a body is strung together
 * is part of the expectation. Adding or moving a paragraph in a body means renumbering the indices
 * checked below it.
 */
#include <gtest/gtest.h>

#include "blocks_fixture.hpp"
#include "core/regex.hpp"
#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/blocks/equations.hpp"
#include "engine/reader/blocks/notes.hpp"

namespace tess::engine::reader {
namespace {

using test::load;
using test::load_body;
using test::pstyle;
using test::raw_table;
using test::spacing;
using test::styled;
using testing::p;

// The size is a w:sz value in half-points, so "24" is read back as 12.0 points. An empty size
// writes no run properties, which leaves the size to the style chain.
std::string mr(std::string_view sz = "") {
  std::string rpr = sz.empty() ? "" : "<w:rPr><w:sz w:val=\"" + std::string(sz) + "\"/></w:rPr>";
  return "<m:r>" + rpr + "<m:t>x</m:t></m:r>";
}
// An empty jc leaves out the whole property element, so that the paragraph's own alignment can be
// seen to take over.
std::string omath_para(std::string_view jc, std::string_view runs) {
  std::string pr =
      jc.empty() ? "" : "<m:oMathParaPr><m:jc m:val=\"" + std::string(jc) + "\"/></m:oMathParaPr>";
  return "<m:oMathPara>" + pr + "<m:oMath>" + std::string(runs) + "</m:oMath></m:oMathPara>";
}
// Both arguments are inserted as raw XML, so math, runs and text can follow one another in one
// paragraph.
std::string eq_p(std::string_view ppr, std::string_view inner) {
  return "<w:p>" + (ppr.empty() ? std::string() : "<w:pPr>" + std::string(ppr) + "</w:pPr>") +
         std::string(inner) + "</w:p>";
}

TEST(Equations, CountsAlignmentNumbersAndSizes) {
  const std::string center = "<w:jc w:val=\"center\"/>";
  // These are tab stops in the paragraph properties. The tab character that moves a number along
  // is a separate w:tab inside a run, as in paragraph 6.
  const std::string tabs =
      "<w:tabs><w:tab w:val=\"center\" w:pos=\"4680\"/><w:tab w:val=\"right\" w:pos=\"9360\"/></w:tabs>";
  // The numbers at the line ends are the 1-based index of each sample, so paragraph 6 is s[5]. The
  // opening "no math" paragraph yields no sample and takes no number.
  std::string body =
      p("no math") + eq_p(center, omath_para("CENTERGROUP", mr("24") + mr("24") + mr("28"))) +  // 1
      eq_p(center, omath_para("left", mr("28") + mr("24"))) +                                   // 2
      eq_p("<w:jc w:val=\"end\"/>", omath_para("", mr("21"))) +                                 // 3
      eq_p("<w:jc w:val=\"both\"/>", omath_para("", mr())) +                                    // 4
      eq_p("", omath_para("", mr()) + omath_para("right", mr())) +                              // 5
      eq_p(tabs + center, omath_para("", mr()) + "<w:r><w:tab/><w:t>(2.1)</w:t></w:r>") +       // 6
      eq_p(center, omath_para("", mr()) + "<w:r><w:t>(3)</w:t></w:r>") +                        // 7
      eq_p(tabs, "<m:oMath>" + mr() + "</m:oMath><w:r><w:t>Eq. (1)</w:t></w:r>") +  // 8 inline only
      eq_p("<w:jc w:val=\"right\"/>", omath_para("", mr()) + "<w:r><w:t> [4a] </w:t></w:r>") +          // 9
      raw_table({"<w:tc>" + eq_p("", omath_para("", mr())) + "</w:tc><w:tc>" + p("(1)") + "</w:tc>"});  // 10
  testing::DocxBuilder b;
  // Normal is the default style here and its 22 half-points give the 11.0 expected of paragraph 4,
  // whose math run has no size.
  b.body(body).styles(pstyle("Normal", "Normal", "<w:rPr><w:sz w:val=\"22\"/></w:rPr>", true));
  auto l = load(b);
  auto s = sample_equations(*l.doc);
  ASSERT_EQ(s.size(), 10u);
  EXPECT_EQ(s[0].index, 1);
  EXPECT_EQ(s[0].display_count, 1);
  EXPECT_EQ(s[0].inline_count, 0);
  EXPECT_EQ(s[0].alignment, "center");
  // Runs of 24, 24 and 28 give 12.0, neither the largest size nor the average.
  EXPECT_EQ(s[0].size_pt, 12.0);
  EXPECT_EQ(s[1].alignment, "left");
  // Runs of 28 and 24 give 14.0: where each size occurs once, the first one stands.
  EXPECT_EQ(s[1].size_pt, 14.0);
  // The math has no alignment of its own here, so the paragraph's "end" is used and reported as
  // "right".
  EXPECT_EQ(s[2].alignment, "right");
  EXPECT_EQ(s[2].size_pt, 10.5);
  // A justified paragraph says nothing useful about a display equation, which is then reported as
  // centred.
  EXPECT_EQ(s[3].alignment, "center");
  EXPECT_EQ(s[3].size_pt, 11.0);  // from the style chain
  EXPECT_EQ(s[4].display_count, 2);
  // Of the two equations in this paragraph just the second states an alignment, and that one is
  // reported.
  EXPECT_EQ(s[4].alignment, "right");
  EXPECT_EQ(s[5].number_text, "(2.1)");
  EXPECT_TRUE(s[5].number_by_tab);
  // The paragraph is centred, so it is the tab before "(2.1)" that puts the number at the right.
  EXPECT_TRUE(s[5].number_at_right);
  EXPECT_EQ(s[5].align_para, "center");
  EXPECT_EQ(s[6].number_text, "(3)");
  EXPECT_FALSE(s[6].number_by_tab);
  EXPECT_FALSE(s[6].number_at_right);
  EXPECT_FALSE(s[7].display);
  EXPECT_FALSE(s[7].alignment);
  EXPECT_FALSE(s[7].number_text);
  EXPECT_FALSE(s[7].number_by_tab);  // a tab stop is no tab character
  EXPECT_FALSE(s[7].number_at_right);
  EXPECT_EQ(s[8].number_text, "[4a]");
  // No tab here: the right-aligned paragraph alone puts the number at the right. The blanks around
  // "[4a]" are trimmed from the text above.
  EXPECT_TRUE(s[8].number_at_right);
  EXPECT_TRUE(s[9].in_table);
  EXPECT_EQ(s[9].index, 10);
  EXPECT_FALSE(s[0].in_table);
}

// The brackets need not match, as "(1]" shows, and blanks, no-break spaces and a dashed range are
// accepted. A letter may follow the digits, as in "[4a]", but not lead them, as in "(A1)".
TEST(Equations, NumberPattern) {
  const core::Regex re(EQ_NUMBER_ONLY_RE);
  for (std::string_view t : {"(1)", "[4a]", "(1]", "( 1 – 2 )", "(2.1)", "\u00a0(3)\u00a0"})
    EXPECT_TRUE(re.match(t)) << t;
  for (std::string_view t : {"Eq. (1)", "(1).", "(A1)", "1"}) EXPECT_FALSE(re.match(t)) << t;
}

TEST(Equations, NoMath) {
  // The temporary that holds the document lives to the end of the full expression, so it is still
  // there while the sampler runs.
  EXPECT_TRUE(sample_equations(*load_body(p("x")).doc).empty());
}

// Near misses sit beside the real entry styles: "toc 10" and the Chinese "目录 1" must give no
// level.
const std::string TOC_STYLES = pstyle("Normal", "Normal", "", true) + pstyle("TOC1", "toc 1") +
                               pstyle("TOC2", "toc 2") + pstyle("toc10", "toc 10") +
                               pstyle("TOCHeading", "TOC Heading") + pstyle("L1", "目录 1");

std::string toc_link(std::string_view anchor, std::string_view text) {
  return "<w:p><w:hyperlink w:anchor=\"" + std::string(anchor) + "\"><w:r><w:t>" + std::string(text) +
         "</w:t></w:r></w:hyperlink></w:p>";
}

std::string fieldp(std::string_view instr, std::string_view shown) {
  return "<w:p>" + testing::complex_field(instr, shown) + "</w:p>";
}

TEST(Contents, EntryLevelsAndHeadings) {
  auto l =
      load_body(styled("TOC1", "a") + styled("TOC2", "b") + styled("toc10", "c") + toc_link("_Toc123", "d") +
                    toc_link("_toc123", "e") + styled("L1", "f") + fieldp("PAGEREF _Toc987 \\h", "3") +
                    fieldp("PAGEREF _Ref111 \\h", "4") + fieldp("TOC \\o \"1-3\"", "") + p(" Contents ") +
                    p("CONTENTS") + p("Table of  Contents") + p("目 录") + p("目次") + p("目錄") +
                    p("Contents:") + p("My Contents") + styled("TOCHeading", "Whatever"),
                TOC_STYLES);
  auto paras = l.paras();
  const auto& st = l.doc->styles();
  std::vector<std::optional<int>> levels;
  // The first nine paragraphs test entry levels. A bookmark link or a field gives level 1, and the
  // "_Toc" prefix is case-sensitive, since "_toc123" gives none.
  for (std::size_t i = 0; i < 9; ++i) levels.push_back(toc_entry_level(st, paras[i]));
  EXPECT_EQ(levels, (std::vector<std::optional<int>>{1, 2, std::nullopt, 1, std::nullopt, std::nullopt, 1,
                                                     std::nullopt, 1}));
  std::vector<bool> heads;
  // From index 9 on the paragraphs test headings. Case, outer blanks and doubled inner blanks do
  // not matter, but a colon or an extra word does. "Whatever" passes on its TOCHeading style
  // alone.
  for (std::size_t i = 9; i < paras.size(); ++i) heads.push_back(is_toc_heading(st, paras[i]));
  EXPECT_EQ(heads, (std::vector<bool>{true, true, true, true, true, true, false, false, true}));
  EXPECT_FALSE(is_toc_heading(st, paras[0]));

  // A link to another bookmark settles nothing: the field codes after it still make an entry, the first
  // code or a later one.
  auto m = load_body("<w:p><w:hyperlink w:anchor=\"_Ref5\"><w:r><w:t>x</w:t></w:r></w:hyperlink>" +
                         testing::complex_field("PAGEREF _Toc5 \\h", "7") + "</w:p>" + "<w:p>" +
                         testing::complex_field("SEQ Figure", "1") + testing::complex_field(" toc \\o", "") +
                         "</w:p>" + toc_link("_Ref6", "y"),
                     TOC_STYLES);
  auto more = m.paras();
  EXPECT_EQ(toc_entry_level(m.doc->styles(), more[0]), 1);
  // The field name is matched without regard to case or a leading blank, and the SEQ field before
  // it does not stop the search.
  EXPECT_EQ(toc_entry_level(m.doc->styles(), more[1]), 1);
  EXPECT_EQ(toc_entry_level(m.doc->styles(), more[2]), std::nullopt);
}

TEST(Contents, LocateAndSample) {
  auto l = load_body(p("Title") + p("Contents", spacing(24, 12)) + p("") +
                         styled("TOC1", "1 Intro", spacing(0, 0)) + styled("TOC2", "1.1 A", spacing(0, 0)) +
                         styled("TOC1", "2 B", spacing(0, 6)) + p("body") + toc_link("_Toc1", "stray"),
                     TOC_STYLES);
  auto loc = detect_toc(*l.doc);
  ASSERT_TRUE(loc);
  EXPECT_EQ(loc->heading, 1u);
  // Entries need not be adjacent: the body text at 6 is skipped, and the stray link at 7 still
  // joins the list.
  EXPECT_EQ(loc->entries, (std::vector<std::size_t>{3, 4, 5, 7}));
  DocumentProfile prof;
  prof.toc = sample_toc(*l.doc);
  EXPECT_TRUE(prof.toc.toc_detected);
  EXPECT_EQ(prof.toc.toc_entry_count, 4);
  EXPECT_EQ(prof.toc.toc_heading_text, "Contents");
  EXPECT_EQ(prof.toc.toc_heading_space_before_pt, 24.0);
  EXPECT_EQ(prof.toc.toc_heading_space_after_pt, 12.0);
  // The styled entries have 0, 0 and 6 points after them, so the 0.0 is no average.
  EXPECT_EQ(prof.toc.toc_entry_space_after_pt, 0.0);

  // Heading five paragraphs above the first entry is not searched for; the first paragraph has none above.
  auto far = load_body(p("Contents") + p("1") + p("2") + p("3") + p("4") + styled("TOC1", "x"), TOC_STYLES);
  auto floc = detect_toc(*far.doc);
  ASSERT_TRUE(floc);
  EXPECT_FALSE(floc->heading);
  auto four = load_body(p("Contents") + p("1") + p("2") + p("3") + styled("TOC1", "x"), TOC_STYLES);
  // The entry is at index 4 and the heading at 0, so a distance of four is still searched.
  EXPECT_EQ(detect_toc(*four.doc)->heading, 0u);
  // A heading with no entry under it makes no contents list.
  EXPECT_FALSE(detect_toc(*load_body(p("Contents") + p("x"), TOC_STYLES).doc));
}

TEST(Notes, CountsRealEntriesOnly) {
  testing::DocxBuilder b;
  b.body(p("x"))
      .footnotes(
          "<w:footnote w:type=\"separator\" w:id=\"-1\"/><w:footnote w:type=\"continuationSeparator\" "
          "w:id=\"0\"/><w:footnote w:id=\"1\"/><w:footnote w:id=\" 2 \"/><w:footnote w:id=\"2\"/>"
          "<w:footnote w:id=\"0\"/><w:footnote w:id=\"-3\"/><w:footnote/><w:footnote w:id=\"1.5\"/>"
          "<w:footnote w:id=\"7\" w:type=\"normal\"/><w:x><w:footnote w:id=\"9\"/></w:x>")
      .endnotes("<w:endnote w:id=\"1\"/>");
  auto l = load(b);
  DocumentProfile prof;
  prof.notes = sample_notes(*l.doc);
  // Eleven footnote elements come down to three. The mix covers separators, ids of zero and below,
  // a missing, a fractional, a padded and a repeated id, a typed note and a nested one.
  EXPECT_EQ(prof.notes.footnote_count, 3);
  EXPECT_EQ(prof.notes.endnote_count, 1);

  EXPECT_EQ(count_note_entries(*load_body(p("x")).doc, "w:footnote"), 0);

  // Unparsable notes count nothing, and the document still reads.
  testing::DocxBuilder bad;
  bad.body(p("x"))
      .footnotes("<w:footnote w:id=\"1\"/>")
      .raw_entry("word/footnotes.xml", "<w:footnotes><broken");
  EXPECT_EQ(count_note_entries(*load(bad).doc, "w:footnote"), 0);

  // Two footnotes relationships are ambiguous.
  testing::DocxBuilder two;
  two.body(p("x")).footnotes("<w:footnote w:id=\"1\"/>");
  // The second relationship names the same part as the first, yet the count is 0 and not 1: the
  // number of relationships decides, not whether their targets differ.
  two.relationship("rIdExtra", std::string(testing::REL_BASE) + "/footnotes", "footnotes.xml");
  EXPECT_EQ(count_note_entries(*load(two).doc, "w:footnote"), 0);
}

}  // namespace
}  // namespace tess::engine::reader
