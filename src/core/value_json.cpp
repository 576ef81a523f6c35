/*
 * Converts between Value trees, nlohmann ordered_json trees and JSON text. On the way out, to_json
 * turns a Value into an ordered_json, write_json renders that recursively into one growing string,
 * and dump_json may pass the finished text through a second step that escapes non-ASCII
 * characters. On the way in, parse_json_text skips ordered_json: a JsonReader walks the bytes once
 * and builds the Value directly. Its parse methods share the cursor pos_ and the running count
 * values_, and each one leaves pos_ just past what it consumed, which the next one relies on.
 * Syntax errors and exceeded limits leave through fail, which throws.
 */
#include "core/value_json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"

namespace tess::core {

using nlohmann::ordered_json;

namespace {

// Strings are used as they are, and bools and None take their JSON spellings. Everything else goes
// through py_str, so different keys can yield the same text: the int 1 and the string "1" both
// become "1".
std::string json_key(const Value& k) {
  switch (k.type()) {
    case Value::Type::Str:
      return k.as_str();
    case Value::Type::Bool:
      return k.as_bool() ? "true" : "false";
    case Value::Type::None:
      return "null";
    default:
      return py_str(k);
  }
}

// --- Writer -------------------------------------------------------------------------------

void write_string(std::string& out, std::string_view raw) {
  static const char* hex = "0123456789abcdef";
  // Invalid bytes are replaced before the loop, because the loop copies bytes from 0x80 up
  // unchanged and so depends on them forming whole UTF-8 sequences.
  std::string s = utf8_replace_invalid(raw);
  out.push_back('"');
  for (char ch : s) {
    // Where char is signed, a byte such as 0xC3 is negative and would pass the c < 0x20 test
    // below, so the comparison and the shifts need the unsigned value.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

void newline(std::string& out, int indent, int level) {
  // Only a negative indent suppresses the line break. An indent of 0 still breaks lines, with no
  // leading spaces.
  if (indent < 0) return;
  out.push_back('\n');
  out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(level), ' ');
}

// The level argument is the number of containers already open around j. Members are placed at
// level + 1 and the closing bracket at level, so it lines up with the line that opened the
// container. Output is only ever appended to out.
void write_json(std::string& out, const ordered_json& j, int indent, int level) {
  switch (j.type()) {
    case ordered_json::value_t::null:
      out += "null";
      break;
    case ordered_json::value_t::boolean:
      out += j.get<bool>() ? "true" : "false";
      break;
    case ordered_json::value_t::number_integer:
      out += std::to_string(j.get<std::int64_t>());
      break;
    case ordered_json::value_t::number_unsigned:
      out += std::to_string(j.get<std::uint64_t>());
      break;
    case ordered_json::value_t::number_float: {
      double d = j.get<double>();
      out += std::isfinite(d) ? py_repr_double(d) : "null";
      break;
    }
    case ordered_json::value_t::string:
      write_string(out, j.get_ref<const std::string&>());
      break;
    case ordered_json::value_t::array: {
      // Empty arrays are finished here, before any call to newline, so that "[]" stays on one line
      // at every indent. Objects do the same with "{}".
      if (j.empty()) {
        out += "[]";
        break;
      }
      out.push_back('[');
      bool first = true;
      for (const auto& item : j) {
        // When indenting, a line break follows the comma at once, so the space is left out to
        // avoid trailing blanks. The one-line form has no break and needs the space.
        if (!first) out += indent < 0 ? ", " : ",";
        first = false;
        newline(out, indent, level + 1);
        write_json(out, item, indent, level + 1);
      }
      newline(out, indent, level);
      out.push_back(']');
      break;
    }
    case ordered_json::value_t::object: {
      if (j.empty()) {
        out += "{}";
        break;
      }
      out.push_back('{');
      bool first = true;
      for (const auto& [key, item] : j.items()) {
        if (!first) out += indent < 0 ? ", " : ",";
        first = false;
        newline(out, indent, level + 1);
        write_string(out, key);
        out += ": ";
        write_json(out, item, indent, level + 1);
      }
      newline(out, indent, level);
      out.push_back('}');
      break;
    }
    // Reached by the library's remaining kinds, such as binary and discarded values, which have no
    // JSON text form.
    default:
      throw TypeError("Object of this JSON type is not serializable");
  }
}

// --- Reader -------------------------------------------------------------------------------

// A recursive-descent reader with the error texts of Python's json module. Positions in
// messages count code points, as Python's str indexes do.
class JsonReader {
 public:
  // The reader keeps a view of the text and a reference to the limits and copies neither, so both
  // must outlive it. parse_json_text meets this by creating the reader and running it within one
  // expression.
  JsonReader(std::string_view s, const JsonLimits& limits) : s_(s), limits_(limits) {}

  Value parse_document() {
    // The size test comes first so that an oversized text is refused before the UTF-8 check has to
    // scan it.
    if (s_.size() > limits_.max_bytes) fail("Document too large", 0);
    check_utf8(s_);
    // The mark is well-formed UTF-8, so the encoding check has no reason to object to it. Without
    // this test parse_value would report a plain "Expecting value".
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") fail("Unexpected UTF-8 BOM (decode using utf-8-sig)", 0);
    skip_ws();
    Value v = parse_value(0);
    skip_ws();
    // Exactly one value may stand in the text, with whitespace around it. For "1 2" the cursor
    // stops at the 2 and the error names char 2.
    if (pos_ != s_.size()) fail("Extra data", pos_);
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& msg, std::size_t byte_pos) const {
    std::string_view before = s_.substr(0, byte_pos);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    auto nl = before.rfind('\n');
    std::size_t col = nl == std::string_view::npos ? cp_len(before) + 1 : cp_len(before.substr(nl + 1)) + 1;
    throw JSONDecodeError(msg + ": line " + std::to_string(line) + " column " + std::to_string(col) +
                          " (char " + std::to_string(cp_len(before)) + ")");
  }

  void skip_ws() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      ++pos_;
  }

  // Near the end of the text substr gives a shorter view, which simply compares unequal. It would
  // throw if pos_ were past the end, so callers must keep pos_ at or below the size.
  bool starts_with(std::string_view word) const { return s_.substr(pos_, word.size()) == word; }

  void count_value(std::size_t at) {
    // The count rises before the comparison, so exactly max_values values are accepted. Containers
    // count along with their members, but object keys do not: [1,2] uses three.
    if (++values_ > limits_.max_values) fail("Too many values", at);
  }

  // Expects whitespace to be skipped already and picks the parser from the first character. The
  // depth argument is the number of containers already open around this value.
  Value parse_value(std::size_t depth) {
    std::size_t at = pos_;
    count_value(at);
    if (pos_ >= s_.size()) fail("Expecting value", at);
    char c = s_[pos_];
    if (c == '"') return parse_string();
    if (c == '{' || c == '[') {
      // This limit also bounds the recursion through parse_array and parse_object, and with it the
      // stack. With a max_depth of 200, the 200th nested container opens at depth 199 and passes,
      // and the next one fails.
      if (depth >= limits_.max_depth) fail("Nesting too deep", at);
      return c == '{' ? parse_object(depth + 1) : parse_array(depth + 1);
    }
    // Literals are matched as prefixes. For "nullx" this returns None and leaves the x to the
    // caller, which then reports extra data or a missing delimiter.
    if (starts_with("null")) {
      pos_ += 4;
      return Value();
    }
    if (starts_with("true")) {
      pos_ += 4;
      return true;
    }
    if (starts_with("false")) {
      pos_ += 5;
      return false;
    }
    // Has to come before the number branch: "-Infinity" begins with a minus sign and would
    // otherwise fail there with a less helpful message.
    if (starts_with("NaN") || starts_with("Infinity") || starts_with("-Infinity"))
      fail("Non-finite number not allowed", at);
    if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
    fail("Expecting value", at);
  }

  // Finds the longest stretch that fits the JSON number grammar and only then converts it.
  // Whatever does not fit is left for the caller to reject: "01" reads as 0 and leaves "1", and
  // "1." reads as 1 and leaves the dot.
  Value parse_number() {
    std::size_t at = pos_;
    auto digit = [&](std::size_t i) { return i < s_.size() && s_[i] >= '0' && s_[i] <= '9'; };
    std::size_t i = pos_;
    if (s_[i] == '-') ++i;
    // Passing this test also shows that i lies inside the text, which the read on the next line
    // needs.
    if (!digit(i)) fail("Expecting value", at);
    if (s_[i] == '0') {
      ++i;
    } else {
      while (digit(i)) ++i;
    }
    bool is_float = false;
    if (i < s_.size() && s_[i] == '.' && digit(i + 1)) {
      is_float = true;
      ++i;
      while (digit(i)) ++i;
    }
    if (i < s_.size() && (s_[i] == 'e' || s_[i] == 'E')) {
      // The exponent is scanned with a separate index and accepted only if a digit follows. In
      // "2e+" i stays on the e, so the number remains the integer 2.
      std::size_t j = i + 1;
      if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
      if (digit(j)) {
        is_float = true;
        i = j;
        while (digit(i)) ++i;
      }
    }
    std::string_view text = s_.substr(at, i - at);
    pos_ = i;
    if (!is_float) {
      std::int64_t n = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), n);
      if (r.ec == std::errc()) return n;
      // Python keeps big integers exact; a double is the closest we hold.
    }
    double d = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    // from_chars gives the same error for too large and too small and leaves d untouched, so the
    // text itself must tell them apart. "1e400" is rejected, while "-1e-400" becomes -0.0 and
    // keeps its sign.
    if (r.ec == std::errc::result_out_of_range) {
      // Underflow reads as zero; overflow would be infinity.
      if (!is_tiny(text)) fail("Non-finite number not allowed", at);
      d = text[0] == '-' ? -0.0 : 0.0;
    }
    if (!std::isfinite(d)) fail("Non-finite number not allowed", at);
    return d;
  }

