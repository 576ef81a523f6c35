// The formatting target that every check, preview and fix compares a document against. Every formatting
// field is optional: unset means "not regulated", which differs from false and from 0. `resolution` keeps,
// for every regulated dimension, the raw origin tag of the source that decided it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/ordered_map.hpp"
#include "core/value.hpp"

namespace tess::engine::targets {

// Page key -> value. A key that is absent and a key present with None both leave the value unregulated.
// Values keep their kind (12 and 12.0 print differently).
using PageMap = core::OrderedMap<std::string, core::Value>;
// Heading level (1 = top level) -> that level's rule as a plain mapping keyed by HeadingLevelFormat field
// names.
using HeadingFormatMap = core::OrderedMap<std::int64_t, core::Dict>;
// Dimension key (a field name or a page key) -> raw origin tag.
using ResolutionMap = core::OrderedMap<std::string, std::string>;

// Two explicit sources that set different values for one dimension: first the earlier (origin, value),
// then the later one.
struct SourceConflict {
  std::string dim;
  std::array<std::pair<std::string, core::Value>, 2> entries;

  // {"dim": ..., "entries": [[origin, value], [origin, value]]}
  nlohmann::ordered_json to_json() const;
  core::Value to_value() const;
  bool operator==(const SourceConflict&) const = default;
};

struct TargetProfile {
  std::string source = "spec";
  std::optional<std::string> spec_key;
  PageMap page;
  std::optional<std::int64_t> heading_levels;
  std::optional<std::string> reference_style;
  std::optional<double> reference_hanging_indent_in;
  std::optional<bool> reference_numbered;
  std::optional<std::string> reference_font_family;
  std::optional<double> reference_size_pt;
  std::optional<double> reference_line_spacing;
  std::optional<double> reference_space_before_pt;
  std::optional<double> reference_space_after_pt;
  std::optional<bool> reference_new_page;
  std::optional<bool> reference_heading_bold;
  std::optional<bool> reference_heading_centered;
  std::optional<std::int64_t> columns;
  std::optional<std::string> paper_size;
  std::optional<std::string> page_number_position;
  std::optional<bool> title_page_title_centered;
  std::optional<bool> title_page_title_bold;
  std::optional<bool> title_page_author_centered;
  std::optional<double> title_page_space_before_pt;
  std::optional<double> title_page_space_after_pt;
  std::optional<double> title_page_title_size_pt;
  std::optional<std::string> title_page_title_font;
  std::optional<bool> title_page_new_page;
  std::optional<bool> title_page_zero_extra_spacing;
  std::optional<double> abstract_first_line_indent_in;
  std::optional<bool> abstract_new_page;
  std::optional<bool> text_new_page;
  std::optional<std::string> abstract_heading_alignment;
  std::optional<bool> abstract_heading_bold;
  std::optional<bool> abstract_heading_italic;
  std::optional<bool> keywords_label_italic;
  std::optional<double> keywords_indent_in;
  std::optional<double> abstract_space_before_pt;
  std::optional<double> abstract_space_after_pt;
  std::optional<double> abstract_font_size_pt;
  std::optional<bool> abstract_bold;
  std::optional<std::string> abstract_alignment;
  std::optional<bool> running_head_required;
  std::optional<bool> page_number_include_author_name;
  std::optional<double> caption_font_size_pt;
  std::optional<double> caption_line_spacing;
  std::optional<double> caption_space_before_pt;
  std::optional<double> caption_space_after_pt;
  std::optional<std::string> caption_position_table;
  std::optional<std::string> caption_position_figure;
  std::optional<double> table_space_before_pt;
  std::optional<double> table_space_after_pt;
  std::optional<double> table_gap_pt;
  std::optional<double> table_gap_min_pt;
  std::optional<double> table_gap_ratio;
  std::optional<double> byline_size_pt;
  std::optional<std::string> table_lines;
  std::optional<std::string> equation_alignment;
  std::optional<std::string> equation_number_position;
  std::optional<double> equation_size_pt;
  std::optional<std::string> equation_font_family;
  std::optional<double> equation_line_spacing;
  std::optional<double> equation_space_before_pt;
  std::optional<double> equation_space_after_pt;
  std::optional<double> toc_heading_space_before_pt;
  std::optional<double> toc_heading_space_after_pt;
  std::optional<double> toc_entry_space_before_pt;
  std::optional<double> toc_entry_space_after_pt;
  HeadingFormatMap heading_formats;
  bool reference_rewrite = false;
  ResolutionMap resolution;
  std::vector<SourceConflict> conflicts;
  std::vector<std::string> notes;

