/*
 * Tests the checks for page numbers, running heads and the APA font list by comparing the findings
 * they return for hand-filled targets and profiles. Tables of cases go through run_cases, where
 * each row sets up its inputs and lists what it expects, an empty list meaning silence. Where one
 * input is varied step by step, run_phases is called directly and the findings are read by index.
 * For page number and running head rules, the source of a finding follows the origin recorded in
 * the target's resolution map, and is "spec" when none is recorded.
 */
#include "engine/checker/check_fixture.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using testing::F;
using testing::run_cases;
using testing::run_phases;

TEST(PageNumberChecks, Position) {
  run_cases(
      {check_page_number},
      {
          {"style position on a non-baseline target: info",
           [](TargetProfile& t, DocumentProfile&) { t.reference_style = "APA"; },
           {F("page_number", Severity::Info, "Page number", "Page number at top-right of the header",
              "No page number found in the header or footer", "spec")}},
          {"questionnaire bottom-center, found in the header right-aligned",
           [](TargetProfile& t, DocumentProfile& p) {
             t.page_number_position = "bottom-center";
             // An origin of "questionnaire" is reported as "user" in the finding.
             t.resolution.set("page_number_position", "questionnaire");
             p.page_number_present = true;
             // The wanted "bottom-center" means the footer and a centred number. Here both the
             // place and the alignment differ, and one warning names the two together.
             p.page_number_in = "header";
             p.page_number_alignment = "right";
           },
           {F("page_number", Severity::Warn, "Page number position", "bottom-center of the footer",
              "Page number is placed in the header and right-aligned", "user")}},
          {"unknown place and alignment; typed number",
           [](TargetProfile& t, DocumentProfile& p) {
             t.page_number_position = "top-center";
             // The number is known to exist but not where it stands. Nothing contradicts the
             // wanted position, so the position passes.
             p.page_number_present = true;
             // A typed number is reported next to the position result, not in place of it, with
             // "doc" as the source because it is a fact about the document and not a style rule.
             p.page_number_is_static = true;
             p.page_number_static_text = "Page 3";
           },
           {F("page_number", Severity::Pass, "Page number", "top-center", "Present at top-center", "spec"),
            F("page_number", Severity::Info, "Page number is typed, not automatic",
              "An automatic PAGE field (so Word renumbers every page by itself)",
              "Typed page number \"Page 3\" \u2014 the fix replaces only the digits with a PAGE field "
              "and keeps "
              "the surrounding text",
              "doc")}},
          {"no wanted position: nothing",
           [](TargetProfile&, DocumentProfile& p) {
             p.page_number_present = true;
             // The note about a typed number also needs a wanted position; without one the check
             // says nothing at all.
             p.page_number_is_static = true;
           },
           {}},
      });
}

// Sets the style key and leaves everything else at its default, so the result can only come from
// the built-in rules of that style.
TargetProfile target_with_key(const char* key) {
  TargetProfile t;
  t.spec_key = std::string(key);
  return t;
}

