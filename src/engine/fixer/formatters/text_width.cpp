#include "engine/fixer/formatters/text_width.hpp"

#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/edit_run.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::engine::fixer {

namespace xml = ooxml::xml;

namespace {

constexpr std::int64_t EMU_PER_TWIP = ooxml::Length::EMU_PER_TWIP;
// Word's gap between columns when a section names none.
constexpr std::int64_t DEFAULT_COLUMN_GAP = 720;

std::optional<std::int64_t> int_attr(const xmlNode* n, const xml::QName& name) {
  if (n == nullptr) return std::nullopt;
  const std::optional<std::string> text = xml::attr(n, name);
  return text ? core::py_parse_int(*text) : std::nullopt;
}

std::optional<TextWidth> width_of(const ooxml::Section& s) {
  const std::optional<ooxml::Length> page = s.page_width();
  const std::optional<ooxml::Length> left = s.left_margin();
  const std::optional<ooxml::Length> right = s.right_margin();
  if (!page || !left || !right) return std::nullopt;
  const std::optional<ooxml::Length> gutter = s.gutter();
  TextWidth w;
  w.page = page->to_twips() - left->to_twips() - right->to_twips() - (gutter ? gutter->to_twips() : 0);
  if (w.page <= 0) return std::nullopt;
  w.column = w.page;
  const xmlNode* cols = xml::first_child(s.element(), "w:cols");
  const std::int64_t num = std::max<std::int64_t>(1, int_attr(cols, "w:num").value_or(1));
  const std::optional<std::string> equal = cols ? xml::attr(cols, "w:equalWidth") : std::nullopt;
  const xmlNode* first_col = cols ? xml::first_child(cols, "w:col") : nullptr;
  if (equal && (*equal == "0" || *equal == "false" || *equal == "off") && first_col != nullptr) {
    if (std::optional<std::int64_t> cw = int_attr(first_col, "w:w"); cw && *cw > 0) w.column = *cw;
  } else if (num > 1 && num <= 45) {
    const std::int64_t gap = int_attr(cols, "w:space").value_or(DEFAULT_COLUMN_GAP);
    w.column = (w.page - (num - 1) * gap) / num;
  }
  if (w.column <= 0) return std::nullopt;
  return w;
}

struct EdgeMove {
  std::int64_t old_edge = 0;
  std::int64_t new_edge = 0;
};

// The edges that moved, one per changed section, for the column or for the whole text width.
std::vector<EdgeMove> moves_of(const std::vector<std::optional<TextWidth>>& before,
                               const std::vector<std::optional<TextWidth>>& after, bool page) {
  std::vector<EdgeMove> out;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (!before[i] || !after[i]) continue;
    const EdgeMove m{page ? before[i]->page : before[i]->column, page ? after[i]->page : after[i]->column};
    if (m.old_edge == m.new_edge) continue;
    bool seen = false;
    for (const EdgeMove& e : out) seen = seen || (e.old_edge == m.old_edge && e.new_edge == m.new_edge);
    if (!seen) out.push_back(m);
  }
  return out;
}

// Moves the stops of one w:tabs: a right or decimal stop (or the clearing of one inherited) at an old edge
// goes to that edge's new place; a right or decimal stop past the new edge comes back to it. A clearing that
// would land on a stop the same paragraph or style sets stays where it is: the two at one place cancel the
// stop, and a contents line would lose its leader dots and right-aligned page number.
int move_stops(xmlNode* tabs, const std::vector<EdgeMove>& moves) {
  if (tabs == nullptr || moves.empty()) return 0;
  struct Move {
    xmlNode* tab;
    bool clear;
    std::int64_t pos;
  };
  std::vector<Move> planned;
  std::set<std::int64_t> set_at;  // where the stops this w:tabs sets stand once moved
  for (xmlNode* tab : xml::children(tabs, "w:tab")) {
    const std::string val = xml::attr(tab, "w:val").value_or("");
    const bool right = val == "right" || val == "end" || val == "decimal";
    const std::optional<std::int64_t> pos = int_attr(tab, "w:pos");
    if (!pos) continue;
    std::optional<std::int64_t> want;
    if (right || val == "clear") {
      for (const EdgeMove& m : moves) {
        if (std::llabs(*pos - m.old_edge) <= EDGE_TOLERANCE_TWIPS) {
          want = m.new_edge;
          break;
        }
      }
      if (!want && right && *pos > moves.front().new_edge + EDGE_TOLERANCE_TWIPS)
        want = moves.front().new_edge;
    }
    if (val != "clear") set_at.insert(want.value_or(*pos));
    if (want && *want != *pos) planned.push_back({tab, val == "clear", *want});
  }
  int moved = 0;
  for (const Move& m : planned) {
    if (m.clear && set_at.contains(m.pos)) continue;
    xml::set_attr(m.tab, "w:pos", std::to_string(m.pos));
    ++moved;
  }
  return moved;
}

int move_paragraph_stops(xmlNode* p, const std::vector<EdgeMove>& moves) {
  return move_stops(xml::child_path(p, {"w:pPr", "w:tabs"}), moves);
}

bool inside_table(const xmlNode* p, const xmlNode* root) {
  for (const xmlNode* n = p->parent; n != nullptr && n != root; n = n->parent)
    if (n->type == XML_ELEMENT_NODE && xml::is(n, "w:tc")) return true;
  return false;
}

