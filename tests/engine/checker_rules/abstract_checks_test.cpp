/*
 * Pins down the findings that the abstract rules produce when a target, holding the wanted
 * formatting, meets a profile, holding the measured formatting. Table cases fill in both objects
 * in a lambda and list the expected findings for run_cases, while the longer scenarios call
 * run_phases and inspect the returned vector. A wanted value comes either from a field set on the
 * target or from the built-in style named by spec_key, and the resolution entries feed the source
 * string of a finding. Measurements left unset stand for an abstract, or a part of it, that could
 * not be read.
 */
#include "engine/checker/check_fixture.hpp"
#include "engine/targets/target_from_spec.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using testing::F;
using testing::run_cases;
using testing::run_phases;

// No case here sets has_abstract, so the missing measurement itself leads to the "No Abstract
// section detected" text. The first case sets no wanted value on the target, yet the style key
// alone yields both the indent and the new-page finding.
TEST(AbstractChecks, Layout) {
  run_cases({check_abstract_layout},
            {
                {"baseline style wants flush left; abstract not located",
                 [](TargetProfile& t, DocumentProfile&) { t.spec_key = "APA-Student"; },
                 {F("abstract_indent", Severity::Info, "Abstract first-line indent",
                    "Abstract text is flush left (no first-line indent)",
                    "No Abstract section detected (nothing to change)", "spec"),
                  F("abstract_new_page", Severity::Info, "Abstract on new page",
                    "Abstract begins on a new page", "No Abstract section detected", "spec")}},
                {"target indent without a resolution entry: empty source",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // Without a resolution entry the source of the indent finding stays empty. The
                   // spacing rule further down behaves differently: its missing entry reads as
                   // "school".
                   t.abstract_first_line_indent_in = 0.5;
                   // This is 0.005 inches off the wanted 0.5 and still passes, while the 0.02
                   // inches of the next case warn, so the tolerance lies between the two. The
                   // actual text keeps the measured 0.505 unrounded.
                   p.abstract_first_line_indent_in = 0.505;
                 },
                 {F("abstract_indent", Severity::Pass, "Abstract first-line indent", "0.5\u2033",
                    "0.505\u2033", "")}},
                {"indent off",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.abstract_first_line_indent_in = 0.5;
                   t.resolution.set("abstract_first_line_indent_in", "template");
                   p.abstract_first_line_indent_in = 0.52;
                 },
                 {F("abstract_indent", Severity::Warn, "Abstract first-line indent", "0.5\u2033",
                    "0.52\u2033", "template")}},
                {"non-baseline target sets nothing",
                 [](TargetProfile& t, DocumentProfile&) { t.reference_style = "APA"; },
                 {}},
                {"new page wanted false, measured true",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // False is a requirement of its own, not the same as unset: it asks for the
                   // abstract to continue on the same page, so a measured true is a mismatch.
                   t.abstract_new_page = false;
                   t.resolution.set("abstract_new_page", "user");
                   p.abstract_new_page = true;
                 },
                 {F("abstract_new_page", Severity::Warn, "Abstract on new page", "continues on the same page",
                    "begins on a new page", "user")}},
                {"space after from spec origin softened; space before not measured",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.abstract_space_before_pt = 6.0;
                   // Zero is a real wanted spacing, so the rule has to test whether the field is
                   // set and not whether it is non-zero.
                   t.abstract_space_after_pt = 0.0;
                   // The origin "spec" holds this finding at Info although the measured 2.0
                   // differs from the wanted 0.0 by 2.00 pt.
                   t.resolution.set("abstract_space_after_pt", "spec");
                   p.abstract_space_after_pt = 2.0;
                 },
                 {F("abstract_space_before", Severity::Info, "Abstract space before", "6 pt",
                    "No Abstract section detected", "school"),
                  F("abstract_space_after", Severity::Info, "Abstract space after", "0 pt",
                    "2.0pt (deviation 2.00)", "spec")}},
            });
}

