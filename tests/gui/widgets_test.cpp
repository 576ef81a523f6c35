// The drawn widgets in a live Tk window: card, scroll area, button, progress bar, badges, dialog.
#include <gtest/gtest.h>

#include <limits>

#include "gui_support.hpp"
#include "ui/tk/icons.hpp"
#include "ui/widgets/widgets.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using namespace tess::ui::widgets;
using tk::Event;

class Widgets : public TkTest {
 protected:
  long num(std::initializer_list<tk::Arg> argv) { return tk().call_int(argv); }
  // Items come back from the lowest to the highest, so back() is the topmost one. Several checks
  // rely on that order.
  std::vector<std::string> items(const std::string& cv, const std::string& tag = "all") {
    return tk().call_list({cv, "find", "withtag", tag});
  }
  std::string item_opt(const std::string& cv, const std::string& id, const char* opt) {
    return tk().call({cv, "itemcget", id, opt});
  }
  // A frame of a fixed requested size inside `parent`.
  std::string block(const std::string& parent, const std::string& name, int w, int h) {
    // The frame has no children, so it keeps the size it is given, and packing it makes the
    // parent's requested size follow.
    const std::string path = parent + "." + name;
    tk().call({"frame", path, "-width", w, "-height", h, "-background", "#AACCEE"});
    tk().call({"pack", path});
    return path;
  }
  // A full update handles waiting events and idle work, so sizes and drawings are current
  // afterwards.
  void flush() { tk().call({"update"}); }
};

TEST_F(Widgets, CardRequestsFollowTheContentAndPlaceItPinned) {
  auto card = RoundCard::create(top + ".card");
  tk().call({"pack", card->path()});
  flush();  // shown: refresh() lets the pending geometry work finish
  block(card->inner(), "c", 600, 50);
  card->refresh();
  // The width request stays at 420 although the content is 600 wide. The height follows the
  // content: 50 + 24 = 74.
  EXPECT_EQ(card->requested(), std::make_pair(420, 74));
  // The options come from a lambda that is called on the spot, which changes one field and leaves
  // the other defaults alone.
  auto tall = RoundCard::create(top + ".tall", [&] {
    CardOptions o;
    o.min_height = 78;
    return o;
  }());
  tk().call({"pack", tall->path()});
  flush();
  block(tall->inner(), "c", 600, 50);
  tall->refresh();
  // The minimum wins because the content alone would ask for just 74.
  EXPECT_EQ(tall->requested(), std::make_pair(420, 78));

  // Given 700 x 300 by its parent, the card stretches its content to the card.
  tk().call({"place", card->path(), "-x", 0, "-y", 0, "-width", 700, "-height", 300});
  // Forgetting the first block takes it out of the layout, so that its 600 x 50 no longer counts
  // towards the natural size.
  tk().call({"pack", "forget", card->inner() + ".c"});
  block(card->inner(), "small", 40, 40);
  card->refresh();
  flush();
  // The content sits inset by 44 px across and 24 px down: 700 - 44 = 656 and 300 - 24 = 276.
  EXPECT_EQ(num({"winfo", "width", card->inner()}), 656);
  EXPECT_EQ(num({"winfo", "height", card->inner()}), 276);
  // Drawn: shadow, border ring, face; all tagged "card" and below the content.
  const auto drawn = items(card->canvas(), "card");
  // The order is from the bottom up, so each layer covers the middle of the one before it.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(item_opt(card->canvas(), drawn[0], "-fill"), theme::SHADOW);
  EXPECT_EQ(item_opt(card->canvas(), drawn[1], "-fill"), theme::BORDER);
  EXPECT_EQ(item_opt(card->canvas(), drawn[2], "-fill"), theme::SURFACE);
  EXPECT_EQ(tk().call({card->canvas(), "type", items(card->canvas()).back()}), "window");

  // Content taller than the card keeps its natural height and is cut off.
  block(card->inner(), "big", 40, 500);
  card->refresh();
  flush();
  // The two blocks need 40 + 500 = 540 px, well above the 276 px the card has room for.
  EXPECT_GE(num({"winfo", "height", card->inner()}), 540);
}

