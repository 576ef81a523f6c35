#include "cli/gui_host.hpp"

#include <exception>
#include <nlohmann/json.hpp>

#include "cli/version_info.hpp"
#include "core/value_json.hpp"
#include "engine/targets/questionnaire_schema.hpp"
#include "engine/targets/target_from_spec.hpp"

namespace tess::cli {

namespace {

const char* host_app_version() {
  static std::string version;
  version = app_version();
  return version.c_str();
}

// --- questionnaire ---
// The texts handed over stay valid until the next call of the same entry (the window calls from
// one thread only).

const char* host_questionnaire_schema_json() {
  static const std::string text = questionnaire_schema_json();
  return text.c_str();
}

const char* host_spec_target_json(const char* key) {
  static std::string text;
  try {
    text = spec_target_json(key != nullptr ? key : "");
    return text.c_str();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

std::string questionnaire_schema_json() {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& f : engine::targets::QUESTIONNAIRE_SCHEMA()) {
    nlohmann::ordered_json record;
    record["key"] = f.key;
    record["label"] = f.label;
    record["group"] = f.group;
    record["type"] = f.type;
    if (f.type == "choice") record["options"] = f.options;
    record["default"] = core::to_json(f.default_value);
    if (f.unit) record["unit"] = *f.unit;
    if (f.range) record["range"] = {core::to_json(f.range->first), core::to_json(f.range->second)};
    record["help"] = f.help;
    list.push_back(std::move(record));
  }
  return core::dump_json(list, -1);
}

std::string spec_target_json(const std::string& key) {
  return core::dump_json(engine::targets::target_from_spec(key).to_value(), -1);
}

TessHostApi host_api() {
  TessHostApi host{};
  host.version = TESS_GUI_API_VERSION;
  host.size = sizeof(TessHostApi);
  host.app_version = &host_app_version;
  // --- questionnaire ---
  host.questionnaire_schema_json = &host_questionnaire_schema_json;
  host.spec_target_json = &host_spec_target_json;
  return host;
}

}  // namespace tess::cli
