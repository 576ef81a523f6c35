#include "engine/fixer/formatters/page_number.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/absorb.hpp"
#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/formatters/body_text.hpp"
#include "engine/fixer/soft_errors.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/front/designed_pages.hpp"
#include "engine/reader/front/header_footer.hpp"
#include "engine/reader/front/page_numbers.hpp"
#include "engine/report/comments.hpp"
#include "engine/targets/questionnaire_schema.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/wml/section_headers.hpp"
#include "ooxml/wml/values.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::engine::fixer {

using reader::detect_static_page_number;
using reader::para_has_page_field;
using reader::para_text_excl_fields;
using reader::part_paragraphs;
using reader::StaticPageNumber;
using targets::page_number_layout;
using targets::PageNumberPlacement;

namespace x = ooxml::xml;
using ooxml::HeaderFooter;
using ooxml::HeaderFooterType;
using ooxml::Paragraph;
using ooxml::Run;

namespace {

// "Page 3 of 12", "3 / 12", "第 3 / 12 页": a typed page number with the page count after it.
const core::Regex& page_of_total_re() {
  static const core::Regex re(
      R"(^[\s\u00a0]*(?P<pre>(?:(?:page|p\.|第)\s*)?)(?P<num>\d{1,3})(?P<mid>\s*(?:of|/)\s*)(?P<tot>\d{1,4})(?P<suf>\s*页?)[\s\u00a0]*$)",
      core::Regex::IGNORECASE);
  return re;
}

struct TypedNumber {
  std::string prefix, middle, suffix;
  bool with_total = false;
};

std::optional<TypedNumber> typed_number(const std::string& text) {
  if (std::optional<StaticPageNumber> s = detect_static_page_number(text))
    return TypedNumber{s->prefix, "", s->suffix, false};
  std::string_view stripped = core::py_strip(text);
  if (stripped.empty()) return std::nullopt;
  return core::absorb_or(
      "a text that hits the regex limit is no typed number", std::nullopt,
      [&]() -> std::optional<TypedNumber> {
        std::optional<core::Match> m = page_of_total_re().match(stripped);
        if (!m) return std::nullopt;
        return TypedNumber{m->group_or("pre"), m->group_or("mid"), m->group_or("suf"), true};
      });
}

bool is_blank(std::string_view text) {
  return core::py_strip(text).empty();
}

// The fields a page number is made of.
bool is_page_number_code(std::string_view code) {
  return code == "PAGE" || code == "NUMPAGES" || code == "SECTIONPAGES";
}

// A field as Word writes it, one run for each of its marks, each in the same look: LibreOffice shows the
// result of a field written in a single run in the paragraph style's font and size, whatever the run says.
Run write_field(Paragraph para, std::string_view instruction, std::string_view cached,
                const std::optional<std::string>& name, const std::optional<ooxml::Length>& size,
                std::optional<bool> bold) {
  auto mark = [&](std::string_view type) {
    Run run = para.add_run();
    x::set_attr(x::add_child(run.element(), "w:fldChar"), "w:fldCharType", type);
    restore_run_fmt(run, name, size, bold);
  };
  mark("begin");
  Run instr = para.add_run();
  xmlNode* text = x::add_child(instr.element(), "w:instrText");
  x::set_space_preserve(text, true);
  x::set_text(text, instruction);
  restore_run_fmt(instr, name, size, bold);
  mark("separate");
  Run result = para.add_run();
  x::set_text(x::add_child(result.element(), "w:t"), cached);
  restore_run_fmt(result, name, size, bold);
  mark("end");
  return result;
}

struct RunFormat {
  std::optional<std::string> name;
  std::optional<ooxml::Length> size;
  std::optional<bool> bold;
};

// The font, size and bold of the paragraph's first run with text; a value that cannot be read leaves it and
// the ones after it unset.
RunFormat format_source(const Paragraph& para) {
  RunFormat f;
  for (const Run& run : para.runs()) {
    if (is_blank(run.text())) continue;
    core::absorb("unreadable run formatting is not copied to the new number", [&] {
      f.name = run.properties().font_attr("ascii");
      f.size = run.properties().size();
      f.bold = run.properties().bold();
    });
    break;
  }
  return f;
}

void remove_runs(const std::vector<Run>& runs, bool& did) {
  for (const Run& run : runs) {
    if (run.has_graphic()) continue;
    core::absorb("a run that cannot be removed stays", [&] {
      x::remove(run.element());
      did = true;
    });
  }
}

void append_text_run(Paragraph& para, const std::string& text, const RunFormat& f) {
  if (text.empty()) return;
  Run run = para.add_run(text);
  restore_run_fmt(run, f.name, f.size, f.bold);
}

// The direct runs that belong to a page-number field (from its begin marker to its end marker, displayed
// result included), and the runs outside every field.
struct RunSplit {
  std::vector<Run> page_field_runs;
  std::vector<Run> outside_runs;
};

RunSplit split_runs(const Paragraph& para) {
  std::unordered_set<const xmlNode*> page_begins;
  for (const ooxml::Field& f : ooxml::fields(para.element()))
    if (f.kind == ooxml::Field::Kind::Complex && f.depth == 0 &&
        is_page_number_code(ooxml::field_code(f.instruction)))
      page_begins.insert(f.begin);
  RunSplit out;
  int depth = 0;
  bool page_field = false;
  for (const Run& run : para.runs()) {
    bool in_field = depth > 0;
    bool owner_page = in_field && page_field;
    for (xmlNode* c = x::first_element_child(run.element()); c != nullptr; c = x::next_element(c)) {
      if (!x::is(c, "w:fldChar")) continue;
      const std::optional<std::string> type = x::attr(c, "w:fldCharType");
      if (type == "begin") {
        if (depth == 0) {
          page_field = page_begins.contains(c);
          owner_page = owner_page || page_field;
        }
        in_field = true;
        ++depth;
      } else if (type == "end" && depth > 0) {
        --depth;
      }
    }
    if (!in_field && (run.has_child("w:instrText") || run.has_child("w:fldChar"))) in_field = true;
    if (owner_page)
      out.page_field_runs.push_back(run);
    else if (!in_field)
      out.outside_runs.push_back(run);
  }
  return out;
}

// What is left of a field paragraph's visible text once "page", "of", "第", "页" and the separators are
// taken out ("Page 3 of 12" leaves nothing).
std::string residue_of(const Paragraph& para) {
  static const core::Regex words(R"(\b(?:page|of)\b|第|页|共)", core::Regex::IGNORECASE);
  static const core::Regex separators(R"([\s\-–—./:：]+)");
  return separators.sub("", words.sub("", para_text_excl_fields(para)));
}

// Every paragraph of a header or footer, those of its layout tables and text boxes in their place: a number
// set in a table or a box is a number the page shows.
std::vector<Paragraph> all_part_paragraphs(const HeaderFooter& part) {
  return reader::number_paragraphs(part.root());
}

// The number's own words on either side of it: "Page 3", "第 3 页", "- 3 -", "3 of 12", "3 / 12".
bool words_before_number(std::string_view text) {
  static const core::Regex re(R"((?:\bpage|\bp\.|第|[-–—])[\s\u00a0]*$)", core::Regex::IGNORECASE);
  return core::absorb_or("a text that hits the regex limit counts as words", true,
                         [&] { return re.search(text).has_value(); });
}
bool words_after_number(std::string_view text) {
  static const core::Regex re(R"(^[\s\u00a0]*(?:页|of\b|/|[-–—]))", core::Regex::IGNORECASE);
  return core::absorb_or("a text that hits the regex limit counts as words", true,
                         [&] { return re.search(text).has_value(); });
}

void add_text_piece(std::vector<NumberPiece>& pieces, std::string_view text) {
  if (text.empty()) return;
  if (!pieces.empty() && pieces.back().field.empty())
    pieces.back().text += text;
  else
    pieces.push_back({std::string(text), ""});
}

// The paragraph's text and fields in order: text outside fields as text pieces, a page-number field as a
// field piece; `other_field` tells whether another field (a date, a chapter title) stands in it.
std::vector<NumberPiece> pieces_of(const Paragraph& para, bool& other_field) {
  std::unordered_map<const xmlNode*, std::string> codes;
  for (const ooxml::Field& f : ooxml::fields(para.element()))
    if (f.kind == ooxml::Field::Kind::Complex && f.depth == 0)
      codes.emplace(f.begin, ooxml::field_code(f.instruction));
  std::vector<NumberPiece> pieces;
  int depth = 0;
  for (xmlNode* c = x::first_element_child(para.element()); c != nullptr; c = x::next_element(c)) {
    if (x::is(c, "w:fldSimple")) {
      const std::string code = ooxml::field_code(x::attr(c, "w:instr").value_or(""));
      if (is_page_number_code(code))
        pieces.push_back({"", code});
      else
        other_field = true;
      continue;
    }
    if (x::is(c, "w:hyperlink")) {
      if (depth == 0) add_text_piece(pieces, Paragraph(c).text());
      continue;
    }
    if (!x::is(c, "w:r")) continue;
    bool marks = false;
    for (xmlNode* m = x::first_element_child(c); m != nullptr; m = x::next_element(m)) {
      if (x::is(m, "w:instrText")) marks = true;
      if (!x::is(m, "w:fldChar")) continue;
      marks = true;
      const std::optional<std::string> type = x::attr(m, "w:fldCharType");
      if (type == "begin") {
        if (depth == 0) {
          auto it = codes.find(m);
          if (it != codes.end() && is_page_number_code(it->second))
            pieces.push_back({"", it->second});
          else
            other_field = true;
        }
        ++depth;
      } else if (type == "end" && depth > 0) {
        --depth;
      }
    }
    if (!marks && depth == 0) add_text_piece(pieces, Run(c).text());
  }
  return pieces;
}

// Whitespace before the first word and after the last (tabs that pushed the number over) is no part of it.
void trim_pieces(std::vector<NumberPiece>& pieces) {
  if (!pieces.empty() && pieces.front().field.empty()) {
    pieces.front().text = std::string(core::py_lstrip(pieces.front().text));
    if (pieces.front().text.empty()) pieces.erase(pieces.begin());
  }
  if (!pieces.empty() && pieces.back().field.empty()) {
    pieces.back().text = std::string(core::py_rstrip(pieces.back().text));
    if (pieces.back().text.empty()) pieces.pop_back();
  }
}

// The look the number's words take along: that of the paragraph's first run with text.
void take_look(const Paragraph& para, NumberWords& words) {
  const RunFormat f = format_source(para);
  words.font = f.name;
  words.size = f.size;
  words.bold = f.bold;
}

ShownNumber field_number(const Paragraph& para) {
  ShownNumber out{true, true, {}};
  bool other_field = false;
  std::vector<NumberPiece> pieces = pieces_of(para, other_field);
  std::string residue;
  if (!core::absorb("a paragraph whose words cannot be read moves its number bare",
                    [&] { residue = residue_of(para); })) {
    residue = "x";
  }
  if (residue.empty() && !other_field) {
    trim_pieces(pieces);
    out.words.pieces = std::move(pieces);
  } else {
    // Other text stands beside the number: it moves bare unless its own words stand next to it.
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      if (pieces[k].field.empty()) continue;
      if (k > 0 && pieces[k - 1].field.empty() && words_before_number(pieces[k - 1].text))
        out.movable = false;
      if (k + 1 < pieces.size() && pieces[k + 1].field.empty() && words_after_number(pieces[k + 1].text))
        out.movable = false;
    }
  }
  take_look(para, out.words);
  return out;
}

