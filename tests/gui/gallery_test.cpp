// Every widget of the kit in one window, in English and in Chinese, photographed into the build
// folder; a few pixels are probed for the colours the widgets must show.
#include <gtest/gtest.h>

#include <limits>

#include "gui_support.hpp"
#include "ui/texts/font_roles.hpp"
#include "ui/texts/strings.hpp"
#include "ui/tk/fonts.hpp"
#include "ui/widgets/widgets.hpp"

namespace tess::gui_test {
namespace {

using namespace tess::ui;
using namespace tess::ui::widgets;

// Keeps the window path and just those widgets whose pixels are probed later; the cards and the
// scroll area stay local to the function that builds them.
struct Gallery {
  std::string top;
  std::shared_ptr<RoundButton> primary, secondary, ghost, disabled;
  std::shared_ptr<ProgressBar> bar;
};

// Builds the whole window and returns once its layout has settled. The language becomes part of
// the window name, giving .gallery_en and .gallery_zh, and the fonts must already have been
// rebuilt for that language.
Gallery build(tk::Interp& ip, const tk::Fonts& fonts, const std::string& lang) {
  Gallery g;
  g.top = ".gallery_" + lang;
  const std::string bg(theme::BG);
  ip.call({"toplevel", g.top, "-background", bg});
  ip.call({"wm", "geometry", g.top, "1000x640+0+0"});
  auto tr = [&](const char* key) { return tt(lang, key); };

  auto header = g.top + ".header";
  ip.call({"frame", header, "-background", bg});
  ip.call({"pack", header, "-fill", "x", "-padx", 24, "-pady", 12});
  BrandMark::create(header + ".mark");
  ip.call({"pack", header + ".mark", "-side", "left"});
  ip.call({"label", header + ".title", "-text", tr("app_title"), "-font", fonts["F_BRAND"], "-background", bg,
           "-foreground", std::string(theme::TEXT)});
  ip.call({"pack", header + ".title", "-side", "left", "-padx", 12});

  auto area = ScrollArea::create(g.top + ".area");
  ip.call({"pack", area->path(), "-fill", "both", "-expand", 1, "-padx", 24});
  // Content belongs under inner(), the frame that scrolls, whereas path() is the outer widget that
  // gets packed.
  const std::string cols = area->inner() + ".cols";
  ip.call({"frame", cols, "-background", bg});
  // The two-element vector becomes a Tcl list, which Tk reads as separate left and right padding:
  // 0 and 12 pixels.
  ip.call({"pack", cols, "-fill", "both", "-expand", 1, "-padx", std::vector<std::string>{"0", "12"}});

  auto left = RoundCard::create(cols + ".left");
  ip.call({"grid", left->path(), "-row", 0, "-column", 0, "-sticky", "nsew", "-padx",
           std::vector<std::string>{"0", "10"}});
  auto right = RoundCard::create(cols + ".right");
  ip.call({"grid", right->path(), "-row", 0, "-column", 1, "-sticky", "nsew"});
  // Equal weights in one uniform group keep both columns the same width, however long the captions
  // of a language are.
  ip.call({"grid", "columnconfigure", cols, 0, "-weight", 1, "-uniform", "c"});
  ip.call({"grid", "columnconfigure", cols, 1, "-weight", 1, "-uniform", "c"});

  const std::string surface(theme::SURFACE);
  // Adds one line with a badge and a caption. The name becomes part of a window path, so it must
  // be unique within its parent.
  auto row = [&](const std::string& parent, const std::string& name, const std::string& icon,
                 const std::string& text) {
    const std::string f = parent + "." + name;
    ip.call({"frame", f, "-background", surface});
    ip.call({"pack", f, "-fill", "x", "-pady", 4});
    IconBadge::create(f + ".badge", icon);
    ip.call({"pack", f + ".badge", "-side", "left"});
    ip.call({"label", f + ".l", "-text", text, "-font", fonts["F_LABEL"], "-background", surface,
             "-foreground", std::string(theme::TEXT)});
    ip.call({"pack", f + ".l", "-side", "left", "-padx", 8});
  };
  ip.call({"label", left->inner() + ".title", "-text", tr("left_title"), "-font", fonts["F_CARD_HDR"],
           "-background", surface, "-foreground", std::string(theme::TEXT), "-anchor", "w"});
  ip.call({"pack", left->inner() + ".title", "-fill", "x"});
  row(left->inner(), "r1", "paper", tr("row_paper_title"));
  row(left->inner(), "r2", "quote", tr("row_spec_title"));
  row(left->inner(), "r3", "bank", tr("row_template_title"));
  row(left->inner(), "r4", "cap", tr("adv_label"));

  // The lambda is called on the spot, so the options are filled in without leaving a variable
  // behind.
  auto drop = RoundCard::create(left->inner() + ".drop", [&] {
    CardOptions o;
    o.fill = std::string(theme::SURFACE_SOFT);
    o.border = std::string(theme::FIELD_BORDER);
    o.shadow = false;
    o.min_height = 90;
    o.dashed = true;
    return o;
  }());
  ip.call({"pack", drop->path(), "-fill", "x", "-pady", 8});
  // A Tk label paints its own background, so it repeats the card's fill; another colour would show
  // as a rectangle around the text.
  ip.call({"label", drop->inner() + ".hint", "-text", tr("drop_hint"), "-font", fonts["F_BODY"],
           "-background", std::string(theme::SURFACE_SOFT), "-foreground", std::string(theme::TEXT_2)});
  ip.call({"pack", drop->inner() + ".hint", "-pady", 24});

  const std::string icons = left->inner() + ".icons";
  ip.call({"canvas", icons, "-width", 400, "-height", 40, "-background", surface, "-highlightthickness", 0});
  ip.call({"pack", icons, "-fill", "x"});
  // The icons share one line at half the canvas height and advance by 27 pixels: 16, 43, 70 and so
  // on.
  double x = 16;
  for (const auto& name : LINE_ICON_NAMES()) {
    draw_icon(icons, name, x, 20, 22, std::string(theme::PRIMARY));
    x += 27;
  }

  ip.call({"label", right->inner() + ".title", "-text", tr("right_title"), "-font", fonts["F_CARD_HDR"],
           "-background", surface, "-foreground", std::string(theme::TEXT), "-anchor", "w"});
  ip.call({"pack", right->inner() + ".title", "-fill", "x"});
  ProgressOptions po;
  po.bg = surface;
  po.font = fonts["F_HELP"];
  po.height = 46;
  g.bar = ProgressBar::create(right->inner() + ".bar", po);
  ip.call({"pack", g.bar->path(), "-fill", "x", "-pady", 8});
  g.bar->set_labels({tr("step1_title"), tr("step2_title"), tr("step3_title")});
  // The middle one of three steps leaves the track partly completed, so both of its colours are
  // there to be probed.
  g.bar->set_step(2);

  ButtonOptions p;
  p.font = fonts["F_BTN"];
  p.icon = "search";
  g.primary = RoundButton::create(right->inner() + ".primary", tr("btn_check"), {}, p);
  g.primary->pack({{"-fill", "x"}, {"-pady", "6"}});
  ButtonOptions s;
  s.style = "secondary";
  s.font = fonts["F_BTN_S"];
  s.height = 40;
  g.secondary = RoundButton::create(right->inner() + ".secondary", tr("btn_save_report"), {}, s);
  g.secondary->pack({{"-fill", "x"}, {"-pady", "6"}});
  // Copied from the secondary options, so font and height match. The disabled button uses those
  // options as well, which lets one measured height serve for probing all three.
  ButtonOptions gh = s;
  gh.style = "ghost";
  g.ghost = RoundButton::create(right->inner() + ".ghost", tr("q_cancel"), {}, gh);
  g.ghost->pack({{"-fill", "x"}, {"-pady", "6"}});
  g.disabled = RoundButton::create(right->inner() + ".disabled", tr("btn_review"), {}, s);
  g.disabled->pack({{"-fill", "x"}, {"-pady", "6"}});
  // Built exactly like the secondary button, so the disabled state alone accounts for its
  // different colour.
  g.disabled->set_enabled(false);

  auto trust = RoundCard::create(right->inner() + ".trust", [&] {
    CardOptions o;
    o.fill = std::string(theme::PRIMARY_SOFT);
    // Border and fill share one colour, so no outline is visible.
    o.border = std::string(theme::PRIMARY_SOFT);
    o.shadow = false;
    return o;
  }());
  ip.call({"pack", trust->path(), "-fill", "x", "-pady", 8});
  ip.call({"label", trust->inner() + ".t", "-text", tr("trust_body"), "-font", fonts["F_SMALL"],
           "-background", std::string(theme::PRIMARY_SOFT), "-foreground", std::string(theme::TEXT_2),
           "-wraplength", 360, "-justify", "left"});
  ip.call({"pack", trust->inner() + ".t", "-anchor", "w"});

  // Order matters here: the first update gives the widgets their real sizes, the cards then
  // refresh to them, and the scroll area follows because it contains the cards. The last update
  // carries out whatever these calls queued.
  ip.call({"update"});
  for (auto* card : {left.get(), right.get(), drop.get(), trust.get()}) card->refresh();
  area->refresh_layout();
  ip.call({"update"});
  return g;
}

// The colour at a widget-relative point, read from a screenshot.
std::string colour_at(const fs::path& shot, const std::string& widget, int dx, int dy) {
  auto& ip = tk_app();
  // The widget's screen position plus the offset is used directly as the image position, so the
  // photo must start at the screen's origin and the window must not have moved since it was taken.
  return pixel(shot, static_cast<int>(ip.call_int({"winfo", "rootx", widget})) + dx,
               static_cast<int>(ip.call_int({"winfo", "rooty", widget})) + dy);
}

TEST(Gallery, EveryWidgetInBothLanguages) {
  auto& ip = tk_app();
  for (const std::string lang : {"en", "zh"}) {
    SCOPED_TRACE(lang);
    tk::Fonts fonts(".");
    // Has to come before the build, which hands these fonts to the widgets as it creates them.
    fonts.rebuild(lang);
    Gallery g = build(ip, fonts, lang);
    // Gives delayed drawing time to finish, since the probes see just what has reached the screen.
    pump(200);
    const fs::path shot = screenshot("gallery-" + lang);

    const int pw = static_cast<int>(ip.call_int({"winfo", "width", g.primary->path()}));
    const int sh = static_cast<int>(ip.call_int({"winfo", "height", g.secondary->path()}));
    // Six pixels in from the left edge is inside the button's fill but well away from the icon and
    // caption in the middle.
    EXPECT_EQ(colour_at(shot, g.primary->path(), 6, 26), theme::PRIMARY);
    EXPECT_EQ(colour_at(shot, g.secondary->path(), 6, sh / 2), theme::PRIMARY_SOFT);
    EXPECT_EQ(colour_at(shot, g.ghost->path(), 6, sh / 2), theme::SURFACE);
    EXPECT_EQ(colour_at(shot, g.disabled->path(), 6, sh / 2), theme::BTN_DISABLED_BG);
    // The header is packed with 24 pixels of space at the side and 12 above, so this point shows
    // the bare window.
    EXPECT_EQ(colour_at(shot, g.top, 4, 4), theme::BG);
    // The progress track's completed part and its remaining part.
    EXPECT_EQ(colour_at(shot, g.bar->path(), 20, 11), theme::PRIMARY);
    const int bw = static_cast<int>(ip.call_int({"winfo", "width", g.bar->path()}));
    // The bar stretches with its card, so the far end is worked out from the measured width, 20
    // pixels in like the probe at the near end.
    EXPECT_EQ(colour_at(shot, g.bar->path(), bw - 20, 11), theme::HAIRLINE);
    // A button that did not fill its column would be caught here, even if its colour were right.
    EXPECT_GT(pw, 100);

    // Hover on the primary button darkens it on screen.
    ip.call({"event", "generate", g.primary->canvas(), "<Enter>", "-x", 5, "-y", 5});
    // The colours are read from the image file, so the hover state needs a photo of its own.
    const fs::path hover = screenshot("gallery-" + lang + "-hover");
    // The same point as in the resting photo, so a different colour can come only from the hover.
    EXPECT_EQ(colour_at(hover, g.primary->path(), 6, 26), theme::PRIMARY_HOVER);
    // Both languages open at the same screen position, so the first window has to go before the
    // second is photographed.
    ip.call({"destroy", g.top});
  }
}

}  // namespace
}  // namespace tess::gui_test
