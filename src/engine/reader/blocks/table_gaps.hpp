// The vertical gap between each body table and the text directly above and below it, whether a blank
// paragraph already provides it, and whether each side can share the table's page. The fixer's table-gap step
// calls caption_block_top and starts_new_page itself, so that it writes and skips exactly what is measured.
#pragma once

#include <libxml/tree.h>

#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

struct TableGapResult {
  std::vector<TableGapSample> samples;  // one per table of the body block sequence, in order
  // The w:p elements whose spacing gave a measured gap (left out of the body-spacing statistics).
  std::unordered_set<const xmlNode*> adjacent;
};

// Walks the body block sequence; the side above a table is measured on the top of the caption block that
// ends directly above it. An unreadable body gives an empty result; a failure while reading a neighbour's
// text or spacing reaches the caller.
TableGapResult table_gap_samples(const ooxml::Document& doc);

// A paragraph with a w:pPr that has a w:pageBreakBefore (presence decides) or holds a page-type w:br anywhere
// below it. False for anything else and on any error.
bool starts_new_page(const xmlNode* el);

}  // namespace tess::engine::reader
