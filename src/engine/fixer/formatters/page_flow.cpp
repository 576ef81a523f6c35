#include "engine/fixer/formatters/page_flow.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/formatters/headings.hpp"
#include "engine/fixer/formatters/page_breaks.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/reader/front/title_page.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

namespace {

namespace x = ooxml::xml;
using ooxml::Paragraph;

// More blank lines than this under a heading are a gap its writer wanted; keeping them all with the heading
// could pull a page's worth down with it.
constexpr std::size_t MOST_LINES_KEPT = 3;

// Whatever stops a keep: the page ends here in any case.
bool ends_page(const xmlNode* p) {
  const Paragraph para(const_cast<xmlNode*>(p));
  return reader::para_ends_with_page_break(para) ||
         x::first_child(x::first_child(p, "w:pPr"), "w:sectPr") != nullptr;
}

bool starts_page(const xmlNode* n, const ooxml::Styles* styles) {
  if (!x::is(n, "w:p")) return false;
  const Paragraph para(const_cast<xmlNode*>(n));
  return reader::para_page_break_before(para, styles) || reader::para_starts_with_page_break(para);
}

// A run of the paragraph itself holding text that prints: the cheap answer for most body paragraphs, which
// are then neither blank lines nor pictures.
bool shows_text_in_own_run(const xmlNode* p) {
  for (const xmlNode* c = x::first_element_child(p); c != nullptr; c = x::next_element(c)) {
    if (!x::is(c, "w:r")) continue;
    for (const xmlNode* t = x::first_element_child(c); t != nullptr; t = x::next_element(t)) {
      if (!x::is(t, "w:t")) continue;
      // Read in place: this runs for every paragraph, and most answer at their first run.
      for (const xmlNode* s = t->children; s != nullptr; s = s->next)
        if (s->type == XML_TEXT_NODE && s->content != nullptr &&
            !core::py_strip(reinterpret_cast<const char*>(s->content)).empty())
          return true;
    }
  }
  return false;
}

bool is_picture(const xmlNode* n) {
  return x::is(n, "w:p") && !shows_text_in_own_run(n) &&
         ooxml::is_drawing_only(Paragraph(const_cast<xmlNode*>(n)));
}

// A paragraph that prints a picture in its line, whatever text stands beside it (a source line after the
// picture): what a caption above it names.
bool holds_inline_picture(const xmlNode* n) {
  return x::is(n, "w:p") && !x::descendants(n, "wp:inline").empty();
}

bool is_caption(const ooxml::Document& doc, const xmlNode* n) {
  if (!x::is(n, "w:p")) return false;
  const Paragraph para(const_cast<xmlNode*>(n));
  return reader::is_caption_paragraph(doc, para) || reader::is_section_numbered_caption(para) ||
         reader::is_list_labelled_caption(doc, para);
}

// A table's title line under its label ("Table 1" over "Sleep by Group"): a short line or a caption standing
// right between a caption and a table. A caption that shares its line with a picture names that picture, not
// the table.
bool titles_table_under_label(const ooxml::Document& doc, xmlNode* n) {
  xmlNode* prev = x::previous_element(n);
  if (!x::is(n, "w:p") || !x::is(prev, "w:p") || !x::is(x::next_element(n), "w:tbl")) return false;
  if (!x::descendants(prev, "w:drawing").empty() || !x::descendants(prev, "w:pict").empty()) return false;
  return reader::caption_block_top({prev, n}, 1, doc) == 0;
}

// The blank lines after `from` and the body element that follows them (null at the body's end or when there
// are more blank lines than a keep reaches through).
struct Below {
  std::vector<xmlNode*> blanks;
  xmlNode* next = nullptr;
};

// An empty line that holds bookmarks and nothing else (Word leaves its "_GoBack" mark in one): it prints
// as any blank line does.
bool holds_only_bookmarks(const xmlNode* p) {
  for (const xmlNode* c = x::first_element_child(p); c != nullptr; c = x::next_element(c)) {
    if (x::is(c, "w:pPr")) {
      if (x::first_child(c, "w:sectPr") != nullptr) return false;
    } else if (x::is(c, "w:r")) {
      for (const xmlNode* r = x::first_element_child(c); r != nullptr; r = x::next_element(r))
        if (!x::is(r, "w:rPr")) return false;
    } else if (!x::is(c, "w:bookmarkStart") && !x::is(c, "w:bookmarkEnd")) {
      return false;
    }
  }
  return true;
}

// A blank line: no text, picture or field, and no list item (an empty one prints its number). A keep
// passes through it to the text below.
bool is_blank_line(const xmlNode* n, const ooxml::Styles& styles) {
  if (!x::is(n, "w:p") || shows_text_in_own_run(n)) return false;
  const Paragraph para(const_cast<xmlNode*>(n));
  return (reader::para_is_empty_line(para) || holds_only_bookmarks(n)) && !ooxml::is_numbered(para, styles);
}

// `to_table`: a table below blank lines counts too.
Below below(const xmlNode* from, const ooxml::Styles& styles, bool to_table = false) {
  Below out;
  for (xmlNode* n = x::next_element(from); n != nullptr; n = x::next_element(n)) {
    if (!is_blank_line(n, styles)) {
      out.next = x::is(n, "w:sectPr") ? nullptr : n;
      // A table set apart by blank lines is not the one a title or heading names: keeping with it would pull
      // the lines above down to wherever the table begins.
      if (!to_table && out.next != nullptr && x::is(out.next, "w:tbl") && !out.blanks.empty())
        out.next = nullptr;
      return out;
    }
    if (ends_page(n) || out.blanks.size() == MOST_LINES_KEPT) return Below{};
    out.blanks.push_back(n);
  }
  return out;
}

// A short line the input sets apart like a heading, bold or underlined throughout though no style makes it
// one, standing over a paragraph of text or a table right under it: a reader takes it for the heading of
// what follows. A line set apart by its centring alone may be a cover's line or an equation, and one with
// blank lines under it is spaced as its writer wants. A line over another such line is one of a block of
// them (a signature, an address): only the block's last line keeps, so that no chain of keeps pulls a block
// down the page.
bool heads_what_follows(const ooxml::Document& doc, const xmlNode* n, const Below& b,
                        const ParaSet& set_apart) {
  if (!set_apart.contains(n) || set_apart.contains(b.next) || b.blanks.size() > 1 || is_caption(doc, n))
    return false;
  if (!reader::is_emphasised_throughout(doc.styles(), Paragraph(const_cast<xmlNode*>(n)))) return false;
  if (x::is(b.next, "w:tbl")) return b.blanks.empty();
  if (!x::is(b.next, "w:p") || is_picture(b.next) || is_caption(doc, b.next)) return false;
  // An empty paragraph that ends a section is no text: the line ends its section's last page.
  return core::absorb_or("a paragraph whose text cannot be read is no text to keep with", false,
                         [&] { return !core::py_strip(Paragraph(b.next).text()).empty(); });
}

// The element before `from`, blank lines passed over.
const xmlNode* above(const xmlNode* from, const ooxml::Styles& styles) {
  const xmlNode* n = x::previous_element(from);
  while (n != nullptr && is_blank_line(n, styles)) n = x::previous_element(n);
  return n;
}

// Keeps `p` and the blank lines under it with what follows them. Returns the paragraphs changed.
int keep(xmlNode* p, const Below& b, const ooxml::Styles* styles) {
  int changed = 0;
  auto set = [&](xmlNode* el) {
    Paragraph para(el);
    if (keeps_with_next(para, styles)) return;
    if (core::absorb_or("a paragraph whose keep-with-next cannot be written keeps its own", false,
                        [&] { return ooxml::update_on_off(para, "w:keepNext", true); }))
      ++changed;
  };
  set(p);
  for (xmlNode* blank : b.blanks) set(blank);
  return changed;
}

// Keeps the first row of `tbl` with its second, so that a title kept with the table never stands with the
// header row alone at a page's foot. A table of one row has nothing to keep it with. Returns the paragraphs
// changed.
int keep_first_row(xmlNode* tbl, const ooxml::Styles* styles) {
  const std::vector<xmlNode*> rows = x::children(tbl, "w:tr");
  if (rows.size() < 2) return 0;
  int changed = 0;
  for (xmlNode* p : x::descendants(rows.front(), "w:p")) changed += keep(p, Below{}, styles);
  return changed;
}

// A table whose cells print no text: a grid drawn for words that stand elsewhere.
bool is_empty_grid(const xmlNode* tbl) {
  if (!x::is(tbl, "w:tbl")) return false;
  for (const xmlNode* t : x::descendants(tbl, "w:t"))
    if (!core::py_strip(x::text(t)).empty()) return false;
  return true;
}

// `p` places floating text boxes down from itself, over whatever follows. Over an empty grid under it they
// are that table's words (a page converted from a PDF); the boxes follow the paragraph, not the rows, so a
// page's foot between the two leaves the boxes hanging off the page and their last lines unprinted.
bool places_boxes_below(const xmlNode* p) {
  if (!x::is(p, "w:p")) return false;
  for (const xmlNode* anchor : x::descendants(p, "wp:anchor")) {
    const xmlNode* v = x::first_child(anchor, "wp:positionV");
    const std::optional<std::int64_t> offset =
        core::py_parse_int(core::py_strip(x::text(x::first_child(v, "wp:posOffset"))));
    if (x::attr(v, "relativeFrom") == "paragraph" && offset && *offset >= 0 &&
        x::first_child(anchor, "wp:wrapNone") != nullptr &&
        x::first_descendant(anchor, "w:txbxContent") != nullptr)
      return true;
  }
  return false;
}

// `p` places the words of the empty grid under it (blank lines between them); `b` then reaches that grid.
bool over_empty_grid(const xmlNode* p, const ooxml::Styles& styles, Below& b) {
  // Text right under `p` is no grid.
  if ((b.next != nullptr && !x::is(b.next, "w:tbl")) || !places_boxes_below(p)) return false;
  Below to_table = below(p, styles, true);
  if (!is_empty_grid(to_table.next)) return false;
  b = std::move(to_table);
  return true;
}

// Keeps every row of `tbl` but the last with the next, so that the table moves to a page as a whole.
// Returns the paragraphs changed.
int keep_rows_together(xmlNode* tbl, const ooxml::Styles* styles) {
  const std::vector<xmlNode*> rows = x::children(tbl, "w:tr");
  int changed = 0;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i)
    for (xmlNode* p : x::descendants(rows[i], "w:p")) changed += keep(p, Below{}, styles);
  return changed;
}

