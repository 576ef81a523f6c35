// The widget kit's pure parts (outline geometry, wheel normalisation, tokens) and the line icons.
#include <gtest/gtest.h>

#include <cmath>

#include "gui_support.hpp"
#include "ui/widgets/widgets.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using namespace tess::ui::widgets;

TEST(RoundedPoints, ArcsClampsAndDegenerateCases) {
  // The result is a flat x, y list. The default gives 8 points per corner: 4 corners x 8 points x
  // 2 values = 64. The corners run bottom right, bottom left, top left, top right.
  const auto pts = rounded_points(0, 0, 100, 50, 12);
  ASSERT_EQ(pts.size(), 64u);
  // The first arc goes from the right side at (100, 50 - 12) to the bottom at (100 - 12, 50). Its
  // second point is 90/7 degrees along: x = 88 + 12 cos 12.86° = 99.6991.
  const double first[] = {100,     38,      99.6991, 40.6703, 98.8116, 43.2066, 97.3820, 45.4819,
                          95.4819, 47.3820, 93.2066, 48.8116, 90.6703, 49.6991, 88,      50};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(pts[i], first[i], 1e-4) << i;
  // The last arc ends on the right side at y = 12, so the outline closes with a straight edge down
  // to the first point.
  EXPECT_NEAR(pts[60], 99.6991, 1e-4);
  EXPECT_NEAR(pts[61], 9.3297, 1e-4);
  EXPECT_NEAR(pts[62], 100, 1e-9);
  EXPECT_NEAR(pts[63], 12, 1e-9);

  // A plain rectangle starts at the top left, unlike the rounded outline. Radii up to and
  // including 0.5 give this form, and 0.51 already gives arcs.
  const std::vector<double> rect = {0, 0, 100, 0, 100, 50, 0, 50};
  EXPECT_EQ(rounded_points(0, 0, 100, 50, 0.5), rect);
  EXPECT_EQ(rounded_points(0, 0, 100, 50, 0.51).size(), 64u);
  EXPECT_EQ(rounded_points(0, 0, 100, 50, -3), rect);
  // With the x values swapped the width is negative, so no positive radius fits and the corners
  // come back in the order given.
  EXPECT_EQ(rounded_points(100, 0, 0, 50, 12), (std::vector<double>{100, 0, 0, 0, 0, 50, 100, 50}));
  // Steps below 1 count as 1, which leaves two points per corner: 4 x 2 x 2 = 16. Fractions are
  // cut off, so 7.9 acts as 7.
  EXPECT_EQ(rounded_points(0, 0, 100, 50, 12, 0).size(), 16u);
  EXPECT_EQ(rounded_points(0, 0, 100, 50, 12, -4).size(), 16u);
  EXPECT_EQ(rounded_points(0, 0, 100, 50, 12, 7.9).size(), 64u);

  // Radius clamped to half the height: the left side has zero length.
  const auto pill = rounded_points(0, 0, 40, 20, 100);
  // The radius of 100 is cut to 10, half the height of 20. Each corner takes 16 values, so index
  // 16 + 14 is the last point of the second corner and 32 the first of the third.
  ASSERT_EQ(pill.size(), 64u);
  EXPECT_NEAR(pill[16 + 14], pill[32 + 0], 1e-9);  // bottom-left arc end == top-left arc start
  EXPECT_NEAR(pill[16 + 15], pill[32 + 1], 1e-9);
  EXPECT_NEAR(pill[0], 40, 1e-9);
  EXPECT_NEAR(pill[1], 10, 1e-9);
}

TEST(WheelPixels, ButtonsDeltasAndJunk) {
  struct Case {
    std::optional<std::string> num, delta;
    int want;
  };
  // Buttons 4 and 5 win over the delta and give one notch of 120. Otherwise the sign is flipped,
  // and a size below 10 counts as a whole notch, tested before rounding: 9.99 gives -120. Larger
  // values are rounded with halves going to the even number, so 10.5 gives -10 and 11.5 gives -12.
  // Text that is not a finite number gives 0.
  const std::vector<Case> cases = {
      {"4", "300", -120},
      {"5", "-300", 120},
      {"??", "120", -120},
      {"??", "-120", 120},
      {"??", "360", -360},
      {"??", "1", -120},
      {"??", "3", -120},
      {"??", "9.99", -120},
      {"??", "-1", 120},
      {"??", "-9.5", 120},
      {"??", "10", -10},
      {"??", "-10", 10},
      {"??", "0", 0},
      {"??", std::nullopt, 0},
      {std::nullopt, "", 0},
      {"??", "abc", 0},
      {"??", " -120 ", 120},
      {"??", "2.5", -120},
      {"??", "10.5", -10},
      {"??", "11.5", -12},
      {"??", "-10.5", 10},
      {"1", "0", 0},
      {"??", "??", 0},
      {"??", "inf", 0},
      {std::nullopt, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.num.value_or("-") + " / " + c.delta.value_or("-"));
    EXPECT_EQ(wheel_pixels(c.num, c.delta), c.want);
  }
}

