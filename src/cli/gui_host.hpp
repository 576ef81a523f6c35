// The engine entry points that the executable hands to the window module (see gui_api.h).
#pragma once

#include <string>
#include <vector>

#include "cli/gui_api.h"
#include "engine/checker/run_check.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::cli {

// The table of the host's entry points, every member filled.
TessHostApi host_api();

// --- questionnaire ---
// The questionnaire schema as JSON: a list of records with key, label, group, type, options,
// default, unit (absent or null when the field has none), range ([minimum, maximum], absent when
// unranged) and help, in schema order.
std::string questionnaire_schema_json();
// The target of a built-in specification key as JSON (its record form).
std::string spec_target_json(const std::string& key);

}  // namespace tess::cli