bool in_text_box(const xmlNode* n, const xmlNode* p) {
  for (const xmlNode* a = n->parent; a != nullptr && a != p; a = a->parent)
    if (a->type == XML_ELEMENT_NODE && xml::is(a, "w:txbxContent")) return true;
  return false;
}

std::vector<ooxml::Part*> header_footer_parts(const ooxml::Document& doc) {
  std::vector<ooxml::Part*> out = doc.part().related_by_type(xml::reltype::HEADER);
  for (ooxml::Part* p : doc.part().related_by_type(xml::reltype::FOOTER)) out.push_back(p);
  return out;
}

// The section each body paragraph belongs to: a paragraph that holds section properties ends its section.
template <class F>
void for_body_paragraphs(const ooxml::Document& doc, std::size_t n_sections, F&& fn) {
  std::size_t index = 0;
  for (const ooxml::Paragraph& para : doc.paragraphs()) {
    fn(para, std::min(index, n_sections == 0 ? 0 : n_sections - 1));
    if (xml::child_path(para.element(), {"w:pPr", "w:sectPr"}) != nullptr) ++index;
  }
}

std::int64_t emu_attr(const xmlNode* n, const char* name) {
  const std::optional<std::string> text = xml::attr_by_local(n, name);
  return text ? core::py_parse_int(*text).value_or(0) : 0;
}

void set_emu(xmlNode* n, const char* name, std::int64_t v) {
  xmlSetProp(n, BAD_CAST name, BAD_CAST std::to_string(v).c_str());
}

// Word's size for text that sets none anywhere, and its text-box margins when the box names none.
constexpr double DEFAULT_TEXT_PT = 10.0;
constexpr std::array<std::pair<const char*, std::int64_t>, 4> BOX_INSETS{
    {{"lIns", 91440}, {"tIns", 45720}, {"rIns", 91440}, {"bIns", 45720}}};

// A whole number of twips in attribute `name` scaled by `ratio`, when the attribute is there.
void scale_twips_attr(xmlNode* n, const xml::QName& name, double ratio) {
  const std::optional<std::string> v = xml::attr(n, name);
  if (!v) return;
  if (const std::optional<std::int64_t> t = core::py_parse_int(*v))
    xml::set_attr(n, name, std::to_string(std::llround(static_cast<double>(*t) * ratio)));
}

// The paragraph a run belongs to (the nearest w:p above it), or null.
const xmlNode* owning_paragraph(const xmlNode* r) {
  for (const xmlNode* a = r->parent; a != nullptr; a = a->parent)
    if (a->type == XML_ELEMENT_NODE && xml::is(a, "w:p")) return a;
  return nullptr;
}

// The text of the boxes in a group scaled with it: their shapes shrink through the group's frame, but text
// keeps its size unless told, and a box made narrower and lower than its text cuts its last lines off. Each
// run's size (its own, else its paragraph style's, else the document's), the fixed spacing of its
// paragraph and the boxes' margins shrink by the same ratio, so the group reads as it did, only smaller.
void scale_box_text(const ooxml::Styles* styles, xmlNode* frame, double ratio) {
  // Every paragraph once, boxes in boxes included.
  for (xmlNode* p : xml::descendants(frame, "w:p")) {
    const ooxml::Paragraph para(p);
    const double base =
        styles == nullptr
            ? DEFAULT_TEXT_PT
            : core::absorb_or("an unreadable style chain gives Word's size", DEFAULT_TEXT_PT, [&] {
                return reader::style_chain_size_pt(*styles, para).value_or(DEFAULT_TEXT_PT);
              });
    if (xmlNode* spacing = xml::child_path(p, {"w:pPr", "w:spacing"})) {
      scale_twips_attr(spacing, "w:before", ratio);
      scale_twips_attr(spacing, "w:after", ratio);
      const std::string rule = xml::attr(spacing, "w:lineRule").value_or("auto");
      if (rule == "exact" || rule == "atLeast") scale_twips_attr(spacing, "w:line", ratio);
    }
    // The paragraph mark sets the height of an empty line.
    xmlNode* mark = xml::get_or_add(xml::get_or_add(p, "w:pPr"), "w:rPr");
    const std::optional<std::int64_t> mark_half =
        core::py_parse_int(xml::attr(xml::first_child(mark, "w:sz"), "w:val").value_or(""));
    const double mark_pt = mark_half ? static_cast<double>(*mark_half) / 2.0 : base;
    xml::set_attr(xml::get_or_add(mark, "w:sz"), "w:val",
                  std::to_string(std::max<std::int64_t>(2, std::llround(mark_pt * 2.0 * ratio))));
    for (xmlNode* r : xml::descendants(p, "w:r")) {
      if (owning_paragraph(r) != p) continue;
      const ooxml::Run run(r);
      const ooxml::RunProperties rpr = run.properties();
      const std::optional<ooxml::Length> own = rpr.size();
      ooxml::update_size(run, ooxml::Length::points(std::max(1.0, (own ? own->pt() : base) * ratio)));
      if (const std::optional<ooxml::Length> cs = rpr.size_cs())
        ooxml::update_size_cs(run, ooxml::Length::points(std::max(1.0, cs->pt() * ratio)));
    }
  }
  for (xmlNode* wsp : xml::descendants(frame, "wps:wsp")) {
    xmlNode* body_pr = xml::first_child(wsp, "wps:bodyPr");
    if (body_pr == nullptr || xml::first_child(wsp, "wps:txbx") == nullptr) continue;
    for (const auto& [name, fallback] : BOX_INSETS) {
      const std::int64_t inset = xml::attr_by_local(body_pr, name) ? emu_attr(body_pr, name) : fallback;
      set_emu(body_pr, name, std::llround(static_cast<double>(inset) * ratio));
    }
  }
}