  // Key groups: the ordered field names (page keys for PAGE_KEYS) through which converters, the merge and
  // the overrides move values group by group.
  static constexpr std::array<std::string_view, 12> PAGE_KEYS = {
      "margin_top_in",        "margin_bottom_in", "margin_left_in", "margin_right_in",
      "font_family",          "font_size_pt",     "line_spacing",   "body_alignment",
      "first_line_indent_in", "space_before_pt",  "space_after_pt", "header_distance_in"};
  static constexpr std::array<std::string_view, 9> TITLE_PAGE_KEYS = {
      "title_page_title_centered",  "title_page_title_bold",     "title_page_author_centered",
      "title_page_space_before_pt", "title_page_space_after_pt", "title_page_title_size_pt",
      "title_page_title_font",      "title_page_new_page",       "title_page_zero_extra_spacing"};
  static constexpr std::array<std::string_view, 8> REFERENCE_KEYS = {
      "reference_font_family",     "reference_size_pt",         "reference_line_spacing",
      "reference_space_before_pt", "reference_space_after_pt",  "reference_new_page",
      "reference_heading_bold",    "reference_heading_centered"};
  static constexpr std::array<std::string_view, 13> ABSTRACT_KEYS = {"abstract_first_line_indent_in",
                                                                     "abstract_new_page",
                                                                     "abstract_space_before_pt",
                                                                     "abstract_space_after_pt",
                                                                     "abstract_font_size_pt",
                                                                     "abstract_bold",
                                                                     "abstract_alignment",
                                                                     "text_new_page",
                                                                     "abstract_heading_alignment",
                                                                     "abstract_heading_bold",
                                                                     "abstract_heading_italic",
                                                                     "keywords_label_italic",
                                                                     "keywords_indent_in"};
  static constexpr std::array<std::string_view, 3> TABLE_KEYS = {"table_space_before_pt",
                                                                 "table_space_after_pt", "table_gap_pt"};
  static constexpr std::array<std::string_view, 4> EQUATION_KEYS = {
      "equation_size_pt", "equation_line_spacing", "equation_space_before_pt", "equation_space_after_pt"};
  static constexpr std::array<std::string_view, 8> ELEMENT_KEYS = {
      "table_lines",      "equation_alignment",    "equation_number_position", "equation_font_family",
      "equation_size_pt", "equation_line_spacing", "equation_space_before_pt", "equation_space_after_pt"};
  static constexpr std::array<std::string_view, 4> TOC_KEYS = {
      "toc_heading_space_before_pt", "toc_heading_space_after_pt", "toc_entry_space_before_pt",
      "toc_entry_space_after_pt"};
  static constexpr std::array<std::string_view, 2> RUNNING_HEAD_KEYS = {"running_head_required",
                                                                        "page_number_include_author_name"};
  static constexpr std::array<std::string_view, 6> CAPTION_KEYS = {
      "caption_font_size_pt",   "caption_line_spacing",   "caption_space_before_pt",
      "caption_space_after_pt", "caption_position_table", "caption_position_figure"};

  // The plain-mapping form: 61 entries in a fixed order. The table-cell spacing, the table gap values, the
  // byline size and the contents spacing are not part of it.
  nlohmann::ordered_json to_json() const;
  // The same mapping as a core::Value (for core::dump_json, which writes numbers as Python does).
  core::Value to_value() const;
  // The inverse: a mapping of field names (any subset of the 71) to values in the serialised shapes;
  // absent fields keep their defaults, keys that are not field names are ignored. Heading levels may be
  // written as integer texts. Throws core::TypeError / core::ValueError on values of the wrong shape.
  static TargetProfile from_value(const core::Value& value);
  static TargetProfile from_json(const nlohmann::ordered_json& json);

  // --- Access by field name (the converters and the merge move values between records this way) ---

  // The value of a field as a core::Value: None when unset; page, resolution and heading_formats as
  // dicts (heading levels as int keys), conflicts as a list, notes as a list of texts.
  // Throws core::KeyError for a name that is not a field.
  core::Value get(std::string_view name) const;
  // Stores a value into a scalar field; None makes an optional field unset. Decimal fields take bool, int
  // or float; integer fields take int, bool or a whole float; text and truth fields take only their own
  // kind. Throws core::KeyError for an unknown name and core::TypeError for a container field or a value
  // of the wrong kind.
  void set(std::string_view name, const core::Value& value);
  // Scalar fields: holds a value (false, 0 and "" included). Containers: not empty. KeyError when unknown.
  bool is_set(std::string_view name) const;
  // True when `name` is one of the 71 field names.
  static bool has_field(std::string_view name);

  // The page value of a key; None when absent.
  core::Value page_value(std::string_view key) const;
};

// How a field holds its value.
enum class TargetFieldKind {
  Text,            // source
  OptText,         // optional text
  OptInt,          // optional integer
  OptFloat,        // optional decimal
  OptBool,         // optional truth value
  Bool,            // reference_rewrite
  Page,            // PageMap
  HeadingFormats,  // HeadingFormatMap
  Resolution,      // ResolutionMap
  Conflicts,       // vector<SourceConflict>
  Notes,           // vector<string>
};

struct TargetFieldInfo {
  std::string_view name;
  TargetFieldKind kind;
};

// The 71 fields in declaration order.
std::span<const TargetFieldInfo> target_fields();
// The entry of a field, or nullptr.
const TargetFieldInfo* find_target_field(std::string_view name);

// Raw origin tag -> normalised origin ("spec", "user", "school", "ai_import").
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 9> SOURCE_ORIGIN = {{
    {"spec", "spec"},
    {"questionnaire", "user"},
    {"user", "user"},
    {"ai", "ai_import"},
    {"ai_import", "ai_import"},
    {"template", "school"},
    {"school", "school"},
    {"school-comment", "school"},
    {"school-default", "school"},
}};

// The normalised origin of a raw tag; a tag outside SOURCE_ORIGIN comes back unchanged (case counts).
std::string origin_of_source(std::string_view tag);
inline std::string origin_of_source(const std::string& tag) {
  return origin_of_source(std::string_view(tag));
}
inline std::string origin_of_source(const char* tag) {
  return origin_of_source(std::string_view(tag));
}
// Unset gives unset; any other value is looked up by its text form (the number 5 gives "5").
std::optional<std::string> origin_of_source(const std::optional<std::string>& tag);
std::optional<std::string> origin_of_source(const core::Value& tag);

}  // namespace tess::engine::targets
