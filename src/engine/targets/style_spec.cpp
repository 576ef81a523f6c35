/*
 * Turns the style records into JSON for output. StyleSpec::to_json is the top of the tree and
 * calls the to_json of its page, reference, heading and title-page parts. The ordered_json type
 * keeps keys in the order they are inserted, so the order of the statements is the order of the
 * output. Optional fields are assigned through core::json_or_null, so their keys appear whether or
 * not a value is set.
 */
#include "engine/targets/style_spec.hpp"

#include <nlohmann/json.hpp>

#include "core/json_optional.hpp"

namespace tess::engine::targets {
using Json = nlohmann::ordered_json;

// The key strings double as the target's page keys, so renaming one here breaks the match with
// them.
Json PageLayout::to_json() const {
  Json j = Json::object();
  j["margin_top_in"] = core::json_or_null(margin_top_in);
  j["margin_bottom_in"] = core::json_or_null(margin_bottom_in);
  j["margin_left_in"] = core::json_or_null(margin_left_in);
  j["margin_right_in"] = core::json_or_null(margin_right_in);
  j["font_family"] = core::json_or_null(font_family);
  j["font_size_pt"] = core::json_or_null(font_size_pt);
  j["line_spacing"] = core::json_or_null(line_spacing);
  j["body_alignment"] = core::json_or_null(body_alignment);
  j["first_line_indent_in"] = core::json_or_null(first_line_indent_in);
  j["space_before_pt"] = core::json_or_null(space_before_pt);
  j["space_after_pt"] = core::json_or_null(space_after_pt);
  j["header_distance_in"] = core::json_or_null(header_distance_in);
  return j;
}

Json ReferenceRule::to_json() const {
  Json j = Json::object();
  j["style_key"] = style_key;
  j["hanging_indent_in"] = core::json_or_null(hanging_indent_in);
  j["numbered"] = core::json_or_null(numbered);
  j["order_hint"] = order_hint;
  j["pattern_hint"] = pattern_hint;
  // Created before the loop so that a style without checks, such as "Other", still gets an empty
  // array; without this line the key would be missing.
  j["checks"] = Json::array();
  for (const auto& c : checks) j["checks"].push_back(c);
  j["line_spacing"] = core::json_or_null(line_spacing);
  return j;
}

// Plain fields such as run_in and uppercase have no unset state and are written directly with
// their defaults. The optional ones keep the difference between false and unset: bold is false for
// IEEE level 1 but unset for IEEE level 3.
Json HeadingLevelFormat::to_json() const {
  Json j = Json::object();
  j["alignment"] = core::json_or_null(alignment);
  j["bold"] = core::json_or_null(bold);
  j["italic"] = core::json_or_null(italic);
  j["run_in"] = run_in;
  j["run_in_sep"] = run_in_sep;
  j["indent"] = indent;
  j["indent_in"] = core::json_or_null(indent_in);
  j["font_family"] = core::json_or_null(font_family);
  j["size_pt"] = core::json_or_null(size_pt);
  j["number_prefix"] = core::json_or_null(number_prefix);
  j["uppercase"] = uppercase;
  j["small_caps"] = core::json_or_null(small_caps);
  j["page_break_before"] = core::json_or_null(page_break_before);
  j["space_before_pt"] = core::json_or_null(space_before_pt);
  j["space_after_pt"] = core::json_or_null(space_after_pt);
  j["line_spacing"] = core::json_or_null(line_spacing);
  j["desc"] = desc;
  return j;
}

Json TitlePageFormat::to_json() const {
  Json j = Json::object();
  j["title_centered"] = core::json_or_null(title_centered);
  j["title_bold"] = core::json_or_null(title_bold);
  j["author_centered"] = core::json_or_null(author_centered);
  j["title_space_before_lines"] = core::json_or_null(title_space_before_lines);
  j["title_space_before_lines_max"] = core::json_or_null(title_space_before_lines_max);
  j["title_space_after_lines"] = core::json_or_null(title_space_after_lines);
  // A plain number, so it is written for each title page, as 0.25 unless a style changes it.
  j["title_page_lines_tolerance"] = title_page_lines_tolerance;
  j["zero_extra_spacing"] = core::json_or_null(zero_extra_spacing);
  j["title_size_pt"] = core::json_or_null(title_size_pt);
  return j;
}

// Follows the declaration order of the struct, passing over the fields left out of the serialised
// form. Two records that differ only in those fields, for instance in running_head_kind, therefore
// give the same JSON.
Json StyleSpec::to_json() const {
  Json j = Json::object();
  j["key"] = key;
  j["name"] = name;
  j["page"] = page.to_json();
  j["reference"] = reference.to_json();
  j["heading_levels"] = heading_levels;
  j["columns"] = core::json_or_null(columns);
  j["paper_size"] = core::json_or_null(paper_size);
  Json levels = Json::object();
  // JSON object keys are strings, so level 1 becomes "1". The map iterates in ascending numeric
  // order, and the output keeps that order. A style without heading rules, such as MLA, gives an
  // empty object.
  for (const auto& [level, rule] : heading_formats) levels[std::to_string(level)] = rule.to_json();
  j["heading_formats"] = std::move(levels);
  // Both branches must have the type Json, hence the explicit null. The IEEE-Journal and Other
  // records take that branch.
  j["title_page"] = title_page ? title_page->to_json() : Json(nullptr);
  j["running_head"] = running_head;
  j["expect_abstract"] = expect_abstract;
  j["expect_author_note"] = expect_author_note;
  j["title_page_kind"] = title_page_kind;
  j["front_matter_note"] = front_matter_note;
  j["page_number_position"] = core::json_or_null(page_number_position);
  j["reference_new_page"] = reference_new_page;
  // Starting from an array makes an empty allowlist come out as an empty array and not as a
  // missing key.
  j["font_allowlist"] = Json::array();
  for (const auto& f : font_allowlist) j["font_allowlist"].push_back(f);
  Json sizes = Json::object();
  // Keyed by font name in table order, for example "Calibri" with 11.0. Should a font be listed
  // twice, the later size would replace the earlier one, while the array above would show both.
  for (const auto& [font, size] : font_allowlist_sizes) sizes[font] = size;
  j["font_allowlist_sizes"] = std::move(sizes);
  j["running_head_max_chars"] = core::json_or_null(running_head_max_chars);
  j["reference_alpha_sort_hint"] = reference_alpha_sort_hint;
  j["abstract_first_line_indent_in"] = core::json_or_null(abstract_first_line_indent_in);
  j["abstract_new_page"] = core::json_or_null(abstract_new_page);
  j["abstract_heading_alignment"] = core::json_or_null(abstract_heading_alignment);
  j["abstract_heading_bold"] = core::json_or_null(abstract_heading_bold);
  j["abstract_heading_italic"] = core::json_or_null(abstract_heading_italic);
  j["keywords_label_italic"] = core::json_or_null(keywords_label_italic);
  j["keywords_indent_in"] = core::json_or_null(keywords_indent_in);
  j["caption_font_size_pt"] = core::json_or_null(caption_font_size_pt);
  j["caption_line_spacing"] = core::json_or_null(caption_line_spacing);
  j["caption_position_table"] = core::json_or_null(caption_position_table);
  j["caption_position_figure"] = core::json_or_null(caption_position_figure);
  j["table_lines"] = core::json_or_null(table_lines);
  j["table_gap_pt"] = core::json_or_null(table_gap_pt);
  j["table_gap_min_pt"] = core::json_or_null(table_gap_min_pt);
  j["table_gap_ratio"] = core::json_or_null(table_gap_ratio);
  j["equation_alignment"] = core::json_or_null(equation_alignment);
  j["equation_number_position"] = core::json_or_null(equation_number_position);
  j["equation_size_pt"] = core::json_or_null(equation_size_pt);
  j["equation_font_family"] = core::json_or_null(equation_font_family);
  j["equation_line_spacing"] = core::json_or_null(equation_line_spacing);
  j["equation_space_before_pt"] = core::json_or_null(equation_space_before_pt);
  j["equation_space_after_pt"] = core::json_or_null(equation_space_after_pt);
  j["byline_size_pt"] = core::json_or_null(byline_size_pt);
  j["notes"] = notes;
  return j;
}

}  // namespace tess::engine::targets