// Nothing but page breaks: no text, picture, field, bookmark or anything else that would go with the line.
bool holds_only_page_breaks(const xmlNode* p) {
  bool seen = false;
  for (const xmlNode* c = x::first_element_child(p); c != nullptr; c = x::next_element(c)) {
    if (x::is(c, "w:pPr")) {
      if (x::first_child(c, "w:sectPr") != nullptr) return false;
      continue;
    }
    if (!x::is(c, "w:r")) return false;
    for (const xmlNode* r = x::first_element_child(c); r != nullptr; r = x::next_element(r)) {
      if (x::is(r, "w:rPr") || x::is(r, "w:lastRenderedPageBreak")) continue;
      if (!x::is(r, "w:br") || x::attr(r, "w:type") != "page") return false;
      seen = true;
    }
  }
  return seen;
}

// More body elements than this before the first break hold more than a title page or a cover.
constexpr std::size_t MOST_FIRST_PAGE_ELEMENTS = 40;

// The elements of a first page that a break ends early on: a title page or a cover, which keeps its own
// lines and breaks. Empty when no break ends the first page.
ParaSet first_page(xmlNode* body, const ooxml::Styles* styles) {
  ParaSet out;
  std::size_t seen = 0;
  for (xmlNode* n = x::first_element_child(body); n != nullptr && seen < MOST_FIRST_PAGE_ELEMENTS;
       n = x::next_element(n), ++seen) {
    if (starts_page(n, styles)) {
      if (holds_only_page_breaks(n)) out.insert(n);
      return out;
    }
    out.insert(n);
    if (x::is(n, "w:p") && ends_page(n)) return out;
  }
  return {};
}

}  // namespace

