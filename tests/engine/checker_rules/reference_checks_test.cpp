/*
 * Feeds hand-filled profiles and targets to the reference-list checks and pins the findings that
 * come back, so no document is built or read. Most cases are table rows: a lambda sets the rule on
 * the target and the measured state on the profile, and the row lists the findings expected in
 * order, ending with the origin of the rule, such as spec or school. Where a grading step or the
 * attached fix matters, the phases are run directly and single fields of the result are compared.
 * A field the lambda does not set keeps its default, and several cases depend on that.
 */
#include "engine/checker/check_fixture.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using testing::F;
using testing::PhaseCase;
using testing::run_cases;
using testing::run_phases;

// Sets the texts and the Word-list flags together, so a second call on the same profile replaces
// both. Without the second argument the flags are emptied, not filled with false. The flags speak
// of Word's automatic numbers only; a typed "[1]" stays part of the text.
void entries(DocumentProfile& p, std::vector<std::string> e, std::vector<bool> numbered = {}) {
  p.reference_entries = std::move(e);
  p.reference_entries_numbered = std::move(numbered);
}

TEST(ReferenceChecks, Numbering) {
  // Shared by the warn and fail rows; the passing row has its own expected wording.
  const std::string req = "Each reference entry should carry a sequential [n] code (e.g., [1], [2])";
  run_cases(
      {check_reference_list},
      {
          {"required, two typed, one Word list, two plain",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_numbered = true;
             // The flags run parallel to the entries. Two entries have typed codes and the third
             // is numbered by Word, so 5 - 2 - 1 leaves the 2 reported.
             entries(p, {"[1] A", "[2] B", "Chen, C. (2019).", "Diaz, D. (2020).", "Evans, E. (2021)."},
                     {false, false, true, false, false});
           },
           {F("reference", Severity::Warn, "Reference sequential numbering", req,
              "2 of 5 entries not numbered", "spec")}},
          {"required, a blank among plain entries",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_numbered = true;
             // The blank counts toward the total of 4 but is not itself reported as unnumbered,
             // which is why the finding says 3.
             entries(p, {"Adams, A. (2018).", "", "Baker, B. (2019).", "Chen, C. (2020)."});
           },
           {F("reference", Severity::Warn, "Reference sequential numbering", req,
              "3 of 4 entries not numbered", "spec")}},
          // Notes, guidance and placeholders among the entries are no entries to number.
          {"required, a note and a placeholder among the entries",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_numbered = true;
             // The total stays at 5, because the passed-over lines are still in the list. The
             // first entry is numbered and the next three are not judged, so Baker alone is
             // missing a number.
             entries(p, {"[1] Adams, A. (2018).", "\xE6\xB3\xA8\xEF\xBC\x9A see above",
                         "\xE2\x80\xA6\xE2\x80\xA6",
                         "The template will number citations consecutively within brackets [1].",
                         "Baker, B. (2019)."});
           },
           {F("reference", Severity::Warn, "Reference sequential numbering", req,
              "1 of 5 entries not numbered", "spec")}},
          // A typed "[n]" numbers the entry whatever follows it: no space, a CJK letter, a box character.
          {"required, bracket numbers with no space after them",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_numbered = true;
             // A check that wanted a space after the bracket would report 4 of 4 here. With the
             // bare bracket accepted, only Baker is left.
             entries(p, {"[1]\xE4\xBD\x9C\xE8\x80\x85. \xE9\xA2\x98\xE5\x90\x8D[M]. 2001.",
                         "[2]\xE2\x96\xA1Heider, E. The structure of color space. 1972.", "[3]Gill, R. 1985.",
                         "Baker, B. (2019)."});
           },
           {F("reference", Severity::Warn, "Reference sequential numbering", req,
              "1 of 4 entries not numbered", "spec")}},
          {"required, none numbered",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_numbered = true;
             // The numbering finding takes its origin from what is recorded under reference_style.
             // The rows that record nothing there end in "spec"; this one must end in "school".
             t.resolution.set("reference_style", "school");
             entries(p, {"Adams, A. (2018).", "Baker, B. (2019)."});
           },
           {F("reference", Severity::Fail, "Reference sequential numbering", req,
              "2 of 2 entries not numbered", "school")}},
          {"required, all Word-numbered",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_numbered = true;
             // None of the texts shows a number, so the pass rests on the flags alone, and the
             // actual text says that Word supplied the numbering.
             entries(p, {"A", "B", "C"}, {true, true, true});
           },
           {F("reference", Severity::Pass, "Reference sequential numbering",
              "Entries numbered in order of citation", "3 entries, auto-numbered by Word list", "spec")}},
      });

  // Forbidden numbering carries its own fix with value false.
  TargetProfile t;
  t.reference_style = "APA";
  t.spec_key = "APA-Student";
  // False is a rule in its own right: where true made a missing number the fault, false makes a
  // typed list number the fault.
  t.reference_numbered = false;
  DocumentProfile p;
  entries(p, {"1. Smith, J. (2020). Title", "2. Jones, K. (2019). Another title of some length"});
  p.reference_entries_italic = {true, true};
  const std::vector<Finding> got = run_phases({check_reference_list}, p, t);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].severity, Severity::Fail);
  EXPECT_EQ(got[0].message, "Reference entries carry list numbers");
  EXPECT_EQ(got[0].expected,
            "APA does not number reference entries \u2014 each entry starts with the author's name");
  // The example quotes the first numbered entry. Both entries are numbered, 2 of 2, and that is
  // graded a fail.
  EXPECT_EQ(got[0].actual, "2 of 2 entries start with a list number (e.g. '1. Smith, J. (2020). Title')");
  ASSERT_TRUE(got[0].fix);
  // The finding's own dimension is "reference", but its fix must name the setting that turns
  // numbering off. Anything that matches fixes to findings by dimension has to allow for this
  // pair.
  EXPECT_EQ(got[0].fix->dimension, "reference_numbered");
  EXPECT_EQ(got[0].fix->value, core::Value(false));

  // Only some numbered: warn; a Word-list number does not count.
  entries(p, {"1. Smith", "Jones"}, {false, true});
  // Smith has a typed number and Jones only Word's. Counting both would give 2 of 2, graded a fail
  // above, so the warn shows that one was counted. The italic flags set earlier are still in
  // place, as entries() does not touch them.
  EXPECT_EQ(run_phases({check_reference_list}, p, t)[0].severity, Severity::Warn);
}

