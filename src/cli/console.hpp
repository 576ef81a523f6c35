#pragma once
// The standard streams of the process: binding absent ones to the null device at start, the console
// test, writing text, and the fatal report.

#include <string>
#include <string_view>

namespace tess::cli {

// Re-opens any closed standard descriptor (0, 1, 2) on /dev/null, so that a file opened later can
// never receive the number of a standard stream, and remembers whether output or error was absent.
// Called first thing at process start.
void prepare_standard_streams();

// True when standard output and standard error both exist (neither was absent at start, and both
// are open now).
bool has_console();

// Prepares the output streams once per process. On Linux the streams carry UTF-8 bytes as they are,
// so there is nothing to switch; the flag only records that the set-up ran.
void init_console();
bool console_ready();

// Write the text and flush; false when the stream refused it. Never throws.
bool write_stdout(std::string_view text);
bool write_stderr(std::string_view text);

// Reports a fatal message to the user: the message and a line break on standard error. It never
// fails towards its caller.
void fatal_report(const std::string& msg);

}  // namespace tess::cli
