#include "core/pyformat.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>

#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"

namespace tess::core {
namespace {

struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = 0;
  // -1 means that no precision was written, which differs from 0: "%f" gives six decimals and
  // "%.0f" none, "%s" the whole text and "%.0s" nothing.
  int precision = -1;
  char type = 0;
};

std::string to_chars_prec(double x, std::chars_format fmt, int precision) {
  // The largest double has 309 digits before the point, so 400 chars beyond the precision leave
  // room for point and exponent too. to_chars therefore cannot run out of space, and r.ec is not
  // looked at.
  std::string buf(static_cast<std::size_t>(precision) + 400, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, fmt, precision);
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  return buf;
}

// Puts the decimal point in front of the exponent of a scientific form ("1e+05" -> "1.e+05"). One char is
// inserted, not the C string ".": g++ 12 at -O3 reports a false -Wrestrict overlap for
// std::string::insert(pos, const char*) (GCC bug 105329).
void point_before_exponent(std::string& s) {
  // s must hold an 'e', as every scientific form does; otherwise find gives npos and insert
  // throws.
  s.insert(s.find('e'), 1, '.');
}

// The magnitude of a finite, non-negative x in %e/%f/%g form.
std::string float_body(double x, const Spec& spec) {
  int prec = spec.precision < 0 ? 6 : spec.precision;
  char t = static_cast<char>(spec.type | 0x20);  // lower case
  std::string s;
  if (t == 'f') {
    s = to_chars_prec(x, std::chars_format::fixed, prec);
    if (spec.alt && prec == 0) s += ".";
  } else if (t == 'e') {
    s = to_chars_prec(x, std::chars_format::scientific, prec);
    if (spec.alt && prec == 0) point_before_exponent(s);
  } else if (!spec.alt) {
    s = fmt_g(x, prec);
  } else {
    // %#g keeps trailing zeros and the point.
    int p = prec == 0 ? 1 : prec;
    // The exponent is read from the rounded text, not worked out from x, because rounding can
    // carry. 9.99 with precision 2 becomes "1.0e+01", so exp is 1, the fixed form gets 2 - 1 - 1 =
    // 0 decimals, and the result is "10.".
    std::string sci = to_chars_prec(x, std::chars_format::scientific, p - 1);
    int exp = std::stoi(sci.substr(sci.find('e') + 1));
    if (exp >= -4 && exp < p) {
      s = to_chars_prec(x, std::chars_format::fixed, p - 1 - exp);
      if (s.find('.') == std::string::npos) s += ".";
    } else {
      s = sci;
      if (s.find('.') == std::string::npos) point_before_exponent(s);
    }
  }
  return spec.type >= 'A' && spec.type <= 'Z' ? ascii_upper(s) : s;
}

std::string ascii_repr(const Value& v) {
  std::string r = py_repr(v);
  std::string out;
  std::size_t i = 0;
  static const char* hex = "0123456789abcdef";
  while (i < r.size()) {
    // Keeps the start of the sequence, since decode_utf8_at moves i. The loop relies on that move
    // even when nothing could be decoded.
    std::size_t at = i;
    auto cp = decode_utf8_at(r, i);
    if (cp && *cp < 0x80) {
      out.push_back(static_cast<char>(*cp));
      continue;
    }
    // A byte that does not decode is shown by its own value, so 0xFF becomes "\xff".
    char32_t c = cp ? *cp : static_cast<unsigned char>(r[at]);
    int width = c < 0x100 ? 2 : c < 0x10000 ? 4 : 8;
    out += c < 0x100 ? "\\x" : c < 0x10000 ? "\\u" : "\\U";
    // Writes the highest hex digit first: for width 4 the shifts are 12, 8, 4 and 0.
    for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) out.push_back(hex[(c >> shift) & 0xF]);
  }
  return out;
}

class Formatter {
 public:
  // Format and arguments are held as views, so both must outlive the Formatter. The py_format
  // functions build it and run it within one expression.
  Formatter(std::string_view fmt, std::span<const Value> args) : fmt_(fmt), args_(args) {}