xmlNode* fallback_shape(const xmlNode* anchor);

using StyleProps = std::vector<std::pair<std::string, std::string>>;

// A VML shape's style as its (name, value) pairs, in order.
StyleProps style_props(const xmlNode* shape) {
  const std::string style = xml::attr_by_local(shape, "style").value_or("");
  StyleProps props;
  for (std::string_view rest = style; !rest.empty();) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view item = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) continue;
    props.emplace_back(core::py_strip(item.substr(0, colon)), core::py_strip(item.substr(colon + 1)));
  }
  return props;
}

void set_style_props(xmlNode* shape, const StyleProps& props) {
  std::string out;
  for (const auto& [name, value] : props) {
    if (!out.empty()) out.push_back(';');
    out.append(name).append(":").append(value);
  }
  xml::set_attr(shape, "style", out);
}

// Scales the width and height a VML shape's style gives by `ratio`, each keeping its unit ("394.65pt").
void scale_fallback_size(xmlNode* shape, double ratio) {
  StyleProps props = style_props(shape);
  bool scaled = false;
  for (auto& [name, value] : props) {
    const std::string key = core::ascii_lower(name);
    if (key != "width" && key != "height") continue;
    double number = 0;
    const auto [unit, err] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (err != std::errc() || number <= 0) continue;
    std::array<char, 32> buf{};
    const auto [stop, ok] =
        std::to_chars(buf.data(), buf.data() + buf.size(), number * ratio, std::chars_format::fixed, 2);
    if (ok != std::errc()) continue;
    value = std::string(buf.data(), stop) + value.substr(static_cast<std::size_t>(unit - value.data()));
    scaled = true;
  }
  if (scaled) set_style_props(shape, props);
}

// Scales one DrawingML picture (wp:inline or wp:anchor) to `width_emu`, when it is wider; true when scaled.
// Its VML copy, which older readers print in its place, takes the same size.
// A group's text boxes keep their text inside them (`styles` gives the sizes their runs inherit).
bool fit_drawing(xmlNode* frame, std::int64_t width_emu, const ooxml::Styles* styles) {
  xmlNode* extent = xml::first_child(frame, "wp:extent");
  if (extent == nullptr) return false;
  const std::int64_t cx = emu_attr(extent, "cx");
  const std::int64_t cy = emu_attr(extent, "cy");
  if (cx <= width_emu + EMU_PER_TWIP || cy <= 0) return false;
  const double ratio = static_cast<double>(width_emu) / static_cast<double>(cx);
  set_emu(extent, "cx", width_emu);
  set_emu(extent, "cy", std::llround(static_cast<double>(cy) * ratio));
  // The picture's (or the group's, or the shape's) own size inside the frame follows, or Word would crop it
  // to the new frame. Only the outermost: a group's children keep their places in the group's own frame of
  // coordinates and follow its size once; scaled themselves, they would shrink twice.
  xmlNode* top = xml::first_element_child(xml::child_path(frame, {"a:graphic", "a:graphicData"}));
  for (xmlNode* c : top != nullptr ? xml::children(top) : std::vector<xmlNode*>{}) {
    xmlNode* ext = xml::child_path(c, {"a:xfrm", "a:ext"});
    if (ext == nullptr) continue;
    const std::int64_t ecx = emu_attr(ext, "cx");
    const std::int64_t ecy = emu_attr(ext, "cy");
    if (ecx > 0) {
      set_emu(ext, "cx", std::llround(static_cast<double>(ecx) * ratio));
      set_emu(ext, "cy", std::llround(static_cast<double>(ecy) * ratio));
    }
    break;
  }
  if (top != nullptr && xml::is(top, "wpg:wgp") && xml::first_descendant(top, "w:txbxContent") != nullptr)
    scale_box_text(styles, frame, ratio);
  if (xmlNode* shape = fallback_shape(frame)) scale_fallback_size(shape, ratio);
  return true;
}

// A frame the column may scale: a picture, a chart, a group of drawings (once, as a whole), or a shape
// without text. A lone shape that holds text is left as it is: its text keeps its size, so a narrower box
// would cut its lines off.
bool scalable_frame(const xmlNode* frame) {
  const xmlNode* data = xml::child_path(frame, {"a:graphic", "a:graphicData"});
  if (data == nullptr) return false;
  const std::string uri = xml::attr(data, "uri").value_or("");
  if (uri.ends_with("/drawingml/2006/picture") || uri.ends_with("/drawingml/2006/chart")) return true;
  if (uri.ends_with("/wordprocessingGroup")) return true;
  if (!uri.ends_with("/wordprocessingShape")) return false;
  return xml::first_descendant(data, "wps:txbx") == nullptr &&
         xml::first_descendant(data, "w:txbxContent") == nullptr;
}

