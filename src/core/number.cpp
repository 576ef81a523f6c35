/*
 * Converts numbers to and from text by Python's rules, and rounds doubles at a decimal place.
 * Formatting starts from std::to_chars, and the exponent of its scientific form picks the layout.
 * Parsing first brings the text to plain ASCII, then collects the digits and gives a cleaned
 * string to std::from_chars. Rounding goes through decimal text as well, so it works on the exact
 * stored value. Unreadable text gives an empty optional, while a rounded value too large for a
 * double throws OverflowError.
 */
#include "core/number.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "core/errors.hpp"
#include "core/unicode.hpp"

namespace tess::core {
namespace {

// Large enough for the exact expansion of any double: 309 integer digits, 1074 fraction
// digits, sign and point.
constexpr std::size_t EXACT_BUF = 1500;

// The buffer grows with the precision, so the digits asked for fit after the longest integer part.
// r.ptr marks the end of the text, and the unused rest is cut off.
std::string to_chars_str(double x, std::chars_format fmt, int precision) {
  std::string buf(EXACT_BUF + static_cast<std::size_t>(precision > 0 ? precision : 0), '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, fmt, precision);
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  return buf;
}

// Without a precision, to_chars writes the fewest digits that read back as the same double. In
// scientific form that is at most 24 characters: 17 digits, sign, point and an exponent such as
// "e-308".
std::string to_chars_shortest(double x, std::chars_format fmt) {
  std::array<char, 64> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, fmt);
  return std::string(buf.data(), r.ptr);
}

std::string non_finite(double x) {
  // NaN must be tested first: it compares false with 0 and would come out as "inf".
  if (std::isnan(x)) return "nan";
  return x < 0 ? "-inf" : "inf";
}

// The decimal exponent written after 'e' by to_chars in scientific form.
int sci_exponent(const std::string& s) {
  auto e = s.find('e');
  int exp = 0;
  // from_chars accepts a minus but no plus, so a '+' is stepped over: "1e+16" gives 16, "1e-05"
  // gives -5. The text must contain an 'e'.
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  return exp;
}

void strip_trailing_zeros(std::string& mantissa) {
  // Without a point the zeros are part of the number: "100" stays, while "1.500" becomes "1.5" and
  // "2.000" becomes "2".
  if (mantissa.find('.') == std::string::npos) return;
  while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
  if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
}

// Adds one unit in the last place of a string of decimal digits ("199" -> "200", "9" -> "10").
void increment_digits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  // Reached when every digit was a nine: "99" has become "00" and now turns into "100".
  digits.insert(digits.begin(), '1');
}

// round(x, -k) for k > 0: rounds the exact decimal expansion at the 10^k place.
double round_to_tens(double x, int k) {
  // 1074 fraction digits write any double exactly, so the tie test below sees the true value and
  // not a rounded one.
  std::string s = to_chars_str(x, std::chars_format::fixed, 1074);
  bool neg = s[0] == '-';
  if (neg) s.erase(0, 1);
  auto dot = s.find('.');
  std::string ip = s.substr(0, dot);
  std::string rest_frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  std::size_t kk = static_cast<std::size_t>(k);
  // The integer digits are split k places from the right. A number with no more than k of them
  // keeps "0", and its digits are padded on the left: 7 with k = 2 gives "0" and "07", which
  // rounds to 0, while 70 gives "0" and "70", which rounds to 100.
  std::string kept = ip.size() > kk ? ip.substr(0, ip.size() - kk) : "0";
  std::string rest =
      (ip.size() > kk ? ip.substr(ip.size() - kk) : std::string(kk - ip.size(), '0') + ip) + rest_frac;
  bool up = false;
  if (rest[0] > '5') {
    up = true;
  } else if (rest[0] == '5') {
    // A 5 followed only by zeros is a tie and goes to the even digit: with k = 2, 250 gives 200
    // and 350 gives 400, but 251 lies beyond the tie and gives 300.
    bool beyond = rest.find_first_not_of('0', 1) != std::string::npos;
    up = beyond || ((kept.back() - '0') % 2 == 1);
  }
  if (up) increment_digits(kept);
  std::string out = (neg ? "-" : "") + kept + std::string(kk, '0');
  double result = 0;
  auto r = std::from_chars(out.data(), out.data() + out.size(), result);
  // Rounding up can pass the largest double: 1.79e308 with k = 308 would become 2e308.
  if (r.ec == std::errc::result_out_of_range) throw OverflowError("rounded value too large to represent");
  return result;
}

bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// Python's float()/int() turn Unicode whitespace into spaces and Unicode decimal digits
// into ASCII, then strip ASCII whitespace only: U+001C-001F are not stripped here, although
// str.isspace() holds them. Returns false when anything else non-ASCII remains.
bool normalise_number_text(std::string_view text, std::string& out) {
  std::string ascii;
  ascii.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ascii.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // The loop relies on this call to move i past the character, as neither branch below does.
    std::optional<char32_t> cp = decode_utf8_at(text, i);
    if (!cp) return false;
    // A space inside the number survives the strip below, so the parsers refuse it as leftover
    // text.
    if (py_isspace(*cp)) {
      ascii.push_back(' ');
      continue;
    }
    int d = py_decimal_value(*cp);
    if (d < 0) return false;
    ascii.push_back(static_cast<char>('0' + d));
  }
  constexpr std::string_view ASCII_SPACE = " \t\n\r\v\f";
  auto first = ascii.find_first_not_of(ASCII_SPACE);
  // Blank text counts as normalised and gives an empty string; the parsers then refuse it for
  // having no digit.
  if (first == std::string::npos) {
    out.clear();
    return true;
  }
  auto last = ascii.find_last_not_of(ASCII_SPACE);
  out = ascii.substr(first, last - first + 1);
  return true;
}

