// A block of dialog content whose body the user shows and hides by clicking its header row.
// Hiding only takes the body out of the layout: its widgets and variables stay alive, and code may
// still change them while the body is hidden.

#include <memory>

#include "ui/window/app.hpp"

namespace tess::ui::window {

namespace {

constexpr const char* MARK_OPEN = "\xE2\x96\xBE";    // ▾
constexpr const char* MARK_CLOSED = "\xE2\x96\xB8";  // ▸

}  // namespace

std::pair<std::string, std::string> App::collapsible_section(const std::string& parent,
                                                             const std::string& title, bool opened, int pad,
                                                             std::function<void()> on_toggle) {
  static int serial = 0;
  auto& tcl = ip();
  const std::string surface(theme::SURFACE), primary(theme::PRIMARY);
  const std::string outer = parent + ".sec" + std::to_string(++serial);
  tcl.call({"frame", outer, "-background", surface});
  tcl.call({"pack", outer, "-fill", "x", "-pady", std::vector<std::string>{std::to_string(pad), "2"}});

  const std::string head = outer + ".head";
  tcl.call({"frame", head, "-background", surface, "-cursor", "hand2"});
  tcl.call({"pack", head, "-fill", "x", "-padx", 12, "-pady", std::vector<std::string>{"0", "4"}});
  const std::string title_lbl = head + ".title";
  tcl.call({"label", title_lbl, "-text", title, "-background", surface, "-foreground", primary, "-font",
            font("F_LABEL"), "-anchor", "w", "-cursor", "hand2"});
  tcl.call({"pack", title_lbl, "-side", "left"});
  const std::string mark = head + ".mark";
  tcl.call({"label", mark, "-text", opened ? MARK_OPEN : MARK_CLOSED, "-background", surface, "-foreground",
            primary, "-font", font("F_LABEL"), "-anchor", "e", "-cursor", "hand2"});
  tcl.call({"pack", mark, "-side", "right"});

  const std::string body = outer + ".body";
  tcl.call({"frame", body, "-background", surface});
  if (opened) tcl.call({"pack", body, "-fill", "x"});

  // The state lives with the toggle, which lives as long as the header's bindings.
  auto st = std::make_shared<bool>(opened);
  auto toggle = [st, body, mark, on_toggle](const tk::Event&) {
    auto& ip = tk::interp();
    *st = !*st;
    if (*st) {
      ip.call({"pack", body, "-fill", "x"});
      ip.call({mark, "configure", "-text", MARK_OPEN});
    } else {
      ip.call({"pack", "forget", body});
      ip.call({mark, "configure", "-text", MARK_CLOSED});
    }
    if (on_toggle) {
      try {
        on_toggle();
      } catch (const std::exception&) {
        // A failed refit leaves the section switched; nothing to report.
      }
    }
    return tk::Flow::Break;
  };
  for (const auto& w : {head, title_lbl, mark}) tcl.bind(w, "<Button-1>", toggle);
  return {body, outer};
}

}  // namespace tess::ui::window
