#include "engine/reader/blocks/soft_breaks.hpp"

#include <exception>
#include <memory>
#include <utility>

#include "core/absorb.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace x = ooxml::xml;

namespace {

// An unlinked node that is freed unless it is handed over to the tree, so that a split that gives up half-way
// leaves the document as it was and leaks nothing.
struct FreeNode {
  void operator()(xmlNode* n) const noexcept { xmlFreeNode(n); }
};
using NodePtr = std::unique_ptr<xmlNode, FreeNode>;
using Line = std::vector<NodePtr>;

bool has_soft_break_child(const xmlNode* n) {
  for (const xmlNode* c : x::children(n))
    if (is_soft_break(c)) return true;
  return false;
}

// The run's children other than its properties, cut at its soft breaks into deep-copied pieces (one more
// piece than there are breaks; the breaks themselves are not copied).
std::vector<Line> run_pieces(const xmlNode* run) {
  std::vector<Line> pieces(1);
  for (xmlNode* c : x::child_items(run)) {
    if (x::is(c, "w:rPr")) continue;
    if (is_soft_break(c))
      pieces.emplace_back();
    else
      pieces.back().emplace_back(x::deep_copy(c));
  }
  return pieces;
}

// A new attribute-less w:r with a copy of the model run's first properties, holding the given elements.
NodePtr new_run(xmlNode* model, Line& items) {
  NodePtr run(x::new_element(model, "w:r"));
  if (xmlNode* rpr = x::first_child(model, "w:rPr")) x::append_child(run.get(), x::deep_copy(rpr));
  for (NodePtr& item : items) x::append_child(run.get(), item.release());
  return run;
}

// Copies made unlinked carry their own namespace declarations; once in the tree those are redundant.
void drop_redundant_namespaces(xmlNode* n) {
  xmlDOMWrapCtxtPtr ctxt = xmlDOMWrapNewCtxt();
  if (ctxt == nullptr) return;
  constexpr int REMOVE_REDUNDANT = 1;  // XML_DOM_RECONNS_REMOVEREDUND, which libxml2 does not export
  xmlDOMWrapReconcileNamespaces(ctxt, n, REMOVE_REDUNDANT);
  xmlDOMWrapFreeCtxt(ctxt);
}

void remove_section_breaks(xmlNode* ppr) {
  if (ppr == nullptr) return;
  for (xmlNode* s : x::children(ppr, "w:sectPr")) x::remove(s);
}

// A run of nothing but its properties and comment marks: the mark sits in the margin, not on the line.
bool holds_only_comment_marks(const xmlNode* run) {
  if (!x::is(run, "w:r")) return false;
  for (const xmlNode* c : x::children(run))
    if (!(x::is(c, "w:rPr") || x::is(c, "w:commentReference"))) return false;
  return true;
}

// Bookmarks, comment ranges and marks and proofing marks print nothing: a line of only these is empty.
// A comment anchored after a closing break (as a fix anchors its notes) leaves that break a closing one.
bool prints_nothing(const Line& line) {
  for (const NodePtr& item : line) {
    const xmlNode* n = item.get();
    if (n->type != XML_ELEMENT_NODE || holds_only_comment_marks(n)) continue;
    if (!(x::is(n, "w:bookmarkStart") || x::is(n, "w:bookmarkEnd") || x::is(n, "w:commentRangeStart") ||
          x::is(n, "w:commentRangeEnd") || x::is(n, "w:proofErr") || x::is(n, "w:permStart") ||
          x::is(n, "w:permEnd")))
      return false;
  }
  return true;
}

// Whether the block's own spacing puts space before or after it (in points, in lines or automatically).
bool spaces_block(const xmlNode* ppr) {
  const xmlNode* spacing = ppr != nullptr ? x::first_child(ppr, "w:spacing") : nullptr;
  if (spacing == nullptr) return false;
  for (const char* a : {"w:before", "w:after", "w:beforeLines", "w:afterLines"})
    if (const std::optional<std::string> v = x::attr(spacing, a); v && *v != "0") return true;
  for (const char* a : {"w:beforeAutospacing", "w:afterAutospacing"})
    if (const std::optional<std::string> v = x::attr(spacing, a);
        v && *v != "0" && *v != "false" && *v != "off")
      return true;
  return false;
}

// Whether the spacing the paragraph inherits spaces it: its named style's (a template's author block), or
// the default style's and the document's defaults (Word's 8 pt after, which puts an empty line typed
// above the text apart from it). Each line would take that space before and after once split. Unreadable
// counts as not.
bool inherited_spacing_spaces_block(const ooxml::Styles& styles, xmlNode* p) {
  return core::absorb_or("a style whose spacing cannot be read spaces nothing", false, [&] {
    const auto [before, after] = spacing_pair_of_para(styles, ooxml::Paragraph(p), 12.0);
    return before > 0.0 || after > 0.0;
  });
}

// Zero space on the sides of a split line that face another line of the block, over automatic spacing and
// spacing in lines too.
void keep_block_spacing(xmlNode* p, bool first, bool last) {
  if (first && last) return;
  ooxml::Paragraph para(p);
  xmlNode* ppr = para.get_or_add_properties();
  if (!first) {
    ooxml::update_space(para, ooxml::SpacingSide::Before, ooxml::Length::twips(0));
    ooxml::drop_lines_spacing(para, ooxml::SpacingSide::Before);
  }
  if (!last) {
    ooxml::update_space(para, ooxml::SpacingSide::After, ooxml::Length::twips(0));
    ooxml::drop_lines_spacing(para, ooxml::SpacingSide::After);
  }
  if (xmlNode* spacing = x::first_child(ppr, "w:spacing")) {
    if (!first && x::has_attr(spacing, "w:beforeAutospacing"))
      x::set_attr(spacing, "w:beforeAutospacing", "0");
    if (!last && x::has_attr(spacing, "w:afterAutospacing")) x::set_attr(spacing, "w:afterAutospacing", "0");
  }
}

}  // namespace