  // Whether an out-of-range number text is below the smallest double (not above the largest):
  // the decimal position of its first significant digit, exponent included, is not positive.
  static bool is_tiny(std::string_view text) {
    // Here lead is the decimal position of the first non-zero digit: 3 for "123", 0 for "0.5" and
    // -2 for "0.001". Adding the exponent gives the magnitude: "1e-400" gives 1 - 400 = -399, so
    // it is tiny, while "1e400" gives 401.
    std::size_t i = text[0] == '-' ? 1 : 0;
    long long lead = 0;
    std::size_t int_end = text.find_first_of(".eE", i);
    if (int_end == std::string_view::npos) int_end = text.size();
    std::string_view int_part = text.substr(i, int_end - i);
    auto nz = int_part.find_first_not_of('0');
    if (nz != std::string_view::npos) {
      lead = static_cast<long long>(int_part.size() - nz);
    } else if (int_end < text.size() && text[int_end] == '.') {
      std::size_t frac_end = text.find_first_of("eE", int_end);
      std::string_view frac = text.substr(
          int_end + 1, frac_end == std::string_view::npos ? std::string_view::npos : frac_end - int_end - 1);
      auto fz = frac.find_first_not_of('0');
      lead = fz == std::string_view::npos ? 0 : -static_cast<long long>(fz);
    }
    long long exp = 0;
    auto e = text.find_first_of("eE");
    if (e != std::string_view::npos) {
      std::size_t j = e + 1;
      bool neg = text[j] == '-';
      if (text[j] == '+' || text[j] == '-') ++j;
      // Stopping once exp reaches a billion keeps a very long exponent from overflowing. Its sign
      // still decides the result, since under the default byte limit lead stays far smaller than
      // that.
      for (; j < text.size() && exp < 1000000000LL; ++j) exp = exp * 10 + (text[j] - '0');
      if (neg) exp = -exp;
    }
    return lead + exp <= 0;
  }