TEST_F(Widgets, CardRedrawsOnlyOnANewSize) {
  auto card = RoundCard::create(top + ".card", [&] {
    CardOptions o;
    o.radius = 12.7;
    return o;
  }());
  tk().call({"place", card->path(), "-x", 0, "-y", 0, "-width", 200, "-height", 100});
  flush();
  // The item ids serve as evidence. A canvas does not reuse ids, so a redraw gives different ones
  // and equal lists mean that nothing was drawn again.
  const auto first = items(card->canvas(), "card");
  card->relayout(std::make_pair(200, 100));  // same size: placed again, not redrawn
  EXPECT_EQ(items(card->canvas(), "card"), first);
  card->relayout(std::make_pair(2, 100));  // too narrow: nothing happens
  EXPECT_EQ(items(card->canvas(), "card"), first);
  card->relayout(std::make_pair(100, 2));  // too low to draw, but content is placed
  EXPECT_EQ(items(card->canvas(), "card"), first);
  card->relayout(std::make_pair(150, 100));
  EXPECT_NE(items(card->canvas(), "card"), first);
  // A radius of 12.7 is drawn as 12: the face's corner radius is 10.
  const auto face = items(card->canvas(), "card").back();
  // The outline starts at the lower end of the right side. Here y is 100 - 3 - 10 = 87; an uncut
  // radius would give 86.3.
  const auto c = tk().call_list({card->canvas(), "coords", face});
  EXPECT_NEAR(std::stod(c[1]), 100 - 3 - 10, 1e-6);  // first point: right side, h-3-r

  auto plain = RoundCard::create(top + ".plain", [&] {
    CardOptions o;
    o.shadow = false;
    // Without a shadow and with a dashed border the card has two items: a face with no outline of
    // its own, and a separate line around it.
    o.dashed = true;
    return o;
  }());
  tk().call({"place", plain->path(), "-x", 0, "-y", 120, "-width", 200, "-height", 100});
  flush();
  const auto d = items(plain->canvas(), "card");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(tk().call({plain->canvas(), "type", d[0]}), "polygon");
  EXPECT_EQ(item_opt(plain->canvas(), d[0], "-outline"), "");
  EXPECT_EQ(tk().call({plain->canvas(), "type", d[1]}), "line");
  EXPECT_EQ(item_opt(plain->canvas(), d[1], "-dash"), "5 4");
  // A polygon closes itself but a line does not, so the first point has to be repeated at the end.
  const auto line = tk().call_list({plain->canvas(), "coords", d[1]});
  EXPECT_EQ(line[0], line[line.size() - 2]);  // closed

  // An empty bg takes the parent's background.
  tk().call({"frame", top + ".blue", "-background", "#0000FF"});
  auto inside = RoundCard::create(top + ".blue.card", [&] {
    CardOptions o;
    o.bg = "";
    return o;
  }());
  EXPECT_EQ(tk().call({inside->canvas(), "cget", "-background"}), "#0000FF");
}

TEST_F(Widgets, CardDestroyedBeforeItsFirstRequestLeavesNothingPending) {
  auto card = RoundCard::create(top + ".card");
  // Creating the card queues one callback under its path. Destroying the window has to cancel it
  // even though the C++ object is still held here.
  EXPECT_EQ(tk().pending_count(card->path()), 1u);
  tk().call({"destroy", card->path()});
  EXPECT_EQ(tk().pending_count(card->path()), 0u);
  flush();
}

