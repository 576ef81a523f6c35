/*
 * Holds number formatting, rounding and parsing to Python's results. Most tests walk a table of
 * inputs and expected values, with the input or expected text streamed into the failure message.
 * Formatting and rounding work on the exact binary value of the double, which decides many of the
 * cases that look like ties in decimal. The parsers return an empty optional for text they refuse,
 * and one test repeats the main calls under a locale with a decimal comma.
 */
#include "core/number.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "core/errors.hpp"
#include "core/pyformat.hpp"
#include "core/value_json.hpp"

namespace tess::core {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// The text is the shortest that reads back as the same double. Exponent form starts at 1e16 and
// below 0.0001, so 1e15 is still written out and 1e-05 is not.
TEST(Number, ReprDoubleMatchesPython) {
  struct Case {
    double x;
    const char* repr;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {12.0, "12.0"},
      {0.1, "0.1"},
      {1e-05, "1e-05"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {1e16, "1e+16"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {123456789012345678.0, "1.2345678901234568e+17"},
      {1.5e20, "1.5e+20"},
      {1e22, "1e+22"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.1 + 0.2, "0.30000000000000004"},
      {2.675, "2.675"},
      {1.0 / 3.0, "0.3333333333333333"},
      {-1.5, "-1.5"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {kNan, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(py_repr_double(c.x), c.repr) << c.repr;
}

// The precision counts significant digits, and 0 acts as 1, so 2.5 gives "2". Rounding comes
// before the choice of form: 999999.5 rounds up to seven digits and so turns into "1e+06".
TEST(Number, FmtGMatchesPercentG) {
  struct Case {
    double x;
    int precision;
    const char* text;
  } cases[] = {
      {0.0001, 6, "0.0001"},
      {1e-05, 6, "1e-05"},
      {123456789, 6, "1.23457e+08"},
      {100000, 6, "100000"},
      {1e6, 6, "1e+06"},
      {0.5, 6, "0.5"},
      {12.0, 6, "12"},
      {2.5, 0, "2"},
      {1.0 / 3.0, 3, "0.333"},
      {-0.0, 6, "-0"},
      {1e100, 6, "1e+100"},
      {999999.5, 6, "1e+06"},
      {0.00001234, 6, "1.234e-05"},
      {1234.5, 2, "1.2e+03"},
      {0.000123456, 3, "0.000123"},
      {2.675, 3, "2.67"},
      {1e-300, 6, "1e-300"},
      {kInf, 6, "inf"},
      {-kInf, 6, "-inf"},
      {kNan, 6, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt_g(c.x, c.precision), c.text) << c.text;
}

// 2.675 is stored slightly below its decimal value and rounds down to 2.67, while 0.125 is exact,
// a true tie, and goes to the even digit, 0.12. A negative value that rounds to zero keeps its
// sign.
TEST(Number, FmtFixedMatchesPercentF) {
  struct Case {
    double x;
    int digits;
    const char* text;
  } cases[] = {
      {2.675, 2, "2.67"}, {0.125, 2, "0.12"}, {-0.001, 2, "-0.00"}, {1e20, 2, "100000000000000000000.00"},
      {0.5, 0, "0"},      {1.5, 0, "2"},      {2.5, 0, "2"},        {1234.5678, 3, "1234.568"},
      {-0.0, 1, "-0.0"},  {1e-7, 3, "0.000"}, {kInf, 2, "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt_fixed(c.x, c.digits), c.text) << c.text;
}

// Tk may switch LC_NUMERIC to a locale with a decimal comma; our number texts must not
// follow it. The machine may have no such locale installed, so the test builds one.
TEST(Number, FormattingIgnoresTheGlobalLocale) {
  std::string dir = ::testing::TempDir() + "tess_locale";
  std::string cmd =
      "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "localedef unavailable";
  // The C library searches LOCPATH for locales, so it has to be set before setlocale asks for the
  // new one.
  setenv("LOCPATH", dir.c_str(), 1);
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string that the pointer
  // refers to.
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    // Skipping leaves the test here, so the environment is restored first.
    unsetenv("LOCPATH");
    GTEST_SKIP() << "no locale with a decimal comma";
  }
  char buf[32];
  // Proves that the switch took effect; otherwise the checks below would pass without testing
  // anything.
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  EXPECT_STREQ(buf, "1,5");  // the trap we avoid
  EXPECT_EQ(py_repr_double(1.5), "1.5");
  EXPECT_EQ(fmt_g(1.5), "1.5");
  EXPECT_EQ(fmt_fixed(1.5, 2), "1.50");
  EXPECT_EQ(round_half_even(2.675, 2), 2.67);
  EXPECT_EQ(py_parse_float("1.5"), 1.5);
  EXPECT_EQ(py_parse_float("1,5"), std::nullopt);
  EXPECT_EQ(py_format("%.2f|%g|%e|%s", {1.5, 2.5, 1.5, 0.5}), "1.50|2.5|1.500000e+00|0.5");
  EXPECT_EQ(dump_json(Value(List{1.5})), "[\n  1.5\n]");
  EXPECT_EQ(parse_json_text("1.5"), Value(1.5));
  // The locale belongs to the whole process, so later tests would inherit the comma.
  std::setlocale(LC_NUMERIC, saved.c_str());
  unsetenv("LOCPATH");
}

// Negative ndigits round to the left of the point. With -2, 1250.0 is a tie between 12 and 13
// hundreds and goes to the even 1200, while 1250.4 lies past the middle and goes to 1300. In the
// same way 50.0 gives 0 and 150.0 gives 200.
TEST(Number, RoundHalfEvenOnTheBinaryValue) {
  struct Case {
    double x;
    int ndigits;
    double expected;
  } cases[] = {
      {2.675, 2, 2.67},
      {0.125, 2, 0.12},
      {2.5, 0, 2.0},
      {3.5, 0, 4.0},
      {-2.5, 0, -2.0},
      {0.5, 0, 0.0},
      {0.285, 2, 0.28},
      {1.005, 2, 1.0},
      {1250.0, -2, 1200.0},
      {1350.0, -2, 1400.0},
      {1250.4, -2, 1300.0},
      {123.456, -1, 120.0},
      {15.0, -1, 20.0},
      {25.0, -1, 20.0},
      {49.0, -2, 0.0},
      {50.0, -2, 0.0},
      {51.0, -2, 100.0},
      {150.0, -2, 200.0},
      {1e300, -300, 1e300},
      {1.0000000000000002, 15, 1.0},
      {5e-324, 323, 0.0},
      {5e-324, 324, 5e-324},
      {12.345, -400, 0.0},
      // Whole numbers keep every place they have.
      {12.0, 1, 12.0},
      {-7.0, 3, -7.0},
      {4503599627370497.0, 2, 4503599627370497.0},
      {1e300, 2, 1e300},
  };
  for (const auto& c : cases)
    EXPECT_EQ(round_half_even(c.x, c.ndigits), c.expected) << c.x << " " << c.ndigits;
  // The sign of zero survives, as in Python.
  EXPECT_TRUE(std::signbit(round_half_even(-0.001, 2)));
  // NaN compares unequal even to itself, so it cannot sit in the table.
  EXPECT_TRUE(std::isnan(round_half_even(kNan, 2)));
  EXPECT_EQ(round_half_even(kInf, 2), kInf);
  // To the nearest 1e308 this would be 2e308, which no double can hold.
  EXPECT_THROW(round_half_even(1.7976931348623157e308, -308), OverflowError);
}

// An underscore is accepted only between two digits, so "1_0" reads as 10 while "1_", "1__0" and
// "1._5" are refused. Unicode digits and surrounding Unicode spaces count like their ASCII forms.
// Overflow is refused, but underflow gives zero.
TEST(Number, ParseFloatFollowsPythonGrammar) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {" 1.5 ", 1.5},
      {"1_0", 10.0},
      {"1__0", std::nullopt},
      {"_1", std::nullopt},
      {"1_", std::nullopt},
      {"+.5", 0.5},
      {"5.", 5.0},
      {".", std::nullopt},
      {"1e5", 100000.0},
      {"1E-3", 0.001},
      {"1e", std::nullopt},
      {"1e1_0", 1e10},
      {"1_000.000_1", 1000.0001},
      {"1._5", std::nullopt},
      {"1_.5", std::nullopt},
      {"-0", -0.0},
      {"1e-400", 0.0},
      {"\u00a01.5\u3000", 1.5},
      {"\u0085"
       "2\u2028",
       2.0},
      {" \t\n\r\v\f2\r\n", 2.0},
      {"\u0661\u0662\u0663", 123.0},  // Arabic-Indic digits
      {"\u0661.\u0665", 1.5},
      {"0x10", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"1,5", std::nullopt},
      {"1in", std::nullopt},
      {"1 2", std::nullopt},
      {"1\u00a02", std::nullopt},
      // float() strips only ASCII whitespace after mapping Unicode spaces: U+001C stays.
      {"\x1c"
       "2",
       std::nullopt},
      {"2\x1f", std::nullopt},
      // Non-finite values are refused (Python would give nan/inf).
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"-Infinity", std::nullopt},
      {"1e400", std::nullopt},
      {"\xff"
       "1",
       std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(py_parse_float(c.text), c.value) << c.text;
  // The table cannot check this sign, since -0.0 == 0.0 holds.
  EXPECT_TRUE(std::signbit(*py_parse_float("-1e-400")));
  // The 1 stands at decimal place 401, so the value is 1e-401 times 1e400, or 0.1. A large
  // exponent alone must not be taken for overflow.
  std::string tiny = "0." + std::string(400, '0') + "1e400";
  EXPECT_EQ(py_parse_float(tiny), 0.1);
}

// Differs from py_parse_float in what it lets through: the words for infinity and NaN in either
// case, and numbers too large for a double, which become infinite with their sign.
TEST(Number, ParseFloatAnyKeepsNonFiniteResults) {
  constexpr double INF = std::numeric_limits<double>::infinity();
  // The last text starts with a full-width digit one, so mapped digits take the overflow path too.
  for (const char* text : {"inf", " INF ", "+Infinity", "1e400", "\uff11e999"})
    EXPECT_EQ(py_parse_float_any(text), INF) << text;
  for (const char* text : {"-inf", "-infinity", "-1e400"}) EXPECT_EQ(py_parse_float_any(text), -INF) << text;
  for (const char* text : {"nan", "-NaN", " nan "}) {
    const auto v = py_parse_float_any(text);
    // Stops here on an empty result, which must not be dereferenced below.
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_TRUE(std::isnan(*v)) << text;
  }
  // Everything else reads as float() reads it.
  EXPECT_EQ(py_parse_float_any("\uff11\uff12"), 12.0);
  EXPECT_EQ(py_parse_float_any("1_0.5"), 10.5);
  // The words must match as a whole: trailing characters, an inner space or a second sign make the
  // text invalid.
  for (const char* text : {"", ".", "1,5", "12pt", "infx", "nan1", "0x10", "in f", "--inf"})
    EXPECT_EQ(py_parse_float_any(text), std::nullopt) << text;
}

// The lowest value has a magnitude one above the highest, so a parser that reads the digits as a
// positive int64 and then negates would lose it. Fractions and exponents are refused even when the
// value is whole, as in "2.0" and "1e3".
TEST(Number, ParseIntFollowsPythonGrammar) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"42", 42},
      {" -7 ", -7},
      {"+1_000", 1000},
      {"007", 7},
      {"0_0", 0},
      {"\u0663", 3},
      {"\U0001D7D9\U0001D7DA", 12},  // mathematical double-struck digits
      {"\u20031\u2003", 1},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},  // Python has big ints; we refuse
      {"2.0", std::nullopt},
      {"1__0", std::nullopt},
      {"1_", std::nullopt},
      {"", std::nullopt},
      {"1e3", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"\x1c"
       "2",
       std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(py_parse_int(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace tess::core
