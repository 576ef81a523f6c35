// The most common value of a set of samples: the value met most often, the first met among equal counts,
// none without samples.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace tess::engine::reader {

// Occurrence counts that remember the order in which values were first counted; the most common value
// wins, the first counted among equal counts. Values equal as numbers are one entry.
template <class T>
class Counter {
 public:
  // Counts v `weight` times (a run's characters, where a sample stands for that many).
  void add(const T& v, int weight = 1) {
    for (auto& [seen, n] : items_) {
      if (seen == v) {
        n += weight;
        return;
      }
    }
    items_.emplace_back(v, weight);
  }
  // Adds a value already counted elsewhere, as a new entry.
  void add_with_count(const T& v, int n) { items_.emplace_back(v, n); }
  bool empty() const { return items_.empty(); }
  const std::vector<std::pair<T, int>>& items() const { return items_; }
  std::optional<T> most_common() const {
    std::optional<T> best;
    int best_n = 0;
    for (const auto& [v, n] : items_) {
      if (n > best_n) {
        best = v;
        best_n = n;
      }
    }
    return best;
  }

 private:
  std::vector<std::pair<T, int>> items_;
};

template <class T>
std::optional<T> most_common(const std::vector<T>& values) {
  Counter<T> counts;
  for (const T& v : values) counts.add(v);
  return counts.most_common();
}

}  // namespace tess::engine::reader
