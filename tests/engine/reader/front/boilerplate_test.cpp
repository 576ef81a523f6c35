/*
 * Checks the search for leftover template text and the notes on text style. The cue test works on
 * plain strings; the others build a document and compare the hits found in it, each with its
 * place, paragraph index and shortened text. Comparing whole lists also pins the order of the hits
 * and shows that nothing else was reported.
 */
#include "engine/reader/front/boilerplate.hpp"

#include <gtest/gtest.h>

#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::load;
using test::load_body;

TEST(Boilerplate, CueTest) {
  EXPECT_TRUE(is_template_boilerplate_text("Identify applicable funding agency here"));
  EXPECT_TRUE(is_template_boilerplate_text("  DEPT. NAME OF Organization (of Aff.)"));
  EXPECT_FALSE(is_template_boilerplate_text("Department of Physics"));
  // Part of a cue is not enough: the full wording, given name surname, is needed.
  EXPECT_FALSE(is_template_boilerplate_text("given name"));
  EXPECT_FALSE(is_template_boilerplate_text(std::nullopt));
  EXPECT_FALSE(is_template_boilerplate_text("   "));
  // Anywhere in the text, in any case; beyond ASCII the text is lowered first.
  const std::string tail = "Some text, then " + std::string(40, 'x') + " NAME of ORGANIZATION";
  // The cue ends exactly at the end of the text, so the search must reach the last character. With
  // that character cut off, the next check must fail to match.
  EXPECT_TRUE(is_template_boilerplate_text(tail));
  EXPECT_FALSE(is_template_boilerplate_text(tail.substr(0, tail.size() - 1)));
  EXPECT_TRUE(is_template_boilerplate_text("\u00c9tude: Given Name Surname"));
  EXPECT_TRUE(is_template_boilerplate_text("\u00e9 ARE NOT CAPTURED IN XPLORE"));
  EXPECT_FALSE(is_template_boilerplate_text("are not capturedin xplore"));
  EXPECT_TRUE(is_template_boilerplate_text("xxx-x-xxxx-xxxx-x/xx"));  // the whole text
}

TEST(Boilerplate, BodyThenShownHeadersAndFooters) {
  const std::string long_text = "This electronic document is a live template " + std::string(156, 'x');
  const std::string sixty = "Given Name Surname " + std::string(41, 'y');
  // Guards the fixture: the limit cases below rely on this text having exactly 60 characters.
  ASSERT_EQ(sixty.size(), 60u);
  DocxBuilder b;
  b.body(p("Title") + p("Identify applicable funding agency here") + p(long_text) + p(sixty) +
         p(sixty + "z") + table({{"given name surname"}}))
      .header("header1.xml",
              p("Head") + "<w:sdt><w:sdtContent>" + p("Use style: paper title") + "</w:sdtContent></w:sdt>")
      .footer("footer1.xml", p("XXX-X-XXXX-XXXX-X/XX/$XX.00 \u00a92020 IEEE"))
      .footer("footer2.xml", p("XXX-X-XXXX-XXXX-X/XX/$XX.00"), "first");
  auto l = load(b);
  const std::vector<BoilerplateHit> hits = sample_template_boilerplate(*l.doc);
  // A text of 60 characters is kept whole, while one of 61 is cut to 60 and gets an ellipsis. The
  // table cell holds a cue but gives no body hit. The header paragraph inside the content control
  // counts as index 1, after Head.
  const std::vector<BoilerplateHit> want = {
      {"body", 1, "Identify applicable funding agency here"},
      {"body", 2, long_text.substr(0, 60) + "\u2026"},
      {"body", 3, sixty},
      {"body", 4, sixty + "\u2026"},
      {"header", 1, "Use style: paper title"},
      {"footer", 0, "XXX-X-XXXX-XXXX-X/XX/$XX.00 \u00a92020 IEEE"},
  };
  EXPECT_EQ(hits, want);  // the first-page footer is not shown without w:titlePg
}

TEST(Boilerplate, AHeaderFailureKeepsTheBodyHits) {
  DocxBuilder b;
  // The reference names a relationship that the builder was not asked to create, so the header
  // cannot be read.
  b.body(p("Name of Organization")).sect_pr("<w:headerReference w:type=\"default\" r:id=\"rIdGone\"/>");
  auto l = load(b);
  EXPECT_EQ(sample_template_boilerplate(*l.doc),
            (std::vector<BoilerplateHit>{{"body", 0, "Name of Organization"}}));
}

TEST(TextStyleNotes, RangesSuffixesAndEquationNumbers) {
  auto l =
      load_body(p("see [1]\u2013[3] and [5]-[7]; not [1\u20133] or [1], [2], [3]") +
                p("Smith, Jr. and Doe, III, wrote; Smith Jr. and Smith, jr. did not") + p("   ") +
                p("as in (1) and (2.1)") + p("see (1a)") + p("in (2019) and (A1)") + p("no numbers (here)"));
  TextStyleNotes notes = sample_text_style_notes(*l.doc);
  // A hyphen between two bracketed numbers is noted as well as an en dash. A range inside one pair
  // of brackets and a comma list are not.
  EXPECT_EQ(notes.citation_range_en_dash, (std::vector<TextStyleNote>{{0, "[1]\u2013[3]"}, {0, "[5]-[7]"}}));
  // The suffix needs a comma before it and its capital: neither Smith Jr. nor jr. is noted.
  EXPECT_EQ(notes.suffix_name_comma, (std::vector<TextStyleNote>{{1, ", Jr."}, {1, ", III"}}));
  // The styles come sorted by name, not in document order, since (1) stands before (1a). Here
  // (2.1) and (A1) add no style; both follow another parenthesised number in their paragraph.
  EXPECT_EQ(notes.equation_number_styles, (std::vector<std::string>{"letter_suffix", "plain"}));

  auto none = load_body(p("no numbers (here)"));
  EXPECT_TRUE(sample_text_style_notes(*none.doc).equation_number_styles.empty());
  auto app = load_body(p("(A1)") + p("(2-1)") + p("(3.2)"));
  EXPECT_EQ(sample_text_style_notes(*app.doc).equation_number_styles,
            (std::vector<std::string>{"appendix", "dotted", "hyphenated"}));
}

}  // namespace
}  // namespace tess::engine::reader
