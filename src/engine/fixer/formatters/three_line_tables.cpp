#include "engine/fixer/formatters/three_line_tables.hpp"

#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "core/absorb.hpp"
#include "engine/reader/blocks/tables.hpp"
#include "ooxml/wml/table.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::engine::fixer {

using reader::table_line_state;
using reader::TableLineState;

namespace xml = ooxml::xml;

namespace {

// Replaces one side of a border box by a new one at its schema position: whatever the old side carried
// (theme colour, shadow, frame) goes with it.
void write_border(xmlNode* box, std::string_view side, std::string_view val, int sz) {
  const xml::QName name(xml::ns::W, side, "w");
  if (xmlNode* old = xml::first_child(box, name)) xml::remove(old);
  if (val == "nil" || val == "none")
    ooxml::set_border_side(box, side, val, std::nullopt);
  else
    ooxml::set_border_side(box, side, val, sz, 0, "auto");
}

}  // namespace

bool table_is_three_line(const ooxml::Document& doc, const ooxml::Table& tbl) {
  std::optional<TableLineState> st = table_line_state(doc, tbl);
  return st && st->three_line;
}

int apply_three_line_tables(ooxml::Document& doc, const std::unordered_set<const xmlNode*>* leave) {
  int updated = 0;
  for (const ooxml::Table& tbl : doc.tables()) {
    if (leave != nullptr && leave->contains(tbl.element())) continue;
    xmlNode* tbl_pr = nullptr;
    std::size_t n_rows = 0;
    if (!core::absorb("a table whose properties or rows cannot be read is skipped", [&] {
          tbl_pr = tbl.properties();
          n_rows = tbl.rows().size();
        })) {
      continue;
    }
    if (n_rows < 2) continue;
    // Only a table of data is redrawn: forms, covers, boxes, rubrics and tables that place figures or
    // equations keep the rules they have.
    if (!reader::is_data_table(doc, tbl)) continue;
    if (table_is_three_line(doc, tbl)) continue;
    std::vector<std::optional<std::vector<ooxml::Cell>>> rows;
    if (!core::absorb("a table whose cells cannot be read is skipped",
                      [&] { rows = tbl.cell_rows(ooxml::MergeGaps::Keep); })) {
      continue;
    }
    if (rows.empty()) continue;
    // The header rule stands under the last header row (a merged title row over column heads included).
    const std::size_t head = std::min(reader::header_row_count(tbl), rows.size()) - 1;
    if (!rows[head]) continue;  // no header row to rule

    // A table written without properties (the schema asks for them; some generators leave them out) gets
    // its own, first in the table, so that it is ruled like the others instead of being left as it is.
    if (tbl_pr == nullptr) tbl_pr = xml::get_or_add(tbl.element(), "w:tblPr");
    xmlNode* box = xml::get_or_add(tbl_pr, "w:tblBorders");
    // Written in the order the schema lists the sides, so that Word honours the box.
    write_border(box, "top", "single", THICK_RULE_SZ);
    write_border(box, "left", "nil", 0);
    write_border(box, "bottom", "single", THICK_RULE_SZ);
    write_border(box, "right", "nil", 0);
    write_border(box, "insideH", "nil", 0);
    write_border(box, "insideV", "nil", 0);
    // The bidirectional names of the side rules, where the box uses them, are switched off too: a rule kept
    // under either name would still be drawn.
    for (std::string_view side : {"start", "end"})
      if (xml::first_child(box, xml::QName(xml::ns::W, side, "w")) != nullptr)
        write_border(box, side, "nil", 0);

    // A row's own borders override the table's: left in place, they would still draw a grid.
    for (const ooxml::Row& row : tbl.rows())
      if (xmlNode* own = reader::row_borders(row.element())) xml::remove(own);
    for (const auto& cells : rows) {
      if (!cells) continue;
      for (const ooxml::Cell& cell : *cells) {
        if (xmlNode* tc_pr = cell.properties())
          if (xmlNode* own = xml::first_child(tc_pr, "w:tcBorders")) xml::remove(own);
      }
    }
    for (ooxml::Cell cell : *rows[head]) {
      xmlNode* cbox = xml::get_or_add(cell.get_or_add_properties(), "w:tcBorders");
      write_border(cbox, "bottom", "single", THIN_RULE_SZ);
    }
    ++updated;
  }
  if (updated > 0) doc.mark_dirty();
  return updated;
}

}  // namespace tess::engine::fixer
