/*
 * Lists table cells by grid column, so a cell that spans columns appears once for each, and a
 * vertical continuation shows the cell it continues. resolve_row does this for one row with the
 * help of an index of the row above. Row::cells and Table::cell_rows both feed it rows from the
 * top of the table, swapping two indexes as they go, because a merge can only be resolved from its
 * start downwards. Rows, cells and paragraphs are found through content controls.
 */
#include "ooxml/wml/table.hpp"

#include <map>
#include <stdexcept>

#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/values.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::ooxml {

namespace {

// The limit is tested on the 64-bit number before it is narrowed to int, and it also bounds how
// many entries one cell can add to a row. Negative values count as 0.
int grid_count(const std::optional<std::string>& raw, int fallback, const char* what) {
  if (!raw) return fallback;
  std::int64_t v = parse_int(*raw);
  if (v > MAX_GRID_SPAN) throw ValueError(std::string(what) + " beyond the grid limit: " + *raw);
  return v < 0 ? 0 : static_cast<int>(v);
}

// One row's cells keyed by the grid column they start at, each with its entries (nullopt when it cannot be
// resolved).
using RowIndex = std::map<int, std::optional<std::vector<Cell>>>;

// Forms the row's cell list from the index of the row above (null for the first row); fills `index` for the
// row below. Returns nullopt when the list cannot be formed.
std::optional<std::vector<Cell>> resolve_row(const Row& row, const RowIndex* above, MergeGaps gaps,
                                             RowIndex& index) {
  // After the callers' swap this map still holds the row two above, which must not leak into the
  // new index.
  index.clear();
  std::vector<Cell> out;
  bool failed = false;
  int col = 0;
  try {
    // Skipped leading columns shift the keys but add no entries: with 1 skipped and cells of span
    // 2 and 1, the keys are 1 and 3 and the list has three entries.
    col = row.grid_before();
  } catch (const ValueError&) {
    return std::nullopt;
  }
  for (const Cell& tc : row.tc_cells()) {
    int span = 0;
    try {
      span = tc.grid_span();
    } catch (const ValueError&) {
      index[col] = std::nullopt;
      failed = true;
      continue;  // its start column is unknown from here on; the rest of the row keeps its own columns
    }
    std::optional<std::vector<Cell>> entries;
    if (tc.continues_vertical_merge()) {
      if (above != nullptr) {
        auto it = above->find(col);
        // Takes the entries of the cell above whole, with its width: below a cell of span 3, a
        // continuation adds three entries whatever its own span. They are recorded again for this
        // row, so a start cell passes down through several continuations.
        if (it != above->end()) entries = it->second;
      }
      // With Keep, a continuation with nothing to continue stands for itself; otherwise it makes
      // the row fail.
      if (!entries && gaps == MergeGaps::Keep) entries = std::vector<Cell>(static_cast<size_t>(span), tc);
    } else {
      entries = std::vector<Cell>(static_cast<size_t>(span), tc);
    }
    // The first record for a column wins. A cell of span 0, or one whose span was unreadable,
    // leaves col in place, and the next cell does not replace what is stored there.
    if (!index.count(col)) index[col] = entries;
    // A failure does not end the loop: the remaining cells still enter the index, so the row below
    // can resolve its merges against them.
    if (entries)
      out.insert(out.end(), entries->begin(), entries->end());
    else
      failed = true;
    col += span;
  }
  if (failed) return std::nullopt;
  return out;
}

}  // namespace

// --- Cell -------------------------------------------------------------------------------------------------

xmlNode* Cell::properties() const {
  return xml::first_child(tc_, "w:tcPr");
}
xmlNode* Cell::get_or_add_properties() {
  return xml::get_or_add(tc_, "w:tcPr");
}

std::vector<Paragraph> Cell::paragraphs() const {
  std::vector<Paragraph> out;
  for (xmlNode* p : children_through_controls(tc_, "w:p")) out.emplace_back(p);
  return out;
}

std::vector<Table> Cell::tables() const {
  std::vector<Table> out;
  for (xmlNode* t : children_through_controls(tc_, "w:tbl")) out.emplace_back(t);
  return out;
}

