// The About and Help windows opened from the header: plain toplevels (no card, no actions, no
// grab) with a fixed header above a scrolling body whose labels re-wrap with the window's width.
// Each window registers itself as a popup of the main window, so that a language switch closes
// it; every click opens another one.

#include <algorithm>

#include "ui/platform/desktop.hpp"
#include "ui/texts/strings.hpp"
#include "ui/window/app.hpp"
#include "ui/window/long_text.hpp"

namespace tess::ui::window {

namespace {

// A resizable toplevel of the main window, placed over it and registered as a popup.
std::string open_plain_window(App& app, const char* name, const std::string& title, int w, int h, int min_w,
                              int min_h) {
  static int serial = 0;
  auto& tcl = app.ip();
  const std::string win = app.child(std::string(name) + std::to_string(++serial));
  tcl.call({"toplevel", win, "-background", std::string(PAPER)});
  tcl.call({"wm", "title", win, title});
  app.center(win, w, h);
  tcl.call({"wm", "resizable", win, 1, 1});
  tcl.call({"wm", "minsize", win, min_w, min_h});
  app.track(win);
  // Esc closes it as its title-bar close does; the window takes the focus so that Esc reaches it.
  tcl.bind(win, "<Escape>", app.on_event([win](App& a, const tk::Event&) { a.close_one(win); }));
  tcl.try_call({"focus", win});
  return win;
}

// A one-pixel rule across `parent`.
void rule(const std::string& path, int padx, std::vector<std::string> pady) {
  auto& tcl = tk::interp();
  tcl.call({"frame", path, "-height", 1, "-background", std::string(LINE)});
  tcl.call({"pack", path, "-fill", "x", "-padx", padx, "-pady", pady});
}

// A fixed header frame at the top of `win`.
std::string header_frame(const std::string& win) {
  auto& tcl = tk::interp();
  const std::string hdr = win + ".hdr";
  tcl.call({"frame", hdr, "-background", std::string(PAPER)});
  tcl.call({"pack", hdr, "-side", "top", "-fill", "x"});
  return hdr;
}

}  // namespace

void App::about_dialog() {
  constexpr int PADX = 44;
  auto& tcl = ip();
  // On a scaled display the text grows with the points: so does the window, within the screen, so
  // that the one-line headline stays whole.
  const double k = ui_scale();
  const std::string win = open_plain_window(
      *this, "about", tr("about_title"), std::min(static_cast<int>(580 * k), std::max(580, screen_w - 16)),
      std::min(static_cast<int>(660 * k), std::max(660, screen_h - 60)), 520, 520);

  const std::string hdr = header_frame(win);
  tcl.call({"label", hdr + ".name", "-text", tr("app_title"), "-background", std::string(PAPER),
            "-foreground", std::string(INK), "-font", font("F_TITLE")});
  tcl.call({"pack", hdr + ".name", "-padx", PADX, "-pady", pad_pair(20, 2)});
  tcl.call({"label", hdr + ".version", "-text", tr("about_version", {core::Value(version)}), "-background",
            std::string(PAPER), "-foreground", std::string(MUTED), "-font", font("F_SUBTITLE")});
  tcl.call({"pack", hdr + ".version", "-padx", PADX, "-pady", pad_pair(0, 8)});
  rule(hdr + ".rule", PADX, pad_pair(0, 10));

  const std::string body = scroll_frame(win, PAPER);
  int n = 0;
  // A label centred in the body; unless `nowrap`, it wraps at the body's width less the margins.
  auto center_lbl = [&](const std::string& text, std::string_view fg, std::string_view role,
                        std::vector<std::string> pady, bool nowrap = false) {
    const std::string lbl = body + ".l" + std::to_string(++n);
    tk::Args argv{
        "label",         lbl,     "-text",    text,       "-background", std::string(PAPER), "-foreground",
        std::string(fg), "-font", font(role), "-justify", "center"};
    if (!nowrap) {
      argv.emplace_back("-wraplength");
      argv.emplace_back(420);
    }
    tcl.call(argv);
    if (!nowrap) auto_wrap(lbl, body, PADX);
    tcl.call({"pack", lbl, "-padx", PADX, "-pady", pady});
    return lbl;
  };
  auto body_rule = [&] { rule(body + ".r" + std::to_string(++n), PADX, pad_pair(0, 14)); };

  center_lbl(tr("about_tagline"), INK, "F_HDR", pad_pair(0, 8), true);
  center_lbl(tr("about_body"), INK, "F_BODY", pad_pair(0, 14));
  body_rule();
  center_lbl(tr("about_source_hdr"), ACCENT, "F_HDR", pad_pair(0, 6));
  center_lbl(tr("about_source"), INK, "F_SMALL", pad_pair(0, 14));
  body_rule();
  center_lbl(tr("about_privacy_hdr"), ACCENT, "F_HDR", pad_pair(0, 6));
  center_lbl(tr("about_privacy"), INK, "F_SMALL", pad_pair(0, 14));
  body_rule();
  center_lbl(tr("about_contact_hdr"), ACCENT, "F_HDR", pad_pair(0, 6));
  center_lbl(std::string(BRAND_EMAIL), INK, "F_BODY", pad_pair(0, 2), true);

  const std::string site = body + ".site";
  tcl.call({"label", site, "-text", tr("footer_site"), "-background", std::string(PAPER), "-foreground",
            std::string(ACCENT), "-font", font("F_BODY"), "-cursor", "hand2"});
  tcl.call({"pack", site, "-padx", PADX, "-pady", pad_pair(0, 10)});
  tcl.bind(site, "<Button-1>", [](const tk::Event&) {
    platform::open_url(std::string(BRAND_SITE_URL));
    return tk::Flow::Continue;
  });

  center_lbl(tr("about_smartscreen"), MUTED, "F_FOOT", pad_pair(0, 14));
}

void App::help_dialog() {
  constexpr int PADX = 40;
  auto& tcl = ip();
  const std::string win = open_plain_window(*this, "help", tr("help_title"), 820, 700, 680, 520);

  const std::string hdr = header_frame(win);
  tcl.call({"label", hdr + ".title", "-text", tr("help_title"), "-background", std::string(PAPER),
            "-foreground", std::string(INK), "-font", font("F_TITLE")});
  tcl.call({"pack", hdr + ".title", "-padx", PADX, "-pady", pad_pair(18, 4)});
  tcl.call({"label", hdr + ".intro", "-text", tr("help_intro"), "-background", std::string(PAPER),
            "-foreground", std::string(INK), "-font", font("F_BODY"), "-justify", "center", "-wraplength",
            660});
  auto_wrap(hdr + ".intro", hdr, PADX);
  tcl.call({"pack", hdr + ".intro", "-padx", PADX, "-pady", pad_pair(0, 10)});
  rule(hdr + ".rule", PADX, pad_pair(0, 8));

  const std::string body = scroll_frame(win, PAPER);
  int n = 0;
  auto section = [&](const std::string& text) {
    const std::string lbl = body + ".s" + std::to_string(++n);
    tcl.call({"label", lbl, "-text", text, "-background", std::string(PAPER), "-foreground",
              std::string(ACCENT), "-font", font("F_HDR"), "-anchor", "w"});
    tcl.call({"pack", lbl, "-fill", "x", "-padx", PADX, "-pady", pad_pair(14, 4)});
    rule(body + ".r" + std::to_string(n), PADX, pad_pair(0, 4));
  };
  auto paragraph = [&](const std::string& text, std::string_view role, std::vector<std::string> pady) {
    const std::string lbl = body + ".p" + std::to_string(++n);
    tcl.call({"label", lbl, "-text", text, "-background", std::string(PAPER), "-foreground", std::string(INK),
              "-font", font(role), "-anchor", "w", "-justify", "left", "-wraplength", 660});
    auto_wrap(lbl, body, PADX);
    tcl.call({"pack", lbl, "-fill", "x", "-padx", PADX, "-pady", pady});
  };
  auto item = [&](const std::string& title, const std::string& text) {
    paragraph(title, "F_SMALL_B", pad_pair(8, 1));
    paragraph(text, "F_SUBTITLE", pad_pair(0, 4));
  };

  section(tr("help_sec1"));
  for (const auto& [title, text] : t(lang, "help_steps").pairs) item(title, text);
  section(tr("help_sec2"));
  for (const auto& [title, text] : t(lang, "help_faqs").pairs) item(title, text);
}

}  // namespace tess::ui::window
