#include "ui/platform/desktop.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "core/paths.hpp"
#include "ui/texts/line_break.hpp"
#include "ui/tk/interp.hpp"

extern char** environ;

namespace tess::ui::platform {

namespace {

// How long an opener is watched for a failure: xdg-open tries one method after another and may
// give up only after several seconds.
constexpr auto OPENER_WATCH = std::chrono::seconds(15);
constexpr int OPENER_POLL_MS = 50;

Launcher& launcher_slot() {
  static Launcher l;
  return l;
}
DialogHandler& dialog_slot() {
  static DialogHandler h;
  return h;
}

// Watches a started opener from the event loop, never blocking it. An opener that cannot open its
// target says so by its exit status: one that ends with an error counts as no opener and
// `on_failure` runs. One still running after the watch (a file manager that stays in front) has
// done its job; a small thread reaps it so no zombie stays.
void watch_opener(pid_t pid, std::chrono::steady_clock::time_point until, std::function<void()> on_failure) {
  int status = 0;
  const pid_t done = ::waitpid(pid, &status, WNOHANG);
  if (done == pid) {
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && on_failure) on_failure();
    return;
  }
  if (done < 0) return;
  if (std::chrono::steady_clock::now() >= until) {
    std::thread([pid] {
      int s = 0;
      ::waitpid(pid, &s, 0);
    }).detach();
    return;
  }
  try {
    tk::interp().after(OPENER_POLL_MS, [pid, until, on_failure] { watch_opener(pid, until, on_failure); });
  } catch (const std::exception&) {
  }
}

bool spawn(const std::vector<std::string>& argv, std::function<void()> on_failure) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The opener's own complaints are not the program's: its output goes nowhere.
  posix_spawn_file_actions_t quiet;
  ::posix_spawn_file_actions_init(&quiet);
  ::posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = ::posix_spawnp(&pid, args[0], &quiet, nullptr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&quiet);
  if (started != 0) return false;
  watch_opener(pid, std::chrono::steady_clock::now() + OPENER_WATCH, std::move(on_failure));
  return true;
}

bool is_dir(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

std::string option_value(const std::vector<std::string>& options, std::string_view name) {
  for (std::size_t i = 0; i + 1 < options.size(); i += 2)
    if (options[i] == name) return options[i + 1];
  return {};
}

bool window_exists(const std::string& w) {
  try {
    return tk::interp().call({"winfo", "exists", w}) == "1";
  } catch (const std::exception&) {
    return false;  // the application itself is gone
  }
}

// Tk's message box wraps its message at three inches by spaces alone and cuts a longer word
// anywhere; the message goes in broken by the window's own rules (Chinese lines, paths cut after
// a separator) at that width and font.
std::vector<std::string> with_broken_message(std::vector<std::string> options) {
  auto& ip = tk::interp();
  for (std::size_t i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] != "-message") continue;
    try {
      const int width = static_cast<int>(ip.call_double({"winfo", "fpixels", ".", "3i"}));
      options[i + 1] = break_text(options[i + 1], width, [&ip](std::string_view line) {
        return static_cast<int>(ip.call_int({"font", "measure", "TkCaptionFont", std::string(line)}));
      });
    } catch (const std::exception&) {
    }
  }
  return options;
}

std::string dialog(const char* kind, const char* command, const std::vector<std::string>& options) {
  if (dialog_slot()) return dialog_slot()(kind, options);
  tk::Args argv{command};
  for (const auto& o : std::string_view(kind) == "message" ? with_broken_message(options) : options)
    argv.emplace_back(o);
  try {
    return tk::interp().call(argv);
  } catch (const std::exception&) {
    // Closing the window while the dialog waits destroys the dialog with it: a cancel, not an error.
    std::string parent = option_value(options, "-parent");
    if (!window_exists(parent.empty() ? "." : parent)) return {};
    throw;
  }
}

}  // namespace

void set_launcher(Launcher launcher) {
  launcher_slot() = std::move(launcher);
}

bool launch(const std::vector<std::string>& argv, std::function<void()> on_failure) {
  if (launcher_slot()) return launcher_slot()(argv);
  return spawn(argv, std::move(on_failure));
}

bool is_https_url(const std::string& url) {
  if (url.size() <= 8 || url.compare(0, 8, "https://") != 0) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool open_folder(const std::string& path, std::function<void()> on_failure) {
  if (path.empty() || !is_dir(path)) return false;
  return launch({"xdg-open", core::py_abspath(path)}, std::move(on_failure));
}

bool open_url(const std::string& url) {
  return is_https_url(url) && launch({"xdg-open", url});
}

bool open_mail(const std::string& mailto) {
  if (mailto.compare(0, 7, "mailto:") != 0) return false;
  for (unsigned char c : mailto)
    if (c < 0x20 || c == 0x7f) return false;
  return launch({"xdg-open", mailto});
}

void set_dialog_handler(DialogHandler handler) {
  dialog_slot() = std::move(handler);
}
bool has_dialog_handler() {
  return static_cast<bool>(dialog_slot());
}
std::string message_box(const std::vector<std::string>& options) {
  return dialog("message", "tk_messageBox", options);
}
std::string ask_open_file(const std::vector<std::string>& options) {
  return dialog("open", "tk_getOpenFile", options);
}
std::string ask_save_file(const std::vector<std::string>& options) {
  return dialog("save", "tk_getSaveFile", options);
}

void set_dialog_language(const std::string& lang) {
  auto& ip = tk::interp();
  const std::string locale = lang == "zh" ? "zh_cn" : "en";
  try {
    ip.call({"::msgcat::mclocale", locale});
    // Tk read its catalogue for the locale it started in; the files of another are read now.
    const std::string dir = ip.call({"file", "join", ip.get_var("::tk_library"), "msgs"});
    ip.call({"namespace", "eval", "::tk::msgcat", std::vector<std::string>{"::msgcat::mcload", dir}});
    // Tk's Chinese catalogue calls Yes and No "OK" and "Cancel"; the window's questions ask the
    // user to click 是.
    if (locale == "zh_cn")
      for (const auto& [key, text] : {std::pair<const char*, const char*>{"&Yes", "&\xE6\x98\xAF"},
                                      std::pair<const char*, const char*>{"&No", "&\xE5\x90\xA6"}})
        ip.call(
            {"namespace", "eval", "::tk", std::vector<std::string>{"::msgcat::mcset", locale, key, text}});
  } catch (const std::exception&) {
    // Without a catalogue Tk's dialogs keep their English labels.
  }
}

std::string dialog_label(const std::string& key) {
  std::string text = key;
  try {
    text = tk::interp().call({"namespace", "eval", "::tk", std::vector<std::string>{"::msgcat::mc", key}});
  } catch (const std::exception&) {
  }
  std::erase(text, '&');
  return text;
}

}  // namespace tess::ui::platform