int keep_with_what_follows(ooxml::Document& doc, const LevelMap& headings, const ParaSet& set_apart,
                           const ParaSet& left_alone) {
  xmlNode* body = doc.body();
  if (body == nullptr) return 0;
  const ooxml::Styles* styles = &doc.styles();
  int changed = 0;
  for (xmlNode* n : x::children(body)) {
    if (!x::is(n, "w:p") || left_alone.contains(n)) continue;
    const HeadingLevel* heading = headings.get(n);
    // A line in a heading style that holds no text (an empty line, a picture) heads nothing: kept as a
    // heading, a picture under a title page would follow the next page's text off page 1.
    if (heading != nullptr && core::py_strip(Paragraph(n).text()).empty()) heading = nullptr;
    // A run-in head shares its paragraph with its text; body text in a heading style is no heading.
    if (heading != nullptr && reader::heading_reach(Paragraph(n))) continue;
    Below b = below(n, *styles);
    // The paragraph that places a table's words over it goes with the whole table, blank lines between them.
    const bool boxes_over = over_empty_grid(n, *styles, b);
    if (b.next == nullptr) continue;
    if (heading == nullptr && !boxes_over && !heads_what_follows(doc, n, b, set_apart)) {
      // The title line right under `n` reads `n` as its label.
      Below title_below;
      const bool labels_title =
          b.blanks.empty() && (titles_table_under_label(doc, b.next) ||
                               (over_empty_grid(b.next, *styles, title_below) && is_caption(doc, n)));
      if (labels_title || x::is(b.next, "w:tbl") || is_picture(b.next) || holds_inline_picture(b.next)) {
        // A caption above its table or picture (a label over a table's title line, that line too); one right
        // under a picture or a table belongs to that.
        if (!labels_title && !is_caption(doc, n) &&
            !(x::is(b.next, "w:tbl") && titles_table_under_label(doc, n)))
          continue;
        const xmlNode* before = above(n, *styles);
        if (before != nullptr && (x::is(before, "w:tbl") || is_picture(before))) continue;
      } else if (!is_picture(n) || !is_caption(doc, b.next)) {
        // Only a picture whose caption follows it is kept with the caption.
        continue;
      }
    }
    if (ends_page(n) || starts_page(b.next, styles)) continue;
    changed += keep(n, b, styles);
    if (boxes_over)
      changed += keep_rows_together(b.next, styles);
    else if (heading == nullptr && x::is(b.next, "w:tbl"))
      changed += keep_first_row(b.next, styles);
  }
  if (changed > 0) doc.mark_dirty();
  return changed;
}

