// Files dropped on the window from the desktop or a file manager (XDND through the tkdnd
// package): the first one becomes the paper, as if chosen in the paper picker. Without tkdnd the
// window works as before and the drop zone still opens the picker.
//
// The drop library looks for a drop target on the exact widget under the pointer, so every
// widget of the built window is registered, each bound to the one command of this build. Dropped
// names arrive as a Tcl list in the command's single argument and stay data from there on.

#include "ui/window/app.hpp"
#include "ui/window/input_card_parts.hpp"
#include "ui/window/input_rows.hpp"

namespace tess::ui::window {

using input_parts::path_exists;

namespace {

// `w` and every widget below it that belongs to the same toplevel.
void collect(const std::string& w, const std::string& top, std::vector<std::string>& out) {
  auto& tcl = tk::interp();
  out.push_back(w);
  for (const auto& child : tcl.call_list({"winfo", "children", w}))
    if (tcl.call({"winfo", "toplevel", child}) == top) collect(child, top, out);
}

}  // namespace

void App::enable_drag_drop() {
  drop_command.reset();
  auto& tcl = ip();
  try {
    tcl.call({"package", "require", "tkdnd"});
    const std::string cmd = tcl.command(
        [alive = std::weak_ptr<bool>(alive_), self = this](const std::vector<std::string>& args) {
          try {
            if (alive.lock() && !args.empty()) self->on_dropped_files(tk::interp().split_list(args.front()));
          } catch (const std::exception&) {
            // A drop the window cannot take is dropped without a word.
          }
          return std::string("copy");
        },
        backdrop);
    std::vector<std::string> widgets;
    collect(root, root, widgets);
    for (const auto& w : widgets) {
      tcl.call({"tkdnd::drop_target", "register", w, "DND_Files"});
      tcl.call({"bind", w, "<<Drop:DND_Files>>", std::vector<std::string>{cmd, "%D"}});
    }
    drop_command = cmd;
  } catch (const std::exception&) {
    drop_command.reset();
  }
}

void App::on_dropped_files(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  // A drop that arrives while a check or fix runs is turned away like a click.
  if (refuse_while_busy()) return;
  std::string path = paths.front();
  if (!path_exists(path)) {
    const std::string repaired = repair_dropped_name(path);
    if (repaired != path && path_exists(repaired)) path = repaired;
  }
  take_paper(path);
}

}  // namespace tess::ui::window
