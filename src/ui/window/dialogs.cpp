// The windows opened from the header (Help, About, Feedback) and the launch-time version lookup.
// Each window registers itself as a popup of the main window, so that a language switch closes
// it; its body is built into the frame made here.

#include "ui/texts/strings.hpp"
#include "ui/widgets/modal_shell.hpp"
#include "ui/window/app.hpp"

namespace tess::ui::window {

namespace {

std::string open_plain_window(App& app, const char* name, const std::string& title, int w, int h, int min_w,
                              int min_h) {
  static int serial = 0;
  auto& tcl = app.ip();
  const std::string win = app.child(std::string(name) + std::to_string(++serial));
  tcl.call({"toplevel", win, "-background", std::string(PAPER)});
  app.track(win);
  tcl.call({"wm", "title", win, title});
  app.center(win, w, h);
  tcl.call({"wm", "minsize", win, min_w, min_h});
  return win;
}

}  // namespace

void App::help_dialog() {
  open_plain_window(*this, "help", tr("help_title"), 820, 700, 680, 520);
}

void App::about_dialog() {
  open_plain_window(*this, "about", tr("about_title"), 580, 660, 520, 520);
}

void App::feedback_dialog() {
  static int serial = 0;
  widgets::ModalOptions options;
  options.width = 560;
  options.height = 520;
  auto shell = widgets::ModalShell::create(child("feedback" + std::to_string(++serial)), root, tr("fb_title"),
                                           options);
  track(shell->path());
}

void App::start_launch_check() {}

}  // namespace tess::ui::window
