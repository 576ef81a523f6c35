/*
 * Settles which format rule applies to a heading and puts such rules into words.
 * resolve_heading_formats builds the table from one of three sources, reading explicit mappings
 * through heading_level_format_from_dict. rule_for_level then looks up a single level, and
 * rule_over_sections adjusts the rule found for a heading that has stand-alone sections below it.
 * describe_heading supplies the text wherever a rule is read without one or is changed.
 * size_for_font stands apart and only compares font names.
 */
#include "engine/targets/heading_rules.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/number.hpp"
#include "core/unicode.hpp"

namespace tess::engine::targets {
namespace {

using core::Value;

std::string text_form(const Value& v) {
  return v.is_str() ? v.as_str() : core::py_str(v);
}

std::string stripped(const Value& v) {
  return std::string(core::py_strip(text_form(v)));
}

bool is_empty_text(const Value& v) {
  return v.is_str() && v.as_str().empty();
}

template <std::size_t N>
bool one_of(std::string_view s, const std::array<std::string_view, N>& words) {
  return std::find(words.begin(), words.end(), s) != words.end();
}

// Unset or "" -> unset; a text -> true for the true words, false otherwise (blanks too); anything else
// -> its truth.
std::optional<bool> read_tri(const Value* v) {
  if (!v || v->is_none() || is_empty_text(*v)) return std::nullopt;
  if (v->is_str()) {
    static constexpr std::array<std::string_view, 4> TRUE_WORDS = {"1", "true", "yes", "y"};
    return one_of(core::py_lower(core::py_strip(v->as_str())), TRUE_WORDS);
  }
  return core::py_truth(*v);
}

// Unset or "" -> unset; a number -> its decimal value; a text spelling a number -> that number. Infinite
// and NaN values are unreadable like any other value that does not convert.
std::optional<double> read_number(const Value* v) {
  if (!v || v->is_none() || is_empty_text(*v)) return std::nullopt;
  std::optional<double> out;
  if (v->is_number()) {
    out = v->to_double();
  } else if (v->is_str()) {
    out = core::py_parse_float(v->as_str());
  }
  // The test follows both branches because Python's number syntax also accepts texts such as "inf"
  // and "nan".
  if (out && !std::isfinite(*out)) return std::nullopt;
  return out;
}

const Value* lookup(const core::Dict& d, std::string_view key) {
  return d.find(Value(key));
}

}  // namespace

HeadingFormatTable generic_heading_formats(std::optional<std::int64_t> level_count) {
  // An unset, zero or negative count gives one level, and 12 gives 9. The clamp also bounds the
  // loop below.
  const std::int64_t count = std::clamp<std::int64_t>(level_count.value_or(0), 1, MAX_GENERIC_HEADING_LEVELS);
  HeadingFormatTable out;
  for (std::int64_t level = 1; level <= count; ++level) {
    HeadingLevelFormat f;
    f.bold = true;
    if (level == 1) {
      f.alignment = "center";
      f.desc = "centered, bold";
    } else if (level == 2) {
      f.alignment = "left";
      f.desc = "flush-left, bold";
    } else {
      f.alignment = "left";
      f.italic = true;
      f.desc = "flush-left, bold italic";
    }
    out[level] = f;
  }
  return out;
}

HeadingFormatTable resolve_heading_formats(const HeadingFormatMap& explicit_rules,
                                           const HeadingFormatTable& spec_rules,
                                           std::optional<std::int64_t> level_count) {
  // This branch returns even when no level from 1 upwards is left. Explicit rules for level 0
  // alone therefore give an empty table, not the specification's rules.
  if (!explicit_rules.empty()) {
    // Only the levels that are there, from 1 upwards: a huge level number costs nothing.
    std::vector<std::int64_t> levels;
    for (const auto& [level, rule] : explicit_rules)
      if (level >= 1) levels.push_back(level);
    std::sort(levels.begin(), levels.end());
    HeadingFormatTable out;
    for (auto level : levels) out[level] = heading_level_format_from_dict(*explicit_rules.get(level));
    return out;
  }
  if (!spec_rules.empty()) return spec_rules;
  return generic_heading_formats(level_count.value_or(0));
}

HeadingLevelFormat heading_level_format_from_dict(const Value& raw) {
  if (raw.is_dict()) return heading_level_format_from_dict(raw.as_dict());
  // An empty mapping still yields a usable rule: separator ".", the flags false, and the
  // description "format not specified".
  return heading_level_format_from_dict(core::Dict{});
}

HeadingLevelFormat heading_level_format_from_dict(const core::Dict& raw) {
  HeadingLevelFormat f;
  auto present = [&](std::string_view key) -> const Value* {
    const Value* v = lookup(raw, key);
    return (v && !v->is_none()) ? v : nullptr;
  };

  if (const Value* v = present("alignment")) {
    std::string word = core::py_lower(stripped(*v));
    if (one_of(word, HEADING_ALIGN)) f.alignment = word;
  }
  if (const Value* v = present("number_prefix")) {
    std::string form = stripped(*v);
    if (one_of(form, HEADING_PREFIX)) f.number_prefix = form;
  }
  // A text of blanks passes the test and is stored as an empty name, which describe_heading and
  // size_for_font both treat as no font.
  if (const Value* v = present("font_family"); v && !is_empty_text(*v)) f.font_family = stripped(*v);

  // These four keep unset apart from false, so a rule can forbid something or say nothing about
  // it. The three after them have no such middle state, and unset becomes false.
  f.bold = read_tri(lookup(raw, "bold"));
  f.italic = read_tri(lookup(raw, "italic"));
  f.small_caps = read_tri(lookup(raw, "small_caps"));
  f.page_break_before = read_tri(lookup(raw, "page_break_before"));
  f.run_in = read_tri(lookup(raw, "run_in")).value_or(false);
  f.indent = read_tri(lookup(raw, "indent")).value_or(false);
  f.uppercase = read_tri(lookup(raw, "uppercase")).value_or(false);

  f.indent_in = read_number(lookup(raw, "indent_in"));
  f.size_pt = read_number(lookup(raw, "size_pt"));
  f.space_before_pt = read_number(lookup(raw, "space_before_pt"));
  f.space_after_pt = read_number(lookup(raw, "space_after_pt"));
  f.line_spacing = read_number(lookup(raw, "line_spacing"));

  const Value* desc = present("desc");
  f.desc = desc ? stripped(*desc) : std::string();
  const Value* sep = present("run_in_sep");
  std::string sep_text = sep ? stripped(*sep) : std::string();
  f.run_in_sep = (sep_text == "." || sep_text == ":") ? sep_text : ".";

  // This must stay last, as the description is made from the fields set above. A description given
  // in the mapping is kept as it is.
  if (f.desc.empty()) f.desc = describe_heading(f);
  return f;
}

// The "heading_formats" tag comes first because the headings may have been decided by another
// source than the rest of the target.
std::string heading_rules_origin(const TargetProfile& target) {
  if (const std::string* entry = target.resolution.get("heading_formats")) return *entry;
  return target.source.empty() ? "school" : target.source;
}

bool deeper_levels_take_deepest_rule(const TargetProfile& target) {
  // Only the start of the tag is compared, so longer tags beginning with "school" count too. A
  // target with neither tag nor source also ends up here as "school".
  return !heading_rules_origin(target).starts_with("school");
}

// With rules for levels 1, 2 and 4, level 3 is a gap and takes the rule of 4. Level 6 takes it
// only if deeper holds and level 4 has no number prefix. The result points into rules, so the
// table must outlive it and stay unchanged.
const HeadingLevelFormat* rule_for_level(const HeadingFormatTable& rules, std::int64_t level, bool deeper) {
  if (rules.empty()) return nullptr;
  if (auto it = rules.find(level); it != rules.end()) return &it->second;
  if (rules.size() == 1) return nullptr;
  const HeadingLevelFormat& deepest = rules.rbegin()->second;
  // The numbering test applies only past the deepest level; a gap takes the deepest rule even when
  // that is numbered.
  if (level > rules.rbegin()->first &&
      (!deeper || (deepest.number_prefix && !deepest.number_prefix->empty())))
    return nullptr;
  return &deepest;
}

// Works on a copy, so the table keeps its run-in rule for the level's other headings.
HeadingLevelFormat rule_over_sections(const HeadingFormatTable& rules, const HeadingLevelFormat& rule,
                                      std::uint64_t standalone_below, bool deeper) {
  if (!rule.run_in) return rule;
  bool sinks = false;
  // Bit 0 is ignored, and the bound of 64 keeps the shift within the width of the mask. A mask of
  // 8 has only bit 3 set and so tests level 3 alone; the loop stops at the first level that
  // settles the matter.
  for (std::int64_t level = 1; level < 64 && !sinks; ++level) {
    if ((standalone_below & (std::uint64_t{1} << level)) == 0) continue;
    const HeadingLevelFormat* below = rule_for_level(rules, level, deeper);
    sinks = below == nullptr || !below->run_in;
  }
  if (!sinks) return rule;
  HeadingLevelFormat out = rule;
  out.run_in = false;
  out.indent = false;
  // indent_in has to go together with indent, because a width left here would still be described
  // as a first-line indent.
  out.indent_in.reset();
  // Italic becomes unset, not false: the rule stops asking for it but does not forbid it. An
  // explicit false stays.
  if (out.italic == true) out.italic.reset();
  // The copied description would still speak of a run-in heading, so it is made anew.
  out.desc = describe_heading(out);
  return out;
}

std::string describe_heading(const HeadingLevelFormat& rule) {
  std::vector<std::string> parts;
  if (rule.alignment && !rule.alignment->empty()) {
    // The word itself is the fallback, so an alignment without a label is still named.
    std::string label = *rule.alignment;
    for (const auto& [word, text] : HEADING_ALIGN_LABELS)
      if (word == *rule.alignment) label = text;
    parts.push_back(label);
  }
  if (rule.bold == true) parts.emplace_back("bold");
  if (rule.italic == true) parts.emplace_back("italic");
  if (rule.uppercase) parts.emplace_back("uppercase");
  if (rule.font_family && !rule.font_family->empty()) parts.push_back(*rule.font_family);
  if (rule.size_pt && *rule.size_pt != 0) parts.push_back(core::fmt_g(*rule.size_pt) + " pt");
  std::optional<double> indent = rule.indent_in;
  // An indent without a width is described as 0.5 in. A stated width wins over the flag, and a
  // width of 0 prints nothing.
  if (!indent && rule.indent) indent = 0.5;
  if (indent && *indent != 0) parts.push_back("first-line indent " + core::fmt_g(*indent) + " in");
  if (rule.number_prefix && !rule.number_prefix->empty())
    parts.push_back("numbered (" + *rule.number_prefix + ")");
  if (rule.run_in) parts.emplace_back("run-in with body text");
  if (rule.page_break_before == true) parts.emplace_back("page break before");
  // An unset value equals neither true nor false, so it adds no words; only an explicit false is
  // described as a ban.
  if (rule.page_break_before == false) parts.emplace_back("no page break before");
  // Two zeros are joined into one phrase. With 0 before and 6 after, the other branch gives "0 pt
  // before, 6 pt after", as a zero is a requirement here, not a gap.
  if (rule.space_before_pt && rule.space_after_pt && *rule.space_before_pt == 0 &&
      *rule.space_after_pt == 0) {
    parts.emplace_back("no extra space above or below");
  } else {
    if (rule.space_before_pt) parts.push_back(core::fmt_g(*rule.space_before_pt) + " pt before");
    if (rule.space_after_pt) parts.push_back(core::fmt_g(*rule.space_after_pt) + " pt after");
  }
  if (rule.line_spacing) parts.push_back(core::fmt_g(*rule.line_spacing) + "x line spacing");
  if (parts.empty()) return "format not specified";
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += ", ";
    out += parts[i];
  }
  return out;
}

namespace {

// Quotes and all white space removed, lower-cased: "Times New Roman", "'TIMES  new roman'" and
// "TimesNewRoman" all read alike.
std::string normalise_font(std::string_view name) {
  std::string out;
  std::size_t pos = 0;
  while (pos < name.size()) {
    std::size_t start = pos;
    // The decoder moves pos past what it read, which is what ends the loop. Bytes that do not
    // decode give no code point and are copied unchanged.
    auto cp = core::decode_utf8_at(name, pos);
    if (cp && (core::py_isspace(*cp) || *cp == U'\'' || *cp == U'"')) continue;
    out.append(name.substr(start, pos - start));
  }
  return core::py_lower(out);
}

}  // namespace

std::optional<double> size_for_font(const std::optional<std::string>& font, const FontSizeTable& table) {
  if (!font || font->empty() || table.empty()) return std::nullopt;
  const std::string wanted = normalise_font(*font);
  // Both sides are normalised alike, so the table may spell its names freely. If two entries
  // normalise to the same name, the first one decides.
  for (const auto& [name, size] : table)
    if (normalise_font(name) == wanted) return size;
  return std::nullopt;
}

}  // namespace tess::engine::targets