  std::string run() {
    std::string out;
    std::size_t i = 0;
    while (i < fmt_.size()) {
      std::size_t pct = fmt_.find('%', i);
      if (pct == std::string_view::npos) {
        out.append(fmt_.substr(i));
        break;
      }
      out.append(fmt_.substr(i, pct - i));
      i = convert(pct + 1, out);
    }
    // Values left over are an error, even for "%%" with one argument. Once a key has been used the
    // test is off, because the single Dict is looked into and not counted by next_.
    if (!mapping_ && next_ < args_.size())
      throw TypeError("not all arguments converted during string formatting");
    return out;
  }

 private:
  [[noreturn]] void incomplete() const { throw ValueError("incomplete format"); }

  const Value& next_arg() {
    if (next_ >= args_.size()) throw TypeError("not enough arguments for format string");
    return args_[next_++];
  }

  // Takes a width or precision from the arguments, ahead of the value itself: "%*.*f" uses (8, 2,
  // x) in that order. A bool counts as 0 or 1.
  int star_arg() {
    const Value& v = next_arg();
    if (!v.is_int() && !v.is_bool()) throw TypeError("* wants int");
    return static_cast<int>(v.is_bool() ? v.as_bool() : v.as_int());
  }

  // Parses one conversion starting after '%'; returns the index after it.
  std::size_t convert(std::size_t i, std::string& out) {
    if (i >= fmt_.size()) incomplete();
    const Value* mapped = nullptr;
    if (fmt_[i] == '(') {
      if (args_.size() != 1 || !args_[0].is_dict()) throw TypeError("format requires a mapping");
      int depth = 1;
      std::size_t k = i + 1;
      while (k < fmt_.size() && depth > 0) {
        // Nested brackets are counted, so "%(a(b))s" looks up "a(b)". k ends one past the closing
        // bracket, which makes the key k - i - 2 bytes long.
        if (fmt_[k] == '(') ++depth;
        if (fmt_[k] == ')') --depth;
        ++k;
      }
      if (depth > 0) throw ValueError("incomplete format key");
      mapped = &args_[0].as_dict().at(Value(fmt_.substr(i + 1, k - i - 2)));
      mapping_ = true;
      i = k;
    }
    Spec spec;
    // Flags may come in any order and may repeat. A '0' met here is a flag and not part of the
    // width, so "%05d" means zero padding to width 5.
    for (; i < fmt_.size(); ++i) {
      char f = fmt_[i];
      if (f == '-')
        spec.left = true;
      else if (f == '+')
        spec.plus = true;
      else if (f == ' ')
        spec.space = true;
      else if (f == '0')
        spec.zero = true;
      else if (f == '#')
        spec.alt = true;
      else
        break;
    }
    if (i < fmt_.size() && fmt_[i] == '*') {
      spec.width = star_arg();
      // A negative "*" width asks for left alignment: "%*d" with (-5, 42) gives "42" and three
      // spaces.
      if (spec.width < 0) {
        spec.left = true;
        spec.width = -spec.width;
      }
      ++i;
    } else {
      while (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9')
        spec.width = spec.width * 10 + (fmt_[i++] - '0');
    }
    if (i < fmt_.size() && fmt_[i] == '.') {
      ++i;
      // A point with no digits after it means precision 0, not the default.
      spec.precision = 0;
      if (i < fmt_.size() && fmt_[i] == '*') {
        spec.precision = std::max(0, star_arg());
        ++i;
      } else {
        while (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9')
          spec.precision = spec.precision * 10 + (fmt_[i++] - '0');
      }
    }
    while (i < fmt_.size() && (fmt_[i] == 'h' || fmt_[i] == 'l' || fmt_[i] == 'L')) ++i;
    if (i >= fmt_.size()) incomplete();
    spec.type = fmt_[i];
    // Tested before a value is fetched, so "%%" uses up no argument. Width and flags written in
    // between have no effect on the sign.
    if (spec.type == '%') {
      out.push_back('%');
      return i + 1;
    }
    const Value& v = mapped ? *mapped : next_arg();
    format_one(v, spec, i, out);
    return i + 1;
  }

  void format_one(const Value& v, Spec& spec, std::size_t at, std::string& out) {
    switch (spec.type) {
      case 's':
      case 'r':
      case 'a': {
        std::string s = spec.type == 's' ? py_str(v) : spec.type == 'r' ? py_repr(v) : ascii_repr(v);
        // The cut comes before the padding, so "%5.2s" of "abc" is three spaces and "ab".
        // cp_prefix counts code points and so does not split a UTF-8 sequence.
        if (spec.precision >= 0) s = std::string(cp_prefix(s, static_cast<std::size_t>(spec.precision)));
        pad_text(s, spec, out);
        return;
      }
      case 'c':
        pad_text(char_of(v), spec, out);
        return;
      case 'd':
      case 'i':
      case 'u':
        integer(v, spec, out);
        return;
      case 'x':
      case 'X':
      case 'o':
        based(v, spec, out);
        return;
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
        floating(v, spec, out);
        return;
      default: {
        // at counts bytes, but the message gives code points: in "é%q" the 'q' is byte 3 and index
        // 2.
        std::size_t cp_index = byte_to_cp_offset(fmt_, at);
        std::size_t next = at;
        char32_t c = decode_utf8_at(fmt_, next).value_or(static_cast<unsigned char>(fmt_[at]));
        std::string shown;
        append_utf8(shown, c);
        char code[16];
        std::snprintf(code, sizeof code, "%#x", static_cast<unsigned>(c));
        throw ValueError("unsupported format character '" + shown + "' (" + code + ") at index " +
                         std::to_string(cp_index));
      }
    }
  }

  // Accepts a code point as an int or bool, or a string of exactly one code point. The range is
  // tested on the 64-bit value, before the cast to char32_t could cut it.
  static std::string char_of(const Value& v) {
    std::string s;
    if (v.is_int() || v.is_bool()) {
      std::int64_t n = v.is_bool() ? v.as_bool() : v.as_int();
      if (n < 0 || n > 0x10FFFF) throw OverflowError("%c arg not in range(0x110000)");
      append_utf8(s, static_cast<char32_t>(n));
      return s;
    }
    if (v.is_str() && cp_len(v.as_str()) == 1) return v.as_str();
    throw TypeError("%c requires int or char");
  }

  static void pad_text(const std::string& s, const Spec& spec, std::string& out) {
    // Measured in code points, so "%3s" of "é" gets two spaces although the text has two bytes.
    // The zero flag plays no part here: "%05s" pads with spaces.
    std::size_t len = cp_len(s);
    std::size_t fill = spec.width > 0 && static_cast<std::size_t>(spec.width) > len ? spec.width - len : 0;
    if (!spec.left) out.append(fill, ' ');
    out += s;
    if (spec.left) out.append(fill, ' ');
  }

  // Sign, prefix and digits, padded as printf pads numbers.
  static void pad_number(bool negative, std::string_view prefix, std::string digits, const Spec& spec,
                         std::string& out) {
    // A minus sign goes first, and "+" wins over the space flag when both are given.
    std::string sign = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    std::size_t len = sign.size() + prefix.size() + digits.size();
    std::size_t fill = spec.width > 0 && static_cast<std::size_t>(spec.width) > len ? spec.width - len : 0;
    // Left alignment is tested before the zero flag and so overrides it; zeros on the right would
    // change the number.
    if (spec.left) {
      out += sign;
      out += prefix;
      out += digits;
      out.append(fill, ' ');
    } else if (spec.zero) {
      // Zeros go after sign and prefix: "%06d" of -42 gives "-00042", and "%#06x" of 255 gives
      // "0x00ff".
      out += sign;
      out += prefix;
      out.append(fill, '0');
      out += digits;
    } else {
      out.append(fill, ' ');
      out += sign;
      out += prefix;
      out += digits;
    }
  }

  // For integers the precision is the least number of digits: "%.3d" of 7 gives "007". It must run
  // before pad_number, which counts these zeros as part of the width.
  static void precision_zeros(std::string& digits, const Spec& spec) {
    if (spec.precision > 0 && digits.size() < static_cast<std::size_t>(spec.precision))
      digits.insert(0, static_cast<std::size_t>(spec.precision) - digits.size(), '0');
  }

  void integer(const Value& v, const Spec& spec, std::string& out) {
    bool negative = false;
    std::string digits;
    if (v.is_int() || v.is_bool()) {
      std::int64_t n = v.is_bool() ? v.as_bool() : v.as_int();
      negative = n < 0;
      // The negation is done on the unsigned value, because the magnitude of the lowest int64,
      // 2^63, does not fit a signed one.
      std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
      digits = std::to_string(mag);
    } else if (v.is_float()) {
      double d = v.as_float();
      if (std::isnan(d)) throw ValueError("cannot convert float NaN to integer");
      if (std::isinf(d)) throw OverflowError("cannot convert float infinity to integer");
      // -0.5 truncates to -0.0, which is not below zero, so it prints as "0" without a sign.
      double t = std::trunc(d);
      negative = t < 0;
      // The digits come from the double itself, so values past the int64 range print in full: 1e20
      // gives a 1 and twenty zeros.
      digits = fmt_fixed(std::fabs(t), 0);
    } else {
      throw TypeError(std::string("%") + spec.type + " format: a real number is required, not " +
                      py_type_name(v));
    }
    precision_zeros(digits, spec);
    pad_number(negative, "", std::move(digits), spec, out);
  }

  void based(const Value& v, const Spec& spec, std::string& out) {
    if (!v.is_int() && !v.is_bool())
      throw TypeError(std::string("%") + spec.type + " format: an integer is required, not " +
                      py_type_name(v));
    std::int64_t n = v.is_bool() ? v.as_bool() : v.as_int();
    bool negative = n < 0;
    std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    // 32 chars are enough: the largest 64-bit value takes 22 digits in octal, the longer of the
    // two bases.
    std::array<char, 32> buf{};
    int base = spec.type == 'o' ? 8 : 16;
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), mag, base);
    std::string digits(buf.data(), r.ptr);
    if (spec.type == 'X') digits = ascii_upper(digits);
    // Works on the bare digits, before the prefix is added, so "%#.4x" of 255 gives "0x00ff".
    precision_zeros(digits, spec);
    std::string prefix = !spec.alt ? "" : spec.type == 'o' ? "0o" : spec.type == 'x' ? "0x" : "0X";
    pad_number(negative, prefix, std::move(digits), spec, out);
  }

