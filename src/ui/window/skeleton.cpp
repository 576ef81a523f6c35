// The window's skeleton: themed styles, the background canvas that carries the header, the
// footer and status bar at the bottom, and the scroll area with the two cards side by side.

#include <algorithm>

#include "core/unicode.hpp"
#include "ui/platform/desktop.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/texts/strings.hpp"
#include "ui/tk/fonts.hpp"
#include "ui/widgets/badges.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/widgets/scroll_area.hpp"
#include "ui/window/app.hpp"
#include "ui/window/layout.hpp"

namespace tess::ui::window {

namespace {

// Creates the main window's Tk widgets and wires their events back to the App. build() sets the
// styles, lays down a full-size canvas, packs the bottom strips, puts the header on the canvas and
// fills a scrolling body with two equal columns; it then puts back the report, bar and status held
// in members, so a rebuild shows what stood before. The builders store widget paths and canvas
// item ids in members, and the measuring and placing methods read them, so those work only after
// the builders. Header parts are positioned by computed coordinates, the rest by Tk's packer and
// grid.
std::string s(std::string_view v) {
  return std::string(v);
}

}  // namespace

void App::build() {
  auto& tcl = ip();
  build_style();
  tcl.call({root, "configure", "-background", s(theme::BG)});
  // Emptied before any card is built, so a rebuild does not carry over entries from the build
  // before.
  extra_cards.clear();
  build_backdrop();
  build_footer();
  build_statusbar();
  build_header();

  // The footer and status bar were packed against the bottom first, so the body can never squeeze
  // them out; the header stands on the background canvas behind the body's top gap.
  auto area = widgets::ScrollArea::create(child("main"), theme::BG);
  // Needs the frames of build_header, whose requested heights give the gap. Tk's packer works out
  // requested sizes at idle time, so the value may still be provisional here.
  const int gap = top_gap();
  tcl.call({"pack", area->path(), "-fill", "both", "-expand", 1, "-padx", theme::PAGE_PAD, "-pady",
            pack_pad(gap, 0)});
  applied_top_gap_ = gap;
  main_scroll = area;

  main_frame = area->inner() + ".cols";
  tcl.call({"frame", main_frame, "-background", s(theme::BG)});
  tcl.call({"pack", main_frame, "-fill", "both", "-expand", 1, "-padx", pack_pad(0, 12)});
  // Equal weights and the shared uniform group keep both columns the same width. The 380 is a
  // starting minimum, so the pair asks for at least 760 pixels until sync_columns sets another.
  for (int col : {0, 1})
    tcl.call({"grid", "columnconfigure", main_frame, col, "-weight", 1, "-uniform", "half", "-minsize", 380});
  // The row takes any spare height, while the cards stick only to the top and sides: a short card
  // keeps its own height instead of stretching to match its neighbour.
  tcl.call({"grid", "rowconfigure", main_frame, 0, "-weight", 1});
  // Runs on each resize of the frame. A width that does not parse as a number is passed on as
  // nullopt, and sync_columns then asks Tk for it.
  tcl.bind(main_frame, "<Configure>", on_event([](App& a, const tk::Event& e) {
             const auto w = tk::Event::number(e.width);
             a.sync_columns(w ? std::optional<int>(static_cast<int>(*w)) : std::nullopt);
           }));

  widgets::CardOptions card;
  card.padx = theme::CARD_PAD_X;
  card.pady = theme::CARD_PAD_Y;
  card.shadow = false;
  auto left = widgets::RoundCard::create(main_frame + ".left", card);
  // Each card pads its inner side by half the gap, so a gap of 16 becomes 8 + 8 and the outer
  // edges stay flush with the frame.
  tcl.call({"grid", left->path(), "-row", 0, "-column", 0, "-sticky", "new", "-padx",
            pack_pad(0, theme::CARD_GAP / 2)});
  auto right = widgets::RoundCard::create(main_frame + ".right", card);
  tcl.call({"grid", right->path(), "-row", 0, "-column", 1, "-sticky", "new", "-padx",
            pack_pad(theme::CARD_GAP / 2, 0)});
  left_card = left;
  right_card = right;

  build_left(left->inner());
  build_right(right->inner());
  enable_drag_drop();

  // The placeholder is looked up again through tr, so after a language switch it appears in the
  // new language. For a real report, a stored summary spec takes precedence over a ready-made
  // summary.
  if (report_is_placeholder || report_text.empty())
    set_report(tr("report_placeholder"), true);
  else if (report_summary_spec)
    set_report(report_text, false, std::nullopt, report_summary_spec);
  else
    set_report(report_text, false, report_summary);
  refresh_rows();
  // The labels of the bar are new and the state label starts empty, while the state and its key
  // live on in members; they are applied again here.
  set_bar(bar_state, bar_key);

  // A copy, so the text, kind and spec passed to set_status stay steady even if the member changes
  // during the call. A status with a spec is rendered afresh, one without keeps its stored text,
  // and an empty text sets no status at all.
  const StatusLine status = status_spec;
  const std::string text = status.spec ? render(*status.spec) : status.text;
  if (!text.empty()) set_status(text, status.kind, status.spec);

  // One settling pass once the build's geometry work is done; it belongs to this build's
  // background canvas, so a rebuild before it runs cancels it.
  tcl.after_idle(guarded([](App& a) {
                   if (!a.closing) a.relayout_all();
                 }),
                 backdrop);
  start_launch_check();
  // Counts completed builds: an exception from any step above leaves the number as it was.
  ++builds;
}

// Style settings belong to the interpreter, not to single widgets, so each build sets them all
// again before it creates any widget. The two local helpers turn option lists into the flat
// argument lists that ttk::style configure and ttk::style map expect.
void App::build_style() {
  auto& tcl = ip();
  // A failure to select the theme is tolerated, and the build goes on with the theme in use.
  tcl.try_call({"ttk::style", "theme", "use", "clam"});
  auto configure = [&](const char* style, std::initializer_list<std::pair<const char*, tk::Arg>> options) {
    tk::Args argv{"ttk::style", "configure", style};
    for (const auto& [name, value] : options) {
      argv.emplace_back(name);
      argv.push_back(value);
    }
    tcl.call(argv);
  };
  // Each option gets one list alternating state and value. ttk takes the first entry whose state
  // matches, so the order within a list matters.
  auto map = [&](const char* style,
                 std::initializer_list<std::pair<const char*, std::vector<std::string>>> maps) {
    tk::Args argv{"ttk::style", "map", style};
    for (const auto& [name, pairs] : maps) {
      argv.emplace_back(name);
      argv.emplace_back(pairs);
    }
    tcl.call(argv);
  };

  configure("TButton", {{"-font", font("F_BODY")},
                        {"-padding", pack_pad(12, 7)},
                        {"-background", s(theme::SURFACE)},
                        {"-foreground", s(theme::PRIMARY)},
                        {"-bordercolor", s(theme::BORDER)},
                        {"-lightcolor", s(theme::SURFACE)},
                        {"-darkcolor", s(theme::SURFACE)}});
  map("TButton", {{"-background", {"active", s(theme::PRIMARY_SOFT), "disabled", s(theme::PRIMARY_SOFT)}},
                  {"-foreground", {"disabled", s(theme::TEXT_3)}}});
  // A dotted style falls back to TButton for whatever it leaves unset. These two therefore keep
  // TButton's light and dark edge colours, and changing those there changes these as well.
  for (const char* style : {"Action.TButton", "Primary.TButton"}) {
    configure(style, {{"-font", font("F_BTN")},
                      {"-padding", pack_pad(12, 10)},
                      {"-background", s(theme::PRIMARY)},
                      {"-foreground", "#FFFFFF"},
                      {"-bordercolor", s(theme::PRIMARY)}});
    map(style, {{"-background", {"active", s(theme::PRIMARY_HOVER), "disabled", s(theme::BTN_DISABLED_BG)}},
                {"-foreground", {"disabled", s(theme::BTN_DISABLED_FG)}}});
  }
  // Disabling this button greys only its text: the disabled background is the same SURFACE as the
  // normal one.
  configure("Ghost.TButton", {{"-font", font("F_BTN_S")},
                              {"-padding", pack_pad(10, 6)},
                              {"-background", s(theme::SURFACE)},
                              {"-foreground", s(theme::PRIMARY)},
                              {"-bordercolor", s(theme::BORDER)},
                              {"-relief", "flat"}});
  map("Ghost.TButton", {{"-background", {"active", s(theme::PRIMARY_SOFT), "disabled", s(theme::SURFACE)}},
                        {"-foreground", {"disabled", s(theme::TEXT_3)}}});
  configure("TCombobox", {{"-font", font("F_BODY")},
                          {"-padding", 4},
                          {"-background", s(theme::SURFACE)},
                          {"-fieldbackground", s(theme::SURFACE)},
                          {"-foreground", s(theme::TEXT)},
                          {"-bordercolor", s(theme::SELECT_BORDER)},
                          {"-arrowcolor", s(theme::SELECT_ARROW)}});
  // Focus is listed before active and so wins: a focused field keeps the SURFACE fill even under
  // the pointer, and only an unfocused one turns SURFACE_SOFT.
  map("TCombobox",
      {{"-bordercolor", {"focus", s(theme::SELECT_BORDER_FOCUS), "active", s(theme::SELECT_BORDER_FOCUS)}},
       {"-fieldbackground", {"focus", s(theme::SURFACE), "active", s(theme::SURFACE_SOFT)}}});
  // The light and dark edges take the thumb's own colour, which flattens the bevel clam would
  // draw, and a grip count of 0 removes the lines across the thumb.
  configure("TScrollbar", {{"-background", s(theme::SCROLLBAR_THUMB)},
                           {"-troughcolor", s(theme::SCROLLBAR_TROUGH)},
                           {"-bordercolor", s(theme::SCROLLBAR_TROUGH)},
                           {"-arrowcolor", s(theme::SCROLLBAR_ARROW)},
                           {"-lightcolor", s(theme::SCROLLBAR_THUMB)},
                           {"-darkcolor", s(theme::SCROLLBAR_THUMB)},
                           {"-gripcount", 0}});
  map("TScrollbar",
      {{"-background",
        {"active", s(theme::SCROLLBAR_THUMB_HOVER), "pressed", s(theme::SCROLLBAR_THUMB_HOVER)}}});
  // The clam theme draws a scrollbar as wide as its arrows, whatever -width says.
  configure("Vertical.TScrollbar", {{"-width", 8}, {"-arrowsize", 8}});
  // A vertical scrollbar is a narrow track holding only the thumb: no arrows.
  tcl.call({"ttk::style", "layout", "Vertical.TScrollbar",
            std::vector<std::string>{"Scrollbar.trough", "-children", "Scrollbar.thumb -expand 1"}});
  // The drop-down list of a ttk combobox is a classic Tk listbox, which ttk styles do not reach.
  // It takes its colours from the option database, read when a widget is created, so these entries
  // must be in place before a list first opens.
  tcl.call({"option", "add", "*TCombobox*Listbox.background", s(theme::SURFACE)});
  tcl.call({"option", "add", "*TCombobox*Listbox.foreground", s(theme::TEXT)});
  tcl.call({"option", "add", "*TCombobox*Listbox.selectBackground", s(theme::SELECT_LIST_SEL_BG)});
  tcl.call({"option", "add", "*TCombobox*Listbox.selectForeground", s(theme::SELECT_LIST_SEL_FG)});
  // Tk steps a closed drop-down through its values on every wheel notch, before the page under it
  // scrolls: a turn meant for the page would change an answer. Only a pick changes a value.
  for (const auto& sequence : tcl.call_list({"bind", "TCombobox"}))
    if (sequence.find("Wheel") != std::string::npos || sequence.find("Button-4") != std::string::npos ||
        sequence.find("Button-5") != std::string::npos)
      tcl.call({"bind", "TCombobox", sequence, ""});
  // Set with the styles, so the dialogs' language follows the window's at every build.
  platform::set_dialog_language(lang);
}

// Must run before the other parts are created: Tk stacks later siblings above earlier ones, and
// this canvas has to lie beneath them. It is placed rather than packed, so it covers the whole
// window without taking room from the packed parts or influencing the window's size.
void App::build_backdrop() {
  auto& tcl = ip();
  backdrop = child("backdrop");
  tcl.call({"canvas", backdrop, "-background", s(theme::BG), "-highlightthickness", 0, "-bd", 0, "-width", 1,
            "-height", 1});
  tcl.call({"place", backdrop, "-x", 0, "-y", 0, "-relwidth", 1, "-relheight", 1});
}

// Gives both columns the same minimum, derived by column_minsize from the passed width or, without
// one, from the frame's current width. When no minimum comes back, the columns keep the one they
// have. A Tk error, such as a frame that no longer exists, is swallowed, since this runs from
// resize events.
void App::sync_columns(std::optional<int> width) {
  try {
    const int w = width ? *width : static_cast<int>(ip().call_int({"winfo", "width", main_frame}));
    const auto half = column_minsize(w);
    if (!half) return;
    ip().call({"grid", "columnconfigure", main_frame, 0, "-minsize", *half});
    ip().call({"grid", "columnconfigure", main_frame, 1, "-minsize", *half});
  } catch (const std::exception&) {
  }
}

// --- header -------------------------------------------------------------------------------------

void App::build_header() {
  auto& tcl = ip();
  const std::string bg(theme::BG);

  // The three header frames are children of the canvas, because each is shown through a canvas
  // window item and not by a packer.
  const std::string brand = backdrop + ".brand";
  tcl.call({"frame", brand, "-background", bg});
  widgets::BrandMark::create(brand + ".mark", theme::MARK_SIZE);
  tcl.call({"pack", brand + ".mark", "-side", "left"});
  tcl.call({"label", brand + ".title", "-text", tr("app_title"), "-background", bg, "-foreground",
            s(theme::PRIMARY), "-font", font("F_BRAND"), "-anchor", "w"});
  tcl.call({"pack", brand + ".title", "-side", "left", "-padx", pack_pad(13, 0)});

  const std::string privacy = backdrop + ".privacy";
  tcl.call({"frame", privacy, "-background", bg});
  widgets::BadgeOptions badge;
  badge.size = theme::BADGE_SIZE;
  widgets::IconBadge::create(privacy + ".badge", "thesis_local_privacy", badge);
  tcl.call({"pack", privacy + ".badge", "-side", "left"});
  tcl.call({"label", privacy + ".text", "-text", tr("privacy_line"), "-background", bg, "-foreground",
            s(theme::TEXT_2), "-font", font("F_SMALL_B")});
  tcl.call({"pack", privacy + ".text", "-side", "left", "-padx", pack_pad(8, 0)});

  const std::string nav = backdrop + ".nav";
  tcl.call({"frame", nav, "-background", bg});
  // Everything in this frame is packed to the right, so the first packed stands outermost. Read
  // from left to right the result is language, about, feedback, help; a new link's place follows
  // from where its call stands.
  tcl.call({"pack", link(nav + ".help", tr("link_help"), [this] { help_dialog(); }), "-side", "right"});
  nav_sep(nav + ".sep1");
  tcl.call({"pack", link(nav + ".feedback", tr("link_feedback"), [this] { feedback_dialog(); }), "-side",
            "right"});
  nav_sep(nav + ".sep2");
  tcl.call({"pack", link(nav + ".about", tr("link_about"), [this] { about_dialog(); }), "-side", "right"});
  nav_sep(nav + ".sep3");
  // The target language is worked out at the click, not when the link is made.
  lang_toggle = link(
      nav + ".lang", tr("lang_button"), [this] { set_lang(other_lang(lang)); }, theme::TEXT,
      tr("lang_button_tip"));
  tcl.call({"pack", lang_toggle, "-side", "right"});

  hdr_brand = brand;
  hdr_nav = nav;
  hdr_privacy = privacy;
  // The create calls return item ids, which place_header needs to move the items later. The zero
  // coordinates are provisional. The navigation is anchored by its top right corner, so its x is a
  // right edge; the other two are anchored top left.
  hdr_brand_win = tcl.call({backdrop, "create", "window", theme::PAGE_PAD, theme::HEADER_PAD_Y, "-anchor",
                            "nw", "-window", brand});
  hdr_nav_win =
      tcl.call({backdrop, "create", "window", 0, theme::HEADER_PAD_Y, "-anchor", "ne", "-window", nav});
  hdr_privacy_win =
      tcl.call({backdrop, "create", "window", 0, theme::HEADER_PAD_Y, "-anchor", "nw", "-window", privacy});
  hdr_sep_item = tcl.call({backdrop, "create", "line", 0, 0, 0, 0, "-fill", s(theme::BORDER)});
  // Has no effect while the window is not yet laid out, because place_header returns early at a
  // width of 1.
  place_header();
}

void App::nav_sep(const std::string& path) {
  ip().call({"label", path, "-text", "  |  ", "-background", s(theme::BG), "-foreground", s(theme::BORDER),
             "-font", font("F_HELP")});
  ip().call({"pack", path, "-side", "right"});
}

// The tallest of the three frames decides: requested heights of 40, 24 and 20 give 40. Requested
// sizes are used because they do not depend on the frames being on screen. The privacy frame
// counts even while place_header hides it. Any Tk error, such as a frame not built yet, gives the
// fallback height.
int App::header_height() {
  try {
    int h = 0;
    for (const auto* frame : {&hdr_brand, &hdr_privacy, &hdr_nav})
      h = std::max(h, static_cast<int>(ip().call_int({"winfo", "reqheight", *frame})));
    return h;
  } catch (const std::exception&) {
    return FALLBACK_HEADER_HEIGHT;
  }
}

int App::top_gap() {
  // The namespace prefix is needed: a bare top_gap would find this member, which takes no
  // argument.
  return window::top_gap(header_height());
}

// Measures the header frames, lets place_header_items work out the positions for the window's
// width, and moves the canvas items accordingly. If it returns no placement, the navigation,
// privacy line and divider stay where they were. Tk errors are swallowed, so a failed pass is
// simply dropped.
void App::place_header() {
  auto& tcl = ip();
  try {
    const int w = static_cast<int>(tcl.call_int({"winfo", "width", root}));
    // Tk reports a width of 1 for a window it has not laid out yet, which is no basis for a
    // placement.
    if (w <= 1) return;
    auto req = [&](const char* what, const std::string& frame) {
      return static_cast<int>(tcl.call_int({"winfo", what, frame}));
    };
    HeaderSizes sizes;
    sizes.brand_h = req("reqheight", hdr_brand);
    sizes.nav_h = req("reqheight", hdr_nav);
    tcl.call({backdrop, "coords", hdr_brand_win, theme::PAGE_PAD, theme::HEADER_PAD_Y});
    sizes.brand_w = req("reqwidth", hdr_brand);
    sizes.privacy_h = req("reqheight", hdr_privacy);
    sizes.privacy_w = req("reqwidth", hdr_privacy);
    sizes.nav_w = req("reqwidth", hdr_nav);
    const auto p = place_header_items(w, sizes);
    if (!p) return;
    tcl.call({backdrop, "coords", hdr_nav_win, p->nav_x, p->nav_y});
    tcl.call({backdrop, "coords", hdr_privacy_win, p->privacy_x, p->privacy_y});
    // The privacy line and the divider share one state, so the divider never stands without the
    // text it sets off.
    const char* state = p->privacy_shown ? "normal" : "hidden";
    tcl.call({backdrop, "itemconfigure", hdr_privacy_win, "-state", state});
    tcl.call({backdrop, "itemconfigure", hdr_sep_item, "-state", state});
    // Both ends share one x, so the line is vertical: x 300 with y 20 and 44 draws from (300, 20)
    // to (300, 44).
    tcl.call({backdrop, "coords", hdr_sep_item, p->divider_x, p->divider_y0, p->divider_x, p->divider_y1});
  } catch (const std::exception&) {
  }
}

// --- footer and status bar ----------------------------------------------------------------------

void App::build_footer() {
  auto& tcl = ip();
  const std::string footer = child("footer");
  tcl.call({"frame", footer, "-background", s(theme::BG)});
  // Packed to the bottom before the status bar's parts, which makes it the lowest strip of the
  // window.
  tcl.call({"pack", footer, "-side", "bottom", "-fill", "x", "-padx", theme::PAGE_PAD, "-pady",
            pack_pad(0, theme::FOOTER_PAD_Y)});
  const std::string site = footer + ".site";
  tcl.call({"label", site, "-text", tr("footer_site"), "-background", s(theme::BG), "-foreground",
            s(theme::TEXT_3), "-font", font("F_FOOT"), "-cursor", "hand2"});
  tcl.call({"pack", site, "-side", "right"});
  // This label is not made by link(), so it needs its own check that no check or fix is running.
  tcl.bind(site, "<Button-1>", on_event([](App& a, const tk::Event&) {
             if (a.refuse_while_busy()) return;
             platform::open_url(std::string(BRAND_SITE_URL));
           }));
}

void App::build_statusbar() {
  auto& tcl = ip();
  const std::string bg(theme::BG);
  const std::string line = child("statusline");
  tcl.call({"frame", line, "-background", s(theme::BORDER), "-height", 1});
  // Packed to the bottom ahead of the bar, so this one-pixel line lies below the bar and divides
  // it from the footer.
  tcl.call({"pack", line, "-fill", "x", "-side", "bottom", "-padx", theme::PAGE_PAD});
  const std::string bar = child("statusbar");
  tcl.call({"frame", bar, "-background", bg});
  tcl.call({"pack", bar, "-side", "bottom", "-fill", "x", "-padx", theme::PAGE_PAD, "-pady", pack_pad(2, 4)});
  bar_dot = bar + ".dot";
  tcl.call({"label", bar_dot, "-text", "\xE2\x97\x8F", "-background", bg, "-foreground", s(OKC), "-font",
            font("F_FOOT")});
  tcl.call({"pack", bar_dot, "-side", "left", "-padx", pack_pad(0, 6)});
  tcl.call({"label", bar + ".version", "-text", tr("bar_left", {version}), "-background", bg, "-foreground",
            s(theme::TEXT_3), "-font", font("F_FOOT")});
  tcl.call({"pack", bar + ".version", "-side", "left"});
  // Kept in a member, like the dot, because its content changes after the build; the version label
  // is never touched again and needs no member.
  bar_right = bar + ".state";
  tcl.call({"label", bar_right, "-text", "", "-background", bg, "-foreground", s(theme::TEXT_3), "-font",
            font("F_FOOT")});
  tcl.call({"pack", bar_right, "-side", "right"});
}

// --- links and tooltips -------------------------------------------------------------------------

std::string App::link(const std::string& path, const std::string& text, std::function<void()> cmd,
                      std::string_view fg, const std::string& tooltip) {
  // Only creates and binds the label. The returned path lets the caller pack it in the same call,
  // so the caller decides where it stands.
  auto& tcl = ip();
  // An owned copy, because the Leave handler needs the colour long after the view passed in may
  // have ended.
  const std::string colour(fg);
  tcl.call({"label", path, "-text", text, "-background", s(PAPER), "-foreground", colour, "-font",
            font("F_SUBTITLE"), "-cursor", "hand2"});
  // Every link starts something (a dialog, the language switch): none may start while a check or
  // fix runs, when a queued click reaches it inside the run's frame flush.
  tcl.bind(path, "<Button-1>", on_event([cmd = std::move(cmd)](App& a, const tk::Event&) {
             if (a.refuse_while_busy()) return;
             cmd();
           }));
  // The hover handlers capture plain strings and not the App, and use try_call, so a label that is
  // already gone causes no error.
  tcl.bind(path, "<Enter>", [path](const tk::Event&) {
    tk::interp().try_call({path, "configure", "-foreground", s(LINK_HOVER)});
    return tk::Flow::Continue;
  });
  tcl.bind(path, "<Leave>", [path, colour](const tk::Event&) {
    tk::interp().try_call({path, "configure", "-foreground", colour});
    return tk::Flow::Continue;
  });
  if (!tooltip.empty()) attach_tooltip(path, tooltip);
  return path;
}

// Shows a small borderless window under the widget while the pointer is over it. Both handlers
// share one slot that holds the path of the open tip and is empty when there is none.
void App::attach_tooltip(const std::string& widget, const std::string& text) {
  auto& tcl = ip();
  auto slot = std::make_shared<std::string>();
  const std::string tip_font = font("F_SMALL");
  tcl.bind(widget, "<Enter>", [widget, text, slot, tip_font](const tk::Event&) {
    // A second Enter while the tip is open must stop here, since Tk refuses to create a window at
    // a path already in use.
    if (!slot->empty() || text.empty()) return tk::Flow::Continue;
    auto& ip = tk::interp();
    // The tip starts 12 pixels in from the widget's left edge and 6 below its bottom: a widget at
    // (100, 200) with height 20 gets its tip at (112, 226).
    const long x = ip.call_int({"winfo", "rootx", widget}) + 12;
    const long y = ip.call_int({"winfo", "rooty", widget}) + ip.call_int({"winfo", "height", widget}) + 6;
    const std::string tip = widget + ".tip";
    ip.call({"toplevel", tip});
    ip.call({"wm", "overrideredirect", tip, 1});
    ip.call({"wm", "attributes", tip, "-topmost", 1});
    ip.call({"label", tip + ".text", "-text", text, "-background", s(TIP_BG), "-foreground", s(TIP_FG),
             "-font", tip_font, "-padx", 7, "-pady", 4});
    ip.call({"pack", tip + ".text"});
    // Only a position is given, so the window takes its size from the label. A negative
    // coordinate, as on a screen left of the main one, gives a form like "+-50", which Tk accepts.
    ip.call({"wm", "geometry", tip, core::concat({"+", std::to_string(x), "+", std::to_string(y)})});
    *slot = tip;
    return tk::Flow::Continue;
  });
  tcl.bind(widget, "<Leave>", [slot](const tk::Event&) {
    if (!slot->empty()) {
      // The tip may already have been destroyed along with its widget, so a failure is ignored and
      // the slot is cleared either way; the next Enter can then open a new one.
      tk::interp().try_call({"destroy", *slot});
      slot->clear();
    }
    return tk::Flow::Continue;
  });
}

}  // namespace tess::ui::window
