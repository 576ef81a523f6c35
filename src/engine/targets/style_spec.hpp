// The records of one citation style's manuscript rules: page layout, reference-list rule, per-level heading
// rules, title-page rule and the whole style. Unset optionals mean "not regulated", which is never the same
// as false or 0.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tess::engine::targets {

// The page values of a style. The defaults are the fallback values of a typical manuscript; a style that
// regulates none of them sets them unset explicitly.
struct PageLayout {
  std::optional<double> margin_top_in = 1.0;
  std::optional<double> margin_bottom_in = 1.0;
  std::optional<double> margin_left_in = 1.0;
  std::optional<double> margin_right_in = 1.0;
  std::optional<std::string> font_family = std::string("Times New Roman");
  std::optional<double> font_size_pt = 12.0;
  std::optional<double> line_spacing = 2.0;
  std::optional<std::string> body_alignment;
  std::optional<double> first_line_indent_in;
  std::optional<double> space_before_pt;
  std::optional<double> space_after_pt;
  std::optional<double> header_distance_in;

  // The twelve fields under their names, in declaration order (the names are the target's page keys).
  nlohmann::ordered_json to_json() const;
};

// The reference-list rule of a style.
struct ReferenceRule {
  std::string style_key;  // "APA", "MLA", "IEEE", or "Other"
  std::optional<double> hanging_indent_in = 0.5;
  std::optional<bool> numbered = false;
  std::string order_hint;
  std::string pattern_hint;
  std::vector<std::string>
      checks;  // "has_year_paren", "author_year_order", "author_title_order", "numbered_ref"
  std::optional<double> line_spacing;

  nlohmann::ordered_json to_json() const;
};

// The rule for one heading level, applied as direct formatting.
struct HeadingLevelFormat {
  std::optional<std::string> alignment;
  std::optional<bool> bold;
  std::optional<bool> italic;
  bool run_in = false;
  std::string run_in_sep = ".";
  bool indent = false;
  std::optional<double> indent_in;
  std::optional<std::string> font_family;
  std::optional<double> size_pt;
  std::optional<std::string> number_prefix;
  bool uppercase = false;
  std::optional<bool> small_caps;
  std::optional<bool> page_break_before;
  std::optional<double> space_before_pt;
  std::optional<double> space_after_pt;
  std::optional<double> line_spacing;
  std::string desc;

  // All 17 fields by name, in declaration order.
  nlohmann::ordered_json to_json() const;
  bool operator==(const HeadingLevelFormat&) const = default;
};

// The direct-formatting rule for the title page's title and author lines.
struct TitlePageFormat {
  std::optional<bool> title_centered;
  std::optional<bool> title_bold;
  std::optional<bool> author_centered;
  std::optional<double> title_space_before_lines;
  std::optional<double> title_space_before_lines_max;
  std::optional<double> title_space_after_lines;
  double title_page_lines_tolerance = 0.25;
  std::optional<bool> zero_extra_spacing;
  std::optional<double> title_size_pt;

  nlohmann::ordered_json to_json() const;
};

// Heading rules by level number (1 = top level).
using HeadingFormatTable = std::map<std::int64_t, HeadingLevelFormat>;

// Allowed fonts with the size each requires, in table order.
using FontSizeTable = std::vector<std::pair<std::string, double>>;

// One complete style specification.
struct StyleSpec {
  std::string key;
  std::string name;
  PageLayout page;
  ReferenceRule reference;
  int heading_levels = 0;
  std::optional<int> columns = 1;
  std::optional<std::string> paper_size;
  HeadingFormatTable heading_formats;
  std::optional<TitlePageFormat> title_page;
  bool running_head = false;
  bool expect_abstract = false;
  bool expect_author_note = false;
  bool expect_index_terms = false;
  std::string title_page_kind;  // "student", "professional" or empty
  std::string front_matter_note;
  std::optional<std::string> page_number_position;
  bool reference_new_page = false;
  std::vector<std::string> font_allowlist;
  FontSizeTable font_allowlist_sizes;
  std::optional<int> running_head_max_chars;
  bool reference_alpha_sort_hint = false;
  std::string running_head_kind = "apa";  // "apa" or "mla"
  std::optional<bool> reference_heading_bold;
  std::string reference_heading_bold_mode = "require";  // "require" or "forbid"
  std::optional<bool> reference_heading_centered;
  std::optional<double> abstract_first_line_indent_in;
  std::optional<bool> abstract_new_page;
  std::optional<std::string> abstract_heading_alignment;
  std::optional<bool> abstract_heading_bold;
  std::optional<bool> abstract_heading_italic;
  std::optional<bool> keywords_label_italic;
  std::optional<double> keywords_indent_in;
  std::optional<bool> title_page_new_page;
  std::optional<bool> text_new_page;
  std::optional<double> caption_font_size_pt;
  std::optional<double> caption_line_spacing;
  std::optional<double> abstract_font_size_pt;
  std::optional<bool> abstract_bold;
  std::optional<std::string> abstract_alignment;
  std::optional<double> abstract_space_after_pt;
  std::optional<double> reference_font_size_pt;
  std::optional<std::string> caption_position_table;
  std::optional<std::string> caption_position_figure;
  std::optional<std::string> table_lines;
  std::optional<double> table_gap_pt;
  std::optional<double> table_gap_min_pt;
  std::optional<double> table_gap_ratio;
  std::optional<std::string> equation_alignment;
  std::optional<std::string> equation_number_position;
  std::optional<double> equation_size_pt;
  std::optional<std::string> equation_font_family;
  std::optional<double> equation_line_spacing;
  std::optional<double> equation_space_before_pt;
  std::optional<double> equation_space_after_pt;
  std::optional<double> byline_size_pt;
  std::string notes;

  // The serialised form: 44 keys; twelve fields (index terms, running-head kind, the reference-heading
  // rules, the title-page and text new-page rules, the abstract body format and the reference font size)
  // are not part of it.
  nlohmann::ordered_json to_json() const;
};

}  // namespace tess::engine::targets
