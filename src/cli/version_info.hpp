#pragma once
// The application's version text, shared by the command line and the window.

#include <string>

namespace tess::cli {

// `KZV_VERSION` when set and not blank (stripped, used unchanged); else the first VERSION file,
// sought at the program root, beside the invoked program, beside the executable and in the working
// folder, whose stripped UTF-8 content is not empty, with every leading 'v'/'V' removed; else "dev".
// Never fails, keeps no cache.
std::string app_version();

// The version read once at start-up, for the rest of the process ("dev" before start-up).
const std::string& package_version();
void set_package_version(std::string version);

}  // namespace tess::cli