TEST_F(Widgets, ScrollAreaPinsContentAndShowsItsBarOnlyWhenNeeded) {
  auto area = ScrollArea::create(top + ".area");
  // A fixed placement keeps the view at 300 x 200 whatever the content asks for, so the numbers
  // below depend only on the block's height.
  tk().call({"place", area->path(), "-x", 0, "-y", 0, "-width", 300, "-height", 200});
  block(area->inner(), "c", 100, 150);
  area->refresh_layout();
  flush();
  EXPECT_EQ(num({"winfo", "width", area->inner()}), 300);
  EXPECT_EQ(num({"winfo", "height", area->inner()}), 200);  // stretched to the view
  EXPECT_FALSE(area->bar_needed());
  // The position on the screen decides whether the area takes the event: x = 50 is inside, and the
  // 500 used further down is beyond its 300 px.
  Event wheel;
  wheel.x_root = "50";
  wheel.y_root = "50";
  wheel.num = "5";
  // While the content fits, a wheel notch neither scrolls nor shows the bar.
  area->handle_wheel(wheel);
  EXPECT_FALSE(area->bar_shown());
  EXPECT_EQ(tk().call({area->canvas(), "canvasy", 0}), "0.0");

  // Exactly as high as the view: no bar; one pixel more: needed.
  tk().call({area->inner() + ".c", "configure", "-height", 200});
  area->refresh_layout();
  EXPECT_FALSE(area->bar_needed());
  tk().call({area->inner() + ".c", "configure", "-height", 201});
  area->refresh_layout();
  EXPECT_TRUE(area->bar_needed());
  // Growing past the view shows the bar for a moment, with no pointer in the area.
  EXPECT_TRUE(area->bar_shown());
  EXPECT_TRUE(area->hide_pending());
  tk().call({area->inner() + ".c", "configure", "-height", 1000});
  area->refresh_layout();
  flush();
  // The bar is hidden first, so that seeing it afterwards can only be due to the wheel.
  area->hide_bar();
  area->handle_wheel(wheel);  // a notch down: 120 px, and the bar shows
  flush();
  // canvasy turns the view's top edge into a canvas coordinate, which is the distance scrolled so
  // far.
  EXPECT_EQ(tk().call({area->canvas(), "canvasy", 0}), "120.0");
  EXPECT_TRUE(area->bar_shown());
  // The bar is placed and not packed, so showing it leaves the packed layout undisturbed.
  EXPECT_EQ(tk().call({"winfo", "manager", area->scrollbar()}), "place");
  EXPECT_EQ(num({"winfo", "width", area->scrollbar()}), 9);
  EXPECT_TRUE(area->hide_pending());

  // Outside the area, and a wheel of 0, nothing moves.
  wheel.x_root = "500";
  area->handle_wheel(wheel);
  wheel.x_root = "50";
  // The button number has to be cleared, since "5" would win over the delta and scroll a notch.
  wheel.num = "??";
  wheel.delta = "0";
  area->handle_wheel(wheel);
  EXPECT_EQ(tk().call({area->canvas(), "canvasy", 0}), "120.0");
  area->scroll_to_top();
  EXPECT_EQ(tk().call({area->canvas(), "canvasy", 0}), "0.0");

  // Content that fits again removes the bar at once.
  tk().call({area->inner() + ".c", "configure", "-height", 50});
  // The timer has to go together with the bar, or it would fire later for a bar that is already
  // gone.
  area->refresh_layout();
  EXPECT_FALSE(area->bar_shown());
  EXPECT_FALSE(area->hide_pending());
}

TEST_F(Widgets, ScrollBarHidesAfterAPauseAndALateTimerDoesNothing) {
  auto area = ScrollArea::create(top + ".area");
  tk().call({"place", area->path(), "-x", 0, "-y", 0, "-width", 300, "-height", 200});
  block(area->inner(), "c", 100, 800);
  area->refresh_layout();
  flush();
  area->reveal_bar();
  // Still visible after 700 ms and gone after 1600 ms in total: the pause may be tuned within
  // those bounds without touching this test.
  pump(700);
  EXPECT_TRUE(area->bar_shown());
  pump(900);
  EXPECT_FALSE(area->bar_shown());

  // Destroyed with its hide still pending: the timer goes with the area.
  area->reveal_bar();
  std::string errors;
  // Errors raised in callbacks do not reach the test by themselves, so they are collected here and
  // compared with an empty string at the end.
  tk().set_error_sink([&](const std::string& t) { errors += t; });
  // The weak pointer shows whether anything still owns the area once the local handle is dropped
  // and the window destroyed.
  const std::weak_ptr<ScrollArea> weak = area;
  area.reset();
  tk().call({"destroy", top + ".area"});
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(tk().pending_count(top + ".area"), 0u);
  // The wait is longer than the hide pause, so a timer that survived would fire within it.
  pump(1500);
  // The sink refers to the local string, so it has to be removed before the test returns.
  tk().set_error_sink({});
  EXPECT_EQ(errors, "");
}

