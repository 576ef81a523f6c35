// The one check operation the rest of the program calls: read a .docx and compare it with a target.
#pragma once

#include <string>
#include <vector>

#include "engine/checker/finding.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::checker {

// The profile that was read and every finding of the pass, in phase order.
struct CheckResult {
  reader::DocumentProfile profile;
  std::vector<Finding> findings;
};

// Reads the document (a DocxReadError passes through unchanged) and runs the check pass over it. Nothing is
// written; any other error of a phase ends the call without a result.
CheckResult run_check(const std::string& docx_path, const targets::TargetProfile& target);

}  // namespace tess::engine::checker
