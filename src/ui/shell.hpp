// The window as it stands: the Tk root with the interface language, its fonts and icon, a header
// and a status bar. The main window's panels are built into its body.
#pragma once

#include <memory>
#include <string>

namespace tess::ui {

namespace tk {
class Fonts;
}

// What the executable hands to the window.
struct HostServices {
  std::string app_version = "dev";
};

struct Shell {
  std::string lang;
  std::unique_ptr<tk::Fonts> fonts;
  std::string body;  // the frame that the window's panels fill
  ~Shell();
};

// Builds the window content on the existing root "." (interpreter already created).
std::unique_ptr<Shell> build_shell(const HostServices& host);

// Creates the interpreter, builds the window and runs it until it is closed. TclError when Tk
// cannot start (no display).
void run_window(const HostServices& host);

}  // namespace tess::ui
