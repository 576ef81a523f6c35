// Change lines for page set-up and body text.
#include <gtest/gtest.h>

#include "preview_fixture.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using core::Value;
using testing::Lines;
using testing::lines_for;
using testing::open_lines;

// Sets the top and bottom sides and leaves left and right alone, so in a fresh profile those two
// stay unmeasured. The test below needs that gap to reach the "set to" wording, which replaces the
// arrow when there is no old value to show.
void margins(DocumentProfile& p, std::optional<double> top, std::optional<double> bottom) {
  p.margins.set("top", top);
  p.margins.set("bottom", bottom);
}

// The target's sides are set right, top, bottom, left, yet the top line comes before the right
// one: the preview has its own order and does not follow the target's.
TEST(PreviewPageLines, MarginsEveryDifferingSideInOrderWithSetToForAMissingSide) {
  DocumentProfile prof;
  margins(prof, 1.02, 1.0);  // no left or right measured
  TargetProfile target;
  target.page.set("margin_right_in", Value(1));
  target.page.set("margin_top_in", Value(1));
  // This is 0.0000004 in above the measured 1.0, which counts as equal, so the bottom gets no
  // line.
  target.page.set("margin_bottom_in", Value(1.0000004));
  // A null target value asks for nothing: the left side gets no line, although it is as unmeasured
  // as the right.
  target.page.set("margin_left_in", Value());
  EXPECT_EQ(open_lines(prof, target), (Lines{"Top margin: 1.02\" → 1.0\"", "Right margin: set to 1.0\""}));
  EXPECT_EQ(open_lines(prof, target, "zh"), (Lines{"上页边距：1.02\" → 1.0\"", "右页边距：将设为 1.0\""}));
  // When the findings ask for the font alone, margins that still differ stay out of the list.
  EXPECT_EQ(lines_for({"font"}, prof, target), Lines{});
}

// Asking for either "font" or "font_size" lets both lines through. Each line then still needs its
// own target value and its own difference.
TEST(PreviewPageLines, FontAndSizeShareOneGate) {
  DocumentProfile prof;
  prof.font_size_pt = 11.0;
  TargetProfile target;
  target.page.set("font_family", Value("Times New Roman"));
  target.page.set("font_size_pt", Value(12.0));
  const Lines both{"Body font: unknown → Times New Roman", "Font size: 11.0pt → 12.0pt"};
  EXPECT_EQ(lines_for({"font"}, prof, target), both);
  EXPECT_EQ(lines_for({"font_size"}, prof, target), both);
  EXPECT_EQ(lines_for({"font_size"}, prof, target, "zh"),
            (Lines{"正文字体: 未知 → Times New Roman", "正文字号：11.0pt → 12.0pt"}));
  // Family names are compared without regard to case, so this spelling matches the target and just
  // the size line remains.
  prof.font_family = "times new ROMAN";
  EXPECT_EQ(lines_for({"font"}, prof, target), Lines{"Font size: 11.0pt → 12.0pt"});
  // With no target family, Arial has nothing to differ from, and the size line stands on its own.
  target.page.erase("font_family");
  prof.font_family = "Arial";
  EXPECT_EQ(lines_for({"font"}, prof, target), Lines{"Font size: 11.0pt → 12.0pt"});
}

// Pairs that agree stay silent: space after is 0.0 on both sides and the header distance 0.5.
// Alignment is set last here but printed second, after line spacing.
TEST(PreviewPageLines, SpacingIndentAlignmentAndHeaderDistance) {
  DocumentProfile prof;
  prof.line_spacing = 1.15;
  prof.first_line_indent_in = 0.0;
  prof.space_before_pt = 6.0;
  prof.space_after_pt = 0.0;
  prof.header_distance_in = 0.5;
  prof.body_alignment = "justify";
  TargetProfile target;
  target.page.set("line_spacing", Value(2.0));
  target.page.set("first_line_indent_in", Value(0.5));
  // An integer target prints as "0pt" next to the measured "6.0pt", whereas the integer margins
  // above print as 1.0. Changing this to 0.0 may change the expected text.
  target.page.set("space_before_pt", Value(0));
  target.page.set("space_after_pt", Value(0.0));
  target.page.set("header_distance_in", Value(0.5));
  target.page.set("body_alignment", Value("left"));
  EXPECT_EQ(open_lines(prof, target),
            (Lines{"Line spacing: 1.15x → 2.0x", "Body alignment: Justified → Left",
                   "First-line indent: 0.0\" → 0.5\"", "Space before paragraph: 6.0pt → 0pt"}));
  EXPECT_EQ(open_lines(prof, target, "zh"), (Lines{"行距：1.15x → 2.0x", "正文对齐: 两端对齐 → 左对齐",
                                                   "正文首行缩进：0.0\" → 0.5\"", "段前间距：6.0pt → 0pt"}));
  prof.body_alignment.reset();
  target.page.set("line_spacing", Value());
  EXPECT_EQ(lines_for({"alignment"}, prof, target), Lines{"Body alignment: unknown → Left"});
}

