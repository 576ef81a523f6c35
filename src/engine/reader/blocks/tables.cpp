#include "engine/reader/blocks/tables.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <unordered_set>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/blocks/equations.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/math.hpp"
#include "ooxml/wml/read_memo.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace xml = ooxml::xml;

namespace {

// Every row's cell list; a table whose rows cannot be formed together falls back to row by row, so that one
// bad row costs only itself.
std::vector<std::optional<std::vector<ooxml::Cell>>> cell_rows_of(const ooxml::Table& tbl) {
  std::vector<std::optional<std::vector<ooxml::Cell>>> whole;
  if (core::absorb("a table whose rows cannot be formed together is read row by row",
                   [&] { whole = tbl.cell_rows(); }))
    return whole;
  std::vector<std::optional<std::vector<ooxml::Cell>>> out;
  for (const ooxml::Row& row : tbl.rows()) {
    if (!core::absorb("a row whose cells cannot be read is kept as an unreadable row",
                      [&] { out.emplace_back(row.cells()); })) {
      out.emplace_back(std::nullopt);
    }
  }
  return out;
}

}  // namespace

std::vector<ooxml::Paragraph> iter_table_paragraphs(const ooxml::Document& doc) {
  std::vector<ooxml::Paragraph> out;
  std::vector<ooxml::Table> tables;
  if (!core::absorb("a document whose tables cannot be read has no table paragraphs",
                    [&] { tables = doc.tables(); })) {
    return out;
  }
  std::unordered_set<const xmlNode*> visited;
  for (const ooxml::Table& tbl : tables) {
    if (is_layout_table(doc, tbl)) continue;  // its equations and captions are no table text
    std::vector<std::optional<std::vector<ooxml::Cell>>> rows;
    if (!core::absorb("a table whose rows cannot be read adds no paragraphs",
                      [&] { rows = cell_rows_of(tbl); })) {
      continue;
    }
    for (const auto& cells : rows) {
      if (!cells) continue;
      for (const ooxml::Cell& cell : *cells) {
        if (!visited.insert(cell.element()).second) continue;
        core::absorb("a cell whose paragraphs cannot be read adds none", [&] {
          for (const ooxml::Paragraph& p : cell.paragraphs()) out.push_back(p);
        });
      }
    }
  }
  return out;
}

std::optional<BorderReading> read_border(const xmlNode* box, std::string_view side) {
  if (box == nullptr) return std::nullopt;
  const xmlNode* el = nullptr;
  for (const xmlNode* c = xml::first_element_child(box); c != nullptr; c = xml::next_element(c)) {
    if (xml::namespace_uri(c) == xml::ns::W && xml::local_name(c) == side) {
      el = c;
      break;
    }
  }
  if (el == nullptr) return std::nullopt;
  BorderReading r;
  if (auto v = xml::attr(el, "w:val"); v && !v->empty()) r.val = *v;
  if (auto s = xml::attr(el, "w:sz"); s && !s->empty()) {
    auto n = core::py_parse_int(*s);
    if (n && *n >= INT32_MIN && *n <= INT32_MAX) r.sz = static_cast<int>(*n);
  }
  return r;
}

bool border_visible(const std::optional<BorderReading>& border) {
  if (!border) return false;
  std::string v = core::py_lower(border->val);
  return v != "nil" && v != "none";
}

xmlNode* table_style_borders(const ooxml::Styles& styles, const ooxml::Table& tbl) {
  return core::absorb_or("unreadable table or style properties give no style borders", nullptr,
                         [&]() -> xmlNode* {
                           if (tbl.properties() == nullptr) return nullptr;
                           auto id = tbl.style_id();
                           if (!id || id->empty()) return nullptr;
                           for (const ooxml::Style& s : styles.all()) {
                             if (s.style_id() != id) continue;
                             xmlNode* tbl_pr = s.table_properties();
                             if (tbl_pr == nullptr) continue;
                             return xml::first_child(tbl_pr, "w:tblBorders");
                           }
                           return nullptr;
                         });
}

xmlNode* table_style_borders(const ooxml::Document& doc, const ooxml::Table& tbl) {
  return core::absorb_or("unreadable styles: the table has no style borders", nullptr,
                         [&] { return table_style_borders(doc.styles(), tbl); });
}

xmlNode* row_borders(const xmlNode* tr) {
  return tr == nullptr ? nullptr : xml::child_path(tr, {"w:tblPrEx", "w:tblBorders"});
}

