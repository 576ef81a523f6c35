/*
 * Tests the helpers that turn a measurement into a severity and a text. The graders compare a
 * measured number with the expected one, the severity policy then softens a result according to
 * where the requirement came from, and the text helpers format points, read heading levels out of
 * messages and add the note on text that is left alone. Boundary values make up much of the
 * tables, because a small change in a limit or comparison would move a finding to another
 * severity.
 */
#include "engine/checker/grading.hpp"

#include <gtest/gtest.h>

#include "core/errors.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::checker {

using targets::TargetProfile;
namespace {

TEST(Graders, MarginTexts) {
  struct Case {
    std::optional<double> measured;
    double expected;
    Grade grade;
  };
  const Case cases[] = {
      {std::nullopt, 1.0, {Severity::Info, "Could not read (document may have no section or be protected)"}},
      {1.0, 1.0, {Severity::Pass, "1.0\""}},
      {1.04, 1.0, {Severity::Pass, "1.04\""}},
      // 1.05 - 1.0 is 0.050000000000000044 in doubles: past the warn limit.
      {1.05, 1.0, {Severity::Warn, "1.05\" (deviation 0.05\")"}},
      {1.1, 1.0, {Severity::Fail, "1.1\" (deviation 0.10\")"}},
      // 0.9 - 1.0 is 0.09999999999999998: within the fail limit.
      {0.9, 1.0, {Severity::Warn, "0.9\" (deviation 0.10\")"}},
      {1.25, 1.0, {Severity::Fail, "1.25\" (deviation 0.25\")"}},
  };
  for (const Case& c : cases) EXPECT_EQ(cmp_margin(c.measured, c.expected), c.grade) << c.grade.actual;
}

TEST(Graders, NumberTexts) {
  // The text always begins with the measured value and its unit; the deviation is added only when
  // the result is not a pass.
  EXPECT_EQ(cmp_num(12.0, 12.0, SIZE_TOL_FAIL, SIZE_TOL_WARN, " pt"), (Grade{Severity::Pass, "12.0 pt"}));
  EXPECT_EQ(cmp_num(12.4, 12.0, SIZE_TOL_FAIL, SIZE_TOL_WARN, " pt"),
            (Grade{Severity::Warn, "12.4 pt (deviation 0.40)"}));
  EXPECT_EQ(cmp_num(11.0, 12.0, SIZE_TOL_FAIL, SIZE_TOL_WARN, " pt"),
            (Grade{Severity::Fail, "11.0 pt (deviation 1.00)"}));
  // A deviation equal to a limit takes the milder severity.
  EXPECT_EQ(cmp_num(12.5, 12.0, SIZE_TOL_FAIL, SIZE_TOL_WARN, "pt").severity, Severity::Warn);
  // An unread value gives Info even with both tolerances at zero, so it is never treated as a
  // deviation.
  EXPECT_EQ(cmp_num(std::nullopt, 12.0, 0.0, 0.0, "pt"),
            (Grade{Severity::Info, "Could not read (unable to determine this dimension from the document)"}));
  EXPECT_EQ(cmp_num(0.0, 0.5, INDENT_TOL_FAIL, INDENT_TOL_WARN, "\u2033"),
            (Grade{Severity::Fail, "0.0\u2033 (deviation 0.50)"}));
}

// Softens a severity only when the origin is exactly "spec" and the page flag is set. Fail and
// Warn then drop to Info, except that for an APA style the alignment, first_line_indent and
// heading dimensions stop at Warn. For example, Fail on alignment gives Warn under APA-Student but
// Info under MLA, and Fail on margins gives Info under both. Pass and Info are never raised.
TEST(SeverityPolicy, DowngradeByOrigin) {
  struct Case {
    Severity sev;
    const char* origin;
    bool page;
    const char* dim;
    const char* spec_key;
    Severity result;
  };
  const Case cases[] = {
      {Severity::Fail, "spec", true, "margins", "APA-Student", Severity::Info},
      {Severity::Warn, "spec", true, "margins", "MLA", Severity::Info},
      {Severity::Fail, "spec", true, "alignment", "APA-Student", Severity::Warn},
      {Severity::Fail, "spec", true, "first_line_indent", "APA-Professional", Severity::Warn},
      {Severity::Warn, "spec", true, "heading", "APA", Severity::Warn},
      {Severity::Fail, "spec", true, "alignment", "MLA", Severity::Info},
      {Severity::Fail, "spec", true, "alignment", "apa-student",
       Severity::Info},  // the family test is case-sensitive
      {Severity::Fail, "spec", true, "alignment", "", Severity::Info},
      {Severity::Pass, "spec", true, "margins", "APA-Student", Severity::Pass},
      {Severity::Info, "spec", true, "margins", "APA-Student", Severity::Info},
      {Severity::Fail, "spec", false, "margins", "APA-Student", Severity::Fail},
      // Every origin other than exactly "spec" is judged as graded, raw tags included.
      {Severity::Fail, "school", true, "margins", "APA-Student", Severity::Fail},
      {Severity::Fail, "user", true, "margins", "", Severity::Fail},
      {Severity::Warn, "ai_import", true, "heading", "", Severity::Warn},
      {Severity::Fail, "questionnaire", true, "margins", "", Severity::Fail},
      {Severity::Fail, "template", true, "margins", "", Severity::Fail},
      {Severity::Fail, "", true, "margins", "", Severity::Fail},
  };
  for (const Case& c : cases)
    EXPECT_EQ(downgrade(c.sev, c.origin, c.page, c.dim, c.spec_key), c.result)
        << c.sev.word() << " " << c.origin << " " << c.dim << " " << c.spec_key;
}

TEST(SeverityPolicy, PageNumberSeverity) {
  TargetProfile chosen;
  chosen.spec_key = "MLA";
  TargetProfile other;
  other.spec_key = "Other";
  // A target with no style key set, to compare with one that names "Other" outright.
  const TargetProfile none;
  // For these origins the result is Warn whether or not a style is chosen. Under "spec" the style
  // decides: a named one gives Warn, while "Other" or no style gives Info.
  for (const char* origin : {"user", "school", "ai_import", "questionnaire"}) {
    EXPECT_EQ(page_number_severity(origin, chosen), Severity::Warn);
    EXPECT_EQ(page_number_severity(origin, none), Severity::Warn);
  }
  EXPECT_EQ(page_number_severity("spec", chosen), Severity::Warn);
  EXPECT_EQ(page_number_severity("spec", other), Severity::Info);
  EXPECT_EQ(page_number_severity("spec", none), Severity::Info);
}

// Whole sizes lose their decimals and text is read as a number after trimming, so " 11 " gives
// "11". Whatever cannot be read as a number becomes "unknown" instead of throwing.
TEST(TextHelpers, PointTextAndHeadingLevel) {
  EXPECT_EQ(pt_txt(core::Value(12.0)), "12");
  EXPECT_EQ(pt_txt(core::Value(10.5)), "10.5");
  EXPECT_EQ(pt_txt(core::Value(" 11 ")), "11");
  EXPECT_EQ(pt_txt(core::Value()), "unknown");
  EXPECT_EQ(pt_txt(core::Value("abc")), "unknown");
  EXPECT_EQ(pt_txt(std::optional<double>()), "unknown");

  // The level is read back from the wording of the message, so changing those messages changes
  // what this returns. Level 0 does not count, and "Level 3" without the rest of the phrase is not
  // enough.
  EXPECT_EQ(finding_heading_level("Level 2 heading format"), 2);
  EXPECT_EQ(finding_heading_level("Level 1 heading numbering/case (left as-is on purpose)"), 1);
  EXPECT_EQ(finding_heading_level("Level 0 heading format"), std::nullopt);
  EXPECT_EQ(finding_heading_level("Heading levels"), std::nullopt);
  EXPECT_EQ(finding_heading_level("Level 3"), std::nullopt);
  EXPECT_EQ(finding_heading_level(""), std::nullopt);

  EXPECT_TRUE(has_leading_number("[3] Smith"));
  EXPECT_TRUE(has_leading_number("4.Title"));
  EXPECT_FALSE(has_leading_number("2020report"));
  EXPECT_FALSE(has_leading_number(""));
}

TEST(TextHelpers, TextLockNote) {
  std::vector<Finding> findings;
  // With no items nothing is appended, so callers may pass the list without checking it first.
  append_text_lock_note(findings, 1, {}, "school");
  EXPECT_TRUE(findings.empty());
  // The items are joined with a comma into one finding per call, and its message is one that
  // finding_heading_level can read.
  append_text_lock_note(findings, 1, {"numbering (I., II., III.)", "uppercase"}, "school");
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0],
            (Finding{.dimension = "heading",
                     .severity = Severity::Info,
                     .message = "Level 1 heading numbering/case (left as-is on purpose)",
                     .expected = "numbering (I., II., III.), uppercase",
                     .actual = "Text is never rewritten (format-only tool). Add the numbering or uppercasing "
                               "yourself, or use Word multi-level list numbering.",
                     .source = "school"}));
}

// as_float throws where core::py_float returns an empty optional: ValueError for text that is no
// number, TypeError for None. A caller that may meet unreadable input has to handle both.
TEST(TextHelpers, PythonFloatConversion) {
  EXPECT_EQ(as_float(core::Value(12)), 12.0);
  EXPECT_EQ(as_float(core::Value(" 12 ")), 12.0);
  EXPECT_EQ(as_float(core::Value(true)), 1.0);
  EXPECT_THROW(as_float(core::Value("abc")), core::ValueError);
  EXPECT_THROW(as_float(core::Value()), core::TypeError);
  EXPECT_EQ(core::py_float(core::Value("abc")), std::nullopt);
  // num_text keeps the decimal of a whole float and g_text drops it, so swapping them changes the
  // wording of findings.
  EXPECT_EQ(num_text(12.0), "12.0");
  EXPECT_EQ(g_text(12.0), "12");
}

}  // namespace
}  // namespace tess::engine::checker
