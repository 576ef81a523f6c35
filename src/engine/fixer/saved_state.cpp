#include "engine/fixer/saved_state.hpp"

#include <libxml/tree.h>

#include <string_view>

#include "core/absorb.hpp"

namespace tess::engine::fixer {

namespace {

// FNV-1a, 64 bits.
struct Hasher {
  std::uint64_t h = 14695981039346656037ULL;
  void add(std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ULL;
    }
    // A separator, so that "ab"+"c" and "a"+"bc" differ.
    h ^= 0xff;
    h *= 1099511628211ULL;
  }
  void add(const xmlChar* s) { add(s != nullptr ? std::string_view(reinterpret_cast<const char*>(s)) : ""); }
  void add_number(std::uint64_t n) { add(std::string_view(reinterpret_cast<const char*>(&n), sizeof n)); }
};

void add_tree(Hasher& h, const xmlNode* node) {
  // Iterative walk: a deeply nested part must not exhaust the stack.
  const xmlNode* n = node;
  while (n != nullptr) {
    h.add_number(static_cast<std::uint64_t>(n->type));
    if (n->type == XML_ELEMENT_NODE) {
      h.add(n->name);
      h.add(n->ns != nullptr ? n->ns->href : nullptr);
      for (const xmlAttr* a = n->properties; a != nullptr; a = a->next) {
        h.add(a->name);
        h.add(a->ns != nullptr ? a->ns->href : nullptr);
        for (const xmlNode* v = a->children; v != nullptr; v = v->next) h.add(v->content);
      }
    } else {
      h.add(n->content);
    }
    if (n->type == XML_ELEMENT_NODE && n->children != nullptr) {
      n = n->children;
      continue;
    }
    while (n != nullptr && n != node && n->next == nullptr) {
      n = n->parent;
      h.add_number(0);  // end of an element's children
    }
    if (n == nullptr || n == node) break;
    n = n->next;
  }
}

std::uint64_t part_number(const ooxml::Part& part) {
  Hasher h;
  if (part.is_xml()) {
    add_tree(h, part.root());
  } else {
    h.add(part.blob());
  }
  return h.h;
}

void add_rels(Hasher& h, const ooxml::Relationships& rels) {
  for (const ooxml::Relationship& r : rels) {
    h.add(r.rid);
    h.add(r.reltype);
    h.add(r.target_ref);
    h.add_number(r.external ? 1 : 0);
  }
}

}  // namespace

std::uint64_t SavedState::of(const ooxml::Package& package) {
  Hasher h;
  add_rels(h, package.rels());
  for (const ooxml::Part* part : package.parts()) {
    h.add(part->partname());
    std::uint64_t n = 0;
    if (part->dirty()) {
      n = part_number(*part);
    } else if (part->is_xml()) {
      // Saved as it was read; its tree is walked once, so that a later edit that writes the same tree
      // again compares equal. A part that cannot be parsed is never edited either: it is copied as it is.
      auto it = untouched_.find(part);
      if (it == untouched_.end())
        it = untouched_
                 .emplace(part, core::absorb_or("an unreadable part is copied byte for byte", 0ULL,
                                                [&] { return part_number(*part); }))
                 .first;
      n = it->second;
    }  // else: a binary part never replaced is copied byte for byte
    h.add_number(n);
    add_rels(h, part->rels());
  }
  return h.h;
}

}  // namespace tess::engine::fixer
