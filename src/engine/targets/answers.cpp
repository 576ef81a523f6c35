/*
 * Reads loosely spelled answers into typed values and groups them into a TargetProfile.
 * target_from_dict unwraps the mapping, has coerce_answers read it field by field through
 * coerce_answer, and copies the results into the target with an origin tag. Per-level heading
 * formats take a separate path through coerce_heading_level. A running flag records whether an
 * answer regulates the format, and its final value decides between returning the target and
 * throwing.
 */
#include "engine/targets/answers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/targets/heading_rules.hpp"
#include "engine/targets/questionnaire_schema.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::targets {
namespace {

using core::Value;

template <class Range>
bool one_of(std::string_view s, const Range& set) {
  return std::find(set.begin(), set.end(), s) != set.end();
}

// Infinity and NaN mean nothing as a formatting value, whatever the field.
bool non_finite(const Value& v) {
  return v.is_float() && !std::isfinite(v.as_float());
}

// The value's text form without surrounding blanks.
std::string text_of(const Value& v) {
  return std::string(core::py_strip(core::py_str(v)));
}

// A yes/no answer of a heading level or of a "bool" field: a text is true only for a yes word.
bool truth_of(const Value& v) {
  // A text outside the yes words is false, not unreadable. Other values go by their truth, so 0 is
  // false and 2 is true.
  if (v.is_str()) return one_of(core::ascii_lower(text_of(v)), YES_WORDS);
  return core::py_truth(v);
}

// Only a zero-length text counts as absent. One made of blanks goes on to be read by its type.
bool absent(const Value* v) {
  return !v || v->is_none() || (v->is_str() && v->as_str().empty());
}

}  // namespace

std::optional<Value> coerce_answer(std::string_view type, const std::vector<std::string>& options,
                                   const Value& raw) {
  // This has to come before the type tests: a text field would otherwise keep the number's printed
  // form, and a "bool" field would take NaN as true.
  if (non_finite(raw)) return std::nullopt;
  if (type == "tri") {
    if (raw.is_bool()) return raw;
    std::string word = core::ascii_lower(text_of(raw));
    if (one_of(word, YES_WORDS)) return Value(true);
    if (one_of(word, NO_WORDS)) return Value(false);
    // Unlike "bool", an unknown word drops the answer here instead of reading as false.
    return std::nullopt;
  }
  if (type == "bool") return Value(truth_of(raw));
  if (type == "float") {
    if (auto d = core::py_float(raw)) return Value(*d);
    return std::nullopt;
  }
  if (type == "int") {
    if (auto i = core::py_int(raw)) return Value(*i);
    return std::nullopt;
  }
  if (type == "choice") {
    std::string text = text_of(raw);
    if (options.empty()) return Value(text);
    std::string wanted = core::ascii_lower(text);
    // The match ignores ASCII case but returns the schema's own spelling, so later exact
    // comparisons work: "Boxed" against an option "boxed" gives "boxed".
    for (auto opt : options)
      if (core::ascii_lower(opt) == wanted) return Value(opt);
    return std::nullopt;
  }
  return Value(text_of(raw));
}

core::OrderedMap<std::string, Value> coerce_answers(const core::Dict& raw) {
  core::OrderedMap<std::string, Value> out;
  // Walking the schema instead of the answers fixes the output order and means unknown keys are
  // never looked at.
  for (const auto& field : QUESTIONNAIRE_SCHEMA()) {
    const Value* v = raw.find(Value(field.key));
    if (absent(v)) continue;
    if (auto c = coerce_answer(field.type, field.options, *v)) out.set(field.key, std::move(*c));
  }
  return out;
}

// Each entry is judged alone, so an unreadable one is lost without harming the rest: size_pt "abc"
// with alignment " Center " leaves just alignment "center".
core::Dict coerce_heading_level(const Value& raw) {
  core::Dict out;
  if (!raw.is_dict()) return out;
  static constexpr std::array<std::string_view, 7> TRUTH_KEYS = {
      "bold", "italic", "run_in", "indent", "uppercase", "page_break_before", "small_caps"};
  static constexpr std::array<std::string_view, 5> DECIMAL_KEYS = {"indent_in", "size_pt", "space_before_pt",
                                                                   "space_after_pt", "line_spacing"};
  for (const auto& [k, v] : raw.as_dict()) {
    if (!k.is_str() || !one_of(k.as_str(), HEADING_LEVEL_KEYS)) continue;
    if (absent(&v) || non_finite(v)) continue;
    const std::string& key = k.as_str();
    if (one_of(key, TRUTH_KEYS)) {
      out.set(k, truth_of(v));
    } else if (key == "run_in_sep") {
      std::string sep = text_of(v);
      if (sep == "." || sep == ":") out.set(k, sep);
    } else if (one_of(key, DECIMAL_KEYS)) {
      if (auto d = core::py_float(v)) out.set(k, *d);
    } else if (key == "alignment") {
      std::string a = core::ascii_lower(text_of(v));
      if (one_of(a, HEADING_ALIGN)) out.set(k, a);
    } else if (key == "number_prefix") {
      std::string p = text_of(v);
      std::string lower = core::ascii_lower(p);
      // These words mean no numbering and leave the key out. A YAML 1.1 no arrives as a boolean,
      // whose lower-cased text is "false". The forms below are matched with their case, so "roman"
      // is kept and "Roman" is not.
      if (lower == "none" || lower == "no" || lower == "false") continue;
      if (one_of(p, HEADING_PREFIX)) out.set(k, p);
    } else if (key == "font_family") {
      std::string f = text_of(v);
      if (!f.empty()) out.set(k, f);
    }
  }
  return out;
}

