// What the findings of a check allow a fix (and its preview) to do beyond their fix actions: the heading
// levels that were reported, and whether a heading or reference-list problem was reported at all. Passing
// findings carry fix actions too, so a fix action alone does not mean that a problem was found.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/checker/finding.hpp"

namespace tess::engine::fixer {

// The dimensions that the findings' fix actions name, whatever their severity.
std::set<std::string, std::less<>> fix_dimensions(const std::vector<Finding>& findings);

// The heading levels above 0 named by the fix actions of "heading" findings that do not pass (by the fix
// action's dimension); unset only when there are no findings at all.
std::optional<std::set<int>> heading_scope(const std::vector<Finding>* findings);

// A finding of this dimension (the finding's own) that does not pass exists; false without findings.
bool heading_problems_reported(const std::vector<Finding>* findings);
bool reference_problems_reported(const std::vector<Finding>* findings);

}  // namespace tess::engine::fixer
