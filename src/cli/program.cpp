#include "cli/program.hpp"

#include <unistd.h>

#include <array>

namespace tess::cli {

namespace {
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
  std::array<char, 4096> buf{};
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
  return std::string(buf.data(), static_cast<size_t>(n));
}

std::string program_dir() {
  const std::string exe = executable_path();
  const auto slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : exe.substr(0, slash);
}

}  // namespace tess::cli
