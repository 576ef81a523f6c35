/*
 * Builds the main window on a fresh toplevel, reads its widgets through Tk commands and takes it
 * down again. open_app has to run first, since it sets the root and app that the tests and
 * last_popup use.
 */
#include "app_fixture.hpp"

#include "ui/platform/desktop.hpp"
#include "ui/texts/language_file.hpp"

namespace tess::gui_test {

void AppWindowTest::open_app(const std::string& version) {
  // Static, so each window of the test program gets a path of its own.
  static int serial = 0;
  root = ".aw" + std::to_string(++serial);
  ASSERT_TRUE(ui::save_lang("en"));
  ui::platform::set_launcher([this](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  auto& ip = tk_app();
  ip.call({"toplevel", root});
  // Hidden until its size is set, so that it first appears at 1180 x 900.
  ip.call({"wm", "withdraw", root});
  app = std::make_unique<ui::window::App>(root, version);
  ip.call({"wm", "geometry", root, "1180x900+40+30"});
  ip.call({"wm", "deiconify", root});
  app->schedule_first_layout();
  ASSERT_TRUE(wait_until([&] { return app->first_layout_flushed; }));
}

void AppWindowTest::TearDown() {
  // The recorder holds a pointer to this fixture and must not outlive it.
  ui::platform::set_launcher({});
  app.reset();
  if (!root.empty()) tk_app().try_call({"destroy", root});
  tk_app().try_call({"update"});
}

int AppWindowTest::num(const std::string& what, const std::string& w) {
  return static_cast<int>(tk_app().call_int({"winfo", what, w}));
}

std::string AppWindowTest::cget(const std::string& w, const char* option) {
  return tk_app().call({w, "cget", option});
}

std::vector<std::string> AppWindowTest::slaves(const std::string& w) {
  return tk_app().call_list({"pack", "slaves", w});
}

std::string AppWindowTest::last_popup() {
  EXPECT_FALSE(app->popups.empty());
  // Calling back() on an empty vector is undefined, hence the empty path after the recorded
  // failure.
  return app->popups.empty() ? std::string() : app->popups.back();
}

}  // namespace tess::gui_test
