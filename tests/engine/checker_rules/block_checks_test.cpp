// Captions, tables, equations, contents and notes.
#include "engine/checker/check_fixture.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using reader::EquationSample;
using reader::TableGapSample;
using reader::TableLineState;
using targets::TargetProfile;
namespace {

using testing::F;
using testing::run_cases;
using testing::run_phases;

// All four caption checks run in each case, so a case also proves that the checks it does not
// concern stay silent. The expected findings follow the order of the checks: size, then spacing,
// then position.
TEST(CaptionChecks, SizeSpacingTypographyPosition) {
  run_cases(
      {check_caption_size, check_caption_typography, check_caption_spacing, check_caption_position},
      {
          {"style size; close enough",
           [](TargetProfile& t, DocumentProfile& p) {
             // The key supplies the 8 pt size and both caption positions, which is why position
             // findings appear without any position set on the target.
             t.spec_key = "IEEE-Conference";
             // A count above zero is what makes the size be compared; with the default count the
             // next case gets "No captions detected".
             p.captions.caption_count = 2;
             // 0.005 pt off the style's 8 pt counts as equal, but the text prints the value as
             // measured.
             p.captions.caption_font_size_pt = 8.005;
           },
           {F("caption_size", Severity::Pass, "Figure/table caption font size", "8 pt", "8.005 pt", "spec"),
            F("caption_position_table", Severity::Info, "Table caption position",
              "table caption above the table", "No table caption position could be determined", "spec"),
            F("caption_position_figure", Severity::Info, "Figure caption position",
              "figure caption below the figure",
              "Figure caption position is not auto-checked (figures are embedded in paragraphs); verify it "
              "manually",
              "spec")}},
          {"no captions; spacing from a school",
           [](TargetProfile& t, DocumentProfile&) {
             t.caption_font_size_pt = 9.0;
             t.caption_line_spacing = 1.0;
             // None of the three values has a resolution entry, yet the fallback source differs:
             // size and line spacing report "spec", paragraph spacing reports "school".
             t.caption_space_before_pt = 6.0;
           },
           {F("caption_size", Severity::Info, "Figure/table caption font size", "9 pt",
              "No captions detected", "spec"),
            F("caption_spacing", Severity::Info, "Figure/table caption line spacing", "1x",
              "No captions detected", "spec"),
            F("caption_space_before", Severity::Info, "Figure/table caption space before", "6 pt",
              "No captions detected", "school")}},
          {"line spacing off; space graded",
           [](TargetProfile& t, DocumentProfile& p) {
             t.caption_line_spacing = 1.0;
             t.caption_space_after_pt = 6.0;
             // The "spec" origin keeps the 6.00 pt deviation (12 against 6) at Info. Line spacing
             // is not softened this way: 2x against 1x warns although its source is "spec" too.
             t.resolution.set("caption_space_after_pt", "spec");
             p.captions.caption_count = 1;
             p.captions.caption_line_spacing = 2.0;
             p.captions.caption_space_after_pt = 12.0;
           },
           {F("caption_spacing", Severity::Warn, "Figure/table caption line spacing", "1x", "2x", "spec"),
            F("caption_space_after", Severity::Info, "Figure/table caption space after", "6 pt",
              "12.0pt (deviation 6.00)", "spec")}},
          {"table positions tie goes to the first seen",
           [](TargetProfile& t, DocumentProfile& p) {
             t.caption_position_table = "top";
             // One vote each, so the first entry, "bottom", becomes the measured position. It
             // differs from the wanted "top", and even a mismatch is only Info for positions.
             p.captions.caption_table_positions = {"bottom", "top"};
           },
           {F("caption_position_table", Severity::Info, "Table caption position",
              "table caption above the table", "table caption below the table", "spec")}},
          {"table positions match",
           [](TargetProfile& t, DocumentProfile& p) {
             t.caption_position_table = "top";
             // Two of three tables have the caption on top, so the majority matches and the single
             // "bottom" is not reported.
             p.captions.caption_table_positions = {"top", "bottom", "top"};
           },
           {F("caption_position_table", Severity::Pass, "Table caption position",
              "table caption above the table", "Matches", "spec")}},
      });
  // APA typography: only an exact false is judged, and only with label-and-title pairs.
  TargetProfile t;
  // The lower-case key still selects the APA typography rule, so the key comparison must not
  // depend on case here.
  t.spec_key = "apa-student";
  DocumentProfile p;
  // The count is still zero at this point, so this false is ignored and the first run returns
  // nothing.
  p.caption_typography.caption_label_bold = false;
  EXPECT_TRUE(run_phases({check_caption_typography}, p, t).empty());
  p.caption_typography.count = 1;
  // An unread title style is not a deviation, which leaves the label as the only finding.
  p.caption_typography.caption_title_italic = std::nullopt;
  const std::vector<Finding> got = run_phases({check_caption_typography}, p, t);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].dimension, "caption_label_bold");
  EXPECT_EQ(got[0].fix, (FixAction{.dimension = "caption_label_bold", .value = true}));
}

