// Python str behaviour on UTF-8 text: whitespace, strip/split, code points, case and
// character classes. Text stays UTF-8 std::string; lengths and cut-offs count code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess::core {

// --- UTF-8 -------------------------------------------------------------------------------

// Decodes one code point at pos and advances pos past it. On bytes that are not strict
// UTF-8 (as Python decodes: no overlongs, surrogates or values past U+10FFFF) returns
// nullopt and advances pos by one byte.
std::optional<char32_t> decode_utf8_at(std::string_view s, std::size_t& pos) noexcept;

// Appends the UTF-8 form of c (a surrogate or out-of-range value becomes U+FFFD).
void append_utf8(std::string& out, char32_t c);

bool is_valid_utf8(std::string_view s) noexcept;

// Strict decoding as bytes.decode("utf-8"): throws UnicodeDecodeError (a ValueError) with
// Python's text, e.g. "'utf-8' codec can't decode byte 0xff in position 2: invalid start byte".
void check_utf8(std::string_view s);

// Decoding with errors="replace": each maximal ill-formed subsequence becomes one U+FFFD,
// as Python's decoder does (b"\xe4\xb8x" -> "\ufffdx").
std::u32string utf8_to_u32(std::string_view s);
std::string utf8_replace_invalid(std::string_view s);
std::string u32_to_utf8(std::u32string_view s);

// --- Code points -------------------------------------------------------------------------

// len(): the number of code points (an invalid byte counts as one).
std::size_t cp_len(std::string_view s) noexcept;

// s[start:end] in code points with Python's slice rules: negative indexes count from the
// end, out-of-range indexes are clamped, start >= end gives "".
std::string cp_slice(std::string_view s, std::int64_t start, std::int64_t end = INT64_MAX);

// s[:n] in code points.
std::string_view cp_prefix(std::string_view s, std::size_t n) noexcept;

// The code-point index of a byte offset (offsets inside a character count the character).
std::size_t byte_to_cp_offset(std::string_view s, std::size_t byte_offset) noexcept;
// The byte offset of a code-point index (clamped to s.size()).
std::size_t cp_to_byte_offset(std::string_view s, std::size_t cp_index) noexcept;

// --- Whitespace, strip, split --------------------------------------------------------------

// Python's str.isspace() for one code point: U+0009-000D, U+001C-001F, U+0020, U+0085,
// U+00A0, U+1680, U+2000-200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool py_isspace(char32_t c) noexcept;
// The same for one ASCII byte: tab to carriage return, the separators 0x1C to 0x1F and the space (also what
// a regex's \s matches in ASCII text). Bytes of 0x80 and above are never white space here.
constexpr bool is_ascii_space(char c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f');
}
// str.isspace(): non-empty and every code point is whitespace.
bool py_isspace(std::string_view s) noexcept;

// str.strip() / lstrip() / rstrip() with Python's whitespace set. Invalid UTF-8 bytes are
// never stripped.
std::string_view py_strip(std::string_view s) noexcept;
std::string_view py_lstrip(std::string_view s) noexcept;
std::string_view py_rstrip(std::string_view s) noexcept;
// str.strip(chars): strips the code points of chars ("" strips nothing).
std::string_view py_strip(std::string_view s, std::string_view chars) noexcept;
std::string_view py_lstrip(std::string_view s, std::string_view chars) noexcept;
std::string_view py_rstrip(std::string_view s, std::string_view chars) noexcept;

// str.split(): runs of whitespace separate, no empty pieces ("" -> []).
std::vector<std::string> py_split(std::string_view s);
// str.split(sep, maxsplit): exact separator, empty pieces kept ("" -> [""]);
// maxsplit < 0 means no limit. ValueError on an empty separator.
std::vector<std::string> py_split(std::string_view s, std::string_view sep, int maxsplit = -1);
// sep.join(parts).
std::string join(const std::vector<std::string>& parts, std::string_view sep);
// The parts one after another. Use it where a text starts with a literal and goes on with a temporary
// ("[" + std::to_string(n) + "] "): g++ 12 at -O3 reports a false -Wrestrict overlap inside that operator+
// (GCC bug 105651), which fails Release builds.
std::string concat(std::initializer_list<std::string_view> parts);

// str.splitlines(keepends): breaks at \n, \r, \r\n, \v, \f, U+001C-001E, U+0085, U+2028,
// U+2029; a final line break adds no empty line.
std::vector<std::string> py_splitlines(std::string_view s, bool keepends = false);

// --- Case --------------------------------------------------------------------------------

// Only A-Z lowered; every other byte kept (names that are ASCII by definition: file names, keys).
// Whether every byte is ASCII.
bool ascii_only(std::string_view s) noexcept;
std::string ascii_lower(std::string_view s);
constexpr char ascii_lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// Only a-z raised.
std::string ascii_upper(std::string_view s);
// str.lower() / str.upper(): full Unicode case mapping, no locale ("ß".upper() == "SS",
// "İ".lower() == "i̇", final sigma). Invalid bytes become U+FFFD.
std::string py_lower(std::string_view s);
std::string py_upper(std::string_view s);

// --- Character classes (one code point, then the str method over a whole text) ------------

// The value of a Unicode decimal digit (category Nd), or -1.
int py_decimal_value(char32_t c) noexcept;

bool py_isalpha(char32_t c) noexcept;    // categories Lu Ll Lt Lm Lo
bool py_isdecimal(char32_t c) noexcept;  // category Nd
bool py_isdigit(char32_t c) noexcept;    // Numeric_Type Decimal or Digit ("²")
bool py_isnumeric(char32_t c) noexcept;  // any Numeric_Type ("½", "五")
bool py_isalnum(char32_t c) noexcept;
bool py_islower(char32_t c) noexcept;  // Lowercase property
bool py_isupper(char32_t c) noexcept;  // Uppercase property
// Categories Pc Pd Ps Pe Pi Pf Po: quotes, brackets, dashes and the like.
bool is_punctuation(char32_t c) noexcept;

// Non-empty and every code point has the class.
bool py_isalpha(std::string_view s) noexcept;
bool py_isdecimal(std::string_view s) noexcept;
bool py_isdigit(std::string_view s) noexcept;
bool py_isalnum(std::string_view s) noexcept;
// str.islower()/isupper(): at least one cased character and none of the other case
// ("ABC1".isupper() is true; "绪论".isupper() and "1".isupper() are false).
bool py_islower(std::string_view s) noexcept;
bool py_isupper(std::string_view s) noexcept;

// The text with its accents removed: canonical decomposition, then combining marks (Mn) dropped ("Ángel"
// gives "Angel"). Text that is not UTF-8 comes back unchanged.
std::string strip_accents(std::string_view s);

}  // namespace tess::core
