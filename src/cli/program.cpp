/*
 * Holds the recorded command line and looks up where the executable lives. Lookups that throw a
 * std::exception yield an empty text, which callers such as cmd_gui must test for.
 */
#include "cli/program.hpp"

#include "core/paths.hpp"

namespace tess::cli {

namespace {
// Created on first use, so it is empty until recorded.
std::vector<std::string>& argv_store() {
  static std::vector<std::string> argv;
  return argv;
}
}  // namespace

const std::vector<std::string>& recorded_argv() {
  return argv_store();
}

void set_recorded_argv(std::vector<std::string> argv) {
  argv_store() = std::move(argv);
}

std::string recorded_argv0() {
  return argv_store().empty() ? std::string() : argv_store().front();
}

std::string executable_path() {
  try {
    return core::program_path();
  } catch (const std::exception&) {
    return {};
  }
}

std::string program_dir() {
  try {
    return core::program_dir();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace tess::cli
