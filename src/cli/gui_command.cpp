// The `gui` command: the window lives in a module of its own, opened only here, so that every other
// command works where the window toolkit is missing.

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "cli/command_line.hpp"
#include "cli/console.hpp"
#include "cli/gui_api.h"
#include "cli/gui_host.hpp"
#include "cli/program.hpp"
#include "cli/version_info.hpp"

namespace tess::cli {

namespace {

std::string toolkit_missing_message(const std::string& details) {
  return "Cannot start the graphical interface: Tk, the interface toolkit, is missing from this "
         "environment.\n\nDetails: " +
         details + "\n\nYou can use the `check` subcommand from the command line instead.";
}

std::string last_dl_error(const char* fallback) {
  const char* err = ::dlerror();
  return err != nullptr ? err : fallback;
}

// The fixed-size C text of the module, read without running past its end.
std::string bounded(const char* text, size_t size) {
  return std::string(text, ::strnlen(text, size));
}

}  // namespace

int cmd_gui(const ParsedArgs& /*args*/) {
  const std::string dir = program_dir();
  if (dir.empty()) {
    fatal_report(toolkit_missing_message("the program folder cannot be determined"));
    return 1;
  }
  // Always by absolute path from the program folder: never the working folder or the search path.
  const std::string module = dir + "/" + TESS_GUI_MODULE_NAME;
  ::dlerror();
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    fatal_report(toolkit_missing_message(last_dl_error("cannot open the window module")));
    return 1;
  }
  // The module is never closed: the toolkit installs exit handlers that must stay mapped.
  auto* entry = reinterpret_cast<TessGuiMainFn>(::dlsym(handle, TESS_GUI_MAIN_SYMBOL));
  if (entry == nullptr) {
    fatal_report(toolkit_missing_message(last_dl_error("the window module has no entry point")));
    return 1;
  }

  const TessHostApi host = host_api();
  TessGuiError error{};
  if (entry(&host, &error) != 0) {
    fatal_report("The graphical interface exited unexpectedly:\n\n" + bounded(error.kind, sizeof error.kind) +
                 ": " + bounded(error.message, sizeof error.message));
    return 1;
  }
  return 0;
}

}  // namespace tess::cli
