#include "engine/fixer/saved_state.hpp"

#include <libxml/tree.h>

#include <array>
#include <cstring>
#include <string_view>

#include "core/absorb.hpp"
#include "ooxml/xml/edits.hpp"

namespace tess::engine::fixer {

namespace {

// The multiply-and-fold step of the wyhash family: fast, and every input bit reaches every output bit.
std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

constexpr std::uint64_t K0 = 0xa0761d6478bd642fULL;
constexpr std::uint64_t K1 = 0xe7037ed1a0b428dbULL;
constexpr std::uint64_t K2 = 0x8ebc6af09c88c6e3ULL;

std::uint64_t load8(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// A 64-bit number for one text, its length included, so that "ab"+"c" and "a"+"bc" differ.
std::uint64_t text_number(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size();
  std::uint64_t h = K0 ^ (n * K1);
  while (n >= 16) {
    h = fold(load8(p) ^ K1 ^ h, load8(p + 8) ^ K2);
    p += 16;
    n -= 16;
  }
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (n >= 8) {
    a = load8(p);
    b = load8(p + n - 8);  // overlaps the first word when n < 16
  } else if (n >= 4) {
    std::uint32_t x;
    std::uint32_t y;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, p + n - 4, 4);
    a = x;
    b = y;
  } else if (n > 0) {
    a = (static_cast<std::uint64_t>(p[0]) << 16) | (static_cast<std::uint64_t>(p[n / 2]) << 8) | p[n - 1];
  }
  return fold(a ^ K1 ^ h, b ^ K2 ^ s.size());
}

std::string_view view(const xmlChar* s) {
  return s != nullptr ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

struct Hasher {
  std::uint64_t h = K2;
  void add_number(std::uint64_t n) { h = fold(h ^ K0, n ^ K1); }
  // Two numbers in one step: the first is mixed into the state, the second into the multiplier.
  void add_pair(std::uint64_t a, std::uint64_t b) { h = fold(h ^ a ^ K0, b ^ K1); }
  void add(std::string_view s) { add_number(text_number(s)); }
  void add(const xmlChar* s) { add(view(s)); }
};

std::uint64_t rotl(std::uint64_t v, int r) {
  return (v << r) | (v >> (64 - r));
}

// Element names and namespace names repeat on nearly every node and stay put while a walk lasts (nothing is
// freed during it): their numbers are kept by address for the walk.
class NameNumbers {
 public:
  std::uint64_t of(const xmlChar* s) {
    Slot& slot = slots_[(reinterpret_cast<std::uintptr_t>(s) >> 3) % slots_.size()];
    if (slot.name != s || !slot.set) slot = {s, text_number(view(s)), true};
    return slot.number;
  }
  // A name with its namespace, as one number.
  std::uint64_t of(const xmlChar* name, const xmlNs* ns) {
    return of(name) ^ rotl(of(ns != nullptr ? ns->href : nullptr), 23);
  }

 private:
  struct Slot {
    const xmlChar* name = nullptr;
    std::uint64_t number = 0;
    bool set = false;
  };
  std::array<Slot, 512> slots_{};
};

// An attribute's value: its one text node, or the texts of all of them in order.
std::uint64_t value_number(const xmlAttr* a) {
  const xmlNode* v = a->children;
  if (v != nullptr && v->next == nullptr) return text_number(view(v->content));
  Hasher h;
  for (; v != nullptr; v = v->next) h.add(v->content);
  return h.h;
}

void add_tree(Hasher& h, const xmlNode* node) {
  NameNumbers names;
  // Iterative walk: a deeply nested part must not exhaust the stack. One mixing step per node, attribute
  // and end of children: the name, namespace and kind of a node go in together.
  const xmlNode* n = node;
  while (n != nullptr) {
    const auto type = static_cast<std::uint64_t>(n->type);
    if (n->type == XML_ELEMENT_NODE) {
      h.add_pair(names.of(n->name, n->ns), type);
      for (const xmlAttr* a = n->properties; a != nullptr; a = a->next)
        h.add_pair(names.of(a->name, a->ns) ^ K2, value_number(a));
    } else {
      h.add_pair(type, text_number(view(n->content)));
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

std::uint64_t SavedState::edited_number(const ooxml::Part& part) {
  // Only a tree stamped by its edits can be trusted to have stayed as it was: a binary part, or a tree no
  // helper has edited yet, is walked every time.
  const xmlDoc* tree = part.is_xml() ? part.xml() : nullptr;
  const std::uint64_t stamp = ooxml::edit_stamp(tree);
  if (stamp == 0) return part_number(part);
  Edited& kept = edited_[&part];
  if (kept.tree != tree || kept.stamp != stamp) kept = {tree, stamp, part_number(part)};
  return kept.number;
}

std::uint64_t SavedState::of(const ooxml::Package& package) {
  // Read before the walk: an edit made meanwhile (by another thread) then only forces the next walk.
  const std::uint64_t edits = ooxml::edit_count();
  if (last_package_ == &package && last_edits_ == edits) return last_number_;
  Hasher h;
  add_rels(h, package.rels());
  for (const ooxml::Part* part : package.parts()) {
    h.add(part->partname());
    std::uint64_t n = 0;
    if (part->dirty()) {
      n = edited_number(*part);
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
  last_package_ = &package;
  last_edits_ = edits;
  last_number_ = h.h;
  return h.h;
}

}  // namespace tess::engine::fixer
