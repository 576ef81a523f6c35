/*
 * Decides whether a paragraph starts a new page by weighing separate signs: the page-break-before
 * setting, typed page breaks, section breaks, the start of the document and the page-top mark left
 * by an earlier layout. Each single test contains its own read failures and then answers no, or
 * null for a section. para_begins_page, para_prints_at_page_top and reference_starts_new_page
 * combine these tests, each accepting a different set of signs. The section tests search forward,
 * because WordprocessingML keeps a section's properties at its end.
 */
#include "engine/reader/front/new_page.hpp"

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace x = ooxml::xml;

namespace {

// A w:br without a type is a plain line break, so only an explicit "page" counts.
bool is_page_break(const xmlNode* br) {
  return x::attr(br, "w:type") == "page";
}

// Whether an element shows anything on the page: text, a picture or a table.
bool shows_content(const xmlNode* n) {
  // These count without a look inside, so even a table with empty cells shows content.
  if (x::is(n, "w:tbl") || x::is(n, "w:drawing") || x::is(n, "w:pict") || x::is(n, "w:object")) return true;
  if (x::is(n, "w:t")) return !core::py_strip(x::text(n)).empty();
  for (const xmlNode* c = n->children; c != nullptr; c = c->next)
    if (c->type == XML_ELEMENT_NODE && shows_content(c)) return true;
  return false;
}

// A w:sectPr among a paragraph's properties marks that paragraph as the last one of its section.
xmlNode* own_section_break(const xmlNode* p) {
  return x::first_child(x::first_child(p, "w:pPr"), "w:sectPr");
}

// The first section break at or after a body-level element, searching inside content controls too; the
// body's final w:sectPr when none stands before it.
xmlNode* next_section_break(const xmlNode* from) {
  for (const xmlNode* n = from; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (x::is(n, "w:sectPr")) return const_cast<xmlNode*>(n);
    if (x::is(n, "w:p")) {
      if (xmlNode* s = own_section_break(n)) return s;
    } else if (x::is(n, "w:sdt")) {
      for (xmlNode* p : x::descendants(const_cast<xmlNode*>(n), "w:p"))
        if (xmlNode* s = own_section_break(p)) return s;
    }
  }
  return nullptr;
}

}  // namespace

const xmlNode* section_properties_of(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph whose section cannot be read belongs to none", nullptr,
                         [&]() -> const xmlNode* {
                           // A paragraph that carries a break still belongs to the section this
                           // break ends, so its own comes before any later one.
                           if (const xmlNode* own = own_section_break(para.element())) return own;
                           const xmlNode* next = nullptr;
                           // Searches the siblings after the node, then climbs one level and
                           // repeats, so a paragraph in a table cell or content control finds the
                           // break that stands after its container. The climb ends at w:body.
                           for (const xmlNode* n = para.element();
                                n != nullptr && next == nullptr && !x::is(n, "w:body"); n = n->parent)
                             next = next_section_break(n->next);
                           return next;
                         });
}

bool section_break_starts_page(const ooxml::Paragraph& prev_para) {
  return core::absorb_or("a section break that cannot be read starts no page", false, [&]() -> bool {
    const xmlNode* p = prev_para.element();
    if (own_section_break(p) == nullptr) return false;
    // The section that follows is ended by the next break; the paragraph's own break belongs to the
    // section before and says nothing about how the next one starts.
    const xmlNode* next = nullptr;
    for (const xmlNode* n = p; n != nullptr && next == nullptr && !x::is(n, "w:body"); n = n->parent)
      next = next_section_break(n->next);
    if (next == nullptr) return false;
    const std::optional<std::string> type = x::attr(x::first_child(next, "w:type"), "w:val");
    // A missing type means a next-page section in WordprocessingML; an unset value differs from
    // both strings, so it gives true, as do "oddPage" and "evenPage".
    return type != "continuous" && type != "nextColumn";
  });
}

bool para_opens_document(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph whose place cannot be read opens no document", false, [&] {
    for (const xmlNode* n = para.element(); n != nullptr && !x::is(n, "w:body"); n = n->parent) {
      if (n->parent == nullptr) return false;  // not in a document body
      // Looks back at each level up to the body, so text before the enclosing table or control
      // counts too. Empty paragraphs show nothing, and a title after blank lines still opens the
      // document.
      for (const xmlNode* s = n->prev; s != nullptr; s = s->prev)
        if (s->type == XML_ELEMENT_NODE && !x::is(s, "w:sectPr") && shows_content(s)) return false;
    }
    return true;
  });
}

bool para_page_break_before(const ooxml::Paragraph& para, const ooxml::Styles* styles) {
  // Stays unset when the paragraph has no setting of its own, and only then are the styles asked.
  // An element without a value means on; a value such as "0" means off and overrules a style that
  // says on.
  std::optional<bool> own;
  if (!core::absorb("an unreadable page-break setting counts as off", [&] {
        xmlNode* el = x::first_child(x::first_child(para.element(), "w:pPr"), "w:pageBreakBefore");
        if (el == nullptr) return;
        std::optional<std::string> val = x::attr(el, "w:val");
        own = !val || *val == "1" || *val == "true" || *val == "on";
      }))
    return false;
  if (own) return *own;
  if (styles == nullptr) return false;
  return core::absorb_or("a broken style chain or an unreadable setting is no evidence of a new page", false,
                         [&]() -> bool {
                           std::optional<bool> found;
                           if (std::optional<ooxml::Style> style = paragraph_style_of(*styles, para)) {
                             // The walk ends with the first style that states the setting, on or
                             // off. The document defaults are asked only when none did.
                             styles->walk_chain(*style, [&](const ooxml::Style& st) {
                               found = st.paragraph_properties().page_break_before();
                               return !found.has_value();
                             });
                           }
                           if (!found) found = styles->default_paragraph_properties().page_break_before();
                           return found.value_or(false);
                         });
}