TEST_F(Widgets, ButtonLooksFollowStyleHoverAndState) {
  int clicks = 0;
  ButtonOptions o;
  // An unknown style name falls back to "primary".
  o.style = "no-such-style";
  auto b = RoundButton::create(
      top + ".b", "Check formatting", [&] { ++clicks; }, o);
  b->pack({{"-side", "top"}});
  flush();
  // The shape is looked up afresh for each check, because a redraw replaces the items and an id
  // kept from before would be stale. An empty result means that no shape is drawn.
  auto shape = [&](RoundButton& btn) {
    for (const auto& id : items(btn.canvas()))
      if (tk().call({btn.canvas(), "type", id}) == "polygon") return id;
    return std::string();
  };
  auto text_colour = [&](RoundButton& btn) {
    for (const auto& id : items(btn.canvas()))
      if (tk().call({btn.canvas(), "type", id}) == "text") return item_opt(btn.canvas(), id, "-fill");
    return std::string();
  };
  EXPECT_EQ(b->style(), "primary");
  EXPECT_EQ(item_opt(b->canvas(), shape(*b), "-fill"), theme::PRIMARY);
  tk().call({"event", "generate", b->canvas(), "<Enter>", "-x", 5, "-y", 5});
  EXPECT_EQ(item_opt(b->canvas(), shape(*b), "-fill"), theme::PRIMARY_HOVER);
  EXPECT_EQ(item_opt(b->canvas(), shape(*b), "-outline"), theme::PRIMARY);
  EXPECT_EQ(tk().call({b->canvas(), "cget", "-cursor"}), "hand2");
  // The point (1, 1) lies outside the rounded outline, so the click is taken by the whole canvas
  // and not by the drawn shape.
  tk().call({"event", "generate", b->canvas(), "<Button-1>", "-x", 1, "-y", 1});  // a corner counts
  EXPECT_EQ(clicks, 1);
  // Key events go to the window with the focus, so it is forced here. Return and space then add
  // two clicks to the first: 1 + 2 = 3.
  tk().call({"focus", "-force", b->canvas()});
  tk().call({"event", "generate", b->canvas(), "<Return>"});
  tk().call({"event", "generate", b->canvas(), "<space>"});
  EXPECT_EQ(clicks, 3);
  tk().call({"event", "generate", b->canvas(), "<Leave>"});
  EXPECT_EQ(item_opt(b->canvas(), shape(*b), "-fill"), theme::PRIMARY);

  b->set_enabled(false);
  EXPECT_EQ(item_opt(b->canvas(), shape(*b), "-fill"), theme::BTN_DISABLED_BG);
  EXPECT_EQ(text_colour(*b), theme::BTN_DISABLED_FG);
  // Entering a disabled button changes neither the colour nor the cursor, and a click does not
  // reach the action.
  tk().call({"event", "generate", b->canvas(), "<Enter>", "-x", 5, "-y", 5});
  EXPECT_EQ(item_opt(b->canvas(), shape(*b), "-fill"), theme::BTN_DISABLED_BG);
  EXPECT_EQ(tk().call({b->canvas(), "cget", "-cursor"}), "arrow");
  tk().call({"event", "generate", b->canvas(), "<Button-1>", "-x", 5, "-y", 5});
  EXPECT_EQ(clicks, 3);

  ButtonOptions g;
  g.style = "ghost";
  // An empty action is allowed for buttons that are used for their looks alone.
  auto ghost = RoundButton::create(top + ".g", "Cancel", {}, g);
  ghost->pack({{"-side", "top"}});
  flush();
  EXPECT_EQ(shape(*ghost), "");  // at rest: the caption alone
  EXPECT_EQ(text_colour(*ghost), theme::PRIMARY);
  // Calling the handler directly avoids any dependence on where the real pointer is.
  ghost->on_enter();
  EXPECT_EQ(item_opt(ghost->canvas(), shape(*ghost), "-fill"), theme::PRIMARY_SOFT);
  EXPECT_EQ(item_opt(ghost->canvas(), shape(*ghost), "-outline"), theme::PRIMARY_SOFT);
  ghost->set_enabled(false);
  // A disabled ghost button does have a shape, unlike one at rest.
  EXPECT_EQ(item_opt(ghost->canvas(), shape(*ghost), "-fill"), theme::BTN_DISABLED_BG);

  ButtonOptions s;
  s.style = "secondary";
  auto sec = RoundButton::create(top + ".s", "Later", {}, s);
  sec->pack({{"-side", "top"}});
  flush();
  sec->on_enter();
  EXPECT_EQ(item_opt(sec->canvas(), shape(*sec), "-fill"), theme::SURFACE_SOFT);
  EXPECT_EQ(item_opt(sec->canvas(), shape(*sec), "-outline"), theme::PRIMARY_SOFT);
  EXPECT_EQ(text_colour(*sec), theme::PRIMARY);
}