ShownNumber typed_shown_number(const Paragraph& para, const TypedNumber& typed) {
  ShownNumber out{true, true, {}};
  std::vector<NumberPiece>& pieces = out.words.pieces;
  add_text_piece(pieces, typed.prefix);
  pieces.push_back({"", "PAGE"});
  if (typed.with_total) {
    add_text_piece(pieces, typed.middle);
    pieces.push_back({"", "NUMPAGES"});
  }
  add_text_piece(pieces, typed.suffix);
  trim_pieces(pieces);
  take_look(para, out.words);
  return out;
}

// Nothing left that prints: no text, no field, no picture or box.
bool holds_nothing(const xmlNode* container) {
  if (!x::descendants(container, "w:fldChar").empty() || !x::descendants(container, "w:fldSimple").empty())
    return false;
  for (const char* graphic : {"w:drawing", "w:pict", "w:object"})
    if (!x::descendants(container, graphic).empty()) return false;
  for (xmlNode* t : x::descendants(container, "w:t"))
    if (!is_blank(x::text(t))) return false;
  return true;
}

// The drawing or VML picture (with its markup-compatibility wrapper) that holds a text box.
xmlNode* box_holder(const xmlNode* box) {
  xmlNode* holder = nullptr;
  for (xmlNode* up = box->parent; up != nullptr && up->type == XML_ELEMENT_NODE; up = up->parent) {
    if (x::is(up, "w:drawing") || x::is(up, "w:pict") || x::is(up, "mc:AlternateContent")) holder = up;
    if (x::is(up, "w:r")) break;
  }
  return holder;
}

