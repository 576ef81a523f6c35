/*
 * Tests the title page checks and the helpers that compute their limits and wording. The check
 * tests are tables: a case names itself, fills a target (what is wanted) and a profile (what was
 * read from the document), and lists the exact findings expected, down to message text, severity
 * and origin. The remaining tests call the spacing plan and the description functions directly,
 * with numbers that explain the limits seen in the tables. Readings left unset matter throughout,
 * because an unread value is handled differently from a wrong one.
 */
#include "check_fixture.hpp"
#include "engine/checker/abstract_descriptions.hpp"
#include "engine/checker/title_page_plan.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::get_spec;
using targets::StyleSpec;
using targets::TargetProfile;
namespace {

using testing::F;
using testing::PhaseCase;
using testing::run_cases;

// A finding with a fix action.
Finding with_fix(Finding f, FixAction fix) {
  // The finding is taken by value, so a case can wrap a temporary from F and get back the same
  // finding with the fix attached.
  f.fix = std::move(fix);
  return f;
}

// Gives the braces in the tables a type to convert to, so that booleans, numbers and text can be
// mixed in one list of wanted fields.
core::Dict mapping(std::initializer_list<std::pair<core::Value, core::Value>> items) {
  return core::Dict(items);
}

// The expected text lists the regulated fields, the actual text lists either the problems or, when
// there are none, the readings. A mismatch is a Fail for a school's own field but only Info for
// the built-in rule. Without a detected title page the result is Info and carries no fix.
TEST(TitlePageChecks, Format) {
  run_cases(
      {check_title_page_format},
      {
          {"no title-page field and no built-in style: nothing",
           [](TargetProfile& t, DocumentProfile& p) {
             // A reference style without a spec key does not bring in the built-in rule, so even a
             // detected title page gives no finding here.
             t.reference_style = "APA";
             p.title_page.title_page_detected = true;
           },
           {}},
          {"the built-in rule against a left-aligned bold title",
           [](TargetProfile& t, DocumentProfile& p) {
             // The built-in rule wants a centered title that is not bold and an author block that
             // is not centered. Only the title alignment differs, so the actual text names that
             // alone, while the fix still carries all three wanted values.
             t.spec_key = "MLA";
             p.title_page.title_page_detected = true;
             p.title_page.tp_title_alignment = "left";
             p.title_page.tp_title_bold = false;
             p.title_page.tp_author_alignment = "left";
           },
           {with_fix(F("title_page", Severity::Info, "Title page format",
                       "title centered, title not bold, author/affiliation not centered",
                       "Title page: not centered", "spec"),
                     FixAction{.dimension = "title_page",
                               .value = mapping({{"title_page_title_centered", true},
                                                 {"title_page_title_bold", false},
                                                 {"title_page_author_centered", false}})})}},
          {"one school field excludes the whole built-in rule",
           [](TargetProfile& t, DocumentProfile& p) {
             t.spec_key = "APA-Student";
             // Setting this one field switches off the built-in rule for the others. The title is
             // also left-aligned, yet the finding speaks only of the weight, and the fix holds
             // only the weight.
             t.title_page_title_bold = true;
             t.resolution.set("title_page_title_bold", "template");
             p.title_page.title_page_detected = true;
             p.title_page.tp_title_alignment = "left";
             p.title_page.tp_title_bold = false;
           },
           {with_fix(
               F("title_page", Severity::Fail, "Title page format", "title bold", "Title page: not bold",
                 "template"),
               FixAction{.dimension = "title_page", .value = mapping({{"title_page_title_bold", true}})})}},
          {"unreadable values are readings, not problems; origin defaults to school",
           [](TargetProfile& t, DocumentProfile& p) {
             // Neither alignment nor weight is set in the profile. The finding says that they
             // could not be read and still passes, so a failed reading is never counted against
             // the document. No origin is recorded for the fields, which gives "school".
             t.title_page_title_centered = true;
             t.title_page_title_bold = true;
             p.title_page.title_page_detected = true;
           },
           {with_fix(F("title_page", Severity::Pass, "Title page format", "title centered, title bold",
                       "could not read the title alignment, could not read the title weight", "school"),
                     FixAction{.dimension = "title_page",
                               .value = mapping({{"title_page_title_centered", true},
                                                 {"title_page_title_bold", true}})})}},
          {"spaces within 0.1 pt and a size within 0.5 pt are readings",
           [](TargetProfile& t, DocumentProfile& p) {
             // A wanted "not centered" is met by any alignment read here other than center, so a
             // justified title passes although the expected text says left-aligned.
             t.title_page_title_centered = false;
             t.title_page_author_centered = true;
             t.title_page_space_before_pt = 12.0;
             t.title_page_title_size_pt = 16.0;
             // Only one of the four regulated fields has a recorded origin, and the finding still
             // reports "school".
             t.resolution.set("title_page_space_before_pt", "user");
             p.title_page.title_page_detected = true;
             p.title_page.tp_title_alignment = "justify";
             p.title_page.tp_author_alignment = "center";
             // Off by 0.05 pt, inside the 0.1 pt limit. The size below is off by exactly 0.5 pt,
             // which shows that the size limit includes its end point.
             p.title_page.tp_title_space_before_pt = 12.05;
             p.doc_title_size_pt = 15.5;
           },
           {with_fix(
               F("title_page", Severity::Pass, "Title page format",
                 "title left-aligned, author/affiliation centered, title space before 12 pt, title 16 pt",
                 "Justified, authors Center, title space before 12.05 pt, title 15.5 pt", "school"),
               FixAction{.dimension = "title_page",
                         .value = mapping({{"title_page_title_centered", false},
                                           {"title_page_author_centered", true},
                                           {"title_page_space_before_pt", 12.0},
                                           {"title_page_title_size_pt", 16.0}})})}},
          {"beyond the limits they are problems",
           [](TargetProfile& t, DocumentProfile& p) {
             t.title_page_title_bold = false;
             t.title_page_author_centered = false;
             t.title_page_space_after_pt = 12.0;
             t.title_page_title_size_pt = 16.0;
             t.title_page_title_font = "";
             p.title_page.title_page_detected = true;
             p.title_page.tp_title_bold = true;
             p.title_page.tp_author_alignment = "center";
             // Off by 0.2 pt, over the 0.1 pt limit, and the size below is off by 0.6 pt, over the
             // 0.5 pt limit. For numeric problems the message adds the expected value in brackets.
             p.title_page.tp_title_space_after_pt = 12.2;
             p.doc_title_size_pt = 15.4;
           },
           {with_fix(
               F("title_page", Severity::Fail, "Title page format",
                 "title not bold, author/affiliation not centered, title space after 12 pt, title 16 pt",
                 "Title page: bolded, author lines centered, title space after 12.2 pt (expected 12 pt), "
                 "title 15.4 pt (expected 16 pt)",
                 "school"),
               FixAction{.dimension = "title_page",
                         .value = mapping({{"title_page_title_bold", false},
                                           {"title_page_author_centered", false},
                                           {"title_page_space_after_pt", 12.0},
                                           {"title_page_title_size_pt", 16.0},
                                           {"title_page_title_font", ""}})})}},
          {"only the title font: nothing compared",
           [](TargetProfile& t, DocumentProfile& p) {
             // The font is named in the expected text and carried in the fix, but it is not
             // compared. That is why the result is "Matches" although the profile holds no font
             // reading.
             t.title_page_title_font = "Arial";
             t.resolution.set("title_page_title_font", "ai_import");
             p.title_page.title_page_detected = true;
           },
           {with_fix(F("title_page", Severity::Pass, "Title page format", "title font Arial", "Matches",
                       "ai_import"),
                     FixAction{.dimension = "title_page",
                               .value = mapping({{"title_page_title_font", "Arial"}})})}},
          {"no title page detected",
           [](TargetProfile& t, DocumentProfile&) { t.title_page_title_bold = true; },
           {F("title_page", Severity::Info, "Title page format", "title bold",
              "No title page detected (the first page looks like body text)", "school")}},
      });
}

// Both checks run on the same case, and the title page finding is expected before the body text
// finding. The first depends on a detected title page, the second on an abstract, so a case that
// sets up only one of them gets only one finding.
TEST(TitlePageChecks, PageBreaks) {
  run_cases(
      {check_title_page_new_page, check_text_new_page},
      {
          {"built-in style wants a break; none follows",
           [](TargetProfile& t, DocumentProfile& p) {
             // The spec key alone supplies the rule, hence the origin "spec". A missing break is a
             // Warn, and the expected findings carry no fix action.
             t.spec_key = "APA-Student";
             p.title_page.title_page_detected = true;
             p.title_page.tp_next_break_before = false;
           },
           {F("title_page_new_page", Severity::Warn, "Title page on its own page",
              "The title page occupies its own page (a page break follows it)",
              "The next section continues on the title page", "spec")}},
          {"as wanted",
           [](TargetProfile& t, DocumentProfile& p) {
             t.title_page_new_page = true;
             t.resolution.set("title_page_new_page", "user");
             p.title_page.title_page_detected = true;
             p.title_page.tp_next_break_before = true;
           },
           {F("title_page_new_page", Severity::Pass, "Title page on its own page",
              "The title page occupies its own page", "Matches", "user")}},
          {"no break wanted but one follows; the break after the title page unreadable",
           [](TargetProfile& t, DocumentProfile& p) {
             // False is a rule of its own, not the absence of one: a break that is present now
             // becomes the problem.
             t.title_page_new_page = false;
             p.title_page.title_page_detected = true;
             p.title_page.tp_next_break_before = true;
             t.text_new_page = true;
             // The abstract exists but text_break_before stays unset, so the check cannot decide.
             // It answers with Info and the reason the section could not be located, not with a
             // Warn.
             p.has_abstract = true;
           },
           {F("title_page_new_page", Severity::Warn, "Title page on its own page",
              "No forced page break after the title page", "A page break already follows the title page",
              "school"),
            F("text_new_page", Severity::Info, "Text starts on a new page",
              "The body starts on a new page after the abstract",
              "Abstract text is there, but no 'Keywords:' line marks where the abstract ends, so the section "
              "cannot be located \u2014 cannot tell whether the body starts on a new page",
              "school")}},
          {"unreadable break; body must not start a new page",
           [](TargetProfile& t, DocumentProfile& p) {
             // The reading of the break after the title page is left unset, which gives Info
             // whatever the target wants.
             t.title_page_new_page = true;
             p.title_page.title_page_detected = true;
             t.text_new_page = false;
             // The two findings take their origins separately: this one reports the recorded
             // origin, while the title page finding falls back to "school".
             t.resolution.set("text_new_page", "school-comment");
             p.has_abstract = true;
             p.text_break_before = true;
           },
           {F("title_page_new_page", Severity::Info, "Title page on its own page",
              "The title page occupies its own page",
              "Could not read the paragraph that follows the title page", "school"),
            F("text_new_page", Severity::Warn, "Text starts on a new page",
              "The body may continue right after the abstract", "A page break already follows the abstract",
              "school-comment")}},
          {"no title page and no abstract: nothing",
           [](TargetProfile& t, DocumentProfile&) {
             // Both rules are set, so it is the empty profile that silences the checks: there is
             // no title page and no abstract to judge.
             t.spec_key = "APA-Student";
             t.title_page_new_page = true;
             t.text_new_page = true;
           },
           {}},
          {"style values count only for a chosen style",
           [](TargetProfile& t, DocumentProfile& p) {
             // Both breaks are read as missing below, which would give a Warn if the style's
             // values applied. With only a reference style and no spec key, they do not.
             t.reference_style = "APA";
             p.title_page.title_page_detected = true;
             p.has_abstract = true;
             p.title_page.tp_next_break_before = false;
             p.text_break_before = false;
           },
           {}},
      });
}

// A reading that is missing is named in the actual text and the finding still passes, as in the
// format check. The tolerance is a quarter of a line, here 6 pt, so the title may sit 66 to 102 pt
// down.
TEST(TitlePageChecks, LayoutAgainstThePlan) {
  // APA-Student: 3-4 lines above the title, one blank line after it, no extra spacing; 12 pt double
  // spaced gives a 24 pt line.
  auto apa = [](TargetProfile& t, DocumentProfile& p) {
    // Shared setup, handed to run_cases as its last argument, so that the cases below need to set
    // only the readings they are about.
    t.spec_key = "APA-Student";
    t.page.set("font_size_pt", 12);
    t.page.set("line_spacing", 2.0);
    p.title_page.title_page_detected = true;
  };
  const std::string expected =
      "Title 3-4 lines below the top margin; one blank line after the title; no extra paragraph spacing";
  run_cases(
      {check_title_page_layout},
      {
          {"lower bound accepted, blank paragraph, 0.5 pt extra spacing",
           [](TargetProfile&, DocumentProfile& p) {
             // Three lines are 72 pt, less the 6 pt tolerance gives 66 pt, the lowest value
             // accepted.
             p.title_page.tp_title_space_before_pt = 66.0;
             // One empty paragraph counts as the blank line, so the space after of 0 pt is not
             // held against the title.
             p.title_page.tp_author_gap_paragraphs = 1;
             p.title_page.tp_title_space_after_pt = 0.0;
             // Extra spacing of 0.5 pt still counts as none. The next case uses 0.6 pt, which is
             // reported.
             p.title_page.tp_author_space_max_pt = 0.5;
           },
           {F("title_page_layout", Severity::Pass, "Title page position and spacing", expected,
              "title 66.0 pt below the top margin, blank line between the title and the author names, no "
              "extra "
              "paragraph spacing",
              "spec")}},
          {"every item off",
           [](TargetProfile&, DocumentProfile& p) {
             // Below the accepted 66 pt. The message quotes the plain range of 72-96 pt, without
             // the tolerance.
             p.title_page.tp_title_space_before_pt = 12.0;
             // With no empty paragraph the space after has to supply the blank line, and 0 pt is
             // below the 18 pt minimum.
             p.title_page.tp_author_gap_paragraphs = 0;
             p.title_page.tp_title_space_after_pt = 0.0;
             p.title_page.tp_author_space_max_pt = 0.6;
           },
           {F("title_page_layout", Severity::Warn, "Title page position and spacing", expected,
              "Title page: title sits 12.0 pt below the top margin (expected 3-4 lines = 72-96 pt), no blank "
              "line between the title and the author names (title space after 0.0 pt, expected about 1 line "
              "= "
              "24 pt), extra paragraph spacing 0.6 pt between title page elements (expected 0)",
              "spec")}},
          {"nothing readable",
           [](TargetProfile&, DocumentProfile&) {},
           {F("title_page_layout", Severity::Pass, "Title page position and spacing", expected,
              "could not read the title's space before, could not read the title's space after, could not "
              "read the extra paragraph spacing",
              "spec")}},
          {"space after within the range",
           [](TargetProfile&, DocumentProfile& p) {
             // Above the nominal 96 pt but within the 102 pt upper limit.
             p.title_page.tp_title_space_before_pt = 100.0;
             // Exactly one 24 pt line, so paragraph spacing stands in for an empty paragraph and
             // the wording changes to "blank line after the title".
             p.title_page.tp_title_space_after_pt = 24.0;
             p.title_page.tp_author_space_max_pt = 0.0;
           },
           {F("title_page_layout", Severity::Pass, "Title page position and spacing", expected,
              "title 100.0 pt below the top margin, blank line after the title, no extra paragraph spacing",
              "spec")}},
      },
      apa);
  // Runs without the shared setup, because these cases need a different spec key or no detected
  // title page.
  run_cases({check_title_page_layout},
            {
                {"a school's zero extra spacing regulates only that",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.spec_key = "Other";
                   t.title_page_zero_extra_spacing = true;
                   t.resolution.set("title_page_zero_extra_spacing", "school-default");
                   p.title_page.title_page_detected = true;
                   // A title right at the top margin would be far out of range under APA-Student.
                   // This target sets no position rule, so the value does not even appear in the
                   // finding.
                   p.title_page.tp_title_space_before_pt = 0.0;
                   p.title_page.tp_author_space_max_pt = 0.0;
                 },
                 {F("title_page_layout", Severity::Pass, "Title page position and spacing",
                    "No extra paragraph spacing", "no extra paragraph spacing", "school-default")}},
                {"no title page: nothing",
                 [](TargetProfile& t, DocumentProfile&) { t.spec_key = "APA-Student"; },
                 {}},
            });
}

