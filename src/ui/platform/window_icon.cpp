/*
 * Finds icon.png, loads it into a named Tk photo and makes that the default icon, answering false
 * on an exception so that the window can open without it.
 */
#include "ui/platform/window_icon.hpp"

#include "ui/platform/resource_paths.hpp"
#include "ui/tk/icons.hpp"
#include "ui/tk/interp.hpp"

namespace tess::ui::platform {

bool apply_window_icon(const std::string& window, const std::string& photo) {
  try {
    const auto path = find_window_icon();
    if (!path) return false;
    tk::Interp& ip = tk::interp();
    // Clears a photo left by an earlier call; on the first call there is none, which is no error.
    ip.try_call({"image", "delete", photo});
    tk::load_png_photo(*path, photo, 0);
    ip.call({"wm", "iconphoto", window, "-default", photo});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tess::ui::platform
