/*
 * Turns the text of one YAML document into a core::Value. load_yaml first checks the characters,
 * then runs the parser over the text once to count documents and events, and only then lets
 * yaml-cpp build the node tree that Converter walks. Plain scalars go through matchers that decide
 * the type and constructors that compute the value, while quoted and tagged scalars bypass the
 * matchers. The event pass and the conversion work from the same YamlLimits, and refusals go
 * through fail(), which throws core::ValueError.
 */
#include "engine/targets/yaml_reader.hpp"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.hpp"
#include "core/unicode.hpp"

namespace tess::engine::targets {
namespace {

constexpr std::string_view TAG_PREFIX = "tag:yaml.org,2002:";

[[noreturn]] void fail(const std::string& msg) {
  throw core::ValueError(msg);
}

// Refuses invalid UTF-8 (with Python's decoding message) and the characters a YAML stream may not hold (C0
// and C1 controls other than tab, line feed, carriage return and NEL; DEL; U+FFFE and U+FFFF).
void check_stream_characters(std::string_view s) {
  try {
    core::check_utf8(s);
  } catch (const core::UnicodeDecodeError& e) {
    fail(e.what());
  }
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t at = i;
    // decode_utf8_at moves i past the character, so the loop advances only through this call and
    // the start is kept in at for the message. The result is dereferenced without a test because
    // check_utf8 has already accepted the whole text.
    const char32_t cp = *core::decode_utf8_at(s, i);
    // U+FEFF lies between U+E000 and U+FFFD, so a byte-order mark passes this test.
    const bool printable = cp == 0x09 || cp == 0x0A || cp == 0x0D || (cp >= 0x20 && cp <= 0x7E) ||
                           cp == 0x85 || (cp >= 0xA0 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
                           cp >= 0x10000;
    if (!printable) {
      char buf[128];
      std::snprintf(buf, sizeof buf,
                    "unacceptable character #x%04x: special characters are not allowed (position %zu)",
                    static_cast<unsigned>(cp), at);
      fail(buf);
    }
  }
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// --- The YAML 1.1 implicit types of plain scalars -------------------------------------------------------

bool is_bool_word(std::string_view s) {
  // Only these three spellings of each word count, so a plain yEs stays text; with an explicit
  // bool tag it is accepted in any case.
  static constexpr std::string_view BOOL_WORDS[] = {"yes",  "Yes",  "YES",  "no",    "No",    "NO",
                                                    "true", "True", "TRUE", "false", "False", "FALSE",
                                                    "on",   "On",   "ON",   "off",   "Off",   "OFF"};
  for (auto w : BOOL_WORDS)
    if (s == w) return true;
  return false;
}

// Expects a lower-cased word already known to be a boolean, since any text other than the three
// true words gives false.
bool bool_value(std::string_view lower) {
  return lower == "yes" || lower == "true" || lower == "on";
}

// Cursor helpers over a scalar.
struct Scan {
  // A failed eat() leaves i where it was, so callers can try alternatives one after the other and
  // test done() at the end.
  std::string_view s;
  std::size_t i = 0;
  bool done() const { return i == s.size(); }
  bool eat(char c) {
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
  bool eat_sign() { return eat('-') || eat('+'); }
  // [set]* ; returns the count consumed.
  template <class Pred>
  std::size_t run(Pred p) {
    // The count may be zero, so a caller that needs at least one character has to check it.
    std::size_t k = 0;
    while (i < s.size() && p(s[i])) ++i, ++k;
    return k;
  }
};

bool digit_or_us(char c) {
  return is_digit(c) || c == '_';
}

// (?:[eE][-+][0-9]+)?
void opt_exponent(Scan& sc) {
  // An incomplete exponent is given back whole: in 1.5e5 the sign is missing, the position returns
  // to the e, the caller's done() fails and the scalar stays text.
  std::size_t save = sc.i;
  if (sc.eat('e') || sc.eat('E')) {
    if (sc.eat_sign() && sc.run(is_digit) > 0) return;
  }
  sc.i = save;
}

// (?::[0-5]?[0-9])+ ; true when at least one group matched.
bool sexagesimal_groups(Scan& sc) {
  bool any = false;
  for (;;) {
    std::size_t save = sc.i;
    if (!sc.eat(':')) break;
    std::size_t k = sc.run(is_digit);
    // With two digits, sc.i - 2 is the first of them, so 1:59 passes and 1:60 does not. On failure
    // the position returns to before the colon, and the caller then finds text left over.
    bool ok = (k == 1) || (k == 2 && sc.s[sc.i - 2] <= '5');
    if (!ok) {
      sc.i = save;
      break;
    }
    any = true;
  }
  return any;
}

bool matches_float(std::string_view s) {
  {  // [-+]?[0-9][0-9_]*\.[0-9_]*(?:[eE][-+][0-9]+)?
    // Each block starts a fresh Scan, since a failed attempt stops somewhere inside the text. The
    // dot is required even with an exponent, so 1e+3 stays text.
    Scan sc{s};
    sc.eat_sign();
    if (sc.i < s.size() && is_digit(s[sc.i])) {
      sc.run(digit_or_us);
      if (sc.eat('.')) {
        sc.run(digit_or_us);
        opt_exponent(sc);
        if (sc.done()) return true;
      }
    }
  }
  {  // \.[0-9][0-9_]*(?:[eE][-+][0-9]+)?
    // This form takes no sign: .5 is a float while -.5 stays text.
    Scan sc{s};
    if (sc.eat('.') && sc.i < s.size() && is_digit(s[sc.i])) {
      sc.run(digit_or_us);
      opt_exponent(sc);
      if (sc.done()) return true;
    }
  }
  {  // [-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\.[0-9_]*
    // Base 60 with a fraction, such as 1:30.5, which construct_float turns into 1 * 60 + 30.5 =
    // 90.5.
    Scan sc{s};
    sc.eat_sign();
    if (sc.i < s.size() && is_digit(s[sc.i])) {
      sc.run(digit_or_us);
      if (sexagesimal_groups(sc) && sc.eat('.')) {
        sc.run(digit_or_us);
        if (sc.done()) return true;
      }
    }
  }
  {  // [-+]?\.(?:inf|Inf|INF)
    Scan sc{s};
    sc.eat_sign();
    auto rest = s.substr(sc.i);
    if (rest == ".inf" || rest == ".Inf" || rest == ".INF") return true;
  }
  // Unlike infinity, not-a-number takes no sign here, so +.nan stays text.
  return s == ".nan" || s == ".NaN" || s == ".NAN";
}

bool matches_int(std::string_view s) {
  Scan base{s};
  base.eat_sign();
  // The sign is removed once, so each form below accepts one: -0x1F matches just as 0x1F does.
  auto rest = s.substr(base.i);
  auto all = [](std::string_view t, auto pred) {
    for (char c : t)
      if (!pred(c)) return false;
    return true;
  };
  if (rest.size() > 2 && rest.substr(0, 2) == "0b")
    return all(rest.substr(2), [](char c) { return c == '0' || c == '1' || c == '_'; });
  if (rest.size() > 2 && rest.substr(0, 2) == "0x")
    return all(rest.substr(2), [](char c) {
      return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '_';
    });
  // A leading zero commits the scalar to octal: 010 matches and becomes 8, while 08 returns false
  // at once and ends up as text.
  if (rest.size() > 1 && rest[0] == '0')
    return all(rest.substr(1), [](char c) { return (c >= '0' && c <= '7') || c == '_'; });
  if (rest == "0") return true;
  // The first group must start with 1 to 9, so 1:30 is an integer, while 0:30 was already refused
  // by the octal test.
  if (!rest.empty() && rest[0] >= '1' && rest[0] <= '9') {
    Scan sc{rest};
    sc.run(digit_or_us);
    if (sc.done()) return true;
    if (sexagesimal_groups(sc) && sc.done()) return true;
  }
  return false;
}

bool matches_timestamp(std::string_view s) {
  Scan sc{s};
  auto digits = [&](std::size_t lo, std::size_t hi) {
    // The whole stretch of digits is taken before it is counted, so a five-digit year cannot pass
    // as four digits with one left over.
    std::size_t k = sc.run(is_digit);
    return k >= lo && k <= hi;
  };
  if (!(digits(4, 4) && sc.eat('-'))) return false;
  std::size_t after_year = sc.i;
  if (digits(2, 2) && sc.eat('-') && digits(2, 2) && sc.done()) return true;
  // The date-only form needs two-digit months and days, but the form with a time allows one digit,
  // as in 2024-1-5 10:20:30, so matching restarts just after the year.
  sc.i = after_year;
  if (!(digits(1, 2) && sc.eat('-') && digits(1, 2))) return false;
  if (!(sc.eat('T') || sc.eat('t') || sc.run([](char c) { return c == ' ' || c == '\t'; }) > 0)) return false;
  if (!(digits(1, 2) && sc.eat(':') && digits(2, 2) && sc.eat(':') && digits(2, 2))) return false;
  if (sc.eat('.')) sc.run(is_digit);
  if (sc.done()) return true;
  sc.run([](char c) { return c == ' ' || c == '\t'; });
  if (sc.eat('Z')) return sc.done();
  if (!sc.eat_sign() || !digits(1, 2)) return false;
  // Offset minutes are optional but need two digits once a colon appears: +5 and +05:30 pass,
  // +05:3 does not.
  if (sc.eat(':') && !digits(2, 2)) return false;
  return sc.done();
}

std::string strip_underscores(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '_') out.push_back(c);
  return out;
}

// Digits in base b -> an int, or a float when the number leaves the 64-bit range (Python's ints are
// unbounded; a huge value still reads as a number rather than failing the whole form).
core::Value integer_from_digits(std::string_view digits, int b, int sign, const std::string& original) {
  // Text such as 0x_ matches the integer pattern but has no digits left once underscores are
  // stripped, so it fails here.
  if (digits.empty())
    fail("invalid literal for int() with base " + std::to_string(b) + ": '" + original + "'");
  // Two results run side by side: acc is exact up to 2^63, and approx is the double returned when
  // the exact one does not fit.
  unsigned __int128 acc = 0;
  double approx = 0.0;
  bool overflow = false;
  for (char c : digits) {
    // 99 exceeds both the decimal and the hexadecimal base, so the next test refuses a character
    // that is no digit, just as it refuses 9 in base 8.
    int d = is_digit(c)              ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : 99;
    if (d >= b) fail("invalid literal for int() with base " + std::to_string(b) + ": '" + original + "'");
    approx = approx * b + d;
    if (!overflow) {
      acc = acc * static_cast<unsigned>(b) + static_cast<unsigned>(d);
      // The limit is 2^63, one above the largest int64, because -2^63 is still a valid result. acc
      // stops growing once past it, so it cannot wrap in 128 bits.
      if (acc > static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()) + 1) overflow = true;
    }
  }
  if (!overflow) {
    if (sign < 0) {
      // 2^63 does not fit a positive int64 that could be negated, so the minimum is returned
      // directly.
      if (acc == static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()) + 1)
        return core::Value(std::numeric_limits<std::int64_t>::min());
      return core::Value(-static_cast<std::int64_t>(acc));
    }
    // Positive 9223372036854775808 (2^63) fails this test without overflow being set, and leaves
    // as a float below.
    if (acc <= static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()))
      return core::Value(static_cast<std::int64_t>(acc));
  }
  return core::Value(sign * approx);
}

