// The finding model shared by the rule checks, the report, the fixer and the change preview: one finding per
// judgement (passing ones included), an optional fix action that is the only hand-over from checking to
// fixing, the severity scale, the deviation tolerances and the small label tables every check uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/ordered_map.hpp"
#include "core/value.hpp"
#include "engine/checker/severity.hpp"

namespace tess::core {
class Regex;
}

namespace tess::engine::checker {

// What the fixer is to do for a finding. The fixer and the preview act only on findings that carry one.
struct FixAction {
  // Every member has an initializer, so that designated initialisation may name only what it sets.
  std::string dimension{};    // the fixer step it asks for (a dimension key, or "reference_numbered")
  core::Value value{};        // the target value of the correction (None, bool, number, text or mapping)
  std::string note{};         // optional human-readable explanation
  std::vector<int> levels{};  // heading levels it applies to; empty: not restricted

  // {"dimension", "value", "note", "levels"}
  nlohmann::ordered_json to_json() const;
  bool operator==(const FixAction&) const = default;
};

// One judgement of the check pass.
struct Finding {
  std::string dimension{};  // dimension key of the checked property ("margins", "font_size", "heading", ...)
  Severity severity{};
  std::string message{};   // English headline
  std::string expected{};  // what the target asks for, as display text
  std::string actual{};    // what the document shows, as display text
  // Origin of the expectation: "spec", "school", "user", "ai_import", a raw resolution tag as the target
  // recorded it, "document"/"doc" for statements about the document, or "" when no origin is known.
  std::string source{};
  std::optional<FixAction> fix{};

  // The six fields that the check output lists: dimension, severity, message, expected, actual, source.
  nlohmann::ordered_json to_json() const;
  bool operator==(const Finding&) const = default;
};

// Deviation tolerances: a deviation at or below the warn limit passes, at or below the fail limit warns,
// above it fails.
inline constexpr double MARGIN_TOL_WARN = 0.05;  // inch
inline constexpr double MARGIN_TOL_FAIL = 0.1;
inline constexpr double SIZE_TOL_WARN = 0.3;  // point
inline constexpr double SIZE_TOL_FAIL = 0.5;
inline constexpr double SPACING_TOL_WARN = 0.1;  // line-spacing multiple
inline constexpr double SPACING_TOL_FAIL = 0.15;
inline constexpr double INDENT_TOL_WARN = 0.06;  // inch
inline constexpr double INDENT_TOL_FAIL = 0.12;
inline constexpr double HEADER_TOL_WARN = 0.06;  // inch
inline constexpr double HEADER_TOL_FAIL = 0.12;
inline constexpr double SPACE_TOL_WARN = 0.8;  // point
inline constexpr double SPACE_TOL_FAIL = 1.5;
inline constexpr double REF_HANG_TOL_WARN = 0.03;  // inch
inline constexpr double REF_HANG_TOL_FAIL = 0.15;

// The least indent (inch) that counts as an indented Keywords line.
inline constexpr double KEYWORDS_INDENT_MIN_IN = 0.4;

// Display labels of paragraph alignment keys (expected and actual texts, fixer and report texts).
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> ALIGN_LABEL = {{
    {"left", "Left"},
    {"justify", "Justified"},
    {"center", "Center"},
    {"right", "Right"},
}};
// Alignment words of the abstract-heading descriptions.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> ALIGN_WORD = {{
    {"left", "left-aligned"},
    {"center", "centered"},
    {"right", "right-aligned"},
    {"justify", "justified"},
}};
// Examples of heading numbering schemes, named in heading findings and in the change preview.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 6> NUMBER_PREFIX_HINT = {{
    {"roman", "I., II., III."},
    {"upper_letter", "A., B., C."},
    {"number", "1., 2., 3."},
    {"number_paren", "1), 2), 3)"},
    {"lower_letter", "a), b), c)"},
    {"lower_roman", "i), ii), iii)"},
}};

// The entry of `key` in one of the label tables above, or unset.
template <std::size_t N>
std::optional<std::string_view> label_of(
    const std::array<std::pair<std::string_view, std::string_view>, N>& table, std::string_view key) {
  for (const auto& [k, v] : table)
    if (k == key) return v;
  return std::nullopt;
}
// ALIGN_LABEL of an alignment key, or the key itself when the table lacks it.
std::string align_label(std::string_view key);
// ALIGN_WORD of an alignment key, or the key itself.
std::string align_word(std::string_view key);
// NUMBER_PREFIX_HINT of a numbering style key, or the key itself.
std::string number_prefix_hint(std::string_view key);

// Patterns compiled once.
// A reference entry that already starts with "[n]", "(n)", "n." or "n)" followed by white space, or with
// "n." directly before its first word (anchored; the template reader's own pattern).
const core::Regex& HAS_LEADING_NUMBER_RE();
// A course code, an instructor title and a date on a student title page (searched anywhere).
const core::Regex& TP_COURSE_RE();
const core::Regex& TP_INSTRUCTOR_RE();
const core::Regex& TP_DATE_RE();

// Number of findings per severity word: always "pass", "info", "warn", "fail" in that order, then the word of
// any other severity in order of first appearance.
using SeverityCounts = core::OrderedMap<std::string, std::int64_t>;

SeverityCounts summarize(const std::vector<Finding>& findings);
nlohmann::ordered_json to_json(const SeverityCounts& counts);

}  // namespace tess::engine::checker