TEST_F(Widgets, ButtonWidthTextIconAndErrors) {
  const std::string font = "TkDefaultFont";
  ButtonOptions o;
  o.font = font;
  o.icon = "no_such_icon";
  auto b = RoundButton::create(top + ".b", "Go", {}, o);
  // The expected widths are built from a live measurement, since fonts differ between machines.
  const long n = tk().call_int({"font", "measure", font, "Go"});
  // The icon name is unknown, yet its 26 px are still reserved; the other 40 px are there without
  // an icon too.
  EXPECT_EQ(b->fit_width(), n + 26 + 40);
  EXPECT_EQ(num({b->canvas(), "cget", "-width"}), n + 26 + 40);
  ButtonOptions bare;
  bare.padx = 0;
  EXPECT_EQ(RoundButton::create(top + ".e", "", {}, bare)->fit_width(), 24);

  // An unknown icon: no icon item, the caption still moves 8 px right.
  b->pack({{"-side", "top"}});
  // A width of 200 puts the centre at 100, which makes the expected positions easy to read.
  tk().call({b->canvas(), "configure", "-width", 200});
  flush();
  auto ids = items(b->canvas());
  const std::string text = ids.back();
  EXPECT_EQ(tk().call({b->canvas(), "type", text}), "text");
  EXPECT_DOUBLE_EQ(std::stod(tk().call_list({b->canvas(), "coords", text})[0]), 100 + 8);

  // A raster icon: image item tagged "icon" 18 px left of the caption's left edge.
  ButtonOptions with_icon;
  with_icon.icon = "search";
  with_icon.font = font;
  auto s = RoundButton::create(top + ".s", "Check", {}, with_icon);
  s->pack({{"-side", "top"}});
  tk().call({s->canvas(), "configure", "-width", 200});
  flush();
  ASSERT_EQ(items(s->canvas(), "icon").size(), 1u);
  const double tw = static_cast<double>(tk().call_int({"font", "measure", font, "Check"}));
  // The icon's place follows the measured caption: one 40 px wide puts it at 100 - 20 - 12 = 68.
  EXPECT_DOUBLE_EQ(std::stod(tk().call_list({s->canvas(), "coords", items(s->canvas(), "icon")[0]})[0]),
                   100 - tw / 2 - 12);
  // Asking for the same icon again gives the same image name, so the button uses the shared
  // picture and not one of its own.
  EXPECT_EQ(s->photo(), tk::load_icon("search"));

  // set_text with the same caption changes nothing; a new one re-measures.
  const auto before = items(s->canvas());
  s->set_text("Check");
  // Equal ids mean that the items were not drawn again.
  EXPECT_EQ(items(s->canvas()), before);
  s->set_text("42");
  EXPECT_EQ(s->text(), "42");

  // A raising action leaves no trace and runs again on the next click.
  int calls = 0;
  s->set_action([&] {
    ++calls;
    // The exception must not leave on_click, or this test would stop at the first call. The action
    // also has to stay set, so the second call counts.
    throw std::runtime_error("boom");
  });
  s->on_click();
  s->on_click();
  EXPECT_EQ(calls, 2);

  // Wrapping: a caption that fits with 4 px to spare is never broken by the side insets.
  ButtonOptions plain;
  plain.font = font;
  auto w = RoundButton::create(top + ".w", "A fairly long caption", {}, plain);
  w->pack({{"-side", "top"}});
  const long cap = tk().call_int({"font", "measure", font, "A fairly long caption"});
  // The -width of a text item is the length at which it wraps. The caption is drawn last, so it is
  // the topmost item.
  auto wrap_at = [&](long width) {
    tk().call({w->canvas(), "configure", "-width", width});
    flush();
    return num({w->canvas(), "itemcget", items(w->canvas()).back(), "-width"});
  };
  // With 10 px to spare, 4 px are kept on each side, so a caption of 120 px in 130 wraps at 122
  // and stays on one line.
  EXPECT_EQ(wrap_at(cap + 10), cap + 2);
  // With 3 px to spare the normal insets apply, but never below 40: a caption of 120 px in 123
  // wraps at 83.
  EXPECT_EQ(wrap_at(cap + 3), std::max(40L, cap + 3 - 40));
}

TEST_F(Widgets, ButtonVisibilityRemembersItsPacking) {
  tk().call({"frame", top + ".row"});
  tk().call({"pack", top + ".row"});
  const std::string anchor = top + ".row.anchor";
  tk().call({"frame", anchor, "-width", 10, "-height", 10});
  tk().call({"pack", anchor, "-side", "right"});
  auto b = RoundButton::create(top + ".row.b", "Save report");
  b->pack_anchor(anchor);
  b->pack({{"-side", "right"}});  // a later pack drops the anchor
  EXPECT_EQ(b->pack_options(), (Options{{"-side", "right"}}));
  b->pack_anchor(anchor);
  // Passing no anchor keeps the earlier one; only a new pack drops it.
  b->pack_anchor(std::nullopt);
  EXPECT_EQ(b->pack_options(), (Options{{"-side", "right"}, {"-before", anchor}}));
  b->set_visible(true);  // already visible: nothing
  b->set_visible(false);
  // An empty manager name means that the widget is no longer packed.
  EXPECT_EQ(tk().call({"winfo", "manager", b->path()}), "");
  b->set_visible(true);
  // The button returns in front of the anchor. Without the remembered -before it would be appended
  // after it, and the two would swap places.
  const auto slaves = tk().call_list({"pack", "slaves", top + ".row"});
  ASSERT_EQ(slaves.size(), 2u);
  EXPECT_EQ(slaves[0], b->path());
  flush();
}