TEST(TitlePageChecks, StudentContent) {
  run_cases({check_title_page_content},
            {
                {"course, instructor and date present",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.spec_key = "APA-Student";
                   p.title_page.title_page_detected = true;
                   // The block is one string with a line break between entries. It holds an entry
                   // for the course, the instructor and the date, so nothing is listed as missing.
                   p.title_page.tp_author_block_text =
                       "Jane Doe\nPSY 101: Introduction\nDr. Smith\nOctober 5, 2024";
                 },
                 {F("title_page_content", Severity::Pass, "Title page content",
                    "Course, instructor and due date are listed on the title page", "Matches", "spec")}},
                {"only a name and a university",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.spec_key = "APA-Student";
                   p.title_page.title_page_detected = true;
                   // None of the three items is present, and the message names them all. The
                   // severity stays at Info and no fix is expected, since the tool does not add
                   // text.
                   p.title_page.tp_author_block_text = "Jane Doe\nState University";
                 },
                 {F("title_page_content", Severity::Info, "Title page content",
                    "An APA Style student title page also lists the course number and name, the instructor "
                    "name, and the "
                    "assignment due date",
                    "Not found on the title page: course number and name, instructor name, assignment due "
                    "date. This tool "
                    "never adds text, so please add these yourself",
                    "spec")}},
                {"professional title pages and non-baseline targets are not asked",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // The same items are missing here, but the rule belongs to the student style,
                   // so no finding appears.
                   t.spec_key = "APA-Professional";
                   p.title_page.title_page_detected = true;
                   p.title_page.tp_author_block_text = "Jane Doe";
                 },
                 {}},
            });
}

