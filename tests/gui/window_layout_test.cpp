// The main window's geometry arithmetic, without a display: start size and place per screen,
// header placement, column pinning, popup and dialog placement, scale and caption widths.
#include <gtest/gtest.h>

#include "ui/window/app.hpp"
#include "ui/window/entry.hpp"
#include "ui/window/layout.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui::window;

TEST(WindowLayout, StartGeometryPerScreen) {
  struct Case {
    int sw, sh;
    const char* geo;
    int min_w, min_h;
  };
  // Width is 88% of the screen, at most 1180: 1280 gives 1126, centred at (1280 - 1126) / 2 = 77.
  // Height leaves 80 px free, within 480 to 1020.
  const Case cases[] = {
      {1920, 1080, "1180x1000+370+8", 1100, 720}, {2560, 1440, "1180x1020+690+178", 1100, 720},
      {1366, 768, "1180x688+93+8", 1100, 648},    {1280, 720, "1126x640+77+8", 1100, 600},
      {1200, 800, "1056x720+72+8", 1100, 680},    {1024, 768, "901x688+61+8", 964, 648},
      {640, 400, "563x480+38+8", 720, 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh));
    const auto g = start_geometry(c.sw, c.sh);
    EXPECT_EQ(g.text(), c.geo);
    EXPECT_EQ(g.min_w, c.min_w);
    EXPECT_EQ(g.min_h, c.min_h);
  }
}

TEST(WindowLayout, HeaderPlacementShowsPrivacyOnlyWhenItFits) {
  HeaderSizes s{300, 48, 260, 24, 280, 22};
  auto p = place_header_items(1180, s);
  ASSERT_TRUE(p);
  EXPECT_EQ(std::make_pair(p->brand_x, p->brand_y), std::make_pair(32, 14));
  // nav_x is the group's right edge, 1180 - 32. nav_y centres its 24 px on the 48 px brand: 14 +
  // (48 - 24) / 2 = 26.
  EXPECT_EQ(std::make_pair(p->nav_x, p->nav_y), std::make_pair(1148, 26));
  EXPECT_TRUE(p->privacy_shown);
  EXPECT_EQ(std::make_pair(p->privacy_x, p->privacy_y), std::make_pair(366, 27));
  EXPECT_EQ(p->divider_x, 348);
  EXPECT_EQ(std::make_pair(p->divider_y0, p->divider_y1), std::make_pair(16, 60));

  // Shown exactly when w >= brand + privacy + nav + 114.
  const int edge = 300 + 280 + 260 + 114;
  // At 954 px the privacy text ends at 366 + 280 = 646 and the navigation starts at 954 - 32 - 260
  // = 662.
  EXPECT_TRUE(place_header_items(edge, s)->privacy_shown);
  EXPECT_FALSE(place_header_items(edge - 1, s)->privacy_shown);
  // Tk reports a width of 1 for a window not laid out yet, so no placement may come from it.
  EXPECT_FALSE(place_header_items(1, s));
  EXPECT_FALSE(place_header_items(0, s));

  // Groups taller than the brand never rise above the header's top.
  HeaderSizes tall{300, 20, 260, 40, 280, 30};
  p = place_header_items(1180, tall);
  // Plain centring would give 14 + (20 - 40) / 2 = 4.
  EXPECT_EQ(p->nav_y, 14);
  EXPECT_EQ(p->privacy_y, 14);

  EXPECT_EQ(top_gap(FALLBACK_HEADER_HEIGHT), 82);
}

TEST(WindowLayout, ColumnsFollowOnlyTheFrameWidth) {
  EXPECT_FALSE(column_minsize(2));
  // Half of the width less 20 is 299.5 here; dropping the fraction would give 299.
  EXPECT_EQ(column_minsize(619), 300);
  EXPECT_EQ(column_minsize(622), 301);
  EXPECT_EQ(column_minsize(1000), 490);
  EXPECT_EQ(column_minsize(1180), 580);
}

TEST(WindowLayout, PopupsDialogsAndScale) {
  // x centres the popup, 100 + (1180 - 580) / 2; y adds a quarter of the spare height, 50 + 140 /
  // 4.
  EXPECT_EQ(popup_geometry(580, 660, 100, 50, 1180, 800), "580x660+400+85");
  // A popup larger than its parent starts at the parent's corner, not at a negative offset.
  EXPECT_EQ(popup_geometry(1300, 900, 100, 50, 1180, 800), "1300x900+100+50");

  // A dialog that fits keeps its place; a tall one is capped and moved up; never above y 8.
  EXPECT_EQ(fit_modal_geometry(720, {706, 1080, 31, 200, 300}), "720x706+200+287");
  // The cap is 1080 - 31 - 64 = 985, which leaves 8 px above and 56 below.
  EXPECT_EQ(fit_modal_geometry(720, {1286, 1080, 31, 200, 300}), "720x985+200+8");
  // The cap of 305 is raised to 320; a dialog that needs less, like the next one, is not
  // stretched.
  EXPECT_EQ(fit_modal_geometry(720, {2000, 400, 31, 10, 50}), "720x320+10+8");
  EXPECT_EQ(fit_modal_geometry(720, {100, 1080, 31, 10, 40}), "720x100+10+40");
  EXPECT_EQ(fit_modal_geometry(720, {0, 1080, 0, 10, 2}), "720x1+10+8");

  EXPECT_DOUBLE_EQ(ui_scale_for(96), 1.0);
  EXPECT_DOUBLE_EQ(ui_scale_for(120), 1.25);
  EXPECT_DOUBLE_EQ(ui_scale_for(144), 1.5);
  // Below 96 the scale is held at 1.
  EXPECT_DOUBLE_EQ(ui_scale_for(72), 1.0);

  // One missing pixel is tolerated.
  EXPECT_FALSE(App::needs_more_height(600, 601));
  EXPECT_TRUE(App::needs_more_height(600, 602));

  EXPECT_EQ(position_part("1180x900+370+60"), "+370+60");
  EXPECT_EQ(position_part("1180x900"), "");
  // A position counts only after a size.
  EXPECT_EQ(position_part("+10+10"), "");
}

TEST(WindowLayout, CaptionWidthCountsWideCharactersTwice) {
  EXPECT_EQ(btn_display_width(""), 8);
  // 5 columns plus the default padding of 2 make 7, raised to the minimum of 8.
  EXPECT_EQ(btn_display_width("Check"), 8);
  EXPECT_EQ(btn_display_width("Check formatting"), 18);
  EXPECT_EQ(btn_display_width("检查格式"), 10);
  EXPECT_EQ(btn_display_width("检查格式", 0), 8);
  EXPECT_EQ(btn_display_width("\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91", 0), 8);  // U+FF11 x4
  // Five narrow characters stay under the minimum; counted as wide they would give 10.
  EXPECT_EQ(btn_display_width("\xEF\xBD\xB1\xEF\xBD\xB1\xEF\xBD\xB1\xEF\xBD\xB1\xEF\xBD\xB1", 0), 8);
  EXPECT_EQ(btn_display_width("\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80", 0), 10);
  // Each four-byte sequence must count as one wide character: 5 * 2 = 10.
  EXPECT_EQ(btn_display_width(
                "\xF0\xA0\x80\x80\xF0\xA0\x80\x80\xF0\xA0\x80\x80\xF0\xA0\x80\x80\xF0\xA0\x80\x80", 0),
            10);  // U+20000 x5
}

}  // namespace
}  // namespace tess::gui_test