// The body's tables, with the index of the section each stands in (a paragraph that holds section properties
// ends its section); tables in content controls at body level count too, tables nested in cells do not.
template <class F>
void for_body_tables(const ooxml::Document& doc, std::size_t n_sections, F&& fn) {
  std::size_t index = 0;
  auto walk = [&](auto&& self, xmlNode* parent) -> void {
    for (xmlNode* c : xml::children(parent)) {
      if (xml::is(c, "w:tbl")) {
        fn(c, std::min(index, n_sections == 0 ? 0 : n_sections - 1));
      } else if (xml::is(c, "w:p")) {
        if (xml::child_path(c, {"w:pPr", "w:sectPr"}) != nullptr) ++index;
      } else if (xml::is(c, "w:sdt")) {
        if (xmlNode* content = xml::first_child(c, "w:sdtContent")) self(self, content);
      }
    }
  };
  if (xmlNode* body = doc.body()) walk(walk, body);
}

// A width in twips from a w:w attribute of a width element of type dxa (or no type, which Word reads as
// twips for grid columns); unset for auto, percentage and unreadable widths.
std::optional<std::int64_t> dxa_width(const xmlNode* n) {
  if (n == nullptr) return std::nullopt;
  const std::string type = xml::attr(n, "w:type").value_or("dxa");
  if (type != "dxa") return std::nullopt;
  return int_attr(n, "w:w");
}

void scale_width(xmlNode* n, double ratio) {
  if (const std::optional<std::int64_t> w = dxa_width(n); w && *w > 0)
    xml::set_attr(n, "w:w", std::to_string(std::llround(static_cast<double>(*w) * ratio)));
}

// The cells of a table's own rows (rows in content controls included), never those of a nested table.
std::vector<xmlNode*> own_cells(xmlNode* tbl) {
  std::vector<xmlNode*> out;
  auto walk = [&](auto&& self, xmlNode* parent) -> void {
    for (xmlNode* c : xml::children(parent)) {
      if (xml::is(c, "w:tc")) {
        out.push_back(c);
      } else if (xml::is(c, "w:tr") || xml::is(c, "w:sdt") || xml::is(c, "w:sdtContent") ||
                 xml::is(c, "w:customXml")) {
        self(self, c);
      }
    }
  };
  walk(walk, tbl);
  return out;
}

// Fits one table to `room` twips when its grid is wider (and, with `old_room`, was no wider than that): its
// grid columns, its own width and its cells' widths scaled by one ratio, and the pictures its cells hold
// brought inside their narrower cells (`styles` as for fit_drawing). True when it changed.
bool fit_table(xmlNode* tbl, std::int64_t room, std::optional<std::int64_t> old_room,
               const ooxml::Styles* styles) {
  xmlNode* grid = xml::first_child(tbl, "w:tblGrid");
  if (grid == nullptr) return false;
  std::int64_t width = 0;
  const std::vector<xmlNode*> cols = xml::children(grid, "w:gridCol");
  for (xmlNode* col : cols) width += std::max<std::int64_t>(0, int_attr(col, "w:w").value_or(0));
  if (width <= room + EDGE_TOLERANCE_TWIPS) return false;
  // A table that already stood past the old edge (a cover's fields, a wide form) was set there on purpose.
  if (old_room && width > *old_room + EDGE_TOLERANCE_TWIPS) return false;
  const double ratio = static_cast<double>(room) / static_cast<double>(width);
  for (xmlNode* col : cols) scale_width(col, ratio);
  xmlNode* tbl_pr = xml::first_child(tbl, "w:tblPr");
  scale_width(xml::first_child(tbl_pr, "w:tblW"), ratio);
  for (xmlNode* tc : own_cells(tbl)) {
    xmlNode* tc_w = xml::child_path(tc, {"w:tcPr", "w:tcW"});
    scale_width(tc_w, ratio);
    // A picture as wide as its old cell would stand past the new one.
    const std::optional<std::int64_t> cell = dxa_width(tc_w);
    if (!cell || *cell <= 0) continue;
    for (xmlNode* drawing : xml::descendants(tc, "w:drawing")) {
      bool nested = false;
      for (const xmlNode* a = drawing->parent; a != nullptr && a != tc; a = a->parent)
        nested = nested || xml::is(a, "w:tbl") || xml::is(a, "w:txbxContent");
      if (nested) continue;
      for (xmlNode* frame : xml::children(drawing))
        if (xml::is(frame, "wp:inline") && scalable_frame(frame))
          fit_drawing(frame, *cell * EMU_PER_TWIP, styles);
    }
  }
  return true;
}

// A lone shape that holds text (a text box): its graphic's shape element, or null.
xmlNode* text_shape(const xmlNode* frame) {
  const xmlNode* data = xml::child_path(frame, {"a:graphic", "a:graphicData"});
  if (data == nullptr || !xml::attr(data, "uri").value_or("").ends_with("/wordprocessingShape"))
    return nullptr;
  xmlNode* wsp = xml::first_child(data, "wps:wsp");
  return wsp != nullptr && xml::first_child(wsp, "wps:txbx") != nullptr ? wsp : nullptr;
}

