/*
 * Feeds hand-filled pairs of a target (what the rules ask for) and a document (what was measured)
 * to the page and body checks, and compares the findings that come back, wording included. A table
 * row fills in only the values it needs and lists the findings it expects in order. Much turns on
 * the origin kept in the target's resolution: a key without an entry reports "spec", and a
 * mismatch there is often softened to a note where "school" or "user" gets a warning or failure.
 * Two tests outside the tables cover text where a number is needed.
 */
#include "check_fixture.hpp"
#include "engine/checker/page_setup_checks.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using testing::F;
using testing::PhaseCase;
using testing::run_cases;
using testing::set_margins;

TEST(PageSetupChecks, Margins) {
  run_cases({check_margins},
            {
                {"only the left margin is regulated",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // All four sides are measured but one key is set, so exactly one finding is
                   // due. No origin is recorded for the key, which is why the finding says "spec".
                   t.page.set("margin_left_in", 1.0);
                   set_margins(p, 1.0, 1.0, 1.0, 1.0);
                 },
                 {F("margins", Severity::Pass, "left margin", "1.0\"", "1.0\"", "spec")}},
                {"table order whatever the page order; an int prints without a point",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // The keys go in as right, left, bottom, top, yet the findings must come out as
                   // top, bottom, left, right. The integer 1 prints as 1" where the double 1.0
                   // prints as 1.0", so the stored type shows in the text.
                   t.page.set("margin_right_in", 1);
                   t.page.set("margin_left_in", 1.0);
                   t.page.set("margin_bottom_in", 1.0);
                   t.page.set("margin_top_in", 1.0);
                   // The first argument is the top side and the third is the left one, so 1.05
                   // here lands on the left margin and gives the deviation of 0.05.
                   set_margins(p, 1.0, 1.0, 1.05, 1.0);
                 },
                 {F("margins", Severity::Pass, "top margin", "1.0\"", "1.0\"", "spec"),
                  F("margins", Severity::Pass, "bottom margin", "1.0\"", "1.0\"", "spec"),
                  F("margins", Severity::Info, "left margin", "1.0\"", "1.05\" (deviation 0.05\")", "spec"),
                  F("margins", Severity::Pass, "right margin", "1\"", "1.0\"", "spec")}},
                {"no readable section: info whatever the origin",
                 [](TargetProfile& t, DocumentProfile&) {
                   // The document is left untouched, so there is nothing to compare with. Even the
                   // "school" origin, which makes real deviations count, yields only Info here.
                   t.page.set("margin_top_in", 1.0);
                   t.resolution.set("margin_top_in", "school");
                 },
                 {F("margins", Severity::Info, "top margin", "1.0\"",
                    "Could not read (document may have no section or be protected)", "school")}},
                {"a deviation against the built-in style is advisory",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // With no origin stored, the gap of 1.25 - 1.0 = 0.25 is held against the
                   // built-in style and stays Info. The next row repeats the numbers with an
                   // origin added.
                   t.spec_key = "APA-Student";
                   t.page.set("margin_left_in", 1.0);
                   set_margins(p, 1.0, 1.0, 1.25, 1.0);
                 },
                 {F("margins", Severity::Info, "left margin", "1.0\"", "1.25\" (deviation 0.25\")", "spec")}},
                {"the same deviation from the questionnaire fails",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.page.set("margin_left_in", 1.0);
                   // This entry is the only thing that lifts the 0.25 deviation from Info to Fail;
                   // the spec key plays no part in the row.
                   t.resolution.set("margin_left_in", "user");
                   set_margins(p, 1.0, 1.0, 1.25, 1.0);
                 },
                 {F("margins", Severity::Fail, "left margin", "1.0\"", "1.25\" (deviation 0.25\")", "user")}},
                {"a raw origin tag is judged hard and shown as stored",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.page.set("margin_top_in", 1.0);
                   // The tag is not translated to "user" on the way: it must appear unchanged as
                   // the finding's source. It also counts as a stated origin, so the deviation of
                   // 0.10 is a Warn and not an Info.
                   t.resolution.set("margin_top_in", "questionnaire");
                   set_margins(p, 0.9, 1.0, 1.0, 1.0);
                 },
                 {F("margins", Severity::Warn, "top margin", "1.0\"", "0.9\" (deviation 0.10\")",
                    "questionnaire")}},
                {"an unregulated page gives nothing",
                 [](TargetProfile&, DocumentProfile& p) { set_margins(p, 2.0, 2.0, 2.0, 2.0); },
                 {}},
            });
}

