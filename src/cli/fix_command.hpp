#pragma once
// Pieces of the fix command: the default output name, the English lines of a fix result, and the change
// preview the command consults before it writes anything.

#include <functional>
#include <string>
#include <vector>

#include "core/value.hpp"
#include "engine/checker/finding.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::cli {

// The input path with "_fixed" between its base and its extension ("thesis.docx" -> "thesis_fixed.docx",
// "paper" -> "paper_fixed").
std::string default_fixed_path(const std::string& docx_path);

// One short English line per kind of change a fix applied, in a fixed order (possibly none).
std::vector<std::string> summary_lines(const core::Dict& summary);

// The change preview as the fix command uses it. `compute_changes`: one English line per change a fix of
// the checked document would make (empty: nothing to change, no copy is written). `preview_fix`: checks the
// document itself and gives the lines to show for --preview (never empty). Read errors reach the caller.
struct FixPreview {
  std::function<std::vector<std::string>(const engine::DocumentProfile& prof,
                                         const engine::TargetProfile& target,
                                         const std::vector<engine::Finding>& findings)>
      compute_changes;
  std::function<std::vector<std::string>(const std::string& docx_path, const engine::TargetProfile& target)>
      preview_fix;
};
// Process-wide; tests may swap it for the time of a test.
FixPreview& fix_preview();

}  // namespace tess::cli