// Reads digits with single underscores between them, appending the digits to out.
bool read_digit_part(std::string_view s, std::size_t& i, std::string& out) {
  // The part must begin with a digit, so "_1" fails. "1__2" and "1_" stop at the first underscore
  // with i left there, and the caller refuses the text because it was not read to its end.
  if (i >= s.size() || !is_ascii_digit(s[i])) return false;
  while (i < s.size()) {
    if (is_ascii_digit(s[i])) {
      out.push_back(s[i++]);
    } else if (s[i] == '_' && i + 1 < s.size() && is_ascii_digit(s[i + 1])) {
      ++i;
    } else {
      break;
    }
  }
  return true;
}

// The position of the first significant digit relative to the decimal point (1 for
// "1.0", 0 for "0.5", -1 for "0.05"), exponent included; clamped to avoid overflow.
long long decimal_magnitude(const std::string& int_digits, const std::string& frac_digits,
                            const std::string& exp_digits, bool exp_neg) {
  long long lead = 0;
  auto nz = int_digits.find_first_not_of('0');
  if (nz != std::string::npos) {
    lead = static_cast<long long>(int_digits.size() - nz);
  } else {
    auto fz = frac_digits.find_first_not_of('0');
    if (fz == std::string::npos) return 0;
    lead = -static_cast<long long>(fz);
  }
  long long exp = 0;
  for (char c : exp_digits) {
    exp = exp * 10 + (c - '0');
    // Stops a very long exponent before it can overflow; by then it is far outside the range of a
    // double.
    if (exp > 1000000000LL) break;
  }
  return lead + (exp_neg ? -exp : exp);
}

}  // namespace

std::string py_repr_double(double x) {
  if (!std::isfinite(x)) return non_finite(x);
  std::string s = to_chars_shortest(x, std::chars_format::scientific);
  int exp = sci_exponent(s);
  // repr() uses the exponent form below 1e-4 and from 1e16 on, and the shortest text already has
  // that shape: "1e-05", "1e+16".
  if (exp < -4 || exp >= 16) return s;
  bool neg = s[0] == '-';
  std::string digits;
  for (char c : s.substr(0, s.find('e')))
    if (is_ascii_digit(c)) digits.push_back(c);
  // decpt is the number of digits before the point. 123.45 has the digits "12345" and decpt 3;
  // 0.00012 has "12" and decpt -3, so three zeros follow "0."; 1500 has "15" and decpt 4, so two
  // zeros and ".0" are added.
  int decpt = exp + 1;
  int n = static_cast<int>(digits.size());
  std::string out = neg ? "-" : "";
  if (decpt <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-decpt), '0') + digits;
  } else if (decpt >= n) {
    out += digits + std::string(static_cast<std::size_t>(decpt - n), '0') + ".0";
  } else {
    out += digits.substr(0, static_cast<std::size_t>(decpt)) + "." +
           digits.substr(static_cast<std::size_t>(decpt));
  }
  return out;
}