// Alignment, bold and italic of the heading are merged into one finding whose expected text lists
// just the wanted parts. Its fix carries true rather than the wanted values.
TEST(AbstractChecks, HeadingAndKeywords) {
  run_cases({check_abstract_heading_keywords},
            {
                {"only heading bold from a questionnaire: origin spec",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.abstract_heading_bold = true;
                   // The entry belongs to bold, but the finding still reports "spec". The
                   // lone-heading case below puts its entry on the alignment and gets
                   // "questionnaire", so the alignment's origin is what counts.
                   t.resolution.set("abstract_heading_bold", "questionnaire");
                   // Alignment is measured but not wanted, so it must appear in neither the
                   // expected nor the actual text.
                   p.abstract_heading_alignment = "center";
                   p.abstract_heading_bold = false;
                 },
                 {Finding{.dimension = "abstract_heading",
                          .severity = Severity::Warn,
                          .message = "Abstract heading",
                          .expected = "bold",
                          .actual = "not bold",
                          .source = "spec",
                          .fix = FixAction{.dimension = "abstract_heading", .value = true}}}},
                {"heading not located",
                 [](TargetProfile& t, DocumentProfile&) { t.abstract_heading_alignment = "center"; },
                 {F("abstract_heading", Severity::Info, "Abstract heading", "centered",
                    "No Abstract section detected (nothing to change)", "school")}},
                // A heading that reads "摘要" alone, the abstract itself not located: the target's own rule
                // grades it, a built-in style's does not.
                {"lone heading under the form's own rule",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.abstract_heading_alignment = "center";
                   t.abstract_heading_bold = true;
                   t.resolution.set("abstract_heading_alignment", "questionnaire");
                   p.lone_abstract_heading_alignment = "center";
                   // One wrong part is enough for Warn. The actual text still lists the matching
                   // alignment beside it: "centered, not bold".
                   p.lone_abstract_heading_bold = false;
                 },
                 {Finding{.dimension = "abstract_heading",
                          .severity = Severity::Warn,
                          .message = "Abstract heading",
                          .expected = "centered, bold",
                          .actual = "centered, not bold",
                          .source = "questionnaire",
                          .fix = FixAction{.dimension = "abstract_heading", .value = true}}}},
                {"lone heading already as the form asks",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.abstract_heading_alignment = "center";
                   t.abstract_heading_bold = true;
                   p.lone_abstract_heading_alignment = "center";
                   p.lone_abstract_heading_bold = true;
                 },
                 {F("abstract_heading", Severity::Pass, "Abstract heading", "centered, bold",
                    "centered, bold", "school")}},
                {"lone heading under a built-in style only",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // Replaces the whole target, so any field set on it earlier would be lost. Both
                   // lone values below differ from this style's "centered, bold", which means that
                   // Info can only come from leaving them ungraded.
                   t = targets::target_from_spec("APA-Student");
                   p.lone_abstract_heading_alignment = "left";
                   p.lone_abstract_heading_bold = false;
                 },
                 {F("abstract_heading", Severity::Info, "Abstract heading", "centered, bold, not italic",
                    "No Abstract section detected (nothing to change)", "spec"),
                  F("keywords", Severity::Info, "Keywords line", "label italic, indented 0.5 in",
                    "No Abstract section detected (nothing to change)", "spec")}},
                {"a located abstract's heading wins over a lone one",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.abstract_heading_alignment = "center";
                   p.abstract_heading_alignment = "center";
                   // "left" would be a mismatch, so the expected Pass shows that this value was
                   // not the one compared.
                   p.lone_abstract_heading_alignment = "left";
                 },
                 {F("abstract_heading", Severity::Pass, "Abstract heading", "centered", "centered",
                    "school")}},
                {"abstract without a Keywords line",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.keywords_label_italic = true;
                   // Without this flag the finding would speak of a missing abstract instead of a
                   // missing Keywords line.
                   p.has_abstract = true;
                 },
                 {F("keywords", Severity::Info, "Keywords line", "label italic",
                    "Abstract found, but it has no 'Keywords:' line (nothing to change)", "spec")}},
            });
  // A flush-left Keywords requirement is judged: a line indented half an inch differs.
  TargetProfile t;
  t.keywords_indent_in = 0.0;
  t.resolution.set("keywords_indent_in", "school");
  DocumentProfile p;
  p.keywords_indent_in = 0.5;
  // run_phases takes the profile before the target, the reverse of the order in the case lambdas.
  std::vector<Finding> got = run_phases({check_abstract_heading_keywords}, p, t);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].severity, Severity::Warn);
  EXPECT_EQ(got[0].source, "school");
  EXPECT_EQ(got[0].fix, (FixAction{.dimension = "keywords", .value = true}));
  // 0.05 inches off zero passes here, a wider tolerance than for the abstract's first-line indent,
  // where 0.02 inches already warns.
  p.keywords_indent_in = 0.05;
  EXPECT_EQ(run_phases({check_abstract_heading_keywords}, p, t).at(0).severity, Severity::Pass);
}