  void floating(const Value& v, const Spec& spec, std::string& out) {
    if (!v.is_number()) throw TypeError(std::string("must be real number, not ") + py_type_name(v));
    double d = v.to_double();
    bool upper = spec.type >= 'A' && spec.type <= 'Z';
    if (!std::isfinite(d)) {
      std::string body = std::isnan(d) ? "nan" : "inf";
      // Infinity keeps its sign, while a NaN is passed on as not negative whatever its sign bit.
      // Both still get the "+" or space flag and the width.
      pad_number(std::isinf(d) && d < 0, "", upper ? ascii_upper(body) : body, spec, out);
      return;
    }
    // signbit sees the sign of -0.0, which d < 0 would miss: "%.1f" gives "-0.0". float_body then
    // gets the magnitude alone.
    pad_number(std::signbit(d), "", float_body(std::fabs(d), spec), spec, out);
  }

  std::string_view fmt_;
  std::span<const Value> args_;
  std::size_t next_ = 0;
  bool mapping_ = false;
};

}  // namespace

std::string py_format(std::string_view fmt, std::initializer_list<Value> args) {
  // The span points into the initializer list, whose storage lasts until the end of the caller's
  // full expression, and the formatting is done by then.
  return Formatter(fmt, std::span<const Value>(args.begin(), args.size())).run();
}

std::string py_format(std::string_view fmt, const std::vector<Value>& args) {
  return Formatter(fmt, std::span<const Value>(args.data(), args.size())).run();
}

}  // namespace tess::core