TEST_F(Widgets, ProgressBarStepsDotsAndLabels) {
  ProgressOptions o;
  o.bg = std::string(theme::SURFACE);
  o.font = "TkDefaultFont";
  o.height = 46;
  auto bar = ProgressBar::create(top + ".p", o);
  // The track runs from 14 to 328 - 14 = 314, so it is 300 px long; the positions below are worked
  // out from that.
  tk().call({"place", bar->path(), "-x", 0, "-y", 0, "-width", 328, "-height", 46});
  flush();
  auto kinds = [&](const char* type) {
    std::vector<std::string> out;
    for (const auto& id : items(bar->path()))
      if (tk().call({bar->path(), "type", id}) == type) out.push_back(id);
    return out;
  };
  EXPECT_EQ(kinds("polygon").size(), 1u);  // frac 0: the track alone
  for (const auto& dot : kinds("oval")) EXPECT_EQ(item_opt(bar->path(), dot, "-fill"), theme::HAIRLINE);
  bar->set_labels({"Prepare", "Check", "Fix"});
  bar->set_step(1);
  // The bar has three steps by default, so one finished step is a third.
  EXPECT_DOUBLE_EQ(bar->frac(), 1.0 / 3);
  const auto dots = kinds("oval");
  ASSERT_EQ(dots.size(), 3u);
  EXPECT_EQ(item_opt(bar->path(), dots[0], "-fill"), theme::PRIMARY);
  EXPECT_EQ(item_opt(bar->path(), dots[1], "-fill"), theme::HAIRLINE);
  EXPECT_EQ(tk().call_list({bar->path(), "coords", dots[1]})[0], "160.0");  // middle of 14..314, less 4
  // The first polygon is the track and the second is the fill, which exists only above a fraction
  // of 0.
  const auto fill = kinds("polygon")[1];
  double right = 0;
  const auto pts = tk().call_list({bar->path(), "coords", fill});
  // Coordinates alternate x and y, so stepping by two looks at x alone. The largest is the fill's
  // right end: 14 + 100 = 114.
  for (std::size_t i = 0; i < pts.size(); i += 2) right = std::max(right, std::stod(pts[i]));
  EXPECT_NEAR(right, 14 + 300.0 / 3, 1e-6);
  // Labels stay 2 px inside the edges; the first dot stays on the track's end.
  const auto labels = kinds("text");
  ASSERT_EQ(labels.size(), 3u);
  const double tw = static_cast<double>(tk().call_int({"font", "measure", "TkDefaultFont", "Prepare"}));
  // The label is centred on the dot at 14 unless that would push it over the edge: a text 50 px
  // wide moves to 25 + 2 = 27.
  EXPECT_DOUBLE_EQ(std::stod(tk().call_list({bar->path(), "coords", labels[0]})[0]),
                   std::max(14.0, tw / 2 + 2));
  EXPECT_EQ(item_opt(bar->path(), labels[0], "-fill"), theme::PRIMARY);

  // Values are clamped to 0..1, and the clamped value is returned. A NaN ends up as 1.
  EXPECT_DOUBLE_EQ(bar->set_fraction(1.5), 1.0);
  EXPECT_DOUBLE_EQ(bar->set_fraction(-1), 0.0);
  EXPECT_DOUBLE_EQ(bar->set_fraction(std::numeric_limits<double>::quiet_NaN()), 1.0);
  // Fewer labels than steps are accepted: one label gives one text item.
  bar->set_labels({"only one"});
  EXPECT_EQ(kinds("text").size(), 1u);

  ProgressOptions two;
  two.steps = 2;
  auto b2 = ProgressBar::create(top + ".p2", two);
  tk().call({"place", b2->path(), "-x", 0, "-y", 60, "-width", 200, "-height", 34});
  flush();
  b2->set_fraction(0.25);      // 0.5 rounds to 0: nothing completed
  b2->set_labels({"a", "b"});  // no font: no labels
  std::vector<std::string> fills;
  for (const auto& id : items(b2->path()))
    if (tk().call({b2->path(), "type", id}) == "oval") fills.push_back(item_opt(b2->path(), id, "-fill"));
  EXPECT_EQ(fills, (std::vector<std::string>{std::string(theme::HAIRLINE), std::string(theme::HAIRLINE)}));
  // 0.75 x 2 = 1.5 rounds to 2, so both dots count as completed. Together with the 0.5 above, this
  // shows halves going to the even number.
  b2->set_fraction(0.75);
  fills.clear();
  for (const auto& id : items(b2->path())) {
    EXPECT_NE(tk().call({b2->path(), "type", id}), "text");
    if (tk().call({b2->path(), "type", id}) == "oval") fills.push_back(item_opt(b2->path(), id, "-fill"));
  }
  EXPECT_EQ(fills, (std::vector<std::string>{std::string(theme::PRIMARY), std::string(theme::PRIMARY)}));
}

