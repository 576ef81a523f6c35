// Academic three-line tables: a thick rule above and below the table, a thin rule under the first row, and no
// vertical or inner horizontal rules. Whether a table already is one is the reader's own test, so the check
// and the fix judge every table alike and a corrected table is never rewritten.
#pragma once

#include <unordered_set>

#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// Rule widths in eighths of a point.
inline constexpr int THICK_RULE_SZ = 12;  // 1.5 pt, above and below the table
inline constexpr int THIN_RULE_SZ = 6;    // 0.75 pt, under the first row

// True when the table, of two or more rows, already is a three-line table.
bool table_is_three_line(const ooxml::Document& doc, const ooxml::Table& tbl);

// Turns every body table of two or more rows with table properties that is not yet three-line into one: the
// table's border box gets its six sides in schema order (top and bottom thick, the rest nil; a start or end
// side that the box holds is set to nil as well), every listed
// cell loses its own border box, and each first-row cell gets a box holding only the thin bottom rule. The
// grid is listed tolerantly (a first-row vertical-merge continuation stands for itself); a table whose first
// row cannot be listed at all is left untouched. Returns the number of tables changed.
// Tables in `leave` (a designed cover's) keep their rules.
int apply_three_line_tables(ooxml::Document& doc, const std::unordered_set<const xmlNode*>* leave = nullptr);

}  // namespace tess::engine::fixer
