// A mapping of questionnaire answers (a filled questionnaire or an AI-filled form) as a formatting target.
// Reading is lenient: answers may be wrapped once, may nest page values under "page", and may spell numbers
// and yes/no in several ways; what cannot be read is dropped without a word, unknown keys are ignored, and
// no range is applied. Non-finite numbers are unreadable. Only answers that regulate nothing are refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ordered_map.hpp"
#include "core/value.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::targets {

// One answer read by a schema type ("tri", "bool", "float", "int", "choice", "str"); unset when it cannot
// be read. A "choice" without options takes the trimmed text.
std::optional<core::Value> coerce_answer(std::string_view type, const std::vector<std::string>& options,
                                         const core::Value& raw);

// The answers read against the questionnaire schema, in schema order; absent, None and "" answers and
// unreadable ones are left out.
core::OrderedMap<std::string, core::Value> coerce_answers(const core::Dict& raw);

// One heading level's whitelisted answers, read; an empty result for a value that is not a mapping.
core::Dict coerce_heading_level(const core::Value& raw);

// The target of the answers, every value tagged `source` (the two reference values taken from a chosen
// style are tagged "spec"). Throws core::ValueError when the answers are not a mapping or regulate
// nothing.
TargetProfile target_from_dict(const core::Value& data, std::string_view source = "questionnaire");

}  // namespace tess::engine::targets
