/*
 * Exercises the observations gathered for IEEE-style papers: caption labels, the order in which
 * figures and tables are first mentioned, the first footnote, the opening lines of closing
 * sections, and numbered headings. Most tests turn a body fragment into observations through
 * observe(), while footnotes need a package built by hand. Many results are optional, and the
 * tests keep "no evidence" (nullopt) apart from a plain false. The last test checks how the
 * observations are carried into a DocumentProfile.
 */
#include "engine/reader/front/ieee_observations.hpp"

#include <gtest/gtest.h>

#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::load;
using test::load_body;
using test::para_xml;
using test::pstyle;
using test::style_ref;

// The Abstract style has to exist here, because a paragraph opening with "Abstract" and a dash is
// taken as an inline abstract through its style, not by its text alone.
std::string styles() {
  return test::normal_and_heading1() + pstyle("Abstract", "Abstract", "");
}

// The loaded document is destroyed on return, so the observations must own their strings and not
// point into it.
IeeeObservations observe(const std::string& body) {
  auto l = load_body(body, styles());
  return sample_ieee_extras(*l.doc);
}

TEST(IeeeCaptions, LabelForms) {
  // Seven paragraphs give six labels. "Fig.3", with no space before its number, is left out, while
  // the sentence "Figure 12 shows the layout" is kept; that is why label 4 belongs to paragraph 5.
  IeeeObservations o =
      observe(p("TABLE IV. Sample Sizes.") + p("Table 2: Sample sizes") + p("table iv") +
              p("Fig. 3. Measured response.") + p("Fig.3") + p("Figure 12 shows the layout") + "<w:p>" +
              run("TABLE I") + "<w:r><w:br/></w:r>" + run("Results") + "</w:p>");
  ASSERT_EQ(o.caption_labels.size(), 6u);
  // The two strings are equal because this caption has no line break. The last field is nullopt
  // because the body holds no table.
  EXPECT_EQ(o.caption_labels[0], (IeeeCaptionLabel{"table", 0, "TABLE IV. Sample Sizes.", 4, "roman", true,
                                                   true, "TABLE IV. Sample Sizes.", std::nullopt}));
  EXPECT_EQ(o.caption_labels[1].number, 2);
  EXPECT_EQ(o.caption_labels[1].numeral, "arabic");
  EXPECT_FALSE(o.caption_labels[1].uppercase);
  EXPECT_FALSE(o.caption_labels[1].ends_with_period);
  // Roman numerals are read in either case: "table iv" is number 4, just as "TABLE IV" is.
  EXPECT_EQ(o.caption_labels[2].number, 4);
  EXPECT_EQ(o.caption_labels[2].numeral, "roman");
  EXPECT_EQ(o.caption_labels[3].kind, "figure");
  EXPECT_EQ(o.caption_labels[3].number, 3);
  EXPECT_TRUE(o.caption_labels[3].ends_with_period);
  EXPECT_EQ(o.caption_labels[4].para, 5);
  // A line break inside the paragraph becomes a newline in the text, and the label is the part
  // before it.
  EXPECT_EQ(o.caption_labels[5].label, "TABLE I");
  EXPECT_EQ(o.caption_labels[5].text, "TABLE I\nResults");
}

TEST(IeeeCaptions, CaptionAboveTable) {
  const std::string t = table({{"a"}});
  IeeeObservations o =
      observe(p("TABLE I. A") + t + p("TABLE II. B") + p("") + t + p("TABLE III. C") + p("x") + p("y") + t +
              p("TABLE IV. D") + p("z") + p("w") + t + p("TABLE V. Last"));
  ASSERT_EQ(o.caption_labels.size(), 5u);
  EXPECT_EQ(o.caption_labels[0].caption_above_table, true);
  EXPECT_EQ(o.caption_labels[1].caption_above_table, true);
  EXPECT_EQ(o.caption_labels[2].caption_above_table, false);
  EXPECT_EQ(o.caption_labels[3].caption_above_table, false);
  EXPECT_EQ(o.caption_labels[4].caption_above_table, std::nullopt);
}

