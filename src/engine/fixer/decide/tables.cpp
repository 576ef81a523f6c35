/*
 * Settles the gap wanted around tables and measures existing gaps against it. table_gap_wanted
 * builds the limits, table_gap_side_short tests one side against them, and shortest_gap_to_fix
 * runs that test over the sampled tables.
 */
#include "engine/fixer/decide/tables.hpp"

#include <algorithm>

#include "engine/targets/specs.hpp"

namespace tess::engine::fixer {

using reader::TableGapSample;
using targets::resolve_spec;
using targets::spec_is_baseline;
using targets::StyleSpec;
using targets::TargetProfile;

namespace {

// Absorbs floating-point error, so that 11.9999999 pt passes for 12.
constexpr double GAP_SLACK = 1e-6;

}  // namespace

std::optional<TableGapWanted> table_gap_wanted(const TargetProfile& target) {
  const bool baseline = spec_is_baseline(target);
  const StyleSpec& spec = resolve_spec(target);
  std::optional<double> gap = target.table_gap_pt;
  if (!gap && baseline) gap = spec.table_gap_pt;
  if (!gap) return std::nullopt;
  // The minimum falls back separately from the gap, so a target with its own gap can still take
  // the specification's minimum.
  std::optional<double> min = target.table_gap_min_pt;
  if (!min && baseline) min = spec.table_gap_min_pt;
  return TableGapWanted{.gap_pt = *gap, .min_pt = min, .built_in_style = baseline};
}

// With a gap of 12 and a minimum of 6, 8 pt is left alone and 5 pt is short; without a minimum, 8
// pt is short too.
bool table_gap_side_short(double current_pt, const TableGapWanted& wanted) {
  if (current_pt >= wanted.gap_pt - GAP_SLACK) return false;
  if (wanted.min_pt && current_pt >= *wanted.min_pt - GAP_SLACK) return false;
  return true;
}

std::optional<double> shortest_gap_to_fix(const std::vector<TableGapSample>& samples,
                                          const TableGapWanted& wanted) {
  std::optional<double> shortest;
  const auto consider = [&](const std::optional<double>& gap, bool blank, bool same_page) {
    if (blank || !same_page || !gap || !table_gap_side_short(*gap, wanted)) return;
    shortest = shortest ? std::min(*shortest, *gap) : *gap;
  };
  for (const TableGapSample& s : samples) {
    if (!s.spaced_by_fix(wanted.built_in_style)) continue;
    consider(s.before_pt, s.before_blank, s.before_same_page);
    consider(s.after_pt, s.after_blank, s.after_same_page);
  }
  return shortest;
}

}  // namespace tess::engine::fixer