TEST(ReferenceChecks, HangingIndentAndTypography) {
  // Runs the layout phase with the hanging indent as the only rule. A nullopt stands for an indent
  // that could not be measured, and at(0) throws when no finding comes back instead of reading
  // past the end.
  const auto hang = [](double want, std::optional<double> got) {
    TargetProfile t;
    t.reference_hanging_indent_in = want;
    DocumentProfile p;
    p.reference_hanging_indent_in = got;
    return run_phases({check_reference_layout}, p, t).at(0);
  };
  EXPECT_EQ(hang(0.5, 0.5), F("reference_hanging_indent", Severity::Pass, "Reference hanging indent",
                              "0.5\u2033", "0.5\u2033", "spec"));
  // The deviation shown is measured minus wanted, 0.53 - 0.5 = 0.03. That is a warn, while 0.65,
  // off by 0.15, is a fail; the two values hold the limit between them without fixing where it
  // lies.
  EXPECT_EQ(hang(0.5, 0.53).actual, "0.53\u2033 (deviation 0.03\u2033)");
  EXPECT_EQ(hang(0.5, 0.53).severity, Severity::Warn);
  EXPECT_EQ(hang(0.5, 0.65).severity, Severity::Fail);
  // A wanted indent of 0 is not graded by plain deviation. A measured 0.25 is described as the
  // number column, while a measured 0.0, though equal to the target, is a warn because nothing
  // sets the numbers apart.
  EXPECT_EQ(hang(0.0, 0.25).actual, "0.25\u2033 (number column, hanging beyond the body)");
  EXPECT_EQ(hang(0.0, 0.0).severity, Severity::Warn);
  EXPECT_EQ(hang(0.0, 0.0).actual, "0.0\u2033 (no hanging: number column not separated)");
  // An indent that was not measured gives an info, never a fail, as nothing is known to be wrong.
  EXPECT_EQ(hang(0.5, std::nullopt).severity, Severity::Info);

  run_cases(
      {check_reference_layout},
      {
          {"font compared as text; fail for any origin",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_font_family = "Times New Roman";
             // The rule comes from the specification and not from the school, and a wrong font is
             // still a fail.
             t.resolution.set("reference_font_family", "spec");
             p.reference_font_family = "Arial";
           },
           {F("reference_font", Severity::Fail, "Reference entry font", "Times New Roman", "Arial", "spec")}},
          {"font case-insensitive",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_font_family = "Times New Roman";
             // The comparison ignores case, but the finding shows the name as the document spells
             // it. No origin is recorded for the font, and the finding then says "school", unlike
             // the hanging indent above, which says "spec".
             p.reference_font_family = "times new roman";
           },
           {F("reference_font", Severity::Pass, "Reference entry font", "Times New Roman", "times new roman",
              "school")}},
          {"size inherited",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_size_pt = 12.0;
             // The list has an entry but the profile has no size for it, so the finding reports
             // inheritance from the body text instead of judging a size.
             p.reference_entries = {"A"};
           },
           {F("reference_size", Severity::Info, "Reference entry font size", "12pt",
              "Could not read (the entries inherit this from the body text)", "school")}},
          {"spacing graded",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_line_spacing = 2.0;
             // A wanted space of 0 is a real rule and yields its own pass; it must not be taken
             // for an unset one. One run gives two findings, line spacing first, and the order
             // matters in the comparison.
             t.reference_space_after_pt = 0.0;
             p.reference_line_spacing = 1.0;
             p.reference_space_after_pt = 0.0;
           },
           {F("reference_spacing", Severity::Fail, "Reference entry line spacing", "2x",
              "1.0x (deviation 1.00)", "school"),
            F("reference_space_after", Severity::Pass, "Reference entry space after", "0pt", "0.0pt",
              "school")}},
      });
}

