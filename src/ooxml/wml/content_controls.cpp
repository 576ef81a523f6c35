/*
 * Flattens nested content controls into plain lists of the elements they wrap. One walker,
 * for_each_through_controls, does the descent with an explicit stack, and the list functions
 * differ in which elements they keep from it. paragraphs_with_tables adds a second stack to go
 * down through tables, while container_through_controls sees through controls upwards. The results
 * are mutable pointers into the live tree, so a list goes stale when its nodes are moved or freed.
 */
#include "ooxml/wml/content_controls.hpp"

#include <algorithm>

#include "ooxml/xml/elements.hpp"

namespace tess::ooxml {

namespace {
constexpr xml::QName W_SDT = xml::qn("w:sdt");
constexpr xml::QName W_SDT_CONTENT = xml::qn("w:sdtContent");
constexpr xml::QName W_R = xml::qn("w:r");
constexpr xml::QName W_HYPERLINK = xml::qn("w:hyperlink");
}  // namespace

bool is_content_control(const xmlNode* n) {
  return xml::is(n, W_SDT);
}

namespace {

// Calls fn for every child of `parent` as children_through_controls lists them.
template <class F>
void for_each_through_controls(const xmlNode* parent, F&& fn) {
  std::vector<const xmlNode*> resume;  // where to go on once a control's content is done
  const xmlNode* c = xml::first_element_child(parent);
  for (;;) {
    while (c == nullptr) {
      if (resume.empty()) return;
      c = resume.back();
      resume.pop_back();
    }
    if (is_content_control(c)) {
      // The sibling is saved even when null; the loop above pops such entries until it finds an
      // element or the stack is empty. For a control holding p1 followed by p2, p2 is saved, p1
      // goes to fn, then p2 is popped.
      resume.push_back(xml::next_element(c));
      c = xml::first_element_child(xml::first_child(c, W_SDT_CONTENT));
      continue;
    }
    fn(const_cast<xmlNode*>(c));
    // Read only after fn returns, so fn must not unlink or free the element it is given.
    c = xml::next_element(c);
  }
}

}  // namespace

std::vector<xmlNode*> children_through_controls(const xmlNode* parent) {
  std::vector<xmlNode*> out;
  for_each_through_controls(parent, [&](xmlNode* c) { out.push_back(c); });
  return out;
}

std::vector<xmlNode*> children_through_controls(const xmlNode* parent, const xml::QName& name) {
  std::vector<xmlNode*> out;
  for_each_through_controls(parent, [&](xmlNode* c) {
    if (xml::is(c, name)) out.push_back(c);
  });
  return out;
}

std::vector<xmlNode*> block_elements(const xmlNode* container) {
  std::vector<xmlNode*> out;
  for_each_through_controls(container, [&](xmlNode* c) {
    if (xml::is(c, "w:p") || xml::is(c, "w:tbl")) out.push_back(c);
  });
  return out;
}

std::vector<xmlNode*> paragraphs_with_tables(const xmlNode* container) {
  std::vector<xmlNode*> out;
  // Blocks still to visit, the next one last.
  std::vector<xmlNode*> pending = block_elements(container);
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty()) {
    xmlNode* b = pending.back();
    pending.pop_back();
    if (xml::is(b, "w:p")) {
      out.push_back(b);
      continue;
    }
    std::vector<xmlNode*> inside;
    for (xmlNode* tr : children_through_controls(b, "w:tr"))
      for (xmlNode* tc : children_through_controls(tr, "w:tc"))
        for (xmlNode* c : block_elements(tc)) inside.push_back(c);
    // Reversed so that the table's first block ends up on top. With a table holding a and b
    // followed by c, pending goes from c, table to c, b, a, and a comes out first.
    pending.insert(pending.end(), inside.rbegin(), inside.rend());
  }
  return out;
}

std::vector<xmlNode*> run_elements(const xmlNode* p, bool hyperlinks) {
  std::vector<xmlNode*> out;
  for_each_through_controls(p, [&](xmlNode* c) {
    if (xml::is(c, W_R)) {
      out.push_back(c);
    } else if (hyperlinks && xml::is(c, W_HYPERLINK)) {
      // Only runs are kept here, so a hyperlink inside a hyperlink is not entered.
      for_each_through_controls(c, [&](xmlNode* r) {
        if (xml::is(r, W_R)) out.push_back(r);
      });
    }
  });
  return out;
}

xmlNode* container_through_controls(const xmlNode* n) {
  xmlNode* up = xml::parent_element(n);
  while (up != nullptr && (xml::is(up, "w:sdtContent") || is_content_control(up))) up = xml::parent_element(up);
  return up;
}

}  // namespace tess::ooxml
