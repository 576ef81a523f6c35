#include "ooxml/wml/values.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "ooxml/xml/elements.hpp"

namespace tess::ooxml {

namespace {

// Python's str.isspace set, on UTF-8 text.
size_t space_len_at(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  if ((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20)) return 1;
  auto starts = [&](std::string_view seq) { return s.substr(i, seq.size()) == seq; };
  static constexpr std::string_view MULTI[] = {"\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80",
                                               "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
                                               "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
                                               "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
                                               "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (auto seq : MULTI)
    if (starts(seq)) return seq.size();
  return 0;
}

}  // namespace

std::string_view strip_space(std::string_view s) {
  size_t b = 0;
  while (b < s.size()) {
    size_t n = space_len_at(s, b);
    if (n == 0) break;
    b += n;
  }
  s.remove_prefix(b);
  // Trailing: scan forward remembering where the last non-space run ended.
  size_t end = 0;
  size_t i = 0;
  while (i < s.size()) {
    size_t n = space_len_at(s, i);
    if (n == 0) {
      ++i;
      while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
      end = i;
    } else {
      i += n;
    }
  }
  return s.substr(0, end);
}

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

[[noreturn]] void bad_int(std::string_view text) {
  throw ValueError("invalid literal for int() with base 10: " + quoted(text));
}

[[noreturn]] void bad_float(std::string_view text) {
  throw ValueError("could not convert string to float: " + quoted(text));
}

// digits ('.' digits?)? | '.' digits, then an optional exponent: the grammar of a finite Python float.
bool float_grammar(std::string_view s) {
  size_t i = 0;
  size_t int_digits = 0;
  size_t frac_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++int_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

std::int64_t parse_int(std::string_view text) {
  std::string_view s = strip_space(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) bad_int(text);
  for (char c : s)
    if (!is_digit(c)) bad_int(text);
  std::uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (ec != std::errc() || ptr != s.data() + s.size() || magnitude > limit + (negative ? 1 : 0))
    throw ValueError("integer out of range: " + quoted(text));
  if (negative)
    return magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

double parse_float(std::string_view text) {
  std::string_view s = strip_space(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (!float_grammar(s)) bad_float(text);
  double v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ptr != s.data() + s.size()) bad_float(text);
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero in Python; overflow is an infinity, which we refuse.
    size_t e = s.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
    if (!tiny) bad_float(text);
    v = 0.0;
  } else if (ec != std::errc()) {
    bad_float(text);
  }
  if (!std::isfinite(v)) bad_float(text);
  return negative ? -v : v;
}

std::optional<std::int64_t> lenient_int(std::string_view text) {
  try {
    return parse_int(text);
  } catch (const ValueError&) {
    return std::nullopt;
  }
}

std::optional<double> lenient_float(std::string_view text) {
  try {
    return parse_float(text);
  } catch (const ValueError&) {
    return std::nullopt;
  }
}

std::int64_t round_half_even(double x) {
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) throw ValueError("cannot convert float to integer");
  return static_cast<std::int64_t>(std::nearbyint(x));
}

bool parse_on_off(std::string_view text) {
  if (text == "1" || text == "true" || text == "on") return true;
  if (text == "0" || text == "false" || text == "off") return false;
  throw ValueError("value must be one of '1', '0', 'true', 'false', 'on', or 'off', got '" +
                   std::string(text) + "'");
}

std::optional<bool> read_on_off(const xmlNode* element) {
  if (element == nullptr) return std::nullopt;
  auto v = xml::attr(element, "w:val");
  if (!v) return true;
  return parse_on_off(*v);
}

bool read_on_off_attr(const xmlNode* element, const xml::QName& attr, bool fallback) {
  auto v = xml::attr(element, attr);
  if (!v) return fallback;
  return parse_on_off(*v);
}

std::optional<bool> read_on_off_loose(const xmlNode* element) {
  if (element == nullptr) return std::nullopt;
  auto v = xml::attr(element, "w:val");
  if (!v) return true;
  std::string s(strip_space(*v));
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return !(s == "0" || s == "false" || s == "off");
}

namespace {
struct AlignName {
  Alignment value;
  std::string_view xml;
};
constexpr AlignName ALIGN_NAMES[] = {
    {Alignment::Left, "left"},
    {Alignment::Center, "center"},
    {Alignment::Right, "right"},
    {Alignment::Both, "both"},
    {Alignment::Distribute, "distribute"},
    {Alignment::MediumKashida, "mediumKashida"},
    {Alignment::HighKashida, "highKashida"},
    {Alignment::LowKashida, "lowKashida"},
    {Alignment::ThaiDistribute, "thaiDistribute"},
};
}  // namespace

Alignment parse_alignment(std::string_view text) {
  for (const auto& a : ALIGN_NAMES)
    if (a.xml == text) return a.value;
  // Strict documents (and newer Transitional ones) write the logical names.
  if (text == "start") return Alignment::Left;
  if (text == "end") return Alignment::Right;
  throw ValueError("'" + std::string(text) + "' is not a valid alignment value");
}

std::string_view alignment_xml(Alignment a) {
  for (const auto& n : ALIGN_NAMES)
    if (n.value == a) return n.xml;
  return "left";
}

std::optional<Alignment> read_alignment(const xmlNode* jc) {
  if (jc == nullptr) return std::nullopt;
  return parse_alignment(required_attr(jc, "w:val"));
}

LineRule parse_line_rule(std::string_view text) {
  if (text == "auto") return LineRule::Auto;
  if (text == "exact") return LineRule::Exact;
  if (text == "atLeast") return LineRule::AtLeast;
  throw ValueError("'" + std::string(text) + "' is not a valid line spacing rule");
}

std::string_view line_rule_xml(LineRule r) {
  switch (r) {
    case LineRule::Exact:
      return "exact";
    case LineRule::AtLeast:
      return "atLeast";
    case LineRule::Auto:
      break;
  }
  return "auto";
}

Orientation parse_orientation(std::string_view text) {
  if (text == "portrait") return Orientation::Portrait;
  if (text == "landscape") return Orientation::Landscape;
  throw ValueError("'" + std::string(text) + "' is not a valid page orientation");
}

std::string_view orientation_xml(Orientation o) {
  return o == Orientation::Landscape ? "landscape" : "portrait";
}

std::string required_attr(const xmlNode* element, const xml::QName& attr) {
  auto v = xml::attr(element, attr);
  if (!v)
    throw ValueError("required '" + std::string(attr.prefix) + (attr.prefix.empty() ? "" : ":") +
                     std::string(attr.local) + "' attribute not present on element " +
                     std::string(xml::local_name(element)));
  return *v;
}

std::optional<std::string> val_of(const xmlNode* element) {
  if (element == nullptr) return std::nullopt;
  return xml::attr(element, "w:val");
}

}  // namespace tess::ooxml
