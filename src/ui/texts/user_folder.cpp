/*
 * Works out where a per-user file lives and reads it whole under a size limit. A lookup tries the
 * environment override, then the home folder, and copies from the legacy folder only when the
 * current file is absent. Failures in that copy or in a read become a fallback result, while
 * make_parent_dirs throws.
 */
#include "ui/texts/user_folder.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/paths.hpp"

namespace tess::ui {

namespace fs = std::filesystem;

std::string home_dir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return {};
}

void make_parent_dirs(const std::string& path) {
  const std::string dir = core::py_dirname(path);
  if (dir.empty()) return;
  std::error_code ec;
  fs::create_directories(dir, ec);
  // An error is dropped when the folder exists anyway, for example because another process made it
  // meanwhile.
  if (ec && !fs::is_directory(dir)) core::throw_os_error(ec.value(), dir);
}

namespace {

bool path_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// shutil.copy2 of one small file: the bytes, then the permission bits and the times.
void copy_with_times(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0) core::throw_os_error(errno, from);
  core::write_file_atomic(to, core::read_file_bytes(from));
  // The mask drops the file type bits: 0100644 gives 0644.
  if (::chmod(to.c_str(), st.st_mode & 07777) != 0) core::throw_os_error(errno, to);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  // Times go last, since writing the content sets a new modification time.
  if (::utimensat(AT_FDCWD, to.c_str(), times, 0) != 0) core::throw_os_error(errno, to);
}

}  // namespace

std::string user_file(const char* env_override, std::string_view name) {
  if (const char* value = std::getenv(env_override); value != nullptr && *value != '\0') return value;
  const std::string home = home_dir();
  const std::string current = core::py_join({home, USER_FOLDER, name});
  const std::string legacy = core::py_join({home, LEGACY_USER_FOLDER, name});
  // Once the current file exists, the legacy one is ignored, so later changes are not overwritten.
  if (!path_exists(current) && path_exists(legacy)) {
    try {
      make_parent_dirs(current);
      copy_with_times(legacy, current);
    } catch (const std::exception&) {
      return legacy;
    }
  }
  return current;
}

SmallFile read_small_file(const std::string& path, std::size_t max_bytes) {
  SmallFile out;
  try {
    if (!core::is_regular_file(path)) return out;
    out.bytes = core::read_file_bytes(path, max_bytes);
    // Exactly max_bytes still passes: by default 1048576 bytes are accepted and 1048577 are not.
    if (out.bytes.size() > max_bytes) {
      out.bytes.clear();
      return out;
    }
    out.ok = true;
  } catch (const std::exception&) {
    out.bytes.clear();
  }
  return out;
}

}  // namespace tess::ui
