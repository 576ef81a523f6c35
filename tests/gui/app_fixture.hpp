// A main window on a toplevel of the test interpreter, for the tests of the windows it opens:
// the desktop opener is replaced by a recorder, and the window's network requests go to a
// server of the test's choosing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui_support.hpp"
#include "ui/window/app.hpp"

namespace tess::gui_test {

class AppWindowTest : public ::testing::Test {
 protected:
  void TearDown() override;
  // Builds the main window (1180 x 900) in English with the running version `version`.
  void open_app(const std::string& version = "2.3.125");

  int num(const std::string& what, const std::string& w);
  std::string cget(const std::string& w, const char* option);
  std::string text_of(const std::string& w) { return cget(w, "-text"); }
  // The packed children of `w` in packing order.
  std::vector<std::string> slaves(const std::string& w);
  // The window that the last call opened.
  std::string last_popup();

  std::string root;
  std::unique_ptr<ui::window::App> app;
  // What was handed to the desktop opener (each an argument vector).
  std::vector<std::vector<std::string>> launched;
};

}  // namespace tess::gui_test
