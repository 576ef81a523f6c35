#pragma once
// The error of a package that cannot be read: not a zip archive, a limit that was hit, a missing part, an XML
// syntax error. Its message is short and readable ("not a zip archive"); callers put it into their own
// "Cannot read the Word document: ..." text. Writing failures are the program's OSError.
#include "core/errors.hpp"
#include "ooxml/xml/value_error.hpp"

namespace tess::ooxml {

TESS_DEFINE_ERROR(PackageError, ValueError);

using PackageWriteError = core::OSError;

}  // namespace tess::ooxml
