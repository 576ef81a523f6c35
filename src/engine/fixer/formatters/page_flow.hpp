// What a reflowed paper must still hold together on its pages. Once the fix changes spacing, sizes or
// margins, every line moves: blank lines a student typed above a page break, or after the last text, now
// overflow onto a page of their own; a heading, a table's title or a figure's caption that happened to share
// a page with what it names no longer does.
#pragma once

#include "engine/fixer/empty_lines.hpp"
#include "engine/fixer/fix_context.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// Sets keep-with-next on every heading of `headings` that has text after it (and on the blank lines between,
// so that the keep reaches that text), on a caption or table title standing above its picture or table, and
// on a picture whose caption follows it. Paragraphs of `left_alone` and run-in heads are skipped; a heading
// with more than a few blank lines under it is left as it is. Returns the number of paragraphs changed.
int keep_with_what_follows(ooxml::Document& doc, const LevelMap& headings, const ParaSet& left_alone);

// Takes out the blank lines directly above a page break, a paragraph set to start a page or the end of a
// section that starts the next on a new page, where text stands above them.
// Returns the number of lines taken out.
int take_out_empty_lines_before_breaks(ooxml::Document& doc, EmptyLinesTakenOut& lines,
                                       const ParaSet& left_alone);

// Makes every paragraph that holds nothing but a page break, between text and a paragraph of text, a page
// break before that paragraph: where the reflowed text fills the page above, the break's own line would
// start the next page and the break leave it blank. A break right under a paragraph of `left_alone` stays.
// Returns the number of breaks moved.
int move_lone_breaks_onto_next(ooxml::Document& doc, EmptyLinesTakenOut& lines, const ParaSet& left_alone);

// The step after every other: all of the above and the blank lines after the last text, only when another
// step changed the copy. Records "page_breaks_moved", "kept_with_next" and "trailing_empty_lines" (counts)
// and adds the lines taken out above breaks to "empty_lines_taken_out".
void step_page_flow(FixContext& ctx);

}  // namespace tess::engine::fixer
