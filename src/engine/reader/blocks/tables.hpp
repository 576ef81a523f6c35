// Table primitives that the reader and the fixer share: the paragraphs in the cells of the body's tables
// (each merged cell once), the border that really applies to one side of a cell, the distinct cells of a row,
// and the rule sampling that tells a three-line table from a ruled one. Everything here only reads.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/table.hpp"

namespace tess::engine::reader {

// One side of a border box as stored: w:val ("single" when absent or empty) and w:sz in eighths of a point
// (0 when absent, empty or not a whole number).
struct BorderReading {
  std::string val = "single";
  int sz = 0;
  bool operator==(const BorderReading&) const = default;
};

// The paragraphs in the cells of the body's tables (direct w:tbl of w:body): table by table, row by row,
// each w:tc once over the whole document (a span or a vertical merge gives its first cell's paragraphs once).
// Rows whose cell list cannot be formed are skipped whole; nested tables are not entered. Never fails.
std::vector<ooxml::Paragraph> iter_table_paragraphs(const ooxml::Document& doc);

// The reading of `side` ("top", "bottom", "left", "right", "insideH", "insideV", looked up exactly as
// written) in a border box (w:tcBorders, w:tblBorders); nullopt when the box or the side is absent.
std::optional<BorderReading> read_border(const xmlNode* box, std::string_view side);

// A rule is drawn unless the side is absent or its val, lower-cased, is "nil" or "none" (the size is
// ignored).
bool border_visible(const std::optional<BorderReading>& border);

// The w:tblBorders of the table's style: the first w:style with the table's w:tblStyle id that has its own
// w:tblPr (no base styles, no conditional formats). Null when there is none; never fails.
xmlNode* table_style_borders(const ooxml::Document& doc, const ooxml::Table& tbl);
xmlNode* table_style_borders(const ooxml::Styles& styles, const ooxml::Table& tbl);

// The border applying to one side of a cell: the cell's w:tcBorders, then its row's own box (the
// w:tblBorders of the row's w:tblPrEx, `row_box`), then the table's w:tblBorders, then the style's box,
// whichever first has the side (even "nil"); the same chain for every cell position.
std::optional<BorderReading> effective_border(const xmlNode* tbl_pr, const xmlNode* style_box,
                                              const xmlNode* tc_pr, std::string_view side,
                                              const xmlNode* row_box = nullptr);

// The w:tblBorders of a row's w:tblPrEx (the row's exceptions to the table's properties), or null.
xmlNode* row_borders(const xmlNode* tr);

// The w:tcBorders that the table's style gives its first row (its w:tblStylePr of type firstRow), when the
// table turns that format on (w:tblLook); null otherwise. A style that draws the header rule only there
// (a three-line style, the header rule of pandoc's table style) rules the first row like the cell's own box.
xmlNode* style_first_row_borders(const ooxml::Document& doc, const ooxml::Table& tbl);

// The rule under a table's header row as a reader and a writer must both judge it: the first-row cell's own
// bottom side, else the style's first-row format (`first_row_box`, for the first row only), else the
// table's, else the style's inside-horizontal rule. The table's outer bottom border is drawn under the last
// row only, so it never counts here.
bool header_rule_visible(const xmlNode* tbl_pr, const xmlNode* style_box, const xmlNode* tc_pr,
                         const xmlNode* row_box = nullptr, const xmlNode* first_row_box = nullptr);

// A layout table: no rule is drawn on any side of any of its cells, and every paragraph of its cells is
// empty, a picture, a display equation (with or without its number), an equation number or a caption, at
// least one of them not empty. Such a table only places equations and figures on the page: the table checks
// do not judge it and the table steps leave it alone. False when it cannot be read.
bool is_layout_table(const ooxml::Document& doc, const ooxml::Table& tbl);

// A table of data: column heads over rows of data, and the only kind of table whose rules the table steps
// redraw and the table checks judge. Not one: a layout table, a table of pictures or equations (with their
// numbers and captions, ruled or not), a box of one column (with running text or blank lines), a form or a
// cover's fields (half of its rows of several cells hold a label such as "Name:" or "姓    名", or a blank
// cell after words, to write in) and a table of running text such as a rubric (half of the cells under its
// first row hold 25 words or more). False when it cannot be read.
bool is_data_table(const ooxml::Document& doc, const ooxml::Table& tbl);

// How many rows head the table: those marked to repeat as header rows, at least the first, and a title row
// merged across the whole table stands over the column heads under it. The header rule goes under the last.
std::size_t header_row_count(const ooxml::Table& tbl);

// The w:tcPr (or null) of each distinct cell of the row's cell list, in first-appearance order; empty when
// the cell list cannot be formed. The Table overload forms every row's list in one pass (use it when
// looking at many rows of one table); it lists the grid tolerantly, so that a vertical-merge continuation
// without a start above (even in the first row) stands for itself instead of hiding its row.
std::vector<xmlNode*> row_tc_prs(const ooxml::Row& row);
std::vector<xmlNode*> row_tc_prs(const std::optional<std::vector<ooxml::Cell>>& cells);
std::vector<std::vector<xmlNode*>> table_row_tc_prs(const ooxml::Table& tbl);

// The rules of one table as the check and the three-line fix both judge them (index left 0); nullopt for a
// table of fewer than two rows or whose rows cannot be read. Never fails on document content. A layout
// table is judged like any other here; callers that must leave it alone ask is_layout_table.
std::optional<TableLineState> table_line_state(const ooxml::Document& doc, const ooxml::Table& tbl);

// One record per body table of two or more rows that is no layout table; index counts every body table
// from 1. A failure other than the contained reads of the primitives reaches the caller.
std::vector<TableLineState> sample_table_lines(const ooxml::Document& doc);

// The table's rule faults joined by ", ", the three-line text when there is none, "unknown" for no record.
std::string describe_table_lines(const std::optional<TableLineState>& state);

}  // namespace tess::engine::reader