TEST(IeeeMentions, FirstMentionOrder) {
  // Each figure number is kept at its first mention only, with its paragraph, number and wording
  // as typed, double space included. Fig. 2 comes before Figure 1, and TABLE II before TABLE I, so
  // both orders are wrong.
  IeeeObservations o = observe(p("x") + p("see Fig. 2") + p("and Figure  1, Fig. 2") +
                               p("TABLE II then TABLE I") + p("TABLE XI, TABLE 0, Table 3"));
  EXPECT_EQ(o.figure_ref_order, (std::vector<IeeeFigureRef>{{1, 2, "Fig. 2"}, {2, 1, "Figure  1"}}));
  EXPECT_EQ(o.figure_ref_order_ok, false);
  EXPECT_EQ(o.table_ref_order_ok, false);
  // Mentions written "Table 2" give no table order, although the same form is accepted as a
  // caption label.
  IeeeObservations none = observe(p("Table 2 and Table 1"));
  EXPECT_EQ(none.figure_ref_order_ok, std::nullopt);
  EXPECT_EQ(none.table_ref_order_ok, std::nullopt);
  // Repeats do not disturb the order: 1, 2, 1, 3 reduces to 1, 2, 3.
  EXPECT_EQ(observe(p("Fig. 1, Fig. 2, Fig. 1, Fig. 3")).figure_ref_order_ok, true);
}

// Adds a footnotes part to a minimal document. observe() supplies none, and its first_footnote is
// then expected to be nullopt.
IeeeObservations with_footnotes(const std::string& notes_xml) {
  DocxBuilder b;
  b.body(p("x")).styles(styles()).footnotes(notes_xml);
  auto l = load(b);
  return sample_ieee_extras(*l.doc);
}

TEST(IeeeFootnotes, FirstFootnoteByPartName) {
  const std::string sep =
      "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p/></w:footnote>"
      "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p/></w:footnote>";
  // The count leaves out the two separator notes, so four elements give 2. A part with nothing but
  // separators has no first footnote at all.
  IeeeObservations o = with_footnotes(sep + footnote(1, "First note") + footnote(2, "Second"));
  EXPECT_EQ(o.first_footnote, (IeeeFootnoteInfo{2, "First note", true}));
  // First means first in the part, not lowest id: note 3 stands before note 1 and is the one
  // reported, with the flag false.
  o = with_footnotes(footnote(3, "Three") + footnote(1, "One"));
  EXPECT_EQ(o.first_footnote, (IeeeFootnoteInfo{2, "Three", false}));
  // Text is joined across runs, and the note whose id is not a number is not counted, which leaves
  // 1.
  o = with_footnotes(
      "<w:footnote w:id=\"1\"><w:p><w:r><w:t>Split </w:t></w:r><w:r><w:t>text</w:t></w:r></w:p>"
      "</w:footnote><w:footnote w:id=\"x\"><w:p/></w:footnote>");
  EXPECT_EQ(o.first_footnote, (IeeeFootnoteInfo{1, "Split text", true}));
  EXPECT_EQ(with_footnotes(sep).first_footnote, std::nullopt);
  EXPECT_EQ(observe(p("x")).first_footnote, std::nullopt);
}

TEST(IeeeFootnotes, MalformedPartLeavesOnlyTheFootnoteEmpty) {
  DocxBuilder b;
  b.body(p("Acknowledgment") + p("Fig. 1")).styles(styles());
  // Both elements are left open, so the part cannot be parsed. That failure must stay within the
  // footnote sampler: the acknowledgment and the figure mention in the body are still expected.
  b.raw_entry("word/footnotes.xml", "<w:footnotes xmlns:w=\"x\"><w:footnote>");
  auto l = load(b);
  IeeeObservations o = sample_ieee_extras(*l.doc);
  EXPECT_EQ(o.first_footnote, std::nullopt);
  EXPECT_TRUE(o.acknowledgment.has_value());
  EXPECT_EQ(o.figure_ref_order.size(), 1u);
}

