/*
 * Reduces a check's findings to the sets and yes/no answers that gate fix steps, scanning the list
 * afresh on each call and keeping no state. The set from fix_dimensions feeds gate_open and
 * ignores severity, while the other tests read the findings directly and skip passing ones.
 */
#include "engine/fixer/decide/finding_gates.hpp"

namespace tess::engine::fixer {

using checker::Finding;

FixDims fix_dimensions(FindingList findings) {
  if (!findings) return std::nullopt;
  // Built in place so the optional holds an empty set: left unset, it would open every gate.
  FixDims dims{std::in_place};
  for (const Finding& f : *findings)
    if (f.fix) dims->insert(f.fix->dimension);
  return dims;
}

bool gate_open(const FixDims& fix_dims, std::initializer_list<std::string_view> dims) {
  if (!fix_dims) return true;
  for (std::string_view d : dims)
    if (fix_dims->contains(d)) return true;
  return false;
}

std::optional<std::set<int>> heading_scope(FindingList findings) {
  if (!findings) return std::nullopt;
  std::set<int> levels;
  for (const Finding& f : *findings) {
    if (!f.fix || f.fix->dimension != "heading" || f.severity == checker::Severity::Pass) continue;
    // Levels 0, 2, 2 give {2}; if nothing qualifies, the set is empty, not unset.
    for (int lvl : f.fix->levels)
      if (lvl > 0) levels.insert(lvl);
  }
  return levels;
}

namespace {

bool problems_reported(FindingList findings, std::string_view dimension) {
  // Without findings nothing was reported, so this answers false where fix_asked answers true.
  if (!findings) return false;
  for (const Finding& f : *findings)
    if (f.dimension == dimension && f.severity != checker::Severity::Pass) return true;
  return false;
}

}  // namespace

bool fix_asked(FindingList findings, std::string_view fix_dimension) {
  if (!findings) return true;
  for (const Finding& f : *findings)
    if (f.fix && f.fix->dimension == fix_dimension && f.severity != checker::Severity::Pass) return true;
  return false;
}

bool heading_problems_reported(FindingList findings) {
  return problems_reported(findings, "heading");
}

bool reference_problems_reported(FindingList findings) {
  return problems_reported(findings, "reference");
}

}  // namespace tess::engine::fixer