// The profile's column count is not set here and counts as one: a target of 1 gives no line, a
// target of 2 gives "1 → 2".
TEST(PreviewPageLines, ColumnsAndPaperSize) {
  DocumentProfile prof;
  TargetProfile target;
  target.columns = 1;
  EXPECT_EQ(open_lines(prof, target), Lines{});
  target.columns = 2;
  EXPECT_EQ(open_lines(prof, target), Lines{"Column layout: 1 → 2"});
  target.columns.reset();
  target.paper_size = "A4";
  EXPECT_EQ(open_lines(prof, target), Lines{"Paper size: unknown → A4"});
  EXPECT_EQ(open_lines(prof, target, "zh"), Lines{"纸张大小: 未知 → A4"});
  // A page with measurements but no size name is described by its width and height to two
  // decimals, and that phrase stays English inside the Chinese line.
  prof.paper_width_in = 8.0;
  prof.paper_height_in = 10.0;
  EXPECT_EQ(open_lines(prof, target, "zh"), Lines{"纸张大小: non-standard (8.00 x 10.00 in) → A4"});
  prof.paper_size = "Letter";
  prof.paper_width_in = 8.5;
  prof.paper_height_in = 11.0;
  EXPECT_EQ(open_lines(prof, target), Lines{"Paper size: Letter → A4"});
  // The name decides. Width and height still hold 8.5 by 11 in, yet a paper named A4 meets an A4
  // target.
  prof.paper_size = "A4";
  EXPECT_EQ(open_lines(prof, target), Lines{});
}

TEST(PreviewPageLines, RunningHeadOnlyWithItsText) {
  DocumentProfile prof;
  TargetProfile target;
  EXPECT_EQ(open_lines(prof, target), Lines{});
  EXPECT_EQ(
      open_lines(prof, target, "en", "EFFECTS OF SLEEP"),
      Lines{"Running head written into the header: \"EFFECTS OF SLEEP\" (derived from your own title / name "
            "line; body text untouched)"});
  EXPECT_EQ(open_lines(prof, target, "zh", "Smith"),
            Lines{"页眉写入 running head：「Smith」（取自您自己的标题/姓名行，正文一字不动）"});
  // The text alone is not enough: findings that ask for margins and not for the running head
  // suppress its line.
  const std::vector<Finding> no_rh = testing::asking_for({"margins"});
  EXPECT_EQ(compute_changes(prof, target, "en", &no_rh, "EFFECTS"), Lines{});
}

TEST(PreviewPageLines, PageNumberCases) {
  // The first group is what was measured (an empty optional is an unknown place), then the wanted
  // position and the exact lines in both languages. Empty lists mean that no line is expected.
  struct Case {
    const char* name;
    bool present;
    std::optional<std::string> in, align;
    bool is_static;
    const char* want;
    Lines en, zh;
  };
  // Two rows differ in is_static alone: both numbers sit at the top right as wanted, but the typed
  // one still gets a line because it has to become a field. The last row shows that a position
  // with no wording of its own is printed as given.
  const Case cases[] = {
      {"none",
       false,
       {},
       {},
       false,
       "top-right",
       {"Page number: unknown → top-right of the header"},
       {"页码位置: 无页码 → 页眉右上"}},
      {"footer centre",
       true,
       "footer",
       "center",
       false,
       "top-right",
       {"Page number: footer (center) → top-right of the header"},
       {"页码位置: 页脚 (center) → 页眉右上"}},
      {"typed at place",
       true,
       "header",
       "right",
       true,
       "top-right",
       {"Page number: typed number → automatic field"},
       {"页码位置: 手打数字 → 自动域"}},
      {"field at place", true, "header", "right", false, "top-right", {}, {}},
      {"unknown place",
       true,
       {},
       {},
       false,
       "bottom-center",
       {"Page number: unknown (unknown) → bottom-center of the footer"},
       {"页码位置: 未知 (未知) → 页脚居中"}},
      {"top centre from a template",
       true,
       "header",
       "right",
       false,
       "top-center",
       {"Page number: header (right) → top-center of the header"},
       {"页码位置: 页眉 (right) → 页眉居中"}},
      {"position outside the table",
       true,
       "footer",
       "right",
       false,
       "middle",
       {"Page number: footer (right) → middle"},
       {"页码位置: 页脚 (right) → middle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentProfile prof;
    prof.page_number_present = c.present;
    prof.page_number_in = c.in;
    prof.page_number_alignment = c.align;
    prof.page_number_is_static = c.is_static;
    TargetProfile target;
    target.page_number_position = c.want;
    EXPECT_EQ(open_lines(prof, target), c.en);
    EXPECT_EQ(open_lines(prof, target, "zh"), c.zh);
  }
}

}  // namespace
}  // namespace tess::engine::fixer