// What held a number that was taken out of the part and now shows nothing: the outermost layout table whose
// cells are all empty, the emptied text box's drawing, an emptied framed paragraph (its frame dropped when it
// is the part's last paragraph). The part keeps at least one paragraph.
void remove_emptied_holders(const HeaderFooter& part, const std::vector<xmlNode*>& stripped) {
  xmlNode* root = part.root();
  std::vector<xmlNode*> gone;
  auto drop = [&](xmlNode* n) {
    if (std::find(gone.begin(), gone.end(), n) == gone.end()) gone.push_back(n);
  };
  for (xmlNode* p : stripped) {
    if (const xmlNode* box = reader::enclosing_text_box(p)) {
      xmlNode* holder = box_holder(box);
      bool empty = holder != nullptr;
      if (holder != nullptr)
        for (xmlNode* b : x::descendants(holder, "w:txbxContent"))
          if (!holds_nothing(b)) empty = false;
      if (empty) drop(holder);
      continue;
    }
    xmlNode* table = nullptr;
    for (xmlNode* up = p->parent; up != nullptr && up != root; up = up->parent)
      if (up->type == XML_ELEMENT_NODE && x::is(up, "w:tbl")) table = up;
    if (table != nullptr) {
      if (holds_nothing(table)) drop(table);
      continue;
    }
    xmlNode* frame = x::first_child(x::first_child(p, "w:pPr"), "w:framePr");
    if (frame != nullptr && holds_nothing(p)) drop(p);
  }
  for (xmlNode* n : gone) {
    core::absorb("a holder that cannot be removed stays", [&] {
      if (!x::is(n, "w:p")) {
        x::remove(n);
        return;
      }
      // A frame's paragraph goes when another paragraph keeps the part; otherwise it stays, unframed.
      const std::vector<xmlNode*> paras = ooxml::paragraphs_with_tables(root);
      if (paras.size() > 1) {
        x::remove(n);
        return;
      }
      xmlNode* ppr = x::first_child(n, "w:pPr");
      for (const char* look : {"w:framePr", "w:pBdr", "w:shd"})
        if (xmlNode* c = x::first_child(ppr, look)) x::remove(c);
    });
  }
  if (!gone.empty() && ooxml::paragraphs_with_tables(root).empty())
    core::absorb("a part that cannot take a paragraph stays as it is",
                 [&] { HeaderFooter(part).add_paragraph(); });
}

// Writes the alignment into a text box's placement; nullopt when the box is placed by an offset only.
std::optional<bool> set_box_align(xmlNode* holder, std::string_view align) {
  static const core::Regex vml(R"((?i)(mso-position-horizontal\s*:\s*)(left|center|right))");
  static const core::Regex floating(R"((?i)position\s*:\s*absolute)");
  bool placed = false, wrote = false;
  for (xmlNode* anchor : x::descendants(holder, "wp:anchor")) {
    xmlNode* h = x::first_child(anchor, "wp:positionH");
    xmlNode* a = x::first_child(h, "wp:align");
    const std::optional<std::string> from = x::attr(h, "relativeFrom");
    if (xmlNode* offset = x::first_child(h, "wp:posOffset");
        a == nullptr && offset != nullptr && (from == "margin" || from == "column")) {
      // A box placed by an offset from the margin is aligned there instead.
      x::remove(offset);
      a = x::add_child(h, "wp:align");
    }
    if (a == nullptr) continue;
    placed = true;
    if (core::py_strip(x::text(a)) == align) continue;
    x::set_text(a, align);
    wrote = true;
  }
  x::walk(holder, [&](xmlNode* n) {
    const std::optional<std::string> style = x::attr_by_local(n, "style");
    if (!style || x::namespace_uri(n) != ooxml::xml::ns::V) return;
    std::optional<core::Match> m = vml.search(*style);
    if (!m) {
      // A floating shape placed by its left margin takes a horizontal position, which wins over it.
      if (!floating.search(*style) || style->find("margin-left") == std::string::npos) return;
      placed = true;
      x::set_attr(n, "style", *style + ";mso-position-horizontal:" + std::string(align));
      wrote = true;
      return;
    }
    placed = true;
    if (core::ascii_lower(m->group_or(2)) == align) return;
    const std::string changed = vml.sub("\\g<1>" + std::string(align), *style);
    x::set_attr(n, "style", changed);
    wrote = true;
  });
  if (!placed) return std::nullopt;
  return wrote;
}

struct Layout {
  std::string kind;
  std::string align;
};

Layout layout_of(std::string_view position) {
  if (const PageNumberPlacement* place = page_number_layout(position))
    return {std::string(place->part), std::string(place->alignment)};
  return {"header", "right"};
}

