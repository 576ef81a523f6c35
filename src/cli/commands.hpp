#pragma once
// Handlers of the commands that live in their own units. Each takes the parsed command line and
// returns the process's exit code.

#include "cli/command_line.hpp"

namespace tess::cli {

int cmd_check(const ParsedArgs& args);
int cmd_fix(const ParsedArgs& args);
int cmd_selfcheck(const ParsedArgs& args);

}  // namespace tess::cli
