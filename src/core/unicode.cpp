/*
 * Walks, checks, classifies, trims, splits and case-maps UTF-8 text along the lines of Python's
 * str methods, with ICU supplying character properties, case maps and decompositions. Most
 * functions step through the bytes with decode_utf8_at, which moves the position past one
 * character, or past a single byte when the input is ill-formed. Callers choose what ill-formed
 * input means: validation throws or returns false, conversion writes U+FFFD, stripping stops
 * there, and splitting keeps the bytes in the piece. Fast paths for ASCII and for common
 * three-byte characters must take the same steps as that decoder, or lengths and offsets would
 * disagree. The one shared state is a case map kept per thread.
 */
#include "core/unicode.hpp"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/errors.hpp"

namespace tess::core {

// The range 0x2000-0x200A ends before U+200B, so a zero-width space is not whitespace here.
bool py_isspace(char32_t c) noexcept {
  if (c < 0x80) return is_ascii_space(static_cast<char>(c));
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The category test comes before the digit value: U+0663 (Arabic-Indic three) gives 3, while
// superscript two has a digit value but is not a decimal digit, so it gives -1.
int py_decimal_value(char32_t c) noexcept {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c < 0x80) return -1;
  auto cp = static_cast<UChar32>(c);
  if (u_charType(cp) != U_DECIMAL_DIGIT_NUMBER) return -1;
  return u_charDigitValue(cp);
}

// Needs pos < s.size(), as the first byte is read unchecked. On failure pos moves by exactly one
// byte, so a caller's loop makes progress on any input. Example: E4 B8 AD starts with cp = 4,
// becomes 0x138 after B8 and 0x4E2D after AD.
std::optional<char32_t> decode_utf8_at(std::string_view s, std::size_t& pos) noexcept {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only encode values below 0x80 in overlong form; they
  // end in the last branch with stray continuation bytes and F5-FF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    ++pos;
    return std::nullopt;
  }
  // A character cut off by the end of the text is refused before its missing bytes are read.
  if (pos + len > s.size()) {
    ++pos;
    return std::nullopt;
  }
  for (std::size_t k = 1; k < len; ++k) {
    unsigned char b = byte(pos + k);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) {
      ++pos;
      return std::nullopt;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Moved only once every byte has passed, so a failure further in still advances by one byte
  // alone.
  pos += len;
  return cp;
}

// Surrogates and values past U+10FFFF become U+FFFD, so what is appended is well-formed whatever c
// is. Example: 0xE9 falls in the two-byte branch and gives C3 A9.
void append_utf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

namespace {

// The length of the maximal ill-formed subsequence at pos: the lead byte plus the
// continuation bytes that were still acceptable (Unicode's "maximal subpart" rule).
std::size_t invalid_sequence_length(std::string_view s, std::size_t pos) noexcept {
  // The lead bytes and second-byte ranges repeat those of decode_utf8_at and must change with
  // them. Example: E4 B8 41 gives 2, since B8 fits and 41 does not; ED A0 80 gives 1, since A0 is
  // above the 0x9F allowed after ED.
  auto b0 = static_cast<unsigned char>(s[pos]);
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  std::size_t k = 1;
  for (; k < len && pos + k < s.size(); ++k) {
    auto b = static_cast<unsigned char>(s[pos + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
  }
  return k;
}

// Calls f(code point) for each character, ill-formed subsequences as U+FFFD.
template <class F>
void for_each_cp_replacing(std::string_view s, F&& f) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t at = i;
    auto cp = decode_utf8_at(s, i);
    if (cp) {
      f(*cp);
    } else {
      // The decoder moved only one byte; restarting from `at` skips the whole bad run, so it
      // yields one U+FFFD instead of one for each byte.
      i = at + invalid_sequence_length(s, at);
      f(U'\uFFFD');
    }
  }
}

// Code-point set membership for strip(chars); invalid bytes of chars are ignored.
bool in_chars(char32_t c, std::string_view chars) noexcept {
  // `chars` is decoded again for each character tested, so the cost grows with its length. An
  // empty `chars` matches nothing, and stripping then leaves the text as it is.
  std::size_t i = 0;
  while (i < chars.size()) {
    auto cp = decode_utf8_at(chars, i);
    if (cp && *cp == c) return true;
  }
  return false;
}

// `next` runs ahead of i, so i still points at the first character to keep when the predicate or
// the decoder says stop.
template <class Pred>
std::string_view lstrip_if(std::string_view s, Pred pred) noexcept {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t next = i;
    auto cp = decode_utf8_at(s, next);
    if (!cp || !pred(*cp)) break;
    i = next;
  }
  return s.substr(i);
}

template <class Pred>
std::string_view rstrip_if(std::string_view s, Pred pred) noexcept {
  std::size_t end = s.size();
  while (end > 0) {
    // Step back to the start of the last code point (at most 4 bytes).
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::size_t next = start;
    auto cp = decode_utf8_at(s, next);
    // next != end catches stray continuation bytes. For 20 80 the step back lands on the space,
    // which decodes to next = 1 while end is 2; without the test the stray byte would be cut off
    // along with the space.
    if (!cp || next != end || !pred(*cp)) break;
    end = start;
  }
  return s.substr(0, end);
}

bool is_line_break(char32_t c) noexcept {
  switch (c) {
    case '\n':
    case '\r':
    case 0x0B:
    case 0x0C:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

// Empty text gives false, as Python's is...() methods do, and so does any ill-formed byte.
template <class Pred>
bool all_of_text(std::string_view s, Pred pred) noexcept {
  if (s.empty()) return false;
  std::size_t i = 0;
  while (i < s.size()) {
    auto cp = decode_utf8_at(s, i);
    if (!cp || !pred(*cp)) return false;
  }
  return true;
}

// Title-case letters such as U+01C5 have neither the uppercase nor the lowercase property, so the
// case tests on strings must ask for them separately.
bool is_titlecase(char32_t c) noexcept {
  return u_charType(static_cast<UChar32>(c)) == U_TITLECASE_LETTER;
}

using CaseMapFn = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

std::string map_case(std::string_view text, CaseMapFn fn) {
  // ICU is handed well-formed text only; ill-formed runs reach the result as U+FFFD.
  std::string src = utf8_replace_invalid(text);
  UErrorCode err = U_ZERO_ERROR;
  // The root locale: no Turkish or Lithuanian tailoring, as Python.
  // Opened once per thread: the readers map the case of many short texts.
  thread_local std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &err),
                                                                        &ucasemap_close);
  // The map is opened only on a thread's first call. If that fails, the null pointer stays for the
  // life of the thread and later calls end here too.
  if (!map) throw ValueError("case mapping unavailable");
  // A first guess with room to grow: 200 source bytes get 316. Mapping can lengthen text beyond
  // that, since U+0390 in upper case goes from 2 bytes to 6.
  std::string out(src.size() + src.size() / 2 + 16, '\0');
  int32_t n = fn(map.get(), out.data(), static_cast<int32_t>(out.size()), src.data(),
                 static_cast<int32_t>(src.size()), &err);
  // On overflow ICU returns the full length needed, so one retry with exactly n bytes is enough.
  // err must be cleared first, because ICU functions do nothing when they are passed a failure
  // code.
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    err = U_ZERO_ERROR;
    out.assign(static_cast<std::size_t>(n), '\0');
    n = fn(map.get(), out.data(), n, src.data(), static_cast<int32_t>(src.size()), &err);
  }
  // Only real failures throw; ICU's warning that an exactly filled buffer has no terminating zero
  // passes.
  if (U_FAILURE(err)) throw ValueError("case mapping failed");
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

// ASCII ends, the usual case, are stripped without decoding; the first byte that is not ASCII hands over.
std::string_view py_lstrip(std::string_view s) noexcept {
  std::size_t i = 0;
  for (; i < s.size() && static_cast<unsigned char>(s[i]) < 0x80; ++i)
    if (!is_ascii_space(s[i])) return s.substr(i);
  // Reached at the first non-ASCII byte or at the end of the text; in the second case the view is
  // empty and so is the result.
  return lstrip_if(s.substr(i), [](char32_t c) { return py_isspace(c); });
}
std::string_view py_rstrip(std::string_view s) noexcept {
  std::size_t end = s.size();
  // In UTF-8 a byte below 0x80 is a whole character, so the end can be tested without stepping
  // back to find a lead byte.
  for (; end > 0 && static_cast<unsigned char>(s[end - 1]) < 0x80; --end)
    if (!is_ascii_space(s[end - 1])) return s.substr(0, end);
  return rstrip_if(s.substr(0, end), [](char32_t c) { return py_isspace(c); });
}
std::string_view py_strip(std::string_view s) noexcept {
  return py_rstrip(py_lstrip(s));
}

// Throws at the first ill-formed run, worded like Python's decoder. Example: "ab" followed by E4
// B8 has at = 2 and len = 2, which reaches the end of the text, so the message reads "bytes in
// position 2-3: unexpected end of data".
void check_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t at = i;
    if (decode_utf8_at(s, i)) continue;
    std::size_t len = invalid_sequence_length(s, at);
    auto b0 = static_cast<unsigned char>(s[at]);
    bool bad_start = b0 < 0xC2 || b0 > 0xF4;
    // The start byte is judged first: a lone FF as the last byte also satisfies at + len ==
    // s.size(), but it is not a truncated character.
    const char* reason = bad_start              ? "invalid start byte"
                         : at + len == s.size() ? "unexpected end of data"
                                                : "invalid continuation byte";
    char where[64];
    if (len == 1)
      std::snprintf(where, sizeof where, "byte 0x%02x in position %zu", b0, at);
    else
      std::snprintf(where, sizeof where, "bytes in position %zu-%zu", at, at + len - 1);
    throw UnicodeDecodeError(std::string("'utf-8' codec can't decode ") + where + ": " + reason);
  }
}