// The text width of the first section, where the APA page number's right tab stop goes.
std::optional<ooxml::Length> first_text_width(const ooxml::Document& doc) {
  return core::absorb_or("a page size that cannot be read gives no tab stop", std::nullopt,
                         [&]() -> std::optional<ooxml::Length> {
                           std::vector<ooxml::Section> sections = doc.sections();
                           if (sections.empty()) return std::nullopt;
                           const ooxml::Section& s = sections.front();
                           const std::optional<ooxml::Length> w = s.page_width(), l = s.left_margin(),
                                                              r = s.right_margin();
                           if (!w || !l || !r) return std::nullopt;
                           return ooxml::Length::emu(w->emu() - l->emu() - r->emu());
                         });
}

// The positions of the stops the paragraph's style chain defines (the nearest style decides a position;
// a cleared position is no stop).
std::vector<std::int64_t> style_tab_stops(const ooxml::Styles& styles, const Paragraph& para) {
  std::vector<std::int64_t> out;
  std::set<std::int64_t> decided;
  core::absorb("a style chain that cannot be read ends the search; the stops found so far are cleared", [&] {
    std::optional<ooxml::Style> st = reader::paragraph_style_of(styles, para);
    if (!st) return;
    styles.walk_chain(*st, [&](const ooxml::Style& s) {
      for (xmlNode* t : reader::tabs_in(s.element())) {
        const std::optional<std::string> pos = x::attr(t, "w:pos");
        const std::optional<std::int64_t> twips = pos ? core::py_parse_int(*pos) : std::nullopt;
        if (!twips || !decided.insert(*twips).second) continue;
        if (x::attr(t, "w:val") != "clear") out.push_back(*twips);
      }
      return true;
    });
  });
  return out;
}

}  // namespace

HeaderRunFormat header_run_format(const ooxml::Document& doc, const targets::TargetProfile& target) {
  HeaderRunFormat band;
  const core::Value font = page_get(target.page, "font_family");
  if (core::py_truth(font)) band.font_family = core::py_str(font);
  const core::Value size = page_get(target.page, "font_size_pt");
  if (core::py_truth(size)) {
    const std::optional<double> pt = core::py_float(size);
    if (!pt) throw core::ValueError("could not convert to float: " + core::py_repr(size));
    band.font_size = ooxml::Length::points(*pt);
  }
  band.right_tab = first_text_width(doc);
  return band;
}

// The right stop at the text width, and a clear for every stop of the style that lies before it (the
// Header style's centre stop would otherwise catch the tab and centre the page number).
void add_right_stop(const ooxml::Styles* styles, Paragraph& para, ooxml::Length right) {
  const std::int64_t right_twips = right.to_twips();
  std::set<std::int64_t> own;
  for (xmlNode* t : reader::tabs_in(para.element()))
    if (auto pos = x::attr(t, "w:pos"))
      if (auto v = core::py_parse_int(*pos)) own.insert(*v);
  if (!own.contains(right_twips)) para.add_tab_stop(right, "right");
  if (styles == nullptr) return;
  for (std::int64_t pos : style_tab_stops(*styles, para))
    if (pos < right_twips && !own.contains(pos)) para.add_tab_stop(ooxml::Length::twips(pos), "clear");
}

ShownNumber shown_number(const HeaderFooter& part) {
  if (!part.exists()) return {};
  for (const Paragraph& para : all_part_paragraphs(part)) {
    if (para_has_page_field(para)) return field_number(para);
    if (std::optional<TypedNumber> typed = typed_number(para.text())) return typed_shown_number(para, *typed);
  }
  return {};
}

namespace {

// Whether section i shows a header or footer that prints something (words, a field, a picture) on its main
// or even pages: a different first page would take it off the first.
bool shows_anything(const ooxml::SectionHeaderFooters& table, std::size_t i) {
  return core::absorb_or("a part that cannot be read counts as printing something", true, [&] {
    for (bool header : {true, false})
      for (HeaderFooterType t : {HeaderFooterType::Default, HeaderFooterType::Even}) {
        const HeaderFooter part = table.shown(i, header, t);
        if (!part.exists()) continue;
        const xmlNode* root = part.root();
        for (const xmlNode* text : x::descendants(root, "w:t"))
          if (!core::py_strip(x::text(text)).empty()) return true;
        for (const char* name : {"w:drawing", "w:pict", "w:object", "w:fldSimple", "w:instrText"})
          if (!x::descendants(root, name).empty()) return true;
      }
    return false;
  });
}

// The style a paragraph prints with. A style id the file does not define ("Header" in a part the fix made,
// where a Chinese Word file names its header style "a3") is taken by LibreOffice for the style of that
// built-in name, rule and all; Word takes the default style.
std::optional<ooxml::Style> printed_style_of(const ooxml::Styles& styles, const Paragraph& para) {
  const std::optional<std::string> sid = para.style_id();
  if (sid && !sid->empty() && !styles.by_id(*sid, "paragraph"))
    if (std::optional<ooxml::Style> named = styles.by_name(*sid, "paragraph")) return named;
  return reader::paragraph_style_of(styles, para);
}

// Whether the paragraph's style chain draws a border or shading, in Word or in LibreOffice.
bool style_draws_rule(const ooxml::Styles& styles, const Paragraph& para) {
  bool draws = false;
  core::absorb("a style chain that cannot be read draws nothing", [&] {
    std::optional<ooxml::Style> st = printed_style_of(styles, para);
    if (!st) return;
    styles.walk_chain(*st, [&](const ooxml::Style& s) {
      xmlNode* ppr = x::first_child(s.element(), "w:pPr");
      if (x::first_child(ppr, "w:pBdr") != nullptr || x::first_child(ppr, "w:shd") != nullptr) draws = true;
      return !draws;
    });
  });
  return draws;
}

// A part the fix made shows no rule or shading of its paragraphs' style.
void clear_style_rule(const HeaderFooter& part, const ooxml::Styles* styles) {
  if (styles == nullptr) return;
  core::absorb("a new part whose paragraphs cannot be read keeps its style's look", [&] {
    for (Paragraph para : part_paragraphs(part.root())) {
      if (!style_draws_rule(*styles, para)) continue;
      xmlNode* ppr = para.get_or_add_properties();
      xmlNode* borders = x::replace_child(ppr, "w:pBdr");
      for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:between", "w:bar"})
        x::set_attr(x::add_child(borders, side), "w:val", "nil");
      xmlNode* shading = x::replace_child(ppr, "w:shd");
      x::set_attr(shading, "w:val", "clear");
      x::set_attr(shading, "w:color", "auto");
      x::set_attr(shading, "w:fill", "auto");
      part.part()->mark_dirty();
    }
  });
}

}  // namespace

