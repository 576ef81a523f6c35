// The desktop services the window asks for: opening a folder, a web address or a mail link with
// the desktop's default handler (xdg-open, started with an argument vector, never a shell), and
// the native dialogs (Tk's message box and file dialogs). Tests swap both for fakes.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tess::ui::platform {

// Starts a program (argv[0] sought on PATH) without waiting; false when it cannot start. The
// program is then watched from the event loop: when it ends with an error, `on_failure` runs
// there (a fake launcher answers at once and never calls it).
using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
void set_launcher(Launcher launcher);  // an empty launcher restores the real one
bool launch(const std::vector<std::string>& argv, std::function<void()> on_failure = {});

// Each checks its target first and refuses anything else: an existing folder (made absolute),
// an https:// address, a mailto: link.
bool open_folder(const std::string& path, std::function<void()> on_failure = {});
bool open_url(const std::string& url);
bool open_mail(const std::string& mailto);
bool is_https_url(const std::string& url);

// Native dialogs. `kind` is "message", "open" or "save"; `options` are Tk option pairs
// ("-title", "...", ...). The answer is what Tk returns ("ok", "yes", a path, "" when cancelled).
using DialogHandler =
    std::function<std::string(const std::string& kind, const std::vector<std::string>& options)>;
void set_dialog_handler(DialogHandler handler);  // an empty handler restores Tk's dialogs
std::string message_box(const std::vector<std::string>& options);
// A message box for a message that may be long (a list, then a blank line and a closing line):
// the list scrolls within a height that fits the screen, the closing line and the buttons stay
// in view. Takes the options of message_box (-type "yesno", "okcancel" or "ok"; -icon; -title;
// -message; -parent) and answers as it does; a test's dialog handler sees it as a "message".
std::string list_message_box(const std::vector<std::string>& options);
bool has_dialog_handler();
std::string ask_open_file(const std::vector<std::string>& options);
std::string ask_save_file(const std::vector<std::string>& options);

// Tk's own dialogs label their buttons from Tk's message catalogue, whose language Tk takes from
// the process locale once: this sets it from the interface language ("en", "zh") instead.
void set_dialog_language(const std::string& lang);
// A button label of Tk's dialogs in that language, without its underline mark ("&Yes" -> "Yes").
std::string dialog_label(const std::string& key);

}  // namespace tess::ui::platform
