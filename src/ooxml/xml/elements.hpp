#pragma once
// Element helpers over libxml2 trees: element-only walks (text nodes, comments and processing instructions
// are skipped), namespace-qualified lookups, attribute access, creation, copying and moving of elements.
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ooxml/xml/names.hpp"

namespace tess::ooxml::xml {

// --- identity -------------------------------------------------------------------------------------------

bool is_element(const xmlNode* n);
// True when n is an element with that namespace URI and local name.
bool is(const xmlNode* n, const QName& name);
std::string_view local_name(const xmlNode* n);
std::string_view namespace_uri(const xmlNode* n);  // empty when the element has no namespace

// --- navigation (elements only) -------------------------------------------------------------------------

xmlNode* first_element_child(const xmlNode* n);
xmlNode* last_element_child(const xmlNode* n);
xmlNode* next_element(const xmlNode* n);
xmlNode* previous_element(const xmlNode* n);
xmlNode* parent_element(const xmlNode* n);

std::vector<xmlNode*> children(const xmlNode* n);
std::vector<xmlNode*> children(const xmlNode* n, const QName& name);
// The children lxml iterates: elements, comments and processing instructions (never text).
std::vector<xmlNode*> child_items(const xmlNode* n);
xmlNode* first_child(const xmlNode* n, const QName& name);
// First child whose name is any of the given names.
xmlNode* first_child_of(const xmlNode* n, std::initializer_list<QName> names);
// first_child chained: path({"w:pPr", "w:spacing"}) from a paragraph.
xmlNode* child_path(const xmlNode* n, std::initializer_list<QName> path);

// Descendants in document order (pre-order), optionally the element itself first. Iterative: no recursion
// over the tree depth.
std::vector<xmlNode*> descendants(const xmlNode* n, const QName& name, bool include_self = false);
std::vector<xmlNode*> all_descendants(const xmlNode* n, bool include_self = false);
xmlNode* first_descendant(const xmlNode* n, const QName& name);

// Calls fn(element) for n (when include_self) and every element below it, in document order. The callback
// must not unlink the element it is given or any element not yet visited.
template <class F>
void walk(const xmlNode* root, F&& fn, bool include_self = true) {
  if (root == nullptr) return;
  if (include_self) fn(const_cast<xmlNode*>(root));
  const xmlNode* cur = first_element_child(root);
  while (cur != nullptr) {
    fn(const_cast<xmlNode*>(cur));
    const xmlNode* next = first_element_child(cur);
    for (const xmlNode* up = cur; next == nullptr && up != root; up = up->parent) next = next_element(up);
    cur = next;
  }
}

// True when pred(element) holds for an element below root (root itself aside), tried in document order; the
// walk stops at the first. One pass over the raw tree, for tests of several names at once.
template <class Pred>
bool any_element_below(const xmlNode* root, Pred&& pred) {
  const xmlNode* n = root != nullptr ? root->children : nullptr;
  while (n != nullptr) {
    if (n->type == XML_ELEMENT_NODE) {
      if (pred(n)) return true;
      if (n->children != nullptr) {
        n = n->children;
        continue;
      }
    }
    while (n != root && n->next == nullptr) n = n->parent;
    if (n == root) break;
    n = n->next;
  }
  return false;
}

// --- attributes -----------------------------------------------------------------------------------------

// The value of the attribute with that namespace and local name (an unprefixed name matches only an
// attribute without namespace); nullopt when absent.
std::optional<std::string> attr(const xmlNode* n, const QName& name);
bool has_attr(const xmlNode* n, const QName& name);
// The value of the last attribute with that local name, whatever its namespace.
std::optional<std::string> attr_by_local(const xmlNode* n, std::string_view local);
// Every attribute keyed by its local name, in first-appearance order; a later duplicate's value wins.
std::vector<std::pair<std::string, std::string>> attrs_by_local(const xmlNode* n);
// Sets the attribute (creating the namespace declaration when needed). Throws ValueError for text that XML
// cannot carry.
void set_attr(xmlNode* n, const QName& name, std::string_view value);
// Removes the attribute; false when it was absent.
bool remove_attr(xmlNode* n, const QName& name);

// --- creation and tree edits ----------------------------------------------------------------------------

// The in-scope namespace for uri at context, declared on the document's root element (with prefix) when
// nothing in scope binds it.
xmlNs* ensure_ns(xmlNode* context, std::string_view uri, std::string_view prefix);
// A new unlinked element of context's document, its namespace resolved from context.
xmlNode* new_element(xmlNode* context, const QName& name);

xmlNode* append_child(xmlNode* parent, xmlNode* child);
xmlNode* prepend_child(xmlNode* parent, xmlNode* child);
xmlNode* insert_before(xmlNode* ref, xmlNode* node);
xmlNode* insert_after(xmlNode* ref, xmlNode* node);
// A new element appended as the last child of parent.
xmlNode* add_child(xmlNode* parent, const QName& name);

// Unlinks n from its tree and returns it; the caller owns it (free it, bury it, or insert it elsewhere).
xmlNode* detach(xmlNode* n);
// Unlinks and frees n. Only for nodes nobody else holds: see Graveyard for walks that keep pointers.
void remove(xmlNode* n);

// Removed nodes kept alive until the graveyard goes away, so that pointers collected before an edit (and
// nested nodes collected twice) never dangle or get freed twice.
class Graveyard {
 public:
  Graveyard() = default;
  Graveyard(const Graveyard&) = delete;
  Graveyard& operator=(const Graveyard&) = delete;
  ~Graveyard();
  // Unlinks n (when still linked) and keeps it. Burying a node twice, or a node inside a buried one, is
  // harmless.
  void bury(xmlNode* n);

 private:
  std::vector<xmlNode*> nodes_;
};

// A deep copy of n with its namespaces, owned by target (n's own document when null); unlinked.
xmlNode* deep_copy(const xmlNode* n, xmlDoc* target = nullptr);

// --- text -----------------------------------------------------------------------------------------------

// The concatenated text of n and its descendants ("" for none).
std::string text(const xmlNode* n);
// Appends the same text to `out`.
void append_text(std::string& out, const xmlNode* n);
// Replaces n's children by one text node. Throws ValueError for text that XML 1.0 cannot carry.
void set_text(xmlNode* n, std::string_view value);
// xml:space="preserve" on or off.
void set_space_preserve(xmlNode* n, bool preserve);
// True when s is valid UTF-8 made only of XML 1.0 characters (the package layer's check).
bool is_xml_text(std::string_view s);
// Throws ValueError when !is_xml_text(s).
void check_xml_text(std::string_view s);

}  // namespace tess::ooxml::xml