HeaderFooter get_or_add_plain(ooxml::SectionHeaderFooters& table, std::size_t i, bool header,
                              HeaderFooterType t, const ooxml::Styles* styles) {
  const bool existed = core::absorb_or("a reference naming no part is resolved below", true,
                                       [&] { return table.shown(i, header, t).exists(); });
  HeaderFooter part = table.get_or_add(i, header, t);
  if (!existed) clear_style_rule(part, styles);
  return part;
}

Run write_page_field(Paragraph para, const std::optional<std::string>& name,
                     const std::optional<ooxml::Length>& size, std::optional<bool> bold) {
  return write_field(para, " PAGE  \\* MERGEFORMAT ", "1", name, size, bold);
}

void restore_run_fmt(Run run, const std::optional<std::string>& name,
                     const std::optional<ooxml::Length>& size, std::optional<bool> bold) {
  core::absorb("the new number keeps default formatting when the old one cannot be copied", [&] {
    if (name && !name->empty()) {
      // Each face in its own slots: "宋体, Times New Roman" is two faces, never one name; a Chinese face
      // alone leaves the Latin slots as they are.
      const std::optional<reader::FontFaces> faces = reader::split_font_value(*name);
      if (faces && faces->latin) {
        run.set_font("ascii", *faces->latin);
        run.set_font("hAnsi", *faces->latin);
        if (!run.properties().font_attr("cs")) run.set_font("cs", *faces->latin);
        if (!faces->east_asia && !run.properties().font_attr("eastAsia"))
          run.set_font("eastAsia", *faces->latin);
      }
      if (faces && faces->east_asia) run.set_font("eastAsia", *faces->east_asia);
    }
    if (size) run.set_size(*size);
    if (bold) run.set_bold(*bold);
  });
}

bool set_para_align(Paragraph para, std::string_view align) {
  static const std::array<std::pair<std::string_view, ooxml::Alignment>, 4> ALIGN_ENUM = {{
      {"left", ooxml::Alignment::Left},
      {"center", ooxml::Alignment::Center},
      {"right", ooxml::Alignment::Right},
      {"justify", ooxml::Alignment::Both},
  }};
  const ooxml::Alignment* want = nullptr;
  for (const auto& [word, a] : ALIGN_ENUM)
    if (word == align) want = &a;
  if (want == nullptr) return false;
  return core::absorb_or("a paragraph whose alignment cannot be written keeps its own", false, [&]() -> bool {
    // Start and end read as left and right.
    if (std::optional<std::string> raw = para.properties().alignment_raw())
      if (ooxml::parse_alignment(*raw) == *want) return false;
    para.set_alignment(*want);
    return true;
  });
}

bool replace_static_page_number(Paragraph para, const HeaderRunFormat& look) {
  const std::optional<TypedNumber> typed = typed_number(para.text());
  if (!typed) return false;
  RunFormat fmt = format_source(para);
  if (look.font_family) fmt.name = look.font_family;
  if (look.font_size) fmt.size = look.font_size;
  bool removed = false;
  remove_runs(para.runs(), removed);
  append_text_run(para, typed->prefix, fmt);
  write_page_field(para, fmt.name, fmt.size, fmt.bold);
  if (typed->with_total) {
    append_text_run(para, typed->middle, fmt);
    write_field(para, " NUMPAGES  \\* MERGEFORMAT ", "1", fmt.name, fmt.size, fmt.bold);
  }
  append_text_run(para, typed->suffix, fmt);
  return true;
}

std::optional<bool> set_placed_align(Paragraph para, std::string_view align) {
  if (align != "left" && align != "center" && align != "right") return std::nullopt;
  return core::absorb_or(
      "a frame or box whose place cannot be written is aligned as a paragraph", std::optional<bool>(),
      [&]() -> std::optional<bool> {
        if (xmlNode* frame = x::first_child(x::first_child(para.element(), "w:pPr"), "w:framePr")) {
          // A frame placed by an offset from the margin is aligned there instead.
          const std::optional<std::string> anchor = x::attr(frame, "w:hAnchor");
          const bool by_offset = x::has_attr(frame, "w:x") && (anchor == "margin" || anchor == "text");
          if (!x::has_attr(frame, "w:xAlign") && !by_offset) return std::nullopt;
          if (x::attr(frame, "w:xAlign") == align) return false;
          x::set_attr(frame, "w:xAlign", align);
          x::remove_attr(frame, "w:x");
          return true;
        }
        const xmlNode* box = reader::enclosing_text_box(para.element());
        if (box == nullptr) return std::nullopt;
        xmlNode* holder = box_holder(box);
        if (holder == nullptr) return std::nullopt;
        if (std::optional<bool> r = set_box_align(holder, align)) return r;
        // An inline box moves with the paragraph that holds it.
        for (xmlNode* up = holder->parent; up != nullptr; up = up->parent)
          if (up->type == XML_ELEMENT_NODE && x::is(up, "w:p")) return set_para_align(Paragraph(up), align);
        return std::nullopt;
      });
}

