// Python str behaviour on UTF-8 text: whitespace, strip/split, code points, case.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tess::core {

// Python's str.isspace() for one code point (includes U+001C-001F, U+0085, NBSP, U+3000).
bool py_isspace(char32_t c) noexcept;

// The value of a Unicode decimal digit (category Nd), or -1.
int py_decimal_value(char32_t c) noexcept;

// Decodes one code point at pos and advances pos past it. On bytes that are not strict
// UTF-8 (as Python decodes: no overlongs, surrogates or values past U+10FFFF) returns
// nullopt and advances pos by one byte.
std::optional<char32_t> decode_utf8_at(std::string_view s, std::size_t& pos) noexcept;

// Appends the UTF-8 form of c (a surrogate or out-of-range value becomes U+FFFD).
void append_utf8(std::string& out, char32_t c);

// str.strip() / lstrip() / rstrip() with Python's whitespace set. Invalid UTF-8 bytes are
// never stripped.
std::string_view py_strip(std::string_view s) noexcept;
std::string_view py_lstrip(std::string_view s) noexcept;
std::string_view py_rstrip(std::string_view s) noexcept;

}  // namespace tess::core
