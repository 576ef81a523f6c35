#pragma once
// The main document part of a WordprocessingML package, and the blank package a new document starts from.
#include <memory>

#include "ooxml/package/package.hpp"

namespace tess::ooxml {

// The part the package's officeDocument relationship points to, which must be a WordprocessingML main
// document (not a template, not macro-enabled). Throws PackageError otherwise.
Part& main_document_part(const Package& package);

// A blank document: main document (US Letter, one-inch margins), styles, settings and numbering parts.
std::unique_ptr<Package> new_document_package();

}  // namespace tess::ooxml