namespace {

// A new number: the bare field in the format's look, or the words it had where it stood, around new
// fields, in their own look where the format leaves one unset.
void write_number(Paragraph para, const PlacementOptions& options) {
  const HeaderRunFormat& look = options.format;
  if (options.words == nullptr || options.words->pieces.empty()) {
    write_page_field(para, look.font_family, look.font_size);
    return;
  }
  const NumberWords& w = *options.words;
  const RunFormat fmt{look.font_family ? look.font_family : w.font, look.font_size ? look.font_size : w.size,
                      w.bold};
  for (const NumberPiece& piece : w.pieces) {
    if (piece.field.empty())
      append_text_run(para, piece.text, fmt);
    else
      write_field(para, " " + piece.field + "  \\* MERGEFORMAT ", "1", fmt.name, fmt.size, fmt.bold);
  }
}

// A frame or a box takes the alignment where it places the number; any other paragraph takes it itself.
bool align_number(const Paragraph& para, std::string_view align) {
  if (std::optional<bool> placed = set_placed_align(para, align)) return *placed;
  return set_para_align(para, align);
}

// Puts the number on the line of the part's one paragraph of text (a running head): after a space when the
// line is flush right, after a tab to a right stop at the text width when it is flush left. False when the
// part holds no such line, or more than one.
bool join_running_head(const std::vector<Paragraph>& paras, const PlacementOptions& options) {
  std::optional<Paragraph> head;
  for (const Paragraph& para : paras) {
    if (is_blank(para.text())) continue;
    if (head) return false;
    head = para;
  }
  if (!head || options.styles == nullptr) return false;
  if (x::first_child(x::first_child(head->element(), "w:pPr"), "w:framePr") != nullptr) return false;
  // A line already laid out with its own tabs has its own stops to keep: the number goes on a line of its
  // own.
  if (head->text().find('\t') != std::string::npos || !x::descendants(head->element(), "w:ptab").empty())
    return false;
  const std::string align = reader::effective_para_alignment(*options.styles, *head);
  std::string separator;
  if (align == "right") {
    const std::u32string text = core::utf8_to_u32(head->text());
    if (text.empty() || !core::py_isspace(text.back())) separator = " ";
  } else if (align == "left" || align == "both") {
    if (!options.format.right_tab) return false;
    add_right_stop(options.styles, *head, *options.format.right_tab);
    separator = "\t";
  } else {
    return false;
  }
  if (!separator.empty()) {
    Run sep = head->add_run(separator);
    restore_run_fmt(sep, options.format.font_family, options.format.font_size, std::nullopt);
  }
  write_number(*head, options);
  return true;
}

}  // namespace

PartOutcome ensure_page_number_in_part(const HeaderFooter& part, std::string_view align,
                                       const PlacementOptions& options) {
  std::vector<Paragraph> paras, all;
  try {
    if (!part.exists()) throw std::runtime_error("no header or footer part");
    paras = part_paragraphs(part.root());
    all = all_part_paragraphs(part);
  } catch (const std::exception& e) {
    soft_fail("page_number:read_header_paragraphs", e);
    return {"", false};
  }
  auto outcome = [&](std::string action, bool changed) {
    if (changed) part.part()->mark_dirty();
    return PartOutcome{std::move(action), changed};
  };
  // A number anywhere in the part, a layout table included, is kept or replaced where it stands; a new one
  // goes only into a paragraph of the part itself.
  for (const Paragraph& para : all) {
    if (!para_has_page_field(para)) continue;
    std::string residue;
    if (!core::absorb("a paragraph whose text cannot be read counts as holding only fields",
                      [&] { residue = para_text_excl_fields(para); })) {
      residue.clear();
    }
    if (!is_blank(residue)) return {"kept", false};
    return outcome("kept", align_number(para, align));
  }
  for (const Paragraph& para : all) {
    if (!typed_number(para.text())) continue;
    replace_static_page_number(para, options.format);
    align_number(para, align);
    return outcome("replaced", true);
  }
  if (!options.may_add) return {"", false};
  if (options.join_running_head && core::absorb_or("a line that cannot take the number gets none", false,
                                                   [&] { return join_running_head(paras, options); }))
    return outcome("added", true);
  // A blank line of the part takes the number; one that holds a picture (a logo) is no blank line: aligned
  // for the number, the logo would move with it.
  std::optional<Paragraph> target;
  for (const Paragraph& para : paras)
    if (is_blank(para.text()) && !ooxml::holds_picture(para)) {
      target = para;
      break;
    }
  if (!target) {
    if (!core::absorb("a part that cannot take a new paragraph gets no number",
                      [&] { target = HeaderFooter(part).add_paragraph(); })) {
      return {"", false};
    }
  }
  write_number(*target, options);
  set_para_align(*target, align);
  return outcome("added", true);
}

int strip_page_numbers_in_part(const HeaderFooter& part) {
  std::vector<Paragraph> paras;
  bool exists = false;
  const bool read = core::absorb("a part that cannot be read holds no number to strip", [&] {
    exists = part.exists();
    if (exists) paras = all_part_paragraphs(part);
  });
  if (!read || !exists) return 0;
  int removed = 0;
  std::vector<xmlNode*> stripped;
  for (const Paragraph& para : paras) {
    if (para.element()->parent == nullptr) continue;
    const bool is_typed = typed_number(para.text()).has_value();
    const bool has_field = para_has_page_field(para);
    if (!is_typed && !has_field) continue;
    if (!is_typed && !field_number(para).movable) continue;
    bool did = false;
    // Simple page-number fields, collected before any goes (one may sit inside another).
    std::vector<xmlNode*> simple;
    for (xmlNode* f : x::descendants(para.element(), "w:fldSimple"))
      if (is_page_number_code(ooxml::field_code(x::attr(f, "w:instr").value_or("")))) simple.push_back(f);
    std::vector<xmlNode*> detached;
    for (xmlNode* f : simple) {
      core::absorb("a field that cannot be detached stays", [&] {
        if (f->parent == nullptr) return;
        detached.push_back(x::detach(f));
        did = true;
      });
    }
    for (xmlNode* f : detached) xmlFreeNode(f);
    // Other fields (a chapter title, a date) stay whole; the text around the number goes only when it is
    // nothing but the number's own words and separators.
    const bool nothing_else = is_typed || residue_of(para).empty();
    const RunSplit split = split_runs(para);
    remove_runs(split.page_field_runs, did);
    if (nothing_else) remove_runs(split.outside_runs, did);
    if (did) {
      ++removed;
      stripped.push_back(para.element());
    }
  }
  if (removed > 0) {
    remove_emptied_holders(part, stripped);
    part.part()->mark_dirty();
  }
  return removed;
}

