// What a reflowed paper must still hold together on its pages. Once the fix changes spacing, sizes or
// margins, every line moves: a heading, a table's title or a figure's caption that happened to share a page
// with what it names no longer does.
#pragma once

#include "engine/fixer/fix_context.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// Sets keep-with-next on every heading of `headings` that has text after it (and on the blank lines between,
// so that the keep reaches that text), on a line of `set_apart` (short lines set apart like headings) over
// text or a table, on a caption or table title standing above its picture or table (a table's label over its
// title line too), on the first row of a table that such a line keeps with, and on a picture whose caption
// follows it. Paragraphs of `left_alone` and run-in heads are skipped; a heading with more than a few
// blank lines under it is left as it is. Returns the number of paragraphs changed.
int keep_with_what_follows(ooxml::Document& doc, const LevelMap& headings, const ParaSet& set_apart,
                           const ParaSet& left_alone);

// Takes out the lines at the foot of a page that a break or a new-page section ends: the blank lines right
// above it (those ending a content control such as a table of contents included), and a line holding only a
// page break right above a paragraph that starts a page by its own break. Fitting, they print nothing; pushed
// over by a reflow, they print a page of their own. Lines of `left_alone`, and blank lines under anything of
// it, between two breaks or opening the body or a content control stay; so do those above a paragraph of
// `left_alone` and those whose going would change where the title page is read to end. Each page's lines are
// counted in `taken_out` under the first text after them; returns how many went.
int take_out_lines_at_page_feet(ooxml::Document& doc, const ParaSet& left_alone,
                                EmptyLinesTakenOut& taken_out);

// Blank lines above a heading of `headings` or a line of `set_apart` that fill half a page or more, but not a
// whole one: typed to take it to the next page, which a reflow of the text above undoes. They go, counted in
// `taken_out`, and the paragraph starts its page by its own break. Lines of `left_alone` and those whose
// going would change where the title page is read to end stay. Returns how many went.
int start_pages_typed_by_blank_lines(ooxml::Document& doc, const LevelMap& headings, const ParaSet& set_apart,
                                     const ParaSet& left_alone, EmptyLinesTakenOut& taken_out);

// The step after every other: keep_with_what_follows over the fix's headings and the input's lines set apart
// like headings, leaving out the title page, a cover, a first page that a break ends early on and code
// lines, only when another step changed the copy. Records "kept_with_next" (a count); first takes out the
// lines at page feet (take_out_lines_at_page_feet, covers, title pages and the paper's title left alone)
// into "empty_lines_taken_out", then the blank lines after the last text, which would print a page of their
// own, recording "trailing_empty_lines" (a count).
void step_page_flow(FixContext& ctx);

}  // namespace tess::engine::fixer
