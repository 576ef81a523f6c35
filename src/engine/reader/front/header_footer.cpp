/*
 * Reads the headers and footers a document shows and looks in their paragraphs for page numbers,
 * whether PAGE fields or typed digits. for_each_header_footer hands the entries to a callback;
 * part_paragraphs lists a part's direct paragraphs, while number_paragraphs also goes into tables
 * and text boxes. number_paragraphs and the field test both ask enclosing_text_box where a node
 * belongs, so that a box's content counts for the box's own paragraphs and not for the one it is
 * anchored in.
 */
#include "engine/reader/front/header_footer.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/wml/section_headers.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace x = ooxml::xml;
using ooxml::HeaderFooterType;

void for_each_header_footer(const ooxml::Document& doc,
                            const std::function<bool(const HeaderFooterEntry&)>& fn) {
  std::optional<ooxml::SectionHeaderFooters> shown_by;
  if (!core::absorb("a document whose sections cannot be read has no headers or footers",
                    [&] { shown_by.emplace(doc); })) {
    return;
  }
  const ooxml::SectionHeaderFooters& table = *shown_by;
  bool even = false;
  if (!core::absorb("an unreadable even-and-odd setting counts as off",
                    [&] { even = doc.even_and_odd_headers(); })) {
    even = false;
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Read anew for each section, while even is one setting for the whole document.
    bool first = false;
    if (!core::absorb("an unreadable title-page setting counts as off",
                      [&] { first = table.sections()[i].title_page(); })) {
      first = false;
    }
    for (const bool header : {true, false}) {
      const std::string kind = header ? "header" : "footer";
      auto shown = [&](HeaderFooterType t) { return table.shown(i, header, t); };
      if (!fn({shown(HeaderFooterType::Default), kind, "main"})) return;
      if (first && !fn({shown(HeaderFooterType::First), kind, "first"})) return;
      if (even && !fn({shown(HeaderFooterType::Even), kind, "even"})) return;
    }
  }
}

std::vector<ooxml::Paragraph> part_paragraphs(const xmlNode* root) {
  std::vector<ooxml::Paragraph> out;
  for (xmlNode* p : ooxml::children_through_controls(root, "w:p")) out.emplace_back(p);
  return out;
}

std::vector<ooxml::Paragraph> part_paragraphs(const ooxml::HeaderFooter& part) {
  std::vector<ooxml::Paragraph> out;
  // out is assigned only once the walk has finished, so a failure leaves nothing half filled. The
  // fallback below stands outside the guard, and its own failure reaches the caller.
  if (core::absorb("a part whose tree cannot be walked falls back to its plain paragraph list",
                   [&] { out = part_paragraphs(part.root()); }))
    return out;
  return part.paragraphs();
}

// Uses an explicit stack instead of recursion. With paragraphs A and B and a box in A that holds
// C, the stack starts as B, A; taking A pushes C on top of B, and the result is A, C, B.
std::vector<ooxml::Paragraph> number_paragraphs(const xmlNode* root) {
  std::vector<ooxml::Paragraph> out;
  // Boxes anchored in boxes are reached from the box's own paragraphs, in turn.
  std::vector<xmlNode*> pending = ooxml::paragraphs_with_tables(root);
  // Paragraphs are taken from the back, so the first one has to lie last.
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty()) {
    xmlNode* p = pending.back();
    pending.pop_back();
    out.emplace_back(p);
    std::vector<xmlNode*> inside;
    for (xmlNode* box : x::descendants(p, "w:txbxContent")) {
      // descendants also finds boxes inside boxes. Only those on the paragraph's own level are
      // taken; the inner ones come up with their own paragraphs and would otherwise be listed
      // twice.
      if (enclosing_text_box(box->parent) != enclosing_text_box(p)) continue;
      for (xmlNode* q : ooxml::paragraphs_with_tables(box)) inside.push_back(q);
    }
    pending.insert(pending.end(), inside.rbegin(), inside.rend());
  }
  return out;
}

// The search begins at n itself, so a w:txbxContent node is its own answer; pass its parent to get
// the box around it.
xmlNode* enclosing_text_box(const xmlNode* n) {
  for (const xmlNode* up = n; up != nullptr; up = up->parent)
    if (up->type == XML_ELEMENT_NODE && x::is(up, "w:txbxContent")) return const_cast<xmlNode*>(up);
  return nullptr;
}

bool para_has_page_field(const ooxml::Paragraph& para) {
  if (para.element() == nullptr) return false;
  const xmlNode* own_box = enclosing_text_box(para.element());
  for (const ooxml::Field& f : ooxml::fields(para.element()))
    if (ooxml::field_code(f.instruction) == "PAGE" && enclosing_text_box(f.begin) == own_box) return true;
  return false;
}

std::string para_text_excl_fields(const ooxml::Paragraph& para) {
  if (para.element() == nullptr) return para.text();
  bool in_field = false;
  std::unordered_set<const xmlNode*> skipped;
  x::walk(para.element(), [&](xmlNode* el) {
    if (x::is(el, "w:fldChar")) {
      std::optional<std::string> type = x::attr(el, "w:fldCharType");
      if (type == "begin")
        in_field = true;
      else if (type == "end")
        in_field = false;
    } else if (x::is(el, "w:fldSimple")) {
      // A simple field has no begin and end marks; its result is its content, so the texts inside
      // it are marked directly.
      for (xmlNode* t : x::descendants(el, "w:t")) skipped.insert(t);
    } else if (x::is(el, "w:t") && in_field) {
      skipped.insert(el);
    }
  });
  // The second pass joins what was not marked: "Page " and " of 9" typed around a PAGE field
  // showing "3" give "Page  of 9".
  std::string out;
  for (xmlNode* t : x::descendants(para.element(), "w:t"))
    if (!skipped.contains(t)) out += x::text(t);
  return std::string(core::py_strip(out));
}

std::optional<StaticPageNumber> detect_static_page_number(std::optional<std::string_view> text) {
  static const core::Regex re(STATIC_PAGE_RE, core::Regex::IGNORECASE);
  if (!text || text->empty()) return std::nullopt;
  std::string_view s = core::py_strip(*text);
  if (s.empty()) return std::nullopt;
  int digits = 0;
  // The pattern takes at most three digits in one group, so a fourth digit anywhere settles the
  // answer before the regex runs: "2024" stops here.
  for (char32_t c : core::utf8_to_u32(s))
    if (core::py_isdigit(c) && ++digits > 3) return std::nullopt;
  return core::absorb_or(
      "a text that hits the regex limit is no static page number", std::nullopt,
      [&]() -> std::optional<StaticPageNumber> {
        std::optional<core::Match> m = re.match(s);
        if (!m) return std::nullopt;
        // "- 7 -" splits into "- ", "7" and " -"; "Page 3" gives "Page ", "3" and an empty suffix.
        return StaticPageNumber{m->group_or("pre"), m->group_or("num"), m->group_or("suf")};
      });
}

}  // namespace tess::engine::reader
