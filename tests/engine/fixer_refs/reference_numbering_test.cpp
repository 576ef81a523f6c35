/*
 * Runs the numbering edits on short lists loaded as documents, and checks both the count each call
 * returns and the text left in the paragraphs. The numbering tests first normalise typed marks
 * into bracket form, then give the unmarked entries free numbers; stripping is tested by itself on
 * a fresh load. Whether a leading number is a mark depends on its punctuation, on what follows it
 * and on its place in the list's count. The last test ties the edits to the decision functions,
 * which see only text.
 */
#include "engine/fixer/formatters/reference_numbering.hpp"

#include <gtest/gtest.h>

#include "engine/fixer/decide/references.hpp"
#include "engine/fixer_refs/refs_fixture.hpp"

namespace tess::engine::fixer {
namespace {

using test::load_entries;
using test::texts;

struct NumberingCase {
  const char* name;
  std::vector<std::string> entries;
  std::vector<std::string> numbered_after;  // after normalising then numbering
  // Plain marks rewritten by the first call. A mark already in brackets, or one that has to stay
  // as typed, is not counted.
  int normalized;
  // Entries given a new mark by the second call; blank entries and entries that hold a number
  // already are left out.
  int added;
};

TEST(ReferenceNumbering, NormalisesThenNumbersTheRest) {
  // Numbers are compared by value, not by spelling: in the row on digits the first three entries
  // take 1, 7 and 3, so "Other" gets 2, the lowest number still free.
  const NumberingCase cases[] = {
      {"plain marks take the bracket form with their own numbers",
       {"1. Author, A. (2020). Title.", "2) Author B", "(3)Author C"},
       {"[1] Author, A. (2020). Title.", "[2] Author B", "[3] Author C"},
       3,
       0},
      {"unmarked entries take the lowest free numbers in order",
       {"[2] Alpha", "Beta", "[1] Gamma", "Delta"},
       {"[2] Alpha", "[3] Beta", "[1] Gamma", "[4] Delta"},
       0,
       2},
      {"a blank entry gets no number and uses none",
       {"Alpha", "  ", "Beta", ""},
       {"[1] Alpha", "  ", "[2] Beta", ""},
       0,
       2},
      {"a bracket mark without a space is a number already, and takes its number",
       {"[3]Author", "Beta"},
       {"[3]Author", "[1] Beta"},
       0,
       1},
      {"digits are kept as written; leading zeros do not matter for the taken set",
       {"01. Author", "[007] Seven", "(\u0663) Three", "Other"},
       {"[01] Author", "[007] Seven", "[\u0663] Three", "[2] Other"},
       2,
       1},
      {"a plain mark beside a tab stays, and keeps its number to itself",
       {"(1)\tAlpha", "Beta"},
       {"(1)\tAlpha", "[2] Beta"},
       0,
       1},
      {"white space after the old mark becomes one space",
       {"  1.   Spaced", "2)\u00a0Nbsp"},
       {"[1] Spaced", "[2] Nbsp"},
       2,
       0},
      {"a mark in a link cannot be removed: the entry keeps it and its number",
       {"<w:hyperlink><w:r><w:t xml:space=\"preserve\">1. Linked</w:t></w:r></w:hyperlink>", "Next"},
       {"1. Linked", "[2] Next"},
       0,
       1},
      {"numbers beyond 63 bits take nothing",
       {"[99999999999999999999999] Huge", "Small"},
       {"[99999999999999999999999] Huge", "[1] Small"},
       0,
       1},
  };
  for (const NumberingCase& c : cases) {
    // An entry that starts with '<' is loaded as raw XML, which is how the row with the link gets
    // its hyperlink; the others become one plain run.
    auto l = load_entries(c.entries);
    auto entries = l.paras();
    EXPECT_EQ(normalize_number_markers(entries), c.normalized) << c.name;
    EXPECT_EQ(apply_reference_numbering(entries), c.added) << c.name;
    EXPECT_EQ(texts(l.paras()), c.numbered_after) << c.name;
    // A second pass over its own result changes nothing.
    EXPECT_EQ(normalize_number_markers(entries), 0) << c.name;
    // By now each entry that is not blank opens with a number of its own, converted or not, so
    // there is nothing left to add.
    EXPECT_EQ(apply_reference_numbering(entries), 0) << c.name;
  }
}

TEST(ReferenceNumbering, NoTwoEntriesShareANumber) {
  // Plain marks that cannot be converted (tab after the mark) still take their numbers.
  auto l = load_entries({"1.\tAlpha", "Beta", "(2)\tGamma", "Delta", "[4] Epsilon", "Zeta"});
  auto entries = l.paras();
  EXPECT_EQ(normalize_number_markers(entries), 0);
  // The tabbed marks hold 1 and 2 and the bracket mark holds 4, so the three unmarked entries take
  // 3, 5 and 6 in list order.
  EXPECT_EQ(apply_reference_numbering(entries), 3);
  EXPECT_EQ(texts(l.paras()), (std::vector<std::string>{"1.\tAlpha", "[3] Beta", "(2)\tGamma", "[5] Delta",
                                                        "[4] Epsilon", "[6] Zeta"}));
}

TEST(ReferenceNumbering, StripRemovesEveryLeadingMark) {
  auto l = load_entries({"[1] Author", "1) Author", "  (2)  Author", "[4]Author", "Plain author", "   ",
                         "1.\tTabbed", "2019 was a year"});
  auto entries = l.paras();
  // Only the first four lose a mark. The tab after "1." keeps that mark in place, and "2019" has
  // no bracket, parenthesis or full stop to make it one. The marks count 1, 1, 2, 4: a repeated or
  // skipped number does not stop the stripping.
  EXPECT_EQ(strip_reference_numbering(entries), 4);
  EXPECT_EQ(texts(l.paras()),
            (std::vector<std::string>{"Author", "Author", "Author", "Author", "Plain author", "   ",
                                      "1.\tTabbed", "2019 was a year"}));
}

// A leading number that does not run with the list's numbering is text: nothing strips, converts or
// reserves it.
TEST(ReferenceNumbering, ANumberOutOfTheListsCountIsText) {
  // The first reference breaks inside its page range, so the second paragraph opens with "314.",
  // which has the form of a plain mark.
  const std::vector<std::string> split = {"Adams, J. (2019). Rivers. Journal, 12(3), 301\u2013",
                                          "314. https://doi.org/10.1000/x", "Baker, L. (2020). Rain."};
  {
    auto l = load_entries(split);
    auto entries = l.paras();
    EXPECT_EQ(strip_reference_numbering(entries), 0);
    EXPECT_EQ(texts(l.paras()), split);
  }
  {
    auto l = load_entries(split);
    auto entries = l.paras();
    EXPECT_EQ(normalize_number_markers(entries), 0);
    EXPECT_EQ(apply_reference_numbering(entries), 3);
    // "314." reserves nothing and does not pass for a number, so the paragraph takes 2, its place
    // in the list.
    EXPECT_EQ(texts(l.paras())[1], "[2] 314. https://doi.org/10.1000/x");
  }
  // The count runs on past an entry that lost its mark; a number out of it is text.
  auto l = load_entries({"1. Alder", "Birch", "(3) Cedar", "4) Dunn", "12. https://x.org", "5. Eden"});
  auto entries = l.paras();
  // The count goes 1, 3, 4 and then 5. "12." jumps ahead of it and stays, and "5." after it still
  // strips because it follows on from 4.
  EXPECT_EQ(strip_reference_numbering(entries), 4);
  EXPECT_EQ(texts(l.paras()),
            (std::vector<std::string>{"Alder", "Birch", "Cedar", "Dunn", "12. https://x.org", "Eden"}));
}

TEST(ReferenceNumbering, MarksGoInARunOfTheirOwnWithTheEntrysFormat) {
  const std::string rpr = "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:b/><w:sz w:val=\"22\"/>";
  // The first string is a whole paragraph with its own run format. The second is bare runs with
  // the mark "1." split between them, so the edit has to match the mark across the run boundary.
  auto l = load_entries({testing::p("Alpha, A. (2020). Title.", "", rpr),
                         "<w:r><w:t>1</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">. "
                         "Beta</w:t></w:r>"});
  auto entries = l.paras();
  // Only the split mark is converted, and it holds 1; the unmarked first entry therefore becomes
  // "[2] ".
  EXPECT_EQ(normalize_number_markers(entries), 1);
  EXPECT_EQ(apply_reference_numbering(entries), 1);
  auto first = l.para(0).runs();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].text(), "[2] ");
  EXPECT_EQ(first[0].properties().font_attr("ascii"), "Arial");
  EXPECT_EQ(first[0].properties().bold(), true);
  EXPECT_EQ(first[1].text(), "Alpha, A. (2020). Title.");
  // The split mark: both old runs stay, the first now empty; the new mark copies the first text run ("Beta"'s
  // italic run, since the emptied run holds no text).
  auto second = l.para(1).runs();
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].text(), "[1] ");
  EXPECT_EQ(second[0].properties().italic(), true);
  EXPECT_EQ(second[1].text(), "");
  EXPECT_EQ(second[2].text(), "Beta");
}

