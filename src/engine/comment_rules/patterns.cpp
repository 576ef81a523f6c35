#include "engine/comment_rules/patterns.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tess::engine::comment_rules {

const core::Regex& rx(std::string_view pattern) {
  // Compiled once per pattern and kept for the life of the process; the parse may run on several threads.
  static std::mutex mutex;
  static std::unordered_map<std::string, std::unique_ptr<const core::Regex>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[std::string(pattern)];
  if (!slot) slot = std::make_unique<const core::Regex>(pattern, core::Regex::IGNORECASE);
  return *slot;
}

}  // namespace tess::engine::comment_rules