// Narrows a text box wider than `width_emu` to it. Its text keeps its size, so it wraps onto more lines:
// the box grows taller by as much as it narrows and is told to fit its text, so that no line is cut off.
// True when narrowed.
bool fit_text_box(xmlNode* frame, xmlNode* wsp, std::int64_t width_emu) {
  xmlNode* extent = xml::first_child(frame, "wp:extent");
  xmlNode* body_pr = xml::first_child(wsp, "wps:bodyPr");
  if (extent == nullptr || body_pr == nullptr) return false;
  const std::int64_t cx = emu_attr(extent, "cx");
  const std::int64_t cy = emu_attr(extent, "cy");
  if (cx <= width_emu + EMU_PER_TWIP || cy <= 0) return false;
  const double grow = static_cast<double>(cx) / static_cast<double>(width_emu);
  const std::int64_t tall = std::llround(static_cast<double>(cy) * grow);
  set_emu(extent, "cx", width_emu);
  set_emu(extent, "cy", tall);
  if (xmlNode* ext = xml::child_path(wsp, {"wps:spPr", "a:xfrm", "a:ext"})) {
    set_emu(ext, "cx", width_emu);
    set_emu(ext, "cy", tall);
  }
  for (xmlNode* fit : xml::children(body_pr))
    if (xml::is(fit, "a:noAutofit") || xml::is(fit, "a:normAutofit") || xml::is(fit, "a:spAutoFit"))
      xml::remove(fit);
  // In schema order: after a text warp, before any 3-D settings.
  xmlNode* fit = xml::new_element(body_pr, "a:spAutoFit");
  if (xmlNode* warp = xml::first_child(body_pr, "a:prstTxWarp"))
    xml::insert_after(warp, fit);
  else
    xml::prepend_child(body_pr, fit);
  return true;
}

}  // namespace

std::vector<std::optional<TextWidth>> text_widths(const ooxml::Document& doc) {
  std::vector<std::optional<TextWidth>> out;
  std::vector<ooxml::Section> sections;
  if (!core::absorb("a document whose sections cannot be listed has no widths",
                    [&] { sections = doc.sections(); })) {
    return out;
  }
  for (const ooxml::Section& s : sections) {
    std::optional<TextWidth> w;
    core::absorb("a section whose page set-up cannot be read has no width", [&] { w = width_of(s); });
    out.push_back(w);
  }
  return out;
}

int move_edge_tab_stops(ooxml::Document& doc, const std::vector<std::optional<TextWidth>>& before,
                        const std::vector<std::optional<TextWidth>>& after) {
  if (before.size() != after.size()) return 0;
  const std::vector<EdgeMove> column_moves = moves_of(before, after, false);
  const std::vector<EdgeMove> page_moves = moves_of(before, after, true);
  if (column_moves.empty() && page_moves.empty()) return 0;
  int moved = 0;

  // Headers and footers span the whole text width, columns or not; so do the styles their paragraphs use.
  std::set<std::string, std::less<>> header_styles;
  for (ooxml::Part* part : header_footer_parts(doc)) {
    xmlNode* root = nullptr;
    if (!core::absorb("a header that cannot be parsed keeps its stops", [&] { root = part->root(); }) ||
        root == nullptr)
      continue;
    int here = 0;
    for (xmlNode* p : xml::descendants(root, "w:p")) {
      if (xmlNode* style = xml::child_path(p, {"w:pPr", "w:pStyle"}))
        header_styles.insert(xml::attr(style, "w:val").value_or(""));
      if (!inside_table(p, root)) here += move_paragraph_stops(p, page_moves);
    }
    if (here > 0) part->mark_dirty();
    moved += here;
  }

  if (ooxml::Part* styles = doc.styles_part()) {
    int here = 0;
    if (xmlNode* root = styles->root()) {
      for (xmlNode* style : xml::children(root, "w:style")) {
        const std::string id = xml::attr(style, "w:styleId").value_or("");
        // Word's own header and footer styles, whether or not a header uses them yet (the fix may add one).
        const std::string name =
            core::py_lower(xml::attr(xml::first_child(style, "w:name"), "w:val").value_or(""));
        const bool spans_page = header_styles.contains(id) || name == "header" || name == "footer";
        here += move_paragraph_stops(style, spans_page ? page_moves : column_moves);
      }
    }
    if (here > 0) styles->mark_dirty();
    moved += here;
  }

  int body = 0;
  for_body_paragraphs(doc, before.size(), [&](const ooxml::Paragraph& para, std::size_t i) {
    if (!before[i] || !after[i] || before[i]->column == after[i]->column) return;
    body += move_paragraph_stops(para.element(), {{before[i]->column, after[i]->column}});
  });
  if (body > 0) doc.mark_dirty();
  return moved + body;
}

namespace {

// What a paragraph inherits from the Normal style when its own style says nothing.
ooxml::ParagraphProperties normal_properties(const ooxml::Document& doc) {
  ooxml::ParagraphProperties doc_pf;
  core::absorb("an unreadable Normal style gives no inherited indents", [&] {
    if (std::optional<ooxml::Style> normal = doc.styles().by_name("Normal"))
      doc_pf = normal->paragraph_properties();
  });
  return doc_pf;
}

// The indents that narrow the room a picture has on its paragraph's line, in twips, none below zero: the left
// and first-line ones as they are in effect (its style's and list's included), the right one its own; and
// the hanging indent, by which the first line starts left of the others.
struct LineIndents {
  std::int64_t left = 0;
  std::int64_t first = 0;
  std::int64_t right = 0;
  std::int64_t hanging = 0;
  std::int64_t sum() const { return left + first + right; }
};

LineIndents line_indents(const ooxml::Document& doc, const ooxml::Paragraph& para,
                         const ooxml::ParagraphProperties& doc_pf) {
  auto twips_of = [&](reader::PfAttr attr) {
    return core::absorb_or("an unreadable indent counts as none", std::int64_t{0}, [&] {
      const std::optional<ooxml::Length> l = reader::pf_indent(doc, para, doc_pf, attr);
      return l ? l->to_twips() : std::int64_t{0};
    });
  };
  const xmlNode* ind = xml::child_path(para.element(), {"w:pPr", "w:ind"});
  const std::int64_t first = twips_of(reader::PfAttr::FirstLineIndent);
  return {std::max<std::int64_t>(0, twips_of(reader::PfAttr::LeftIndent)), std::max<std::int64_t>(0, first),
          std::max<std::int64_t>(0, int_attr(ind, "w:right").value_or(int_attr(ind, "w:end").value_or(0))),
          std::max<std::int64_t>(0, -first)};
}

// The frames of a paragraph's drawings that its line holds (not those inside its text boxes).
std::vector<xmlNode*> line_frames(const ooxml::Paragraph& para) {
  std::vector<xmlNode*> out;
  for (xmlNode* drawing : xml::descendants(para.element(), "w:drawing")) {
    if (in_text_box(drawing, para.element())) continue;  // its box, not the column, holds it
    for (xmlNode* frame : xml::children(drawing))
      if (xml::is(frame, "wp:inline") || xml::is(frame, "wp:anchor")) out.push_back(frame);
  }
  return out;
}

}  // namespace