TEST(IeeeSections, OpeningsAndIndexTerms) {
  const std::string abstract =
      para_xml(style_ref("Abstract"), run("Abstract\u2014as in [3], (2a) and [ 12 ]."));
  // Both spellings of the acknowledgment stand here, in paragraphs 2 and 3, and paragraph 3 is the
  // one reported, its spelling in lower case.
  IeeeObservations o =
      observe(abstract + p("Index Terms\u2014graphs, sampling") + p("Acknowledgements") +
              p("ACKNOWLEDGMENT") + p("Conflicts of Interest: none declared.") + p("Biography") + "<w:p>" +
              run("Jane Doe", "<w:b/>") + run(" is a") + "</w:p>");
  ASSERT_TRUE(o.index_terms);
  EXPECT_TRUE(o.index_terms->in_abstract_block);
  EXPECT_TRUE(o.index_terms->is_last_in_abstract);
  ASSERT_TRUE(o.acknowledgment);
  EXPECT_EQ(o.acknowledgment->para, 3);
  EXPECT_EQ(o.acknowledgment->spelling, "acknowledgment");
  ASSERT_TRUE(o.coi);
  EXPECT_EQ(o.coi->text, "Conflicts of Interest: none declared.");
  ASSERT_TRUE(o.biography);
  // The name is looked for in the paragraph after the label. Its first run is bold and the next is
  // not, and that is enough for true.
  EXPECT_EQ(o.biography->name_bold, true);
  // Square brackets are listed before round ones, so "(2a)" comes last although it stands between
  // the other two in the text. The inner blanks of "[ 12 ]" are kept.
  EXPECT_EQ(o.abstract_numbered_refs, (std::vector<IeeeAbstractRef>{{0, "[3]"}, {0, "[ 12 ]"}, {0, "(2a)"}}));

  // The Index Terms paragraph after the block, or without any abstract.
  IeeeObservations after = observe(para_xml(style_ref("Abstract"), run("Abstract\u2014text")) +
                                   para_xml(style_ref("Heading1"), run("Intro")) + p("Index Terms\u2014x"));
  ASSERT_TRUE(after.index_terms);
  EXPECT_FALSE(after.index_terms->in_abstract_block);
  EXPECT_FALSE(after.index_terms->is_last_in_abstract);
  EXPECT_FALSE(observe(p("IndexTerms: x")).index_terms->in_abstract_block);

  // The plural ending is dropped from the reported spelling, and words may follow the label. An
  // empty paragraph after "Biography", or none, leaves the boldness unknown; a plain name makes it
  // false.
  IeeeObservations spelling = observe(p("Acknowledgements are due") + p("Biography") + p(""));
  EXPECT_EQ(spelling.acknowledgment->spelling, "acknowledgement");
  EXPECT_EQ(spelling.biography->name_bold, std::nullopt);
  EXPECT_EQ(observe(p("Biographies")).biography->name_bold, std::nullopt);
  EXPECT_EQ(observe(p("Biography") + p("Jane Doe")).biography->name_bold, false);
  EXPECT_FALSE(observe("").acknowledgment.has_value());
}

TEST(IeeeHeads, NumberedSingularHeads) {
  // The direct bold and 12 pt size (24 half-points) matter: the same heading text and style
  // without them, at the end of this test, yields nothing.
  const auto h = [](std::string_view text) {
    return para_xml(style_ref("Heading1"), run(text, "<w:b/><w:sz w:val=\"24\"/>"));
  };
  IeeeObservations o = observe(h("I. INTRODUCTION") + p("x") + h("V. ACKNOWLEDGMENT") + h("VI. REFERENCES") +
                               h("1.1 References") + h("iv. Appendix") + h("References") + h("2 Methods"));
  std::vector<std::string> texts;
  for (const auto& n : o.numbered_singular_heads) texts.push_back(n.text);
  // Only headings with an upper-case roman number are kept. "1.1 References", "iv. Appendix", the
  // unnumbered "References" and "2 Methods" all fall out.
  EXPECT_EQ(texts, (std::vector<std::string>{"I. INTRODUCTION", "V. ACKNOWLEDGMENT", "VI. REFERENCES"}));
  // Headings the structural map does not list give nothing.
  EXPECT_TRUE(
      observe(para_xml(style_ref("Heading1"), run("VI. REFERENCES"))).numbered_singular_heads.empty());
}

// Inputs are already in lower case. A leading number goes with its brackets, dot or dash, and so
// does a closing colon, but "conclusion" must stay whole although it starts with the roman digit
// c.
TEST(IeeeHeads, HeadingWord) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"vi. references", "references"},
      {"2 references", "references"},
      {"(iv) appendix", "appendix"},
      {"i. introduction", "introduction"},
      {"conclusion", "conclusion"},
      {"iii\u2014conclusions:", "conclusions"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(heading_word(in), want) << in;
}

TEST(IeeeProfile, FieldsAndDefaults) {
  auto l = load_body(p("see Fig. 1"), styles());
  DocumentProfile prof;
  sample_ieee(*l.doc, prof);
  ASSERT_EQ(prof.ieee_caption_position.size(), 2u);
  EXPECT_EQ(*prof.ieee_caption_position.get("figure_ref_order_ok"), true);
  // Two layers: get() finds the key, and the value under it is nullopt. Both keys are written even
  // when the document mentions no table, so a reader can tell "not known" from "not sampled".
  EXPECT_EQ(*prof.ieee_caption_position.get("table_ref_order_ok"), std::nullopt);
  EXPECT_EQ(prof.ieee.figure_ref_order.size(), 1u);
}

}  // namespace
}  // namespace tess::engine::reader
