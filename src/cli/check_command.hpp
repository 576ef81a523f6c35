#pragma once
// Pieces of the check command that the fix command and integrations reuse: the command line's sources
// turned into a target, and JSON on standard output.

#include <optional>
#include <string>

#include "cli/command_line.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::cli {

// The built-in style of a request: the one chosen with --spec; without it APA-Student, unless a school
// template, AI form or questionnaire is named, whose silences then stay unregulated (no style at all).
std::optional<std::string> effective_spec_key(const ParsedArgs& args);

// Reads the questionnaire file (UTF-8 JSON) when one is named and builds the target from the style key,
// the school template, the AI form and the questionnaire. Errors of reading and building reach the caller:
// core::ValueError (not UTF-8, not JSON, a source that yields nothing), core::OSError kinds for files,
// engine::reader::DocxReadError for a template.
engine::targets::TargetProfile build_target_from_args(const ParsedArgs& args);

// The JSON text and one line feed on standard output, as UTF-8 bytes. A write that fails is passed over.
void write_json_stdout(const std::string& text);

}  // namespace tess::cli
