// Self-wrapping labels and the scrollable frame of the window module.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gui_support.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/widgets/scroll_area.hpp"
#include "ui/window/long_text.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;

const std::string LONG =
    "Select your document and formatting requirements. You can change these settings anytime before "
    "checking, and every setting is kept until you change it again.";

class LongText : public TkTest {
 protected:
  std::string wrap_of(const std::string& w) { return tk().call({w, "cget", "-wraplength"}); }
};

// The labels below have no padding or border of their own: the wrap length is the container's
// width less the margins alone (a label's own padding is taken off too, see the card test).

TEST_F(LongText, WrapFollowsTheContainerWidth) {
  auto& ip = tk();
  const std::string box = top + ".box";
  ip.call({"frame", box, "-width", 400, "-height", 100});
  ip.call({"pack", "propagate", box, 0});
  ip.call({"place", box, "-x", 0, "-y", 0});
  const std::string label = box + ".l";
  ip.call({"label", label, "-text", LONG, "-padx", 0, "-borderwidth", 0});
  ip.call({"pack", label});
  window::auto_wrap(label, box, 20);
  ASSERT_TRUE(wait_until([&] { return wrap_of(label) == "360"; }));

  // A usable width of 80 is not applied, 81 is.
  ip.call({"place", "configure", box, "-width", 120});
  ASSERT_TRUE(wait_until([&] { return tk_app().call_int({"winfo", "width", box}) == 120; }));
  EXPECT_EQ(wrap_of(label), "360");
  ip.call({"place", "configure", box, "-width", 121});
  ASSERT_TRUE(wait_until([&] { return wrap_of(label) == "81"; }));
}

TEST_F(LongText, NothingAppliesWhileHiddenAndALabelGoneEarlyCancelsItsFirstPass) {
  auto& ip = tk();
  const std::string box = top + ".box";
  ip.call({"frame", box, "-width", 300, "-height", 100});
  const std::string label = box + ".l";
  ip.call({"label", label, "-text", LONG, "-padx", 0, "-borderwidth", 0});
  window::auto_wrap(label, box, 0);
  pump(100);  // the first pass has come and gone while the container is not shown
  EXPECT_EQ(wrap_of(label), "0");
  ip.call({"place", box, "-x", 0, "-y", 0, "-width", 300});
  ip.call({"update"});
  ip.call({"place", "configure", box, "-width", 300 + 1});
  ASSERT_TRUE(wait_until([&] { return wrap_of(label) == "301"; }));

  const std::string other = box + ".m";
  ip.call({"label", other, "-text", LONG, "-padx", 0, "-borderwidth", 0});
  window::auto_wrap(other, box, 0);
  EXPECT_EQ(ip.pending_count(other), 1u);
  ip.call({"destroy", other});
  EXPECT_EQ(ip.pending_count(other), 0u);
  std::string errors;
  ip.set_error_sink([&](const std::string& t) { errors += t; });
  ip.call({"place", "configure", box, "-width", 280});  // the container's binding meets a gone label
  ASSERT_TRUE(wait_until([&] { return wrap_of(label) == "280"; }));
  ip.set_error_sink({});
  EXPECT_EQ(errors, "");
}

TEST_F(LongText, AContainerShownAfterTheFirstPassIsMeasuredWhenMapped) {
  // A new window whose building outlasts the first pass: that pass and the container's first
  // <Configure> both come before the container is shown, and its size never changes after.
  auto& ip = tk();
  const std::string win = top + ".late";
  ip.call({"toplevel", win});
  ip.call({"wm", "geometry", win, "500x200+0+0"});
  const std::string hdr = win + ".hdr";
  ip.call({"frame", hdr});
  ip.call({"pack", hdr, "-side", "top", "-fill", "x"});
  const std::string label = hdr + ".l";
  ip.call({"label", label, "-text", LONG, "-wraplength", 300, "-padx", 0, "-borderwidth", 0});
  window::auto_wrap(label, hdr, 40);
  ip.call({"pack", label});
  ::usleep(60 * 1000);
  ASSERT_TRUE(wait_until([&] { return wrap_of(label) == "420"; }));
}

TEST_F(LongText, AWrappedLabelMakesItsCardAndScrollAreaGrow) {
  auto& ip = tk();
  auto area = widgets::ScrollArea::create(top + ".area");
  ip.call({"place", area->path(), "-x", 0, "-y", 0, "-width", 500, "-height", 300});
  const std::string col = area->inner() + ".col";
  ip.call({"frame", col});
  ip.call({"pack", col, "-fill", "x"});
  auto card = widgets::RoundCard::create(col + ".card");
  ip.call({"pack", card->path(), "-fill", "x"});
  const std::string label = card->inner() + ".l";
  ip.call({"label", label, "-text", LONG + " " + LONG, "-justify", "left"});
  ip.call({"pack", label, "-fill", "x"});
  EXPECT_EQ(widgets::RoundCard::at(card->path()), card);
  EXPECT_EQ(widgets::ScrollArea::at(area->path()), area);
  EXPECT_EQ(widgets::RoundCard::at(label), nullptr);
  window::auto_wrap(label, card->inner(), 0);

  ASSERT_TRUE(wait_until([&] { return wrap_of(label) != "0"; }));
  ASSERT_TRUE(wait_until([&] {
    const long label_h = tk_app().call_int({"winfo", "reqheight", label});
    return label_h > 40 && tk_app().call_int({"winfo", "height", card->canvas()}) >= label_h;
  }));
  // The label's padding and border come off the wrap length: its text is never cut.
  EXPECT_LE(ip.call_int({"winfo", "reqwidth", label}), ip.call_int({"winfo", "width", label}));
  // The card's outline encloses the wrapped text, and the area's content holds the whole card.
  EXPECT_GE(ip.call_int({"winfo", "height", area->inner()}), ip.call_int({"winfo", "reqheight", col}));
}

TEST_F(LongText, ScrollFrameScrollsWithTheWheelWhileShown) {
  auto& ip = tk();
  const std::string holder = top + ".holder";
  ip.call({"frame", holder});
  ip.call({"place", holder, "-x", 0, "-y", 0, "-width", 300, "-height", 200});
  const std::string content = window::scroll_frame(holder);
  ip.call({"frame", content + ".tall", "-height", 1000, "-width", 50});
  ip.call({"pack", content + ".tall"});
  const std::string canvas = ip.call({"winfo", "parent", content});
  EXPECT_EQ(ip.call({canvas, "cget", "-background"}), std::string(window::PAPER));
  ASSERT_TRUE(wait_until([&] { return ip.call({canvas, "cget", "-scrollregion"}) != ""; }));
  ASSERT_TRUE(wait_until([&] {
    return tk_app().call_int({"winfo", "width", content}) == tk_app().call_int({"winfo", "width", canvas});
  }));

  ip.call({"event", "generate", top, "<Button-5>"});
  ip.call({"update", "idletasks"});
  EXPECT_EQ(ip.call_int({canvas, "canvasy", 0}), 120);
  ip.call({"event", "generate", top, "<Button-4>"});
  EXPECT_EQ(ip.call_int({canvas, "canvasy", 0}), 0);

  // Hidden, it does not scroll.
  ip.call({"place", "forget", holder});
  ASSERT_TRUE(wait_until([&] { return tk_app().call({"winfo", "ismapped", canvas}) == "0"; }));
  ip.call({"event", "generate", top, "<Button-5>"});
  EXPECT_EQ(ip.call_int({canvas, "canvasy", 0}), 0);
}

}  // namespace
}  // namespace tess::gui_test