std::string fmt_g(double x, int precision) {
  if (!std::isfinite(x)) return non_finite(x);
  int p = precision <= 0 ? 1 : precision;
  std::string sci = to_chars_str(x, std::chars_format::scientific, p - 1);
  // The exponent is read after rounding to p digits, since rounding may raise it: 999999.7 with p
  // = 6 becomes "1.00000e+06", so the result is "1e+06" and not "1000000".
  int exp = sci_exponent(sci);
  if (exp >= -4 && exp < p) {
    // This many decimals keeps p significant digits: 12.5 with p = 6 has exponent 1, so four
    // decimals give "12.5000", stripped to "12.5".
    std::string fixed = to_chars_str(x, std::chars_format::fixed, p - 1 - exp);
    strip_trailing_zeros(fixed);
    return fixed;
  }
  auto e = sci.find('e');
  std::string mantissa = sci.substr(0, e);
  strip_trailing_zeros(mantissa);
  return mantissa + sci.substr(e);
}

std::string fmt_fixed(double x, int digits) {
  if (!std::isfinite(x)) return non_finite(x);
  return to_chars_str(x, std::chars_format::fixed, digits < 0 ? 0 : digits);
}

double round_half_even(double x, int ndigits) {
  // Beyond these bounds every double is already exact, or rounds to zero.
  constexpr int MAX_DIGITS = 323;
  constexpr int MIN_DIGITS = -308;
  if (!std::isfinite(x) || x == 0.0 || ndigits > MAX_DIGITS) return x;
  // The product keeps the sign of x, so a negative number gives -0.0.
  if (ndigits < MIN_DIGITS) return 0.0 * x;
  if (ndigits < 0) return round_to_tens(x, -ndigits);
  // A whole number keeps every place it has (the usual case of lengths in points): no text round trip.
  if (std::fabs(x) < 0x1p53 && std::trunc(x) == x) return x;
  // The exact binary value is rounded, so 2.675 at two digits gives 2.67 (it is stored slightly
  // below), and the true tie 0.125 gives 0.12.
  std::string s = to_chars_str(x, std::chars_format::fixed, ndigits);
  double result = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), result);
  if (r.ec == std::errc::result_out_of_range) throw OverflowError("rounded value too large to represent");
  return result;
}

namespace {

// float(text); with `keep_non_finite`, "nan", "inf", "infinity" (any case) and values that
// overflow give NaN or a signed infinity as Python's float() does.
std::optional<double> parse_float_text(std::string_view text, bool keep_non_finite) {
  std::string s;
  if (!normalise_number_text(text, s)) return std::nullopt;
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (keep_non_finite) {
    std::string word = s.substr(i);
    for (char& c : word) c = ascii_lower(c);
    // A sign before "nan" is dropped, while an infinity keeps its own.
    if (word == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (word == "inf" || word == "infinity")
      return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  std::string int_digits, frac_digits, exp_digits;
  bool has_int = read_digit_part(s, i, int_digits);
  bool has_frac = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    has_frac = read_digit_part(s, i, frac_digits);
  }
  // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
  if (!has_int && !has_frac) return std::nullopt;
  bool exp_neg = false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_neg = s[i++] == '-';
    if (!read_digit_part(s, i, exp_digits)) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;

  // from_chars gets no underscores and no plus sign: ".5e+1_0" becomes "0.5e10". The minus is
  // applied at the end, so "-0" still gives -0.0.
  std::string clean = (int_digits.empty() ? "0" : int_digits);
  if (!frac_digits.empty()) clean += "." + frac_digits;
  if (!exp_digits.empty()) clean += std::string("e") + (exp_neg ? "-" : "") + exp_digits;
  double v = 0;
  auto r = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  // from_chars reports overflow and underflow with the same code, so the decimal magnitude tells
  // them apart: "1e400" has 401 and "1e-400" has -399.
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow gives a (signed) zero as in Python; overflow is infinity, refused unless kept.
    if (decimal_magnitude(int_digits, frac_digits, exp_digits, exp_neg) > 0) {
      if (!keep_non_finite) return std::nullopt;
      v = std::numeric_limits<double>::infinity();
    } else {
      v = 0.0;
    }
  } else if (r.ec != std::errc() || r.ptr != clean.data() + clean.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(v) && !keep_non_finite) return std::nullopt;
  return neg ? -v : v;
}

}  // namespace

std::optional<double> py_parse_float(std::string_view text) {
  return parse_float_text(text, false);
}

std::optional<double> py_parse_float_any(std::string_view text) {
  return parse_float_text(text, true);
}

std::optional<std::int64_t> py_parse_int(std::string_view text) {
  std::string s;
  if (!normalise_number_text(text, s)) return std::nullopt;
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  // The minus goes in with the digits because the lowest 64-bit value has no positive counterpart
  // that fits.
  std::string digits = neg ? "-" : "";
  if (!read_digit_part(s, i, digits) || i != s.size()) return std::nullopt;
  std::int64_t v = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // A value outside 64 bits gives an empty result, as unreadable text does.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
  return v;
}

}  // namespace tess::core
