// What follows the text width when the page set-up steps change it: right and decimal tab stops that stood
// at the old right edge (contents pages, right-aligned header text) move to the new edge, pictures wider
// than the column they now stand in are scaled down to it, proportions kept, and tables wider than it are
// fitted to it.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/fixer/fix_context.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// Each section's widths (see TextWidth), unset where its page set-up cannot be read.
std::vector<std::optional<TextWidth>> text_widths(const ooxml::Document& doc);

// A stop within this distance of the old edge (0.1 inch) stood at it.
inline constexpr std::int64_t EDGE_TOLERANCE_TWIPS = 144;

// Moves, for every section whose width changed between `before` and `after`, the right and decimal tab
// stops (and the clearings of them) standing at the old edge to the new one, and brings one past the new
// edge back to it: in the styles, the body's paragraphs (tables left out) and the headers and footers.
// Returns the number of stops moved.
int move_edge_tab_stops(ooxml::Document& doc, const std::vector<std::optional<TextWidth>>& before,
                        const std::vector<std::optional<TextWidth>>& after);

// Scales every picture of a body paragraph (tables left out) that is wider than its section's column, in a
// section whose column became narrower, down to the column's width, keeping its proportions. Returns the
// number of pictures scaled. With `boxes`, text boxes in the line of text wider than the column are narrowed
// to it as well (their text kept at its size, the box made tall enough to hold it), counted there.
int fit_pictures_to_columns(ooxml::Document& doc, const std::vector<std::optional<TextWidth>>& before,
                            const std::vector<std::optional<TextWidth>>& after, int* boxes = nullptr);

// Narrows, in every section whose column became narrower, the left indent of each body paragraph that holds
// a picture in its line and no text (the paragraphs in `left_alone` left out) where that indent would leave
// the picture less room than its own width or the column's: an indent that placed a picture on a wider line
// (a converted page centres its figures so) would shrink it to a fraction of the new column. The indent goes
// only as far down as the picture needs. Returns the number of paragraphs narrowed.
int fit_picture_indents(ooxml::Document& doc, const std::vector<std::optional<TextWidth>>& before,
                        const std::vector<std::optional<TextWidth>>& after,
                        const std::unordered_set<const xmlNode*>& left_alone);

// Fits every body table (nested ones left out) whose grid is wider than its section's column, in a section
// whose column became narrower, to the column (less the table's own indent): grid columns, table and cell
// widths scaled by one ratio, and pictures in its cells brought inside their new cells. In one column, a
// table that already stood past the old edge is left as it is. Returns the number of tables fitted.
int fit_tables_to_columns(ooxml::Document& doc, const std::vector<std::optional<TextWidth>>& before,
                          const std::vector<std::optional<TextWidth>>& after);

// Narrows, in every section whose column became narrower, the direct indents of each body paragraph with
// text (tables left out, and the paragraphs in `left_alone`) that left its lines an inch or more in the old
// column and leave them less in the new one: its left and right indents are scaled by the ratio of the
// columns (and further, where that still leaves less than an inch), so that the paragraph keeps room on the
// line instead of printing a letter at a time. Returns the number of paragraphs fitted.
int fit_indents_to_columns(ooxml::Document& doc, const std::vector<std::optional<TextWidth>>& before,
                           const std::vector<std::optional<TextWidth>>& after,
                           const std::unordered_set<const xmlNode*>& left_alone);

// Places at the top of its paragraph every large drawing with text of its own (a text box, a group of boxes
// with their caption) of a body paragraph (tables left out, and the paragraphs in `left_alone`) that stands
// in a band of its own, text above and below it, placed so far down from its paragraph that it only fits on
// the page when the paragraph starts near the top: once the body flows anew it runs off the foot of the page
// and its lines do not print. At the paragraph's top it prints whole (the paragraph goes to the next page
// with it when it does not fit). A paragraph whose drawings are placed together is left as it is. Returns
// the number of drawings placed.
int keep_drawings_on_pages(ooxml::Document& doc, const std::unordered_set<const xmlNode*>& left_alone);

// The step after the page set-up steps: all of the above, against the widths the fix started from. Records
// "tab_stops_moved", "pictures_scaled", "text_boxes_narrowed" and "tables_fitted" and "indents_fitted"
// (counts, the picture paragraphs' indents among the latter) when it changed something; when the steps before
// it moved the body's lines, places the drawings that would run off their page and records
// "drawings_kept_on_page" (a count).
void step_text_width(FixContext& ctx);

}  // namespace tess::engine::fixer
