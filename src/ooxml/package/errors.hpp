#pragma once
// The error of a package that cannot be read: not a zip archive, a limit that was hit, a missing part, an XML
// syntax error. Its message is short and readable ("not a zip archive"); callers put it into their own
// "Cannot read the Word document: ..." text.
#include <stdexcept>

#include "ooxml/xml/value_error.hpp"

namespace tess::ooxml {

class PackageError : public ValueError {
 public:
  using ValueError::ValueError;
  static constexpr const char* kind() { return "PackageError"; }
};

// A package that could not be written (the folder is not writable, the disk is full). Nothing is left behind.
class PackageWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  static constexpr const char* kind() { return "OSError"; }
};

}  // namespace tess::ooxml