std::optional<BorderReading> effective_border(const xmlNode* tbl_pr, const xmlNode* style_box,
                                              const xmlNode* tc_pr, std::string_view side,
                                              const xmlNode* row_box) {
  if (tc_pr != nullptr) {
    if (auto r = read_border(xml::first_child(tc_pr, "w:tcBorders"), side)) return r;
  }
  if (auto r = read_border(row_box, side)) return r;
  if (tbl_pr != nullptr) {
    if (auto r = read_border(xml::first_child(tbl_pr, "w:tblBorders"), side)) return r;
  }
  return read_border(style_box, side);
}

namespace {

// Whether the table's w:tblLook turns on the style's first-row format: its firstRow attribute, else the
// 0x0020 bit of its older hexadecimal val. No w:tblLook turns nothing on.
bool first_row_look(const xmlNode* tbl_pr) {
  const xmlNode* look = tbl_pr != nullptr ? xml::first_child(tbl_pr, "w:tblLook") : nullptr;
  if (look == nullptr) return false;
  if (std::optional<std::string> on = xml::attr(look, xml::qn("w:firstRow"))) {
    const std::string v = core::py_lower(*on);
    return v == "1" || v == "true" || v == "on";
  }
  const std::string hex = xml::attr(look, xml::qn("w:val")).value_or("");
  if (hex.empty() || hex.size() > 4 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  return (std::stoul(hex, nullptr, 16) & 0x0020U) != 0;
}

}  // namespace

xmlNode* style_first_row_borders(const ooxml::Document& doc, const ooxml::Table& tbl) {
  return core::absorb_or("unreadable table or style properties give no first-row format", nullptr,
                         [&]() -> xmlNode* {
                           if (!first_row_look(tbl.properties())) return nullptr;
                           auto id = tbl.style_id();
                           if (!id || id->empty()) return nullptr;
                           for (const ooxml::Style& s : doc.styles().all()) {
                             if (s.style_id() != id) continue;
                             for (xmlNode* c : xml::children(s.element(), "w:tblStylePr"))
                               if (xml::attr(c, xml::qn("w:type")) == "firstRow")
                                 return xml::child_path(c, {"w:tcPr", "w:tcBorders"});
                             return nullptr;
                           }
                           return nullptr;
                         });
}

bool header_rule_visible(const xmlNode* tbl_pr, const xmlNode* style_box, const xmlNode* tc_pr,
                         const xmlNode* row_box, const xmlNode* first_row_box) {
  if (tc_pr != nullptr) {
    if (auto r = read_border(xml::first_child(tc_pr, "w:tcBorders"), "bottom")) return border_visible(r);
  }
  if (auto r = read_border(first_row_box, "bottom")) return border_visible(r);
  if (auto r = read_border(row_box, "insideH")) return border_visible(r);
  if (tbl_pr != nullptr) {
    if (auto r = read_border(xml::first_child(tbl_pr, "w:tblBorders"), "insideH")) return border_visible(r);
  }
  return border_visible(read_border(style_box, "insideH"));
}

std::vector<xmlNode*> row_tc_prs(const std::optional<std::vector<ooxml::Cell>>& cells) {
  std::vector<xmlNode*> out;
  if (!cells) return out;
  std::unordered_set<const xmlNode*> seen;
  for (const ooxml::Cell& c : *cells) {
    if (!seen.insert(c.element()).second) continue;
    out.push_back(c.properties());
  }
  return out;
}

std::vector<xmlNode*> row_tc_prs(const ooxml::Row& row) {
  return core::absorb_or("a row whose cells cannot be read has no cell properties", {},
                         [&] { return row_tc_prs(std::optional<std::vector<ooxml::Cell>>(row.cells())); });
}

std::vector<std::vector<xmlNode*>> table_row_tc_prs(const ooxml::Table& tbl) {
  std::vector<std::vector<xmlNode*>> out;
  for (const auto& cells : tbl.cell_rows(ooxml::MergeGaps::Keep)) out.push_back(row_tc_prs(cells));
  return out;
}

std::optional<TableLineState> table_line_state(const ooxml::Document& doc, const ooxml::Table& tbl) {
  std::vector<ooxml::Row> rows;
  if (!core::absorb("a table whose rows cannot be read has no line state", [&] { rows = tbl.rows(); })) {
    return std::nullopt;
  }
  const std::size_t n_rows = rows.size();
  if (n_rows < 2) return std::nullopt;
  xmlNode* tbl_pr = nullptr;
  core::absorb("unreadable table properties count as none", [&] { tbl_pr = tbl.properties(); });
  const xmlNode* style_box = table_style_borders(doc, tbl);
  std::vector<std::vector<xmlNode*>> prs;
  if (!core::absorb("a table whose cell properties cannot be read is judged on its own borders",
                    [&] { prs = table_row_tc_prs(tbl); })) {
    prs.clear();
  }
  // A row's own borders (its table property exceptions) stand between its cells' and the table's.
  std::vector<const xmlNode*> row_boxes(prs.size(), nullptr);
  if (prs.size() == rows.size())
    for (std::size_t i = 0; i < rows.size(); ++i) row_boxes[i] = row_borders(rows[i].element());
  const std::vector<xmlNode*> none;
  const std::vector<xmlNode*>& first = prs.empty() ? none : prs.front();
  const std::vector<xmlNode*>& last = prs.empty() ? none : prs.back();
  const xmlNode* first_box = prs.empty() ? nullptr : row_boxes.front();
  const xmlNode* last_box = prs.empty() ? nullptr : row_boxes.back();
  auto visible = [&](const xmlNode* tc_pr, std::string_view side, const xmlNode* row_box) {
    return border_visible(effective_border(tbl_pr, style_box, tc_pr, side, row_box));
  };

  TableLineState st;
  st.rows = static_cast<int>(n_rows);
  st.cols = static_cast<int>(first.size());
  for (const xmlNode* tc : first) st.has_top = st.has_top || visible(tc, "top", first_box);
  for (const xmlNode* tc : last) st.has_bottom = st.has_bottom || visible(tc, "bottom", last_box);
  for (std::size_t r = 0; r < prs.size(); ++r) {
    for (const xmlNode* tc : prs[r]) {
      if (visible(tc, "left", row_boxes[r]) || visible(tc, "right", row_boxes[r]) ||
          visible(tc, "insideV", row_boxes[r]))
        st.has_vertical = true;
      if (visible(tc, "insideH", row_boxes[r])) st.has_inside_h = true;
    }
  }
  // The rule under the header stands under its last row.
  const std::size_t head = std::min(header_row_count(tbl), prs.size()) - (prs.empty() ? 0 : 1);
  const std::vector<xmlNode*>& head_row = prs.empty() ? none : prs[head];
  const xmlNode* head_box = prs.empty() ? nullptr : row_boxes[head];
  const xmlNode* first_row_box = head == 0 ? style_first_row_borders(doc, tbl) : nullptr;
  for (const xmlNode* tc : head_row)
    st.has_header_line =
        st.has_header_line || header_rule_visible(tbl_pr, style_box, tc, head_box, first_row_box);
  st.three_line = st.has_top && st.has_bottom && st.has_header_line && !st.has_vertical && !st.has_inside_h;
  return st;
}

namespace {

constexpr std::array<std::string_view, 6> ALL_SIDES{"top", "bottom", "left", "right", "insideH", "insideV"};

// What a paragraph of a layout table may hold: nothing, a picture, an equation (its number beside it), a
// lone equation number or a caption. Anything else (a word, a figure in a table of data) makes it a cell of
// data. `filled` turns true for every paragraph that is not empty.
bool layout_paragraph(const ooxml::Document& doc, const ooxml::Paragraph& para, bool& filled) {
  static const core::Regex number_only(EQ_NUMBER_ONLY_RE);
  const std::string text = para.text();
  const bool blank = core::py_strip(text).empty();
  const xmlNode* p = para.element();
  if (!ooxml::math_paragraphs(p).empty() || !ooxml::inline_maths(p).empty()) {
    filled = true;
    return blank || number_only.search(text).has_value();
  }
  if (ooxml::is_drawing_only(para)) {
    filled = true;
    return true;
  }
  if (blank) return true;
  filled = true;
  return number_only.search(text).has_value() || is_caption_paragraph(doc, para);
}

}  // namespace

bool is_layout_table(const ooxml::Document& doc, const ooxml::Table& tbl) {
  // Several samplers of one read ask this of every table.
  ooxml::ReadMemo* memo = ooxml::ReadMemo::active();
  ooxml::ReadMemo::Facts* facts = memo != nullptr ? &memo->facts(tbl.element()) : nullptr;
  if (facts != nullptr && facts->layout_table) return *facts->layout_table;
  const bool layout = core::absorb_or("a table that cannot be read counts as a data table", false, [&] {
    const xmlNode* tbl_pr = tbl.properties();
    const xmlNode* style_box = table_style_borders(doc, tbl);
    bool filled = false;
    // Each w:tc as written, row by row: the first rule or word found decides, without forming the grid.
    for (const ooxml::Row& row : tbl.rows()) {
      const xmlNode* row_box = row_borders(row.element());
      for (const ooxml::Cell& cell : row.tc_cells()) {
        for (std::string_view side : ALL_SIDES)
          if (border_visible(effective_border(tbl_pr, style_box, cell.properties(), side, row_box)))
            return false;
        if (!cell.tables().empty()) return false;
        for (const ooxml::Paragraph& para : cell.paragraphs())
          if (!layout_paragraph(doc, para, filled)) return false;
      }
    }
    return filled;
  });
  if (facts != nullptr) facts->layout_table = layout;
  return layout;
}

namespace {

// What one cell shows, for telling a table of data from the other things tables are used for.
struct CellLook {
  bool blank = true;   // no text, picture or equation
  bool label = false;  // a field's label: "Name:", "学号：", or a short label spaced out ("姓    名")
  bool long_text = false;   // running text: a sentence or more
  bool figure_only = true;  // nothing but pictures, equations, their numbers and captions (or nothing)
  bool wordy = false;       // words, not a number or an equation
};

// A short label whose letters are set apart by runs of spaces, the way covers and forms align their fields.
bool spaced_out_label(std::string_view text) {
  const std::u32string t = core::utf8_to_u32(core::py_strip(text));
  if (t.size() < 3 || t.size() > 16) return false;
  std::size_t letters = 0;
  bool gap = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!core::py_isspace(t[i])) {
      ++letters;
      continue;
    }
    if (t[i] == U'\u3000' || (i + 1 < t.size() && core::py_isspace(t[i + 1]))) gap = true;
  }
  return gap && letters >= 2 && letters <= 8;
}

