/*
 * Reduces a check's findings to the few answers that steer a fix. Two different dimensions are
 * read: fix_dimensions and heading_scope go by the fix action's, the problem tests by the
 * finding's own, so a finding without a fix action can still report a problem.
 */
#include "engine/fixer/finding_gates.hpp"

#include <string_view>

namespace tess::engine::fixer {

namespace {

bool problem_reported(const std::vector<Finding>* findings, std::string_view dimension) {
  if (findings == nullptr) return false;
  for (const Finding& f : *findings)
    if (f.dimension == dimension && f.severity != SEV_PASS) return true;
  return false;
}

}  // namespace

// The transparent comparator allows lookup by string_view without building a string.
std::set<std::string, std::less<>> fix_dimensions(const std::vector<Finding>& findings) {
  std::set<std::string, std::less<>> dims;
  for (const Finding& f : findings)
    if (f.fix) dims.insert(f.fix->dimension);
  return dims;
}

// A null pointer gives an unset scope, but an empty list gives an empty set.
std::optional<std::set<int>> heading_scope(const std::vector<Finding>* findings) {
  if (findings == nullptr) return std::nullopt;
  std::set<int> levels;
  for (const Finding& f : *findings) {
    if (!f.fix || f.fix->dimension != "heading" || f.severity == SEV_PASS) continue;
    for (int level : f.fix->levels)
      if (level > 0) levels.insert(level);
  }
  return levels;
}

bool heading_problems_reported(const std::vector<Finding>* findings) {
  return problem_reported(findings, "heading");
}

bool reference_problems_reported(const std::vector<Finding>* findings) {
  return problem_reported(findings, "reference");
}

}  // namespace tess::engine::fixer
