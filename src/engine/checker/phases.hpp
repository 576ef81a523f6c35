// The phase functions of the check pass, in pass order. Each appends its findings to the context; the order
// in which they run is fixed in one place, CHECK_PHASES (check_pass.cpp).
#pragma once

#include "engine/checker/check_pass.hpp"

namespace tess::engine::checker {

// Page set-up (page_setup_checks.cpp)
void check_margins(CheckContext& ctx);     // "margins"
void check_columns(CheckContext& ctx);     // "columns"
void check_paper_size(CheckContext& ctx);  // "paper_size"

// Body text (body_text_checks.cpp)
void check_body_font(CheckContext& ctx);          // "font"
void check_body_font_size(CheckContext& ctx);     // "font_size"
void check_line_spacing(CheckContext& ctx);       // "line_spacing"
void check_body_alignment(CheckContext& ctx);     // "alignment"
void check_first_line_indent(CheckContext& ctx);  // "first_line_indent"
void check_header_distance(CheckContext& ctx);    // "header_distance"
void check_paragraph_spacing(CheckContext& ctx);  // "space_before", "space_after"

// Headings (heading_checks.cpp)
void check_doc_title_notice(CheckContext& ctx);  // "doc_title"
void check_heading_levels(CheckContext& ctx);    // "heading" (Heading levels)
void check_heading_formats(CheckContext& ctx);   // "heading" (Level N ...)

// Title page (title_page_checks.cpp)
void check_title_page_format(CheckContext& ctx);    // "title_page"
void check_title_page_new_page(CheckContext& ctx);  // "title_page_new_page"
void check_title_page_layout(CheckContext& ctx);    // "title_page_layout"
void check_text_new_page(CheckContext& ctx);        // "text_new_page"
void check_title_page_content(CheckContext& ctx);   // "title_page_content"

// Later phases (reference_checks, page_number_checks, font_checks, abstract_checks, caption_checks,
// observation_checks, ieee_checks, table_checks, equation_checks, contents_checks).
void check_reference_list(CheckContext& ctx);    // "reference"
void check_reference_layout(CheckContext& ctx);  // "reference_hanging_indent", "reference_font", ...
void check_reference_new_page_explicit(CheckContext& ctx);  // "reference_new_page"
void check_reference_heading_explicit(CheckContext& ctx);   // "reference_heading"
void check_page_number(CheckContext& ctx);                  // "page_number"
void check_reference_new_page_spec(CheckContext& ctx);      // "reference_new_page"
void check_font_allowlist(CheckContext& ctx);               // "font_allowlist", "font_size_by_font"
void check_running_head_spec(CheckContext& ctx);            // "running_head"
void check_abstract_layout(CheckContext& ctx);              // "abstract_indent", "abstract_new_page", ...
void check_abstract_heading_keywords(CheckContext& ctx);    // "abstract_heading", "keywords"
void check_running_head_explicit(CheckContext& ctx);        // "running_head", "running_head_name"
void check_caption_size(CheckContext& ctx);                 // "caption_size"
void check_mla_title(CheckContext& ctx);                    // "mla_title_bold", "mla_title_italic", ...
void check_caption_typography(CheckContext& ctx);           // "caption_label_bold", "caption_title_italic"
void check_mla_apa_observations(CheckContext& ctx);         // "body_title_repeat", "numbered_body_heads", ...
void check_ieee_observations(CheckContext& ctx);            // "ieee_*", "citation_range_style", ...
void check_byline(CheckContext& ctx);                       // "byline_size", "byline_structure"
void check_caption_spacing(CheckContext& ctx);              // "caption_spacing", "caption_space_before", ...
void check_caption_position(CheckContext& ctx);             // "caption_position_table", ...
void check_table_lines(CheckContext& ctx);                  // "table_lines"
void check_table_gap(CheckContext& ctx);                    // "table_gap"
void check_equations(CheckContext& ctx);                    // "equation_*"
void check_table_text_spacing(CheckContext& ctx);           // "table_space_before", "table_space_after"
void check_contents_spacing(CheckContext& ctx);             // "toc_heading_space_before", ...
void check_notes_notice(CheckContext& ctx);                 // "footnote"
void check_abstract_presence(CheckContext& ctx);            // "abstract"
void check_author_note(CheckContext& ctx);                  // "author_note"
void check_reference_order(CheckContext& ctx);              // "reference_sort"
void check_reference_heading_spec(CheckContext& ctx);       // "reference_heading"
void check_mla_title_format(CheckContext& ctx);             // "title_format"
void check_mla_first_page_heading(CheckContext& ctx);       // "first_page_heading"

// The last step of the pass (fix_binding.cpp): attaches fix actions to the findings already in the list.
void bind_fix_actions(CheckContext& ctx);

}  // namespace tess::engine::checker