// Later steps build on earlier ones: unwrapping and lifting must finish before coerce_answers
// runs, the style must be known before its defaults are filled in, and the heading formats must be
// stored before the last check of whether anything is regulated.
TargetProfile target_from_dict(const Value& data, std::string_view source) {
  if (!data.is_dict())
    throw core::ValueError(std::string("The answers must be an object (key-value pairs); got: ") +
                           core::py_type_name(data));
  // 1-3. Unwrap once, then lift the page answers that the top level does not give itself.
  core::Dict work = data.as_dict();
  // The first of these names that holds a mapping wins, and whatever stood beside it is dropped:
  // {"filled": {...}, "columns": 2} loses its columns. A name with any other kind of value is
  // passed over.
  for (const char* wrapper : {"filled", "data", "answers", "responses"}) {
    const Value* inner = work.find(Value(wrapper));
    if (inner && inner->is_dict()) {
      // inner points into work, so the mapping is copied out first; assigning it to work directly
      // would overwrite the source while reading it.
      core::Dict unwrapped = inner->as_dict();
      work = std::move(unwrapped);
      break;
    }
  }
  if (const Value* page = work.find(Value("page")); page && page->is_dict()) {
    // The copy keeps the loop independent of work, which grows while the entries are added. A key
    // already at the top level blocks the page's one, even when its value is None: columns 2
    // outside and 1 under "page" gives 2.
    core::Dict lifted = page->as_dict();
    for (const auto& [k, v] : lifted)
      if (!work.contains(k)) work.set(k, v);
  }

  // 4. Read every answer by its schema type.
  const auto coerced = coerce_answers(work);
  // The pointers returned point into coerced, which stays unchanged until the function ends.
  auto answered = [&](std::string_view key) -> const Value* {
    const Value* v = coerced.get(std::string(key));
    return v && !v->is_none() ? v : nullptr;
  };

  // 5 and 7. Group into the target, each value tagged with the origin, in a fixed order.
  TargetProfile t;
  t.source = std::string(source);
  t.spec_key.reset();
  const std::string origin(source);
  bool regulated = false;  // anything besides the reference hanging indent and numbering
  // Stores a value, its origin tag and its effect on the flag together. With counts false the
  // value is kept but cannot by itself make the form acceptable.
  auto admit = [&](std::string_view key, const Value& v, bool counts = true) {
    t.set(key, v);
    t.resolution.set(std::string(key), origin);
    regulated = regulated || counts;
  };
  auto admit_group = [&](const auto& keys) {
    for (auto key : keys)
      if (const Value* v = answered(key)) admit(key, *v);
  };

  // A font names one face, or a CJK face and a Latin face for the two slots; anything else would be written
  // as one unknown font name into every run.
  auto refuse_malformed_font = [](const std::string& field, const Value* v) {
    if (v != nullptr && v->is_str() && !reader::split_font_value(v->as_str()))
      throw core::ValueError(
          field + ": \"" + v->as_str() +
          "\" names more faces than one Chinese and one Latin font. Give one font, or a Chinese "
          "and a Latin font separated by a comma, e.g. \"宋体, Times New Roman\".");
  };
  refuse_malformed_font("font_family", answered("font_family"));
  refuse_malformed_font("reference_font_family", answered("reference_font_family"));
  // Page values go into their own map instead of through admit, so the tag and the flag are set by
  // hand here.
  for (auto key : TargetProfile::PAGE_KEYS) {
    if (const Value* v = answered(key)) {
      t.page.set(std::string(key), *v);
      t.resolution.set(std::string(key), origin);
      regulated = true;
    }
  }
  // A count of 0 is stored and tagged but does not count as regulating anything.
  if (const Value* v = answered("heading_levels")) admit("heading_levels", *v, py_truth(*v));
  for (auto key : {"columns", "paper_size", "page_number_position"})
    if (const Value* v = answered(key)) admit(key, *v);
  admit_group(TargetProfile::TITLE_PAGE_KEYS);
  admit_group(TargetProfile::ABSTRACT_KEYS);
  admit_group(TargetProfile::RUNNING_HEAD_KEYS);
  admit_group(TargetProfile::CAPTION_KEYS);
  admit_group(TargetProfile::TABLE_KEYS);
  // The value is compared with the accepted words again, and any other text is left out without an
  // error. The equation answers below are treated alike.
  if (const Value* v = answered("table_lines");
      v && v->is_str() && (v->as_str() == "three_line" || v->as_str() == "boxed"))
    admit("table_lines", *v);
  admit_group(TargetProfile::EQUATION_KEYS);
  if (const Value* v = answered("equation_alignment");
      v && v->is_str() && (v->as_str() == "center" || v->as_str() == "left"))
    admit("equation_alignment", *v);
  if (const Value* v = answered("equation_number_position");
      v && v->is_str() && (v->as_str() == "right" || v->as_str() == "none"))
    admit("equation_number_position", *v);
  if (const Value* v = answered("equation_font_family"); v && v->is_str() && !v->as_str().empty())
    admit("equation_font_family", *v);
  admit_group(TargetProfile::TOC_KEYS);
  std::optional<std::string> style;
  // Only a listed key sets style, so get_spec below is asked for nothing else, and an unlisted one
  // also skips the style's defaults.
  if (const Value* v = answered("reference_style");
      v && v->is_str() && one_of(v->as_str(), REFERENCE_STYLE_KEYS)) {
    style = v->as_str();
    admit("reference_style", *v);
  }
  // These test for an answer, not for its truth: a hanging indent of 0 or a "no" to numbering
  // still counts as answered, and the style's default does not replace it.
  const bool hang_answered = answered("reference_hanging_indent_in") != nullptr;
  const bool numbered_answered = answered("reference_numbered") != nullptr;
  if (const Value* v = answered("reference_hanging_indent_in"))
    admit("reference_hanging_indent_in", *v, false);
  if (const Value* v = answered("reference_numbered")) admit("reference_numbered", *v, false);
  admit_group(TargetProfile::REFERENCE_KEYS);

  // 8. A chosen style fills in what its entries need and the answers left open.
  if (style) {
    const ReferenceRule& rule = get_spec(*style).reference;
    // The default is written straight to the field, not through admit, so it takes neither the
    // form's origin tag nor part in the flag.
    if (!hang_answered) {
      t.reference_hanging_indent_in = rule.hanging_indent_in;
      t.resolution.set("reference_hanging_indent_in", "spec");
    }
    if (!numbered_answered) {
      t.reference_numbered = rule.numbered;
      t.resolution.set("reference_numbered", "spec");
    }
  }

  // 6. Per-level heading formats, from heading_formats or, when that is empty, its alias.
  const Value* formats = work.find(Value("heading_formats"));
  // An empty mapping is falsy and gives way to the alias. A non-empty value of the wrong kind,
  // such as a text, does not, and then no level is read.
  if (!formats || !core::py_truth(*formats)) formats = work.find(Value("headingLevels"));
  if (formats && formats->is_dict()) {
    for (const auto& [k, v] : formats->as_dict()) {
      // JSON can only give level keys as text, YAML also as numbers; "2" and 2 both become level
      // 2.
      std::optional<std::int64_t> level = core::py_int(k);
      if (!level || !v.is_dict()) continue;
      core::Dict rule = coerce_heading_level(v);
      refuse_malformed_font("heading level " + std::to_string(*level) + " font_family",
                            rule.find(Value("font_family")));
      // A level with nothing readable gets no entry, so it cannot make the form look filled in.
      if (!rule.empty()) t.heading_formats.set(*level, std::move(rule));
    }
  }

  // 9. Heading entries. Formats given for some levels say nothing of how many levels a paper may use: only
  // an answered count limits them.
  if (!t.heading_formats.empty()) {
    t.resolution.set("heading_formats", origin);
    // With an answered count the formats add nothing to the flag, since that count was weighed
    // when it was admitted. Without one, any level but 0 regulates: formats for level 0 alone do
    // not.
    if (!answered("heading_levels"))
      for (const auto& kv : t.heading_formats) regulated = regulated || kv.first != 0;
  }

  // 10. Answers that regulate nothing are almost always a malformed or wrongly wrapped form.
  if (!regulated)
    throw core::ValueError(
        "No valid format fields could be parsed from the input (margins, font, reference style, and heading "
        "levels are all empty). Check that the YAML/JSON is well-formed, or that it contains wrapper fields "
        "such as 'filled'.");
  return t;
}

}  // namespace tess::engine::targets
