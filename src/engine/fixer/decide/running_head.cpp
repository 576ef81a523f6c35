#include "engine/fixer/decide/running_head.hpp"

namespace tess::engine::fixer {

using targets::TargetProfile;

// The short title and the MLA surname are derived by the running-head formatter; until it is part of the
// fixer there is no text to show, and the preview lists no running-head line.
std::string running_head_text(const std::string& /*path*/, const TargetProfile& /*target*/) {
  return {};
}

}  // namespace tess::engine::fixer
