// The most common value of a set of samples: the value met most often, the first met among equal counts,
// none without samples.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace tess::engine::reader {

template <class T>
std::optional<T> most_common(const std::vector<T>& values) {
  std::vector<std::pair<T, int>> counts;
  for (const T& v : values) {
    bool found = false;
    for (auto& [seen, n] : counts) {
      if (seen == v) {
        ++n;
        found = true;
        break;
      }
    }
    if (!found) counts.emplace_back(v, 1);
  }
  std::optional<T> best;
  int best_n = 0;
  for (const auto& [v, n] : counts) {
    if (n > best_n) {
      best = v;
      best_n = n;
    }
  }
  return best;
}

}  // namespace tess::engine::reader