// Both checks run on every row, so a row that sets up only columns also proves that the paper
// check stays silent without a wanted size, and the other way round.
TEST(PageSetupChecks, ColumnsAndPaperSize) {
  run_cases(
      {check_columns, check_paper_size},
      {
          {"two columns wanted, none measured: warn even from the built-in style",
           [](TargetProfile& t, DocumentProfile&) {
             // The document's column count is not set and is reported as "1 column", so 2 against
             // 1 is a mismatch and not an unreadable value. Unlike the margins, the "spec" origin
             // does not soften it.
             t.spec_key = "IEEE-Conference";
             t.columns = 2;
           },
           {F("columns", Severity::Warn, "Column layout", "2 columns", "1 column", "spec")}},
          {"one column matches",
           [](TargetProfile& t, DocumentProfile& p) {
             // The count of one also pins the singular wording, "1 column" beside "2 columns"
             // above.
             t.columns = 1;
             p.columns = 1;
           },
           {F("columns", Severity::Pass, "Column layout", "1 column", "1 column", "spec")}},
          {"paper size unreadable",
           [](TargetProfile& t, DocumentProfile&) { t.paper_size = "A4"; },
           {F("paper_size", Severity::Info, "Paper size", "A4", "Could not read the page size", "spec")}},
          {"non-standard paper from the school",
           [](TargetProfile& t, DocumentProfile& p) {
             t.paper_size = "A4";
             t.resolution.set("paper_size", "school");
             // Only the sides are given, not a size name. 8 by 10 inches fits no known size, so
             // the text falls back to the sides with two decimals, and the "school" origin makes
             // it a Warn.
             p.paper_width_in = 8.0;
             p.paper_height_in = 10.0;
           },
           {F("paper_size", Severity::Warn, "Paper size", "A4", "non-standard (8.00 x 10.00 in)", "school")}},
          {"non-standard paper against the built-in style is advisory",
           [](TargetProfile& t, DocumentProfile& p) {
             // Same sides as the row before but no origin entry, which alone turns the Warn into
             // Info.
             t.paper_size = "A4";
             p.paper_width_in = 8.0;
             p.paper_height_in = 10.0;
           },
           {F("paper_size", Severity::Info, "Paper size", "A4", "non-standard (8.00 x 10.00 in)", "spec")}},
          {"the compared name decides; the text describes the stored sides",
           [](TargetProfile& t, DocumentProfile& p) {
             t.paper_size = "A4";
             // The name and the sides disagree on purpose. "A4" equals the wanted name, so the
             // result is Pass, while the text is worked out from 8.5 by 11 and reads "Letter".
             p.paper_size = "A4";
             p.paper_width_in = 8.5;
             p.paper_height_in = 11.0;
           },
           {F("paper_size", Severity::Pass, "Paper size", "A4", "Letter", "spec")}},
          {"names compare case-sensitively",
           [](TargetProfile& t, DocumentProfile& p) {
             // Only the letter case differs between wanted and measured name, and that is enough
             // for a Warn. Font names further down are compared without case, so the two rules
             // must not be merged.
             t.paper_size = "a4";
             t.resolution.set("paper_size", "user");
             p.paper_size = "A4";
             p.paper_width_in = 8.27;
             p.paper_height_in = 11.69;
           },
           {F("paper_size", Severity::Warn, "Paper size", "a4", "A4", "user")}},
          {"empty paper size and no columns give nothing",
           [](TargetProfile& t, DocumentProfile&) { t.paper_size = ""; },
           {}},
      });
  // The longer side comes first here and the size is still recognised, so a landscape page keeps
  // its name. With one side absent the answer is "unknown" and no size is guessed from the other.
  EXPECT_EQ(describe_paper_size(11.69, 8.27), "A4");
  EXPECT_EQ(describe_paper_size(8.5, std::nullopt), "unknown");
}

