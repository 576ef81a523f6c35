#include "engine/checker/run_check.hpp"

#include "engine/checker/check_pass.hpp"
#include "engine/reader/read_docx.hpp"

namespace tess::engine::checker {

using reader::read_docx;
using targets::TargetProfile;

CheckResult run_check(const std::string& docx_path, const TargetProfile& target) {
  CheckResult result;
  result.profile = read_docx(docx_path);
  result.findings = check_profile(result.profile, target);
  return result;
}

}  // namespace tess::engine::checker
