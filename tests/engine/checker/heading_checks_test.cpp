/*
 * Tests the phases that judge headings: the notice about a document title, the number of heading
 * levels, and the format of each level. Each case sets only the target rules and measured values
 * it needs, and run_cases compares the complete list of findings, so an extra finding fails a case
 * just as a missing one does. The per-level cases build on each other's rules: differences outrank
 * unreadable values, deeper levels borrow the deepest rule, and the origin of the rules decides
 * the severity or whether a deeper level is judged at all.
 */
#include "check_fixture.hpp"
#include "engine/targets/heading_rules.hpp"

// Samples are written with designated initialisers naming only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using testing::F;
using testing::PhaseCase;
using testing::run_cases;

// Must equal the text that append_text_lock_note writes, character for character, since findings
// are compared whole.
const std::string LOCK_ADVICE =
    "Text is never rewritten (format-only tool). Add the numbering or uppercasing yourself, or use Word "
    "multi-level list numbering.";

TEST(HeadingChecks, DocumentTitleNotice) {
  // The common end of the notice. Each case puts its size in front, "16" when it is known and "?"
  // when it is not.
  const std::string tail =
      "pt, centered, bold) \u2014 it is the paper title, so it was not counted as a heading level";
  run_cases(
      {check_doc_title_notice},
      {
          {"title found, no title page",
           [](TargetProfile&, DocumentProfile& p) {
             // Index 0 is a valid position, so the phase has to test whether an index is set and
             // not whether it is nonzero.
             p.doc_title_index = 0;
             p.doc_title_size_pt = 16.0;
           },
           {F("doc_title", Severity::Info, "Document title", "", "Found on page 1 (16" + tail, "document")}},
          {"size unknown",
           [](TargetProfile&, DocumentProfile& p) { p.doc_title_index = 3; },
           {F("doc_title", Severity::Info, "Document title", "", "Found on page 1 (?" + tail, "document")}},
          {"the title-page checks judge it instead",
           [](TargetProfile&, DocumentProfile& p) {
             // The title is still set here; only the detected title page silences the notice.
             p.doc_title_index = 0;
             p.title_page.title_page_detected = true;
           },
           {}},
      });
}

TEST(HeadingChecks, HeadingLevels) {
  // Shared by the first two cases, which have the same input apart from the style: only the
  // severity changes, from Info under MLA to Warn under APA.
  const std::string none = "No Heading styles detected (manual bold may be used instead of styles)";
  run_cases({check_heading_levels},
            {
                {"no heading styles, MLA: advisory",
                 [](TargetProfile& t, DocumentProfile&) {
                   t.spec_key = "MLA";
                   // No resolution entry is recorded for heading_levels, so the finding's source
                   // falls back to "spec".
                   t.heading_levels = 3;
                 },
                 {F("heading", Severity::Info, "Heading levels", "\u22643 levels", none, "spec")}},
                {"no heading styles, APA keeps warn",
                 [](TargetProfile& t, DocumentProfile&) {
                   t.spec_key = "APA-Student";
                   t.heading_levels = 3;
                 },
                 {F("heading", Severity::Warn, "Heading levels", "\u22643 levels", none, "spec")}},
                {"one inferred level",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.heading_levels = 3;
                   t.resolution.set("heading_levels", "school");
                   // Marks the measured formats as inferred from manual formatting. The phase then
                   // counts the entries of heading_formats and reports Info instead of saying that
                   // no headings were found.
                   p.heading_formats_are_pseudo = true;
                   // An empty format still counts as a level, since it is the key that matters
                   // here. One entry gives "1 level" and two give "2 levels".
                   p.heading_formats[1] = {};
                 },
                 {F("heading", Severity::Info, "Heading levels", "\u22643 levels",
                    "No Heading styles; 1 level recognised from manual bold headings and section numbering "
                    "(levels are "
                    "inferred)",
                    "school")}},
                {"two inferred levels",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.heading_levels = 3;
                   p.heading_formats_are_pseudo = true;
                   // Level 2 is added before level 1 to show that the count does not depend on the
                   // order of insertion.
                   p.heading_formats[2] = {};
                   p.heading_formats[1] = {};
                 },
                 {F("heading", Severity::Info, "Heading levels", "\u22643 levels",
                    "No Heading styles; 2 levels recognised from manual bold headings and section numbering "
                    "(levels are "
                    "inferred)",
                    "spec")}},
                {"too many levels",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.heading_levels = 3;
                   t.resolution.set("heading_levels", "user");
                   // 4 exceeds the limit of 3. Too many levels is a Warn even when the limit comes
                   // from the user, not a Fail.
                   p.heading_levels_used = 4;
                 },
                 {F("heading", Severity::Warn, "Heading levels", "\u22643 levels",
                    "Detected 4 levels (exceeds \u22643)", "user")}},
                {"within the limit",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.heading_levels = 3;
                   // The limit is inclusive at the top and a document may use fewer levels, so 2
                   // of 3 passes and the style names are listed as evidence.
                   p.heading_levels_used = 2;
                   p.heading_styles = {"Heading 1", "Heading 2"};
                 },
                 {F("heading", Severity::Pass, "Heading levels", "\u22643 levels",
                    "Detected 2 levels (styles: Heading 1, Heading 2)", "spec")}},
                {"a heading style without a name is left out of the list",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.heading_levels = 3;
                   p.heading_levels_used = 2;
                   p.heading_styles = {"Heading 1", ""};
                 },
                 {F("heading", Severity::Pass, "Heading levels", "\u22643 levels",
                    "Detected 2 levels (styles: Heading 1)", "spec")}},
                {"no names at all",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.heading_levels = 2;
                   p.heading_levels_used = 1;
                   // Once the empty name is dropped nothing is left to list, and the text says
                   // "none" instead of showing an empty pair of brackets. The wording here stays
                   // "1 levels", unlike that of the inferred case.
                   p.heading_styles = {""};
                 },
                 {F("heading", Severity::Pass, "Heading levels", "\u22642 levels",
                    "Detected 1 levels (styles: none)", "spec")}},
                {"zero levels are not regulated",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // A limit of 0 means no limit is set. Read literally, the two levels used here
                   // would exceed it.
                   t.heading_levels = 0;
                   p.heading_levels_used = 2;
                 },
                 {}},
            });
}