// Covers the table rules check, the gap between tables and text, and the paragraph spacing inside
// cells. The first two share the question of which tables at the front of the document are exempt.
TEST(TableChecks, LinesGapAndCellSpacing) {
  const std::string lines_exp =
      "three-line tables: top rule + rule under the header + bottom rule, no vertical rules, no inner "
      "horizontal "
      "rules";
  TableLineState good;
  good.index = 1;
  good.has_top = good.has_bottom = good.has_header_line = good.three_line = true;
  // The header rule is left unset and a vertical rule is added, giving two flaws. The message
  // names the vertical rules first and the missing header rule second.
  TableLineState bad;
  bad.index = 2;
  bad.has_top = bad.has_bottom = bad.has_vertical = true;
  // A cover's or form's table at the front, which a fix leaves drawn as it is; and one on a cover that holds
  // the title page, which a built-in style formats.
  TableLineState form = bad;
  // Has the same flaws as the bad table but its own number, so the text shows which of them was
  // judged: "Table 1" would mean the form, "Table 2" the body table.
  form.index = 1;
  form.designed_page = true;
  TableLineState title_cover = form;
  // Copied from the form, so both flags are set. Being on a designed page exempts the table, and
  // holding the title page lifts that exemption under a built-in style only.
  title_cover.title_cover = true;
  const std::string form_only =
      "The only tables stand on the cover or the forms at the front, which keep their "
      "own rules";
  run_cases({check_table_lines},
            {
                {"three_line wanted",
                 [&](TargetProfile& t, DocumentProfile& p) {
                   t.table_lines = "three_line";
                   p.table_line_states = {good, bad};
                 },
                 {F("table_lines", Severity::Warn, "Table rules (three-line academic table)", lines_exp,
                    "Table 2: vertical rules, no rule under the header", "spec")}},
                {"a form's table is left to its rules",
                 [&](TargetProfile& t, DocumentProfile& p) {
                   t.table_lines = "three_line";
                   // The form comes first and is just as flawed, so a result naming only Table 2
                   // proves that it was skipped rather than passed over for its position.
                   p.table_line_states = {form, bad};
                 },
                 {F("table_lines", Severity::Warn, "Table rules (three-line academic table)", lines_exp,
                    "Table 2: vertical rules, no rule under the header", "spec")}},
                {"only forms' tables",
                 [&](TargetProfile& t, DocumentProfile& p) {
                   t.table_lines = "three_line";
                   // No style key is set, so the cover with the title page is exempt as well. With
                   // nothing left to judge, the result is Info with an explanation and not Pass.
                   p.table_line_states = {form, title_cover};
                 },
                 {F("table_lines", Severity::Info, "Table rules (three-line academic table)", lines_exp,
                    form_only, "spec")}},
                {"a built-in style rules the title page's cover",
                 [&](TargetProfile& t, DocumentProfile& p) {
                   t.spec_key = "APA-Student";
                   t.table_lines = "three_line";
                   // Both tables have index 1 and equal flaws, yet the text holds a single "Table
                   // 1" entry: the title page's cover is judged and the plain form is still left
                   // out.
                   p.table_line_states = {form, title_cover};
                 },
                 {F("table_lines", Severity::Warn, "Table rules (three-line academic table)", lines_exp,
                    "Table 1: vertical rules, no rule under the header", "spec")}},
                {"other value: nothing",
                 [&](TargetProfile& t, DocumentProfile& p) {
                   t.spec_key = "APA-Student";
                   // Any rule check is off for this value, even with a style key set and a flawed
                   // table present.
                   t.table_lines = "grid";
                   p.table_line_states = {bad};
                 },
                 {}},
            });

  // Builds one table with the given space above and below and returns its gap finding. The
  // recommended gap is 24 pt, the accepted minimum 12 pt, and the ratio 0.8 puts the point from
  // which a side counts as full at 0.8 * 24 = 19.2 pt.
  const auto gap = [](double above, std::optional<double> below, bool below_same_page = true) {
    TargetProfile t;
    t.table_gap_pt = 24.0;
    t.table_gap_min_pt = 12.0;
    t.table_gap_ratio = 0.8;
    DocumentProfile p;
    TableGapSample s;
    s.index = 1;
    s.before_pt = above;
    // An empty optional stands for a side that was not measured.
    s.after_pt = below;
    s.before_same_page = true;
    s.after_same_page = below_same_page;
    p.table_gap_samples = {s};
    return run_phases({check_table_gap}, p, t).at(0);
  };
  // Both sides sit exactly on a limit. Above, 12.0 reaches the minimum and passes with a remark;
  // below, 19.2 reaches the ratio limit and gets no remark.
  Finding f = gap(12.0, 19.2);
  EXPECT_EQ(f.severity, Severity::Pass);
  EXPECT_EQ(
      f.expected,
      "at least 24 pt (one double-spaced line) above and below each table; 12 pt is accepted (below the "
      "recommended 24 pt)");
  EXPECT_EQ(f.actual,
            "1 table(s), enough space around each (Table 1: above 12 pt \u2014 below the recommended 24 pt, "
            "but acceptable)");
  EXPECT_EQ(f.source, "school");
  // 11.9 is under the minimum and warns. The 19.0 below is short of 19.2 but over 12, so it is
  // acceptable and the warning does not list it.
  f = gap(11.9, 19.0);
  EXPECT_EQ(f.severity, Severity::Warn);
  EXPECT_EQ(f.actual, "Table 1: above 11.9 pt");
  // The fix aims at the recommended 24 pt, not at the 12 pt that would just be accepted.
  EXPECT_EQ(f.fix, (FixAction{.dimension = "table_gap", .value = 24.0}));
  // Falling short of the minimum by 1e-7 must not warn, which absorbs floating-point noise from
  // unit conversion. The unmeasured side below does not count against the table.
  EXPECT_EQ(gap(12.0 - 1e-7, std::nullopt).severity, Severity::Pass);
  // Zero is a measured gap, unlike an empty optional, so both sides are listed.
  f = gap(0.0, 0.0);
  EXPECT_EQ(f.actual, "Table 1: above 0 pt, below 0 pt");

  // The style's gap for a baseline target; every side skipped.
  TargetProfile apa;
  // No gap field is set on this target; the 24 and 12 pt in the expected text come from the style,
  // and so does the source "spec".
  apa.spec_key = "APA-Student";
  DocumentProfile p;
  TableGapSample blank;
  blank.index = 1;
  // The blank line already separates the table from the text above, so that side is not measured
  // against the gap.
  blank.before_blank = true;
  blank.after_pt = 0.0;
  // The following text is on another page, so the 0 pt after the table is not a shortfall. With
  // both sides skipped the result is Info and offers no fix.
  blank.after_same_page = false;
  p.table_gap_samples = {blank};
  EXPECT_EQ(
      run_phases({check_table_gap}, p, apa).at(0),
      F("table_gap", Severity::Info, "Spacing between tables and the text",
        "at least 24 pt (one double-spaced line) above and below each table; 12 pt is accepted (below the "
        "recommended 24 pt)",
        "The tables are already separated from the text by a blank line, so no spacing was added", "spec"));

  // The tables of a designed cover or form keep the spacing they were laid out with, as the fix leaves
  // them; a cover that holds the title page is spaced under a built-in style, which formats it.
  {
    // Zero space on both sides makes a sample fail as soon as it is judged, so the outcome depends
    // only on whether the two flags exempt it.
    const auto sample = [](int index, bool designed, bool title_cover = false) {
      TableGapSample s;
      s.index = index;
      s.before_pt = 0.0;
      s.after_pt = 0.0;
      s.before_same_page = true;
      s.after_same_page = true;
      s.designed_page = designed;
      s.title_cover = title_cover;
      return s;
    };
    const TableGapSample form = sample(1, true);
    const TableGapSample cover = sample(1, true, true);
    const TableGapSample body = sample(2, false);
    TableGapSample spaced = body;
    // 24 pt meets the recommendation, so the passing text carries no remark about a merely
    // accepted gap.
    spaced.before_pt = spaced.after_pt = 24.0;
    const std::string front_only =
        "The only tables stand on the cover or the forms at the front, which keep their own spacing";
    // One row holds the style switch, the samples and the expected result. Whether a fix is
    // expected is not stored, since the loop derives it from the severity.
    struct Case {
      const char* name;
      bool built_in;
      std::vector<TableGapSample> samples;
      Severity severity;
      std::string actual;
    };
    // The rows vary one condition at a time. Beside the spaced body table the text counts "1
    // table(s)", so an exempt form is not even counted, and the last two rows differ from each
    // other in the built-in style that brings the cover back under the rule.
    const std::vector<Case> cases = {
        {"a form's table beside a short body table",
         false,
         {form, body},
         Severity::Warn,
         "Table 2: above 0 pt, below 0 pt"},
        {"a form's table beside a spaced body table",
         false,
         {form, spaced},
         Severity::Pass,
         "1 table(s), enough space around each"},
        {"only a form's table", false, {form}, Severity::Info, front_only},
        {"a form under a built-in style", true, {form}, Severity::Info, front_only},
        {"a cover holding the title page, under a template", false, {cover}, Severity::Info, front_only},
        {"a cover holding the title page, under a built-in style",
         true,
         {cover, spaced},
         Severity::Warn,
         "Table 1: above 0 pt, below 0 pt"},
    };
    for (const Case& c : cases) {
      // Adds the row's name to any failure message raised within this pass of the loop.
      SCOPED_TRACE(c.name);
      TargetProfile t;
      // Set in each row, with or without the style key, so the recommended gap is the same and the
      // key only changes which tables are judged.
      t.table_gap_pt = 24.0;
      if (c.built_in) t.spec_key = "APA-Student";
      DocumentProfile doc;
      doc.table_gap_samples = c.samples;
      const std::vector<Finding> found = run_phases({check_table_gap}, doc, t);
      // Leaves the test on a wrong count, which keeps the found[0] accesses below from reading an
      // empty vector.
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].severity, c.severity);
      EXPECT_EQ(found[0].actual, c.actual);
      // A fix must be present exactly when the row warns; Pass and Info must not offer one.
      EXPECT_EQ(found[0].fix.has_value(), c.severity == Severity::Warn);
    }
  }

  run_cases({check_table_text_spacing},
            {
                {"no table text",
                 [](TargetProfile& t, DocumentProfile&) { t.table_space_before_pt = 0.0; },
                 {F("table_space_before", Severity::Info, "Table cell paragraph space before", "0 pt",
                    "No table text detected", "school")}},
                {"spec origin softened",
                 [](TargetProfile& t, DocumentProfile& p) {
                   t.table_space_after_pt = 0.0;
                   t.resolution.set("table_space_after_pt", "spec");
                   // Without table paragraphs the check reports "No table text detected", as in
                   // the case above, so the count is needed for the 10 pt to be compared.
                   p.table_paragraph_count = 3;
                   p.table_space_after_pt = 10.0;
                 },
                 {F("table_space_after", Severity::Info, "Table cell paragraph space after", "0 pt",
                    "10.0pt (deviation 10.00)", "spec")}},
            });
}

