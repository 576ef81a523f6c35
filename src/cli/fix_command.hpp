#pragma once
// Pieces of the fix command: the default output name and the English lines of a fix result.

#include <string>
#include <vector>

#include "core/value.hpp"

namespace tess::cli {

// The input path with "_fixed" between its base and its extension ("thesis.docx" -> "thesis_fixed.docx",
// "paper" -> "paper_fixed").
std::string default_fixed_path(const std::string& docx_path);

// One short English line per kind of change a fix applied, in a fixed order (possibly none).
std::vector<std::string> summary_lines(const core::Dict& summary);

}  // namespace tess::cli
