// The vertical gap between each body table and the text directly above and below it, whether a blank
// paragraph already provides it, and whether each side can share the table's page. The fixer's table-gap step
// calls caption_block_top and starts_new_page itself, so that it writes and skips exactly what is measured.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

// The paragraphs whose space before, and those whose space after, carries the gap of a table next to them,
// as table_gap_holder finds them.
struct TableGapSides {
  std::unordered_set<const xmlNode*> before;
  std::unordered_set<const xmlNode*> after;
};

struct TableGapResult {
  std::vector<TableGapSample> samples;  // one per table of the body block sequence, in order
  std::vector<const xmlNode*> tables;   // the w:tbl of each sample
  // The w:p elements whose spacing gave a measured gap (left out of the body-spacing statistics).
  std::unordered_set<const xmlNode*> adjacent;
  // The spacing sides the table-gap fix writes: a heading's rule does not judge them.
  TableGapSides sides;
};

// Walks the body block sequence; the side above a table is measured on the top of the caption block that
// ends directly above it. An unreadable body gives an empty result; a failure while reading a neighbour's
// text or spacing reaches the caller.
TableGapResult table_gap_samples(const ooxml::Document& doc);

// Where a fix of the gap on one side of the table at position i of the body block sequence writes: the
// position of the paragraph and whether its space before (else its space after) carries the gap. Nothing for
// a side without a paragraph next to the table, one whose neighbour starts a new page or is blank. Above a
// table, a caption block moves the gap to the space before of the block's top, so that the caption stays with
// its table. A failure while reading the neighbour's text or style reaches the caller.
struct TableGapHolder {
  std::size_t pos = 0;
  bool space_before = false;
};
std::optional<TableGapHolder> table_gap_holder(const std::vector<xmlNode*>& seq, std::size_t i, bool above,
                                               const ooxml::Document& doc);

// The gap between the top of a caption block at position `top` of the body block sequence and the text above
// it: the top's space before and the space after of the paragraph above, which print added together. A
// failure while reading either paragraph's spacing reaches the caller.
double space_above_caption_block(const std::vector<xmlNode*>& seq, std::size_t top,
                                 const ooxml::Styles& styles);

// Every spacing side that a table's gap owns (see table_gap_holder). Unreadable content gives fewer or none.
TableGapSides table_gap_sides(const ooxml::Document& doc);

// The caption paragraphs whose space before carries the gap of a table (the top of a caption block directly
// above a table, a caption directly below one), as the table-gap fix finds them. Their space before belongs
// to the gap around the table, not to the captions' own spacing. Unreadable content gives fewer or none.
std::unordered_set<const xmlNode*> table_gap_captions(const ooxml::Document& doc);

// A paragraph with a w:pPr that has a w:pageBreakBefore (presence decides) or holds a page-type w:br anywhere
// below it. False for anything else and on any error.
bool starts_new_page(const xmlNode* el);

}  // namespace tess::engine::reader