// Builds a sample holding either one display or one inline equation, with the counts matching the
// flag. Alignment, number and size stay unset, and the cases rely on that to stand for missing
// measurements.
EquationSample eq(int index, bool display = true) {
  EquationSample s;
  s.index = index;
  s.display = display;
  s.display_count = display ? 1 : 0;
  s.inline_count = display ? 0 : 1;
  return s;
}

TEST(EquationChecks, Cases) {
  run_cases(
      {check_equations},
      {
          {"no rule: nothing", [](TargetProfile&, DocumentProfile& p) { p.equation_samples = {eq(1)}; }, {}},
          {"rule without equations",
           [](TargetProfile& t, DocumentProfile&) { t.equation_size_pt = 12.0; },
           {F("equation_format", Severity::Info, "Equations",
              "Display equations follow the equation rules in your template",
              "No equations were found in the document, so the equation rules your template states do not "
              "apply to "
              "anything here.",
              "school")}},
          {"inline only, alignment and font",
           [](TargetProfile& t, DocumentProfile& p) {
             t.equation_alignment = "center";
             t.equation_font_family = "Cambria Math";
             // The only equation is inline, so the alignment rule turns into a notice that it was
             // not judged. The font rule is reported on its own and never gets a fix, because the
             // substitution can break symbols.
             p.equation_samples = {eq(1, false)};
           },
           {F("equation_format", Severity::Info, "Equations",
              "Display equations follow the equation rules in your template",
              "The document has inline equations only (maths inside a sentence). There is no displayed "
              "equation to "
              "align, number or space, so those rules are not judged.",
              "school"),
            F("equation_font", Severity::Info, "Equation font", "Cambria Math, as specified in your template",
              "Not changed automatically: substituting the font inside Word equations can make symbols "
              "render as "
              "empty boxes. If it matters, set it in Word (Equation Tools -> Conversions) after applying the "
              "other "
              "fixes.",
              "school")}},
          {"left wanted, unset alignment counts as centre",
           [](TargetProfile& t, DocumentProfile& p) {
             t.equation_alignment = "left";
             // Index 3 on the only sample shows that the message uses the sample's own index and
             // not its place in the vector.
             p.equation_samples = {eq(3)};
           },
           {Finding{.dimension = "equation_alignment",
                    .severity = Severity::Warn,
                    .message = "Equation alignment",
                    .expected = "Display equations left-aligned",
                    .actual = "equation 3: alignment not set",
                    .source = "school",
                    .fix = FixAction{.dimension = "equation_alignment", .value = "left"}}}},
          {"numbers wanted none",
           [](TargetProfile& t, DocumentProfile& p) {
             // "none" is a rule, unlike an unset field. Both numbered equations are merged into
             // one finding, which has no fix since removing a number would delete the user's text.
             t.equation_number_position = "none";
             EquationSample a = eq(1), b = eq(2);
             a.number_text = "(1)";
             b.number_text = "(2)";
             p.equation_samples = {a, b};
           },
           {F("equation_number_position", Severity::Info, "Equation numbering",
              "Display equations are not numbered",
              "equation 1, equation 2 carry a number ((1), (2)). Removing it would delete your own text, so "
              "it is "
              "reported only.",
              "school")}},
      });

  // Numbers wanted right: a tab-separated number warns with a fix, a glued one and a missing one are info.
  TargetProfile t;
  t.equation_number_position = "right";
  DocumentProfile p;
  // Four samples for four different outcomes, so each must give its own finding.
  EquationSample tab = eq(1), glued = eq(2), none = eq(3), cell = eq(4);
  tab.number_text = "(1)";
  tab.number_by_tab = true;
  glued.number_text = "(2)";
  // The table equation has no number text, but it is not reported as missing one: its position in
  // a table is reported instead.
  cell.in_table = true;
  p.equation_samples = {tab, glued, none, cell};
  std::vector<Finding> got = run_phases({check_equations}, p, t);
  // The findings do not follow the order of the samples. The table notice comes first although its
  // sample is last, followed by the tab-separated, the glued and the missing number.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(
      got[0].actual,
      "equation 4 sit inside a table. A formula-plus-number layout built as a table is legitimate, so the "
      "number position was not judged.");
  EXPECT_EQ(got[1].severity, Severity::Warn);
  EXPECT_EQ(got[1].fix, (FixAction{.dimension = "equation_number_position", .value = "right"}));
  EXPECT_EQ(got[2].severity, Severity::Info);
  // Compares only the beginning, so the advice that follows in the message can change without
  // breaking the test.
  EXPECT_TRUE(got[2].actual.starts_with("equation 2: the number follows the formula directly."));
  EXPECT_EQ(got[3].expected, "Every display equation carries a number");

  // Measured rows: a fail-graded record still gives warn; a missing value deviates too.
  TargetProfile size;
  size.equation_size_pt = 12.0;
  EquationSample a = eq(1), b = eq(2), c = eq(3);
  // 0.2 pt off the wanted 12 is within tolerance, so equation 1 is absent from the text, while the
  // 1.00 pt of equation 2 is reported. Equation 3 has no size and is listed as unreadable.
  a.size_pt = 12.2;
  b.size_pt = 13.0;
  // Replaces the numbered samples of the previous part, while the profile object itself is reused.
  p.equation_samples = {a, b, c};
  got = run_phases({check_equations}, p, size);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].severity, Severity::Warn);
  EXPECT_EQ(got[0].expected, "12 pt");
  EXPECT_EQ(got[0].actual,
            "equation 2: 13.0 pt (deviation 1.00); equation 3: Could not read (unable to determine "
            "this dimension from the document)");
  EXPECT_EQ(got[0].fix, (FixAction{.dimension = "equation_size", .value = 12.0}));
  TargetProfile before;
  before.equation_space_before_pt = 0.0;
  // The samples keep their differing sizes, but this target only wants a space before, so sizes
  // are not judged. The wanted 0.0 is again a real rule and not an unset field.
  for (auto& s : p.equation_samples) s.space_before_pt = 0.0;
  EXPECT_EQ(run_phases({check_equations}, p, before).at(0).actual, "3 display equation(s), all at 0 pt");
}

