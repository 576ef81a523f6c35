#include "cli/process_entry.hpp"

#include <csignal>

#include "cli/command_line.hpp"
#include "cli/console.hpp"
#include "cli/docx_boot.hpp"
#include "cli/program.hpp"
#include "cli/version_info.hpp"
#include "core/errors.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/targets/merge.hpp"

namespace tess::cli {

void start_application() {
  // Before any document is opened, new parts must come from the templates beside the program.
  docx_boot::apply();
  // A school template is measured by the same reader as the paper.
  if (!engine::targets::template_services().read_docx)
    engine::targets::template_services().read_docx = [](const std::string& path) {
      return engine::reader::read_docx(path);
    };
  set_package_version(app_version());
}

int process_entry(std::vector<std::string> argv, const std::string& program_path) {
  if (argv.empty()) argv.push_back("gui");
  std::vector<std::string> recorded{program_path};
  recorded.insert(recorded.end(), argv.begin(), argv.end());
  set_recorded_argv(std::move(recorded));

  try {
    start_application();
  } catch (const std::exception& e) {
    fatal_report("Failed to load application modules.\n\n" + core::describe_error(e));
    return 1;
  }
  try {
    return cli_main(argv);
  } catch (const std::exception& e) {
    fatal_report("Unexpected error while running.\n\n" + core::describe_error(e));
    return 1;
  }
}

int process_main(int argc, char** argv) {
  prepare_standard_streams();
  // A closed pipe downstream makes writes fail with EPIPE instead of killing the process silently.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return process_entry(std::move(args), argc > 0 && argv[0] != nullptr ? argv[0] : "");
}

}  // namespace tess::cli