TEST(BodyTextChecks, FontAndSize) {
  run_cases(
      {check_body_font, check_body_font_size},
      {
          {"font names compare without case",
           [](TargetProfile& t, DocumentProfile& p) {
             // Both names are printed with their own capitals, so folding the case may affect the
             // comparison only and not the text of the finding.
             t.page.set("font_family", "Times New Roman");
             p.font_family = "times new roman";
           },
           {F("font", Severity::Pass, "Body font", "Times New Roman", "times new roman", "spec")}},
          {"the expected name inside the measured one passes",
           [](TargetProfile& t, DocumentProfile& p) {
             // "Times" is contained in "Times New Roman", which is enough for a Pass even under a
             // school template. The next row swaps the two names and must warn.
             t.page.set("font_family", "Times");
             t.resolution.set("font_family", "school");
             p.font_family = "Times New Roman";
           },
           {F("font", Severity::Pass, "Body font", "Times", "Times New Roman", "school")}},
          {"but not the other way round",
           [](TargetProfile& t, DocumentProfile& p) {
             t.page.set("font_family", "Times New Roman");
             t.resolution.set("font_family", "school");
             p.font_family = "Times";
           },
           {F("font", Severity::Warn, "Body font", "Times New Roman", "Times", "school")}},
          {"unknown font from the built-in style is advisory",
           [](TargetProfile& t, DocumentProfile&) { t.page.set("font_family", "Arial"); },
           {F("font", Severity::Info, "Body font", "Arial", "unknown", "spec")}},
          {"an allowed font of the built-in style passes",
           [](TargetProfile& t, DocumentProfile& p) {
             // Calibri does not match the wanted name. It passes because the font has no origin
             // entry, so the list of fonts that belongs to this spec key applies.
             t.spec_key = "APA-Student";
             t.page.set("font_family", "Times New Roman");
             p.font_family = "Calibri";
           },
           {F("font", Severity::Pass, "Body font", "Times New Roman", "Calibri", "spec")}},
          {"the allow-list is not consulted for a school template",
           [](TargetProfile& t, DocumentProfile& p) {
             t.spec_key = "APA-Student";
             t.page.set("font_family", "Times New Roman");
             // The spec key is still set, so this origin alone shuts out the style's own font list
             // and leaves a plain name mismatch.
             t.resolution.set("font_family", "school");
             p.font_family = "Calibri";
           },
           {F("font", Severity::Warn, "Body font", "Times New Roman", "Calibri", "school")}},
          {"a size the built-in style pairs with the font is judged elsewhere",
           [](TargetProfile& t, DocumentProfile& p) {
             t.spec_key = "APA-Student";
             // 11 against 12 would be a deviation of 1.00, but Calibri at 11 is a pair this style
             // accepts, so no size finding comes out at all, not even a Pass. The font check is
             // silent too, since no family is wanted.
             t.page.set("font_size_pt", 12);
             p.font_family = "Calibri";
             p.font_size_pt = 11.0;
           },
           {}},
          {"the same size from the school is graded",
           [](TargetProfile& t, DocumentProfile& p) {
             t.spec_key = "APA-Student";
             t.page.set("font_size_pt", 12);
             // With an origin stated for the size, the pairing no longer excuses it: 12 - 11 =
             // 1.00 is graded and fails. The integer prints as "12pt", the measured double as
             // "11.0pt".
             t.resolution.set("font_size_pt", "school");
             p.font_family = "Calibri";
             p.font_size_pt = 11.0;
           },
           {F("font_size", Severity::Fail, "Body font size", "12pt", "11.0pt (deviation 1.00)", "school")}},
          {"size unreadable",
           [](TargetProfile& t, DocumentProfile&) { t.page.set("font_size_pt", 12); },
           {F("font_size", Severity::Info, "Body font size", "12pt",
              "Could not read (unable to determine this dimension from the document)", "spec")}},
          {"a decimal size prints as stored",
           [](TargetProfile& t, DocumentProfile& p) {
             t.page.set("font_size_pt", 12.0);
             // A gap of 0.2 is within tolerance, and a passing finding shows the measured size
             // without any deviation text.
             p.font_size_pt = 12.2;
           },
           {F("font_size", Severity::Pass, "Body font size", "12.0pt", "12.2pt", "spec")}},
      });
}

