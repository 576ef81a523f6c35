// Failures that a fixer step caught and survived. The list is process-wide and only ever appended to, so
// the self-check can report every one since the process started; a fix reports the entries that were added
// while it ran.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace tess::engine::fixer {

// Appends "<where>: <error kind>: <message>". Never throws: an entry that cannot be made is dropped.
void soft_fail(std::string_view where, const std::exception& error) noexcept;

// A copy of every entry, oldest first.
std::vector<std::string> soft_errors();

// The number of entries so far, and a copy of the entries from `first` on (for one fix's own entries).
std::size_t soft_error_count() noexcept;
std::vector<std::string> soft_errors_since(std::size_t first);

}  // namespace tess::engine::fixer