CellLook look_at_cell(const ooxml::Document& doc, const ooxml::Cell& cell) {
  CellLook look;
  bool filled = false;
  for (const ooxml::Paragraph& para : cell.paragraphs()) {
    if (!layout_paragraph(doc, para, filled)) look.figure_only = false;
    // A picture, an equation, a symbol or a list mark (ticks in a matrix) fills a cell without text.
    if (ooxml::holds_picture(para) || !ooxml::inline_maths(para.element()).empty() ||
        !ooxml::math_paragraphs(para.element()).empty() ||
        xml::first_descendant(para.element(), "w:sym") != nullptr || ooxml::is_numbered(para, doc.styles()))
      look.blank = false;
  }
  const std::string text = cell.text();
  const std::string_view stripped = core::py_strip(text);
  if (stripped.empty()) return look;
  look.blank = false;
  look.wordy = look.figure_only ? false : !core::py_parse_float(stripped).has_value();
  look.label = stripped.ends_with(":") || stripped.ends_with("\uFF1A") || spaced_out_label(stripped);
  std::size_t wide = 0;
  for (char32_t c : core::utf8_to_u32(stripped))
    if (c >= 0x2E80) ++wide;
  look.long_text = core::py_split(stripped).size() >= 25 || wide >= 50;
  return look;
}