TEST(Tokens, AliasesFollowTheirTokenAndLiteralsStayApart) {
  // Aliases are compared with their token and not with a colour code, so changing the token keeps
  // these checks true. The literals further down are pinned and fail when edited.
  EXPECT_EQ(theme::SCROLLBAR_TROUGH, theme::BG);
  EXPECT_EQ(theme::SCROLLBAR_ARROW, theme::BG);
  EXPECT_EQ(theme::SELECT_BORDER, theme::FIELD_BORDER);
  EXPECT_EQ(theme::SELECT_BORDER_FOCUS, theme::PRIMARY);
  EXPECT_EQ(theme::SELECT_ARROW, theme::PRIMARY);
  EXPECT_EQ(theme::SELECT_LIST_SEL_BG, theme::PRIMARY);
  EXPECT_EQ(theme::MARK_BG, theme::PRIMARY_HOVER);
  EXPECT_EQ(theme::INFO_BORDER, "#E5ECEB");
  EXPECT_EQ(theme::BTN_DISABLED_FG, "#8CA3A8");
  EXPECT_EQ(theme::CARD_REQ_W, 420);
  EXPECT_EQ(BUTTON_STYLES().at("primary").text, "#FFFFFF");
  // The empty fill is what leaves a ghost button without a shape at rest.
  EXPECT_EQ(BUTTON_STYLES().at("ghost").fill, "");
  EXPECT_EQ(BUTTON_STYLES().at("secondary").hover, theme::SURFACE_SOFT);
}

class LineIcons : public TkTest {
 protected:
  std::string cv;
  void SetUp() override {
    // The base set-up has to run first, since the canvas is created inside top.
    TkTest::SetUp();
    cv = top + ".cv";
    tk().call({"canvas", cv, "-width", 200, "-height", 200});
  }
  // "find all" lists items from the lowest to the highest. New items go on top, so this is also
  // the order in which they were drawn.
  std::vector<std::string> types() {
    std::vector<std::string> out;
    for (const auto& id : tk().call_list({cv, "find", "all"})) out.push_back(tk().call({cv, "type", id}));
    return out;
  }
  std::vector<double> coords(const std::string& id) {
    std::vector<double> out;
    for (const auto& v : tk().call_list({cv, "coords", id})) out.push_back(std::stod(v));
    return out;
  }
};

TEST_F(LineIcons, EachIconHasItsItemsInOrder) {
  const std::map<std::string, std::vector<std::string>> want = {
      {"doc", {"polygon", "line", "line", "line"}},
      {"quote", {"oval", "polygon", "oval", "polygon"}},
      {"bank", {"polygon", "line", "line", "line", "line", "line", "line"}},
      {"code", {"line", "line"}},
      {"gear", {"oval", "oval", "line", "line", "line", "line", "line", "line", "line", "line"}},
      {"sliders", {"line", "oval", "line", "oval", "line", "oval"}},
      {"bulb", {"oval", "line", "line", "line", "line", "line"}},
      {"shield", {"polygon", "line"}},
      {"search", {"oval", "line"}},
      {"wrench", {"line", "oval", "polygon"}},
      {"cloud", {"oval", "oval", "oval", "rectangle", "line", "line"}},
      {"mail", {"polygon", "line"}},
      {"globe", {"oval", "line", "oval"}},
      {"chevron", {"line"}},
      {"cap", {"polygon", "polygon", "line", "oval"}},
  };
  // The table above has 15 entries as well. A new icon needs a row there, or at() throws in the
  // loop.
  EXPECT_EQ(LINE_ICON_NAMES().size(), 15u);
  for (const auto& name : LINE_ICON_NAMES()) {
    SCOPED_TRACE(name);
    tk().call({cv, "delete", "all"});
    EXPECT_TRUE(draw_icon(cv, name, 100, 100, 24, "#137A75", 2, {"ic"}));
    EXPECT_EQ(types(), want.at(name));
    // The extra tag has to reach each item of the icon, so that a caller can move or delete the
    // icon as a whole.
    EXPECT_EQ(tk().call_list({cv, "find", "withtag", "ic"}).size(), want.at(name).size());
  }
  tk().call({cv, "delete", "all"});
  // Names are case-sensitive, and an unknown one returns false without drawing.
  for (const char* bad : {"Doc", "paper", ""}) EXPECT_FALSE(draw_icon(cv, bad, 0, 0, 24, "#000000"));
  EXPECT_TRUE(types().empty());
  EXPECT_FALSE(draw_icon(cv, "doc", 0, 0, 24, "not-a-colour"));
  EXPECT_TRUE(types().empty());  // the first item already failed
}

