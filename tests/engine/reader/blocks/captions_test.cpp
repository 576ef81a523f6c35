/*
 * Builds small Word bodies from XML fragments, loads them, and checks what the reader makes of
 * captions and of the space around tables. Paragraph tests come first, because the later samples
 * depend on telling a caption from a sentence that mentions a table. Caption blocks, typography
 * and table gaps then rely on body order, so the expected indices follow the order in which the
 * fragments are joined. Nearly all the loads share one style set, and each test loads its own
 * documents, so no result carries over between tests.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "blocks_fixture.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/blocks/table_gaps.hpp"

namespace tess::engine::reader {
namespace {

using test::load_body;
using test::pstyle;
using test::spacing;
using test::styled;
using testing::p;

// The names matter as much as the ids: "Tableau" begins like "Table" yet must not count as a
// caption style, while the Chinese name must. Strong and BoldCap supply bold through a character
// style and a paragraph style, so bold can be tested without direct run formatting.
const std::string CAPTION_STYLES =
    pstyle("Normal", "Normal", "", true) + pstyle("Caption", "caption") + pstyle("TC", "Table Caption") +
    pstyle("TH", "Table Heading") + pstyle("CN", "图注") + pstyle("Tableau", "Tableau") +
    "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/>"
    "<w:rPr><w:b/></w:rPr></w:style>" +
    pstyle("BoldCap", "Bold caption", "<w:rPr><w:b/></w:rPr>");

// A paragraph counts as a caption through its style, even when blank, or through its text. An
// unknown style id does not block the text rule, as the "Missing" case shows.
TEST(CaptionTest, StylesAndTexts) {
  struct Case {
    std::string xml;
    bool caption;
  };
  // The text cases come in near pairs. "Fig.3 Model" passes but "Fig 3" lacks the dot; "表 2 统计"
  // passes but "表1统计" has nothing between number and title. "Table 1 shows the mean" is a
  // sentence, yet "Table S1 shows x" still counts, so the verb check does not reach S-numbers.
  // Roman numerals are not accepted.
  std::vector<Case> cases{
      {styled("Caption", ""), true},
      {styled("TC", "anything"), true},
      {styled("TH", "x"), true},
      {styled("CN", "x"), true},
      {styled("Tableau", "x"), false},
      {p("Table 1. Results"), true},
      {p("TABLE 2"), true},
      {p("Figure 2a: Sample"), true},
      {p("Fig.3 Model"), true},
      {p("tab. 4"), true},
      {p("Table S1 Data"), true},
      {p("图1：结构"), true},
      {p("表 2 统计"), true},
      {p("Table S1 shows x"), true},
      {p("Tables 2 and 3 show"), false},
      {p("Figure shows"), false},
      {p("Table 1 shows the mean"), false},
      {p("table 4 presents"), false},
      {p("Figure 3 above"), false},
      // Body sentences with the figure as their subject, and captions whose title follows the number.
      {p("Figure 3 demonstrates how the accuracy grows with the size of the training set."), false},
      {p("Fig. 4 depicts the layout of the sensors on the frame."), false},
      {p("Table 2 and Table 3 compare the two groups of pupils."), false},
      {p("Figure 3.2 highlights the outliers that the model leaves out."), false},
      {p("Figure 3 before the treatment"), true},
      {p("Figure 4 schematic of the test rig used for every one of the trials"), true},
      {p("Figure 3 Accuracy against training-set size"), true},
      {p("Figure 3.2 (a) before and (b) after"), true},
      {p("Table 5 — results by group"), true},
      {p("Table IV"), false},
      {p("表1统计"), false},
      {p("Fig 3"), false},
      {p("   "), false},
      {styled("Missing", "Table 1"), true},
      // An entry of a list of tables repeats its caption's words, linked to it: a contents line.
      {R"(<w:p><w:hyperlink w:anchor="_Toc70327610"><w:r><w:t>表 1.1相似系統比較</w:t></w:r></w:hyperlink>)"
       R"(<w:r><w:t>3</w:t></w:r></w:p>)",
       false},
      {R"(<w:p><w:hyperlink w:anchor="_Toc12"><w:r><w:t>Table 2. Results</w:t></w:r></w:hyperlink></w:p>)",
       false},
  };
  // The cases share one body, so paragraph i belongs to case i. A case must therefore add exactly
  // one body paragraph, or later ones are compared with the wrong expectation.
  std::string body;
  for (const auto& c : cases) body += c.xml;
  auto l = load_body(body, CAPTION_STYLES);
  auto paras = l.paras();
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(is_caption_paragraph(*l.doc, paras[i]), cases[i].caption) << cases[i].xml;
}

TEST(CaptionSample, MeasurementsAndPositions) {
  const std::string tbl = testing::table({{"a"}});
  // w:sz counts half-points, so 20 is 10 pt and 24 is 12 pt. The four captions have 6, 6, 0 and 0
  // pt before; this tie is expected to give 6, the value met first.
  auto l =
      load_body(tbl + p("") + p("") + p("Table 1. After", spacing(6, 0), "<w:sz w:val=\"20\"/>") + p("text") +
                    p("Figure 2 before", spacing(6, 0), "<w:sz w:val=\"24\"/>") + p("") + tbl + tbl +
                    p("Table 3 between", spacing(0, 0)) + tbl + p("Table 4 alone", spacing(0, 0)),
                CAPTION_STYLES);
  DocumentProfile prof;
  prof.captions = sample_captions(*l.doc);
  EXPECT_EQ(prof.captions.caption_count, 4);
  EXPECT_EQ(prof.captions.caption_font_size_pt, 10.0);
  EXPECT_EQ(prof.captions.caption_space_before_pt, 6.0);
  EXPECT_EQ(prof.captions.caption_space_after_pt, 0.0);
  // Four captions give three positions. The first finds a table above it past two blanks, the
  // second a table below past one blank, and the last a table directly above. "Table 3 between"
  // touches a table on both sides and adds no entry.
  EXPECT_EQ(prof.captions.caption_table_positions, (std::vector<std::string>{"bottom", "top", "bottom"}));

  // Spacings are rounded to two places before the most common one is taken; a caption in a cell is not read.
  auto ls = load_body(p("Table 1", "<w:spacing w:line=\"275\" w:lineRule=\"auto\"/>") +
                          p("Table 2", "<w:spacing w:line=\"277\" w:lineRule=\"auto\"/>") +
                          p("Table 3", "<w:spacing w:line=\"480\" w:lineRule=\"auto\"/>") +
                          testing::table({{"Table 4"}}),
                      CAPTION_STYLES);
  // Line spacing in auto mode is in 240ths of a line: 275 gives 1.1458 and 277 gives 1.1542, which
  // both round to 1.15 and outvote the single 2.0. Unrounded, the three values would all differ.
  DocumentProfile lp;
  lp.captions = sample_captions(*ls.doc);
  EXPECT_EQ(lp.captions.caption_count, 3);
  EXPECT_EQ(lp.captions.caption_line_spacing, 1.15);

  // Without captions the measures stay unset instead of becoming zero, so a caller can tell "no
  // sample" from a real 0 pt.
  auto none = load_body(p("Body text only"), CAPTION_STYLES);
  DocumentProfile empty;
  empty.captions = sample_captions(*none.doc);
  EXPECT_EQ(empty.captions.caption_count, 0);
  EXPECT_FALSE(empty.captions.caption_space_before_pt);
  EXPECT_TRUE(empty.captions.caption_table_positions.empty());
}

// Thousands of blank caption-styled paragraphs: each caption's neighbours are found without rescanning.
TEST(CaptionSample, LongBlankCaptionRunStaysLinear) {
  // The table sits above the whole run, so the last caption is 20000 paragraphs away from it.
  // Walking up afresh from each caption would take about 200 million steps.
  std::string body = testing::table({{"x"}});
  for (int i = 0; i < 20000; ++i) body += styled("Caption", "");
  testing::DocxBuilder b;
  b.body(body).styles(CAPTION_STYLES);
  // Stored, not deflated: the repetitive body would trip the archive reader's compression-ratio guard.
  b.raw_entry("word/document.xml", *b.entry("word/document.xml"), testing::Compression::Store);
  auto l = test::load(b);
  DocumentProfile prof;
  // Timing starts after loading, so only the sampling is measured. The steady clock keeps system
  // time changes out of the result.
  auto t0 = std::chrono::steady_clock::now();
  prof.captions = sample_captions(*l.doc);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 5.0);
  EXPECT_EQ(prof.captions.caption_count, 20000);
  EXPECT_EQ(prof.captions.caption_table_positions, std::vector<std::string>(20000, "bottom"));
}

// Maps a block index to the index where its caption block starts. A short line joins the label
// directly above it, and consecutive caption-styled paragraphs join each other.
TEST(CaptionBlock, TopOfBlockAndTitleLines) {
  const std::string t120(120, 'x'), t121(121, 'x');
  auto l =
      load_body(p("body") + p("Table 1") + p("Results of the survey") + p(t120) + p(t121) +
                    styled("Caption", "a") + styled("Caption", "b") + p("body2") +
                    p("Table 1 shows the results.") + p("short") + testing::table({{"x"}}) + p("Table 9"),
                CAPTION_STYLES);
  auto seq = body_block_sequence(*l.doc);
  // Stops the test here on a wrong count, since the checks below index up to 11.
  ASSERT_EQ(seq.size(), 12u);
  EXPECT_EQ(caption_block_top(seq, 1, *l.doc), 1u);    // the label itself
  EXPECT_EQ(caption_block_top(seq, 2, *l.doc), 1u);    // title line under the label
  EXPECT_EQ(caption_block_top(seq, 3, *l.doc), 3u);    // a second line does not join
  EXPECT_EQ(caption_block_top(seq, 6, *l.doc), 5u);    // two styled captions
  EXPECT_EQ(caption_block_top(seq, 8, *l.doc), 8u);    // a mention carries the gap itself
  EXPECT_EQ(caption_block_top(seq, 9, *l.doc), 9u);    // a short line under a mention is no title line
  EXPECT_EQ(caption_block_top(seq, 11, *l.doc), 11u);  // the walk stops below a table

  // Pins the title length limit: 120 characters join the label above, 121 do not. Index 0 has
  // nothing above it and must return itself.
  auto m = load_body(p("Table 1") + p(t120) + p("Table 2") + p(t121), CAPTION_STYLES);
  auto seq2 = body_block_sequence(*m.doc);
  EXPECT_EQ(caption_block_top(seq2, 1, *m.doc), 0u);
  EXPECT_EQ(caption_block_top(seq2, 3, *m.doc), 3u);
  EXPECT_EQ(caption_block_top(seq2, 0, *m.doc), 0u);
}

TEST(CaptionBlock, TableNotesAndIdentity) {
  // "Note. " is 6 characters, so 194 more make exactly 200, the longest note accepted; the
  // appended "y" makes 201 and fails.
  std::string n200 = "Note. " + std::string(194, 'x');
  auto l = load_body(p("Note. Data from 2020.") + p("NOTE. x") + p("  note.  x ") + p("Note.Data") +
                     p("Notes. x") + p("Note that the values") + p("Note.") + p(n200) + p(n200 + "y"));
  auto paras = l.paras();
  // Case and leading spaces are ignored, but the word must be "note" followed by a dot, a space
  // and some text.
  std::vector<bool> want{true, true, true, false, false, false, false, true, false};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(is_table_note(paras[i]), want[i]) << i;
  // Fetches the paragraphs a second time to show that identity follows the underlying XML element,
  // not the paragraph object.
  auto again = l.paras();
  EXPECT_TRUE(same_p(paras[0].element(), again[0]));
  EXPECT_FALSE(same_p(paras[1].element(), again[0]));
}

TEST(CaptionTypography, LabelsAndTitles) {
  const std::string b = "<w:b/>", i = "<w:i/>";
  struct Case {
    std::string body;
    // In order: whether labels are bold, whether titles are italic (unset if no label has a
    // title), and the number of labels sampled.
    CaptionTypographySample want;
  };
  // Only a label standing alone in its paragraph is sampled, with its title in the next one;
  // another label below is no title. Values go by majority: one bold label out of three gives
  // false. A tie gives true, as in the third case, where one label of two is bold and one title of
  // two italic.
  std::vector<Case> cases{
      {p("Just text"), {}},
      {p("Table 1", "", b) + p("Results of the survey", "", i), {true, true, 1}},
      {p("Table 1", "", b) + p("Title", "") + p("Table 2") + p("Title", "", i), {true, true, 2}},
      {p("Table 1", "", b) + p("Table 2") + p("Table 3"), {false, std::nullopt, 3}},
      {p("Table 1. Results of the survey", "", b), {}},
      {p("Table 1:", "", b), {}},
      {p("Fig 3", "", b), {}},
      {styled("Caption", "Fig 3") + p("t", "", i), {false, true, 1}},
      {p("表 1", "", b), {}},
      {p("Title first") + p("Fig. 2.", "", b), {true, std::nullopt, 1}},
      {styled("BoldCap", "Table 12 .") + p("t"), {true, false, 1}},
      {"<w:p><w:r><w:rPr><w:rStyle w:val=\"Strong\"/></w:rPr><w:t>Figure1</w:t></w:r></w:p>",
       {true, std::nullopt, 1}},
      {"<w:p><w:hyperlink><w:r><w:t>Table 1</w:t></w:r></w:hyperlink></w:p>" + p("t", "", i), {}},
      // A table directly under the label ends the pairing: the paragraph after the table is no title.
      {p("Table 1", "", b) + testing::table({{"x"}}) + p("Body after", "", i), {true, std::nullopt, 1}},
  };
  // Each case is loaded separately because the sample is pooled over the whole document.
  for (const auto& c : cases) {
    auto l = load_body(c.body, CAPTION_STYLES);
    EXPECT_EQ(sample_caption_typography(*l.doc), c.want) << c.body;
  }
}

TEST(TableGaps, NeighboursBlanksCaptionsNotesAndPages) {
  const std::string tbl = testing::table({{"x"}});
  auto l =
      load_body(tbl +                                                               // 1: first block
                    p("above", spacing(0, 12)) + tbl + p("below", spacing(6, 0)) +  // 2
                    p("") + tbl + p("Note. Data are from 2020.") +                  // 3
                    p("body", spacing(0, 30)) + p("Table 4", spacing(18, 0)) + p("Title line") + tbl + p("") +
                    p("Table 5") + tbl + tbl +  // 5 and 6 adjacent
                    p("brk", "<w:pageBreakBefore w:val=\"0\"/>") + tbl +
                    "<w:p><w:pPr/><w:r><w:br w:type=\"page\"/></w:r><w:r><w:t>pb</w:t></w:r></w:p>" + tbl +
                    "<w:p><w:r><w:br w:type=\"page\"/></w:r><w:r><w:t>nopr</w:t></w:r></w:p>" + tbl,
                CAPTION_STYLES);
  // Samples are in body order and their index field starts at 1, so s[3] describes table 4.
  auto r = table_gap_samples(*l.doc);
  ASSERT_EQ(r.samples.size(), 9u);
  const auto& s = r.samples;
  EXPECT_EQ(s[0].index, 1);
  EXPECT_FALSE(s[0].before_pt);
  EXPECT_FALSE(s[0].before_blank);
  EXPECT_FALSE(s[0].before_same_page);
  EXPECT_EQ(s[1].before_pt, 12.0);
  EXPECT_EQ(s[1].after_pt, 6.0);
  EXPECT_TRUE(s[1].before_same_page && s[1].after_same_page);
  EXPECT_TRUE(s[2].before_blank);
  EXPECT_FALSE(s[2].before_pt);
  // The note directly below table 3 is expected to set the blank flag and leave the points unset.
  EXPECT_TRUE(s[2].after_blank);
  EXPECT_FALSE(s[2].after_pt);
  EXPECT_EQ(s[3].before_pt, 48.0);  // the label's 18 pt before and the text's 30 pt after
  EXPECT_TRUE(s[4].before_blank);   // blank line above the caption block
  EXPECT_FALSE(s[4].after_pt);
  EXPECT_FALSE(s[4].after_blank);
  EXPECT_FALSE(s[5].before_pt);
  EXPECT_TRUE(s[5].before_same_page);
  EXPECT_FALSE(s[5].after_same_page);  // pageBreakBefore, whatever its value
  EXPECT_FALSE(s[6].before_same_page);
  EXPECT_FALSE(s[7].before_same_page);  // page break in a paragraph with w:pPr
  EXPECT_TRUE(s[8].before_same_page);   // ... and without w:pPr
  EXPECT_FALSE(s[8].after_same_page);   // nothing below the last table

  // These are body paragraphs without cell text: index 0 is "above", although a table comes before
  // it.
  auto paras = l.paras();
  auto in_set = [&](std::size_t i) { return r.adjacent.count(paras[i].element()) > 0; };
  EXPECT_TRUE(in_set(0) && in_set(1));  // above and below table 2
  EXPECT_FALSE(in_set(2));              // blank
  EXPECT_FALSE(in_set(3));              // the note
  // The body text's 30 pt counts towards the 48 above, yet the paragraph itself stays out of the
  // set.
  EXPECT_FALSE(in_set(4));              // body above the caption block
  EXPECT_TRUE(in_set(5));               // the label carries the gap
  EXPECT_FALSE(in_set(6));              // the title line does not
}

TEST(TableGaps, NoTablesAndSdtBetween) {
  EXPECT_TRUE(table_gap_samples(*load_body(p("x")).doc).samples.empty());
  // "above" has 12 pt after it, so a search that passed over the content control would report 12
  // instead of 8.
  auto l = load_body(p("above", spacing(0, 12)) + "<w:sdt><w:sdtContent>" + p("in") +
                     "</w:sdtContent></w:sdt>" + testing::table({{"x"}}));
  auto r = table_gap_samples(*l.doc);
  ASSERT_EQ(r.samples.size(), 1u);
  EXPECT_EQ(r.samples[0].before_pt,
            8.0);  // the control's paragraph (default spacing) is right above the table
}

}  // namespace
}  // namespace tess::engine::reader