// The distinct w:tc of every row, in row order.
std::vector<std::vector<ooxml::Cell>> distinct_cells(const ooxml::Table& tbl) {
  std::vector<std::vector<ooxml::Cell>> out;
  for (const ooxml::Row& row : tbl.rows()) out.push_back(row.tc_cells());
  return out;
}

bool marked_header_row(const ooxml::Row& row) {
  const xmlNode* mark = xml::child_path(row.element(), {"w:trPr", "w:tblHeader"});
  if (mark == nullptr) return false;
  const std::string v = core::py_lower(xml::attr(mark, xml::qn("w:val")).value_or("true"));
  return v != "0" && v != "false" && v != "off";
}

}  // namespace

std::size_t header_row_count(const ooxml::Table& tbl) {
  return core::absorb_or("a table whose rows cannot be read is headed by its first row", std::size_t{1}, [&] {
    const std::vector<ooxml::Row> rows = tbl.rows();
    if (rows.size() < 2) return std::size_t{1};
    std::size_t n = 0;
    while (n + 1 < rows.size() && marked_header_row(rows[n])) ++n;
    n = std::max<std::size_t>(n, 1);
    // A title merged across the whole table stands over the column heads: the rule goes under those, the
    // rows of words above the first row that holds a number (or the one row under the title when no row
    // does). A title over rows of numbers is itself the head.
    std::size_t widest = 0;
    std::vector<std::size_t> width;
    std::vector<char> numbers;
    for (const ooxml::Row& row : rows) {
      const std::vector<ooxml::Cell> cells = row.tc_cells();
      width.push_back(cells.size());
      widest = std::max(widest, cells.size());
      numbers.push_back(std::any_of(cells.begin(), cells.end(), [](const ooxml::Cell& c) {
        return core::py_parse_float(core::py_strip(c.text())).has_value();
      }));
    }
    if (widest <= 1 || width[n - 1] != 1) return n;
    const bool numbered_below = std::any_of(numbers.begin() + static_cast<std::ptrdiff_t>(n), numbers.end(),
                                            [](char c) { return c != 0; });
    if (!numbered_below) return n + 2 < rows.size() && width[n] > 1 ? n + 1 : n;
    while (n + 1 < rows.size() && !numbers[n] && width[n] > 1) ++n;
    return n;
  });
}