namespace {

// Holds nothing that prints: no runs but empty ones, and a section break of its own that starts the next
// section on a new page.
bool holds_only_page_section_break(const xmlNode* p) {
  if (!x::is(p, "w:p") || x::first_child(x::first_child(p, "w:pPr"), "w:sectPr") == nullptr) return false;
  for (const xmlNode* c = x::first_element_child(p); c != nullptr; c = x::next_element(c)) {
    if (x::is(c, "w:pPr")) continue;
    if (!x::is(c, "w:r")) return false;
    for (const xmlNode* r = x::first_element_child(c); r != nullptr; r = x::next_element(r))
      if (!x::is(r, "w:rPr") && !x::is(r, "w:lastRenderedPageBreak")) return false;
  }
  return reader::section_break_starts_page(Paragraph(const_cast<xmlNode*>(p)));
}

// A mark between body blocks that prints nothing: the start or end of a comment's or a bookmark's range, a
// proofing mark. The fix's own comments put such marks around the paragraphs they name.
bool is_range_mark(const xmlNode* n) {
  for (const char* mark : {"w:commentRangeStart", "w:commentRangeEnd", "w:bookmarkStart", "w:bookmarkEnd",
                           "w:proofErr", "w:permStart", "w:permEnd"})
    if (x::is(n, mark)) return true;
  return false;
}

// The body block before `n`, range marks passed over.
xmlNode* block_above(const xmlNode* n) {
  xmlNode* prev = x::previous_element(n);
  while (prev != nullptr && is_range_mark(prev)) prev = x::previous_element(prev);
  return prev;
}

// The paragraph whose text names a page's foot lines in the change list: the first with text from `from` on.
Paragraph named_from(xmlNode* from) {
  for (xmlNode* n = from; n != nullptr; n = x::next_element(n)) {
    for (xmlNode* para : x::is(n, "w:p") ? std::vector<xmlNode*>{n} : x::descendants(n, "w:p"))
      if (!core::py_strip(Paragraph(para).text()).empty()) return Paragraph(para);
  }
  return Paragraph(from);
}

// The blank lines right above `n`, nearest last, with those that end a content control right above it (a
// table of contents, say), which keeps its first block. Empty when what stands above them is left alone,
// ends a page itself (blank lines between two breaks leave a page blank on purpose) or is nothing.
std::vector<xmlNode*> blank_lines_above(xmlNode* n, const ooxml::Styles& styles, const ParaSet& left_alone) {
  std::vector<xmlNode*> out;
  xmlNode* above = block_above(n);
  while (above != nullptr) {
    if (x::is(above, "w:sdt")) {
      xmlNode* content = x::first_child(above, "w:sdtContent");
      xmlNode* last = x::last_element_child(content);
      if (last == nullptr || left_alone.contains(above)) return {};
      above = last;
      continue;
    }
    if (!is_blank_line(above, styles)) break;
    if (left_alone.contains(above)) return {};
    out.push_back(above);
    xmlNode* prev = block_above(above);
    // A content control keeps its first block.
    if (prev == nullptr) return {};
    above = prev;
  }
  if (above == nullptr || left_alone.contains(above)) return {};
  if (!x::is(above, "w:tbl") && !(x::is(above, "w:p") && !ends_page(above))) return {};
  return out;
}

// Where the title page of `doc` is read to be, by its paragraphs.
struct TitlePageRead {
  // The title, its last line, the page's last paragraph, the rule under the block and the author lines.
  std::vector<const xmlNode*> lines;
  int ended_by = -1;
  bool operator==(const TitlePageRead&) const = default;
};

TitlePageRead title_page_read(const ooxml::Document& doc) {
  TitlePageRead out;
  core::absorb("a title page that cannot be read is read as none", [&] {
    const std::optional<reader::TitlePageStructure> tp = reader::detect_title_page(doc);
    if (!tp) return;
    const std::vector<Paragraph> paras = doc.paragraphs();
    auto at = [&](std::optional<int> i) -> const xmlNode* {
      return i && *i >= 0 && static_cast<std::size_t>(*i) < paras.size()
                 ? paras[static_cast<std::size_t>(*i)].element()
                 : nullptr;
    };
    out.lines = {at(tp->title), at(tp->title_end), at(tp->page_end), at(tp->rule_below)};
    for (int i : tp->authors) out.lines.push_back(at(i));
    out.ended_by = static_cast<int>(tp->page_end_by);
  });
  return out;
}

// Takes `lines` out of the body when the title page still reads the same without them (blank lines that
// fill a page end a title page, and the check reads them so): true then; otherwise puts them back. Either
// way the title page reads as `before` afterwards, so one read of it serves every page's lines.
bool keeps_title_page(ooxml::Document& doc, const std::vector<xmlNode*>& lines,
                      std::optional<TitlePageRead>& before) {
  if (!before) before = title_page_read(doc);
  struct Place {
    xmlNode* node;
    xmlNode* parent;
    xmlNode* next;
  };
  std::vector<Place> places;
  for (xmlNode* n : lines) {
    places.push_back({n, n->parent, n->next});
    x::detach(n);
  }
  if (title_page_read(doc) == *before) return true;
  for (auto it = places.rbegin(); it != places.rend(); ++it) {
    if (it->next != nullptr)
      x::insert_before(it->next, it->node);
    else
      x::append_child(it->parent, it->node);
  }
  return false;
}

// Calls `take(n, title_page)` for each body paragraph outside `left_alone` that a call before has not taken
// out, with one read of the title page for keeps_title_page to share; adds up the lines it takes out.
template <typename Take>
int take_out_walking_body(ooxml::Document& doc, const ParaSet& left_alone, Take take) {
  xmlNode* body = doc.body();
  if (body == nullptr) return 0;
  int taken = 0;
  std::optional<TitlePageRead> title_page;
  for (xmlNode* n : x::children(body))
    if (x::is(n, "w:p") && n->parent != nullptr && !left_alone.contains(n)) taken += take(n, title_page);
  if (taken > 0) doc.mark_dirty();
  return taken;
}

}  // namespace

