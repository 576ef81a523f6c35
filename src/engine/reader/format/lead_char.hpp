// Quick tests on a text before the slow ones: whether its first character can lead to a match at all
// (before it is lower-cased or matched against a pattern anchored at its start), and whether it is longer
// than a limit (counted no further than the limit, since most paragraphs are far longer than any line
// these tests look for).
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "core/unicode.hpp"

namespace tess::engine::reader {

// False when `text`, lower-cased, cannot begin with any of `leads` (ASCII lower-case characters): a first
// character in ASCII lowers to ASCII, so it settles the question. Any other first character may lower to
// anything, and an empty text is left to the caller's own test: both give true.
inline bool may_lower_to_lead(std::string_view text, std::string_view leads) {
  if (text.empty()) return true;
  if (static_cast<unsigned char>(text.front()) >= 0x80) return true;
  return leads.find(core::ascii_lower(text.front())) != std::string_view::npos;
}

// core::cp_len(text) > limit.
inline bool longer_than(std::string_view text, std::size_t limit) {
  return core::cp_len(core::cp_prefix(text, limit + 1)) > limit;
}

// Whether `text` holds more than `limit` characters besides those in `dropped` (single characters), counted
// no further than the limit. A text that normalises by lower-casing and dropping those characters keeps at
// least that many, since lower-casing never shortens a text in code points: when it holds more than the
// longest text it is compared with, it matches none of them.
inline bool keeps_more_than(std::string_view text, std::size_t limit,
                            std::initializer_list<std::string_view> dropped) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    const std::string_view rest = text.substr(i);
    if (std::any_of(dropped.begin(), dropped.end(), [&](std::string_view d) { return rest.starts_with(d); }))
      continue;
    if (++kept > limit) return true;
  }
  return false;
}

}  // namespace tess::engine::reader
