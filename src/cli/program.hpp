#pragma once
// Facts about the running program: the recorded command line and where the executable lives.

#include <string>
#include <vector>

namespace tess::cli {

// The process's command line as recorded at start (program path first). Empty until the process
// entry records it; an empty command line is recorded as the program path followed by "gui".
const std::vector<std::string>& recorded_argv();
void set_recorded_argv(std::vector<std::string> argv);

// The first recorded element, or an empty text.
std::string recorded_argv0();

// The running executable's full path (from /proc/self/exe), or an empty text when it cannot be read.
std::string executable_path();

// The folder holding the executable: where the shipped files lie beside it. Empty when unknown.
std::string program_dir();

}  // namespace tess::cli