TEST_F(LineIcons, GridMapsToTheCentreAndStrokesDoNotScale) {
  draw_icon(cv, "chevron", 100, 50, 24, "#000000");
  auto id = tk().call_list({cv, "find", "all"}).back();
  // Icons are laid out on a 24-unit grid whose middle (12, 12) lands on the given centre. The
  // chevron's first point (9.5, 6) becomes 100 + 9.5 - 12 = 97.5 and 50 + 6 - 12 = 44.
  EXPECT_EQ(coords(id), (std::vector<double>{97.5, 44, 103.5, 50, 97.5, 56}));
  tk().call({cv, "delete", "all"});
  draw_icon(cv, "chevron", 100, 50, 48, "#000000");
  id = tk().call_list({cv, "find", "all"}).back();
  // At size 48 the offsets double: 100 - 2 x 2.5 = 95. The stroke width stays at 2.
  EXPECT_EQ(coords(id), (std::vector<double>{95, 38, 107, 50, 95, 62}));
  EXPECT_EQ(tk().call({cv, "itemcget", id, "-width"}), "2.0");

  tk().call({cv, "delete", "all"});
  draw_icon(cv, "gear", 0, 0, 24, "#000000");
  auto ids = tk().call_list({cv, "find", "all"});
  // The first two items are the ovals, so index 2 is the first tooth. Canvas y grows downwards, so
  // negative values lie above the centre.
  const auto tooth = coords(ids[2]);
  EXPECT_NEAR(tooth[1], -8.6, 1e-9);
  EXPECT_NEAR(tooth[3], -6.192, 1e-9);
  tk().call({cv, "delete", "all"});
  draw_icon(cv, "search", 0, 0, 24, "#000000");
  ids = tk().call_list({cv, "find", "all"});
  EXPECT_EQ(coords(ids[0]), (std::vector<double>{-8, -8, 3, 3}));

  // The cap's third item is drawn one thinner than asked but never below 1: widths 1, 2 and 3 give
  // 1, 1 and 2.
  for (int w : {1, 2, 3}) {
    tk().call({cv, "delete", "all"});
    draw_icon(cv, "cap", 0, 0, 24, "#000000", w);
    EXPECT_EQ(std::stod(tk().call({cv, "itemcget", tk().call_list({cv, "find", "all"})[2], "-width"})),
              w == 3 ? 2 : 1);
  }
  tk().call({cv, "delete", "all"});
  draw_icon(cv, "cloud", 0, 0, 24, "#000000", 4);
  ids = tk().call_list({cv, "find", "all"});
  // This line is white whatever colour the caller passes, but it does follow the requested stroke
  // width.
  EXPECT_EQ(tk().call({cv, "itemcget", ids[4], "-fill"}), "#FFFFFF");
  EXPECT_EQ(std::stod(tk().call({cv, "itemcget", ids[4], "-width"})), 4);
  tk().call({cv, "delete", "all"});
  draw_icon(cv, "sliders", 0, 0, 24, "#000000");
  ids = tk().call_list({cv, "find", "all"});
  // The knob takes the surface colour as its fill, not the stroke colour, and it is drawn after
  // its line.
  EXPECT_EQ(tk().call({cv, "itemcget", ids[1], "-fill"}), theme::SURFACE);
}

}  // namespace
}  // namespace tess::gui_test