int take_out_lines_at_page_feet(ooxml::Document& doc, const ParaSet& left_alone,
                                EmptyLinesTakenOut& taken_out) {
  const ooxml::Styles& styles = doc.styles();
  return take_out_walking_body(doc, left_alone, [&](xmlNode* n, std::optional<TitlePageRead>& title_page) {
    const bool lone_break = holds_only_page_breaks(n);
    if (!lone_break) {
      // Only blank lines right above (or a content control's last ones) go: most paragraphs have none,
      // which is cheaper to see than whether they start a page.
      const xmlNode* prev = block_above(n);
      if (prev == nullptr || (!x::is(prev, "w:sdt") && !is_blank_line(prev, styles))) return 0;
      if (!starts_page(n, &styles) && !holds_only_page_section_break(n)) return 0;
    }
    std::vector<xmlNode*> lines = blank_lines_above(n, styles, left_alone);
    xmlNode* named = n;
    // A line holding a single page break right above a paragraph that starts a page by its own break: once
    // pushed past a full page, it leaves the page it lands on blank. Two breaks leave one blank on purpose.
    if (lone_break && x::descendants(n, "w:br").size() == 1) {
      xmlNode* next = x::next_element(n);
      if (next != nullptr && x::is(next, "w:p") && !left_alone.contains(next) &&
          !holds_only_page_breaks(next) &&
          (reader::para_page_break_before(Paragraph(next), &styles) ||
           reader::para_starts_with_page_break(Paragraph(next)))) {
        const xmlNode* before = lines.empty() ? block_above(n) : block_above(lines.back());
        if (before != nullptr && !left_alone.contains(before) &&
            !(x::is(before, "w:p") && ends_page(before))) {
          lines.insert(lines.begin(), n);
          named = next;
        }
      }
    }
    const Paragraph shown = named_from(named);
    // A page opening with something left alone (a title) keeps the lines the check reads above it.
    if (lines.empty() || left_alone.contains(shown.element())) return 0;
    if (!keeps_title_page(doc, lines, title_page)) return 0;
    return taken_out.at_page_foot(lines, shown);
  });
}