TEST(ReferenceChecks, NewPageAndHeading) {
  // All three phases run for every row, yet each row expects a single finding: a phase whose rule
  // is not set must stay silent.
  run_cases(
      {check_reference_new_page_explicit, check_reference_heading_explicit, check_reference_new_page_spec},
      {
          {"new page wanted false, break present",
           [](TargetProfile& t, DocumentProfile& p) {
             // False here means that a forced page is unwanted, not that nothing was asked, so the
             // page break found in the profile is a fail.
             t.reference_new_page = false;
             p.reference_new_page = true;
           },
           {F("reference_new_page", Severity::Fail, "References on new page", "do not force a new page",
              "Begins on a new page (a page break is present)", "school")}},
          {"heading by a Heading style",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_heading_bold = true;
             t.reference_heading_centered = true;
             p.reference_entries = {"A"};
             // The style flag alone does not earn the pass; the bold and centred values must hold
             // as well. The next row leaves those two out and fails.
             p.reference_heading_is_style = true;
             p.reference_heading_bold = true;
             p.reference_heading_centered = true;
           },
           {F("reference_heading", Severity::Pass, "Reference heading format",
              "bold, centered (supplied by the Heading style)", "Uses a Heading style", "school")}},
          // A heading style that gives neither bold nor centring answers for nothing.
          {"heading by a plain Heading style",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_heading_bold = true;
             t.reference_heading_centered = true;
             p.reference_entries = {"A"};
             p.reference_heading_is_style = true;
           },
           {F("reference_heading", Severity::Fail, "Reference heading format", "bold, centered",
              "The heading is not bold and not centered", "school")}},
          {"only centring judged",
           [](TargetProfile& t, DocumentProfile& p) {
             t.reference_heading_centered = true;
             // Only centring is asked for, so the bold heading set below goes unmentioned, and the
             // origin is read from the centring rule's own record.
             t.resolution.set("reference_heading_centered", "questionnaire");
             p.reference_entries = {"A"};
             p.reference_heading_bold = true;
           },
           {F("reference_heading", Severity::Fail, "Reference heading format", "centered",
              "The heading is not centered", "questionnaire")}},
          {"MLA style: Works Cited on its own page",
           [](TargetProfile& t, DocumentProfile& p) {
             // No page rule is set on the target. The demand follows from the MLA style, which is
             // why it is only an info, and the wording changes from References to Works Cited.
             t.reference_style = "MLA";
             p.reference_new_page = false;
           },
           {F("reference_new_page", Severity::Info, "Works Cited on new page",
              "Works Cited begin on a new page",
              "Works Cited heading does not begin on a new page (insert a page break before Works Cited)",
              "spec")}},
      });
}

TEST(ReferenceChecks, OrderAndHeadingFromTheStyle) {
  run_cases({check_reference_order, check_reference_heading_spec},
            {
                {"APA plain heading, unsorted",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.reference_style = "APA";
                   // Two entries in falling order are enough to raise the sort finding. The
                   // heading's bold and centred values stay at their defaults, which gives the
                   // second finding; the order phase comes first.
                   p.reference_entries = {"Zeta, A. (2020).", "Alpha, B. (2019)."};
                 },
                 {F("reference_sort", Severity::Info, "Reference list order",
                    "Entries sorted alphabetically by first author's surname",
                    "Entries do not appear to be in alphabetical order (MLA/APA require alphabetical order)",
                    "spec"),
                  F("reference_heading", Severity::Info, "Reference heading format",
                    "References should be centered and bold at the top of a new page",
                    "The 'References' heading is not bold and not centered", "spec")}},
                {"MLA bold centred heading, one entry",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.reference_style = "MLA";
                   // A single entry cannot be out of order, so no sort finding is expected. MLA
                   // wants the heading centred but not bold, and since it is centred only the bold
                   // is named.
                   p.reference_entries = {"Smith, John. Title."};
                   p.reference_heading_bold = true;
                   p.reference_heading_centered = true;
                 },
                 {F("reference_heading", Severity::Info, "Reference heading format",
                    "Works Cited should be centered and not bold at the top of a new page",
                    "The 'Works Cited' heading is bolded", "spec")}},
                {"APA bold centred heading: nothing",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // The heading has the same two values as in the MLA row, but APA asks for
                   // exactly these, so the expected list is empty.
                   t.reference_style = "APA";
                   p.reference_entries = {"A"};
                   p.reference_heading_bold = true;
                   p.reference_heading_centered = true;
                 },
                 {}},
            });
}

}  // namespace
}  // namespace tess::engine::checker
