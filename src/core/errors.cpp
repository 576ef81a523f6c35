/*
 * Gives exceptions a Python-style kind name and text, and turns errno values into typed
 * exceptions. Both text builders take the kind from error_kind.
 */
#include "core/errors.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include "core/value.hpp"

namespace tess::core {

std::string error_kind(const std::exception& e) {
  // Tested first because kind() is virtual: a FileNotFoundError caught as std::exception still
  // gives its own name. The casts below serve library exceptions.
  if (const auto* err = dynamic_cast<const Error*>(&e)) return err->kind();
  if (dynamic_cast<const std::filesystem::filesystem_error*>(&e)) return "OSError";
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "MemoryError";
  return "Exception";
}

std::string describe_error(const std::exception& e) {
  return error_kind(e) + ": " + e.what();
}

std::string repr_error(const std::exception& e) {
  return error_kind(e) + "(" + py_repr_str(e.what()) + ")";
}

void throw_os_error(int errnum, std::string_view filename) {
  char buf[256];
  // GNU strerror_r may return a static string instead of filling buf.
  const char* text = strerror_r(errnum, buf, sizeof buf);
  // ENOENT with filename "a" gives "[Errno 2] No such file or directory: 'a'".
  std::string msg = "[Errno " + std::to_string(errnum) + "] " + text;
  if (!filename.empty()) msg += ": " + py_repr_str(filename);
  switch (errnum) {
    case ENOENT:
      throw FileNotFoundError(msg);
    case EACCES:
    case EPERM:
      throw PermissionError(msg);
    case EISDIR:
      throw IsADirectoryError(msg);
    default:
      throw OSError(msg);
  }
}

}  // namespace tess::core