// A target rule map entry from field/value pairs.
core::Dict rule(std::initializer_list<std::pair<core::Value, core::Value>> fields) {
  // A property missing from the map is not required, whereas false or 0 is a real requirement; the
  // cases below rely on that difference.
  return core::Dict(fields);
}

// Each case gives rules per level on the target side and measurements per level on the document
// side. A property left unset in the measurement means it could not be read, which is not the same
// as a measured false or 0.
TEST(HeadingChecks, PerLevelFormat) {
  run_cases(
      {check_heading_formats},
      {
          {"everything matches; origin falls back to the target's source",
           [](TargetProfile& t, DocumentProfile& p) {
             // With no resolution entry for heading_formats, the finding takes its source from the
             // target itself.
             t.source = "template";
             // The rule holds the int 14 and the measurement the double 14.0, so sizes must
             // compare as numbers and not by kind or text.
             t.heading_formats.set(1, rule({{"alignment", "center"}, {"bold", true}, {"size_pt", 14}}));
             p.heading_formats[1] = {.alignment = "center", .bold = true, .size_pt = 14.0};
           },
           {F("heading", Severity::Pass, "Level 1 heading format", "centered, bold, 14 pt", "Matches",
              "template")}},
          {"alignment differs (fail from a school rule)",
           [](TargetProfile& t, DocumentProfile& p) {
             t.resolution.set("heading_formats", "school");
             // Bold matches and is left out of the finding: when something differs, both texts
             // name only the properties that differ.
             t.heading_formats.set(1, rule({{"alignment", "center"}, {"bold", true}}));
             p.heading_formats[1] = {.alignment = "left", .bold = true};
           },
           {F("heading", Severity::Fail, "Level 1 heading format", "Center", "Left", "school")}},
          {"bold false is a requirement; font compared trimmed and folded; sizes and indent by number",
           [](TargetProfile& t, DocumentProfile& p) {
             // With an empty source and no resolution entry, the origin falls back to "school",
             // which also keeps the Fail from being softened.
             t.source = "";
             // Of four rules three are broken. The font passes because case and surrounding spaces
             // are ignored; size is 13.5 against 14, indent true stands for 0.5″ against a
             // measured 0, and bold is on where the rule forbids it.
             t.heading_formats.set(1, rule({{"bold", false},
                                            {"font_family", "Times New Roman"},
                                            {"size_pt", 14},
                                            {"indent", true}}));
             p.heading_formats[1] = {
                 .bold = true, .indent_in = 0.0, .font_family = " times new roman", .size_pt = 13.5};
           },
           {F("heading", Severity::Fail, "Level 1 heading format", "size 14pt, indent 0.5\u2033, not bold",
              "size 13.5pt, indent 0\u2033, bold", "school")}},
          {"spacing within 0.1 pt matches; line spacing and page break differ",
           [](TargetProfile& t, DocumentProfile& p) {
             t.resolution.set("heading_formats", "user");
             t.heading_formats.set(2, rule({{"space_before_pt", 12},
                                            {"space_after_pt", 12},
                                            {"line_spacing", 2},
                                            {"page_break_before", true}}));
             // 12.05 is 0.05 pt from the required 12 and so counts as equal, while 13.0 is 1 pt
             // off and is reported. Space before is therefore missing from both texts.
             p.heading_formats[2] = {.page_break_before = false,
                                     .space_before_pt = 12.05,
                                     .space_after_pt = 13.0,
                                     .line_spacing = 1.5};
           },
           {F("heading", Severity::Fail, "Level 2 heading format",
              "page break before, space after 12 pt, line spacing 2x",
              "no page break before, space after 13 pt, line spacing 1.5x", "user")}},
          {"only an unreadable value: info",
           [](TargetProfile& t, DocumentProfile& p) {
             t.resolution.set("heading_formats", "school");
             t.heading_formats.set(1, rule({{"alignment", "center"}, {"bold", true}}));
             // Bold is left unset, so it is unreadable. Nothing is known to be wrong, hence Info
             // with the full rule as the expected text.
             p.heading_formats[1] = {.alignment = "center"};
           },
           {F("heading", Severity::Info, "Level 1 heading format", "centered, bold", "Could not read: bold",
              "school")}},
          {"a difference and an unreadable value",
           [](TargetProfile& t, DocumentProfile& p) {
             t.resolution.set("heading_formats", "school");
             t.heading_formats.set(1,
                                   rule({{"alignment", "center"}, {"bold", true}, {"font_family", "Arial"}}));
             // One real difference is enough for Fail. The expected text names only the alignment,
             // and the unreadable font and bold are appended to the actual text, so the user sees
             // what was not judged.
             p.heading_formats[1] = {.alignment = "left"};
           },
           {F("heading", Severity::Fail, "Level 1 heading format", "Center",
              "Left, could not read: font, bold", "school")}},
          {"numbering is left to the user: a note follows the level",
           [](TargetProfile& t, DocumentProfile& p) {
             t.resolution.set("heading_formats", "school");
             t.heading_formats.set(1, rule({{"number_prefix", "roman"}, {"uppercase", true}}));
             // The heading breaks the uppercase rule and shows no numbering, yet the format
             // passes, because both would mean rewriting text. They go into the separate Info note
             // that follows, which needs uppercase measured as false to list it.
             p.heading_formats[1] = {.uppercase = false};
           },
           {F("heading", Severity::Pass, "Level 1 heading format", "uppercase, numbered (roman)", "Matches",
              "school"),
            F("heading", Severity::Info, "Level 1 heading numbering/case (left as-is on purpose)",
              "numbering (I., II., III.), uppercase", LOCK_ADVICE, "school")}},
          {"a numbering prefix of another kind and an unknown case are not reported",
           [](TargetProfile& t, DocumentProfile& p) {
             t.resolution.set("heading_formats", "school");
             t.heading_formats.set(1, rule({{"number_prefix", "roman"}, {"uppercase", true}}));
             // A prefix is present, though not the roman one, and uppercase is unset. Neither is a
             // known absence, so no note is added after the pass.
             p.heading_formats[1] = {.number_prefix = "number"};
           },
           {F("heading", Severity::Pass, "Level 1 heading format", "uppercase, numbered (roman)", "Matches",
              "school")}},
          {"a declared level the document lacks gives nothing",
           [](TargetProfile& t, DocumentProfile& p) {
             t.resolution.set("heading_formats", "school");
             t.heading_formats.set(1, rule({{"bold", true}}));
             // The level 2 rule has no measured counterpart. The phase reports on levels the
             // document has, so an unused rule costs nothing.
             t.heading_formats.set(2, rule({{"bold", true}}));
             p.heading_formats[1] = {.bold = true};
           },
           {F("heading", Severity::Pass, "Level 1 heading format", "bold", "Matches", "school")}},
          // A deeper level is graded against the deepest rule, which the fix gives it: its size and
          // alignment, which that rule does not state, are no fault.
          {"deeper measured levels are graded against the deepest rule",
           [](TargetProfile& t, DocumentProfile& p) {
             t.resolution.set("heading_formats", "user");
             t.heading_formats.set(1, rule({{"bold", true}}));
             // A required space of 0 pt is a real rule: level 4 below, with 10 pt, breaks it.
             t.heading_formats.set(2, rule({{"italic", true}, {"space_before_pt", 0}}));
             p.heading_formats[1] = {.bold = true};
             p.heading_formats[2] = {.italic = true, .space_before_pt = 0.0};
             p.heading_formats[3] = {
                 .alignment = "left", .italic = true, .size_pt = 12.0, .space_before_pt = 0.0};
             // Both inherited rules are broken, but the result is Warn and not the Fail a declared
             // level would get from the same origin.
             p.heading_formats[4] = {.italic = false, .space_before_pt = 10.0};
             // The spacing matches and italic is unset, so the inherited rule cannot be fully
             // judged and the level gets Info, as a declared level would.
             p.heading_formats[5] = {.space_before_pt = 0.0};
           },
           {F("heading", Severity::Pass, "Level 1 heading format", "bold", "Matches", "user"),
            F("heading", Severity::Pass, "Level 2 heading format", "italic, 0 pt before", "Matches", "user"),
            F("heading", Severity::Pass, "Level 3 heading format",
              "Falls back to level 2 rules (italic, 0 pt before)", "Matches", "user"),
            F("heading", Severity::Warn, "Level 4 heading format",
              "Falls back to level 2 rules (italic, 0 pt before): italic, space before 0 pt",
              "not italic, space before 10 pt", "user"),
            F("heading", Severity::Info, "Level 5 heading format",
              "Falls back to level 2 rules (italic, 0 pt before)", "Could not read: italic", "user")}},
          // A head below numbered levels stands outside the numbering; the fix leaves it, and the notice
          // names its size and alignment only.
          {"a level below a numbered deepest rule is a notice",
           [](TargetProfile& t, DocumentProfile& p) {
             t.resolution.set("heading_formats", "user");
             t.heading_formats.set(1, rule({{"bold", true}}));
             t.heading_formats.set(2, rule({{"italic", true}, {"number_prefix", "number"}}));
             p.heading_formats[1] = {.bold = true};
             p.heading_formats[2] = {.italic = true, .number_prefix = "number"};
             // Italic is not measured here, yet no unreadable value is reported. Because the
             // deepest rule carries a number_prefix, level 3 is not compared with it and gets a
             // Warn that describes the heading instead.
             p.heading_formats[3] = {.alignment = "center", .size_pt = 10.0};
           },
           {F("heading", Severity::Pass, "Level 1 heading format", "bold", "Matches", "user"),
            F("heading", Severity::Pass, "Level 2 heading format", "italic, numbered (number)", "Matches",
              "user"),
            F("heading", Severity::Warn, "Level 3 heading format",
              "Falls back to level 2 rules (italic, numbered (number))", "size 10.0pt, align center",
              "user")}},
          // A template's rules are the levels it shows: a deeper level has no rule to fall short of.
          {"a template's levels invent no deeper rule",
           [](TargetProfile& t, DocumentProfile& p) {
             // This origin tag is what switches the fallback off. Two levels are declared and a
             // third is measured, as in the "user" case above, yet level 3 gives no finding at
             // all.
             t.resolution.set("heading_formats", "school-comment");
             t.heading_formats.set(1, rule({{"bold", true}}));
             t.heading_formats.set(2, rule({{"italic", true}}));
             p.heading_formats[1] = {.bold = true};
             p.heading_formats[2] = {.italic = true};
             p.heading_formats[3] = {
                 .alignment = "left", .italic = true, .size_pt = 12.0, .space_before_pt = 0.0};
           },
           {F("heading", Severity::Pass, "Level 1 heading format", "bold", "Matches", "school-comment"),
            F("heading", Severity::Pass, "Level 2 heading format", "italic", "Matches", "school-comment")}},
          {"one declared level gives no fallback notice",
           [](TargetProfile& t, DocumentProfile& p) {
             t.resolution.set("heading_formats", "school");
             t.heading_formats.set(1, rule({{"bold", true}}));
             p.heading_formats[1] = {.bold = true};
             // Level 2 is measured but only level 1 is declared, so there is no fallback and the
             // level is skipped. The fallback cases above all declare two levels.
             p.heading_formats[2] = {.size_pt = 12.0};
           },
           {F("heading", Severity::Pass, "Level 1 heading format", "bold", "Matches", "school")}},
          {"against the built-in style a failing level is advisory, but APA keeps warn",
           [](TargetProfile& t, DocumentProfile& p) {
             t.spec_key = "APA-Student";
             // The same mismatch gave Fail from a school rule above. The "spec" origin softens it,
             // and heading is one of the dimensions that stop at Warn under an APA style instead
             // of dropping to Info.
             t.resolution.set("heading_formats", "spec");
             t.heading_formats.set(1, rule({{"alignment", "center"}}));
             p.heading_formats[1] = {.alignment = "left"};
           },
           {F("heading", Severity::Warn, "Level 1 heading format", "Center", "Left", "spec")}},
      });
}

TEST(HeadingChecks, NoRulesNoFindings) {
  DocumentProfile p;
  p.heading_formats[1] = {.bold = true};
  // A default target has no heading rules, so a measured level alone must produce nothing, not
  // even a pass.
  EXPECT_TRUE(testing::run_phases({check_heading_formats}, p, TargetProfile{}).empty());
}

}  // namespace
}  // namespace tess::engine::checker
