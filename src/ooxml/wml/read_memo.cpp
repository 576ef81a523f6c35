/*
 * Keeps a per-thread chain of open memos: the constructor puts the new one in front and the
 * destructor puts the outer one back, so memos must close in reverse order of opening, on the
 * thread that opened them. facts() finds an element's entry through the mark in its _private slot,
 * or makes an entry and marks the element, saving the old slot value under the same index for the
 * destructor to restore.
 */
#include "ooxml/wml/read_memo.hpp"

#include <atomic>
#include <limits>

#include "ooxml/xml/edits.hpp"

namespace tess::ooxml {

namespace {

thread_local ReadMemo* g_active = nullptr;

// Memo numbers are never 0 (a slot nobody set reads 0) and never repeat in practice.
std::atomic<std::uint32_t> g_next_number{1};

std::uint32_t next_number() {
  std::uint32_t n = g_next_number.fetch_add(1, std::memory_order_relaxed);
  return n != 0 ? n : g_next_number.fetch_add(1, std::memory_order_relaxed);
}

// Number 5 with index 0 gives 0x500000001. Storing index + 1 lets find() turn a low half of 0 into
// a huge index, which its range check rejects.
void* slot_value(std::uint32_t number, std::size_t index) {
  return reinterpret_cast<void*>((static_cast<std::uintptr_t>(number) << 32) | (index + 1));
}

template <class List>
std::vector<xmlNode*>* lookup(List& list, const xmlNode* body) {
  for (auto& [key, value] : list)
    if (key == body) return &value;
  return nullptr;
}

}  // namespace

static_assert(sizeof(std::uintptr_t) >= 8, "the memo's slot value holds two 32-bit numbers");

ReadMemo::ReadMemo() : outer_(g_active), number_(next_number()), edits_at_open_(edit_count()) {
  g_active = this;
}

ReadMemo::~ReadMemo() {
  g_active = outer_;
  // An edit may have freed a marked node: then no slot is touched (a stale slot never matches a live memo).
  if (edit_count() != edits_at_open_) return;
  for (std::size_t i = size_; i-- > 0;) {
    Facts& f = at(i);
    // Only a slot that still leads to this very entry is restored; one that another memo has since
    // marked is left alone.
    if (f.node != nullptr && find(f.node) == &f) const_cast<xmlNode*>(f.node)->_private = replaced_[i];
  }
}

ReadMemo* ReadMemo::active() {
  return g_active;
}

ReadMemo::Facts* ReadMemo::find(const xmlNode* n) {
  if (n == nullptr) return nullptr;
  auto slot = reinterpret_cast<std::uintptr_t>(n->_private);
  if ((slot >> 32) != number_) return nullptr;
  std::size_t index = static_cast<std::size_t>(slot & 0xffffffffu) - 1;
  if (index >= size_) return nullptr;
  Facts& f = at(index);
  return f.node == n ? &f : nullptr;
}

ReadMemo::Facts& ReadMemo::facts(const xmlNode* n) {
  if (Facts* known = find(n)) return *known;
  // Entry 256 opens the second block; earlier blocks stay put, so references already handed out
  // remain valid.
  if (size_ % BLOCK == 0) blocks_.push_back(std::make_unique<Facts[]>(BLOCK));
  const std::size_t index = size_++;
  Facts& f = at(index);
  f.node = n;
  replaced_.push_back(n != nullptr ? n->_private : nullptr);
  // Past 2^32 entries (or for no node) an entry is still given, only not found again.
  if (n != nullptr && index + 1 < std::numeric_limits<std::uint32_t>::max())
    const_cast<xmlNode*>(n)->_private = slot_value(number_, index);
  return f;
}

std::vector<xmlNode*>* ReadMemo::body_paragraphs(const xmlNode* body) {
  return lookup(body_paragraphs_, body);
}

// The list may move its elements as it grows, so the returned reference holds only until the next
// body is added.
std::vector<xmlNode*>& ReadMemo::add_body_paragraphs(const xmlNode* body, std::vector<xmlNode*> paragraphs) {
  return body_paragraphs_.emplace_back(body, std::move(paragraphs)).second;
}

std::vector<xmlNode*>* ReadMemo::body_sections(const xmlNode* body) {
  return lookup(body_sections_, body);
}

std::vector<xmlNode*>& ReadMemo::add_body_sections(const xmlNode* body, std::vector<xmlNode*> sections) {
  return body_sections_.emplace_back(body, std::move(sections)).second;
}

}  // namespace tess::ooxml
