// Values the document cannot hold exactly are compared as the fix will write them, so that the fixed copy
// previews no change: 0.63 in is written as 907 twips, 11.3 pt as 22 half-points, 1.14 lines as 274/240.
#include <gtest/gtest.h>

#include "preview_fixture.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::Severity;
using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using core::Value;
using testing::Lines;
using testing::open_lines;

// Half-points come in two kinds: 11.3 pt is 22.6 half-points and is cut to 22, while 10.75 pt is
// 21.5 and is rounded up to 22, so both give 11 pt.
TEST(PreviewWrittenValues, AsWrittenConversions) {
  EXPECT_DOUBLE_EQ(as_written(0.63, WrittenAs::TwipsInches), 907.0 / 1440.0);
  EXPECT_DOUBLE_EQ(as_written(11.3, WrittenAs::HalfPoints), 11.0);
  EXPECT_DOUBLE_EQ(as_written(10.75, WrittenAs::RoundedHalfPoints), 11.0);
  EXPECT_DOUBLE_EQ(as_written(1.14, WrittenAs::LineMultiple), 274.0 / 240.0);
  // 7.83 pt is 156.6 twips, rounded to 157, and 157 / 20 is 7.85.
  EXPECT_DOUBLE_EQ(as_written(7.83, WrittenAs::TwipsPoints), 7.85);
  // A value far too large to count in twips comes back unchanged instead of overflowing.
  EXPECT_DOUBLE_EQ(as_written(1e300, WrittenAs::TwipsInches), 1e300);
}

TEST(PreviewWrittenValues, AFixedCopyPreviewsNoChangeForValuesItCannotHoldExactly) {
  DocumentProfile fixed;  // as a fix left it
  fixed.margins.set("left", 907.0 / 1440.0);
  fixed.font_size_pt = 11.0;
  fixed.line_spacing = 274.0 / 240.0;
  // The sizes are what cutting to half-points leaves: 10.3 pt becomes 10, 13.3 pt becomes 13 and
  // 8.2 pt becomes 8.
  fixed.captions.caption_font_size_pt = 10.0;
  fixed.heading_formats[1].size_pt = 13.0;
  fixed.reference_entries = {"[1] T. Alder, Parsing. North Press, 2020."};
  // 0.25 in is exactly 360 twips, so this value needs no rounding.
  fixed.reference_hanging_indent_in = 360.0 / 1440.0;
  fixed.reference_size_pt = 8.0;
  TargetProfile target;
  target.page.set("margin_left_in", Value(0.63));
  target.page.set("font_size_pt", Value(11.3));
  target.page.set("line_spacing", Value(1.14));
  target.caption_font_size_pt = 10.3;
  target.heading_formats.set(1, core::Dict{{"size_pt", 13.3}});
  target.reference_hanging_indent_in = 0.25;
  target.reference_size_pt = 8.2;
  const std::vector<Finding> heading = {testing::finding("heading", Severity::Fail, "heading", {1})};
  EXPECT_EQ(compute_changes(fixed, target, "en", nullptr), Lines{});
  EXPECT_EQ(heading_change_lines(fixed, target, "en", std::nullopt), Lines{});

  // Only the margin, the line spacing and the heading are moved away, so the other rounded values
  // must stay silent. The lines show the target as it was asked for, 0.63 and not 907 / 1440.
  DocumentProfile before = fixed;
  before.margins.set("left", 1.0);
  before.line_spacing = 1.0;
  before.heading_formats[1].size_pt = 14.0;
  EXPECT_EQ(open_lines(before, target), (Lines{"Left margin: 1.0\" → 0.63\"", "Line spacing: 1.0x → 1.14x"}));
  EXPECT_EQ(heading_change_lines(before, target, "en", std::nullopt),
            Lines{"Level 1 heading: 14pt → 13.3pt"});
}

}  // namespace
}  // namespace tess::engine::fixer