// Goes through the runs in order. Runs without text, such as those holding only formatting, are
// passed over until a break is found; once a run with text has been seen, a later break no longer
// stands at the start. Text of spaces alone counts as text here, unlike in
// para_rendered_at_page_top.
bool para_starts_with_page_break(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph that cannot be walked starts with no page break", false, [&]() -> bool {
    bool seen_text = false;
    for (xmlNode* r : x::descendants(para.element(), "w:r")) {
      bool has_text = false;
      for (xmlNode* t : x::descendants(r, "w:t"))
        if (!x::text(t).empty()) has_text = true;
      if (has_text) {
        seen_text = true;
        continue;
      }
      if (seen_text) return false;
      for (xmlNode* br : x::descendants(r, "w:br"))
        if (is_page_break(br)) return true;
    }
    return false;
  });
}

// w:lastRenderedPageBreak records where a page began when the file was last laid out; it is
// evidence, not an instruction to break.
bool para_rendered_at_page_top(const ooxml::Paragraph& para) {
  return core::absorb_or(
      "a paragraph that cannot be walked shows no rendered page top", false, [&]() -> bool {
        for (xmlNode* r : x::descendants(para.element(), "w:r")) {
          // Children are read in order, because a mark that follows text within the same run shows
          // a page turning inside the paragraph, not at its top.
          for (xmlNode* c = x::first_element_child(r); c != nullptr; c = x::next_element(c)) {
            if (x::is(c, "w:t") && !core::py_strip(x::text(c)).empty()) return false;
            if (x::is(c, "w:lastRenderedPageBreak")) return true;
          }
        }
        return false;
      });
}

bool para_ends_with_page_break(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph that cannot be walked ends with no page break", false, [&]() -> bool {
    for (xmlNode* br : x::descendants(para.element(), "w:br"))
      if (is_page_break(br)) return true;
    return false;
  });
}

namespace {

// Nothing in the paragraph prints but its mark: no text, picture, equation, field, bookmark, note reference
// or page break. Its own section break is not looked at.
bool holds_only_its_mark(const xmlNode* p) {
  if (shows_content(p)) return false;
  // These can print or be referred to without any w:t, so the content test above does not suffice.
  for (const char* holds : {"w:fldSimple", "w:fldChar", "w:instrText", "w:bookmarkStart", "m:oMath",
                            "w:object", "w:sym", "w:footnoteReference", "w:endnoteReference"})
    if (!x::descendants(const_cast<xmlNode*>(p), holds).empty()) return false;
  // A plain line break is let through; only a page break makes the paragraph more than an empty
  // line.
  for (xmlNode* br : x::descendants(const_cast<xmlNode*>(p), "w:br"))
    if (is_page_break(br)) return false;
  return true;
}

}  // namespace

bool para_is_empty_line(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph that cannot be walked is no empty line", false, [&]() -> bool {
    const xmlNode* p = para.element();
    // This test and para_is_empty_section_end differ only in the section break, so a paragraph
    // never passes both.
    return own_section_break(p) == nullptr && holds_only_its_mark(p);
  });
}

bool para_is_empty_section_end(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph that cannot be walked ends no section", false, [&]() -> bool {
    const xmlNode* p = para.element();
    return own_section_break(p) != nullptr && holds_only_its_mark(p);
  });
}

bool para_begins_page(const ooxml::Paragraph& para) {
  if (para_starts_with_page_break(para) || para_opens_document(para)) return true;
  const xmlNode* prev = nullptr;
  // Skips text and other nodes between elements and stops at the nearest element.
  for (const xmlNode* s = para.element()->prev; s != nullptr && prev == nullptr; s = s->prev)
    if (s->type == XML_ELEMENT_NODE) prev = s;
  // Only a paragraph directly before is examined; a break inside a preceding table or content
  // control is not looked for.
  if (prev == nullptr || !x::is(prev, "w:p")) return false;
  const ooxml::Paragraph before(const_cast<xmlNode*>(prev));
  return para_ends_with_page_break(before) || section_break_starts_page(before);
}

bool para_prints_at_page_top(const ooxml::Paragraph& para, const ooxml::Styles* styles) {
  if (para_page_break_before(para, styles) || para_begins_page(para)) return true;
  // The rendered mark alone is not enough here, unlike in reference_starts_new_page: it counts
  // only when the element just before is an empty line.
  const xmlNode* prev = x::previous_element(para.element());
  return prev != nullptr && x::is(prev, "w:p") &&
         para_is_empty_line(ooxml::Paragraph(const_cast<xmlNode*>(prev))) && para_rendered_at_page_top(para);
}

bool reference_starts_new_page(const std::optional<ooxml::Paragraph>& prev_para,
                               const std::optional<ooxml::Paragraph>& cur_para, const ooxml::Styles* styles) {
  if (cur_para && (para_page_break_before(*cur_para, styles) || para_starts_with_page_break(*cur_para) ||
                   para_rendered_at_page_top(*cur_para) || para_opens_document(*cur_para)))
    return true;
  // prev_para is used as given, with no check that it stands next to cur_para. When both are
  // absent the answer is false.
  return prev_para && (para_ends_with_page_break(*prev_para) || section_break_starts_page(*prev_para));
}

}  // namespace tess::engine::reader
