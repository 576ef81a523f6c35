#pragma once
// The errors of the object model's strict readers and reference lookups: the program's ValueError (a value in
// the document that a strict reader refuses) and KeyError (a reference that names nothing, such as a header
// rId without a relationship).
#include "core/errors.hpp"

namespace tess::ooxml {

using ValueError = core::ValueError;
using KeyError = core::KeyError;

}  // namespace tess::ooxml
