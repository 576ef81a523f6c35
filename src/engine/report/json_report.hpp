#pragma once
// The JSON check report, the machine-readable form of the check beside the Markdown and Word reports.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "engine/checker/finding.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::report {

// meta, summary, resolution, conflicts, notes, findings and profile, in that order.
nlohmann::ordered_json report_to_json(const std::string& docx_path, const targets::TargetProfile& target,
                                      const reader::DocumentProfile& prof,
                                      const std::vector<checker::Finding>& findings);

}  // namespace tess::engine::report
