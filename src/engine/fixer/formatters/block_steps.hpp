// The fix steps of the abstract body, captions, table cells, three-line tables, display equations and the
// contents heading. Each tests its gate among the fix dimensions (and its own further condition), takes its
// values from the target (the abstract body's from the abstract finding's fix action), calls its formatter on
// the document and records what it applied only when the formatter reports a real change. None of them
// catches an error: it ends the fix before anything is saved.
#pragma once

#include "engine/fixer/fix_context.hpp"

namespace tess::engine::fixer {

void step_abstract(FixContext& ctx);
void step_abstract_indent(FixContext& ctx);
void step_abstract_new_page(FixContext& ctx);
void step_abstract_spacing(FixContext& ctx);
void step_caption_size(FixContext& ctx);
void step_caption_line_spacing(FixContext& ctx);
void step_caption_spacing(FixContext& ctx);
void step_table_spacing(FixContext& ctx);
void step_table_lines(FixContext& ctx);
void step_equation_alignment(FixContext& ctx);
void step_equation_size(FixContext& ctx);
void step_equation_spacing(FixContext& ctx);
void step_equation_line_spacing(FixContext& ctx);
void step_equation_number_position(FixContext& ctx);
void step_toc_heading_spacing(FixContext& ctx);

}  // namespace tess::engine::fixer
