// The fix steps for page set-up and body text: margins, body font and size, line spacing, alignment,
// first-line indent, space after and before, header distance and block quotes (these only when the target
// has page settings), then the MLA title, caption typography, column count and paper size. Each step runs
// when the findings' fix actions name its dimension, calls its formatter and records the target's value in
// `applied` only when the formatter really changed the document.
#pragma once

#include "engine/fixer/fix_context.hpp"

namespace tess::engine::fixer {

void step_margins(FixContext& ctx);
void step_font_and_size(FixContext& ctx);
void step_line_spacing(FixContext& ctx);
void step_alignment(FixContext& ctx);
void step_first_line_indent(FixContext& ctx);
void step_space_after(FixContext& ctx);
void step_space_before(FixContext& ctx);
void step_header_distance(FixContext& ctx);
void step_block_quote(FixContext& ctx);
void step_mla_title(FixContext& ctx);
void step_caption_typography(FixContext& ctx);
void step_columns(FixContext& ctx);
void step_paper_size(FixContext& ctx);

// The paragraphs that get the body line spacing: no_heading, then the title-page block and the paper's
// title paragraph, each once.
std::vector<ooxml::Paragraph> line_spacing_targets(const FixContext& ctx);

}  // namespace tess::engine::fixer
