#include "engine/fixer/formatters/page_setup.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "core/value.hpp"
#include "engine/checker/grading.hpp"
#include "engine/fixer/formatters/body_text.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/reader/front/section_layout.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/spec_tables.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/edit_section.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using checker::as_float;
using reader::PAPER_SIZES;
using reader::PAPER_TOL_IN;
using reader::PaperSize;
using targets::MARGIN_DIMS;
using targets::MarginDim;
using targets::PageMap;
using targets::TargetProfile;

namespace {

using ooxml::Length;
using ooxml::PageMargin;

std::optional<PageMargin> margin_of(std::string_view side) {
  if (side == "top") return PageMargin::Top;
  if (side == "bottom") return PageMargin::Bottom;
  if (side == "left") return PageMargin::Left;
  if (side == "right") return PageMargin::Right;
  return std::nullopt;
}

// Within the reader's paper tolerance of the wanted size.
bool close_to(const std::optional<Length>& present, double wanted_in) {
  return present && std::fabs(present->in() - wanted_in) <= PAPER_TOL_IN;
}

}  // namespace

std::optional<PaperTwips> paper_twips(std::string_view name) {
  for (const PaperTwips& p : PAPER_TWIPS)
    if (p.name == name) return p;
  return std::nullopt;
}

namespace {
const xmlNode* cover_section(const ooxml::Document& doc);
std::set<const xmlNode*> drawn_page_sections(const ooxml::Document& doc);
std::set<const xmlNode*> own_column_front(const ooxml::Document& doc);
}  // namespace

bool apply_margins(ooxml::Document& doc, const PageMap& page, bool keep_front, MarginsKept* kept_out) {
  bool changed = false;
  const std::set<const xmlNode*> kept = keep_front ? own_column_front(doc) : std::set<const xmlNode*>{};
  const xmlNode* cover = kept.empty() ? nullptr : cover_section(doc);
  const std::set<const xmlNode*> drawn = kept.empty() ? std::set<const xmlNode*>{} : drawn_page_sections(doc);
  for (const MarginDim& m : MARGIN_DIMS) {
    const core::Value v = page_get(page, m.page_key);
    if (v.is_none()) continue;
    const Length want = Length::inches(as_float(v));
    const PageMargin side = *margin_of(m.side);
    for (ooxml::Section& s : doc.sections()) {
      if (!kept.contains(s.element())) {
        changed |= ooxml::update_page_margin(s, side, want);
      } else if (kept_out != nullptr && ooxml::page_margin(s, side) != ooxml::as_written_twips(want)) {
        (s.element() == cover          ? kept_out->cover
         : drawn.contains(s.element()) ? kept_out->drawn_pages
                                       : kept_out->front_pages) = true;
      }
    }
  }
  if (changed) doc.mark_dirty();
  return changed;
}

bool apply_header_distance(ooxml::Document& doc, const PageMap& page) {
  std::optional<double> inches = core::py_float(page_get(page, "header_distance_in"));
  if (!inches) return false;
  Length want;
  if (!core::absorb("a margin that cannot be expressed as a length is not written",
                    [&] { want = Length::inches(*inches); })) {
    return false;
  }
  bool changed = false;
  for (ooxml::Section& s : doc.sections()) {
    core::absorb("this section's margins cannot be read: it is skipped",
                 [&] { changed |= ooxml::update_page_margin(s, PageMargin::Header, want); });
  }
  if (changed) doc.mark_dirty();
  return changed;
}

bool apply_paper_size(ooxml::Document& doc, const TargetProfile& target) {
  if (!target.paper_size || target.paper_size->empty()) return false;
  std::optional<PaperTwips> paper = paper_twips(*target.paper_size);
  if (!paper) return false;
  // The inches the reader recognises this paper by.
  double short_in = 0, long_in = 0;
  for (const PaperSize& p : PAPER_SIZES)
    if (p.name == paper->name) short_in = p.width_in, long_in = p.height_in;
  bool changed = false;
  for (ooxml::Section& s : doc.sections()) {
    std::optional<Length> w, h;
    if (!core::absorb("a section whose page size cannot be read is skipped", [&] {
          w = s.page_width();
          h = s.page_height();
        })) {
      continue;
    }
    const bool landscape = w && h && *w > *h;
    const std::int64_t want_w = landscape ? paper->height : paper->width;
    const std::int64_t want_h = landscape ? paper->width : paper->height;
    if (close_to(w, landscape ? long_in : short_in) && close_to(h, landscape ? short_in : long_in)) continue;
    changed |= ooxml::update_page_size(s, Length::twips(want_w), Length::twips(want_h));
  }
  if (changed) doc.mark_dirty();
  return changed;
}

