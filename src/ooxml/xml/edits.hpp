#pragma once
// A count of the edits made to any XML tree or package through this program's helpers. It only grows: a
// count read twice with the same value means that nothing was edited in between, so that what was worked
// out from the trees (a fingerprint of what saving would write) still holds without walking them again.
// Every helper that changes a tree, a part or a relationship counts itself; counting too often only costs
// a walk, never a wrong answer.
#include <atomic>
#include <cstdint>

namespace tess::ooxml {

inline std::atomic<std::uint64_t> g_edit_count{0};

inline void count_edit() noexcept {
  g_edit_count.fetch_add(1, std::memory_order_relaxed);
}

inline std::uint64_t edit_count() noexcept {
  return g_edit_count.load(std::memory_order_relaxed);
}

}  // namespace tess::ooxml