core::Value construct_int(std::string_view text) {
  std::string original(text);
  // 1_000 becomes 1000 for the arithmetic, while original keeps the text as written for error
  // messages.
  std::string v = strip_underscores(text);
  int sign = 1;
  if (!v.empty() && v[0] == '-') sign = -1;
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) v.erase(0, 1);
  if (v == "0") return core::Value(0);
  if (v.rfind("0b", 0) == 0) return integer_from_digits(std::string_view(v).substr(2), 2, sign, original);
  if (v.rfind("0x", 0) == 0) return integer_from_digits(std::string_view(v).substr(2), 16, sign, original);
  if (!v.empty() && v[0] == '0') return integer_from_digits(v, 8, sign, original);
  if (v.find(':') != std::string::npos) {
    // Base 60, most significant group first.
    core::Value total(0);
    double approx = 0.0;
    std::int64_t acc = 0;
    bool overflow = false;
    std::size_t start = 0;
    // The loop also runs when start equals the length, so a trailing colon yields an empty group,
    // which integer_from_digits refuses. After the last group start is one past the length, which
    // ends the loop.
    while (start <= v.size()) {
      std::size_t end = v.find(':', start);
      if (end == std::string::npos) end = v.size();
      core::Value part = integer_from_digits(std::string_view(v).substr(start, end - start), 10, 1, original);
      double pd = part.to_double();
      approx = approx * 60 + pd;
      // For 1:30:15 acc goes 1, 90, 5415. The builtins report overflow instead of wrapping
      // silently; once that happens acc is no longer touched or used, and approx supplies the
      // result.
      if (!overflow && part.is_int() && !__builtin_mul_overflow(acc, std::int64_t{60}, &acc) &&
          !__builtin_add_overflow(acc, part.as_int(), &acc)) {
      } else {
        overflow = true;
      }
      start = end + 1;
    }
    if (!overflow) return core::Value(sign * acc);
    return core::Value(sign * approx);
  }
  return integer_from_digits(v, 10, sign, original);
}