  // Reads four hex digits at i without moving pos_, so the caller must advance the cursor itself.
  // Each digit shifts the earlier ones up by four bits: "00e9" gives 0xE9.
  unsigned read_hex4(std::size_t i, std::size_t err_at) {
    if (i + 4 > s_.size()) fail("Invalid \\uXXXX escape", err_at);
    unsigned v = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
      char h = s_[k];
      v <<= 4;
      if (h >= '0' && h <= '9')
        v |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        v |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        v |= static_cast<unsigned>(h - 'A' + 10);
      else
        fail("Invalid \\uXXXX escape", err_at);
    }
    return v;
  }

  // Starts with pos_ on the opening quote and ends with it after the closing one. It serves both
  // string values and object keys.
  std::string parse_string() {
    std::size_t begin = pos_;
    ++pos_;
    std::string out;
    while (true) {
      if (pos_ >= s_.size()) fail("Unterminated string starting at", begin);
      char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      // Raw control characters, line breaks included, must be written as escapes. The cast keeps
      // bytes from 0x80 up out of this test where char is signed.
      if (static_cast<unsigned char>(c) < 0x20) fail("Invalid control character at", pos_);
      if (c != '\\') {
        out.push_back(c);
        ++pos_;
        continue;
      }
      std::size_t esc = pos_;
      if (esc + 1 >= s_.size()) fail("Unterminated string starting at", begin);
      char e = s_[esc + 1];
      pos_ = esc + 2;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out.push_back(e);
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          char32_t cp = read_hex4(esc + 2, esc + 1);
          pos_ = esc + 6;
          if (cp >= 0xD800 && cp <= 0xDBFF && starts_with("\\u")) {
            std::size_t save = pos_;
            char32_t lo = read_hex4(pos_ + 2, pos_ + 1);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
              pos_ = save + 6;
            }
          }
          // A lone surrogate (Python keeps it) has no UTF-8 form: U+FFFD stands in.
          append_utf8(out, cp);
          break;
        }
        default:
          fail("Invalid \\escape", esc);
      }
    }
  }

  // The closing bracket is looked for only before the first item and after each item. After a
  // comma a value must follow, so "[1,]" fails with "Expecting value".
  Value parse_array(std::size_t depth) {
    ++pos_;
    List items;
    skip_ws();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return items;
    }
    while (true) {
      items.push_back(parse_value(depth));
      skip_ws();
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return items;
      }
      if (pos_ >= s_.size() || s_[pos_] != ',') fail("Expecting ',' delimiter", pos_);
      ++pos_;
      skip_ws();
    }
  }

  // As with arrays, "}" is accepted only right after "{" or after a member, so a trailing comma
  // ends in the property name error. The depth passed in already includes this object.
  Value parse_object(std::size_t depth) {
    ++pos_;
    Dict d;
    skip_ws();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return d;
    }
    while (true) {
      if (pos_ >= s_.size() || s_[pos_] != '"')
        fail("Expecting property name enclosed in double quotes", pos_);
      std::string key = parse_string();
      skip_ws();
      if (pos_ >= s_.size() || s_[pos_] != ':') fail("Expecting ':' delimiter", pos_);
      ++pos_;
      skip_ws();
      d.set(std::move(key), parse_value(depth));
      skip_ws();
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        return d;
      }
      if (pos_ >= s_.size() || s_[pos_] != ',') fail("Expecting ',' delimiter", pos_);
      ++pos_;
      skip_ws();
    }
  }

  std::string_view s_;
  const JsonLimits& limits_;
  std::size_t pos_ = 0;
  std::size_t values_ = 0;
};

}  // namespace

