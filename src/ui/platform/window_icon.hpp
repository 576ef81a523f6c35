// The window icon: icon.png beside the program set as the icon photo of every toplevel.
#pragma once

#include <string>

namespace tess::ui::platform {

// Loads the window icon into the photo `photo` and sets it as the default icon of `window` and
// of the toplevels made after it. False, changing nothing, when there is no icon or it cannot be
// read.
bool apply_window_icon(const std::string& window = ".", const std::string& photo = "tess_window_icon");

// X11 has no way to hold back a toplevel's repaint; the window's freeze and thaw are no-ops here.
inline void set_redraw(const std::string& /*window*/, bool /*enabled*/) {}

}  // namespace tess::ui::platform
