#include "engine/targets/style_spec.hpp"

#include <nlohmann/json.hpp>

namespace tess::engine::targets {
namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json opt(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

}  // namespace

Json PageLayout::to_json() const {
  Json j = Json::object();
  j["margin_top_in"] = opt(margin_top_in);
  j["margin_bottom_in"] = opt(margin_bottom_in);
  j["margin_left_in"] = opt(margin_left_in);
  j["margin_right_in"] = opt(margin_right_in);
  j["font_family"] = opt(font_family);
  j["font_size_pt"] = opt(font_size_pt);
  j["line_spacing"] = opt(line_spacing);
  j["body_alignment"] = opt(body_alignment);
  j["first_line_indent_in"] = opt(first_line_indent_in);
  j["space_before_pt"] = opt(space_before_pt);
  j["space_after_pt"] = opt(space_after_pt);
  j["header_distance_in"] = opt(header_distance_in);
  return j;
}

Json ReferenceRule::to_json() const {
  Json j = Json::object();
  j["style_key"] = style_key;
  j["hanging_indent_in"] = opt(hanging_indent_in);
  j["numbered"] = opt(numbered);
  j["order_hint"] = order_hint;
  j["pattern_hint"] = pattern_hint;
  j["checks"] = Json::array();
  for (const auto& c : checks) j["checks"].push_back(c);
  j["line_spacing"] = opt(line_spacing);
  return j;
}

Json HeadingLevelFormat::to_json() const {
  Json j = Json::object();
  j["alignment"] = opt(alignment);
  j["bold"] = opt(bold);
  j["italic"] = opt(italic);
  j["run_in"] = run_in;
  j["run_in_sep"] = run_in_sep;
  j["indent"] = indent;
  j["indent_in"] = opt(indent_in);
  j["font_family"] = opt(font_family);
  j["size_pt"] = opt(size_pt);
  j["number_prefix"] = opt(number_prefix);
  j["uppercase"] = uppercase;
  j["small_caps"] = opt(small_caps);
  j["page_break_before"] = opt(page_break_before);
  j["space_before_pt"] = opt(space_before_pt);
  j["space_after_pt"] = opt(space_after_pt);
  j["line_spacing"] = opt(line_spacing);
  j["desc"] = desc;
  return j;
}

Json TitlePageFormat::to_json() const {
  Json j = Json::object();
  j["title_centered"] = opt(title_centered);
  j["title_bold"] = opt(title_bold);
  j["author_centered"] = opt(author_centered);
  j["title_space_before_lines"] = opt(title_space_before_lines);
  j["title_space_before_lines_max"] = opt(title_space_before_lines_max);
  j["title_space_after_lines"] = opt(title_space_after_lines);
  j["title_page_lines_tolerance"] = title_page_lines_tolerance;
  j["zero_extra_spacing"] = opt(zero_extra_spacing);
  j["title_size_pt"] = opt(title_size_pt);
  return j;
}

Json StyleSpec::to_json() const {
  Json j = Json::object();
  j["key"] = key;
  j["name"] = name;
  j["page"] = page.to_json();
  j["reference"] = reference.to_json();
  j["heading_levels"] = heading_levels;
  j["columns"] = opt(columns);
  j["paper_size"] = opt(paper_size);
  Json levels = Json::object();
  for (const auto& [level, rule] : heading_formats) levels[std::to_string(level)] = rule.to_json();
  j["heading_formats"] = std::move(levels);
  j["title_page"] = title_page ? title_page->to_json() : Json(nullptr);
  j["running_head"] = running_head;
  j["expect_abstract"] = expect_abstract;
  j["expect_author_note"] = expect_author_note;
  j["title_page_kind"] = title_page_kind;
  j["front_matter_note"] = front_matter_note;
  j["page_number_position"] = opt(page_number_position);
  j["reference_new_page"] = reference_new_page;
  j["font_allowlist"] = Json::array();
  for (const auto& f : font_allowlist) j["font_allowlist"].push_back(f);
  Json sizes = Json::object();
  for (const auto& [font, size] : font_allowlist_sizes) sizes[font] = size;
  j["font_allowlist_sizes"] = std::move(sizes);
  j["running_head_max_chars"] = opt(running_head_max_chars);
  j["reference_alpha_sort_hint"] = reference_alpha_sort_hint;
  j["abstract_first_line_indent_in"] = opt(abstract_first_line_indent_in);
  j["abstract_new_page"] = opt(abstract_new_page);
  j["abstract_heading_alignment"] = opt(abstract_heading_alignment);
  j["abstract_heading_bold"] = opt(abstract_heading_bold);
  j["abstract_heading_italic"] = opt(abstract_heading_italic);
  j["keywords_label_italic"] = opt(keywords_label_italic);
  j["keywords_indent_in"] = opt(keywords_indent_in);
  j["caption_font_size_pt"] = opt(caption_font_size_pt);
  j["caption_line_spacing"] = opt(caption_line_spacing);
  j["caption_position_table"] = opt(caption_position_table);
  j["caption_position_figure"] = opt(caption_position_figure);
  j["table_lines"] = opt(table_lines);
  j["table_gap_pt"] = opt(table_gap_pt);
  j["table_gap_min_pt"] = opt(table_gap_min_pt);
  j["table_gap_ratio"] = opt(table_gap_ratio);
  j["equation_alignment"] = opt(equation_alignment);
  j["equation_number_position"] = opt(equation_number_position);
  j["equation_size_pt"] = opt(equation_size_pt);
  j["equation_font_family"] = opt(equation_font_family);
  j["equation_line_spacing"] = opt(equation_line_spacing);
  j["equation_space_before_pt"] = opt(equation_space_before_pt);
  j["equation_space_after_pt"] = opt(equation_space_after_pt);
  j["byline_size_pt"] = opt(byline_size_pt);
  j["notes"] = notes;
  return j;
}

}  // namespace tess::engine::targets
