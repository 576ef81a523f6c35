/*
 * Finds the style record that applies to a key or a target and answers display questions about it.
 * The lookups end in get_spec, which scans SPECS() and falls back to "Other", so callers get a
 * record even for an unknown key.
 */
#include "engine/targets/specs.hpp"

#include "engine/targets/target_profile.hpp"

namespace tess::engine::targets {

const StyleSpec& get_spec(std::string_view key) {
  const StyleSpec* other = nullptr;
  for (const auto& entry : SPECS()) {
    if (entry.key == key) return *entry.spec;
    // Noted on the way because "Other" is not the last row: "IEEE" follows it. The table must keep
    // an "Other" row, or the final dereference would hit null.
    if (entry.key == "Other") other = entry.spec;
  }
  return *other;
}

const StyleSpec& get_spec(const std::optional<std::string>& key) {
  return key ? get_spec(std::string_view(*key)) : get_spec(std::string_view("Other"));
}

// A non-empty spec_key decides alone, even when it is unknown and yields Other. A reference_style
// of "IEEE" gives the conference record, and "custom" gives Other.
const StyleSpec& resolve_spec(const TargetProfile& target) {
  if (target.spec_key && !target.spec_key->empty()) return get_spec(*target.spec_key);
  if (target.reference_style && !target.reference_style->empty()) return get_spec(*target.reference_style);
  return get_spec(std::string_view("Other"));
}

bool spec_is_baseline(const TargetProfile& target) {
  return target.spec_key && !target.spec_key->empty() && *target.spec_key != "Other";
}

bool own_abstract_heading_rule(const TargetProfile& target) {
  // A built-in style's values are copied into the target too, each marked as the specification's.
  auto own = [&](bool set, const char* key) {
    const std::string* origin = target.resolution.get(std::string(key));
    // A value with no recorded origin counts as the target's own.
    return set && (origin == nullptr || *origin != "spec");
  };
  return own(target.abstract_heading_alignment.has_value(), "abstract_heading_alignment") ||
         own(target.abstract_heading_bold.has_value(), "abstract_heading_bold") ||
         own(target.abstract_heading_italic.has_value(), "abstract_heading_italic");
}

std::string spec_display(std::string_view key) {
  for (const auto& [k, name] : SPEC_DISPLAY)
    if (k == key) return std::string(name);
  return std::string(key);
}

std::optional<std::string> spec_display(const std::optional<std::string>& key) {
  if (!key) return std::nullopt;
  return spec_display(std::string_view(*key));
}

// The pointers refer to the shared records, so the caller must not delete them.
std::vector<const StyleSpec*> list_specs() {
  std::vector<const StyleSpec*> out;
  for (auto key : SPEC_ORDER) out.push_back(&get_spec(key));
  return out;
}

}  // namespace tess::engine::targets
