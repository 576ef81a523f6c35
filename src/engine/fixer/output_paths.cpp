#include "engine/fixer/output_paths.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/paths.hpp"

namespace tess::engine::fixer {

namespace {

namespace fs = std::filesystem;

// Absolute, with the links of its existing part resolved; the path unchanged when that fails.
std::string resolved(const std::string& p) {
  std::error_code ec;
  const fs::path abs = fs::absolute(p, ec);
  if (ec) return p;
  const fs::path canon = fs::weakly_canonical(abs, ec);
  if (ec) return p;
  return canon.string();
}

// Something is at `path`: a file, a folder or a link, dangling or not. A state that cannot be read counts
// as nothing.
bool taken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (resolved(a) == resolved(b)) return true;
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string unique_output_path(const std::string& path) {
  if (!taken(path)) return path;
  const auto [base, ext] = core::py_splitext(path);
  for (unsigned long long n = 2;; ++n) {
    std::string candidate = base + "-" + std::to_string(n) + ext;
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace tess::engine::fixer
