// Writing the page values a user edited in the review dialog back into a target.
#pragma once

#include <optional>
#include <string>

#include "core/ordered_map.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::targets {

// Field key -> the raw text left in that field (unset reads as the empty text).
using PageEdits = core::OrderedMap<std::string, std::optional<std::string>>;

// Applies each edit, in order and independently, that really changes its field: the typed text is converted
// to the field's type and the dimension's origin becomes "user". Unusable entries are skipped silently; an
// empty token clears the fields that can be cleared (and drops their origin); no range is enforced.
void apply_page_overrides(TargetProfile& target, const PageEdits& edits);

}  // namespace tess::engine::targets