std::string Cell::text() const {
  std::string out;
  bool first = true;
  for (const Paragraph& p : paragraphs()) {
    // A flag rather than a test for empty output, so an empty first paragraph keeps its line: ""
    // and "a" give "\na".
    if (!first) out += '\n';
    out += p.text();
    first = false;
  }
  return out;
}

int Cell::grid_span() const {
  return grid_count(val_of(xml::first_child(properties(), "w:gridSpan")), 1, "gridSpan");
}

bool Cell::continues_vertical_merge() const {
  xmlNode* vm = xml::first_child(properties(), "w:vMerge");
  if (vm == nullptr) return false;
  auto val = xml::attr(vm, "w:val");
  // A w:vMerge without w:val is a continuation; a value other than "continue" starts a new cell.
  return !val || *val == "continue";
}

// --- Row --------------------------------------------------------------------------------------------------

xmlNode* Row::properties() const {
  return xml::first_child(tr_, "w:trPr");
}

int Row::grid_before() const {
  return grid_count(val_of(xml::first_child(properties(), "w:gridBefore")), 0, "gridBefore");
}

std::vector<Cell> Row::tc_cells() const {
  std::vector<Cell> out;
  for (xmlNode* tc : children_through_controls(tr_, "w:tc")) out.emplace_back(tc);
  return out;
}

std::vector<Cell> Row::cells(MergeGaps gaps) const {
  // The rows above decide the continuations: resolve from the table's first row down to this one (rows
  // may sit in content controls, so the walk starts at the table).
  std::vector<xmlNode*> rows;
  if (xmlNode* tbl = container_through_controls(tr_)) rows = children_through_controls(tbl, "w:tr");
  RowIndex above;
  RowIndex current;
  std::optional<std::vector<Cell>> result;
  bool first = true;
  for (xmlNode* tr : rows) {
    // Each row overwrites the result, so a failure further up matters only when it leaves this
    // row's continuations without a start.
    result = resolve_row(Row(tr), first ? nullptr : &above, gaps, current);
    std::swap(above, current);
    first = false;
    if (tr == tr_) break;
  }
  if (!result)
    throw ValueError("the cells of this table row cannot be listed (a vertical merge without a start)");
  return *result;
}

// --- Table ------------------------------------------------------------------------------------------------

xmlNode* Table::properties() const {
  return xml::first_child(tbl_, "w:tblPr");
}

std::optional<std::string> Table::style_id() const {
  return val_of(xml::first_child(properties(), "w:tblStyle"));
}

xmlNode* Table::borders() const {
  return xml::first_child(properties(), "w:tblBorders");
}

std::vector<Row> Table::rows() const {
  std::vector<Row> out;
  for (xmlNode* tr : children_through_controls(tbl_, "w:tr")) out.emplace_back(tr);
  return out;
}

// Resolves all rows in one pass, where calling Row::cells on each would start again from the top
// every time. A row that cannot be listed gives nullopt in its place, and the rows after it are
// still tried.
std::vector<std::optional<std::vector<Cell>>> Table::cell_rows(MergeGaps gaps) const {
  std::vector<std::optional<std::vector<Cell>>> out;
  RowIndex above;
  RowIndex current;
  bool first = true;
  for (const Row& row : rows()) {
    out.push_back(resolve_row(row, first ? nullptr : &above, gaps, current));
    std::swap(above, current);
    first = false;
  }
  return out;
}

xmlNode* set_border_side(xmlNode* box, std::string_view side, std::string_view val,
                         std::optional<int> size_eighths, std::optional<int> space,
                         std::optional<std::string_view> color) {
  xmlNode* el = xml::get_or_add(box, xml::QName(xml::ns::W, side, "w"));
  xml::set_attr(el, "w:val", val);
  // An omitted value removes the attribute, so a side that already existed does not keep its old
  // size, spacing or color.
  auto put = [&](const char* name, const std::optional<std::string>& v) {
    if (v)
      xml::set_attr(el, name, *v);
    else
      xml::remove_attr(el, name);
  };
  put("w:sz", size_eighths ? std::optional<std::string>(std::to_string(*size_eighths)) : std::nullopt);
  put("w:space", space ? std::optional<std::string>(std::to_string(*space)) : std::nullopt);
  put("w:color", color ? std::optional<std::string>(*color) : std::nullopt);
  return el;
}

}  // namespace tess::ooxml
