/*
 * Reads a document into a profile, then judges that profile against the target.
 */
#include "engine/checker/run_check.hpp"

#include <utility>

#include "engine/checker/check_pass.hpp"
#include "engine/reader/read_docx.hpp"

namespace tess::engine::checker {

using reader::read_docx;
using targets::TargetProfile;

CheckResult run_check(const std::string& docx_path, const TargetProfile& target,
                      std::optional<reader::OpenedDocx>* keep_untouched) {
  CheckResult result;
  if (keep_untouched == nullptr) {
    result.profile = read_docx(docx_path);
  } else {
    // Cleared before the read, so that if reading throws, the caller is not left holding a
    // document from an earlier call.
    keep_untouched->reset();
    reader::ProfileAndUntouched read = reader::read_docx_keeping_untouched(docx_path);
    result.profile = std::move(read.profile);
    *keep_untouched = std::move(read.untouched);
  }
  result.findings = check_profile(result.profile, target);
  return result;
}

}  // namespace tess::engine::checker