TEST_F(Widgets, BrandMarkAndBadges) {
  auto mark = BrandMark::create(top + ".mark");
  // This has to hold before the optional is read in the next line.
  ASSERT_TRUE(mark->image().has_value());
  EXPECT_EQ(num({"image", "width", *mark->image()}), 45);
  const auto ids = items(top + ".mark");
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(tk().call({top + ".mark", "coords", ids[0]}), "24.0 24.0");

  auto with_picture = IconBadge::create(top + ".b1", "paper");
  ASSERT_EQ(items(top + ".b1").size(), 1u);
  EXPECT_EQ(items(top + ".b1", "img").size(), 1u);
  // The picture is 22 px wide and centred at 11.
  EXPECT_EQ(tk().call({top + ".b1", "coords", "img"}), "11.0 11.0");
  EXPECT_EQ(num({"image", "width", *with_picture->photo()}), 22);

  IconBadge::create(top + ".b2", "cap");  // a line icon only
  const auto drawn = items(top + ".b2");
  // Five items are the disc plus the four items of the cap icon.
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(tk().call({top + ".b2", "coords", drawn[0]}), "0.5 0.5 21.5 21.5");
  EXPECT_EQ(item_opt(top + ".b2", drawn[0], "-fill"), theme::PRIMARY_SOFT);
  // The cap's first point (12, 4) lands at 11 + (4 - 12) * 13.64 / 24.
  EXPECT_NEAR(std::stod(tk().call_list({top + ".b2", "coords", drawn[1]})[1]), 11 - 8 * 13.64 / 24, 1e-9);

  IconBadge::create(top + ".b3", "nothing_known");
  EXPECT_EQ(items(top + ".b3").size(), 1u);  // the disc alone

  tk().call({"frame", top + ".red", "-background", "#FF0000"});
  BadgeOptions empty_bg;
  // An empty background takes over the parent's colour, just as it does for the card.
  empty_bg.bg = "";
  IconBadge::create(top + ".red.b", "doc", empty_bg);
  EXPECT_EQ(tk().call({top + ".red.b", "cget", "-background"}), "#FF0000");
  // The badge sets its own canvas size, so a width passed among the canvas options ends in a Tcl
  // error.
  EXPECT_THROW(IconBadge::create(top + ".b4", "doc",
                                 [&] {
                                   BadgeOptions o;
                                   o.canvas_options = {{"-width", "5"}};
                                   return o;
                                 }()),
               tk::TclError);
}

TEST(ModalGeometry, CentredOnTheParent) {
  // Across: 100 + (1180 - 600) / 2 = 390. Without a height the window is 400 high, but its top is
  // worked out from 450: 50 + (900 - 450) / 2 = 275.
  EXPECT_EQ(ModalShell::centred_geometry(600, std::nullopt, 1180, 900, 100, 50), "600x400+390+275");
  EXPECT_EQ(ModalShell::centred_geometry(600, 720, 1180, 900, 100, 50), "600x720+390+140");
  // A height of 0 is treated like a missing one.
  EXPECT_EQ(ModalShell::centred_geometry(600, 0, 1180, 900, 100, 50), "600x400+390+275");
  // A parent narrower than the dialog gives a negative offset, rounded down: (499 - 600) / 2 =
  // -50.5 becomes -51, and 10 - 51 = -41. Tk writes this as "+-41".
  EXPECT_EQ(ModalShell::centred_geometry(600, std::nullopt, 499, 900, 10, 50), "600x400+-41+275");
}

