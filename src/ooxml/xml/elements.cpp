#include "ooxml/xml/elements.hpp"

#include <libxml/xmlstring.h>

#include <cstring>

#include "ooxml/xml/edits.hpp"
#include "ooxml/xml/parse.hpp"
#include "ooxml/xml/value_error.hpp"

namespace tess::ooxml::xml {

namespace {

std::string_view sv(const xmlChar* s) {
  return s == nullptr ? std::string_view{} : std::string_view(reinterpret_cast<const char*>(s));
}

// Whether a node's name equals a view, without measuring the name first: names are compared for every child
// of every paragraph a reader visits. Namespace URIs are long and almost always equal: those are compared a
// block at a time (strnlen never reads past the terminator, so memcmp stays within the name).
bool same(const xmlChar* s, std::string_view v) {
  if (s == nullptr) return v.empty();
  const auto* c = reinterpret_cast<const char*>(s);
  if (v.size() > 16) return strnlen(c, v.size() + 1) == v.size() && std::memcmp(c, v.data(), v.size()) == 0;
  for (char ch : v) {
    if (ch == '\0' || *c != ch) return false;  // a shorter name stops at its terminator
    ++c;
  }
  return *c == '\0';
}

const xmlChar* xc(const std::string& s) {
  return reinterpret_cast<const xmlChar*>(s.c_str());
}

// A namespace found to be WordprocessingML's is marked so in its application slot, and known again at a
// glance: nearly every name the readers ask for is in it. Only the one constant is ever marked, so a mark
// never stands for another text, and libxml2 zeroes each namespace it makes, so a new one never inherits a
// mark.
const void* const W_MARK = ns::W.data();

bool same_namespace(xmlNs* ns, std::string_view uri) {
  if (ns == nullptr) return false;
  const bool main = uri.data() == ns::W.data() && uri.size() == ns::W.size();
  if (main && ns->_private == W_MARK) return true;
  if (!same(ns->href, uri)) return false;
  if (main) ns->_private = const_cast<void*>(W_MARK);
  return true;
}

// Whether the element n has that name; `is` for a node known to be an element, inlined into the walks.
inline bool named(const xmlNode* n, const QName& name) {
  // Most names differ in their first letter: that is told without a call.
  if (n->name != nullptr && !name.local.empty() && n->name[0] != static_cast<unsigned char>(name.local[0]))
    return false;
  if (!same(n->name, name.local)) return false;
  if (name.uri.empty()) return n->ns == nullptr;
  return same_namespace(n->ns, name.uri);
}

bool attr_matches(const xmlAttr* a, const QName& name) {
  if (a->name != nullptr && !name.local.empty() && a->name[0] != static_cast<unsigned char>(name.local[0]))
    return false;
  if (!same(a->name, name.local)) return false;
  if (name.uri.empty()) return a->ns == nullptr;
  return same_namespace(a->ns, name.uri);
}

xmlAttr* find_attr(const xmlNode* n, const QName& name) {
  if (n == nullptr || n->type != XML_ELEMENT_NODE) return nullptr;
  for (xmlAttr* a = n->properties; a != nullptr; a = a->next)
    if (attr_matches(a, name)) return a;
  return nullptr;
}

std::string attr_value(const xmlAttr* a) {
  std::string out;
  for (const xmlNode* c = a->children; c != nullptr; c = c->next)
    if (c->type == XML_TEXT_NODE) out += sv(c->content);
  return out;
}

bool is_item(const xmlNode* n) {
  return n->type == XML_ELEMENT_NODE || n->type == XML_COMMENT_NODE || n->type == XML_PI_NODE;
}

}  // namespace

bool is_element(const xmlNode* n) {
  return n != nullptr && n->type == XML_ELEMENT_NODE;
}

bool is(const xmlNode* n, const QName& name) {
  return n != nullptr && n->type == XML_ELEMENT_NODE && named(n, name);
}

std::string_view local_name(const xmlNode* n) {
  return n == nullptr ? std::string_view{} : sv(n->name);
}

std::string_view namespace_uri(const xmlNode* n) {
  return (n == nullptr || n->ns == nullptr) ? std::string_view{} : sv(n->ns->href);
}

xmlNode* first_element_child(const xmlNode* n) {
  if (n == nullptr) return nullptr;
  for (xmlNode* c = n->children; c != nullptr; c = c->next)
    if (c->type == XML_ELEMENT_NODE) return c;
  return nullptr;
}

xmlNode* last_element_child(const xmlNode* n) {
  if (n == nullptr) return nullptr;
  for (xmlNode* c = n->last; c != nullptr; c = c->prev)
    if (c->type == XML_ELEMENT_NODE) return c;
  return nullptr;
}

xmlNode* next_element(const xmlNode* n) {
  if (n == nullptr) return nullptr;
  for (xmlNode* c = n->next; c != nullptr; c = c->next)
    if (c->type == XML_ELEMENT_NODE) return c;
  return nullptr;
}

xmlNode* previous_element(const xmlNode* n) {
  if (n == nullptr) return nullptr;
  for (xmlNode* c = n->prev; c != nullptr; c = c->prev)
    if (c->type == XML_ELEMENT_NODE) return c;
  return nullptr;
}

xmlNode* parent_element(const xmlNode* n) {
  if (n == nullptr || n->parent == nullptr || n->parent->type != XML_ELEMENT_NODE) return nullptr;
  return n->parent;
}

std::vector<xmlNode*> children(const xmlNode* n) {
  std::vector<xmlNode*> out;
  for (xmlNode* c = first_element_child(n); c != nullptr; c = next_element(c)) out.push_back(c);
  return out;
}

std::vector<xmlNode*> children(const xmlNode* n, const QName& name) {
  std::vector<xmlNode*> out;
  if (n == nullptr) return out;
  for (xmlNode* c = n->children; c != nullptr; c = c->next)
    if (c->type == XML_ELEMENT_NODE && named(c, name)) out.push_back(c);
  return out;
}

std::vector<xmlNode*> child_items(const xmlNode* n) {
  std::vector<xmlNode*> out;
  if (n == nullptr) return out;
  for (xmlNode* c = n->children; c != nullptr; c = c->next)
    if (is_item(c)) out.push_back(c);
  return out;
}

xmlNode* first_child(const xmlNode* n, const QName& name) {
  if (n == nullptr) return nullptr;
  for (xmlNode* c = n->children; c != nullptr; c = c->next)
    if (c->type == XML_ELEMENT_NODE && named(c, name)) return c;
  return nullptr;
}

xmlNode* first_child_of(const xmlNode* n, std::initializer_list<QName> names) {
  for (xmlNode* c = first_element_child(n); c != nullptr; c = next_element(c))
    for (const auto& name : names)
      if (is(c, name)) return c;
  return nullptr;
}

xmlNode* child_path(const xmlNode* n, std::initializer_list<QName> path) {
  const xmlNode* cur = n;
  for (const auto& name : path) {
    cur = first_child(cur, name);
    if (cur == nullptr) return nullptr;
  }
  return const_cast<xmlNode*>(cur);
}

std::vector<xmlNode*> descendants(const xmlNode* n, const QName& name, bool include_self) {
  std::vector<xmlNode*> out;
  walk(
      n,
      [&](xmlNode* e) {
        if (is(e, name)) out.push_back(e);
      },
      include_self);
  return out;
}

std::vector<xmlNode*> all_descendants(const xmlNode* n, bool include_self) {
  std::vector<xmlNode*> out;
  walk(
      n, [&](xmlNode* e) { out.push_back(e); }, include_self);
  return out;
}

xmlNode* first_descendant(const xmlNode* n, const QName& name) {
  if (n == nullptr) return nullptr;
  const xmlNode* cur = first_element_child(n);
  while (cur != nullptr) {
    if (is(cur, name)) return const_cast<xmlNode*>(cur);
    const xmlNode* next = first_element_child(cur);
    for (const xmlNode* up = cur; next == nullptr && up != n; up = up->parent) next = next_element(up);
    cur = next;
  }
  return nullptr;
}

std::optional<std::string> attr(const xmlNode* n, const QName& name) {
  const xmlAttr* a = find_attr(n, name);
  if (a == nullptr) return std::nullopt;
  return attr_value(a);
}

bool has_attr(const xmlNode* n, const QName& name) {
  return find_attr(n, name) != nullptr;
}

std::optional<std::string> attr_by_local(const xmlNode* n, std::string_view local) {
  std::optional<std::string> out;
  if (!is_element(n)) return out;
  for (const xmlAttr* a = n->properties; a != nullptr; a = a->next)
    if (sv(a->name) == local) out = attr_value(a);
  return out;
}

std::vector<std::pair<std::string, std::string>> attrs_by_local(const xmlNode* n) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!is_element(n)) return out;
  for (const xmlAttr* a = n->properties; a != nullptr; a = a->next) {
    std::string key(sv(a->name));
    std::string value = attr_value(a);
    bool found = false;
    for (auto& kv : out)
      if (kv.first == key) {
        kv.second = value;
        found = true;
      }
    if (!found) out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

void set_attr(xmlNode* n, const QName& name, std::string_view value) {
  check_xml_text(value);
  count_edit(n);
  std::string local(name.local);
  std::string val(value);
  if (name.uri.empty()) {
    xmlSetProp(n, xc(local), xc(val));
    return;
  }
  xmlNs* ns = ensure_ns(n, name.uri, name.prefix);
  xmlSetNsProp(n, ns, xc(local), xc(val));
}

bool remove_attr(xmlNode* n, const QName& name) {
  xmlAttr* a = find_attr(n, name);
  if (a == nullptr) return false;
  count_edit(n);
  xmlRemoveProp(a);
  return true;
}

xmlNs* ensure_ns(xmlNode* context, std::string_view uri, std::string_view prefix) {
  std::string href(uri);
  if (href == ns::XML) return xmlSearchNsByHref(context->doc, context, xc(href));
  if (xmlNs* found = xmlSearchNsByHref(context->doc, context, xc(href))) return found;
  xmlNode* holder = context;
  if (context->doc != nullptr) {
    if (xmlNode* root = xmlDocGetRootElement(context->doc)) {
      // A node not yet in the tree uses the root's declaration, which is in scope wherever it goes in this
      // document; declaring the namespace again on the node would repeat it on every new element.
      if (xmlNs* at_root = xmlSearchNsByHref(context->doc, root, xc(href));
          at_root != nullptr && at_root->prefix != nullptr)
        return at_root;
      // The root holds the declaration only when context sits in the document's tree.
      for (xmlNode* up = context; up != nullptr; up = up->parent)
        if (up == root) holder = root;
    }
  }
  std::string pfx(prefix);
  // Keep the prefix free of clashes with a different binding in scope at the holder.
  for (int i = 1; xmlSearchNs(holder->doc, holder, xc(pfx)) != nullptr; ++i)
    pfx = std::string(prefix) + std::to_string(i);
  count_edit(holder);
  return xmlNewNs(holder, xc(href), xc(pfx));
}

xmlNode* new_element(xmlNode* context, const QName& name) {
  std::string local(name.local);
  xmlNode* el = xmlNewDocNode(context->doc, nullptr, xc(local), nullptr);
  if (!name.uri.empty()) {
    xmlNs* ns = ensure_ns(context, name.uri, name.prefix);
    xmlSetNs(el, ns);
  }
  return el;
}

xmlNode* append_child(xmlNode* parent, xmlNode* child) {
  count_move(parent, child);
  xmlUnlinkNode(child);
  return xmlAddChild(parent, child);
}

xmlNode* prepend_child(xmlNode* parent, xmlNode* child) {
  count_move(parent, child);
  xmlUnlinkNode(child);
  if (parent->children == nullptr) return xmlAddChild(parent, child);
  return xmlAddPrevSibling(parent->children, child);
}

xmlNode* insert_before(xmlNode* ref, xmlNode* node) {
  count_move(ref, node);
  xmlUnlinkNode(node);
  return xmlAddPrevSibling(ref, node);
}

xmlNode* insert_after(xmlNode* ref, xmlNode* node) {
  count_move(ref, node);
  xmlUnlinkNode(node);
  return xmlAddNextSibling(ref, node);
}

xmlNode* add_child(xmlNode* parent, const QName& name) {
  return append_child(parent, new_element(parent, name));
}

xmlNode* detach(xmlNode* n) {
  count_edit(n);
  xmlUnlinkNode(n);
  return n;
}

void remove(xmlNode* n) {
  count_edit(n);
  xmlUnlinkNode(n);
  xmlFreeNode(n);
}

Graveyard::~Graveyard() {
  for (xmlNode* n : nodes_) xmlFreeNode(n);
}

void Graveyard::bury(xmlNode* n) {
  if (n == nullptr) return;
  for (xmlNode* kept : nodes_)
    for (const xmlNode* up = n; up != nullptr; up = up->parent)
      if (up == kept) return;  // already kept, itself or through an ancestor
  // A node buried earlier may sit inside this one: keep only the outermost, or it would be freed twice.
  std::erase_if(nodes_, [n](xmlNode* kept) {
    for (const xmlNode* up = kept->parent; up != nullptr; up = up->parent)
      if (up == n) return true;
    return false;
  });
  count_edit(n);
  xmlUnlinkNode(n);
  nodes_.push_back(n);
}

xmlNode* deep_copy(const xmlNode* n, xmlDoc* target) {
  xmlDoc* doc = target != nullptr ? target : n->doc;
  xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(n), doc, 1);
  return copy;
}

