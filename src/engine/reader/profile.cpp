#include "engine/reader/profile.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/json_optional.hpp"

namespace tess::engine::reader {

using nlohmann::ordered_json;

namespace {

template <class T>
ordered_json list(const std::vector<T>& items) {
  ordered_json out = ordered_json::array();
  for (const auto& item : items) {
    if constexpr (requires { item.to_json(); })
      out.push_back(item.to_json());
    else
      out.push_back(item);
  }
  return out;
}

// A record that is either found whole or absent; absent prints as an empty object.
template <class T>
ordered_json record(const std::optional<T>& v) {
  return v ? v->to_json() : ordered_json::object();
}

template <class V>
ordered_json map_json(const core::OrderedMap<std::string, V>& m) {
  ordered_json out = ordered_json::object();
  for (const auto& [k, v] : m) {
    if constexpr (requires(const V& x) { core::json_or_null(x); })
      out[k] = core::json_or_null(v);
    else
      out[k] = v;
  }
  return out;
}

}  // namespace

ordered_json HeadingFormatSample::to_json() const {
  ordered_json j = ordered_json::object();
  j["alignment"] = core::json_or_null(alignment);
  j["bold"] = core::json_or_null(bold);
  j["italic"] = core::json_or_null(italic);
  j["indent"] = core::json_or_null(indent);
  j["indent_in"] = core::json_or_null(indent_in);
  j["font_family"] = core::json_or_null(font_family);
  j["size_pt"] = core::json_or_null(size_pt);
  j["number_prefix"] = core::json_or_null(number_prefix);
  j["uppercase"] = core::json_or_null(uppercase);
  j["page_break_before"] = core::json_or_null(page_break_before);
  j["space_before_pt"] = core::json_or_null(space_before_pt);
  j["space_after_pt"] = core::json_or_null(space_after_pt);
  j["line_spacing"] = core::json_or_null(line_spacing);
  return j;
}

ordered_json TemplateComment::to_json() const {
  ordered_json j = ordered_json::object();
  j["id"] = id;
  j["author"] = author;
  j["text"] = text;
  j["anchor"] = core::json_or_null(anchor);
  return j;
}

ordered_json TableGapSample::to_json() const {
  ordered_json j = ordered_json::object();
  j["index"] = index;
  j["before_pt"] = core::json_or_null(before_pt);
  j["before_blank"] = before_blank;
  j["after_pt"] = core::json_or_null(after_pt);
  j["after_blank"] = after_blank;
  j["before_same_page"] = before_same_page;
  j["after_same_page"] = after_same_page;
  return j;
}

ordered_json TableLineState::to_json() const {
  ordered_json j = ordered_json::object();
  j["index"] = index;
  j["rows"] = rows;
  j["cols"] = cols;
  j["has_top"] = has_top;
  j["has_bottom"] = has_bottom;
  j["has_header_line"] = has_header_line;
  j["has_vertical"] = has_vertical;
  j["has_inside_h"] = has_inside_h;
  j["three_line"] = three_line;
  return j;
}

ordered_json EquationSample::to_json() const {
  ordered_json j = ordered_json::object();
  j["index"] = index;
  j["display"] = display;
  j["display_count"] = display_count;
  j["inline_count"] = inline_count;
  j["alignment"] = core::json_or_null(alignment);
  j["align_para"] = align_para;
  j["size_pt"] = core::json_or_null(size_pt);
  j["space_before_pt"] = core::json_or_null(space_before_pt);
  j["space_after_pt"] = core::json_or_null(space_after_pt);
  j["line_spacing"] = core::json_or_null(line_spacing);
  j["number_text"] = core::json_or_null(number_text);
  j["number_at_right"] = number_at_right;
  j["number_by_tab"] = number_by_tab;
  j["in_table"] = in_table;
  return j;
}

ordered_json BoilerplateHit::to_json() const {
  ordered_json j = ordered_json::object();
  j["where"] = where;
  j["index"] = index;
  j["text"] = text;
  return j;
}

ordered_json TextStyleNote::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["text"] = text;
  return j;
}

