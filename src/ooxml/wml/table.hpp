#pragma once
// Tables (w:tbl), rows and cells, with the row's cell list over the layout grid as python-docx forms it: a
// cell repeats for its w:gridSpan, and a vertical-merge continuation stands for the cell above it that starts
// at the same grid column (the merge's first cell). Resolved row by row, without recursion.
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ooxml/wml/paragraph.hpp"

namespace tess::ooxml {

class Table;

class Cell {
 public:
  explicit Cell(xmlNode* tc) : tc_(tc) {}
  xmlNode* element() const { return tc_; }
  bool operator==(const Cell& o) const { return tc_ == o.tc_; }

  xmlNode* properties() const;  // w:tcPr or null
  xmlNode* get_or_add_properties();
  // The cell's own paragraphs and nested tables, content controls seen through (see content_controls.hpp).
  std::vector<Paragraph> paragraphs() const;
  std::vector<Table> tables() const;
  std::string text() const;                   // paragraph texts joined with "\n"
  // w:gridSpan/@w:val (1 when absent); ValueError when unreadable or beyond the grid limit.
  int grid_span() const;
  // True when w:vMerge is present with no w:val or w:val "continue".
  bool continues_vertical_merge() const;

 private:
  xmlNode* tc_;
};

// What a vertical-merge continuation does when no cell above starts at its column (or it sits in the first
// row): Fail makes the row's cell list unreadable (python-docx), Keep lets the continuation stand for itself.
enum class MergeGaps { Fail, Keep };

class Row {
 public:
  explicit Row(xmlNode* tr) : tr_(tr) {}
  xmlNode* element() const { return tr_; }
  bool operator==(const Row& o) const { return tr_ == o.tr_; }

  xmlNode* properties() const;  // w:trPr or null
  int grid_before() const;      // w:trPr/w:gridBefore/@w:val, 0 when absent; ValueError when unreadable
  std::vector<Cell> tc_cells() const;  // the row's w:tc (content controls seen through), one entry each
  // The row's cell list over the grid (see the file comment); walks the rows above this one. Throws
  // ValueError when the list cannot be formed.
  std::vector<Cell> cells(MergeGaps gaps = MergeGaps::Fail) const;

 private:
  xmlNode* tr_;
};

class Table {
 public:
  explicit Table(xmlNode* tbl) : tbl_(tbl) {}
  xmlNode* element() const { return tbl_; }
  bool operator==(const Table& o) const { return tbl_ == o.tbl_; }

  xmlNode* properties() const;                  // w:tblPr or null
  std::optional<std::string> style_id() const;  // w:tblPr/w:tblStyle/@w:val
  xmlNode* borders() const;                     // w:tblPr/w:tblBorders or null
  std::vector<Row> rows() const;                // w:tr, content controls seen through

  // Every row's cell list, in row order, in one pass. A row whose list cannot be formed is nullopt.
  std::vector<std::optional<std::vector<Cell>>> cell_rows(MergeGaps gaps = MergeGaps::Fail) const;

 private:
  xmlNode* tbl_;
};

// Writes one side ("top", "left", "insideH", …) of a border box (w:tblBorders, w:tcBorders, w:pBdr), creating
// the side at its schema position; the attributes not given are removed. Returns the side element.
xmlNode* set_border_side(xmlNode* box, std::string_view side, std::string_view val,
                         std::optional<int> size_eighths, std::optional<int> space = std::nullopt,
                         std::optional<std::string_view> color = std::nullopt);

// The most grid columns one cell may span; beyond it a w:gridSpan (or w:gridBefore) is unreadable, so that a
// hostile value cannot make a row list billions of cells.
inline constexpr int MAX_GRID_SPAN = 4096;

}  // namespace tess::ooxml