core::Value PageNumberResult::to_value() const {
  core::Dict d;
  d.set(core::Value("location"), core::Value(location));
  d.set(core::Value("alignment"), core::Value(alignment));
  d.set(core::Value("added"), core::Value(added));
  d.set(core::Value("replaced"), core::Value(replaced));
  d.set(core::Value("aligned_only"), core::Value(aligned_only));
  d.set(core::Value("removed_elsewhere"), core::Value(removed_elsewhere));
  return core::Value(std::move(d));
}

std::optional<PageNumberResult> apply_page_number(ooxml::Document& doc, std::string_view position,
                                                  const HeaderRunFormat& format, bool keep_unnumbered,
                                                  CoverExtent cover) {
  const Layout layout = layout_of(position);
  PageNumberResult stats{layout.kind, layout.align};
  bool changed = false;
  // The parts every section shows, resolved once; parts created on the way keep it current.
  std::optional<ooxml::SectionHeaderFooters> shown_by;
  if (!core::absorb("a document whose sections cannot be read has no part to number",
                    [&] { shown_by.emplace(doc); })) {
    shown_by.reset();
  }
  if (!shown_by) return std::nullopt;
  ooxml::SectionHeaderFooters& table = *shown_by;
  bool even_on = false;
  if (!core::absorb("an unreadable even-and-odd setting counts as off",
                    [&] { even_on = doc.even_and_odd_headers(); })) {
    even_on = false;
  }
  PlacementOptions placement{format, layout.kind == "header" && layout.align == "right", nullptr};
  if (!core::absorb("unreadable styles leave a running head's line alone",
                    [&] { placement.styles = &doc.styles(); })) {
    placement.styles = nullptr;
  }

  // A part the section shows but that cannot be obtained (a reference naming no part) is visited as
  // unreadable: the placement pass records it and goes on, the removal pass passes over it.
  struct Visit {
    HeaderFooter part;
    std::exception_ptr unreadable;
    HeaderFooterType type = HeaderFooterType::Default;
  };

  // The parts of one section that the step visits: the main part unless it is linked to the previous
  // section's, the first-page part where the section has a different first page, and the even-page part.
  auto parts_of = [&](bool header, std::size_t i) {
    std::vector<Visit> out;
    const ooxml::Section& sec = table.sections()[i];
    bool linked = false;
    if (i > 0) {
      if (!core::absorb("an unreadable link to the previous section counts as not linked", [&] {
            linked = header ? sec.header_linked_to_previous() : sec.footer_linked_to_previous();
          })) {
        linked = false;
      }
    }
    auto resolve = [&](HeaderFooterType t) {
      try {
        out.push_back({get_or_add_plain(table, i, header, t, placement.styles), nullptr, t});
      } catch (const std::exception&) {
        out.push_back({HeaderFooter(), std::current_exception(), t});
      }
    };
    if (!linked) resolve(HeaderFooterType::Default);
    bool first = false;
    if (!core::absorb("an unreadable title-page setting counts as off", [&] { first = sec.title_page(); })) {
      first = false;
    }
    if (first) resolve(HeaderFooterType::First);
    if (even_on) resolve(HeaderFooterType::Even);
    return out;
  };

  // The numbers the sections show, read once per part.
  const bool to_header = layout.kind == "header";
  std::unordered_map<const ooxml::Part*, ShownNumber> read_parts;
  auto shown_in = [&](bool header, std::size_t j, HeaderFooterType t) -> const ShownNumber* {
    HeaderFooter part;
    if (!core::absorb("a part that cannot be resolved shows no number",
                      [&] { part = table.shown(j, header, t); }) ||
        !part.exists())
      return nullptr;
    auto it = read_parts.find(part.part());
    if (it == read_parts.end()) {
      ShownNumber n;
      core::absorb("a part that cannot be read shows no number", [&] { n = shown_number(part); });
      it = read_parts.emplace(part.part(), std::move(n)).first;
    }
    return it->second.present ? &it->second : nullptr;
  };
  auto shown_opposite = [&](std::size_t j, HeaderFooterType t) { return shown_in(!to_header, j, t); };
  auto shows_first = [&](std::size_t j) {
    return core::absorb_or("an unreadable title-page setting counts as off", false,
                           [&] { return table.sections()[j].title_page(); });
  };
  // In a paper that numbers its pages, a number moves here from the other location with its words, and the
  // pages that show none (a cover, a first page, an unnumbered front section) stay unnumbered; a paper
  // without any number gets one on every page. A section shows a number when any of its pages does, in
  // either location (read before anything is written).
  std::vector<char> section_numbered(table.size(), 0);
  for (std::size_t j = 0; j < table.size(); ++j)
    for (bool header : {true, false})
      for (HeaderFooterType t :
           {HeaderFooterType::Default, HeaderFooterType::First, HeaderFooterType::Even}) {
        if ((t == HeaderFooterType::First && !shows_first(j)) || (t == HeaderFooterType::Even && !even_on))
          continue;
        if (shown_in(header, j, t) != nullptr) section_numbered[j] = 1;
      }
  const bool numbered =
      std::any_of(section_numbered.begin(), section_numbered.end(), [](char n) { return n != 0; });
  // A paper without any number whose first section holds only its cover: the cover printed unnumbered and
  // stays so, and every later page gets a number.
  const bool bare_cover = !numbered && keep_unnumbered && cover == CoverExtent::section && table.size() > 1;
  // A cover that shares its section: the section gets a different first page with nothing on it, where the
  // section has none yet and shows nothing in a header or footer that the first page would lose.
  const bool bare_first_page = !numbered && keep_unnumbered && cover == CoverExtent::first_page &&
                               table.size() > 0 && !shows_first(0) && !shows_anything(table, 0);
  if (bare_first_page && core::absorb("a section that cannot take a different first page numbers it", [&] {
        ooxml::Section first = doc.sections().front();
        first.get_or_add("w:titlePg");
        doc.mark_dirty();
      }))
    changed = true;
  // Whether section i's part of the type gets a number when it shows none, and the words it takes: a first
  // page only where the other location numbers it; a main or even page where its section shows a number.
  // The number of the other location comes with its words, or stays there, with none added here, when its
  // words cannot come.
  struct NewNumber {
    bool add = false;
    const NumberWords* words = nullptr;
  };
  auto new_number = [&](std::size_t i, HeaderFooterType t) {
    if (const ShownNumber* n = shown_opposite(i, t)) {
      if (!n->movable) return NewNumber{};
      return NewNumber{true, &n->words};
    }
    if (bare_cover) return NewNumber{i > 0, nullptr};
    if (bare_first_page) return NewNumber{i > 0 || t != HeaderFooterType::First, nullptr};
    if (!keep_unnumbered) return NewNumber{true, nullptr};
    return NewNumber{t != HeaderFooterType::First && section_numbered[i] != 0, nullptr};
  };
  auto count = [&](const PartOutcome& o) {
    if (!o.changed) return;
    if (o.action == "added")
      ++stats.added;
    else if (o.action == "replaced")
      ++stats.replaced;
    else if (o.action == "kept")
      ++stats.aligned_only;
    else
      return;
    changed = true;
  };
  // A section linked to the part of an earlier one that is numbered otherwise gets a part of its own: the
  // unnumbered cover and the numbered chapters after it do not share one.
  auto unlink_if_apart = [&](std::size_t i) {
    HeaderFooter shared;
    if (!core::absorb("an unresolvable part is left as it is",
                      [&] { shared = table.shown(i, to_header, HeaderFooterType::Default); }))
      return;
    const NewNumber want = new_number(i, HeaderFooterType::Default);
    bool now = false;
    core::absorb("a part that cannot be read shows no number",
                 [&] { now = shared.exists() && shown_number(shared).present; });
    auto before = shared.exists() ? read_parts.find(shared.part()) : read_parts.end();
    const bool had = before != read_parts.end() && before->second.present;
    if (want.add == now || (!want.add && had)) return;
    // The section's own part is then visited as any unlinked one.
    if (core::absorb("a section that cannot take a part of its own shares its neighbour's", [&] {
          clear_style_rule(table.add_own(i, to_header, HeaderFooterType::Default), placement.styles);
        }))
      changed = true;
  };

  for (std::size_t i = 0; i < table.size(); ++i) {
    if ((numbered || bare_cover) && keep_unnumbered && i > 0 &&
        core::absorb_or("an unreadable link counts as not linked", false, [&] {
          const ooxml::Section& sec = table.sections()[i];
          return to_header ? sec.header_linked_to_previous() : sec.footer_linked_to_previous();
        }))
      unlink_if_apart(i);
    for (const Visit& v : parts_of(to_header, i)) {
      if (v.unreadable) {
        try {
          std::rethrow_exception(v.unreadable);
        } catch (const std::exception& e) {
          soft_fail("page_number:read_header_paragraphs", e);
        }
        continue;
      }
      PlacementOptions options = placement;
      if (numbered || bare_cover || bare_first_page) {
        const NewNumber n = new_number(i, v.type);
        options.may_add = n.add;
        options.words = n.words;
      }
      count(ensure_page_number_in_part(v.part, layout.align, options));
    }
  }
  for (std::size_t i = 0; i < table.size(); ++i)
    for (const Visit& v : parts_of(!to_header, i)) {
      if (v.unreadable) continue;
      const int n = strip_page_numbers_in_part(v.part);
      if (n == 0) continue;
      stats.removed_elsewhere += n;
      changed = true;
    }
  if (!changed) return std::nullopt;
  return stats;
}

