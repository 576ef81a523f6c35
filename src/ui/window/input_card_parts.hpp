// Small helpers shared by the input card's source files.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window/layout.hpp"

namespace tess::ui::window::input_parts {

inline std::string s(std::string_view v) {
  return std::string(v);
}

// A regular file (a folder of that name does not count), with its size when asked.
inline bool is_file(const std::string& path, std::uintmax_t* size = nullptr) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size != nullptr) *size = static_cast<std::uintmax_t>(st.st_size);
  return true;
}

inline bool is_folder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

inline bool path_exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace tess::ui::window::input_parts