std::u32string utf8_to_u32(std::string_view s) {
  std::u32string out;
  // Each code point comes from at least one byte, so this reservation covers the whole result.
  out.reserve(s.size());
  for_each_cp_replacing(s, [&](char32_t c) { out.push_back(c); });
  return out;
}

std::string utf8_replace_invalid(std::string_view s) {
  if (is_valid_utf8(s)) return std::string(s);
  std::string out;
  // One bad byte grows to the three of U+FFFD; the spare 8 bytes absorb four of these before the
  // string has to reallocate.
  out.reserve(s.size() + 8);
  for_each_cp_replacing(s, [&](char32_t c) { append_utf8(out, c); });
  return out;
}

std::string u32_to_utf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) append_utf8(out, c);
  return out;
}

namespace {

// Multiplying this by a byte value below 256 repeats that value in all eight bytes of a word.
constexpr std::uint64_t BYTES_01 = 0x0101010101010101ull;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ull;

// The eight bytes of `s` from `i` (all there) as one word.
inline std::uint64_t word_at(std::string_view s, std::size_t i) noexcept {
  std::uint64_t w;
  // memcpy allows any alignment of i. The byte order of the word does not matter, because its
  // users treat all eight bytes alike.
  std::memcpy(&w, s.data() + i, 8);
  return w;
}

// Whether eight bytes from `i` are there and all ASCII: eight code points at once.
inline bool ascii_word_at(std::string_view s, std::size_t i) noexcept {
  // The length test must come first, since word_at reads eight bytes unconditionally.
  return i + 8 <= s.size() && (word_at(s, i) & HIGH_BITS) == 0;
}

// A well-formed three-byte character at i whose lead byte leaves its second byte the whole continuation
// range (every CJK character): the step decode_utf8_at would take, told without decoding. Chinese text
// is made of these.
inline bool three_byte_at(std::string_view s, std::size_t i) noexcept {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // False does not mean ill-formed: E0 and ED also lead good characters, but with a narrower
  // second byte, and are left to the full decoder.
  if (b0 < 0xE1 || b0 > 0xEF || b0 == 0xED || i + 3 > s.size()) return false;
  return (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80 &&
         (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80;
}

// One code point forward from i, as decode_utf8_at steps, with ASCII taken in place: these counts run over
// every paragraph's text.
inline void step_cp(std::string_view s, std::size_t& i) noexcept {
  if (static_cast<unsigned char>(s[i]) < 0x80)
    ++i;
  else if (three_byte_at(s, i))
    i += 3;
  else
    decode_utf8_at(s, i);
}
}  // namespace

// Runs the cheap tests first and decodes only what they pass over; empty text is valid.
bool is_valid_utf8(std::string_view s) noexcept {
  std::size_t i = 0;
  while (i < s.size()) {
    if (ascii_word_at(s, i)) {
      i += 8;
    } else if (three_byte_at(s, i)) {
      i += 3;
    } else if (!decode_utf8_at(s, i)) {
      return false;
    }
  }
  return true;
}

// Ill-formed bytes count one each, as the decoder steps: E4 B8 41 has length 3 here, while
// utf8_to_u32 makes two code points of it.
std::size_t cp_len(std::string_view s) noexcept {
  std::size_t n = 0, i = 0;
  while (i < s.size()) {
    if (ascii_word_at(s, i)) {
      i += 8;
      n += 8;
      continue;
    }
    step_cp(s, i);
    ++n;
  }
  return n;
}

// An index past the end gives s.size().
std::size_t cp_to_byte_offset(std::string_view s, std::size_t cp_index) noexcept {
  std::size_t i = 0, n = 0;
  while (n < cp_index && i < s.size()) {
    // The jump is taken only with at least 8 code points to go; otherwise it could overshoot the
    // target, as with index 5 in "abcdefgh".
    if (cp_index - n >= 8 && ascii_word_at(s, i)) {
      i += 8;
      n += 8;
      continue;
    }
    step_cp(s, i);
    ++n;
  }
  return i;
}

// An offset inside a character counts that character as passed: in a three-byte character followed
// by "a", offsets 1, 2 and 3 all give 1. Offsets past the end give the full length.
std::size_t byte_to_cp_offset(std::string_view s, std::size_t byte_offset) noexcept {
  std::size_t n = 0, i = 0;
  while (i < s.size() && i < byte_offset) {
    step_cp(s, i);
    ++n;
  }
  return n;
}

std::string_view cp_prefix(std::string_view s, std::size_t n) noexcept {
  return s.substr(0, cp_to_byte_offset(s, n));
}

// Python's s[start:end]: negative indexes count from the end, and both are then clamped to 0..len.
// Example: "héllo" with -3 and -1 gives a = 2 and b = 4, bytes 3 to 5, "ll".
std::string cp_slice(std::string_view s, std::int64_t start, std::int64_t end) {
  auto len = static_cast<std::int64_t>(cp_len(s));
  auto norm = [len](std::int64_t i) {
    if (i < 0) i += len;
    return i < 0 ? std::int64_t{0} : (i > len ? len : i);
  };
  std::int64_t a = norm(start), b = norm(end);
  if (a >= b) return {};
  std::size_t from = cp_to_byte_offset(s, static_cast<std::size_t>(a));
  // Counts on from `from`, so the front of the text is not walked a second time.
  std::size_t to = from + cp_to_byte_offset(s.substr(from), static_cast<std::size_t>(b - a));
  return std::string(s.substr(from, to - from));
}

bool py_isspace(std::string_view s) noexcept {
  return all_of_text(s, [](char32_t c) { return py_isspace(c); });
}

// `chars` is a set of characters, not a prefix or suffix: stripping "xy" from "xyabcyx" leaves
// "abc".
std::string_view py_strip(std::string_view s, std::string_view chars) noexcept {
  return py_rstrip(py_lstrip(s, chars), chars);
}
std::string_view py_lstrip(std::string_view s, std::string_view chars) noexcept {
  return lstrip_if(s, [chars](char32_t c) { return in_chars(c, chars); });
}
std::string_view py_rstrip(std::string_view s, std::string_view chars) noexcept {
  return rstrip_if(s, [chars](char32_t c) { return in_chars(c, chars); });
}

// Runs of whitespace separate once and the ends give no empty pieces: " a  b " becomes "a" and
// "b". Ill-formed bytes count as part of a word.
std::vector<std::string> py_split(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0, start = 0;
  bool in_word = false;
  while (i < s.size()) {
    std::size_t at = i;
    auto cp = decode_utf8_at(s, i);
    bool space = cp && py_isspace(*cp);
    if (space && in_word) {
      // The word ends at `at`, where the space begins; i is already past the space, which may be
      // several bytes long.
      out.emplace_back(s.substr(start, at - start));
      in_word = false;
    } else if (!space && !in_word) {
      start = at;
      in_word = true;
    }
  }
  if (in_word) out.emplace_back(s.substr(start));
  return out;
}

std::vector<std::string> py_split(std::string_view s, std::string_view sep, int maxsplit) {
  // find would match an empty separator at `start` every time without advancing, so an unlimited
  // split would never end.
  if (sep.empty()) throw ValueError("empty separator");
  std::vector<std::string> out;
  std::size_t start = 0;
  // The pieces so far equal the cuts made. Negative maxsplit means no limit, 0 returns the text
  // whole, and "a,b,c" cut once at "," gives "a" and "b,c".
  while (maxsplit < 0 || static_cast<int>(out.size()) < maxsplit) {
    // A byte search is exact on UTF-8: a separator cannot match inside a character.
    std::size_t hit = s.find(sep, start);
    if (hit == std::string_view::npos) break;
    out.emplace_back(s.substr(start, hit - start));
    start = hit + sep.size();
  }
  // The rest is added even when empty, so the result has at least one piece and "a," gives "a" and
  // "".
  out.emplace_back(s.substr(start));
  return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

// Adds up the sizes first so that the result is allocated once.
std::string concat(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string out;
  out.reserve(size);
  for (std::string_view part : parts) out += part;
  return out;
}

// A final line break adds no empty line: "a\r\nb\n" gives "a" and "b", and empty text gives no
// lines.
std::vector<std::string> py_splitlines(std::string_view s, bool keepends) {
  std::vector<std::string> out;
  std::size_t i = 0, start = 0;
  while (i < s.size()) {
    std::size_t at = i;
    auto cp = decode_utf8_at(s, i);
    if (!cp || !is_line_break(*cp)) continue;
    // Takes \r\n as one break. `at` still points at the \r, so the text without its ending is
    // right either way.
    if (*cp == '\r' && i < s.size() && s[i] == '\n') ++i;
    out.emplace_back(s.substr(start, (keepends ? i : at) - start));
    start = i;
  }
  if (start < s.size()) out.emplace_back(s.substr(start));
  return out;
}

// Pure ASCII maps byte by byte exactly as the full Unicode mapping does; readers lower-case a style or font
// name per paragraph and many paragraphs whole, so this path must not pay for a case map each time. Eight
// bytes are tested and lowered at once.
namespace {

// Lowers A-Z of `s` in place while every byte is ASCII; false (with `s` lowered only in part) at the first
// byte that is not.
bool lower_while_ascii(std::string& s) noexcept {
  char* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w = word_at(s, i);
    // Words before this one are already lowered, so a caller that gets false must either finish
    // the string or start again from its source.
    if ((w & HIGH_BITS) != 0) return false;
    // Every byte is below 0x80, so neither sum carries into the next byte: the high bit of each byte says
    // whether it is at least 'A', and whether it is above 'Z'.
    const std::uint64_t from_a = w + (0x80 - 'A') * BYTES_01;
    // Example: 'A' (0x41) gives 0x80 in from_a and 0x66 here, so only the first high bit is set
    // and it becomes 0x61. '[' (0x5B) gives 0x9A and 0x80, both set, and stays. The largest sum,
    // 0x7F + 0x3F = 0xBE, still fits its byte.
    const std::uint64_t past_z = w + (0x7f - 'Z') * BYTES_01;
    w |= ((from_a & ~past_z) & HIGH_BITS) >> 2;  // 0x80 >> 2 is the 0x20 that lowers a capital
    std::memcpy(p + i, &w, 8);
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    p[i] = ascii_lower(p[i]);
  }
  return true;
}

}  // namespace

bool ascii_only(std::string_view s) noexcept {
  std::size_t i = 0;
  while (ascii_word_at(s, i)) i += 8;
  // The loop stopped with a full word left, so that word holds a byte that is not ASCII.
  if (i + 8 <= s.size()) return false;
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  // After a partial pass the whole string is lowered byte by byte; the part already done is
  // unchanged by a second lowering.
  if (!lower_while_ascii(out))
    for (char& c : out) c = ascii_lower(c);
  return out;
}

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string py_lower(std::string_view s) {
  std::string out(s);
  // On false the partly lowered copy is dropped and the mapping starts from s, because full
  // mapping can depend on neighbouring letters, as with the Greek final sigma.
  if (lower_while_ascii(out)) return out;
  return map_case(s, &ucasemap_utf8ToLower);
}
// The result may have more characters than s: "ß" becomes "SS".
std::string py_upper(std::string_view s) {
  if (ascii_only(s)) return ascii_upper(s);
  return map_case(s, &ucasemap_utf8ToUpper);
}

bool py_isalpha(char32_t c) noexcept {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
      return true;
    default:
      return false;
  }
}
bool py_isdecimal(char32_t c) noexcept {
  return py_decimal_value(c) >= 0;
}
// Wider than py_isdecimal and narrower than py_isnumeric: superscript two passes here but is not
// decimal, and one half (U+00BD) is numeric only.
bool py_isdigit(char32_t c) noexcept {
  auto t = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE);
  return t == U_NT_DECIMAL || t == U_NT_DIGIT;
}
bool py_isnumeric(char32_t c) noexcept {
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}
// Letter-like numbers such as the Roman numeral U+2160 are not letters by category and pass
// through the numeric test.
bool py_isalnum(char32_t c) noexcept {
  return py_isalpha(c) || py_isnumeric(c);
}
// The property reaches beyond the lowercase-letter category: U+00AA counts as lowercase although
// its category is "other letter".
bool py_islower(char32_t c) noexcept {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}
bool py_isupper(char32_t c) noexcept {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool py_isalpha(std::string_view s) noexcept {
  return all_of_text(s, [](char32_t c) { return py_isalpha(c); });
}
bool py_isdecimal(std::string_view s) noexcept {
  return all_of_text(s, [](char32_t c) { return py_isdecimal(c); });
}
bool py_isdigit(std::string_view s) noexcept {
  return all_of_text(s, [](char32_t c) { return py_isdigit(c); });
}
bool py_isalnum(std::string_view s) noexcept {
  return all_of_text(s, [](char32_t c) { return py_isalnum(c); });
}

// str.islower()/isupper(): a title-case letter or a letter of the other case fails, and at
// least one cased letter is needed.
bool py_islower(std::string_view s) noexcept {
  bool cased = false;
  std::size_t i = 0;
  while (i < s.size()) {
    auto cp = decode_utf8_at(s, i);
    // Ill-formed bytes are skipped here, whereas all_of_text fails on them. Uncased characters do
    // not decide either: "1a" is lower case, "12" is not.
    if (!cp) continue;
    if (py_isupper(*cp) || is_titlecase(*cp)) return false;
    if (py_islower(*cp)) cased = true;
  }
  return cased;
}

bool py_isupper(std::string_view s) noexcept {
  bool cased = false;
  std::size_t i = 0;
  while (i < s.size()) {
    auto cp = decode_utf8_at(s, i);
    if (!cp) continue;
    if (py_islower(*cp) || is_titlecase(*cp)) return false;
    if (py_isupper(*cp)) cased = true;
  }
  return cased;
}

// Covers the Unicode punctuation categories only; symbols such as "$" and "+" give false.
bool is_punctuation(char32_t c) noexcept {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_P_MASK) != 0;
}