namespace {

// The section properties that end a section before the paper's first heading, table or paragraph of body
// length, each with whether its section holds some text: the title block and its author blocks, laid out
// by their own section breaks. Unreadable, or a body that never reaches such a block, none.
std::map<const xmlNode*, bool> front_sections(const ooxml::Document& doc) {
  std::map<const xmlNode*, bool> out;
  bool ended = false;
  core::absorb("a body that cannot be walked has no front sections", [&] {
    const ooxml::Styles& styles = doc.styles();
    bool has_text = false;
    for (xmlNode* block : ooxml::block_elements(doc.body())) {
      const bool is_p = ooxml::xml::is(block, "w:p");
      const std::size_t len = is_p ? core::cp_len(core::py_strip(ooxml::Paragraph(block).text())) : 0;
      if (!is_p || len > reader::FIRST_PAGE_LINE_MAX || reader::is_heading(styles, ooxml::Paragraph(block))) {
        ended = true;
        return;
      }
      has_text |= len > 0;
      if (const xmlNode* sect =
              ooxml::xml::first_child(ooxml::xml::first_child(block, "w:pPr"), "w:sectPr")) {
        out[sect] = has_text;
        has_text = false;
      }
    }
  });
  // A body of short lines only has no title block to tell apart from the rest.
  if (!ended) out.clear();
  return out;
}

// The section properties of the first section when it holds nothing but short lines (and tables), two of
// them at least: a cover or title page, and the next section starts a new page: columns set there would pour
// the cover's lines into narrow columns and push some of them onto page 2. Null otherwise (the body section,
// the one holding most of the paper, included), or when the front cannot be read.
const xmlNode* cover_section(const ooxml::Document& doc) {
  const xmlNode* out = nullptr;
  core::absorb("a front that cannot be read keeps no section apart", [&] {
    int lines = 0;
    for (xmlNode* block : ooxml::block_elements(doc.body())) {
      if (!ooxml::xml::is(block, "w:p")) continue;
      const ooxml::Paragraph p(block);
      const std::size_t len = core::cp_len(core::py_strip(p.text()));
      if (len > reader::FIRST_PAGE_LINE_MAX) break;
      lines += len > 0;
      if (const xmlNode* sect =
              ooxml::xml::first_child(ooxml::xml::first_child(block, "w:pPr"), "w:sectPr")) {
        // The section that holds most of the paper is its body, whatever its lines.
        if (lines >= 2 && reader::section_break_starts_page(p) && sect != reader::body_section(doc))
          out = sect;
        break;
      }
    }
  });
  return out;
}

// Whether printed page 1 holds nothing but short lines (a cover or title page, two lines at least) that fill
// it, with no page break, while its section goes on past it. Nothing but the page's end parts such a cover
// from the text, so columns set on its section would pour the cover into narrow columns, push its last lines
// onto page 2 and draw the next pages' text up beside it. Unreadable counts as no such page.
bool cover_shares_first_section(const ooxml::Document& doc) {
  return core::absorb_or("a first page that cannot be read is no cover", false, [&] {
    const double width = reader::first_text_width_pt(doc), page = reader::first_text_height_pt(doc);
    const ooxml::Styles& styles = doc.styles();
    const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
    double height = 0;
    int lines = 0;
    for (std::size_t i = 0; i < paras.size(); ++i) {
      if (i > 0) {
        // A break that ends the page keeps page 2's text off the cover, in columns or not; the mark of
        // where the page last broke by itself says the lines filled it.
        const ooxml::Paragraph &prev = paras[i - 1], &cur = paras[i];
        if (reader::para_page_break_before(cur, &styles) || reader::para_starts_with_page_break(cur) ||
            reader::para_ends_with_page_break(prev) || reader::section_break_starts_page(prev))
          return false;
        if (reader::para_rendered_at_page_top(cur)) return lines >= 2;
      }
      const std::size_t len = core::cp_len(core::py_strip(paras[i].text()));
      if (len > reader::FIRST_PAGE_LINE_MAX) return false;
      height += reader::paragraph_height_pt(styles, paras[i], width);
      if (height * reader::PRINTED_LINE_FACTOR > page) return lines >= 2;
      lines += len > 0;
      if (ooxml::xml::first_child(ooxml::xml::first_child(paras[i].element(), "w:pPr"), "w:sectPr"))
        return false;
    }
    return false;
  });
}

// The first line of a front-matter page: a declaration, a certificate, an acknowledgement, an abstract, a
// preface, the contents or one of the lists, each on a page of its own before the chapters.
bool front_page_label(std::string_view stripped) {
  static const core::Regex label(
      R"((?i)^(?:declaration|certificate|acknowledge?ments?|abstract|preface|dedication|foreword|)"
      R"((?:table\s+of\s+)?contents|list\s+of\s+(?:figures|tables|abbreviations|symbols|illustrations)|)"
      R"(glossary|nomenclature|abbreviations)(?![\p{L}]))");
  constexpr std::size_t label_line_max = 60;
  return core::cp_len(stripped) <= label_line_max && label.search(stripped).has_value();
}

// The section properties of the front-matter pages that follow the cover, up to the first section that opens
// otherwise: each opens a page with a front-matter label, and a section that goes on from one without a new
// page belongs with it. A thesis prints these pages in one column; columns would break their lines inside
// words and push them onto further pages. The body section is never among them. Unreadable, none.
std::set<const xmlNode*> front_page_sections(const ooxml::Document& doc, const xmlNode* cover) {
  std::set<const xmlNode*> out;
  core::absorb("a front that cannot be read keeps no page in one column", [&] {
    const xmlNode* body = reader::body_section(doc);
    bool starts_page = true, after_front = false;
    std::optional<std::string> first;
    for (xmlNode* block : ooxml::block_elements(doc.body())) {
      if (!ooxml::xml::is(block, "w:p")) continue;
      const ooxml::Paragraph p(block);
      if (!first) {
        const std::string text = p.text();
        const std::string_view s = core::py_strip(text);
        if (!s.empty()) first = std::string(s);
      }
      const xmlNode* sect = ooxml::xml::first_child(ooxml::xml::first_child(block, "w:pPr"), "w:sectPr");
      if (sect == nullptr) continue;
      if (sect == body) return;
      if (sect != cover) {
        const bool opens = starts_page && first && front_page_label(*first);
        if (!opens && (starts_page || !after_front)) return;
        out.insert(sect);
      }
      after_front = true;
      starts_page = reader::section_break_starts_page(p);
      first.reset();
    }
  });
  return out;
}

// Whether the paragraph anchors a floating drawing with text of its own (a text box) placed across from the
// page's edge, not from the column or the margin.
bool anchors_page_placed_box(const xmlNode* p) {
  namespace x = ooxml::xml;
  for (const xmlNode* anchor : x::descendants(p, "wp:anchor")) {
    const xmlNode* h = x::first_child(anchor, "wp:positionH");
    if (h != nullptr && x::attr(h, "relativeFrom") == "page" &&
        x::first_descendant(anchor, "w:txbxContent") != nullptr)
      return true;
  }
  return false;
}

// The section properties of the pages drawn in text boxes: a section on pages of its own (a new page before
// and after it) that holds a table, whose paragraphs hold short lines only (titles) and anchor text boxes
// placed from the page's edge: a table whose words stand in boxes over its grid. The boxes stay where the
// page puts them while the grid and the titles flow in the column: set in columns or within other margins,
// the two part and the boxes print over the other column's text. The body section is never among them.
// Unreadable, none.
std::set<const xmlNode*> drawn_page_sections(const ooxml::Document& doc) {
  std::set<const xmlNode*> out;
  core::absorb("a body that cannot be walked keeps no drawn page apart", [&] {
    const xmlNode* body = reader::body_section(doc);
    bool starts_page = true, long_line = false, boxes = false, table = false;
    for (xmlNode* block : ooxml::block_elements(doc.body())) {
      table = table || ooxml::xml::is(block, "w:tbl");
      if (!ooxml::xml::is(block, "w:p")) continue;
      const ooxml::Paragraph p(block);
      long_line = long_line || core::cp_len(core::py_strip(p.text())) > reader::FIRST_PAGE_LINE_MAX;
      boxes = boxes || anchors_page_placed_box(block);
      const xmlNode* sect = ooxml::xml::first_child(ooxml::xml::first_child(block, "w:pPr"), "w:sectPr");
      if (sect == nullptr) continue;
      const bool next_on_new_page = reader::section_break_starts_page(p);
      if (starts_page && next_on_new_page && table && boxes && !long_line && sect != body) out.insert(sect);
      starts_page = next_on_new_page;
      long_line = boxes = table = false;
    }
  });
  return out;
}

// The sections a target in columns leaves in their own column: a cover on a page of its own, the
// front-matter pages after it and the pages drawn in text boxes.
// The section properties of a first section that a thesis opens with its cover and front matter, one section
// for both: page 1 holds nothing but short lines (two at least) that a page break ends, the page after it opens
// with a front-matter label, and the body section is another. Set in columns, the cover's centred lines would
// print in the left column. Null otherwise, or when the front cannot be read.
const xmlNode* cover_and_front_section(const ooxml::Document& doc) {
  const xmlNode* out = nullptr;
  core::absorb("a front that cannot be read keeps no section apart", [&] {
    const ooxml::Styles& styles = doc.styles();
    int lines = 0;
    bool broken = false, past_cover = false, ends_page = false;
    for (xmlNode* block : ooxml::block_elements(doc.body())) {
      if (!ooxml::xml::is(block, "w:p")) continue;
      const ooxml::Paragraph p(block);
      const std::string text = p.text();
      const std::string_view stripped = core::py_strip(text);
      const xmlNode* sect = ooxml::xml::first_child(ooxml::xml::first_child(block, "w:pPr"), "w:sectPr");
      if (!past_cover) {
        broken = broken || (lines > 0 && (ends_page || reader::para_page_break_before(p, &styles) ||
                                          reader::para_starts_with_page_break(p)));
        if (broken && !stripped.empty()) {
          if (lines < 2 || !front_page_label(stripped)) return;
          past_cover = true;
        } else {
          if (sect != nullptr || core::cp_len(stripped) > reader::FIRST_PAGE_LINE_MAX) return;
          lines += !stripped.empty();
          ends_page = reader::para_ends_with_page_break(p);
          continue;
        }
      }
      if (sect != nullptr) {
        if (sect != reader::body_section(doc)) out = sect;
        return;
      }
    }
  });
  return out;
}

std::set<const xmlNode*> own_column_front(const ooxml::Document& doc) {
  const xmlNode* cover = cover_section(doc);
  std::set<const xmlNode*> out = front_page_sections(doc, cover);
  if (cover != nullptr) out.insert(cover);
  out.merge(drawn_page_sections(doc));
  return out;
}

}  // namespace