namespace {


// Blank lines filling more than this share of a page above a heading were typed to take it to the next page.
constexpr double PAGE_SHARE_TYPED = 0.5;

// The text height of the page `para` prints on, in points: the page less its top and bottom margins (Letter
// with 1 in margins when its section cannot be read). None on a page set in columns, where blank lines may
// have been typed to reach the next column rather than the next page.
std::optional<double> one_column_text_height_pt(const Paragraph& para) {
  return core::absorb_or("a page whose size cannot be read is taken as Letter with 1 in margins",
                         std::optional<double>(648.0), [&]() -> std::optional<double> {
                           const xmlNode* sect = reader::section_properties_of(para);
                           auto number = [](const xmlNode* el, const char* name) -> std::optional<double> {
                             const std::optional<std::string> v = x::attr(el, name);
                             return v ? core::py_parse_float(*v) : std::nullopt;
                           };
                           if (number(x::first_child(sect, "w:cols"), "w:num").value_or(1.0) > 1.0)
                             return std::nullopt;
                           const xmlNode* margins = x::first_child(sect, "w:pgMar");
                           const auto h = number(x::first_child(sect, "w:pgSz"), "w:h"),
                                      t = number(margins, "w:top"), b = number(margins, "w:bottom");
                           if (!h || !t || !b || *h - std::abs(*t) - std::abs(*b) <= 0) return 648.0;
                           return (*h - std::abs(*t) - std::abs(*b)) / 20.0;
                         });
}

}  // namespace

