/*
 * Takes a path through a chain of checks to a formatting target: capped read, UTF-8 check, blank
 * test, parse, mapping test. Folder and decoding errors are rethrown as core::ValueError, so
 * callers see bad content as one type. The mapping then goes to target_from_dict, which does the
 * reading of the answers.
 */
#include "engine/targets/ai_form.hpp"

#include <string_view>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/unicode.hpp"
#include "core/value_json.hpp"
#include "engine/targets/answers.hpp"
#include "engine/targets/yaml_reader.hpp"

namespace tess::engine::targets {
namespace {

// The whole file, refusing folders and anything larger than a form can be.
std::string read_form_bytes(const std::string& path) {
  std::string data;
  try {
    data = core::read_file_bytes(path, MAX_AI_FORM_BYTES);
  } catch (const core::IsADirectoryError& e) {
    throw core::ValueError(e.what());
  }
  // The limit itself is allowed: 16 << 20 is 16777216 bytes and one more is refused. Shifting back
  // by 20 prints 16 in the message.
  if (data.size() > MAX_AI_FORM_BYTES)
    throw core::ValueError("The AI config file is too large (more than " +
                           std::to_string(MAX_AI_FORM_BYTES >> 20) +
                           " MB); it cannot be a filled questionnaire.");
  return data;
}

// Python's strict decode, reported as an invalid value.
void check_utf8(std::string_view text) {
  try {
    core::check_utf8(text);
  } catch (const core::UnicodeDecodeError& e) {
    throw core::ValueError(e.what());
  }
}

}  // namespace

core::Dict read_ai_form(const std::string& path) {
  const std::string text = read_form_bytes(path);
  check_utf8(text);
  if (core::py_strip(text).empty()) throw core::ValueError("The AI config file is empty.");
  core::Value doc;
  try {
    doc = core::parse_json_text(text);
  } catch (const core::ValueError&) {
    // Only a ValueError from the JSON parser leads here. Text that is bad in both formats ends
    // with the YAML reader's error.
    doc = load_yaml(text);
  }
  if (!doc.is_dict())
    throw core::ValueError(
        std::string("The top level of the AI config file must be an object (key-value pairs); got: ") +
        core::py_type_name(doc));
  return std::move(doc.as_dict());
}

TargetProfile target_from_ai(const std::string& path) {
  return target_from_dict(core::Value(read_ai_form(path)), "ai_import");
}

}  // namespace tess::engine::targets
