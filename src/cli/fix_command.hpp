#pragma once
// Pieces of the fix command: the default output name and the English lines of a fix result.

#include <string>
#include <vector>

#include "core/value.hpp"

namespace tess::engine::fixer {
struct PlannedFix;
}

namespace tess::cli {

// The input path with "_fixed" between its base and its extension ("thesis.docx" -> "thesis_fixed.docx",
// "paper" -> "paper_fixed").
std::string default_fixed_path(const std::string& docx_path);

// One short English line per kind of change a fix applied, in a fixed order (possibly none).
std::vector<std::string> summary_lines(const core::Dict& summary);

// The lines under "Applied this run": the summary lines, with the fix's change line standing in for every
// change they do not name (`outcome`: the fix run in memory; nullptr gives the summary lines alone).
std::vector<std::string> applied_lines(const core::Dict& summary, const engine::fixer::PlannedFix* outcome);

}  // namespace tess::cli
