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
  // Asked of every long paragraph: scanned in place rather than decoded whole. Bytes that are not UTF-8
  // are no quotation mark, at the start or later.
  const std::string_view t = core::py_strip(text.value_or(""));
  std::size_t pos = 0;
  const std::optional<char32_t> first = core::decode_utf8_at(t, pos);
  if (!first || !one_of(*first, OPENING_MARKS)) return false;
  // The quotation is the whole paragraph: its closing mark ends the text, before at most a parenthetical
  // citation and closing punctuation. A paragraph that merely opens with a quotation is body text.
  std::string_view rest = t.substr(pos);
  auto trim_end = [&] {
    while (!rest.empty() && (std::string_view(" \t.,;:!?").find(rest.back()) != std::string_view::npos))
      rest.remove_suffix(1);
    rest = core::py_rstrip(rest);
  };
  trim_end();
  if (rest.ends_with(')')) {
    const std::size_t open = rest.rfind('(');
    if (open != std::string_view::npos) {
      rest = rest.substr(0, open);
      trim_end();
    }
  }
  std::size_t last = rest.size();
  while (last > 0 && (static_cast<unsigned char>(rest[last - 1]) & 0xC0) == 0x80) --last;
  if (last == 0) return false;
  --last;
  std::size_t at = last;
  const std::optional<char32_t> c = core::decode_utf8_at(rest, at);
  return c && at == rest.size() && one_of(*c, CLOSING_MARKS);
}

}  // namespace tess::engine::reader