TEST(TitlePagePlan, Computation) {
  TargetProfile baseline;
  baseline.spec_key = "APA-Student";
  baseline.page.set("font_size_pt", 12);
  baseline.page.set("line_spacing", 2.0);
  const StyleSpec& apa = get_spec("APA-Student");
  DocumentProfile prof;

  // One line is 12 pt times 2.0, or 24 pt, and the tolerance is 0.25 of that, or 6 pt. Three to
  // four lines before the title give 72 - 6 = 66 to 96 + 6 = 102 pt, and one line after gives 18
  // to 30 pt.
  const TitlePageSpacingPlan plan = title_page_spacing_plan(baseline, apa, prof);
  EXPECT_EQ(plan, (TitlePageSpacingPlan{.unit_pt = 24.0,
                                        .tolerance_lines = 0.25,
                                        .baseline = true,
                                        .before = std::pair{66.0, 102.0},
                                        .before_lines = std::pair{3.0, 4.0},
                                        .after = std::pair{18.0, 30.0},
                                        .after_lines = 1.0,
                                        .author_zero = true}));

  // Not a baseline: the unit and tolerance only; the user's own setting decides the extra spacing.
  TargetProfile school = baseline;
  // Without a spec key the before and after ranges stay empty even though the APA rule is still
  // passed in, so a check must not assume that they are set.
  school.spec_key.reset();
  school.title_page_zero_extra_spacing = true;
  EXPECT_EQ(title_page_spacing_plan(school, apa, prof),
            (TitlePageSpacingPlan{.unit_pt = 24.0, .tolerance_lines = 0.25, .author_zero = true}));

  // No rule: only baseline and author_zero.
  StyleSpec bare;
  EXPECT_EQ(title_page_spacing_plan(baseline, bare, prof), (TitlePageSpacingPlan{.baseline = true}));

  // A maximum below the minimum; a non-numeric page size; no size or spacing anywhere.
  StyleSpec odd = apa;
  // The maximum of 3 is raised to the minimum of 4, which gives the range 4 to 4 and not a
  // reversed one.
  odd.title_page->title_space_before_lines = 4;
  odd.title_page->title_space_before_lines_max = 3;
  TargetProfile text_size = baseline;
  // Neither the page nor the still empty profile offers a usable size or spacing, so the line
  // height falls back to 12 pt.
  text_size.page.set("font_size_pt", "large");
  text_size.page.erase("line_spacing");
  const TitlePageSpacingPlan p2 = title_page_spacing_plan(text_size, odd, prof);
  EXPECT_EQ(p2.before_lines, (std::pair{4.0, 4.0}));
  EXPECT_EQ(p2.unit_pt, 12.0);
  // The measured body fills in for an unregulated page.
  text_size.page.erase("font_size_pt");
  // The page now has no size or spacing at all, so the line height comes from the measured values:
  // 11 pt times 1.5 is 16.5 pt.
  prof.font_size_pt = 11.0;
  prof.line_spacing = 1.5;
  EXPECT_EQ(title_page_spacing_plan(text_size, odd, prof).unit_pt, 16.5);
}

