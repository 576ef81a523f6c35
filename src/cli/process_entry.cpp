#include "cli/process_entry.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "cli/command_line.hpp"
#include "cli/console.hpp"
#include "cli/docx_boot.hpp"
#include "cli/program.hpp"
#include "cli/version_info.hpp"
#include "core/errors.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/targets/merge.hpp"

namespace tess::cli {

void tune_allocator_for_one_document() {
  // A check or fix builds one large tree and then walks it many times: most of its memory comes from malloc
  // in small pieces. Served from one heap advised for huge pages, the run takes a fraction of the page faults
  // and TLB misses it takes otherwise. Big buffers (the archive, a serialised part) stay on that heap too,
  // and nothing is handed back to the system before the process ends.
  constexpr int TOP_PAD = 256 << 20;        // address space only: pages are touched as the heap fills
  constexpr int MMAP_THRESHOLD = 32 << 20;  // glibc's ceiling for this setting
  constexpr int TRIM_THRESHOLD = 1 << 30;
  if (mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD) == 0 || mallopt(M_TOP_PAD, TOP_PAD) == 0 ||
      mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD) == 0)
    return;
  // A block larger than the free top of the heap makes it grow, by the whole pad at once; then the whole heap
  // is advised. (An allocator that does not use the program break, as under a sanitizer, leaves no such range
  // and nothing is advised.)
  void* probe = std::malloc(mallinfo2().keepcost + (64 << 10));
  if (probe == nullptr) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  const std::uintptr_t heap = mallinfo2().arena;
  const auto at = reinterpret_cast<std::uintptr_t>(probe);
  if (page > 0 && heap > 0 && heap <= end && end - heap <= at && at < end) {
    const std::uintptr_t begin = (end - heap) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
  std::free(probe);
}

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
  // The window is a long-lived process that should give memory back; one command line is not.
  if (!args.empty() && (args[0] == "check" || args[0] == "fix")) tune_allocator_for_one_document();
  return process_entry(std::move(args), argc > 0 && argv[0] != nullptr ? argv[0] : "");
}

}  // namespace tess::cli
