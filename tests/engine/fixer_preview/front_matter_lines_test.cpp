// Change lines for the title page, the body's new page after the abstract and block quotations.
#include <gtest/gtest.h>

#include "preview_fixture.hpp"

namespace tess::engine::fixer {

using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using core::Value;
using testing::Lines;
using testing::lines_for;

// The profile and target are edited in place between expectations, so each expected line depends
// on all the assignments above it; moving one changes what the later checks cover.
TEST(PreviewTitlePageLines, FormatPartsInOrderOnlyForARecognisedTitlePage) {
  DocumentProfile prof;
  prof.title_page.tp_title_alignment = "left";
  prof.title_page.tp_title_bold = false;
  prof.title_page.tp_author_alignment = "left";
  prof.title_page.tp_title_space_before_pt = 12.0;
  prof.title_page.tp_title_space_after_pt = 0.0;
  TargetProfile target;
  target.title_page_title_centered = true;
  target.title_page_title_bold = true;
  target.title_page_author_centered = true;
  // The 0.2 pt step from 12 to 12.2 is listed, while the 0.1 pt step from 0 to 0.1 on the next
  // line is not: the expected line has no space-after part.
  target.title_page_space_before_pt = 12.2;
  target.title_page_space_after_pt = 0.1;
  EXPECT_EQ(lines_for({"title_page"}, prof, target), Lines{});
  // Nothing but this flag changes between the empty result and the full line, so the differences
  // set above count only once the title page is detected.
  prof.title_page.title_page_detected = true;
  EXPECT_EQ(
      lines_for({"title_page"}, prof, target),
      Lines{
          "Title page: Left → Center, bold, author lines Left → Center, title space before 12 pt → 12.2 pt"});
  EXPECT_EQ(lines_for({"title_page"}, prof, target, "zh"),
            Lines{"标题页：左对齐 → 居中，加粗，作者行 左对齐 → 居中，标题段前 12 pt → 12.2 pt"});
  // An unset alignment gives no part, even though the target still asks for a centred title; the
  // author part goes for another reason, as its reading now equals the target.
  prof.title_page.tp_title_alignment.reset();
  prof.title_page.tp_title_bold = true;
  target.title_page_title_bold = false;
  prof.title_page.tp_author_alignment = "center";
  EXPECT_EQ(lines_for({"title_page"}, prof, target),
            Lines{"Title page: not bold, title space before 12 pt → 12.2 pt"});
}

TEST(PreviewTitlePageLines, OwnPageAndBodyNewPageFollowTargetElseSpecification) {
  DocumentProfile prof;
  TargetProfile target;
  // With both breaks unread there is no line, although the fallback would ask for new pages;
  // false, set next, is a reading and does give one.
  EXPECT_EQ(lines_for({"title_page_new_page", "text_new_page"}, prof, target), Lines{});
  prof.title_page.tp_next_break_before = false;
  prof.text_break_before = false;
  // Neither the target nor the specification says: a page of its own, and a new page for the body.
  EXPECT_EQ(lines_for({"title_page_new_page", "text_new_page"}, prof, target),
            (Lines{"Title page on its own page: same page → own page",
                   "Body starts on a new page: continues after abstract → new page"}));
  EXPECT_EQ(lines_for({"title_page_new_page", "text_new_page"}, prof, target, "zh"),
            (Lines{"题名页独立成页: 与下节接排 → 独立成页", "正文另起一页: 摘要后接排 → 另起一页"}));
  prof.title_page.tp_next_break_before = true;
  prof.text_break_before = true;
  // An explicit false in the target overrides the fallback, so the same two lines now run the
  // other way.
  target.title_page_new_page = false;
  target.text_new_page = false;
  EXPECT_EQ(lines_for({"title_page_new_page", "text_new_page"}, prof, target),
            (Lines{"Title page on its own page: own page → same page",
                   "Body starts on a new page: new page → continues after abstract"}));
  EXPECT_EQ(lines_for({"title_page_new_page", "text_new_page"}, prof, target, "zh"),
            (Lines{"题名页独立成页: 独立成页 → 与下节接排", "正文另起一页: 另起一页 → 摘要后接排"}));
}

TEST(PreviewTitlePageLines, PositionAndSpacingFromTheSpacingPlan) {
  DocumentProfile prof;
  TargetProfile target;
  target.spec_key = "APA-Student";  // 3 to 4 lines above the title, one blank line after it
  target.page.set("font_size_pt", Value(12.0));
  // Both bands reach a quarter line, 6 pt, past the plan: 3 × 24 - 6 = 66 and 4 × 24 + 6 = 102
  // before, 24 - 6 = 18 and 24 + 6 = 30 after.
  target.page.set("line_spacing", Value(2.0));  // one line is 24 pt: before 66 to 102 pt, after 18 to 30 pt
  prof.title_page.tp_title_space_before_pt = 66.0;
  prof.title_page.tp_title_space_after_pt = 24.0;
  EXPECT_EQ(lines_for({"title_page_layout"}, prof, target), Lines{});
  prof.title_page.tp_title_space_before_pt = 102.0;
  EXPECT_EQ(lines_for({"title_page_layout"}, prof, target), Lines{});
  // Just under the 66 pt edge, which itself passed above; the line then gives the lower end of the
  // plan, 3 lines or 72 pt.
  prof.title_page.tp_title_space_before_pt = 65.9;
  // An unread space after still yields the blank-line part, unlike an unread space before, which
  // silences the whole line at the end of this test.
  prof.title_page.tp_title_space_after_pt.reset();
  prof.title_page.tp_author_space_max_pt = 0.6;
  EXPECT_EQ(
      lines_for({"title_page_layout"}, prof, target),
      Lines{
          "Title page position and spacing: title 3 lines (72.0 pt) below the top margin; one blank line "
          "(24.0 pt) kept after the title; extra paragraph spacing between the remaining elements cleared"});
  EXPECT_EQ(lines_for({"title_page_layout"}, prof, target, "zh"),
            Lines{"题名页标题位置与段距：标题下移 3 行（72.0 pt）；标题后保留一个空行（24.0 "
                  "pt）；其余题名页元素额外段距清 0"});
  // One gap paragraph is enough to drop the blank-line part, though the space after is still
  // unset.
  prof.title_page.tp_author_gap_paragraphs = 1;
  // 0.5 pt is still tolerated, where 0.6 pt brought the part about clearing extra spacing.
  prof.title_page.tp_author_space_max_pt = 0.5;
  prof.title_page.tp_title_space_before_pt = 0.0;
  EXPECT_EQ(lines_for({"title_page_layout"}, prof, target),
            Lines{"Title page position and spacing: title 3 lines (72.0 pt) below the top margin"});
  // Lines of the page above the title leave its place unread, and the fix leaves it as it is.
  prof.title_page.tp_title_space_before_pt.reset();
  EXPECT_EQ(lines_for({"title_page_layout"}, prof, target), Lines{});
}

TEST(PreviewTitlePageLines, ShownSpacingRoundsToTheEvenTenth) {
  DocumentProfile prof;
  prof.title_page.tp_title_space_before_pt = 0.0;
  // This keeps the blank-line part out, so the line shows a single rounded figure.
  prof.title_page.tp_author_gap_paragraphs = 1;
  TargetProfile target;
  target.spec_key = "APA-Student";
  target.page.set("font_size_pt", Value(12.1));
  target.page.set("line_spacing", Value(2.0));  // one line is 24.2 pt; three are 72.6 pt
  EXPECT_EQ(lines_for({"title_page_layout"}, prof, target),
            Lines{"Title page position and spacing: title 3 lines (72.6 pt) below the top margin"});
}

TEST(PreviewBlockQuoteLines, CountsQuotedCandidatesOffTheHalfInch) {
  DocumentProfile prof;
  // Six of these seven differ from 0.5, yet the expected count is four, so a difference alone does
  // not make a candidate count.
  const std::optional<double> indents[] = {0.4, 0.5, 0.6, 0.3, 0.75, 0.0, std::nullopt};
  for (const auto& in : indents)
    prof.block_quote_candidates.push_back({.idx = 0, .words = 50, .left_indent_in = in, .has_quote = true});
  // This repeats the 0.0 indent of a candidate above and differs from it only in has_quote.
  prof.block_quote_candidates.push_back({.idx = 0, .words = 50, .left_indent_in = 0.0, .has_quote = false});
  TargetProfile target;
  EXPECT_EQ(lines_for({"block_quote"}, prof, target),
            Lines{"Block quotation: indent 0.5\" (4 paragraph(s))"});
  EXPECT_EQ(lines_for({"block_quote"}, prof, target, "zh"), Lines{"块引用：4 处缩进 0.5″"});
  // The candidates are unchanged, but the quotation line appears only when its own section is
  // asked for.
  EXPECT_EQ(lines_for({"margins"}, prof, target), Lines{});
}

}  // namespace
}  // namespace tess::engine::fixer
