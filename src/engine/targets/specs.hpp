// Looking up the built-in style specifications: by key, from a target, for display.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/targets/spec_tables.hpp"
#include "engine/targets/style_spec.hpp"

namespace tess::engine::targets {

struct TargetProfile;

// The specification of a key (exact match, case included); any other key, unset included, gives Other.
// The records are shared for the whole process.
const StyleSpec& get_spec(std::string_view key);
inline const StyleSpec& get_spec(const std::string& key) {
  return get_spec(std::string_view(key));
}
inline const StyleSpec& get_spec(const char* key) {
  return get_spec(std::string_view(key));
}
const StyleSpec& get_spec(const std::optional<std::string>& key);

// The one specification that applies to a target: its spec_key when set and not empty, else its
// reference_style when set and not empty, else Other. Checker, fixer, preview, report, command line and
// window all resolve through here so that a check and its fix never use different specifications.
const StyleSpec& resolve_spec(const TargetProfile& target);

// True when the user chose a built-in style for the whole document: spec_key set, not empty, not "Other".
// Page values, heading levels and rules, and title-page values come from a specification only then.
bool spec_is_baseline(const TargetProfile& target);

// The target states an abstract-heading look of its own (a form, questionnaire or template does): a value
// whose origin is not the built-in style's.
bool own_abstract_heading_rule(const TargetProfile& target);

// The display name of a key; the key itself when it has none (Other); unset for an unset key.
std::optional<std::string> spec_display(const std::optional<std::string>& key);
std::string spec_display(std::string_view key);
inline std::string spec_display(const std::string& key) {
  return spec_display(std::string_view(key));
}
inline std::string spec_display(const char* key) {
  return spec_display(std::string_view(key));
}

// The specifications of SPEC_ORDER, in that order (Other last).
std::vector<const StyleSpec*> list_specs();

}  // namespace tess::engine::targets