// Five checks run on every row, so a row that sets one key also proves that the other checks say
// nothing when their keys are absent.
TEST(BodyTextChecks, SpacingAlignmentIndentHeader) {
  run_cases(
      {check_line_spacing, check_body_alignment, check_first_line_indent, check_header_distance,
       check_paragraph_spacing},
      {
          {"double spacing wanted by the questionnaire",
           [](TargetProfile& t, DocumentProfile& p) {
             t.page.set("line_spacing", 2.0);
             // The stated origin lets the gap of 2.0 - 1.0 = 1.00 reach Fail.
             t.resolution.set("line_spacing", "user");
             p.line_spacing = 1.0;
           },
           {F("line_spacing", Severity::Fail, "Line spacing", "2.0x", "1.0x (deviation 1.00)", "user")}},
          {"APA keeps warn for alignment",
           [](TargetProfile& t, DocumentProfile& p) {
             t.spec_key = "APA-Student";
             // Alignment is stored as a code and shown as a label, "justify" as "Justified". With
             // origin "spec" this mismatch would be expected to soften, but under this spec key it
             // stays a Warn.
             t.page.set("body_alignment", "justify");
             p.body_alignment = "left";
           },
           {F("alignment", Severity::Warn, "Body alignment", "Justified", "Left", "spec")}},
          {"MLA makes it advisory",
           [](TargetProfile& t, DocumentProfile& p) {
             // Only the spec key differs from the row before, and the result drops from Warn to
             // Info. The softening therefore depends on the style and not on the origin alone.
             t.spec_key = "MLA";
             t.page.set("body_alignment", "justify");
             p.body_alignment = "left";
           },
           {F("alignment", Severity::Info, "Body alignment", "Justified", "Left", "spec")}},
          {"alignment inherited from styles",
           [](TargetProfile& t, DocumentProfile&) {
             t.page.set("body_alignment", "left");
             // The origin is stated but no alignment was measured, so the finding is a note, as
             // with an unreadable margin.
             t.resolution.set("body_alignment", "school");
           },
           {F("alignment", Severity::Info, "Body alignment", "Left",
              "Could not read (all paragraph alignment inherits from styles)", "school")}},
          {"an empty alignment is not graded; a zero indent is",
           [](TargetProfile& t, DocumentProfile& p) {
             // An empty string counts as no rule, while 0 is a real wish for no indent. A test for
             // "is it set" must therefore not treat zero as absent. The integer 0 prints as 0.0
             // here, unlike the integer margin above.
             t.page.set("body_alignment", "");
             t.page.set("first_line_indent_in", 0);
             t.resolution.set("first_line_indent_in", "school");
             p.first_line_indent_in = 0.0;
           },
           {F("first_line_indent", Severity::Pass, "Body first-line indent", "0.0\u2033", "0.0\u2033",
              "school")}},
          {"APA keeps warn for the indent",
           [](TargetProfile& t, DocumentProfile& p) {
             t.spec_key = "APA-Professional";
             t.page.set("first_line_indent_in", 0.5);
             // The measured zero is a value and not a gap in the reading, so it is graded: 0.5 -
             // 0.0 = 0.50, kept at Warn for this style.
             p.first_line_indent_in = 0.0;
           },
           {F("first_line_indent", Severity::Warn, "Body first-line indent", "0.5\u2033",
              "0.0\u2033 (deviation 0.50)", "spec")}},
          {"header distance unreadable, then graded",
           [](TargetProfile& t, DocumentProfile&) {
             t.page.set("header_distance_in", 0.5);
             t.resolution.set("header_distance_in", "ai_import");
           },
           {F("header_distance", Severity::Info, "Header distance from top", "0.5\u2033",
              "Could not read (document has no section header distance set)", "ai_import")}},
          {"header distance off by more than the fail limit",
           [](TargetProfile& t, DocumentProfile& p) {
             t.page.set("header_distance_in", 0.5);
             t.resolution.set("header_distance_in", "ai_import");
             // 0.7 - 0.5 = 0.20 fails. The origin "ai_import" is graded as hard as "user" or
             // "school" are elsewhere.
             p.header_distance_in = 0.7;
           },
           {F("header_distance", Severity::Fail, "Header distance from top", "0.5\u2033",
              "0.7\u2033 (deviation 0.20)", "ai_import")}},
          {"space before then after; a text value is read as a number",
           [](TargetProfile& t, DocumentProfile& p) {
             // The text "12" is turned into a number and printed as 12.0, and 12 - 10 = 2.00
             // fails. It is set before the other key, yet the space before the paragraph must be
             // reported first.
             t.page.set("space_after_pt", "12");
             t.page.set("space_before_pt", 0);
             // Origins are kept per key: this one covers the space after, while the space before
             // still reports "spec" in the same run.
             t.resolution.set("space_after_pt", "school");
             p.space_before_pt = 0.0;
             p.space_after_pt = 10.0;
           },
           {F("space_before", Severity::Pass, "Space before paragraph", "0.0pt", "0.0pt", "spec"),
            F("space_after", Severity::Fail, "Space after paragraph", "12.0pt", "10.0pt (deviation 2.00)",
              "school")}},
      });
}