ordered_json NumberedBodyHead::to_json() const {
  ordered_json j = ordered_json::object();
  j["level"] = level;
  j["text"] = text;
  return j;
}

ordered_json BlockQuoteCandidate::to_json() const {
  ordered_json j = ordered_json::object();
  j["idx"] = core::json_or_null(idx);
  j["words"] = words;
  j["left_indent_in"] = core::json_or_null(left_indent_in);
  j["has_quote"] = has_quote;
  return j;
}

ordered_json IeeeCaptionLabel::to_json() const {
  ordered_json j = ordered_json::object();
  j["kind"] = kind;
  j["para"] = para;
  j["label"] = label;
  j["number"] = number;
  j["numeral"] = numeral;
  j["uppercase"] = uppercase;
  j["ends_with_period"] = ends_with_period;
  j["text"] = text;
  if (caption_above_table) j["caption_above_table"] = *caption_above_table;
  return j;
}

ordered_json IeeeFigureRef::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["number"] = number;
  j["text"] = text;
  return j;
}

ordered_json IeeeFootnoteInfo::to_json() const {
  ordered_json j = ordered_json::object();
  j["count"] = count;
  j["first_text"] = first_text;
  j["numbered"] = numbered;
  return j;
}

ordered_json IeeeAcknowledgment::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["spelling"] = spelling;
  j["text"] = text;
  return j;
}

ordered_json IeeeCoi::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["text"] = text;
  return j;
}

ordered_json IeeeBiography::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["name_bold"] = core::json_or_null(name_bold);
  j["text"] = text;
  return j;
}

ordered_json IeeeIndexTerms::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["text"] = text;
  j["in_abstract_block"] = in_abstract_block;
  j["is_last_in_abstract"] = is_last_in_abstract;
  return j;
}

ordered_json IeeeAbstractRef::to_json() const {
  ordered_json j = ordered_json::object();
  j["para"] = para;
  j["text"] = text;
  return j;
}