bool apply_columns(ooxml::Document& doc, const TargetProfile& target) {
  if (!target.columns) return false;
  const std::int64_t n = std::max<std::int64_t>(1, *target.columns);
  bool changed = false;
  bool created = false;
  // Where the title and author blocks are laid out in columns by their own section breaks, the sections
  // that hold them keep those columns. A section of blank lines only shows no columns: it takes the
  // target's, so the height its blank lines take stays as before.
  const std::map<const xmlNode*, bool> front = front_sections(doc);
  std::vector<ooxml::Section> sections = doc.sections();
  const bool front_in_columns = std::ranges::any_of(sections, [&](const ooxml::Section& s) {
    return front.contains(s.element()) && ooxml::column_count(s) > 1;
  });
  // A cover on a page of its own keeps its columns: in its own section that section alone, in a section
  // it shares with the text the whole paper, as no break parts the two.
  const xmlNode* cover = cover_section(doc);
  if (cover == nullptr && cover_shares_first_section(doc)) return false;
  // The front-matter pages after it keep theirs too: the target's columns are for the text.
  std::set<const xmlNode*> kept = own_column_front(doc);
  // A cover that shares its section with the front matter keeps that section in one column; its margins
  // follow the target, as they did.
  if (cover == nullptr)
    if (const xmlNode* front = cover_and_front_section(doc)) {
      kept.insert(front);
      kept.merge(front_page_sections(doc, front));
    }
  for (ooxml::Section& s : sections) {
    if (front_in_columns && front.contains(s.element()) && front.at(s.element())) continue;
    if (kept.contains(s.element())) continue;
    if (ooxml::xml::first_child(s.element(), "w:cols") == nullptr) created = true;
    xmlNode* cols = s.get_or_add("w:cols");
    changed |= ooxml::update_column_count(s, n);
    if (n >= 2 && !ooxml::xml::has_attr(cols, "w:space")) {
      ooxml::xml::set_attr(cols, "w:space", "425");
      changed = true;
    }
  }
  // A w:cols added without anything else is still an edit of the part.
  if (changed || created) doc.mark_dirty();
  return changed;
}

}  // namespace tess::engine::fixer
