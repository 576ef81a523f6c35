/*
 * Drives Tk from the tests through one lazily built interpreter that the functions here and the
 * TkTest fixture share. Tk handles events only while `update` runs, so pump and wait_until call it
 * in a loop between short sleeps, and a screenshot calls it first so pending drawing reaches the
 * screen. TempDir and ScopedEnv undo their work at destruction.
 */
#include "gui_support.hpp"
#include "tess_build_paths.hpp"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "support/tools.hpp"

namespace tess::gui_test {

ui::tk::Interp& tk_app() {
  static std::unique_ptr<ui::tk::Interp> app;
  if (!app) {
    ui::tk::InterpOptions options;
    options.app_name = "tessaline-test";
    options.withdrawn = true;
    app = std::make_unique<ui::tk::Interp>(options);
  }
  return *app;
}

void pump(int ms) {
  auto& ip = tk_app();
  bool done = false;
  // The callback writes to the local `done` by reference, so the loop must not end before the
  // timer has fired.
  ip.after(ms, [&done] { done = true; });
  while (!done) ip.call({"update"}), ::usleep(2000);
  ip.call({"update"});
}

bool wait_until(const std::function<bool()>& ready, int timeout_ms) {
  auto& ip = tk_app();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    ip.call({"update"});
    if (ready()) return true;
    ::usleep(3000);
  }
  // One last look after the deadline: a condition met during the final sleep still counts, and a
  // time-out of 0 still gets one check.
  ip.call({"update"});
  return ready();
}

fs::path screenshot_dir() {
  const char* build = std::getenv("TESS_BINARY_DIR");
  fs::path dir = fs::path(build ? build : TESS_BINARY_DIR) / "gui-screenshots";
  fs::create_directories(dir);
  return dir;
}

fs::path screenshot(const std::string& name) {
  tk_app().call({"update"});
  // Shots of a screen of another resolution keep their own names.
  const long dpi = std::lround(tk_app().call_double({"winfo", "fpixels", ".", "1i"}));
  // At 144 dpi "main" becomes main-dpi144.png; at 96 dpi it stays main.png.
  const std::string suffix =
      dpi == 96 || name.find("dpi") != std::string::npos ? "" : "-dpi" + std::to_string(dpi);
  const fs::path out = screenshot_dir() / (name + suffix + ".png");
  const auto r = testing::run_command("import -window root " + testing::shell_quote(out.string()) + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  return out;
}

std::string pixel(const fs::path& png, int x, int y) {
  auto& ip = tk_app();
  const std::string img = ip.call({"image", "create", "photo", "-file", png.string()});
  const auto rgb = ip.call_list({img, "get", x, y});
  ip.call({"image", "delete", img});
  // Seven characters and the closing null: 255, 128, 0 gives "#FF8000".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", std::stoi(rgb.at(0)), std::stoi(rgb.at(1)),
                std::stoi(rgb.at(2)));
  return buf;
}

std::vector<std::string> widgets_of_class(const std::string& top, const std::string& cls) {
  std::vector<std::string> out;
  std::function<void(const std::string&)> walk = [&](const std::string& w) {
    if (tk_app().call({"winfo", "class", w}) == cls) out.push_back(w);
    for (const auto& c : tk_app().call_list({"winfo", "children", w})) walk(c);
  };
  walk(top);
  return out;
}

std::string option(const std::vector<std::string>& options, const std::string& name) {
  // Steps by pairs, so a value that looks like an option name is never matched, and a last name
  // without a value is skipped.
  for (std::size_t i = 0; i + 1 < options.size(); i += 2)
    if (options[i] == name) return options[i + 1];
  return {};
}

TempDir::TempDir() {
  std::random_device rd;
  path = fs::temp_directory_path() / ("tess-gui-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(path);
}
TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken the owner's rights from the folder, which would block its removal. The
  // error codes keep the destructor from throwing.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

ScopedEnv::ScopedEnv(const char* n, const std::string& value) : name(n) {
  // Copied before setenv, which may invalidate the pointer; `had` tells an unset variable from an
  // empty one.
  if (const char* v = std::getenv(n)) {
    had = true;
    old = v;
  }
  ::setenv(n, value.c_str(), 1);
}
ScopedEnv::~ScopedEnv() {
  if (had)
    ::setenv(name.c_str(), old.c_str(), 1);
  else
    ::unsetenv(name.c_str());
}

void TkTest::SetUp() {
  // Counts across all tests of the process, so no toplevel path is used twice.
  static int serial = 0;
  top = ".t" + std::to_string(++serial);
  auto& ip = tk();
  ip.call({"toplevel", top, "-background", "#F4F8F8"});
  ip.call({"wm", "geometry", top, "600x400+0+0"});
  ip.call({"update"});
}

void TkTest::TearDown() {
  tk().try_call({"destroy", top});
  tk().try_call({"update"});
}

}  // namespace tess::gui_test
