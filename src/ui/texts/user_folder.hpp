// The per-user folder of the window's small files, and the one-time copy from the folder an
// earlier release used.
#pragma once

#include <string>
#include <string_view>

namespace tess::ui {

inline constexpr std::string_view USER_FOLDER = ".zeruzidizuvu";
inline constexpr std::string_view LEGACY_USER_FOLDER = ".brindlemoor-global";

// The user's home folder: $HOME, else the password database, else "".
std::string home_dir();

// The file `name` for this call: the value of the environment variable `env_override` when it is
// set and not empty (taken literally); else `name` in the per-user folder, first copied there from
// the legacy folder (content, times and permission bits) when only the legacy file exists. When
// that copy fails the legacy path is the answer for this call.
std::string user_file(const char* env_override, std::string_view name);

// Creates the folder of `path` with its missing parents (an existing folder is fine); throws
// OSError on failure.
void make_parent_dirs(const std::string& path);

// Reads a small per-user file whole: nullopt-like empty result with ok=false when it is missing,
// not a regular file, unreadable or larger than `max_bytes`.
struct SmallFile {
  bool ok = false;
  std::string bytes;
};
SmallFile read_small_file(const std::string& path, std::size_t max_bytes = 1u << 20);

}  // namespace tess::ui