// Python float() of what the YAML float grammar left (sign and underscores removed); locale-independent.
double parse_decimal(const std::string& s, const std::string& original) {
  double value = 0.0;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  auto res = std::from_chars(first, last, value);
  // from_chars sets ptr to the end of the number even when the value is out of range, so leftover
  // characters are refused before the range is looked at.
  if (res.ptr != last || s.empty()) fail("could not convert string to float: '" + original + "'");
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow reads as infinity and underflow as zero, as Python's float() does.
    auto e = s.find('e');
    bool tiny = e != std::string::npos && e + 1 < s.size() && s[e + 1] == '-';
    return tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  if (res.ec != std::errc()) fail("could not convert string to float: '" + original + "'");
  return value;
}

core::Value construct_float(std::string_view text) {
  std::string original(text);
  // Lower-casing lets one comparison cover .inf, .Inf and .INF.
  std::string v = core::ascii_lower(strip_underscores(text));
  double sign = 1.0;
  if (!v.empty() && v[0] == '-') sign = -1.0;
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) v.erase(0, 1);
  if (v == ".inf") return core::Value(sign * std::numeric_limits<double>::infinity());
  if (v == ".nan") return core::Value(std::numeric_limits<double>::quiet_NaN());
  if (v.find(':') != std::string::npos) {
    double total = 0.0;
    std::size_t start = 0;
    while (start <= v.size()) {
      std::size_t end = v.find(':', start);
      if (end == std::string::npos) end = v.size();
      total = total * 60 + parse_decimal(v.substr(start, end - start), original);
      start = end + 1;
    }
    return core::Value(sign * total);
  }
  return core::Value(sign * parse_decimal(v, original));
}