int fit_picture_indents(ooxml::Document& doc, const std::vector<std::optional<TextWidth>>& before,
                        const std::vector<std::optional<TextWidth>>& after,
                        const std::unordered_set<const xmlNode*>& left_alone) {
  if (before.size() != after.size()) return 0;
  int fitted = 0;
  const ooxml::ParagraphProperties doc_pf = normal_properties(doc);
  for_body_paragraphs(doc, before.size(), [&](const ooxml::Paragraph& para, std::size_t i) {
    if (!before[i] || !after[i] || after[i]->column >= before[i]->column) return;
    if (left_alone.contains(para.element())) return;
    // The widest picture in the line; a floating one is placed by its own offsets, not by the indent.
    std::int64_t widest = 0;
    for (xmlNode* frame : line_frames(para))
      if (xml::is(frame, "wp:inline") && scalable_frame(frame))
        widest = std::max(widest, emu_attr(xml::first_child(frame, "wp:extent"), "cx"));
    if (widest <= 0) return;
    // Text would take the narrower line too: its indent is the text's, fitted (or kept) as such. A list's
    // number stands in the indent.
    if (!core::py_strip(para.text()).empty()) return;
    if (core::absorb_or("a paragraph whose numbering cannot be read counts as numbered", true,
                        [&] { return ooxml::is_numbered(para, doc.styles()); }))
      return;
    // An indent counted in characters wins over one in twips: its room is not read here.
    if (const xmlNode* ind = xml::child_path(para.element(), {"w:pPr", "w:ind"}))
      for (const char* chars : {"leftChars", "startChars"})
        if (xml::attr_by_local(ind, chars)) return;
    const LineIndents has = line_indents(doc, para, doc_pf);
    if (has.left <= 0) return;
    const std::int64_t column = after[i]->column;
    // The room the picture needs: its own width, or the column's less the indents that stay.
    const std::int64_t want = std::min(widest, (column - has.first - has.right) * EMU_PER_TWIP);
    if (want <= 0 || (column - has.sum()) * EMU_PER_TWIP + EMU_PER_TWIP >= want) return;
    // A hanging first line keeps inside the column.
    const std::int64_t left = std::max<std::int64_t>(
        has.hanging, column - has.first - has.right - (want + EMU_PER_TWIP - 1) / EMU_PER_TWIP);
    if (left >= has.left) return;
    ooxml::Paragraph target(para.element());
    core::absorb("an indent that cannot be written stays as it was", [&] {
      ooxml::update_left_indent(target, ooxml::Length::twips(left));
      if (xmlNode* own = xml::child_path(para.element(), {"w:pPr", "w:ind"}); xml::attr(own, "w:start"))
        xml::set_attr(own, "w:start", std::to_string(left));
      ++fitted;
    });
  });
  if (fitted > 0) doc.mark_dirty();
  return fitted;
}

int fit_pictures_to_columns(ooxml::Document& doc, const std::vector<std::optional<TextWidth>>& before,
                            const std::vector<std::optional<TextWidth>>& after, int* boxes) {
  if (before.size() != after.size()) return 0;
  int scaled = 0;
  const ooxml::ParagraphProperties doc_pf = normal_properties(doc);
  for_body_paragraphs(doc, before.size(), [&](const ooxml::Paragraph& para, std::size_t i) {
    if (!before[i] || !after[i] || after[i]->column >= before[i]->column) return;
    const std::vector<xmlNode*> frames = line_frames(para);
    if (frames.empty()) return;
    // The paragraph's indents, its style's included, narrow the room its picture has on the line.
    const std::int64_t room = after[i]->column - line_indents(doc, para, doc_pf).sum();
    if (room <= 0) return;
    const std::int64_t width = room * EMU_PER_TWIP;
    for (xmlNode* frame : frames) {
      if (scalable_frame(frame)) {
        scaled += fit_drawing(frame, width, &doc.styles());
      } else if (boxes != nullptr && xml::is(frame, "wp:inline")) {
        // A box in the line would stand over the next column; a floating one has its own place.
        if (xmlNode* wsp = text_shape(frame)) *boxes += fit_text_box(frame, wsp, width);
      }
    }
  });
  if (scaled > 0 || (boxes != nullptr && *boxes > 0)) doc.mark_dirty();
  return scaled;
}