ordered_json to_json(const Value& v) {
  switch (v.type()) {
    case Value::Type::None:
      return nullptr;
    case Value::Type::Bool:
      return v.as_bool();
    case Value::Type::Int:
      return v.as_int();
    case Value::Type::Float:
      return v.as_float();
    case Value::Type::Str:
      return v.as_str();
    case Value::Type::List: {
      ordered_json arr = ordered_json::array();
      for (const auto& item : v.as_list()) arr.push_back(to_json(item));
      return arr;
    }
    case Value::Type::Dict: {
      ordered_json obj = ordered_json::object();
      // Python would write keys that print alike (1 and "1") twice; a JSON object holds one,
      // so the last value wins at the first key's place.
      for (const auto& [k, item] : v.as_dict()) obj[json_key(k)] = to_json(item);
      return obj;
    }
  }
  return nullptr;
}

void to_json(ordered_json& j, const Value& v) {
  j = to_json(v);
}

Value from_json(const ordered_json& j) {
  switch (j.type()) {
    case ordered_json::value_t::null:
      return Value();
    case ordered_json::value_t::boolean:
      return j.get<bool>();
    case ordered_json::value_t::number_integer:
      return j.get<std::int64_t>();
    case ordered_json::value_t::number_unsigned: {
      auto u = j.get<std::uint64_t>();
      // The range test must come before the cast: 9223372036854775807 stays an integer, while one
      // more no longer fits and becomes a double.
      if (u > static_cast<std::uint64_t>(INT64_MAX)) return static_cast<double>(u);
      return static_cast<std::int64_t>(u);
    }
    case ordered_json::value_t::number_float:
      return j.get<double>();
    case ordered_json::value_t::string:
      return j.get<std::string>();
    case ordered_json::value_t::array: {
      List items;
      items.reserve(j.size());
      for (const auto& item : j) items.push_back(from_json(item));
      return items;
    }
    case ordered_json::value_t::object: {
      Dict d;
      for (const auto& [k, item] : j.items()) d.set(k, from_json(item));
      return d;
    }
    default:
      throw TypeError("unsupported JSON value");
  }
}

namespace {

// Outside strings the writer puts only ASCII, so escaping every other character of the text
// escapes exactly those inside strings.
std::string escape_non_ascii(const std::string& json) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(json.size());
  auto unit = [&](char32_t u) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(u >> shift) & 0xF]);
  };
  for (char32_t c : utf8_to_u32(json)) {
    // Line breaks and indentation spaces are below this bound, so the layout from write_json
    // passes through unchanged.
    if (c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else if (c > 0xFFFF) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

}  // namespace

std::string dump_json(const ordered_json& j, int indent, bool ensure_ascii) {
  std::string out;
  write_json(out, j, indent, 0);
  return ensure_ascii ? escape_non_ascii(out) : out;
}

std::string dump_json(const Value& v, int indent) {
  return dump_json(to_json(v), indent);
}

Value parse_json_text(std::string_view text, const JsonLimits& limits) {
  return JsonReader(text, limits).parse_document();
}

}  // namespace tess::core
