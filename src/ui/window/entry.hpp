// The window's entry: `tessaline gui` lands here.
#pragma once

#include <string>

namespace tess::ui {

// What the executable hands to the window.
struct HostServices {
  std::string app_version = "dev";
};

namespace window {

// Creates the interpreter and the main window, shows the window once its first frame is
// complete and runs it until it is closed. TclError when Tk cannot start (no display).
void main(const HostServices& host);

// The position part of a geometry text ("+X+Y" of "WxH+X+Y"), or "" when it has none after its
// first character.
std::string position_part(const std::string& geometry);

}  // namespace window
}  // namespace tess::ui
