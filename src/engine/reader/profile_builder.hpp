// The profile builder: one pass over an opened document that fills a new DocumentProfile.
#pragma once

#include "engine/reader/profile.hpp"

namespace tess::ooxml {
class Document;
}

namespace tess::engine {

// Splits the body's soft line breaks first (an in-memory edit that is never saved), reads the comments, and
// then measures the document. A step that fails inside its own guard leaves its fields at their defaults;
// an unguarded step lets its error through to the caller.
DocumentProfile read_docx_impl(ooxml::Document& doc);

}  // namespace tess::engine
