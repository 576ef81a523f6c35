#include "engine/fixer/fix_steps.hpp"

#include "engine/fixer/formatters/reference_list.hpp"

namespace tess::engine::fixer {

namespace {

// The steps in their fixed order. Replace a nullptr with the step function once its formatter is built.
const std::vector<FixStep> FIX_STEP_TABLE = {
    // Page set-up, body text and page furniture (the first nine only when the target has page settings).
    {"margins", nullptr},
    {"font_and_size", nullptr},
    {"line_spacing", nullptr},
    {"alignment", nullptr},
    {"first_line_indent", nullptr},
    {"space_after", nullptr},
    {"space_before", nullptr},
    {"header_distance", nullptr},
    {"block_quote", nullptr},
    {"mla_title", nullptr},
    {"caption_typography", nullptr},
    {"columns", nullptr},
    {"paper_size", nullptr},
    {"running_head", nullptr},
    {"page_number", nullptr},
    // Front matter, captions, tables and equations.
    {"title_page_new_page", nullptr},
    {"title_page_layout", nullptr},
    {"text_new_page", nullptr},
    {"abstract", nullptr},
    {"abstract_indent", nullptr},
    {"abstract_new_page", nullptr},
    {"abstract_heading", nullptr},
    {"keywords", nullptr},
    {"abstract_spacing", nullptr},
    {"caption_size", nullptr},
    {"caption_line_spacing", nullptr},
    {"caption_spacing", nullptr},
    {"table_spacing", nullptr},
    {"table_lines", nullptr},
    {"equation_alignment", nullptr},
    {"equation_size", nullptr},
    {"equation_spacing", nullptr},
    {"equation_line_spacing", nullptr},
    {"equation_number_position", nullptr},
    // Contents heading, references, headings, title page and table gap.
    {"toc_heading_spacing", nullptr},
    {"references", step_references},
    {"headings", nullptr},
    {"title_page_format", nullptr},
    {"table_gap", nullptr},
};

}  // namespace

const std::vector<FixStep>& default_fix_steps() {
  return FIX_STEP_TABLE;
}

const FixHooks& default_fix_hooks() {
  static const FixHooks hooks{
      /*assign_heading_levels=*/nullptr,
      /*select_paragraphs=*/nullptr,
  };
  return hooks;
}

}  // namespace tess::engine::fixer