// The full pass is run here and not a single check, so the error must travel out of it uncaught.
// The empty document shows that the wanted value is converted even when no indent was measured.
TEST(BodyTextChecks, UnreadableIndentValueEndsThePass) {
  TargetProfile t;
  t.page.set("first_line_indent_in", "half an inch");
  EXPECT_THROW(check_profile(DocumentProfile{}, t), core::ValueError);
}

}  // namespace
}  // namespace tess::engine::checker

namespace tess::engine::checker {
namespace {

// Margins differ from the indent above: a text value is harmless while nothing is measured and is
// merely printed, but it is not converted to a number, so the comparison throws.
TEST(PageSetupChecks, ExpectedValueTakesPartOnlyWithAMeasurement) {
  TargetProfile t;
  t.page.set("margin_top_in", "1.0");
  DocumentProfile p;
  const std::vector<Finding> unread = testing::run_phases({check_margins}, p, t);
  // Stops the test on a wrong count, since the lines below index the first element.
  ASSERT_EQ(unread.size(), 1u);
  EXPECT_EQ(unread[0].expected, "1.0\"");
  EXPECT_EQ(unread[0].severity, Severity::Info);
  // The same target is used again and only the measurement is new, which ties the exception to the
  // comparison itself.
  testing::set_margins(p, 1.0, 1.0, 1.0, 1.0);
  EXPECT_THROW(testing::run_phases({check_margins}, p, t), core::TypeError);
}

}  // namespace
}  // namespace tess::engine::checker