// Both checks run in each case. The contents rules depend on the target, whereas the notes notice
// appears from the document's counts alone.
TEST(ContentsAndNotes, Cases) {
  // Shared ending of every expected entry-spacing text. It explains why these findings stay at
  // Info and carry no fix.
  const std::string tail =
      ". Entry spacing is generated by Word from the TOC 1-9 styles, so it is NOT auto-fixed here \u2014 "
      "update "
      "the TOC styles in Word if it needs to change.";
  run_cases({check_contents_spacing, check_notes_notice},
            {
                {"no contents",
                 [](TargetProfile& t, DocumentProfile&) { t.toc_heading_space_before_pt = 12.0; },
                 {F("toc_heading_space_before", Severity::Info, "Table of contents heading space before",
                    "12 pt", "No table of contents detected", "school")}},
                {"heading graded; entries reported",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // Without a resolution entry the source is "school", and the 6.00 pt deviation
                   // is graded Fail. A caption deviation of the same size is only Info above
                   // because its origin is "spec".
                   t.toc_heading_space_after_pt = 12.0;
                   p.toc.toc_detected = true;
                   p.toc.toc_entry_count = 12;
                   p.toc.toc_heading_space_after_pt = 6.0;
                   // The target wants nothing for the entries, but their measured spacing is
                   // reported anyway, with an empty expected text and an empty source.
                   p.toc.toc_entry_space_before_pt = 0.0;
                   p.toc.toc_entry_space_after_pt = 6.0;
                 },
                 {F("toc_heading_space_after", Severity::Fail, "Table of contents heading space after",
                    "12 pt", "6.0pt (deviation 6.00)", "school"),
                  F("toc_entry_spacing", Severity::Info, "Table of contents entry spacing", "",
                    "12 entries: space before 0 pt, space after 6 pt" + tail, "")}},
                {"heading not identified; entries unread",
                 [](TargetProfile& t, DocumentProfile& p) {
                   // The contents are detected but the heading has no measurement, so the text
                   // says that the heading could not be identified, not that there is no table of
                   // contents.
                   t.toc_heading_space_before_pt = 0.0;
                   t.toc_entry_space_after_pt = 3.0;
                   // The rule is on the space after, while this entry is for the space before. The
                   // entry finding still reports "template", so its source is taken from the
                   // space-before entry.
                   t.resolution.set("toc_entry_space_before_pt", "template");
                   p.toc.toc_detected = true;
                   p.toc.toc_entry_count = 5;
                 },
                 {F("toc_heading_space_before", Severity::Info, "Table of contents heading space before",
                    "0 pt", "The TOC heading paragraph could not be identified", "school"),
                  F("toc_entry_spacing", Severity::Info, "Table of contents entry spacing",
                    "space after 3 pt", "5 entries: could not be read" + tail, "template")}},
                {"notes",
                 [](TargetProfile&, DocumentProfile& p) {
                   p.notes.footnote_count = 3;
                   // One endnote beside three footnotes checks the singular and the plural wording
                   // in the same sentence.
                   p.notes.endnote_count = 1;
                 },
                 {F("footnote", Severity::Info, "Footnotes / endnotes are not checked", "",
                    "3 footnotes and 1 endnote detected \u2014 their font, size, line spacing and paragraph "
                    "spacing "
                    "were left untouched; please verify them manually",
                    "")}},
            });
}

}  // namespace
}  // namespace tess::engine::checker
