// Helpers of the window tests: one Tk interpreter per test process on its own X server, a fresh
// toplevel per test, time pumping, screenshots into the build folder and pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/tk/interp.hpp"

namespace tess::gui_test {

namespace fs = std::filesystem;

// The interpreter of this process (created on first use, root withdrawn).
ui::tk::Interp& tk_app();
// Runs the event loop for about `ms` milliseconds.
void pump(int ms);
// Runs the event loop until `ready` holds (true) or a generous time-out passes (false): on a busy
// machine a condition is waited for, never a fixed time.
bool wait_until(const std::function<bool()>& ready, int timeout_ms = 30000);
// Where the tests write screenshots: <build>/gui-screenshots.
fs::path screenshot_dir();
// Takes a screenshot of the whole screen into <build>/gui-screenshots/<name>.png.
fs::path screenshot(const std::string& name);
// The colour of one pixel of a PNG file as "#RRGGBB".
std::string pixel(const fs::path& png, int x, int y);
// Every window of the class `cls` in the tree of `top` (itself included), in creation order.
std::vector<std::string> widgets_of_class(const std::string& top, const std::string& cls);
// The value after `name` in a Tk option list ("-title", "T", ...); empty when absent.
std::string option(const std::vector<std::string>& options, const std::string& name);
// A fresh temporary folder, removed at destruction.
struct TempDir {
  TempDir();
  ~TempDir();
  fs::path path;
};
// Sets an environment variable for the life of the object.
struct ScopedEnv {
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  std::string name;
  std::string old;
  bool had = false;
};

// A test with its own toplevel `top` (mapped, 600 x 400 at +0+0), destroyed afterwards.
class TkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ui::tk::Interp& tk() { return tk_app(); }
  std::string top;
};

}  // namespace tess::gui_test
