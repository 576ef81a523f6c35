// Python's number texts and number parsing, independent of the C locale.
//
// Tk may change LC_NUMERIC, so nothing here uses printf/strtod under the global locale:
// formatting goes through std::to_chars, parsing through std::from_chars.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tess::core {

// repr(float): shortest round-trip digits, ".0" on whole numbers, exponent form when the
// decimal exponent is < -4 or >= 16 ("1e-05", "1e+16", "1.5e+20"); "inf", "-inf", "nan".
std::string py_repr_double(double x);

// "%.<precision>g" % x (precision 0 counts as 1): "12", "0.0001", "1e-05", "1.23457e+08".
std::string fmt_g(double x, int precision = 6);

// "%.<digits>f" % x, rounded on the exact binary value: fmt_fixed(2.675, 2) == "2.67".
std::string fmt_fixed(double x, int digits);

// round(x, ndigits): half to even on the exact binary value (2.675 -> 2.67, 0.125 -> 0.12,
// 2.5 -> 2.0 with ndigits 0); ndigits may be negative (round(1250.0, -2) == 1200.0).
// Non-finite x is returned as is. OverflowError when the result does not fit a double.
double round_half_even(double x, int ndigits = 0);

// float(text) with Python's grammar: Unicode whitespace around, a sign, digits with single
// "_" between them, Unicode decimal digits, optional fraction and exponent. NaN, infinity
// and values that overflow to infinity are refused (nullopt), as are hex and empty texts.
std::optional<double> py_parse_float(std::string_view text);

// float(text) exactly as Python reads it, non-finite results included: "nan", "inf" and
// "infinity" in any case (signed), and values that overflow to infinity ("1e999").
std::optional<double> py_parse_float_any(std::string_view text);

// int(text) in base 10 with the same lenient grammar ("  +1_000 ", "007", Unicode digits);
// "2.0" is refused, and so is any value outside the int64 range.
std::optional<std::int64_t> py_parse_int(std::string_view text);

}  // namespace tess::core