std::string strip_accents(std::string_view s) {
  if (ascii_only(s)) return std::string(s);
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&err);
  // Text that is not valid UTF-8 is returned unchanged, as it is when ICU cannot supply its
  // decomposition data.
  if (U_FAILURE(err) || !is_valid_utf8(s)) return std::string(s);
  std::u32string decomposed;
  for (char32_t c : utf8_to_u32(s)) {
    UChar buf[32];
    // Reset for each character, since a failure left in err would make all the later lookups fail
    // too.
    err = U_ZERO_ERROR;
    const int32_t n = unorm2_getDecomposition(nfd, static_cast<UChar32>(c), buf, 32, &err);
    // A negative length means the character has no decomposition and stands for itself. Otherwise
    // buf holds the full one: U+1EBF gives "e", U+0302 and U+0301.
    if (U_FAILURE(err) || n < 0) {
      decomposed.push_back(c);
      continue;
    }
    for (int32_t i = 0; i < n;) {
      UChar32 d;
      // buf is UTF-16, so a code point may take two units; the macro joins them and advances i.
      U16_NEXT(buf, i, n, d);
      decomposed.push_back(static_cast<char32_t>(d));
    }
  }
  std::u32string out;
  for (char32_t c : decomposed)
    if (u_charType(static_cast<UChar32>(c)) != U_NON_SPACING_MARK) out.push_back(c);
  // Nothing is composed again: "é" ends as plain "e", but a Hangul syllable such as U+D55C comes
  // out as its three separate jamo.
  return u32_to_utf8(out);
}

}  // namespace tess::core
