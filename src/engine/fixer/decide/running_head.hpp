// The running-head text that a fix would write into the header, derived from the document at `path` (a
// fresh read of the input) and the specification the target resolves to. The change preview shows it; the
// fix command passes it to the change list. Empty when nothing would be written.
#pragma once

#include <string>

#include "engine/targets/target_profile.hpp"

namespace tess::engine::fixer {

std::string running_head_text(const std::string& path, const targets::TargetProfile& target);

}  // namespace tess::engine::fixer