[[noreturn]] void no_constructor(const std::string& tag) {
  fail("could not determine a constructor for the tag '" + tag + "'");
}

// The implicit type of a plain scalar, tried in the reader's order: bool, float, int, merge, null,
// timestamp, value.
core::Value resolve_plain(std::string_view s) {
  if (s.empty()) return core::Value();
  if (is_bool_word(s)) {
    return core::Value(bool_value(core::ascii_lower(s)));
  }
  if (matches_float(s)) return construct_float(s);
  if (matches_int(s)) return construct_int(s);
  // Converter::flatten takes plain << keys out of mappings beforehand, so << arrives here only in
  // another position, such as a list item.
  if (s == "<<") no_constructor(std::string(TAG_PREFIX) + "merge");
  if (s == "~" || s == "null" || s == "Null" || s == "NULL") return core::Value();
  if (matches_timestamp(s)) return core::Value(std::string(s));  // dates are kept as their text
  // Converter::convert handles a plain = used as a key, so this refuses it as a mapping value or
  // list item.
  if (s == "=") no_constructor(std::string(TAG_PREFIX) + "value");
  return core::Value(std::string(s));
}

core::Value construct_tagged_scalar(const std::string& tag, const std::string& text) {
  // An explicit tag picks the constructor directly, so the text need not match the implicit
  // patterns: !!float 3 gives 3.0 and !!str 12 stays text, while !!int 12a reaches
  // integer_from_digits and fails.
  if (tag.rfind(TAG_PREFIX, 0) == 0) {
    std::string_view t = std::string_view(tag).substr(TAG_PREFIX.size());
    if (t == "str") return core::Value(text);
    if (t == "null") return core::Value();
    if (t == "bool") {
      const std::string lower = core::ascii_lower(text);
      if (lower == "yes" || lower == "no" || lower == "true" || lower == "false" || lower == "on" ||
          lower == "off")
        return core::Value(bool_value(lower));
      fail("invalid boolean value: '" + text + "'");
    }
    if (t == "int") {
      if (text.empty()) fail("invalid literal for int() with base 10: ''");
      return construct_int(text);
    }
    if (t == "float") {
      if (text.empty()) fail("could not convert string to float: ''");
      return construct_float(text);
    }
    if (t == "timestamp") return core::Value(text);
  }
  // Reached for local tags and for standard tags without a case above, such as binary.
  no_constructor(tag);
}

