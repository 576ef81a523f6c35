// The one check operation the rest of the program calls: read a .docx and compare it with a target.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/checker/finding.hpp"
#include "engine/reader/profile.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::checker {

// The profile that was read and every finding of the pass, in phase order.
struct CheckResult {
  reader::DocumentProfile profile;
  std::vector<Finding> findings;
};

// Reads the document (a DocxReadError passes through unchanged) and runs the check pass over it. Nothing is
// written; any other error of a phase ends the call without a result. With `keep_untouched`, the document
// the check measured is handed back there when measuring left it as it was opened (unset otherwise), for a
// fix of the same file to take instead of opening it again.
CheckResult run_check(const std::string& docx_path, const targets::TargetProfile& target,
                      std::optional<reader::OpenedDocx>* keep_untouched = nullptr);

}  // namespace tess::engine::checker
