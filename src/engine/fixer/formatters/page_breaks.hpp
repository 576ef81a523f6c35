// A line that holds nothing but a page break prints at the foot of the page it ends. Once the fix reflows the
// text above it, that page may already be full: the line then lands on the next page and its break leaves
// that page blank.
#pragma once

#include "engine/fixer/empty_lines.hpp"
#include "engine/fixer/fix_context.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// A body paragraph of page breaks and white space alone: no picture, field, bookmark, comment or section
// break goes with it, and no page break before of its own.
bool is_page_break_line(const xmlNode* p);

// Moves the break of every body line that holds only a page break onto the paragraph after it (page break
// before, which prints no blank page where that paragraph already starts a page) and takes the line out, with
// the blank lines directly above it, counted in `taken_out` under that paragraph. Left as they are: lines of
// `left_alone`, the breaks that end a first page read as a title page or a page of short lines alone (a
// cover, a title page), a break before a table, an empty line, a paragraph right over a table, a paragraph
// that already starts a page, or a heading of `headings` when a heading rule of `target` and `spec` asks for
// no page break. Returns the number of breaks moved.
int move_breaks_onto_next_paragraph(ooxml::Document& doc, const ParaSet& left_alone, const LevelMap& headings,
                                    const targets::TargetProfile& target, const targets::StyleSpec& spec,
                                    EmptyLinesTakenOut& taken_out);

}  // namespace tess::engine::fixer