// Walks the node tree recursively and builds the value. An instance serves one load, because
// nodes_ keeps growing. An alias leads to the anchored node, so each use of it is converted and
// counted again.
class Converter {
 public:
  explicit Converter(const YamlLimits& limits) : limits_(limits) {}

  core::Value convert(const YAML::Node& node, std::size_t depth) {
    count();
    // The root has depth 0 and the comparison is strict, so with the default limit depth 100
    // passes and 101 fails. An anchor that contains itself would otherwise recurse without end.
    if (depth > limits_.max_depth)
      fail("the YAML document is nested too deeply (more than " + std::to_string(limits_.max_depth) +
           " levels)");
    const std::string& tag = node.Tag();
    switch (node.Type()) {
      case YAML::NodeType::Undefined:
      case YAML::NodeType::Null:
        if (tag.empty() || tag == "?" || tag == "!") return core::Value();
        // A null node with an explicit tag is treated as empty text: !!str gives an empty string,
        // while !!int fails.
        return construct_tagged_scalar(tag, "");
      case YAML::NodeType::Scalar:
        // yaml-cpp marks an untagged plain scalar with ? and a quoted one with !, so only the
        // former is given an implicit type.
        if (tag == "?") return resolve_plain(node.Scalar());
        if (tag == "!") return core::Value(node.Scalar());
        return construct_tagged_scalar(tag, node.Scalar());
      case YAML::NodeType::Sequence: {
        if (!(tag == "?" || tag == "!" || tag == std::string(TAG_PREFIX) + "seq")) no_constructor(tag);
        core::List out;
        for (const auto& item : node) out.push_back(convert(item, depth + 1));
        return core::Value(std::move(out));
      }
      case YAML::NodeType::Map: {
        if (!(tag == "?" || tag == "!" || tag == std::string(TAG_PREFIX) + "map")) no_constructor(tag);
        std::vector<std::pair<YAML::Node, YAML::Node>> pairs;
        // The depth is passed on unchanged because expanding merge keys adds no level to the
        // result.
        flatten(node, pairs, depth);
        core::Dict out;
        // The order from flatten() matters: set() is called pair by pair, and the precedence of
        // merged keys relies on a later pair replacing an earlier one.
        for (auto& [k, v] : pairs) {
          // A plain "=" is a value marker in YAML 1.1; as a key it reads as the text "=".
          core::Value key = (k.IsScalar() && k.Tag() == "?" && k.Scalar() == "=")
                                ? (count(), core::Value("="))
                                : convert(k, depth + 1);
          if (key.is_list() || key.is_dict()) fail("found unhashable key while constructing a mapping");
          out.set(key, convert(v, depth + 1));
        }
        return core::Value(std::move(out));
      }
    }
    fail("unsupported YAML node");
  }

 private:
  void count() {
    // The counter is raised before the comparison, so exactly max_nodes counts are admitted and
    // the next one fails.
    if (++nodes_ > limits_.max_nodes)
      fail("the YAML document is too large (more than " + std::to_string(limits_.max_nodes) +
           " values once aliases are expanded)");
  }

  static bool is_merge_key(const YAML::Node& k) {
    // A quoted "<<" carries the tag ! and so remains an ordinary key.
    return k.IsScalar() && k.Tag() == "?" && k.Scalar() == "<<";
  }

