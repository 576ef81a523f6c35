// The AI form: a questionnaire filled in by an AI assistant and handed back as a file, JSON or YAML
// (the content decides, not the name).
#pragma once

#include <cstddef>
#include <string>

#include "core/value.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::targets {

// Forms are a few kilobytes; anything far larger is not a form and is refused before it is parsed.
inline constexpr std::size_t MAX_AI_FORM_BYTES = 16u << 20;

// Reads the form's top-level mapping: strict UTF-8 (a byte-order mark is kept, so JSON with one falls
// through to YAML, which skips it), blank text refused, JSON first and YAML 1.1 when that fails.
// Throws core::FileNotFoundError / core::PermissionError / core::OSError when the file cannot be read, and
// core::ValueError for a folder, a file that is too large, invalid UTF-8, a blank file, text that is
// neither JSON nor YAML, and a top level that is not a mapping.
core::Dict read_ai_form(const std::string& path);

// The target of an AI form, its values tagged "ai_import"; the errors of read_ai_form and of
// target_from_dict pass through.
TargetProfile target_from_ai(const std::string& path);

}  // namespace tess::engine::targets
