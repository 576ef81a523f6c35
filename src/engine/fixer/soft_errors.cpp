/*
 * Keeps the failures in one function-local static list, which appending, copying and counting all
 * reach through the same accessor. A caller can note the count before its work and pass it back as
 * `first` afterwards.
 */
#include "engine/fixer/soft_errors.hpp"

#include "core/absorb.hpp"
#include "core/errors.hpp"

namespace tess::engine::fixer {

namespace {

std::vector<std::string>& soft_error_list() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

void soft_fail(std::string_view where, const std::exception& error) noexcept {
  core::absorb("recording must never change the flow of the step that failed", [&] {
    soft_error_list().push_back(std::string(where) + ": " + core::error_kind(error) + ": " + error.what());
  });
}

std::vector<std::string> soft_errors() {
  return soft_error_list();
}

std::size_t soft_error_count() noexcept {
  return soft_error_list().size();
}

std::vector<std::string> soft_errors_since(std::size_t first) {
  const auto& list = soft_error_list();
  // With 3 entries, `first` 3 gives nothing and `first` 1 gives the last two.
  if (first >= list.size()) return {};
  return {list.begin() + static_cast<std::ptrdiff_t>(first), list.end()};
}

}  // namespace tess::engine::fixer