TEST(PageNumberChecks, BuiltInRunningHead) {
  const TargetProfile apa = target_with_key("APA-Professional");
  // Shared by the APA steps below. Header fields set in one step stay set for the next.
  DocumentProfile p;
  std::vector<Finding> got = run_phases({check_running_head_spec}, p, apa);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], F("running_head", Severity::Warn, "Running head",
                      "Short title in the header (\u2264 50 characters) + page number",
                      "No running-head text detected in the header (APA Professional requires a short title)",
                      "spec"));

  // Exactly 50 characters still pass, so the limit includes 50.
  p.header_text = std::string(50, 'A');
  EXPECT_EQ(run_phases({check_running_head_spec}, p, apa)[0],
            F("running_head", Severity::Pass, "Running head length", "\u2264 50 characters", "50 characters",
              "spec"));
  // Over the limit, and also longer than the quoted part: the message gives the real length of 72
  // but shows only the first 60 characters and an ellipsis.
  p.header_text = std::string(72, 'B');
  got = run_phases({check_running_head_spec}, p, apa);
  EXPECT_EQ(got[0].severity, Severity::Warn);
  EXPECT_EQ(got[0].actual, "72 characters: " + std::string(60, 'B') + "\u2026");
  // Sections with heads of their own: the length is that of the longest head one page shows, not of all
  // of them joined.
  p.header_text = std::string(17, 'C') + " " + std::string(35, 'D');
  // Joined, the two heads make 17 + 1 + 35 = 53 characters, which would be over the limit. The
  // longest single head has 35 and is the one measured.
  p.header_longest = std::string(35, 'D');
  EXPECT_EQ(run_phases({check_running_head_spec}, p, apa)[0].actual, "35 characters");
  // One character over the limit. It is quoted in full without an ellipsis, since 51 is still
  // below the cut at 60.
  p.header_longest = std::string(51, 'D');
  EXPECT_EQ(run_phases({check_running_head_spec}, p, apa)[0].actual,
            "51 characters: " + std::string(51, 'D'));

  const TargetProfile mla = target_with_key("MLA");
  // Returns the whole first finding, so callers can look at its severity or its text. Each call
  // builds a new profile, and at(0) throws if the check reported nothing.
  const auto mla_actual = [&](std::string header, bool field, std::string surname = "Smith") {
    DocumentProfile d;
    d.header_text = std::move(header);
    d.page_number_present = field;
    d.name_line_surname = std::move(surname);
    return run_phases({check_running_head_spec}, d, mla).at(0);
  };
  const std::string ivanov = "\u0418\u0432\u0430\u043d\u043e\u0432";
  // The page field supplies the number but the header has no surname, so the empty text is quoted
  // and the name is asked for.
  EXPECT_EQ(mla_actual("", true).actual,
            "Header text detected: ''; MLA expects your last name followed by the page number");
  // There is no page field, so the digit in the header text counts as the page number. The
  // Cyrillic surname matches as well, so the comparison is not limited to Latin letters.
  EXPECT_EQ(mla_actual(ivanov + " 3", false, ivanov).severity, Severity::Pass);
  // A number without a name does not pass, even though a surname is known from the paper.
  EXPECT_EQ(mla_actual("12", false).severity, Severity::Warn);
  // The opposite case: the surname matches, but there is neither a page field nor a digit in the
  // text.
  EXPECT_EQ(mla_actual("Smith", false).actual, "Running head has a name but no page number detected");
  EXPECT_EQ(mla_actual("", false).actual,
            "No header text detected (MLA requires a running head with your last name + page number)");
  // Only the surname of the paper's name line passes, in any letter case, as a word of its own.
  struct NameCase {
    std::string header, surname;
    Severity want;
  };
  // An empty surname matches nothing, so "Overview 1" and "i 1" warn instead of having their first
  // word taken for a name. "Smithson 1" contains "Smith" but not as a separate word, so it warns
  // too.
  for (const NameCase& c : std::vector<NameCase>{
           {"Smith 1", "Smith", Severity::Pass},
           {"SMITH 1", "Smith", Severity::Pass},
           {"Overview 1", "", Severity::Warn},
           {"1 2", "", Severity::Warn},
           {"Jones 1", "Smith", Severity::Warn},
           {"Smithson 1", "Smith", Severity::Warn},
           {"i 1", "", Severity::Warn},
       }) {
    // The rows share the same assertion lines, so a failure needs this text to show which row it
    // belongs to.
    SCOPED_TRACE(c.header + " / " + c.surname);
    // The page field is always present here, which leaves the surname as the only thing that can
    // fail.
    const Finding f = mla_actual(c.header, true, c.surname);
    EXPECT_EQ(f.severity, c.want);
    // With the page field set, all the warning rows share one wording that quotes the header as it
    // is.
    if (c.want == Severity::Warn) {
      EXPECT_EQ(f.actual, "Header text detected: '" + c.header +
                              "'; MLA expects your last name followed by the page number");
    }
  }
}

TEST(PageNumberChecks, ExplicitRunningHead) {
  // These rows set the requirement directly on the target and no style key, so no built-in style
  // takes part.
  run_cases({check_running_head_explicit},
            {
                {"required, empty header but a page field",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.running_head_required = true;
                   // An origin of "template" is reported as "school".
                   t.resolution.set("running_head_required", "template");
                   // A page number field alone is enough to meet a required running head, even
                   // with no header text.
                   p.page_number_present = true;
                 },
                 {F("running_head", Severity::Pass, "Running head", "A running head in the header",
                    "(page number in header)", "school")}},
                {"not required, white space only",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.running_head_required = false;
                   // White space counts as an empty header, so there is no text to point out.
                   p.header_text = "  ";
                 },
                 {}},
                {"not required, text present",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.running_head_required = false;
                   // The text holds an apostrophe, so the message puts it in double quotes. Extra
                   // text is only an Info, because a running head is not required but not
                   // forbidden either.
                   p.header_text = "Smith's paper";
                 },
                 {F("running_head", Severity::Info, "Running head (not required)", "No running head required",
                    "Header text detected: \"Smith's paper\"", "spec")}},
                {"author name in Cyrillic does not count",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // Asks for the name only. running_head_required stays unset, so the single
                   // finding is about the missing name and not about the running head itself.
                   t.page_number_include_author_name = true;
                   p.header_text = "\u0418\u0432\u0430\u043d\u043e\u0432 3";
                 },
                 {F("running_head_name", Severity::Warn, "Running head author name",
                    "Your last name followed by the page number (e.g., 'Smith 1')",
                    "No author name detected in the header", "spec")}},
                {"required, nothing at all",
                 [](TargetProfile& t, DocumentProfile&) { t.running_head_required = true; },
                 {F("running_head", Severity::Warn, "Running head",
                    "A running head in the header (short title or last name + page number)",
                    "No running-head text or page number detected in the header", "spec")}},
            });
}

