#include "engine/reader/format/block_quote.hpp"

#include <array>
#include <string>

#include "core/unicode.hpp"

namespace tess::engine::reader {

namespace {

constexpr std::array<char32_t, 6> OPENING_MARKS{U'\u0022', U'\u0027', U'\u201C',
                                                U'\u2018', U'\u00AB', U'\u300C'};
constexpr std::array<char32_t, 6> CLOSING_MARKS{U'\u0022', U'\u0027', U'\u201D',
                                                U'\u2019', U'\u00BB', U'\u300D'};

template <std::size_t N>
bool one_of(char32_t c, const std::array<char32_t, N>& set) {
  for (char32_t m : set)
    if (m == c) return true;
  return false;
}

}  // namespace

bool is_quoted_paragraph(std::optional<std::string_view> text) {
  std::u32string t = core::utf8_to_u32(core::py_strip(text.value_or("")));
  if (t.size() < 2) return false;
  if (!one_of(t.front(), OPENING_MARKS)) return false;
  for (std::size_t i = 1; i < t.size(); ++i)
    if (one_of(t[i], CLOSING_MARKS)) return true;
  return false;
}

}  // namespace tess::engine::reader
