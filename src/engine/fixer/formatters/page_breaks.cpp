#include "engine/fixer/formatters/page_breaks.hpp"

#include <optional>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/targets/heading_rules.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

namespace {

namespace x = ooxml::xml;
using ooxml::Paragraph;

}  // namespace

bool is_page_break_line(const xmlNode* p) {
  bool seen = false;
  for (const xmlNode* c = x::first_element_child(p); c != nullptr; c = x::next_element(c)) {
    if (x::is(c, "w:pPr")) {
      if (x::first_child(c, "w:sectPr") != nullptr || x::first_child(c, "w:pageBreakBefore") != nullptr)
        return false;
      continue;
    }
    if (!x::is(c, "w:r")) return false;
    for (const xmlNode* r = x::first_element_child(c); r != nullptr; r = x::next_element(r)) {
      if (x::is(r, "w:rPr") || x::is(r, "w:lastRenderedPageBreak")) continue;
      if (x::is(r, "w:t")) {
        if (!core::py_strip(x::text(r)).empty()) return false;
        continue;
      }
      if (!x::is(r, "w:br") || x::attr(r, "w:type") != "page") return false;
      seen = true;
    }
  }
  return seen;
}

namespace {

// Whatever ends a page in an element of the body: a page break in it (a cover in a content control
// included) or a section break.
bool ends_a_page(const xmlNode* n) {
  return x::any_element_below(n, [](const xmlNode* c) {
    return x::is(c, "w:sectPr") || (x::is(c, "w:br") && x::attr(c, "w:type") == "page");
  });
}

// A table or a paragraph longer than any line of a title page, a cover or a front page's heading block. A
// page holding one, or more lines than a title page does, is body text, whose break ends no title page.
bool holds_body_text(const xmlNode* n) {
  if (x::is(n, "w:tbl")) return true;
  if (x::is(n, "w:p"))
    return core::cp_len(core::py_strip(Paragraph(const_cast<xmlNode*>(n)).text())) >
           reader::FIRST_PAGE_LINE_MAX;
  if (!x::descendants(const_cast<xmlNode*>(n), "w:tbl").empty()) return true;
  for (xmlNode* p : x::descendants(const_cast<xmlNode*>(n), "w:p"))
    if (holds_body_text(p)) return true;
  return false;
}

// The lines of text an element of the body holds.
int text_lines_in(const xmlNode* n) {
  if (x::is(n, "w:p")) return core::py_strip(Paragraph(const_cast<xmlNode*>(n)).text()).empty() ? 0 : 1;
  int lines = 0;
  for (xmlNode* p : x::descendants(const_cast<xmlNode*>(n), "w:p")) lines += text_lines_in(p);
  return lines;
}

// Some rule the heading step follows takes page breaks off headings: one moved onto a heading would go again
// in the next fix.
bool headings_may_lose_breaks(const targets::TargetProfile& target, const targets::StyleSpec& spec) {
  const targets::HeadingFormatTable spec_rules =
      targets::spec_is_baseline(target) ? spec.heading_formats : targets::HeadingFormatTable{};
  for (const auto& [level, rule] :
       targets::resolve_heading_formats(target.heading_formats, spec_rules, target.heading_levels))
    if (rule.page_break_before == false) return true;
  return false;
}

}  // namespace

int move_breaks_onto_next_paragraph(ooxml::Document& doc, const ParaSet& left_alone, const LevelMap& headings,
                                    const targets::TargetProfile& target, const targets::StyleSpec& spec,
                                    EmptyLinesTakenOut& taken_out) {
  xmlNode* body = doc.body();
  if (body == nullptr) return 0;
  const ooxml::Styles* styles = &doc.styles();
  const bool spare_headings = headings_may_lose_breaks(target, spec);
  int moved = 0;
  // A page of short lines alone (a cover, a title page, a declaration's heading) keeps its breaks: those end
  // a title page or a cover as the reader finds it. So does the first page unless no title page is read on
  // it: a first page of text ends like any other.
  std::optional<bool> first_page_is_text;
  auto moves_on_first_page = [&] {
    if (!first_page_is_text)
      first_page_is_text = core::absorb_or("a first page that cannot be read keeps its break", false,
                                           [&] { return !reader::detect_title_page(doc).has_value(); });
    return *first_page_is_text;
  };
  bool first_page = true;
  bool body_text = false;
  int lines = 0;
  for (xmlNode* n = x::first_element_child(body); n != nullptr;) {
    xmlNode* next = x::next_element(n);
    if (x::is(n, "w:p") && reader::para_page_break_before(Paragraph(n), styles)) {
      first_page = false;
      body_text = false;
      lines = 0;
    }
    if ((body_text || lines > reader::TITLE_PAGE_BREAK_WINDOW) && x::is(n, "w:p") &&
        !left_alone.contains(n) && is_page_break_line(n) && next != nullptr && x::is(next, "w:p") &&
        !left_alone.contains(next) && (!first_page || moves_on_first_page())) {
      Paragraph after(next);
      // A paragraph that starts a page already printed a blank page in the input; a blank line after the
      // break is what the writer wanted at the top of the page. A paragraph right over a table may be its
      // title, which the reader tells in part by what stands above it.
      const xmlNode* under = x::next_element(next);
      const bool leave = reader::para_page_break_before(after, styles) ||
                         reader::para_starts_with_page_break(after) || reader::para_is_empty_line(after) ||
                         (under != nullptr && x::is(under, "w:tbl")) ||
                         (spare_headings && headings.get(next) != nullptr);
      if (!leave &&
          core::absorb_or("a paragraph whose page break cannot be written keeps the line above", false,
                          [&] { return ooxml::update_on_off(after, "w:pageBreakBefore", true); })) {
        taken_out.with_break_line(after, n);
        ++moved;
      }
    }
    // Once the page holds body text or more lines than a title page, neither count matters until the next
    // page: the walk stops reading the text.
    if (!body_text && lines <= reader::TITLE_PAGE_BREAK_WINDOW) {
      body_text = holds_body_text(n);
      lines += text_lines_in(n);
    }
    if (ends_a_page(n)) {
      first_page = false;
      body_text = false;
      lines = 0;
    }
    n = next;
  }
  if (moved > 0) doc.mark_dirty();
  return moved;
}

}  // namespace tess::engine::fixer
