// The input card ("Your Documents") and what the window asks of it: bringing back the last run's
// inputs, the card's content, documents dropped on the window and the rows' states. The card is
// built into the left card's content frame on every build.

#include "ui/texts/strings.hpp"
#include "ui/window/app.hpp"
#include "ui/window/long_text.hpp"

namespace tess::ui::window {

void App::restore_last_session() {}

void App::build_left(const std::string& parent) {
  auto& tcl = ip();
  const std::string surface(theme::SURFACE);
  tcl.call({"label", parent + ".title", "-text", tr("left_title"), "-background", surface, "-foreground",
            std::string(theme::TEXT), "-font", font("F_CARD_HDR"), "-anchor", "w"});
  tcl.call({"pack", parent + ".title", "-fill", "x"});
  tcl.call({"label", parent + ".desc", "-text", tr("left_desc"), "-background", surface, "-foreground",
            std::string(theme::TEXT_2), "-font", font("F_HELP"), "-anchor", "w", "-justify", "left",
            "-wraplength", 360});
  tcl.call({"pack", parent + ".desc", "-fill", "x", "-pady", std::vector<std::string>{"4", "8"}});
  auto_wrap(parent + ".desc", parent, 0);
}

void App::enable_drag_drop() {}

void App::refresh_rows() {}

void App::spacer(const std::string& parent) {
  auto& tcl = ip();
  std::string bg(theme::SURFACE);
  try {
    bg = tcl.call({parent, "cget", "-background"});
  } catch (const std::exception&) {
    // A container without a background of its own: the card surface.
  }
  static int serial = 0;
  const std::string gap = parent + ".spacer" + std::to_string(++serial);
  tcl.call({"frame", gap, "-background", bg, "-height", 0});
  tcl.call({"pack", gap, "-fill", "x", "-expand", 1});
}

void App::on_input_changed() {}

void App::remember_manual() {}

}  // namespace tess::ui::window
