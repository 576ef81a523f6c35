/*
 * Passes the command line to process_main and returns its exit code.
 */
#include "cli/process_entry.hpp"

int main(int argc, char** argv) {
  return tess::cli::process_main(argc, argv);
}