int fit_tables_to_columns(ooxml::Document& doc, const std::vector<std::optional<TextWidth>>& before,
                          const std::vector<std::optional<TextWidth>>& after) {
  if (before.size() != after.size()) return 0;
  int fitted = 0;
  for_body_tables(doc, before.size(), [&](xmlNode* tbl, std::size_t i) {
    if (!before[i] || !after[i] || after[i]->column >= before[i]->column) return;
    // A table set in from the margin has that much less room.
    const std::optional<std::int64_t> ind = dxa_width(xml::child_path(tbl, {"w:tblPr", "w:tblInd"}));
    const std::int64_t indent = std::max<std::int64_t>(0, ind.value_or(0));
    const std::int64_t room = after[i]->column - indent;
    if (room <= 0) return;
    // Set in columns, a table past the column's edge runs over the next column's text, however it stood.
    const std::optional<std::int64_t> old_room =
        after[i]->column < after[i]->page ? std::nullopt
                                          : std::optional<std::int64_t>(before[i]->column - indent);
    fitted += core::absorb_or("a table whose widths cannot be read keeps them", false,
                              [&] { return fit_table(tbl, room, old_room, &doc.styles()); });
  });
  if (fitted > 0) doc.mark_dirty();
  return fitted;
}

namespace {

// A line with less room than this (an inch) holds a word or two, or a letter at a time.
constexpr std::int64_t MIN_LINE_ROOM = 1440;

// The side indents. The first line's indent is the body's (its own step sets it) and stays as it is.
constexpr std::array<const char*, 4> SIDE_INDENTS{"w:left", "w:start", "w:right", "w:end"};

}  // namespace

int fit_indents_to_columns(ooxml::Document& doc, const std::vector<std::optional<TextWidth>>& before,
                           const std::vector<std::optional<TextWidth>>& after,
                           const std::unordered_set<const xmlNode*>& left_alone) {
  if (before.size() != after.size()) return 0;
  int fitted = 0;
  for_body_paragraphs(doc, before.size(), [&](const ooxml::Paragraph& para, std::size_t i) {
    if (!before[i] || !after[i] || after[i]->column >= before[i]->column) return;
    if (left_alone.contains(para.element())) return;
    xmlNode* ind = xml::child_path(para.element(), {"w:pPr", "w:ind"});
    if (ind == nullptr) return;
    // Indents counted in characters win over the ones in twips: their room is not read here.
    for (const char* chars : {"leftChars", "startChars", "rightChars", "endChars", "firstLineChars"})
      if (xml::attr_by_local(ind, chars)) return;
    auto twips = [&](const char* name, const char* other) {
      return int_attr(ind, name).value_or(int_attr(ind, other).value_or(0));
    };
    const std::int64_t sides = twips("w:left", "w:start") + twips("w:right", "w:end");
    const std::int64_t first = std::max<std::int64_t>(0, int_attr(ind, "w:firstLine").value_or(0));
    if (sides <= 0 || after[i]->column - sides - first >= MIN_LINE_ROOM ||
        before[i]->column - sides - first < MIN_LINE_ROOM)
      return;
    if (core::py_strip(para.text()).empty()) return;
    // The sides shrink with the column, and further where that still leaves the line less than an inch.
    const double ratio = static_cast<double>(after[i]->column) / static_cast<double>(before[i]->column);
    const double wanted =
        std::max(0.0, std::min(static_cast<double>(sides) * ratio,
                               static_cast<double>(after[i]->column - first - MIN_LINE_ROOM)));
    for (const char* name : SIDE_INDENTS) scale_twips_attr(ind, name, wanted / static_cast<double>(sides));
    ++fitted;
  });
  if (fitted > 0) doc.mark_dirty();
  return fitted;
}

namespace {

// Each section's text height in EMU (page less its top and bottom margins), unset where it cannot be read.
std::vector<std::optional<std::int64_t>> text_heights(const ooxml::Document& doc) {
  std::vector<std::optional<std::int64_t>> out;
  std::vector<ooxml::Section> sections;
  if (!core::absorb("a document whose sections cannot be listed has no heights",
                    [&] { sections = doc.sections(); })) {
    return out;
  }
  for (const ooxml::Section& s : sections) {
    std::optional<std::int64_t> h;
    core::absorb("a section whose page set-up cannot be read has no height", [&] {
      const std::optional<ooxml::Length> page = s.page_height();
      const std::optional<ooxml::Length> top = s.top_margin();
      const std::optional<ooxml::Length> bottom = s.bottom_margin();
      if (!page || !top || !bottom) return;
      // A negative margin is one the text may not push: it counts by its size.
      const std::int64_t twips =
          page->to_twips() - std::llabs(top->to_twips()) - std::llabs(bottom->to_twips());
      if (twips > 0) h = twips * EMU_PER_TWIP;
    });
    out.push_back(h);
  }
  return out;
}

// The vertical offset of a floating drawing placed from the top of its paragraph, or null.
xmlNode* offset_from_paragraph(const xmlNode* anchor) {
  const xmlNode* v = xml::first_child(anchor, "wp:positionV");
  if (v == nullptr || xml::attr(v, "relativeFrom") != "paragraph") return nullptr;
  return xml::first_child(v, "wp:posOffset");
}

// The outer shape of the VML copy that stands beside a drawing (mc:Fallback, which older readers print in its
// place), or null when the drawing has none.
xmlNode* fallback_shape(const xmlNode* anchor) {
  const xmlNode* choice = xml::parent_element(xml::parent_element(anchor));
  if (choice == nullptr || !xml::is(choice, "mc:Choice")) return nullptr;
  const xmlNode* pict =
      xml::first_child(xml::first_child(xml::parent_element(choice), "mc:Fallback"), "w:pict");
  for (xmlNode* c : pict != nullptr ? xml::children(pict) : std::vector<xmlNode*>{})
    if (xml::namespace_uri(c) == xml::ns::V && !xml::is(c, "v:shapetype") && xml::attr_by_local(c, "style"))
      return c;
  return nullptr;
}

// Puts a VML shape placed down from its paragraph at the paragraph's top, as its drawing now stands. A shape
// aligned on the page, or placed from anything but its paragraph, is not where its drawing was: it stays.
void move_fallback_to_top(xmlNode* shape) {
  StyleProps props = style_props(shape);
  bool moved = false;
  for (auto& [name, value] : props) {
    const std::string key = core::ascii_lower(name);
    if ((key == "mso-position-vertical" && core::ascii_lower(value) != "absolute") ||
        (key == "mso-position-vertical-relative" && core::ascii_lower(value) != "text"))
      return;
    if (key == "margin-top" || key == "top") {
      moved = moved || value != "0";
      value.assign(1, '0');
    }
  }
  if (moved) set_style_props(shape, props);
}

}  // namespace