TEST(ReferenceNumbering, TheSharedDecisionsPredictTheEdits) {
  EXPECT_EQ(leading_mark_number("[007] x"), 7);
  EXPECT_EQ(leading_mark_number("( 12 ) x"), 12);
  EXPECT_EQ(leading_mark_number("3)x"), 3);
  EXPECT_EQ(leading_mark_number("x"), std::nullopt);
  // No space is needed after the closing bracket or parenthesis for a number to count, while a
  // number at the end of the entry does not.
  EXPECT_FALSE(entry_needs_number("[3]Author"));
  EXPECT_FALSE(entry_needs_number("(3)Author"));
  EXPECT_TRUE(entry_needs_number("Author 1."));

  // On plain runs, the counts the preview predicts are the counts the edits report.
  const std::vector<std::string> t{"1. A", "[2] B", "C, 2001", " ", "(4)D", "[5]E", "6 F 2002"};
  for (bool numbered : {true, false}) {
    // Each turn loads the list anew, because the edits change the paragraphs, while the prediction
    // is made from the untouched strings.
    auto l = load_entries(t);
    auto entries = l.paras();
    const ReferenceMarkCounts want = reference_mark_counts(t, numbered);
    if (numbered) {
      EXPECT_EQ(normalize_number_markers(entries), want.normalize);
      EXPECT_EQ(apply_reference_numbering(entries), want.add);
    } else {
      EXPECT_EQ(strip_reference_numbering(entries), want.strip);
    }
  }
}

}  // namespace
}  // namespace tess::engine::fixer
