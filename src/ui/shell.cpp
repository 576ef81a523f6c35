/*
 * Builds the main window, with a header, a status bar and an empty body between them, and runs its
 * event loop. run_window() creates the interpreter first, because build_shell() and the icon code
 * reach it through tk::interp(). The returned Shell owns the fonts and keeps the language and the
 * body's path.
 */
#include "ui/shell.hpp"

#include "ui/platform/dpi.hpp"
#include "ui/platform/window_icon.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/texts/strings.hpp"
#include "ui/tk/fonts.hpp"
#include "ui/tk/interp.hpp"
#include "ui/widgets/badges.hpp"
#include "ui/widgets/theme.hpp"

namespace tess::ui {

Shell::~Shell() = default;

std::unique_ptr<Shell> build_shell(const HostServices& host) {
  tk::Interp& ip = tk::interp();
  auto shell = std::make_unique<Shell>();
  // The language comes first, as the fonts are rebuilt for it and the texts are looked up in it;
  // the labels below then need the fonts.
  shell->lang = load_lang();
  shell->fonts = std::make_unique<tk::Fonts>(".");
  shell->fonts->rebuild(shell->lang);
  const tk::Fonts& f = *shell->fonts;
  const std::string bg(theme::BG);
  auto tr = [&](const char* key, std::vector<core::Value> args = {}) { return tt(shell->lang, key, args); };

  ip.call({"wm", "title", ".", tr("app_title")});
  ip.call({".", "configure", "-background", bg});
  ip.call({"wm", "minsize", ".", 640, 420});
  ip.call({"wm", "geometry", ".", "1126x640"});
  platform::apply_window_icon(".");

  ip.call({"frame", ".header", "-background", bg});
  widgets::BrandMark::create(".header.mark");
  ip.call({"pack", ".header.mark", "-side", "left", "-padx", std::vector<std::string>{"0", "12"}});
  ip.call({"label", ".header.title", "-text", tr("app_title"), "-font", f["F_BRAND"], "-background", bg,
           "-foreground", std::string(theme::TEXT)});
  ip.call({"label", ".header.privacy", "-text", tr("privacy_line"), "-font", f["F_SMALL_B"], "-background",
           bg, "-foreground", std::string(theme::TEXT_2)});
  ip.call({"pack", ".header.title", "-side", "left"});
  ip.call({"pack", ".header.privacy", "-side", "right"});

  ip.call({"frame", ".status", "-background", bg});
  ip.call({"frame", ".status.line", "-height", 1, "-background", std::string(theme::BORDER)});
  ip.call({"label", ".status.left", "-text", tr("bar_left", {host.app_version}), "-font", f["F_FOOT"],
           "-background", bg, "-foreground", std::string(theme::TEXT_3)});
  ip.call({"label", ".status.right", "-text", tr("bar_idle"), "-font", f["F_FOOT"], "-background", bg,
           "-foreground", std::string(theme::TEXT_3)});
  // Packed before the two labels, so the line spans the full width above them.
  ip.call({"pack", ".status.line", "-side", "top", "-fill", "x"});
  ip.call({"pack", ".status.left", "-side", "left", "-padx", theme::PAGE_PAD, "-pady", theme::FOOTER_PAD_Y});
  ip.call(
      {"pack", ".status.right", "-side", "right", "-padx", theme::PAGE_PAD, "-pady", theme::FOOTER_PAD_Y});

  ip.call({"frame", ".body", "-background", bg});
  // The status bar and header are packed before the body, so when the window shrinks the body
  // gives up room first.
  ip.call({"pack", ".status", "-side", "bottom", "-fill", "x"});
  ip.call({"pack", ".header", "-side", "top", "-fill", "x", "-padx", theme::PAGE_PAD, "-pady",
           theme::HEADER_PAD_Y});
  ip.call({"pack", ".body", "-side", "top", "-fill", "both", "-expand", 1, "-padx", theme::PAGE_PAD});
  shell->body = ".body";
  return shell;
}

void run_window(const HostServices& host) {
  // Comes before the interpreter because a process's DPI awareness has to be settled before its
  // first window exists.
  platform::pin_process_dpi_awareness();
  tk::Interp ip;
  auto shell = build_shell(host);
  ip.main_loop();
  // The fonts are released while the interpreter is still alive. Declaring the shell after the
  // interpreter keeps the same order if the loop throws.
  shell.reset();
}

}  // namespace tess::ui