// How hard a missing abstract is graded depends on the style: Info for APA Professional, Fail for
// IEEE, and no finding when no style asks for one.
TEST(AbstractChecks, PresenceAndFormat) {
  run_cases({check_abstract_presence},
            {
                {"APA Professional, missing: soft",
                 [](TargetProfile& t, DocumentProfile&) { t.spec_key = "APA-Professional"; },
                 {F("abstract", Severity::Info, "Abstract & Keywords",
                    "An Abstract with Keywords is required (APA Professional)",
                    "No Abstract section detected", "spec")}},
                {"APA Professional, present, nothing wanted: nothing",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.spec_key = "APA-Professional";
                   p.has_abstract = true;
                 },
                 {}},
                {"IEEE, missing: hard",
                 [](TargetProfile& t, DocumentProfile&) { t.spec_key = "IEEE-Conference"; },
                 {F("abstract", Severity::Fail, "Abstract section", "An Abstract section is required",
                    "No Abstract section detected", "spec")}},
                {"style without an abstract",
                 [](TargetProfile& t, DocumentProfile&) { t.abstract_bold = true; },
                 {}},
                {"size unreadable only",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.spec_key = "APA-Professional";
                   // A size is wanted but none is measured. An unreadable value is not a
                   // deviation, so the result is Pass with a remark in the actual text.
                   t.abstract_font_size_pt = 10.0;
                   p.has_abstract = true;
                 },
                 {F("abstract", Severity::Pass, "Abstract format", "Abstract formatting as specified",
                    "size could not be read", "spec")}},
            });
  // Problems carry the four wanted values; a zero target size falls back to the style's.
  TargetProfile t;
  t.spec_key = "IEEE-Conference";
  t.abstract_font_size_pt = 0.0;
  // Unlike the zero size, an explicit false is kept as a wanted value and shows up as "not bold".
  t.abstract_bold = false;
  DocumentProfile p;
  p.has_abstract = true;
  // 12 pt against 9 pt and left against justify are the two problems reported. Bold and space
  // after are not measured, so the actual text leaves them out.
  p.abstract_font_size_pt = 12.0;
  p.abstract_alignment = "left";
  const std::vector<Finding> got = run_phases({check_abstract_presence}, p, t);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].expected, "9 pt, not bold, justify, space after 10 pt");
  EXPECT_EQ(got[0].actual, "size 12 pt, left-aligned");
  // Stops the test here if there is no fix, because the lines below dereference it.
  ASSERT_TRUE(got[0].fix);
  EXPECT_EQ(got[0].fix->dimension, "abstract");
  // The fix holds the resolved 9.0, not the target's 0.0, and includes bold and space after
  // although neither was reported as a problem.
  EXPECT_EQ(got[0].fix->value,
            core::Value(core::Dict{
                {"size_pt", 9.0}, {"bold", false}, {"alignment", "justify"}, {"space_after_pt", 10.0}}));
}

}  // namespace
}  // namespace tess::engine::checker
