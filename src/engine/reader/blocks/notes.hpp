// Footnote and endnote counts: the real notes in the part the main document reaches through its footnotes
// (endnotes) relationship, separators and other typed entries left out. Only reads.
#pragma once

#include <string_view>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

// The untyped direct children `tag` ("w:footnote" or "w:endnote"; any other tag reads the endnotes part) of
// the notes part with an integer w:id above 0. Zero or several relationships of the type, an unreadable part
// or unparsable XML give 0; a failure during the count gives the count so far. Never fails.
int count_note_entries(const ooxml::Document& doc, std::string_view tag);

// The footnote and endnote counts.
NoteCounts sample_notes(const ooxml::Document& doc);

}  // namespace tess::engine::reader