TEST(TitlePagePlan, ExpectedText) {
  // Phrases are joined with commas, a false value adds "not", and the whole number 16.0 is printed
  // without its decimals.
  EXPECT_EQ(tp_expected_text(mapping({{"title_page_title_centered", true},
                                      {"title_page_title_bold", false},
                                      {"title_page_title_size_pt", 16.0}})),
            "title centered, title not bold, title 16 pt");
  EXPECT_EQ(tp_expected_text(mapping({{"title_page_title_font", ""}})), "");
  EXPECT_EQ(tp_expected_text(core::Dict{}), "");
}

TEST(AbstractDescriptions, HeadingAndKeywords) {
  // With nothing known the text is a dash. Otherwise an unset value is left out, while false is
  // spelled out, as in "not bold". An alignment without a phrase of its own, such as "both", is
  // passed through unchanged.
  EXPECT_EQ(describe_abstract_heading(std::nullopt, std::nullopt, std::nullopt), "\u2014");
  EXPECT_EQ(describe_abstract_heading("left", false, false), "left-aligned, not bold, not italic");
  EXPECT_EQ(describe_abstract_heading("center", true, std::nullopt), "centered, bold");
  EXPECT_EQ(describe_abstract_heading("both", std::nullopt, std::nullopt), "both");

  DocumentProfile p;
  // The flag in the result marks a mismatch. An unset alignment is treated as left, so it
  // satisfies a wanted "left" but not a wanted "center".
  EXPECT_EQ(describe_abstract_heading_actual(p, mapping({{"abstract_heading_alignment", "left"}})),
            (Description{"alignment not set", false}));
  EXPECT_EQ(describe_abstract_heading_actual(p, mapping({{"abstract_heading_alignment", "center"}})),
            (Description{"alignment not set", true}));
  // Unset bold is treated as not bold: a mismatch when bold is wanted, and fine when it is not.
  EXPECT_EQ(describe_abstract_heading_actual(p, mapping({{"abstract_heading_bold", true}})),
            (Description{"bold not set", true}));
  EXPECT_EQ(describe_abstract_heading_actual(p, mapping({{"abstract_heading_bold", false}})),
            (Description{"bold not set", false}));
  p.abstract_heading_italic = true;
  p.abstract_heading_alignment = "center";
  // One differing item is enough to set the flag: the alignment matches, but the heading is italic
  // where that is not wanted.
  EXPECT_EQ(describe_abstract_heading_actual(
                p, mapping({{"abstract_heading_alignment", "center"}, {"abstract_heading_italic", false}})),
            (Description{"centered, italic", true}));
  // Only wanted fields are described, so an empty request gives a dash and no mismatch although
  // the profile now holds readings.
  EXPECT_EQ(describe_abstract_heading_actual(p, core::Dict{}), (Description{"\u2014", false}));

  EXPECT_EQ(describe_keywords(std::nullopt, 0.0), "flush left");
  EXPECT_EQ(describe_keywords(true, 0.5), "label italic, indented 0.5 in");
  // An indent that is not a number cannot be described and gives a dash, whereas 0.0 above reads
  // as flush left.
  EXPECT_EQ(describe_keywords(std::nullopt, "abc"), "\u2014");

  struct Case {
    // Held as a general value so that a row can also ask for text such as "half", which cannot be
    // compared.
    core::Value want;
    std::optional<double> reading;
    Description result;
  };
  // An indent 0.16 in short of the wanted 0.5 in is accepted and one 0.2 in short is not. A
  // missing reading or a wanted value that is not a number is reported as unreadable, without a
  // mismatch.
  const Case cases[] = {
      {0.5, 0.34, {"indented 0.34 in", false}},
      {0.5, 0.3, {"indented 0.3 in", true}},
      {0.5, std::nullopt, {"indent unreadable", false}},
      {"half", 0.5, {"indent unreadable", false}},
      // A flush-left requirement is judged too: more than the warn slack of indent is a mismatch.
      {0.0, 0.0, {"flush left", false}},
      {0.0, 0.05, {"indented 0.05 in", false}},
      {0.0, 0.5, {"indented 0.5 in", true}},
  };
  for (const Case& c : cases) {
    // A fresh profile for each row keeps the reading of one row out of the next.
    DocumentProfile k;
    k.keywords_indent_in = c.reading;
    EXPECT_EQ(describe_keywords_actual(k, mapping({{"keywords_indent_in", c.want}})), c.result)
        << core::py_repr(c.want);
  }
  DocumentProfile k;
  // An unset label style counts as not italic, so it misses a wanted italic. The explicit false
  // below meets a wanted false.
  EXPECT_EQ(describe_keywords_actual(k, mapping({{"keywords_label_italic", true}})),
            (Description{"label italic not set", true}));
  k.keywords_label_italic = false;
  EXPECT_EQ(describe_keywords_actual(k, mapping({{"keywords_label_italic", false}})),
            (Description{"label not italic", false}));

  // A blank profile has no abstract at all. The page break table covers the other reason, where
  // the abstract is there but its end is not marked.
  EXPECT_EQ(abstract_not_located(DocumentProfile{}), "No Abstract section detected");
}

}  // namespace
}  // namespace tess::engine::checker