ordered_json DocumentProfile::to_json() const {
  ordered_json j = ordered_json::object();
  j["margins"] = map_json(margins);
  j["margins_inconsistent"] = margins_inconsistent;
  j["columns"] = core::json_or_null(columns);
  j["body_section_count"] = body_section_count;
  j["paper_size"] = core::json_or_null(paper_size);
  j["paper_width_in"] = core::json_or_null(paper_width_in);
  j["paper_height_in"] = core::json_or_null(paper_height_in);

  j["font_family"] = core::json_or_null(font_family);
  j["font_size_by_family"] = map_json(font_size_by_family);
  j["font_size_pt"] = core::json_or_null(font_size_pt);
  j["line_spacing"] = core::json_or_null(line_spacing);
  j["body_alignment"] = core::json_or_null(body_alignment);
  j["first_line_indent_in"] = core::json_or_null(first_line_indent_in);
  j["space_after_pt"] = core::json_or_null(space_after_pt);
  j["space_before_pt"] = core::json_or_null(space_before_pt);

  j["table_paragraph_count"] = table_paragraph_count;
  j["table_space_before_pt"] = core::json_or_null(table_space_before_pt);
  j["table_space_after_pt"] = core::json_or_null(table_space_after_pt);
  j["table_gap_samples"] = list(table_gap_samples);
  j["table_line_states"] = list(table_line_states);

  j["equation_samples"] = list(equation_samples);

  j["toc_detected"] = toc_detected;
  j["toc_entry_count"] = toc_entry_count;
  j["toc_heading_text"] = toc_heading_text;
  j["toc_heading_space_before_pt"] = core::json_or_null(toc_heading_space_before_pt);
  j["toc_heading_space_after_pt"] = core::json_or_null(toc_heading_space_after_pt);
  j["toc_entry_space_before_pt"] = core::json_or_null(toc_entry_space_before_pt);
  j["toc_entry_space_after_pt"] = core::json_or_null(toc_entry_space_after_pt);

  j["footnote_count"] = footnote_count;
  j["endnote_count"] = endnote_count;
  j["soft_break_splits"] = soft_break_splits;

  j["heading_styles"] = list(heading_styles);
  j["heading_levels_used"] = heading_levels_used;

  j["reference_text"] = reference_text;
  j["reference_entries"] = list(reference_entries);
  j["reference_entries_numbered"] = list(reference_entries_numbered);
  j["reference_entries_italic"] = list(reference_entries_italic);
  j["reference_heading_is_style"] = reference_heading_is_style;
  j["reference_heading_bold"] = reference_heading_bold;
  j["reference_heading_centered"] = reference_heading_centered;
  j["reference_hanging_indent_in"] = core::json_or_null(reference_hanging_indent_in);
  j["reference_font_family"] = core::json_or_null(reference_font_family);
  j["reference_size_pt"] = core::json_or_null(reference_size_pt);
  j["reference_line_spacing"] = core::json_or_null(reference_line_spacing);
  j["reference_space_before_pt"] = core::json_or_null(reference_space_before_pt);
  j["reference_space_after_pt"] = core::json_or_null(reference_space_after_pt);

  j["header_text"] = header_text;
  j["page_number_present"] = page_number_present;
  j["page_number_right_aligned"] = core::json_or_null(page_number_right_aligned);
  j["page_number_in"] = core::json_or_null(page_number_in);
  j["page_number_alignment"] = core::json_or_null(page_number_alignment);
  j["page_number_is_static"] = page_number_is_static;
  j["page_number_static_text"] = page_number_static_text;
  j["header_distance_in"] = core::json_or_null(header_distance_in);

  j["reference_new_page"] = core::json_or_null(reference_new_page);
  j["has_abstract"] = has_abstract;
  j["has_author_note"] = has_author_note;
  j["abstract_first_line_indent_in"] = core::json_or_null(abstract_first_line_indent_in);
  j["abstract_font_size_pt"] = core::json_or_null(abstract_font_size_pt);
  j["abstract_bold"] = core::json_or_null(abstract_bold);
  j["abstract_alignment"] = core::json_or_null(abstract_alignment);
  j["abstract_space_before_pt"] = core::json_or_null(abstract_space_before_pt);
  j["abstract_space_after_pt"] = core::json_or_null(abstract_space_after_pt);
  j["abstract_new_page"] = core::json_or_null(abstract_new_page);

  j["caption_count"] = caption_count;
  j["byline_size_pt"] = core::json_or_null(byline_size_pt);
  j["byline_line_count"] = byline_line_count;

  j["boilerplate_hits"] = list(boilerplate_hits);
  j["citation_range_en_dash"] = list(citation_range_en_dash);
  j["suffix_name_comma"] = list(suffix_name_comma);
  j["equation_number_styles"] = list(equation_number_styles);

  j["ieee_caption_labels"] = list(ieee_caption_labels);
  j["ieee_caption_position"] = map_json(ieee_caption_position);
  j["ieee_figure_ref_order"] = list(ieee_figure_ref_order);
  j["ieee_first_footnote"] = record(ieee_first_footnote);
  j["ieee_acknowledgment"] = record(ieee_acknowledgment);
  j["ieee_coi"] = record(ieee_coi);
  j["ieee_biography"] = record(ieee_biography);
  j["ieee_index_terms"] = record(ieee_index_terms);
  j["ieee_abstract_numbered_refs"] = list(ieee_abstract_numbered_refs);
  j["ieee_numbered_singular_heads"] = list(ieee_numbered_singular_heads);

  j["body_title_repeat"] = body_title_repeat;
  j["numbered_body_heads"] = list(numbered_body_heads);
  j["author_note_index"] = core::json_or_null(author_note_index);
  j["author_note_has_superscript"] = core::json_or_null(author_note_has_superscript);
  j["first_page_left_texts"] = list(first_page_left_texts);

  j["caption_label_bold"] = core::json_or_null(caption_label_bold);
  j["caption_title_italic"] = core::json_or_null(caption_title_italic);
  j["caption_typography_count"] = caption_typography_count;

  j["mla_title_index"] = core::json_or_null(mla_title_index);
  j["mla_title_alignment"] = core::json_or_null(mla_title_alignment);
  j["mla_title_bold"] = core::json_or_null(mla_title_bold);
  j["mla_title_italic"] = core::json_or_null(mla_title_italic);
  j["mla_title_certain"] = mla_title_certain;

  j["caption_font_size_pt"] = core::json_or_null(caption_font_size_pt);
  j["caption_line_spacing"] = core::json_or_null(caption_line_spacing);
  j["caption_space_before_pt"] = core::json_or_null(caption_space_before_pt);
  j["caption_space_after_pt"] = core::json_or_null(caption_space_after_pt);
  j["caption_table_positions"] = list(caption_table_positions);

  j["title_text"] = title_text;
  j["title_alignment"] = core::json_or_null(title_alignment);
  j["title_bold"] = title_bold;
  j["title_italic"] = title_italic;
  j["title_underline"] = title_underline;
  j["first_page_left_lines"] = first_page_left_lines;
  j["block_quote_candidates"] = list(block_quote_candidates);

  j["title_page_detected"] = title_page_detected;
  j["tp_title_alignment"] = core::json_or_null(tp_title_alignment);
  j["tp_title_bold"] = core::json_or_null(tp_title_bold);
  j["tp_author_alignment"] = core::json_or_null(tp_author_alignment);
  j["tp_title_space_before_pt"] = core::json_or_null(tp_title_space_before_pt);
  j["tp_title_space_after_pt"] = core::json_or_null(tp_title_space_after_pt);
  j["tp_next_break_before"] = core::json_or_null(tp_next_break_before);
  j["tp_author_space_max_pt"] = core::json_or_null(tp_author_space_max_pt);
  j["tp_author_gap_paragraphs"] = core::json_or_null(tp_author_gap_paragraphs);
  j["tp_author_block_text"] = core::json_or_null(tp_author_block_text);

  j["text_break_before"] = core::json_or_null(text_break_before);
  j["abstract_heading_alignment"] = core::json_or_null(abstract_heading_alignment);
  j["abstract_heading_bold"] = core::json_or_null(abstract_heading_bold);
  j["abstract_heading_italic"] = core::json_or_null(abstract_heading_italic);
  j["keywords_label_italic"] = core::json_or_null(keywords_label_italic);
  j["keywords_indent_in"] = core::json_or_null(keywords_indent_in);

  ordered_json formats = ordered_json::object();
  for (const auto& [level, sample] : heading_formats) formats[std::to_string(level)] = sample.to_json();
  j["heading_formats"] = std::move(formats);
  j["heading_formats_are_pseudo"] = heading_formats_are_pseudo;

  j["doc_title_index"] = core::json_or_null(doc_title_index);
  j["doc_title_size_pt"] = core::json_or_null(doc_title_size_pt);

  j["template_comments"] = list(template_comments);
  return j;
}

std::optional<std::string> match_paper_size(double width_in, double height_in) {
  const double short_side = std::min(width_in, height_in);
  const double long_side = std::max(width_in, height_in);
  for (const auto& paper : PAPER_SIZES) {
    if (std::fabs(paper.width_in - short_side) <= PAPER_TOL_IN &&
        std::fabs(paper.height_in - long_side) <= PAPER_TOL_IN)
      return std::string(paper.name);
  }
  return std::nullopt;
}

}  // namespace tess::engine::reader
