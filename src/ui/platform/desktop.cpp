#include "ui/platform/desktop.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "core/paths.hpp"
#include "ui/tk/interp.hpp"

extern char** environ;

namespace tess::ui::platform {

namespace {

Launcher& launcher_slot() {
  static Launcher l;
  return l;
}
DialogHandler& dialog_slot() {
  static DialogHandler h;
  return h;
}

bool spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // The opener returns at once; a small thread reaps it so that no zombie stays behind.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

bool is_dir(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

std::string dialog(const char* kind, const char* command, const std::vector<std::string>& options) {
  if (dialog_slot()) return dialog_slot()(kind, options);
  tk::Args argv{command};
  for (const auto& o : options) argv.emplace_back(o);
  return tk::interp().call(argv);
}

}  // namespace

void set_launcher(Launcher launcher) {
  launcher_slot() = std::move(launcher);
}

bool launch(const std::vector<std::string>& argv) {
  if (launcher_slot()) return launcher_slot()(argv);
  return spawn(argv);
}

bool is_https_url(const std::string& url) {
  if (url.size() <= 8 || url.compare(0, 8, "https://") != 0) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool open_folder(const std::string& path) {
  if (path.empty() || !is_dir(path)) return false;
  return launch({"xdg-open", core::py_abspath(path)});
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
