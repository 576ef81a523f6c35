#pragma once
// Errors of the object model's strict readers and of reference lookups.
#include <stdexcept>
#include <string>

namespace tess::ooxml {

// A value in the document that the strict readers refuse: an on/off text outside the six spellings, an
// alignment outside the enumeration, a fractional half-point size, a required attribute that is missing.
class ValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  static constexpr const char* kind() { return "ValueError"; }
};

// A reference that names nothing: a header rId without a relationship, a missing part.
class KeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  static constexpr const char* kind() { return "KeyError"; }
};

}  // namespace tess::ooxml
