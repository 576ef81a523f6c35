// `tessaline gui` end to end: the executable opens its window module, shows the window in the
// saved language, and exits 0 when the window is closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tess_build_paths.hpp"

#include <chrono>
#include <thread>

#include "gui_support.hpp"
#include "support/tools.hpp"
#include "ui/texts/language_file.hpp"

extern char** environ;

namespace tess::gui_test {
namespace {

class Program {
 public:
  Program() {
    const std::string exe = (fs::path(TESS_BINARY_DIR) / "tessaline").string();
    char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>("gui"), nullptr};
    EXPECT_EQ(::posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv, environ), 0);
  }
  ~Program() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Waits for the program to end; its exit status, or -1 after the time-out.
  int wait(int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
};

// The Tk application name of the program once its main window is mapped, or "". The name is
// registered when Tk starts, before the window is built, so the mapping is waited for too.
std::string wait_for_window(int ms) {
  auto& ip = tk_app();
  for (int waited = 0; waited < ms; waited += 50) {
    for (const auto& name : ip.call_list({"winfo", "interps"})) {
      if (name.rfind("tessaline", 0) != 0 || name.rfind("tessaline-test", 0) == 0) continue;
      try {
        if (ip.call({"send", name, "winfo", "ismapped", "."}) == "1") return name;
      } catch (const std::exception&) {
        // Still starting up.
      }
    }
    pump(50);
  }
  return {};
}

TEST(Window, OpensInTheSavedLanguageAndClosesCleanly) {
  for (const std::string lang : {"en", "zh"}) {
    SCOPED_TRACE(lang);
    ASSERT_TRUE(ui::save_lang(lang));
    Program program;
    const std::string app = wait_for_window(30000);
    ASSERT_FALSE(app.empty()) << "no window appeared";
    auto& ip = tk_app();
    const std::string title = ip.call({"send", app, "wm", "title", "."});
    EXPECT_EQ(title, "Tessaline Pro");
    EXPECT_EQ(ip.call({"send", app, "winfo", "ismapped", "."}), "1");
    // Mapped off screen first, then moved to its start place once the first frame is out.
    EXPECT_TRUE(wait_until([&] {
      return ip.call({"send", app, "wm", "geometry", "."}) == "1126x944+77+8";
    })) << ip.call({"send", app, "wm", "geometry", "."});
    EXPECT_EQ(ip.call({"send", app, "image", "width", "tess_window_icon"}), "256");
    const std::string privacy = ip.call({"send", app, ".backdrop.privacy.text", "cget", "-text"});
    EXPECT_EQ(privacy, lang == "en" ? "Your thesis never leaves your computer" : "论文不离开这台电脑");
    const std::string font = ip.call({"send", app, ".backdrop.privacy.text", "cget", "-font"});
    const std::string family = ip.call({"send", app, "font", "actual", font, "-family"});
    EXPECT_EQ(family, lang == "en" ? "Noto Sans" : "Noto Sans CJK SC");

    // The page background is on screen once the program has drawn (it may be slow on a busy
    // machine, so its pending work is flushed first and the probe is repeated for a while).
    std::string colour;
    for (int attempt = 0; attempt < 20 && colour != "#F4F8F8"; ++attempt) {
      ip.try_call({"send", app, "update"});
      // Between the two cards (the window stands at +77+8, 1126 px wide).
      colour = pixel(screenshot("window-" + lang), 634, 300);
      if (colour != "#F4F8F8") pump(250);
    }
    EXPECT_EQ(colour, "#F4F8F8");

    ip.try_call({"send", app, "destroy", "."});
    EXPECT_EQ(program.wait(30000), 0);
  }
}

TEST(Window, WithoutADisplayTheStartFailureIsReported) {
  const std::string exe = (fs::path(TESS_BINARY_DIR) / "tessaline").string();
  const auto r = testing::run_command("env -u DISPLAY " + testing::shell_quote(exe) + " gui 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output,
            "The graphical interface exited unexpectedly:\n\n"
            "TclError: no display name and no $DISPLAY environment variable\n");
}

}  // namespace
}  // namespace tess::gui_test
