// Describing a measured page size for the paper-size finding.
#pragma once

#include <optional>
#include <string>

namespace tess::engine::checker {

// The recognised paper name of width x height (inches, either orientation); "non-standard (W x H in)" with
// two decimals when none matches; "unknown" when either side is missing.
std::string describe_paper_size(std::optional<double> width_in, std::optional<double> height_in);

}  // namespace tess::engine::checker
