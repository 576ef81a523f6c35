// What a reflowed paper must still hold together on its pages. Once the fix changes spacing, sizes or
// margins, every line moves: a heading, a table's title or a figure's caption that happened to share a page
// with what it names no longer does.
#pragma once

#include "engine/fixer/fix_context.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// Sets keep-with-next on every heading of `headings` that has text after it (and on the blank lines between,
// so that the keep reaches that text), on a line of `set_apart` (short lines set apart like headings) over
// text or a table, on a caption or table title standing above its picture or table, and on a picture whose
// caption follows it. Paragraphs of `left_alone` and run-in heads are skipped; a heading with more than a few
// blank lines under it is left as it is. Returns the number of paragraphs changed.
int keep_with_what_follows(ooxml::Document& doc, const LevelMap& headings, const ParaSet& set_apart,
                           const ParaSet& left_alone);

// The step after every other: keep_with_what_follows over the fix's headings and the input's lines set apart
// like headings, leaving out the title page, a cover, a first page that a break ends early on and code
// lines, only when another step changed the copy. Records
// "kept_with_next" (a count); first takes out the blank lines after the last text, which would print a page
// of their own, recording "trailing_empty_lines" (a count).
void step_page_flow(FixContext& ctx);

}  // namespace tess::engine::fixer
