// The tests on a check's findings that decide which fix steps run: the fix dimensions and their gate, the
// heading levels a fix may reformat, and whether heading or reference problems were reported. The fix
// driver and the change preview both call these, so that a preview lists exactly what the fix will touch.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checker/finding.hpp"

namespace tess::engine::fixer {

// The findings of a check, or unset when the caller has none (every gate is then open). An empty list is
// not the same: it closes every gate.
using FindingList = const std::vector<checker::Finding>*;

// The dimensions that the findings' fix actions name, whatever the findings' severities; unset when no
// findings are given.
using FixDims = std::optional<std::set<std::string, std::less<>>>;
FixDims fix_dimensions(FindingList findings);

// True when no findings were given, or when at least one of `dims` is among the fix dimensions.
bool gate_open(const FixDims& fix_dims, std::initializer_list<std::string_view> dims);

// The heading levels (above 0) named by the fix actions of non-passing "heading" fix actions; unset (every
// level) only when no findings are given. A finding with an unset or empty severity counts as not passing.
std::optional<std::set<int>> heading_scope(FindingList findings);

// True when no findings were given, or when a finding that does not pass carries a fix action of this
// dimension (a passing finding with a fix action opens the gate of its dimension, but asks for nothing).
bool fix_asked(FindingList findings, std::string_view fix_dimension);

// A finding of the dimension "heading" (its own dimension, not its fix action's) that does not pass.
bool heading_problems_reported(FindingList findings);
// The same for the dimension "reference".
bool reference_problems_reported(FindingList findings);

// The reference step's parts, each switched by its own fix dimension.
inline constexpr std::array<std::string_view, 9> REFERENCE_FIX_DIMS = {
    "reference_hanging_indent", "reference_numbered",     "reference_font",
    "reference_size",           "reference_spacing",      "reference_new_page",
    "reference_heading",        "reference_space_before", "reference_space_after"};

}  // namespace tess::engine::fixer
