// What a fix of the gaps between tables and text works towards, and which gaps it raises. The table-gap
// step and the change preview both decide through here: a gap at or above the minimum is left alone, as is
// a side that a blank paragraph already separates or whose neighbour starts a new page.
#pragma once

#include <optional>
#include <vector>

#include "engine/reader/profile.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::fixer {

struct TableGapWanted {
  double gap_pt = 0.0;           // the gap written
  std::optional<double> min_pt;  // a current gap at least this large is acceptable
  bool built_in_style = false;   // the target follows a built-in style (TableGapSample::spaced_by_fix)
};

// The target's gap and minimum, each falling back to the specification's when the target follows a
// built-in specification; unset when no gap is wanted.
std::optional<TableGapWanted> table_gap_wanted(const targets::TargetProfile& target);

// A side whose current spacing is `current_pt` gets the gap: it is below the gap and below the minimum,
// each less a millionth of a point.
bool table_gap_side_short(double current_pt, const TableGapWanted& wanted);

// The smallest measured gap that a fix would raise, or unset when it would raise none. The tables of
// designed front pages that a fix leaves are passed by.
std::optional<double> shortest_gap_to_fix(const std::vector<reader::TableGapSample>& samples,
                                          const TableGapWanted& wanted);

}  // namespace tess::engine::fixer