namespace {

// Whether the first section ends at the end of the cover: every line with text up to its section break is a
// line of the designed cover or of the title page. False for a paper of one section.
bool first_section_holds_only_the_cover(FixContext& ctx) {
  return core::absorb_or("a front that cannot be read is numbered as the rest", false, [&] {
    bool any = false;
    for (const Paragraph& p : ctx.reads.paragraphs()) {
      const xmlNode* el = p.element();
      if (!report::holds_nothing(el)) {
        if (!ctx.designed_ps.contains(el) && !ctx.tp_ps.contains(el)) return false;
        any = true;
      }
      if (p.section_properties() != nullptr) return any;
    }
    return false;
  });
}

}  // namespace

void step_page_number(FixContext& ctx) {
  if (!ctx.wants("page_number")) return;
  const std::string position = ctx.target.page_number_position.value_or("");
  if (position.empty()) return;
  // A school's template, form or questionnaire leaves the pages the paper leaves unnumbered (a cover, a
  // declaration) so; a built-in style numbers every page, the title page included.
  const std::string* origin = ctx.target.resolution.get("page_number_position");
  const bool keep_unnumbered = origin != nullptr && targets::origin_of_source(*origin) != "spec";
  CoverExtent cover = CoverExtent::none;
  if (keep_unnumbered) {
    if (first_section_holds_only_the_cover(ctx))
      cover = CoverExtent::section;
    else if (reader::first_page_reads_as_cover(ctx.doc))
      cover = CoverExtent::first_page;
  }
  if (std::optional<PageNumberResult> result = apply_page_number(
          ctx.doc, position, header_run_format(ctx.doc, ctx.target), keep_unnumbered, cover))
    ctx.record("page_number", result->to_value());
}

}  // namespace tess::engine::fixer
