// An insertion-ordered map with Python dict semantics.
//
// Re-assigning an existing key keeps its position; erasing a key and inserting it again
// moves it to the end. Lookups are linear on small maps and hashed once the map grows.
// Keys may be incomplete types where the map is declared (the hash index stores only
// hashes and positions), which lets core::Dict hold Values.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tess::core {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> init) {
    for (const auto& kv : init) set(kv.first, kv.second);
  }

  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  void clear() noexcept {
    items_.clear();
    hashes_.clear();
    index_.clear();
  }

  iterator begin() noexcept { return items_.begin(); }
  iterator end() noexcept { return items_.end(); }
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }
  const_iterator cbegin() const noexcept { return items_.begin(); }
  const_iterator cend() const noexcept { return items_.end(); }

  // Iterator to the item with key k, or end().
  iterator find(const K& k) {
    std::size_t i = position(k);
    return i == npos ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(i);
  }
  const_iterator find(const K& k) const {
    std::size_t i = position(k);
    return i == npos ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(i);
  }
  // Pointer to the value of k, or nullptr.
  V* get(const K& k) {
    std::size_t i = position(k);
    return i == npos ? nullptr : &items_[i].second;
  }
  const V* get(const K& k) const {
    std::size_t i = position(k);
    return i == npos ? nullptr : &items_[i].second;
  }
  bool contains(const K& k) const { return position(k) != npos; }
  std::size_t count(const K& k) const { return contains(k) ? 1 : 0; }

  // Throws std::out_of_range when absent (core::Dict turns this into a KeyError).
  V& at(const K& k) {
    V* v = get(k);
    if (!v) throw std::out_of_range("OrderedMap::at: key not found");
    return *v;
  }
  const V& at(const K& k) const {
    const V* v = get(k);
    if (!v) throw std::out_of_range("OrderedMap::at: key not found");
    return *v;
  }

  // Inserts a default value at the end when k is absent.
  V& operator[](const K& k) {
    std::size_t h = Hash{}(k);
    std::size_t i = position(k, h);
    if (i != npos) return items_[i].second;
    return append(h, K(k), V{}).second;
  }

  // Assigns in place when present (position kept), else appends.
  V& set(const K& k, V v) {
    std::size_t h = Hash{}(k);
    std::size_t i = position(k, h);
    if (i != npos) {
      items_[i].second = std::move(v);
      return items_[i].second;
    }
    return append(h, K(k), std::move(v)).second;
  }

  // Like std::map::insert: no change when present. Returns (iterator, inserted).
  std::pair<iterator, bool> insert(value_type kv) {
    std::size_t h = Hash{}(kv.first);
    std::size_t i = position(kv.first, h);
    if (i != npos) return {items_.begin() + static_cast<std::ptrdiff_t>(i), false};
    append(h, std::move(kv.first), std::move(kv.second));
    return {items_.end() - 1, true};
  }

  // Removes k; returns the number of items removed (0 or 1).
  std::size_t erase(const K& k) {
    std::size_t i = position(k);
    if (i == npos) return 0;
    erase_at(i);
    return 1;
  }
  iterator erase(const_iterator it) {
    std::size_t i = static_cast<std::size_t>(it - items_.cbegin());
    erase_at(i);
    return items_.begin() + static_cast<std::ptrdiff_t>(i);
  }

  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(items_.size());
    for (const auto& kv : items_) out.push_back(kv.first);
    return out;
  }
  std::vector<V> values() const {
    std::vector<V> out;
    out.reserve(items_.size());
    for (const auto& kv : items_) out.push_back(kv.second);
    return out;
  }

  // Same items in the same order.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.items_.size(); ++i) {
      if (!Eq{}(a.items_[i].first, b.items_[i].first)) return false;
      if (!(a.items_[i].second == b.items_[i].second)) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  static constexpr std::size_t kIndexFrom = 16;

  std::size_t position(const K& k) const { return position(k, Hash{}(k)); }
  std::size_t position(const K& k, std::size_t h) const {
    if (items_.size() < kIndexFrom) {
      for (std::size_t i = 0; i < items_.size(); ++i)
        if (hashes_[i] == h && Eq{}(items_[i].first, k)) return i;
      return npos;
    }
    auto range = index_.equal_range(h);
    for (auto it = range.first; it != range.second; ++it)
      if (Eq{}(items_[it->second].first, k)) return it->second;
    return npos;
  }

  value_type& append(std::size_t h, K k, V v) {
    items_.emplace_back(std::move(k), std::move(v));
    hashes_.push_back(h);
    if (items_.size() == kIndexFrom)
      reindex();
    else if (items_.size() > kIndexFrom)
      index_.emplace(h, items_.size() - 1);
    return items_.back();
  }

  void erase_at(std::size_t i) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    hashes_.erase(hashes_.begin() + static_cast<std::ptrdiff_t>(i));
    reindex();
  }

  void reindex() {
    index_.clear();
    if (items_.size() < kIndexFrom) return;
    for (std::size_t i = 0; i < hashes_.size(); ++i) index_.emplace(hashes_[i], i);
  }

  std::vector<value_type> items_;
  std::vector<std::size_t> hashes_;
  std::unordered_multimap<std::size_t, std::size_t> index_;
};

}  // namespace tess::core