bool is_data_table(const ooxml::Document& doc, const ooxml::Table& tbl) {
  ooxml::ReadMemo* memo = ooxml::ReadMemo::active();
  ooxml::ReadMemo::Facts* facts = memo != nullptr ? &memo->facts(tbl.element()) : nullptr;
  if (facts != nullptr && facts->data_table) return *facts->data_table;
  const bool data = !is_layout_table(doc, tbl) &&
                    core::absorb_or("a table that cannot be read is no table of data", false, [&] {
                      const std::vector<std::vector<ooxml::Cell>> rows = distinct_cells(tbl);
                      if (rows.size() < 2) return false;
                      std::size_t widest = 0, form_rows = 0, split_rows = 0, body_cells = 0, long_cells = 0,
                                  blanks = 0;
                      bool figures_only = true, any_filled = false;
                      for (std::size_t r = 0; r < rows.size(); ++r) {
                        widest = std::max(widest, rows[r].size());
                        bool form_row = false;
                        bool after_label = false;
                        for (const ooxml::Cell& cell : rows[r]) {
                          CellLook look = look_at_cell(doc, cell);
                          // A cell that continues a merge from above shows the text of the one above.
                          if (cell.continues_vertical_merge()) look.blank = false;
                          figures_only = figures_only && look.figure_only;
                          any_filled = any_filled || !look.blank;
                          // A label, or words with a blank cell to write in beside them (a blank after
                          // a number or an equation is a value left out of a table of data).
                          if (look.label || (look.blank && after_label)) form_row = true;
                          after_label = !look.blank && look.wordy;
                          if (look.blank) ++blanks;
                          if (r > 0 && !look.blank) {
                            ++body_cells;
                            if (look.long_text) ++long_cells;
                          }
                        }
                        if (form_row) ++form_rows;
                        if (rows[r].size() > 1) ++split_rows;
                      }
                      // A column of running text or with blank lines is a box, not a list of data.
                      if (widest <= 1 && (long_cells > 0 || blanks > 0)) return false;
                      if (figures_only && any_filled) return false;  // pictures or equations placed
                      // A form or a cover's fields: half of the rows of several cells (a row of one cell
                      // heads or holds a section of a form) hold a label or a blank to fill in.
                      if (form_rows > 0 && 2 * form_rows >= split_rows) return false;
                      if (body_cells > 0 && 2 * long_cells >= body_cells) return false;  // running text
                      return true;
                    });
  if (facts != nullptr) facts->data_table = data;
  return data;
}

std::vector<TableLineState> sample_table_lines(const ooxml::Document& doc) {
  std::vector<TableLineState> out;
  std::vector<ooxml::Table> tables;
  if (!core::absorb("a document whose tables cannot be read has no line states",
                    [&] { tables = doc.tables(); })) {
    return out;
  }
  int index = 0;
  for (const ooxml::Table& tbl : tables) {
    ++index;
    if (!is_data_table(doc, tbl)) continue;
    std::optional<TableLineState> st = table_line_state(doc, tbl);
    if (!st) continue;
    st->index = index;
    out.push_back(*st);
  }
  return out;
}

std::string describe_table_lines(const std::optional<TableLineState>& state) {
  if (!state) return "unknown";
  std::vector<std::string_view> faults;
  if (state->has_vertical) faults.push_back("vertical rules");
  if (state->has_inside_h) faults.push_back("inner horizontal rules");
  if (!state->has_top) faults.push_back("no top rule");
  if (!state->has_bottom) faults.push_back("no bottom rule");
  if (!state->has_header_line) faults.push_back("no rule under the header");
  if (faults.empty()) return "three-line (top / header / bottom, no vertical rules)";
  std::string out;
  for (std::size_t i = 0; i < faults.size(); ++i) {
    if (i) out += ", ";
    out += faults[i];
  }
  return out;
}

}  // namespace tess::engine::reader