  // The pairs of a mapping with its "<<" merge keys expanded: merged pairs come first, so the mapping's
  // own keys win; of several merged mappings the earlier one wins.
  void flatten(const YAML::Node& map, std::vector<std::pair<YAML::Node, YAML::Node>>& out,
               std::size_t depth) {
    // flatten() recurses into merged mappings without passing through convert(), so it needs its
    // own depth check; a mapping that merges itself would not end otherwise.
    if (depth > limits_.max_depth)
      fail("the YAML document is nested too deeply (more than " + std::to_string(limits_.max_depth) +
           " levels)");
    // Separate lists keep the mapping's own pairs after the merged ones even when << is written
    // last.
    std::vector<std::pair<YAML::Node, YAML::Node>> merged, own;
    for (const auto& kv : map) {
      // Pairs are charged here as well as in convert(), so repeated merging uses up the budget
      // too. {a: 1} costs 4: the map, the pair, the key and the value.
      count();
      if (!is_merge_key(kv.first)) {
        own.emplace_back(kv.first, kv.second);
        continue;
      }
      const YAML::Node& v = kv.second;
      if (v.IsMap()) {
        flatten(v, merged, depth + 1);
      } else if (v.IsSequence()) {
        std::vector<std::vector<std::pair<YAML::Node, YAML::Node>>> parts;
        for (const auto& sub : v) {
          if (!sub.IsMap()) fail("while constructing a mapping: expected a mapping for merging");
          parts.emplace_back();
          flatten(sub, parts.back(), depth + 1);
        }
        // Reversed so that the earliest mapping is applied last: for [{x: 1}, {x: 2}] the pairs
        // come out as x: 2, x: 1, and x ends as 1.
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
          merged.insert(merged.end(), it->begin(), it->end());
      } else {
        fail("while constructing a mapping: expected a mapping or list of mappings for merging");
      }
    }
    out.insert(out.end(), merged.begin(), merged.end());
    out.insert(out.end(), own.begin(), own.end());
  }

  const YamlLimits& limits_;
  std::size_t nodes_ = 0;
};

// Counts parser events without building nodes. yaml-cpp builds a document's whole tree before the converter
// can count it (a form of many small values would take gigabytes), and after a stray token such as the ","
// in "{a: 1}," it reports empty documents without end; a pass over the events bounds both.
class EventBudget : public YAML::EventHandler {
 public:
  explicit EventBudget(const YamlLimits& limits) : limits_(limits) {}

  void OnDocumentStart(const YAML::Mark&) override { tick(); }
  void OnDocumentEnd() override { tick(); }
  void OnNull(const YAML::Mark&, YAML::anchor_t) override { tick(); }
  // An alias costs one event whatever it points to; its expansion is charged later by Converter.
  void OnAlias(const YAML::Mark&, YAML::anchor_t) override { tick(); }
  void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {
    tick();
  }
  void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t,
                       YAML::EmitterStyle::value) override {
    tick();
  }
  void OnSequenceEnd() override { tick(); }
  void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {
    tick();
  }
  void OnMapEnd() override { tick(); }

 private:
  // With the default of 100000 nodes, event number 400001 fails.
  void tick() {
    // A value costs one event, a collection two: a stream of this many events holds more values than the
    // converter admits.
    if (++events_ > 4 * limits_.max_nodes)
      fail("the YAML document is too large (more than " + std::to_string(limits_.max_nodes) +
           " values once aliases are expanded)");
  }

  const YamlLimits& limits_;
  // Shared by all documents read through one handler, so a run of empty documents adds up as well.
  std::size_t events_ = 0;
};

// The number of documents in the stream, counting no further than two.
std::size_t count_documents(const std::string& text, const YamlLimits& limits) {
  // The parser reads from this stream, so it must be declared first and outlive the parser.
  std::istringstream in(text);
  YAML::Parser parser(in);
  EventBudget budget(limits);
  std::size_t docs = 0;
  while (docs < 2 && parser.HandleNextDocument(budget)) ++docs;
  return docs;
}

}  // namespace

core::Value load_yaml(std::string_view text, const YamlLimits& limits) {
  check_stream_characters(text);
  const std::string owned(text);
  std::size_t docs = 0;
  YAML::Node root;
  try {
    docs = count_documents(owned, limits);
    // The tree is built only after the event pass has stayed within budget and found exactly one
    // document. The text is therefore parsed twice.
    if (docs == 1) root = YAML::Load(owned);
  } catch (const YAML::DeepRecursion&) {
    // DeepRecursion is itself a YAML::Exception, so this handler has to come before the general
    // one.
    fail("the YAML document is nested too deeply");
  } catch (const YAML::Exception& e) {
    std::string msg = e.what();
    // Removes the library's 10-character prefix so that the message does not name it.
    if (msg.rfind("yaml-cpp: ", 0) == 0) msg.erase(0, 10);
    fail("invalid YAML: " + msg);
  }
  if (docs == 0) return core::Value();
  if (docs > 1) fail("expected a single document in the stream, but found another document");
  Converter conv(limits);
  return conv.convert(root, 0);
}

}  // namespace tess::engine::targets
