// The space between each body table and the text right above and below it. Only paragraph spacing is raised
// (space after on the paragraph above, space before on the one below, or on the top of the caption block
// above the table): no paragraph is inserted, a gap that already reaches the minimum is left alone, and a
// side where a blank paragraph, another table, nothing, or a page break sits next to the table is not
// touched.
#pragma once

#include <optional>

#include "core/value.hpp"
#include "engine/fixer/fix_context.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

struct TableGapResult {
  bool changed = false;          // some side was written
  int tables = 0;                // tables of the body block sequence
  int paragraphs = 0;            // sides written (a paragraph between two tables can count twice)
  std::optional<double> gap_pt;  // the gap written; unset in the result of a failed walk
  core::Value to_value() const;
};

// Writes `gap_pt` on every side whose effective spacing is below the gap and below `min_pt` (each less a
// millionth of a point; no minimum when unset). A gap that is not a finite number gives the failure result
// without looking at the document; an error on one side skips that side, an error of the walk itself ends it
// with the failure result (writes made before it stay). Tables in `leave` (a designed cover's) are passed by.
TableGapResult apply_table_gap(ooxml::Document& doc, double gap_pt,
                               std::optional<double> min_pt = std::nullopt, const ParaSet* leave = nullptr);

// The fix's table-gap step: when a fix action asks for "table_gap" and the target (or the built-in
// specification it follows) wants a gap, records the result under "table_gap_pt" when it changed something.
void step_table_gap(FixContext& ctx);

}  // namespace tess::engine::fixer
