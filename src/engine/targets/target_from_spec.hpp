// A built-in style specification as a formatting target: every value taken carries the origin "spec".
#pragma once

#include <string_view>

#include "core/value.hpp"
#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::targets {

// The target of a specification key. Never fails: a key get_spec does not know gives the content of
// Other, while spec_key keeps the key as passed. The values are copies; changing the target never
// changes the built-in specification.
TargetProfile target_from_spec(std::string_view key);

// One heading rule as a plain mapping of all its 17 fields (unset ones as None).
core::Dict heading_rule_to_dict(const HeadingLevelFormat& rule);

}  // namespace tess::engine::targets
