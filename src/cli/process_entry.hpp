#pragma once
// The process entry: what runs before any command, and the last line of defence after it.

#include <string>
#include <vector>

namespace tess::cli {

// Runs the program for the command line `argv` (without the program path) and returns the exit
// code. An empty command line opens the window, recorded as `program_path gui`. Start-up failures
// and errors that escape a command are reported on standard error and give 1.
int process_entry(std::vector<std::string> argv, const std::string& program_path);

// main()'s whole body: binds absent standard streams, ignores SIGPIPE, and calls process_entry.
int process_main(int argc, char** argv);

// Allocator settings for a process that reads one document and exits (`check`, `fix`): the heap grows in
// one large stretch advised for huge pages and is not trimmed. Call once, early, before the work starts.
void tune_allocator_for_one_document();

// Application start-up: the default part templates set-up (which runs once per process), then the
// version.
// Throws when the start-up fails.
void start_application();

}  // namespace tess::cli