TEST(FontAllowlistChecks, Cases) {
  // Passed to run_cases as the common setup. The rows do not set a style key themselves and rely
  // on this one for the APA list.
  const auto base = [](TargetProfile& t, DocumentProfile&) { t.spec_key = "APA-Student"; };
  // Closes the actual text of each size mismatch, so it is shared by the rows that expect one.
  const std::string tail =
      " (APA pairs each allowed font with a size, e.g. Times New Roman 12 pt / Calibri, Arial or Georgia 11 "
      "pt; "
      "switching font is an option too)";
  TargetProfile t;
  t.spec_key = "APA-Student";
  DocumentProfile p;
  p.font_family = "Times New Roman";
  // Sizes are kept by font family, and the check compares each one with the size paired with that
  // family.
  p.font_size_by_family.set("Times New Roman", 12.0);
  std::vector<Finding> got = run_phases({check_font_allowlist}, p, t);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].severity, Severity::Pass);
  EXPECT_TRUE(got[0].expected.starts_with("One of: Times New Roman 12pt,")) << got[0].expected;
  EXPECT_EQ(got[0].actual, "Times New Roman 12 pt");
  // The full list is taken from this first result and reused in the rows below, so only its
  // opening entry is spelled out in the test.
  const std::string allow = got[0].expected;

  run_cases({check_font_allowlist},
            {
                {"Calibri 12 against 11",
                 [](TargetProfile&, DocumentProfile& p) {
                   p.font_family = "Calibri";
                   // Calibri is on the list but paired with 11 pt. A size of 12 gives an Info
                   // under a dimension of its own, font_size_by_font, and no allowlist finding.
                   p.font_size_by_family.set("Calibri", 12.0);
                 },
                 {F("font_size_by_font", Severity::Info, "Body text size for this font", "Calibri 11 pt",
                    "Calibri 12 pt" + tail, "spec")}},
                {"size set by a school template",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // The same Calibri 12 pt now passes: once a school template has set the size,
                   // the pairing with 11 pt is no longer held against the document.
                   t.resolution.set("font_size_pt", "school");
                   p.font_family = "Calibri";
                   p.font_size_by_family.set("Calibri", 12.0);
                 },
                 {F("font_allowlist", Severity::Pass, "Body font (APA allowlist)", allow, "Calibri 12 pt",
                    "spec")}},
                {"outside font",
                 [](TargetProfile&, DocumentProfile& p) {
                   // The font is not on the list, so no size can be paired with it. The message
                   // names the font alone and leaves out the 12 pt.
                   p.font_family = "Comic Sans MS";
                   p.font_size_pt = 12.0;
                 },
                 {F("font_allowlist", Severity::Info, "Body font (APA allowlist)", allow,
                    "Comic Sans MS (APA permits a range of readable fonts; verify your school's requirement)",
                    "spec")}},
                {"no sizes at all",
                 [](TargetProfile&, DocumentProfile& p) { p.font_family = "Arial"; },
                 {F("font_allowlist", Severity::Pass, "Body font (APA allowlist)", allow,
                    "font size is inherited from styles (no explicit run size)", "spec")}},
                {"within 0.01 pt; only Arial off",
                 [](TargetProfile&, DocumentProfile& p) {
                   p.font_family = "Times New Roman";
                   // Off by 0.005 pt, which is within the tolerance, so Times New Roman is not
                   // reported.
                   p.font_size_by_family.set("Times New Roman", 12.005);
                   // Arial is not the body font of this profile, yet its size is checked too: 12
                   // against 11 gives the only finding.
                   p.font_size_by_family.set("Arial", 12.0);
                 },
                 {F("font_size_by_font", Severity::Info, "Body text size for this font", "Arial 11 pt",
                    "Arial 12 pt" + tail, "spec")}},
            },
            base);
  // A style without an allow-list says nothing.
  const TargetProfile mla = target_with_key("MLA");
  // The profile from the start of the test, with Times New Roman at 12 pt, would pass for APA.
  // With MLA the result is empty, not a Pass.
  EXPECT_TRUE(run_phases({check_font_allowlist}, p, mla).empty());
}

}  // namespace
}  // namespace tess::engine::checker
