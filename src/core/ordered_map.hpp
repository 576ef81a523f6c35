// An insertion-ordered map with Python dict semantics.
//
// Re-assigning an existing key keeps its position; erasing a key and inserting it again
// moves it to the end. Items live in a list, so references and iterators stay valid while
// other keys are inserted or erased (as with std::map): `m["a"] = m["b"]` is safe. A hash
// index keeps lookups O(1). Keys may be incomplete types where the map is declared (the
// index stores only hashes and list positions), which lets core::Dict hold Values.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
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
  using iterator = typename std::list<value_type>::iterator;
  using const_iterator = typename std::list<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> init) {
    for (const auto& kv : init) set(kv.first, kv.second);
  }
  OrderedMap(const OrderedMap& other) : items_(other.items_) { reindex(); }
  OrderedMap(OrderedMap&& other) noexcept = default;
  OrderedMap& operator=(const OrderedMap& other) {
    if (this != &other) {
      items_ = other.items_;
      reindex();
    }
    return *this;
  }
  OrderedMap& operator=(OrderedMap&& other) noexcept = default;
  ~OrderedMap() = default;

  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  void clear() noexcept {
    index_.clear();
    items_.clear();
  }

  iterator begin() noexcept { return items_.begin(); }
  iterator end() noexcept { return items_.end(); }
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }
  const_iterator cbegin() const noexcept { return items_.begin(); }
  const_iterator cend() const noexcept { return items_.end(); }

  // Iterator to the item with key k, or end().
  iterator find(const K& k) { return locate(k, Hash{}(k)); }
  const_iterator find(const K& k) const { return const_cast<OrderedMap*>(this)->locate(k, Hash{}(k)); }
  // Pointer to the value of k, or nullptr.
  V* get(const K& k) {
    auto it = find(k);
    return it == items_.end() ? nullptr : &it->second;
  }
  const V* get(const K& k) const {
    auto it = find(k);
    return it == items_.end() ? nullptr : &it->second;
  }
  bool contains(const K& k) const { return find(k) != items_.end(); }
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
    auto it = locate(k, h);
    if (it != items_.end()) return it->second;
    return append(h, K(k), V{})->second;
  }

  // Assigns in place when present (position kept), else appends.
  V& set(const K& k, V v) {
    std::size_t h = Hash{}(k);
    auto it = locate(k, h);
    if (it != items_.end()) {
      it->second = std::move(v);
      return it->second;
    }
    return append(h, K(k), std::move(v))->second;
  }

  // Like std::map::insert: no change when present. Returns (iterator, inserted).
  std::pair<iterator, bool> insert(value_type kv) {
    std::size_t h = Hash{}(kv.first);
    auto it = locate(kv.first, h);
    if (it != items_.end()) return {it, false};
    return {append(h, std::move(kv.first), std::move(kv.second)), true};
  }

  // Removes k; returns the number of items removed (0 or 1).
  std::size_t erase(const K& k) {
    auto it = find(k);
    if (it == items_.end()) return 0;
    erase(const_iterator(it));
    return 1;
  }
  iterator erase(const_iterator it) {
    auto range = index_.equal_range(Hash{}(it->first));
    for (auto e = range.first; e != range.second; ++e) {
      if (e->second == it) {
        index_.erase(e);
        break;
      }
    }
    return items_.erase(it);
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
    for (auto i = a.items_.begin(), j = b.items_.begin(); i != a.items_.end(); ++i, ++j) {
      if (!Eq{}(i->first, j->first)) return false;
      if (!(i->second == j->second)) return false;
    }
    return true;
  }

 private:
  iterator locate(const K& k, std::size_t h) {
    auto range = index_.equal_range(h);
    for (auto e = range.first; e != range.second; ++e)
      if (Eq{}(e->second->first, k)) return e->second;
    return items_.end();
  }

  iterator append(std::size_t h, K k, V v) {
    items_.emplace_back(std::move(k), std::move(v));
    auto it = std::prev(items_.end());
    try {
      index_.emplace(h, it);
    } catch (...) {
      items_.pop_back();
      throw;
    }
    return it;
  }

  void reindex() {
    index_.clear();
    for (auto it = items_.begin(); it != items_.end(); ++it) index_.emplace(Hash{}(it->first), it);
  }

  std::list<value_type> items_;
  std::unordered_multimap<std::size_t, iterator> index_;
};

}  // namespace tess::core