bool lines_set_tight(const xmlNode* upper, const xmlNode* lower) {
  if (upper == nullptr || lower == nullptr || !x::is(upper, "w:p") || !x::is(lower, "w:p")) return false;
  return core::absorb_or("lines whose spacing cannot be read are not set tight", false, [&] {
    const ooxml::Paragraph a(const_cast<xmlNode*>(upper)), b(const_cast<xmlNode*>(lower));
    const std::optional<std::string> zero("0");
    return a.style_id() == b.style_id() && a.properties().spacing_attr("after") == zero &&
           b.properties().spacing_attr("before") == zero;
  });
}

bool set_tight_above(const xmlNode* p) {
  return lines_set_tight(x::previous_element(p), p);
}

bool set_tight_below(const xmlNode* p) {
  return lines_set_tight(p, x::next_element(p));
}

bool is_soft_break(const xmlNode* node) {
  if (x::is(node, "w:cr")) return true;
  if (!x::is(node, "w:br")) return false;
  const auto type = x::attr(node, "w:type");
  return !type || *type == "textWrapping";
}

int split_paragraph_on_soft_breaks(xmlNode* p, const ooxml::Styles* styles) {
  if (p == nullptr || x::parent_element(p) == nullptr) return 0;

  // Quick test: a paragraph without a soft break in the two places looked at is not copied at all.
  bool any = has_soft_break_child(p);
  if (!any)
    for (const xmlNode* r : x::children(p, "w:r"))
      if (has_soft_break_child(r)) {
        any = true;
        break;
      }
  if (!any) return 0;

  xmlNode* ppr = x::first_child(p, "w:pPr");
  std::vector<Line> lines(1);
  for (xmlNode* c : x::child_items(p)) {
    if (x::is(c, "w:pPr")) continue;
    if (is_soft_break(c)) {
      lines.emplace_back();
    } else if (x::is(c, "w:r") && has_soft_break_child(c)) {
      std::vector<Line> pieces = run_pieces(c);
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) lines.emplace_back();
        if (!pieces[i].empty()) lines.back().push_back(new_run(c, pieces[i]));
      }
    } else {
      // A run without breaks goes whole, its own attributes included, and so does anything else.
      lines.back().emplace_back(x::deep_copy(c));
    }
  }
  // A break with nothing after it ends a line that is already the last: it makes no paragraph (an empty
  // list item, an empty line under a block). Marks that print nothing go with the line before.
  if (lines.size() >= 2 && prints_nothing(lines.back())) {
    Line tail = std::move(lines.back());
    lines.pop_back();
    for (NodePtr& item : tail) lines.back().push_back(std::move(item));
  }
  if (lines.size() < 2) return 0;

  // Build the new paragraphs before touching the tree, so that a failure changes nothing.
  const bool has_section_break = ppr != nullptr && x::first_child(ppr, "w:sectPr") != nullptr;
  // The lines keep the block's look: its space before above the first line only, its space after under the
  // last only.
  const bool spaced = spaces_block(ppr) || (styles != nullptr && inherited_spacing_spaces_block(*styles, p));
  std::vector<NodePtr> new_paragraphs;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    NodePtr np(x::new_element(p, "w:p"));
    if (ppr != nullptr) {
      xmlNode* copy = x::append_child(np.get(), x::deep_copy(ppr));
      if (i + 1 < lines.size()) remove_section_breaks(copy);
    }
    for (NodePtr& item : lines[i]) x::append_child(np.get(), item.release());
    if (spaced) keep_block_spacing(np.get(), /*first=*/false, /*last=*/i + 1 == lines.size());
    new_paragraphs.push_back(std::move(np));
  }

  // Every child but the properties goes; white space between children carries nothing in WordprocessingML.
  for (xmlNode* c = p->children; c != nullptr;) {
    xmlNode* next = c->next;
    if (!x::is(c, "w:pPr")) {
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    }
    c = next;
  }
  for (NodePtr& item : lines[0]) x::append_child(p, item.release());
  if (spaced) keep_block_spacing(p, /*first=*/true, /*last=*/false);
  xmlNode* previous = p;
  for (NodePtr& np : new_paragraphs) previous = x::insert_after(previous, np.release());
  // The section ended where the original paragraph mark stood: after the last piece, which holds it now.
  if (has_section_break) remove_section_breaks(ppr);
  for (xmlNode* n = p; n != previous->next; n = n->next)
    if (n->type == XML_ELEMENT_NODE) drop_redundant_namespaces(n);
  return static_cast<int>(lines.size()) - 1;
}

int split_paragraphs_on_soft_breaks(const std::vector<xmlNode*>& paragraphs, const ooxml::Styles* styles) {
  int added = 0;
  for (xmlNode* p : paragraphs) {
    core::absorb("a paragraph that cannot be split keeps its shape; the others are still split",
                 [&] { added += split_paragraph_on_soft_breaks(p, styles); });
  }
  return added;
}

const ooxml::Styles* styles_or_none(const ooxml::Document& doc) {
  return core::absorb_or("styles that cannot be read space no split line", nullptr,
                         [&]() -> const ooxml::Styles* { return &doc.styles(); });
}

int split_body_soft_breaks(ooxml::Document& doc) {
  std::vector<xmlNode*> paragraphs;
  if (!core::absorb("a body whose paragraphs cannot be read is not split", [&] {
        for (const auto& p : doc.paragraphs()) paragraphs.push_back(p.element());
      })) {
    return 0;
  }
  const int added = split_paragraphs_on_soft_breaks(paragraphs, styles_or_none(doc));
  if (added > 0) doc.mark_dirty();
  return added;
}

}  // namespace tess::engine::reader
