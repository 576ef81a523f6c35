#include "engine/fixer/fix_steps.hpp"

#include "engine/fixer/formatters/block_steps.hpp"
#include "engine/fixer/formatters/reference_list.hpp"
#include "engine/fixer/formatters/table_gap.hpp"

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
    {"abstract", step_abstract},
    {"abstract_indent", step_abstract_indent},
    {"abstract_new_page", step_abstract_new_page},
    {"abstract_heading", nullptr},
    {"keywords", nullptr},
    {"abstract_spacing", step_abstract_spacing},
    {"caption_size", step_caption_size},
    {"caption_line_spacing", step_caption_line_spacing},
    {"caption_spacing", step_caption_spacing},
    {"table_spacing", step_table_spacing},
    {"table_lines", step_table_lines},
    {"equation_alignment", step_equation_alignment},
    {"equation_size", step_equation_size},
    {"equation_spacing", step_equation_spacing},
    {"equation_line_spacing", step_equation_line_spacing},
    {"equation_number_position", step_equation_number_position},
    // Contents heading, references, headings, title page and table gap.
    {"toc_heading_spacing", step_toc_heading_spacing},
    {"references", step_references},
    {"headings", nullptr},
    {"title_page_format", nullptr},
    {"table_gap", step_table_gap},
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