int keep_drawings_on_pages(ooxml::Document& doc, const std::unordered_set<const xmlNode*>& left_alone) {
  const std::vector<std::optional<std::int64_t>> heights = text_heights(doc);
  int placed = 0;
  for_body_paragraphs(doc, heights.size(), [&](const ooxml::Paragraph& para, std::size_t i) {
    if (i >= heights.size() || !heights[i] || left_alone.contains(para.element())) return;
    std::vector<xmlNode*> offsets;
    xmlNode* lone = nullptr;
    for (xmlNode* anchor : xml::descendants(para.element(), "wp:anchor")) {
      if (in_text_box(anchor, para.element())) continue;
      if (xmlNode* off = offset_from_paragraph(anchor)) {
        offsets.push_back(off);
        lone = anchor;
      }
    }
    // Drawings placed together (a picture and the box of its caption) keep their places to each other. A
    // picture or chart holds no text of its own: its caption is a paragraph beside it, which it would leave.
    if (offsets.size() != 1 || xml::first_child(lone, "wp:wrapTopAndBottom") == nullptr ||
        xml::first_descendant(lone, "w:txbxContent") == nullptr)
      return;
    const std::optional<std::int64_t> offset = core::py_parse_int(core::py_strip(xml::text(offsets.front())));
    const std::int64_t height = emu_attr(xml::first_child(lone, "wp:extent"), "cy");
    const std::int64_t room = *heights[i];
    // A large drawing that ends below the middle of a page when its paragraph starts the page: its place
    // was measured in the input's flow, and wherever else the paragraph now starts, it runs off the foot.
    if (!offset || *offset <= 0 || 4 * height < room || 2 * (*offset + height) <= room) return;
    xml::set_text(offsets.front(), "0");
    if (xmlNode* shape = fallback_shape(lone)) move_fallback_to_top(shape);
    ++placed;
  });
  if (placed > 0) doc.mark_dirty();
  return placed;
}

void step_text_width(FixContext& ctx) {
  if (ctx.widths_before.empty()) return;
  const std::vector<std::optional<TextWidth>> after = text_widths(ctx.doc);
  // A cover's lines and the title page are placed by their own steps.
  std::unordered_set<const xmlNode*> left_alone(ctx.designed_ps.begin(), ctx.designed_ps.end());
  left_alone.insert(ctx.tp_ps.begin(), ctx.tp_ps.end());
  if (after != ctx.widths_before) {
    if (const int n = move_edge_tab_stops(ctx.doc, ctx.widths_before, after))
      ctx.record("tab_stops_moved", n);
    // A picture's paragraph set in for a wider line gives the picture its room before the picture is fitted.
    const int picture_indents = fit_picture_indents(ctx.doc, ctx.widths_before, after, left_alone);
    int boxes = 0;
    if (const int n = fit_pictures_to_columns(ctx.doc, ctx.widths_before, after, &boxes))
      ctx.record("pictures_scaled", n);
    if (boxes > 0) ctx.record("text_boxes_narrowed", boxes);
    if (const int n = fit_tables_to_columns(ctx.doc, ctx.widths_before, after))
      ctx.record("tables_fitted", n);
    if (const int n = fit_indents_to_columns(ctx.doc, ctx.widths_before, after, left_alone) + picture_indents)
      ctx.record("indents_fitted", n);
  }
  // The steps before this one that move the body's lines on their pages.
  static constexpr std::array<std::string_view, 7> REFLOW{"margins",       "paper_size",   "columns",
                                                          "font_size_pt",  "line_spacing", "space_before_pt",
                                                          "space_after_pt"};
  const bool reflowed = std::any_of(REFLOW.begin(), REFLOW.end(), [&](std::string_view key) {
    return ctx.applied.contains(core::Value(key));
  });
  if (reflowed)
    if (const int n = keep_drawings_on_pages(ctx.doc, left_alone)) ctx.record("drawings_kept_on_page", n);
}

}  // namespace tess::engine::fixer
