// Exceptions that carry the Python kind name printed in "Kind: message" texts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tess::core {

// Base of every error this program raises on purpose. kind() is the Python class name
// that messages print ("ValueError", "FileNotFoundError", ...).
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* kind() const noexcept { return "Exception"; }
};

// Declares `Name : Base` whose kind() is "Name".
#define TESS_DEFINE_ERROR(Name, Base)                            \
  class Name : public Base {                                     \
   public:                                                       \
    using Base::Base;                                            \
    const char* kind() const noexcept override { return #Name; } \
  }

TESS_DEFINE_ERROR(ValueError, Error);
TESS_DEFINE_ERROR(UnicodeDecodeError, ValueError);
TESS_DEFINE_ERROR(JSONDecodeError, ValueError);
TESS_DEFINE_ERROR(TypeError, Error);
TESS_DEFINE_ERROR(KeyError, Error);
TESS_DEFINE_ERROR(OverflowError, Error);
TESS_DEFINE_ERROR(OSError, Error);
TESS_DEFINE_ERROR(FileNotFoundError, OSError);
TESS_DEFINE_ERROR(PermissionError, OSError);
TESS_DEFINE_ERROR(IsADirectoryError, OSError);
TESS_DEFINE_ERROR(YAMLError, Error);

// The kind name of any exception: Error::kind(), "OSError" for std::filesystem errors,
// "MemoryError" for std::bad_alloc, "Exception" for every other foreign exception.
std::string error_kind(const std::exception& e);

// "Kind: message" (Python's "%s: %s" % (type(e).__name__, e)).
std::string describe_error(const std::exception& e);

// "Kind('message')" (Python's repr(e)), the message quoted as repr() quotes a str.
std::string repr_error(const std::exception& e);

// Throws the OSError subclass Python picks for errnum (ENOENT -> FileNotFoundError,
// EACCES/EPERM -> PermissionError, EISDIR -> IsADirectoryError, else OSError) with Python's
// text "[Errno N] strerror: 'filename'" (the filename part only when filename is not empty).
[[noreturn]] void throw_os_error(int errnum, std::string_view filename = {});

}  // namespace tess::core
