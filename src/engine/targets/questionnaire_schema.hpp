// The questionnaire schema: every value a user can state by hand (a manual questionnaire or an AI-filled
// form), with its Chinese label, dialog section, type, choices, starting value, unit, range and help, and
// the small tables that the converters, the merge and the page overrides share.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ordered_map.hpp"
#include "core/value.hpp"
#include "engine/targets/heading_rules.hpp"

namespace tess::engine::targets {

struct QuestionnaireField {
  std::string key;    // the target field name or page key it sets
  std::string label;  // Chinese
  std::string group;  // "page", "table", "heading", "reference", "equation" (the dialog section)
  std::string type;   // "float", "int", "str", "bool", "tri", "choice"
  std::vector<std::string> options;  // "choice" entries only, in display order
  core::Value default_value;         // a number, a text or false; "" means the field starts unregulated
  std::optional<std::string> unit;   // absent on table_gap_ratio; readers treat that as ""
  std::optional<std::pair<core::Value, core::Value>> range;  // inclusive; ints for the "int" fields
  std::string help;                                          // Chinese
};

// The 74 entries, in schema order (answers are coerced and the dialog lists its fields in this order).
const std::vector<QuestionnaireField>& QUESTIONNAIRE_SCHEMA();
// The entry of a key, or nullptr.
const QuestionnaireField* find_questionnaire_field(std::string_view key);

// Key -> (minimum, maximum) of every entry with a range, in schema order (42 entries).
using FieldRangeMap = core::OrderedMap<std::string, std::pair<core::Value, core::Value>>;
const FieldRangeMap& FIELD_RANGES();

// The page-number positions a target may require, and where each puts the number. The layout also places
// "top-center", which only a school template's comment can state.
inline constexpr std::array<std::string_view, 3> PAGE_NUMBER_POSITIONS = {"top-right", "bottom-center",
                                                                          "bottom-right"};
struct PageNumberPlacement {
  std::string_view position;
  std::string_view part;       // "header" or "footer"
  std::string_view alignment;  // "right" or "center"
};
inline constexpr std::array<PageNumberPlacement, 4> PAGE_NUMBER_LAYOUT = {{
    {"top-right", "header", "right"},
    {"bottom-center", "footer", "center"},
    {"bottom-right", "footer", "right"},
    {"top-center", "header", "center"},
}};
// The placement of a position, or nullptr.
const PageNumberPlacement* page_number_layout(std::string_view position);

// The ten numeric page keys (the other two, font_family and body_alignment, are text).
inline constexpr std::array<std::string_view, 10> PAGE_FLOAT_KEYS = {
    "margin_top_in", "margin_bottom_in",     "margin_left_in",  "margin_right_in", "font_size_pt",
    "line_spacing",  "first_line_indent_in", "space_before_pt", "space_after_pt",  "header_distance_in"};
bool is_page_float_key(std::string_view key);

// The words of a yes/no answer given as text (compared lower-cased).
inline constexpr std::array<std::string_view, 4> YES_WORDS = {"1", "true", "yes", "y"};
inline constexpr std::array<std::string_view, 4> NO_WORDS = {"0", "false", "no", "n"};

// Origin of a value stated in a school template's Word comment, and of a general default applied because
// the template stated nothing.
inline constexpr std::string_view COMMENT_ORIGIN = "school-comment";
inline constexpr std::string_view DEFAULT_ORIGIN = "school-default";

// The order in which the merge lays the explicit sources over the baseline.
inline constexpr std::array<std::string_view, 3> CHANNEL_ORDER = {"questionnaire", "ai", "template"};

// How far (inches) a template's measured reference hanging indent may lie from the chosen style's value
// before the conversion explains the difference.
inline constexpr double REF_HANG_CONFLICT_TOL = 0.06;

// A number marker at the start of a reference entry: [n], (n), "n." or "n)", then white space; or "n."
// typed directly before the entry's first word ("1.Sun, Y.", as EndNote's numbered styles write it). Python
// `re.match` semantics: compile with UTF and UCP, anchored.
inline constexpr std::string_view LEADING_NUM_RE =
    R"(^\s*(?:(?:\[\s*\d+\s*\]|\(\s*\d+\s*\)|\d+\s*[.)])\s|\d{1,4}\.(?=[^\W\d_])))";

// The keys a per-level heading answer may carry: the HeadingLevelFormat fields less `desc`. Their accepted
// alignment words and numbering forms are HEADING_ALIGN and HEADING_PREFIX.
inline constexpr std::array<std::string_view, 16> HEADING_LEVEL_KEYS = {"alignment",
                                                                        "bold",
                                                                        "italic",
                                                                        "run_in",
                                                                        "run_in_sep",
                                                                        "indent",
                                                                        "indent_in",
                                                                        "font_family",
                                                                        "size_pt",
                                                                        "number_prefix",
                                                                        "uppercase",
                                                                        "small_caps",
                                                                        "page_break_before",
                                                                        "space_before_pt",
                                                                        "space_after_pt",
                                                                        "line_spacing"};

}  // namespace tess::engine::targets