TEST_F(Widgets, ModalShellActionsScrollingAndWheel) {
  tk().call({"wm", "geometry", top, "1000x800+0+0"});
  flush();
  ModalOptions o;
  // The fraction is cut off and not rounded, so the dialog is 600 px wide.
  o.width = 600.9;
  o.height = 500;
  o.sticky_actions = true;
  auto m = ModalShell::create(".dlg", top, "Confirm your format settings", o);
  flush();
  EXPECT_EQ(num({"winfo", "width", ".dlg"}), 600);
  EXPECT_EQ(tk().call({"wm", "resizable", ".dlg"}), "0 0");
  EXPECT_EQ(tk().call({"wm", "title", ".dlg"}), "Confirm your format settings");
  EXPECT_EQ(tk().call({"grab", "current"}), "");

  bool ran = false;
  auto primary = m->add_primary_action("Run check", [&] { ran = true; });
  EXPECT_THROW(m->add_primary_action("Again"), RuntimeError);
  // The call is repeated because EXPECT_THROW checks the type alone and not the message.
  try {
    m->add_primary_action("Again");
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "Modal already has a primary action");
  }
  auto cancel = m->add_cancel_action("Back");
  // The primary action stays first in the packing order; the cancel action brings the 12 px gap
  // between them on its own left side.
  EXPECT_EQ(tk().call_list({"pack", "slaves", m->bar_pad()}),
            (std::vector<std::string>{primary->path(), cancel->path()}));
  EXPECT_NE(tk().call({"pack", "info", cancel->path()}).find("-padx {12 0}"), std::string::npos);
  EXPECT_NE(tk().call({"pack", "info", primary->path()}).find("-padx 0"), std::string::npos);
  primary->on_click();
  EXPECT_TRUE(ran);
  tk().call(
      {"label", m->content() + ".text", "-text", "Page Layout", "-background", std::string(theme::SURFACE)});
  tk().call({"pack", m->content() + ".text", "-anchor", "w"});
  m->refresh_layout();
  tk().call({"wm", "withdraw", top});  // no window manager: the dialog alone on the screen
  flush();
  const fs::path shot = screenshot("modal-shell");
  const int bar_y = static_cast<int>(num({"winfo", "rooty", m->button_bar()}));
  // The sample is taken 5 px in from the dialog's left edge, on the top row of the button bar.
  EXPECT_EQ(pixel(shot, static_cast<int>(num({"winfo", "rootx", ".dlg"})) + 5, bar_y),
            theme::BORDER);  // bar's top line
  tk().call({"wm", "deiconify", top});

  // The scrollbar shows above h + 2 and hides below h - 6, with the band between left alone.
  flush();
  const int h = static_cast<int>(num({"winfo", "height", m->canvas()}));
  // The natural height is measured before the filler is added, so that set_natural can work out
  // how high the filler has to be.
  const int base = static_cast<int>(num({"winfo", "reqheight", m->inner()}));
  const std::string filler = m->content() + ".fill";
  tk().call({"frame", filler, "-height", 1, "-width", 10});
  tk().call({"pack", filler});
  auto set_natural = [&](int target) {
    tk().call({filler, "configure", "-height", target - base});
    tk().call({"update", "idletasks"});
    // The first setting may miss the target, so the remaining difference is measured and added in
    // a second pass. The ASSERT only leaves this lambda, not the test.
    const long off = target - num({"winfo", "reqheight", m->inner()});
    tk().call({filler, "configure", "-height", target - base + off});
    tk().call({"update", "idletasks"});
    ASSERT_EQ(num({"winfo", "reqheight", m->inner()}), target);
    m->sync_scroll(static_cast<int>(num({"winfo", "width", m->canvas()})), h);
  };
  auto packed = [&] { return tk().call({"winfo", "manager", m->scrollbar()}) == "pack"; };
  // The order of these steps matters. The bar has to be shown first, as h + 2 and h - 6 only prove
  // that the state is kept; reached from a hidden bar they would leave it hidden.
  set_natural(h + 3);
  EXPECT_TRUE(packed());
  set_natural(h + 2);
  EXPECT_TRUE(packed());
  set_natural(h - 6);
  EXPECT_TRUE(packed());
  set_natural(h - 7);
  EXPECT_FALSE(packed());

  // The wheel over the dialog scrolls it and ends the event there.
  set_natural(h + 400);
  flush();
  int later = 0;
  // This counter sits on the "all" tag, which Tk visits after the widget's own tags. A count of
  // zero shows that the dialog stopped the event before it got there.
  tk().bind(
      "all", "<Button-5>",
      [&](const Event&) {
        ++later;
        return tk::Flow::Continue;
      },
      true, ".dlg");
  tk().call({"event", "generate", m->content(), "<Button-5>", "-x", 5, "-y", 5});
  flush();
  EXPECT_EQ(tk().call({m->canvas(), "canvasy", 0}), "120.0");
  EXPECT_EQ(later, 0);

  cancel->on_click();  // a cancel without command closes the dialog
  EXPECT_FALSE(tk().exists(".dlg"));
  // The C++ object outlives its window here, so its methods have to cope with widgets that no
  // longer exist.
  m->refresh_layout();  // late calls after the end stay quiet
  // Bindings on "all" belong to the whole interpreter and this one refers to a local counter, so
  // it must not outlive the test.
  tk().call({"bind", "all", "<Button-5>", ""});
}

}  // namespace
}  // namespace tess::gui_test
