#include "ooxml/xml/order.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ooxml/xml/edits.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::ooxml::xml {

namespace {

// Position of n in the sequence, or -1.
int position(const ChildOrder& order, const xmlNode* n) {
  for (size_t i = 0; i < order.sequence.size(); ++i)
    if (is(n, order.sequence[i])) return static_cast<int>(i);
  return -1;
}

int position(const ChildOrder& order, const QName& name) {
  for (size_t i = 0; i < order.sequence.size(); ++i)
    if (order.sequence[i] == name) return static_cast<int>(i);
  return -1;
}

const ChildOrder& require_order(const xmlNode* parent) {
  const ChildOrder* order = order_for(parent);
  if (order == nullptr)
    throw std::logic_error("no schema order for element " + std::string(local_name(parent)));
  return *order;
}

}  // namespace

const ChildOrder* order_for(const xmlNode* parent) {
  for (const auto& order : CHILD_ORDERS)
    if (is(parent, order.parent)) return &order;
  return nullptr;
}

xmlNode* insert_in_order(xmlNode* parent, xmlNode* child, const ChildOrder& order) {
  count_move(parent, child);
  xmlUnlinkNode(child);
  int pos = -1;
  for (size_t i = 0; i < order.sequence.size(); ++i)
    if (is(child, order.sequence[i])) pos = static_cast<int>(i);
  if (pos < 0) return append_child(parent, child);
  for (xmlNode* c = first_element_child(parent); c != nullptr; c = next_element(c)) {
    int p = position(order, c);
    if ((p < 0 && order.others_follow) || p > pos) return insert_before(c, child);
  }
  return append_child(parent, child);
}

xmlNode* insert_in_order(xmlNode* parent, xmlNode* child) {
  return insert_in_order(parent, child, require_order(parent));
}

xmlNode* get_or_add(xmlNode* parent, const QName& name) {
  if (xmlNode* found = first_child(parent, name)) return found;
  const ChildOrder& order = require_order(parent);
  if (position(order, name) < 0)
    throw std::logic_error("element " + std::string(name.local) + " has no place in " +
                           std::string(local_name(parent)));
  return insert_in_order(parent, new_element(parent, name), order);
}

xmlNode* replace_child(xmlNode* parent, const QName& name) {
  remove_children(parent, name);
  return get_or_add(parent, name);
}

int remove_children(xmlNode* parent, const QName& name) {
  int n = 0;
  for (xmlNode* c : children(parent, name)) {
    remove(c);
    ++n;
  }
  return n;
}

void reorder_children(xmlNode* parent) {
  const ChildOrder& order = require_order(parent);
  std::vector<xmlNode*> kids = children(parent);
  std::vector<xmlNode*> sorted = kids;
  std::stable_sort(sorted.begin(), sorted.end(), [&](const xmlNode* a, const xmlNode* b) {
    int pa = position(order, a);
    int pb = position(order, b);
    if (pa < 0) pa = static_cast<int>(order.sequence.size());
    if (pb < 0) pb = static_cast<int>(order.sequence.size());
    return pa < pb;
  });
  if (sorted == kids) return;
  // Re-append in order; text between property elements is whitespace at most and stays where it was.
  for (xmlNode* c : sorted) append_child(parent, c);
}

}  // namespace tess::ooxml::xml