std::string text(const xmlNode* n) {
  if (n == nullptr) return {};
  xmlChar* content = xmlNodeGetContent(n);
  if (content == nullptr) return {};
  std::string out(reinterpret_cast<const char*>(content));
  xmlFree(content);
  return out;
}

void append_text(std::string& out, const xmlNode* n) {
  if (n == nullptr) return;
  // The usual shape, one text node alone, read in place; anything else as libxml2 gathers it.
  const xmlNode* only = n->type == XML_ELEMENT_NODE ? n->children : nullptr;
  if (only != nullptr && only->next == nullptr && only->type == XML_TEXT_NODE) {
    if (only->content != nullptr) out += reinterpret_cast<const char*>(only->content);
    return;
  }
  out += text(n);
}

void set_text(xmlNode* n, std::string_view value) {
  check_xml_text(value);
  count_edit(n);
  while (n->children != nullptr) {
    xmlNode* c = n->children;
    xmlUnlinkNode(c);
    xmlFreeNode(c);
  }
  if (!value.empty())
    xmlNodeAddContentLen(n, reinterpret_cast<const xmlChar*>(value.data()), static_cast<int>(value.size()));
}

void set_space_preserve(xmlNode* n, bool preserve) {
  count_edit(n);
  xmlNodeSetSpacePreserve(n, preserve ? 1 : 0);
}

bool is_xml_text(std::string_view s) {
  return ooxml::is_xml_text(s);
}

void check_xml_text(std::string_view s) {
  ooxml::check_xml_text(s);
}

}  // namespace tess::ooxml::xml
