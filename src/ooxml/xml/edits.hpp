#pragma once
// A count of the edits made to any XML tree or package through this program's helpers. It only grows: a
// count read twice with the same value means that nothing was edited in between, so that what was worked
// out from the trees (a fingerprint of what saving would write) still holds without walking them again.
// Every helper that changes a tree, a part or a relationship counts itself; counting too often only costs
// a walk, never a wrong answer.
//
// An edit of a tree also stamps the tree's document with the count it brought, so that a reader of several
// trees can tell which of them changed since it last looked. The stamp lives in the document's _private
// slot, which libxml2 leaves to the application and this program uses for nothing else.
#include <libxml/tree.h>

#include <atomic>
#include <cstdint>

namespace tess::ooxml {

inline std::atomic<std::uint64_t> g_edit_count{0};

inline void count_edit() noexcept {
  g_edit_count.fetch_add(1, std::memory_order_relaxed);
}

// Counts an edit of the tree of `doc` and stamps it (a null document only counts).
inline void count_edit(xmlDoc* doc) noexcept {
  const std::uint64_t now = g_edit_count.fetch_add(1, std::memory_order_relaxed) + 1;
  if (doc != nullptr) doc->_private = reinterpret_cast<void*>(static_cast<std::uintptr_t>(now));
}

// Counts an edit of the tree `n` sits in.
inline void count_edit(const xmlNode* n) noexcept {
  count_edit(n != nullptr ? n->doc : nullptr);
}

// Counts moving `node` next to or under `place`: the tree it leaves changes as well as the one it joins.
inline void count_move(const xmlNode* place, const xmlNode* node) noexcept {
  xmlDoc* joined = place != nullptr ? place->doc : nullptr;
  xmlDoc* left = node != nullptr && node->parent != nullptr ? node->doc : nullptr;
  count_edit(joined);
  if (left != nullptr && left != joined) count_edit(left);
}

inline std::uint64_t edit_count() noexcept {
  return g_edit_count.load(std::memory_order_relaxed);
}

// The count of the last edit of the tree of `doc`; 0 for a tree never edited through the helpers.
inline std::uint64_t edit_stamp(const xmlDoc* doc) noexcept {
  return doc != nullptr ? static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(doc->_private)) : 0;
}

}  // namespace tess::ooxml
