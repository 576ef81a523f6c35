// Change lines for the abstract, captions, table cells, table gaps, table rules, the contents heading and the
// body size a font requires.
#include <gtest/gtest.h>

#include "preview_fixture.hpp"
#include "support/gcc_false_warnings.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::Severity;
using reader::DocumentProfile;
using reader::TableGapSample;
using reader::TableLineState;
using targets::TargetProfile;
namespace {

using testing::Lines;
using testing::lines_for;
using testing::open_lines;

// Fields are set on both sides first with the paper unmeasured, then measured, then within
// tolerance. A row needs a measured value as well as a target, so a bare target yields an empty
// list. The expected strings are compared whole and in order, so wording, units and row order are
// all pinned here.
TEST(PreviewBlockLines, NumericRowsFormatsTolerancesAndNoSetToForm) {
  DocumentProfile prof;
  TargetProfile target;
  target.abstract_first_line_indent_in = 0.5;
  target.abstract_space_after_pt = 12.0;
  target.caption_font_size_pt = 10.0;
  target.caption_line_spacing = 2.0;
  target.table_space_before_pt = 0.0;
  target.toc_heading_space_after_pt = 24.0;
  EXPECT_EQ(open_lines(prof, target), Lines{});  // nothing measured: no line at all
  prof.abstract_first_line_indent_in = 0.0;
  // 12.05 against a target of 12.0 is a difference of only 0.05, so this row is absent from the
  // expected lists below although it is measured.
  prof.abstract_space_after_pt = 12.05;
  prof.captions.caption_font_size_pt = 12.0;
  prof.captions.caption_line_spacing = 1.0;
  prof.table_space_before_pt = 6.0;
  prof.toc.toc_heading_space_after_pt = 0.0;
  const Lines en{"Abstract first-line indent: 0″ → 0.5″", "Caption font size: 12 → 10 pt",
                 "Caption line spacing: 1 → 2 x", "Table cell space before: 6 pt → 0 pt",
                 "Contents heading space after: 0 pt → 24 pt"};
  EXPECT_EQ(open_lines(prof, target), en);
  EXPECT_EQ(open_lines(prof, target, "zh"),
            (Lines{"摘要首行缩进: 0″ → 0.5″", "图表标题字号: 12 → 10 pt", "图表标题行距: 1 → 2 x",
                   "表格内段落段前间距: 6 pt → 0 pt", "目录标题段后间距: 0 pt → 24 pt"}));
  // The profile still deviates in its abstract indent, caption spacing and table spacing; naming
  // two dimensions keeps those rows out.
  EXPECT_EQ(lines_for({"caption_size", "toc_heading_space_after"}, prof, target),
            (Lines{"Caption font size: 12 → 10 pt", "Contents heading space after: 0 pt → 24 pt"}));
  // A difference equal to the tolerance is none.
  prof.abstract_first_line_indent_in = 0.495;
  // Each value now sits just off its target: 0.495 against 0.5, 10.01 against 10 and 0.1 against
  // 0.
  prof.captions.caption_font_size_pt = 10.01;
  prof.table_space_before_pt = 0.1;
  EXPECT_EQ(lines_for({"abstract_indent", "caption_size", "table_space_before"}, prof, target), Lines{});
}

// The measured flag has three states: unset gives no line, while false is a real reading that
// differs from a target of true. Both directions are checked, since the words on the two sides of
// the arrow swap. The Chinese rows here use a full-width colon, unlike the numeric rows.
TEST(PreviewBlockLines, AbstractNewPage) {
  DocumentProfile prof;
  TargetProfile target;
  target.abstract_new_page = true;
  EXPECT_EQ(open_lines(prof, target), Lines{});
  prof.abstract_new_page = false;
  EXPECT_EQ(open_lines(prof, target), Lines{"Abstract on new page: same page → new page"});
  EXPECT_EQ(open_lines(prof, target, "zh"), Lines{"摘要另起一页：接排 → 另起一页"});
  prof.abstract_new_page = true;
  target.abstract_new_page = false;
  EXPECT_EQ(open_lines(prof, target), Lines{"Abstract on new page: new page → same page"});
  EXPECT_EQ(open_lines(prof, target, "zh"), Lines{"摘要另起一页：另起一页 → 接排"});
}

// Builds a sample with both neighbours on the table's own page. A side given as nullopt has no
// measured gap. Tests that need a page break or a designed page change the returned sample
// afterwards.
TableGapSample gap(std::optional<double> before, std::optional<double> after, bool before_blank = false,
                   bool after_blank = false) {
  return TableGapSample{.before_pt = before,
                        .before_blank = before_blank,
                        .after_pt = after,
                        .after_blank = after_blank,
                        .before_same_page = true,
                        .after_same_page = true};
}

TEST(PreviewBlockLines, TableGapListsOnlyWhatTheFixRaises) {
  DocumentProfile prof;
  TargetProfile target;
  target.table_gap_pt = 24.0;
  // The 3 pt side is next to a blank line and is passed over, so the line reports 12 and not the
  // smaller 3.
  prof.table_gap_samples = {gap(12.0, 3.0, false, true)};
  EXPECT_EQ(open_lines(prof, target), Lines{"Spacing between tables and the text: 12 pt → 24 pt"});
  // 36 and 24 already reach the target, and 23.9999995 falls short by too little to count. The
  // unmeasured side adds nothing.
  prof.table_gap_samples = {gap(36.0, 24.0), gap(23.9999995, std::nullopt)};
  EXPECT_EQ(open_lines(prof, target), Lines{});
  // With several gaps too small, one line reports the smallest: of 12, 30, 40 and 6 it shows 6.
  prof.table_gap_samples = {gap(12.0, 30.0), gap(40.0, 6.0)};
  EXPECT_EQ(open_lines(prof, target, "zh"), Lines{"表格与正文的间距: 6 pt → 24 pt"});
  // A gap at or above the minimum is acceptable and left alone by the fix.
  target.table_gap_min_pt = 10.0;
  // With a minimum of 10 the 12 pt gap is acceptable but 6 is not. It is raised to the target of
  // 24, not merely to the minimum.
  EXPECT_EQ(open_lines(prof, target), Lines{"Spacing between tables and the text: 6 pt → 24 pt"});
  target.table_gap_min_pt = 6.0;
  EXPECT_EQ(open_lines(prof, target), Lines{});
  // A side whose neighbour starts a new page is not written.
  target.table_gap_min_pt.reset();
  prof.table_gap_samples = {gap(12.0, 30.0)};
  prof.table_gap_samples[0].before_same_page = false;
  EXPECT_EQ(open_lines(prof, target), Lines{});
}

TEST(PreviewBlockLines, TableGapPassesByTheTablesOfADesignedFront) {
  DocumentProfile prof;
  TargetProfile target;
  target.table_gap_pt = 24.0;
  TableGapSample form = gap(0.0, 0.0);
  form.designed_page = true;
  // Were the form's 0 pt gaps counted, the line would start from 0 instead of 12.
  prof.table_gap_samples = {form, gap(12.0, 30.0)};
  EXPECT_EQ(open_lines(prof, target), Lines{"Spacing between tables and the text: 12 pt → 24 pt"});
  prof.table_gap_samples = {form};
  EXPECT_EQ(open_lines(prof, target), Lines{});
  // A cover that holds the title page is formatted, and spaced, under a built-in style.
  prof.table_gap_samples[0].title_cover = true;
  // The cover flag alone changes nothing while no specification is set.
  EXPECT_EQ(open_lines(prof, target), Lines{});
  target.spec_key = "APA-Student";
  EXPECT_EQ(lines_for({"table_gap"}, prof, target),
            Lines{"Spacing between tables and the text: 0 pt → 24 pt"});
}

// No table gap is set on the target here, so a line can come only from the specification's own
// value.
TEST(PreviewBlockLines, TableGapFallsBackToABaselineSpecification) {
  DocumentProfile prof;
  prof.table_gap_samples = {gap(0.0, std::nullopt)};
  TargetProfile target;
  target.spec_key = "APA-Student";
  const Lines apa = lines_for({"table_gap"}, prof, target);
  // Stops the test before apa[0] is read from an empty list.
  ASSERT_EQ(apa.size(), 1u);
  // Matches only the start of the line, leaving the specification's gap value open.
  EXPECT_EQ(apa[0].rfind("Spacing between tables and the text: 0 pt → ", 0), 0u);
  target.spec_key.reset();
  target.reference_style = "APA";  // resolves to APA, but the user did not choose it for the whole paper
  EXPECT_EQ(lines_for({"table_gap"}, prof, target), Lines{});
}

// Opens a region closed by the matching END after this test, so the pair must stay around it.
TESS_GCC_FALSE_UNINIT_BEGIN
TEST(PreviewBlockLines, ThreeLineTables) {
  DocumentProfile prof;
  TargetProfile target;
  target.table_lines = "three_line";
  EXPECT_EQ(open_lines(prof, target), Lines{});
  // A default-constructed state counts as not three-line, which gives 1 of 3.
  prof.table_line_states = {TableLineState{.three_line = true}, TableLineState{},
                            TableLineState{.three_line = true}};
  EXPECT_EQ(
      open_lines(prof, target),
      Lines{
          "Table rules (three-line): 1 of 3 table(s) not three-line → three lines only (top / under header / "
          "bottom)"});
  EXPECT_EQ(open_lines(prof, target, "zh"),
            Lines{"表格线（三线表）: 1/3 张表不是三线表 → 只留顶线/表头线/底线"});
  // The same mixed tables yield no line once the target asks for another kind of rules.
  target.table_lines = "grid";
  EXPECT_EQ(open_lines(prof, target), Lines{});
}
TESS_GCC_FALSE_UNINIT_END

TEST(PreviewBlockLines, BodySizeForTheFontFromTheSpecificationAllowList) {
  DocumentProfile prof;
  // Of the three families, Calibri at 11 needs no change, while Times New Roman goes from 11 to 12
  // and Arial from 10 to 11.
  prof.font_size_by_family.set("Times New Roman", 11.0);
  prof.font_size_by_family.set("Calibri", 11.0);
  prof.font_size_by_family.set("Arial", 10.0);
  TargetProfile target;
  target.spec_key = "APA-Student";
  const std::vector<Finding> asked = testing::asking_for({"font_size_by_font"});
  EXPECT_EQ(compute_changes(prof, target, "en", &asked),
            (Lines{"Body size for this font: Times New Roman 11 → 12 pt",
                   "Body size for this font: Arial 10 → 11 pt"}));
  // The check never binds a fix for it, so a real check's findings never open this gate.
  const std::vector<Finding> info = {testing::finding("font_size_by_font", Severity::Info)};
  EXPECT_EQ(compute_changes(prof, target, "en", &info), Lines{});
  // Without sizes by family, the single body font and its size are used; a font with no measured
  // size gives no line.
  DocumentProfile single;
  single.font_family = "Times New Roman";
  EXPECT_EQ(compute_changes(single, target, "en", &asked), Lines{});
  single.font_size_pt = 10.0;
  EXPECT_EQ(compute_changes(single, target, "zh", &asked),
            Lines{"正文字号（按字体）: Times New Roman 10 → 12 pt"});
  // The size is still 10, but this specification asks for no size by font.
  target.spec_key = "Other";
  EXPECT_EQ(compute_changes(single, target, "en", &asked), Lines{});
}

}  // namespace
}  // namespace tess::engine::fixer
