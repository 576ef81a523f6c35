#include "cli/commands.hpp"
#include "cli/console.hpp"

namespace tess::cli {

// Stands in until the engine behind this command is part of the build.
int cmd_fix(const ParsedArgs& /*args*/) {
  write_stderr("Error: the fix command is not available in this build yet.\n");
  return 1;
}

}  // namespace tess::cli
