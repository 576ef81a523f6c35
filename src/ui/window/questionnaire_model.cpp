// The questionnaire schema as the window receives it from the engine, and the small helpers that
// the dialog's parts share.

#include <algorithm>
#include <cmath>

#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/value_json.hpp"
#include "ui/tk/interp.hpp"
#include "ui/window/entry.hpp"
#include "ui/window/questionnaire.hpp"

namespace tess::ui::window {

namespace {

// Keeps a missing or non-string entry (nullopt) apart from a string that is present but empty.
// text_or_empty gives up that difference for members where both mean the same.
std::optional<std::string> opt_text(const core::Dict& record, const char* name) {
  const core::Value* v = record.find(name);
  if (v == nullptr || !v->is_str()) return std::nullopt;
  return v->as_str();
}

std::string text_or_empty(const core::Dict& record, const char* name) {
  return opt_text(record, name).value_or("");
}

}  // namespace

std::vector<QuestionnaireField> parse_questionnaire_schema(std::string_view json) {
  // Only a wrong top level is an error. An item that is no mapping, or has no non-empty string
  // key, is skipped, and a member of the wrong type is treated as absent, so one odd entry does
  // not cost the rest of the schema. The order of the list is kept, and repeated keys are not
  // merged.
  const core::Value data = core::parse_json_text(json);
  if (!data.is_list()) throw core::ValueError("the questionnaire schema is not a list");
  std::vector<QuestionnaireField> out;
  for (const core::Value& item : data.as_list()) {
    if (!item.is_dict()) continue;
    const core::Dict& record = item.as_dict();
    QuestionnaireField f;
    f.key = text_or_empty(record, "key");
    if (f.key.empty()) continue;
    f.label = opt_text(record, "label");
    f.group = text_or_empty(record, "group");
    f.type = text_or_empty(record, "type");
    if (const core::Value* options = record.find("options"); options != nullptr && options->is_list())
      for (const core::Value& o : options->as_list())
        if (o.is_str()) f.options.push_back(o.as_str());
    // The default is taken over with whatever type it has; q_field later decides by that type.
    if (const core::Value* d = record.find("default")) f.default_value = *d;
    f.unit = opt_text(record, "unit");
    // A range needs exactly two elements, but their types are not checked: [1, null] is kept as a
    // pair whose second bound is None, while [1] leaves the field without a range.
    if (const core::Value* r = record.find("range"); r != nullptr && r->is_list() && r->as_list().size() == 2)
      f.range = std::make_pair(r->as_list()[0], r->as_list()[1]);
    f.help = opt_text(record, "help");
    out.push_back(std::move(f));
  }
  return out;
}

const std::vector<QuestionnaireField>& questionnaire_schema() {
  // Read once; while the engine is not reachable the schema is empty and asked for again.
  static std::vector<QuestionnaireField> schema;
  // Set only after parsing has succeeded, so an exception leaves it false and the next call tries
  // again. A schema that parses to an empty list counts as loaded.
  static bool loaded = false;
  if (!loaded) {
    const HostServices& host = host_services();
    if (host.questionnaire_schema_json) {
      schema = parse_questionnaire_schema(host.questionnaire_schema_json());
      loaded = true;
    }
  }
  return schema;
}

int questionnaire_width(double scale, int screen_w) {
  // At scale 1.5 the wish is 1260 pixels: a 1920 pixel screen grants it, a 1024 pixel screen cuts
  // it to 1008, which leaves 8 pixels on either side.
  return std::min(static_cast<int>(840 * scale), screen_w - 16);
}

int left_edge_on_screen(int x, int screen_w, int width) {
  // The right edge is limited first, the left edge last, so the left margin wins when both cannot
  // hold. With x = 900, a 1280 pixel screen and a width of 840, the result is min(900, 432) = 432;
  // for a window wider than the screen it is 8.
  return std::max(8, std::min(x, screen_w - width - 8));
}

FieldRangeMap field_ranges(const std::vector<QuestionnaireField>& schema) {
  // A field without a range gets no entry, so a lookup has to allow for a missing key.
  FieldRangeMap out;
  for (const auto& f : schema)
    if (f.range) out.set(f.key, *f.range);
  return out;
}

QuestionnaireFieldText field_text(const QuestionnaireField& field) {
  return QuestionnaireFieldText{field.key, field.label, field.unit, field.help};
}

std::optional<core::Dict> spec_target(const std::string& key) {
  // nullopt covers three cases alike: the service is not set, it has no answer for this key, or
  // its JSON is not a mapping. Exceptions are not caught here and reach the caller.
  const HostServices& host = host_services();
  if (!host.spec_target_json) return std::nullopt;
  const std::optional<std::string> json = host.spec_target_json(key);
  if (!json) return std::nullopt;
  core::Value data = core::parse_json_text(*json);
  if (!data.is_dict()) return std::nullopt;
  return std::move(data.as_dict());
}

core::Value opt_val(const OptionPairs& opts, std::string_view disp) {
  // The match is exact, so disp must come from the same language as the pairs. If two options
  // share a display text, the first one is returned.
  for (const auto& [value, shown] : opts)
    if (shown == disp) return value;
  return core::Value();
}

OptionPairs choice_pairs(std::string_view lang, std::string_view key,
                         const std::vector<std::string>& values) {
  OptionPairs out;
  out.reserve(values.size());
  // Each raw value is paired with the text q_field shows for it, in the given order, so opt_val
  // can turn a pick back into its value.
  for (const std::string& v : values) out.emplace_back(core::Value(v), questionnaire_option(lang, key, v));
  return out;
}

std::string text_form(const core::Value& v) {
  return core::py_str(v);
}

std::optional<double> number_text(std::string_view trimmed) {
  // The caller trims the text beforehand; an empty entry counts as no number without being parsed.
  if (trimmed.empty()) return std::nullopt;
  return core::py_parse_float_any(trimmed);
}

std::string bound_text(const core::Value& bound) {
  return core::py_str(bound);
}

std::string entry_text(const FieldEntry& entry) {
  auto& ip = tk::interp();
  // A Bool combobox was created without a variable, so its text comes from the widget, which must
  // still exist. In both cases the result is the text on screen, such as the translated yes, not a
  // raw value.
  if (entry.kind == FieldKind::Bool) return ip.call({entry.item, "get"});
  return ip.get_var(entry.item);
}

void set_entry_text(const FieldEntry& entry, const std::string& text) {
  auto& ip = tk::interp();
  // Follows the same split as entry_text. The text must already be in display form: setting a
  // combobox from code does not check it against the list.
  if (entry.kind == FieldKind::Bool) {
    ip.call({entry.item, "set", text});
    return;
  }
  ip.set_var(entry.item, text);
}

const FieldEntry* QuestionnaireStore::find(std::string_view key) const {
  return fields.get(std::string(key));
}

}  // namespace tess::ui::window