int start_pages_typed_by_blank_lines(ooxml::Document& doc, const LevelMap& headings, const ParaSet& set_apart,
                                     const ParaSet& left_alone, EmptyLinesTakenOut& taken_out) {
  const ooxml::Styles& styles = doc.styles();
  return take_out_walking_body(doc, left_alone, [&](xmlNode* n, std::optional<TitlePageRead>& title_page) {
    // An empty line in a heading style heads nothing.
    if ((headings.get(n) == nullptr && !set_apart.contains(n)) || is_blank_line(n, styles)) return 0;
    const xmlNode* prev = block_above(n);
    if (prev == nullptr || (!x::is(prev, "w:sdt") && !is_blank_line(prev, styles))) return 0;
    const Paragraph para(n);
    if (starts_page(n, &styles) || reader::para_begins_page(para)) return 0;
    const std::vector<xmlNode*> lines = blank_lines_above(n, styles, left_alone);
    if (lines.empty()) return 0;
    double height = 0.0;
    for (xmlNode* line : lines) height += reader::paragraph_height_pt(styles, Paragraph(line), 0.0);
    height *= reader::PRINTED_LINE_FACTOR;
    // Fewer are a gap its writer wanted; a page's worth or more leave a page blank on purpose.
    const std::optional<double> page = one_column_text_height_pt(para);
    if (!page || height < PAGE_SHARE_TYPED * *page || height > *page) return 0;
    if (!keeps_title_page(doc, lines, title_page)) return 0;
    ooxml::update_on_off(para, "w:pageBreakBefore", true);
    return taken_out.at_page_foot(lines, named_from(n));
  });
}

namespace {

// The paper's title, which the check measures from the top of its page, blank lines above it included.
ParaSet title_of(FixContext& ctx) {
  ParaSet out;
  const std::vector<Paragraph>& paras = ctx.reads.paragraphs();
  if (ctx.prof && ctx.prof->doc_title_index) {
    const int i = *ctx.prof->doc_title_index;
    if (i >= 0 && static_cast<std::size_t>(i) < paras.size())
      out.insert(paras[static_cast<std::size_t>(i)].element());
  }
  return out;
}

}  // namespace

void step_page_flow(FixContext& ctx) {
  // Only a copy that another step reflowed: a paper the fix leaves alone keeps its pages as they are.
  const bool reflowed = !ctx.applied.empty() || ctx.head_info.formatted > 0 ||
                        ctx.tp_info.title_formatted > 0 ||
                        (ctx.ref_info && !(*ctx.ref_info == ReferenceFormatResult{}));
  if (!reflowed) return;
  ParaSet left_alone = ctx.designed_ps;
  left_alone.insert(ctx.tp_ps.begin(), ctx.tp_ps.end());
  // Before the first page is set apart: a break after a cover's own break (a contents page's) may move.
  if (move_breaks_onto_next_paragraph(ctx.doc, left_alone, ctx.level_map, ctx.target, ctx.spec,
                                      ctx.taken_out))
    ctx.record_empty_lines();
  // A code line is set in its own look (a keyword bold), never a heading; an MLA paper's opening lines,
  // its title among them, stand at the top of page 1 as the student set them.
  left_alone.insert(ctx.code_ps.begin(), ctx.code_ps.end());
  left_alone.insert(ctx.mla_opening_ps.begin(), ctx.mla_opening_ps.end());
  if (ctx.doc.body() != nullptr)
    for (const xmlNode* n : first_page(ctx.doc.body(), &ctx.doc.styles())) left_alone.insert(n);
  // Covers, title pages and the paper's title keep the lines around them; any other page's foot loses the
  // blank lines that a reflow would push onto a page of their own.
  ParaSet front = ctx.designed_ps;
  front.insert(ctx.tp_ps.begin(), ctx.tp_ps.end());
  front.merge(title_of(ctx));
  if (take_out_lines_at_page_feet(ctx.doc, front, ctx.taken_out) > 0) ctx.record_empty_lines();
  // Blank lines typed to take a heading to the next page no longer end there once the text above reflows.
  ParaSet typed_alone = left_alone;
  typed_alone.merge(title_of(ctx));
  if (start_pages_typed_by_blank_lines(ctx.doc, ctx.level_map, ctx.set_apart_ps, typed_alone, ctx.taken_out) >
      0)
    ctx.record_empty_lines();
  if (const int n = ctx.doc.body() != nullptr ? ctx.taken_out.at_end(ctx.doc.body(), ctx.doc.styles()) : 0) {
    ctx.doc.mark_dirty();
    ctx.record("trailing_empty_lines", n);
  }
  if (const int n = keep_with_what_follows(ctx.doc, ctx.level_map, ctx.set_apart_ps, left_alone))
    ctx.record("kept_with_next", n);
}

}  // namespace tess::engine::fixer
