/*
 * Binds each step name to the function that does the work and gives the driver the list together
 * with the two preparation hooks. The order of the entries is the order of the run, and all steps
 * work on one shared FixContext, so a step meets the document as the steps above it left it.
 * Moving an entry can therefore change what a later step finds, not just when it runs. The table
 * is filled when the program starts, the hooks on the first call.
 */
#include "engine/fixer/fix_steps.hpp"

#include "engine/fixer/body_steps.hpp"
#include "engine/fixer/formatters/abstract_heading.hpp"
#include "engine/fixer/formatters/block_steps.hpp"
#include "engine/fixer/formatters/headings.hpp"
#include "engine/fixer/formatters/page_flow.hpp"
#include "engine/fixer/formatters/page_number.hpp"
#include "engine/fixer/formatters/reference_list.hpp"
#include "engine/fixer/formatters/running_head.hpp"
#include "engine/fixer/formatters/table_gap.hpp"
#include "engine/fixer/formatters/text_width.hpp"
#include "engine/fixer/formatters/title_page.hpp"
#include "engine/fixer/paragraph_sets.hpp"

namespace tess::engine::fixer {

namespace {

// The steps in their fixed order. Replace a nullptr with the step function once its formatter is built.
const std::vector<FixStep> FIX_STEP_TABLE = {
    // Page set-up, body text and page furniture (the first nine only when the target has page settings).
    {"margins", step_margins},
    {"font_and_size", step_font_and_size},
    {"line_spacing", step_line_spacing},
    {"alignment", step_alignment},
    {"first_line_indent", step_first_line_indent},
    {"space_after", step_space_after},
    {"space_before", step_space_before},
    {"header_distance", step_header_distance},
    {"block_quote", step_block_quote},
    {"mla_title", step_mla_title},
    {"caption_typography", step_caption_typography},
    {"columns", step_columns},
    {"paper_size", step_paper_size},
    {"text_width", step_text_width},
    {"running_head", step_running_head},
    {"page_number", step_page_number},
    // Front matter, captions, tables and equations.
    {"title_page_new_page", step_title_page_new_page},
    {"title_page_layout", step_title_page_layout},
    {"text_new_page", step_text_new_page},
    {"abstract", step_abstract},
    {"abstract_indent", step_abstract_indent},
    {"abstract_new_page", step_abstract_new_page},
    {"abstract_heading", step_abstract_heading},
    {"keywords", step_keywords},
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
    {"headings", step_headings},
    {"title_page_format", step_title_page_format},
    {"table_gap", step_table_gap},
    {"page_flow", step_page_flow},
};

}  // namespace

// Gives the one table itself, not a copy. It is constant and lasts as long as the program, so a
// caller may keep the reference.
const std::vector<FixStep>& default_fix_steps() {
  return FIX_STEP_TABLE;
}

// The hooks are built once, on the first call, and shared afterwards. Their initialisers go by
// position, so they must follow the field order of FixHooks: the heading levels come first, then
// the paragraph selection.
const FixHooks& default_fix_hooks() {
  static const FixHooks hooks{
      /*assign_heading_levels=*/heading_levels_for_fix,
      /*select_paragraphs=*/select_fix_paragraphs,
  };
  return hooks;
}

}  // namespace tess::engine::fixer
