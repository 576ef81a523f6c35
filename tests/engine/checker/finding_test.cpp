/*
 * Tests the data that checks produce: findings with their optional fix, the severity scale, the
 * per-severity summary, and the patterns that recognise numbered entries and title-page lines.
 * Severities are typed values inside the program and words at its edges, so the tests follow them
 * in both directions. The JSON tests compare exact text, which fixes field order and spacing as
 * well as content.
 */
#include "engine/checker/finding.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/regex.hpp"
#include "core/value_json.hpp"

namespace tess::engine::checker {
namespace {

// Only the severity matters to the summary tests, so the other fields are fixed.
Finding finding(Severity severity) {
  return Finding{.dimension = "margins", .severity = std::move(severity), .message = "top margin"};
}

// Copies the counts into a vector of pairs, so that a comparison checks their order as well as
// their values.
std::vector<std::pair<std::string, std::int64_t>> items(const SeverityCounts& c) {
  return {c.begin(), c.end()};
}

TEST(Finding, DefaultsAndValueEquality) {
  const Finding f{.dimension = "font", .severity = Severity::Warn, .message = "Body font"};
  EXPECT_EQ(f.expected, "");
  EXPECT_EQ(f.actual, "");
  EXPECT_EQ(f.source, "");  // never a "None" text
  EXPECT_FALSE(f.fix.has_value());
  Finding g = f;
  EXPECT_EQ(f, g);
  // Adding a fix alone makes two findings unequal, so comparing findings in other tests also
  // compares their fixes.
  g.fix = FixAction{.dimension = "font", .value = "Arial"};
  EXPECT_NE(f, g);
  EXPECT_EQ(g.fix->note, "");
  EXPECT_TRUE(g.fix->levels.empty());
  // 12 and 12.0 are equal values, as they compare in Python.
  EXPECT_EQ((FixAction{.dimension = "font_size", .value = 12}),
            (FixAction{.dimension = "font_size", .value = 12.0}));
}

TEST(Finding, JsonListsSixFieldsWithoutTheFix) {
  Finding f{.dimension = "heading",
            .severity = Severity::Fail,
            .message = "Level 1 heading format",
            .expected = "Center",
            .actual = "Left",
            .source = "school"};
  // The fix is set so that its absence from the finding's JSON is a real check; it is serialised
  // separately through its own to_json().
  f.fix = FixAction{.dimension = "heading", .value = 3, .levels = {1}};
  EXPECT_EQ(core::dump_json(f.to_json(), -1),
            R"({"dimension": "heading", "severity": "fail", "message": "Level 1 heading format", )"
            R"("expected": "Center", "actual": "Left", "source": "school"})");
  EXPECT_EQ(core::dump_json(f.fix->to_json(), -1),
            R"({"dimension": "heading", "value": 3, "note": "", "levels": [1]})");
}

// The four scale words are always listed, with zero where nothing was found. Other words follow
// them in order of first appearance, so "odd" comes before "weird" here, with counts 2 and 1.
TEST(Summarize, CountsPerSeverityInFixedOrder) {
  using Items = std::vector<std::pair<std::string, std::int64_t>>;
  EXPECT_EQ(items(summarize({})), (Items{{"pass", 0}, {"info", 0}, {"warn", 0}, {"fail", 0}}));
  EXPECT_EQ(items(summarize({finding(Severity::Warn), finding(Severity::Pass), finding(Severity::Warn)})),
            (Items{{"pass", 1}, {"info", 0}, {"warn", 2}, {"fail", 0}}));
  EXPECT_EQ(items(summarize({finding(Severity::from_word("odd")), finding(Severity::Fail),
                             finding(Severity::from_word("weird")), finding(Severity::from_word("odd"))})),
            (Items{{"pass", 0}, {"info", 0}, {"warn", 0}, {"fail", 1}, {"odd", 2}, {"weird", 1}}));
  EXPECT_EQ(core::dump_json(to_json(summarize({finding(Severity::Info)})), -1),
            R"({"pass": 0, "info": 1, "warn": 0, "fail": 0})");
}

TEST(SeverityScale, RanksAndLabels) {
  // Words only at the edges: each word reads back to its severity and is written out unchanged.
  const std::pair<std::string_view, Severity> scale[] = {
      {"pass", Severity::Pass}, {"info", Severity::Info}, {"warn", Severity::Warn}, {"fail", Severity::Fail}};
  // Ranks run from 0 for pass to 3 for fail, in the order of the table, so reordering the scale
  // breaks this loop.
  int rank = 0;
  for (const auto& [word, sev] : scale) {
    EXPECT_EQ(Severity::from_word(word), sev) << word;
    EXPECT_EQ(sev.word(), word);
    EXPECT_EQ(sev.rank(), rank++);
  }
  // Any other word is the escape value: kept as written, unranked, never equal to a word of the scale.
  const Severity odd = Severity::from_word("odd");
  EXPECT_EQ(odd.level(), Severity::Other);
  EXPECT_EQ(odd.word(), "odd");
  EXPECT_EQ(odd.rank(), std::nullopt);
  EXPECT_NE(odd, Severity::from_word("weird"));
  // Reading a word is case-sensitive: "Fail" is not on the scale and becomes an unranked severity.
  EXPECT_EQ(Severity::from_word("Fail").level(), Severity::Other);
  EXPECT_EQ(align_label("justify"), "Justified");
  // A word the label tables do not know comes back unchanged instead of giving an empty text;
  // number_prefix_hint does the same below.
  EXPECT_EQ(align_label("both"), "both");
  EXPECT_EQ(align_word("right"), "right-aligned");
  EXPECT_EQ(number_prefix_hint("roman"), "I., II., III.");
  EXPECT_EQ(number_prefix_hint("odd"), "odd");
}

// The near misses define the patterns. "4.Title" is a leading number but "4.5 Title" is a decimal,
// and "2020 report" has no bracket or punctuation after its digits. "Drake University" begins with
// the letters of "Dr" without being a title, and "Spring term" is no date.
TEST(FindingPatterns, LeadingNumberAndStudentTitlePage) {
  struct Case {
    const core::Regex& re;
    bool anchored;
    const char* text;
    bool hit;
  };
  const Case cases[] = {
      {HAS_LEADING_NUMBER_RE(), true, "[3] Smith", true},
      {HAS_LEADING_NUMBER_RE(), true, " (12) Title", true},
      {HAS_LEADING_NUMBER_RE(), true, "4. Title", true},
      {HAS_LEADING_NUMBER_RE(), true, "4) Title", true},
      {HAS_LEADING_NUMBER_RE(), true, "4.Title", true},  // EndNote's "1.Sun, Y."
      {HAS_LEADING_NUMBER_RE(), true, "4.5 Title", false},
      {HAS_LEADING_NUMBER_RE(), true, "2020 report", false},
      {HAS_LEADING_NUMBER_RE(), true, "Smith [3] x", false},
      {TP_DATE_RE(), false, "Due Sept. 5", true},
      {TP_DATE_RE(), false, "5 March", true},
      {TP_DATE_RE(), false, "03/15/2024", true},
      {TP_DATE_RE(), false, "2024-3-15", true},
      {TP_DATE_RE(), false, "Spring term", false},
      {TP_INSTRUCTOR_RE(), false, "Dr. Jones", true},
      {TP_INSTRUCTOR_RE(), false, "Professor Lee", true},
      {TP_INSTRUCTOR_RE(), false, "Drake University", false},
      {TP_COURSE_RE(), false, "PSY 101: Intro", true},
      {TP_COURSE_RE(), false, "ENG-2010", true},
      {TP_COURSE_RE(), false, "Jane Doe", false},
  };
  for (const Case& c : cases) {
    // The leading-number pattern has to match from the start of the text, which is why "Smith [3]
    // x" misses; the title-page patterns may match anywhere in the line, as in "Due Sept. 5".
    const bool hit = c.anchored ? c.re.match(c.text).has_value() : c.re.contains_match(c.text);
    EXPECT_EQ(hit, c.hit) << c.re.pattern() << " on " << c.text;
  }
}

}  // namespace
}  // namespace tess::engine::checker
