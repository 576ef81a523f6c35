// The window tests run on an X server of their own with a fixed screen and resolution: without one
// in the environment, the test program starts itself again under xvfb-run. Each test process
// gets a private HOME so that no per-user file of the machine is read or written, and no network
// request leaves the machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "ui/net/version_check.hpp"
#include "ui/window/background_call.hpp"

// A test that closed its window while the engine worked for it lets that call end before the next
// test calls the engine (the engine runs one call at a time).
class EngineCallsEnd : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    tess::ui::window::BackgroundCall::wait_idle(std::chrono::minutes(2));
  }
};

// A test that names a screen size in its name ("…/Screen1366x768") gets a screen of that size
// when it runs alone (as CTest runs each test); every other test gets 1280 x 1024.
std::string screen_size(int argc, char** argv) {
  static const std::regex SIZE("Screen([0-9]{3,4}x[0-9]{3,4})");
  for (int i = 1; i < argc; ++i) {
    std::cmatch m;
    if (std::strncmp(argv[i], "--gtest_filter=", 15) == 0 && std::regex_search(argv[i], m, SIZE)) return m[1];
  }
  return "1280x1024";
}

// A test that names a resolution in its name ("…/Dpi144") gets an X server of that resolution when
// it runs alone; every other test gets 96 dpi.
std::string screen_dpi(int argc, char** argv) {
  static const std::regex DPI("Dpi([0-9]{2,3})");
  for (int i = 1; i < argc; ++i) {
    std::cmatch m;
    if (std::strncmp(argv[i], "--gtest_filter=", 15) == 0 && std::regex_search(argv[i], m, DPI)) return m[1];
  }
  return "96";
}

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listing = true;
  if (!listing && std::getenv("TESS_GUI_XVFB") == nullptr) {
    ::setenv("TESS_GUI_XVFB", "1", 1);
    std::vector<std::string> args = {
        "xvfb-run", "-a", "-s",
        "-screen 0 " + screen_size(argc, argv) + "x24 -dpi " + screen_dpi(argc, argv) + " -nolisten tcp"};
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    args.emplace_back(n > 0 ? std::string(self, static_cast<std::size_t>(n)) : argv[0]);
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    ::execvp("xvfb-run", cargs.data());
    std::perror("xvfb-run");
    return 1;
  }
  if (!listing) {
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / ("tess-gui-home-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("KZV_SETTINGS_FILE");
    ::unsetenv("KZV_RECENTS_FILE");
    // Every window built by a test looks up the newest version: without a server of the test's
    // own the lookup meets a closed loopback port and fails at once.
    auto endpoints = tess::ui::net::endpoints();
    endpoints.api_base = "https://127.0.0.1:9";
    endpoints.feedback_endpoint = "https://127.0.0.1:9/api/feedback";
    tess::ui::net::set_endpoints(endpoints);
  }
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new EngineCallsEnd);
  const int rc = RUN_ALL_TESTS();
  if (!listing) {
    std::error_code ec;
    std::filesystem::remove_all(std::getenv("HOME"), ec);
  }
  return rc;
}
