/*
 * Holds py_format to the results of Python's % operator. One table pairs formats and arguments
 * with the text they must give, the other with the kind and message of the error they must raise.
 * A single Dict argument serves named fields such as %(a)s, while a plain %s prints that same Dict
 * whole.
 */
#include "core/pyformat.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/errors.hpp"

namespace tess::core {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Rounding works on the exact binary value: 2.675 is stored slightly below the tie and gives 2.67,
// while 12.25 is an exact tie and goes to the even 12.2. Widths and precisions of strings count
// code points, so a three-byte character under %5s gets four spaces.
TEST(PyFormat, MatchesPythonPercentOperator) {
  struct Case {
    const char* fmt;
    // Arguments are taken from left to right, and a * takes its own before the value: in {5, 1, 4,
    // 2} the widths are 5 and 4, the numbers 1 and 2.
    std::vector<Value> args;
    const char* expected;
  } cases[] = {
      {"%s|%r", {"a", "a"}, "a|'a'"},
      {"%d", {2.9}, "2"},
      {"%d", {-2.9}, "-2"},
      {"%i", {true}, "1"},
      {"%5d|%-5d|%05d", {42, 42, -42}, "   42|42   |-0042"},
      {"%+d % d", {5, 5}, "+5  5"},
      {"%.3d", {5}, "005"},
      {"%x %X %#x %o %#o", {255, 255, 255, 8, 8}, "ff FF 0xff 10 0o10"},
      {"%g %g %g", {12.0, 1e-5, 123456789.0}, "12 1e-05 1.23457e+08"},
      {"%.2f", {2.675}, "2.67"},
      {"%f", {1.5}, "1.500000"},
      {"%e", {12345.678}, "1.234568e+04"},
      {"%.2E", {0.000123}, "1.23E-04"},
      {"%#g", {1.5}, "1.50000"},
      {"%10.3f|", {3.14159}, "     3.142|"},
      {"%-10s|", {"abc"}, "abc       |"},
      {"%.2s", {"\u4e2d\u6587\u5b57"}, "\u4e2d\u6587"},
      {"%5s|", {"\u4e2d"}, "    \u4e2d|"},
      {"%010f", {kInf}, "0000000inf"},
      {"%F", {kInf}, "INF"},
      {"%+.1f", {-0.0}, "-0.0"},
      {"%s", {1.0}, "1.0"},
      {"%s", {Value()}, "None"},
      // Value(...) spelled out: clang reads a braced vector holding one vector as a copy of it.
      {"%s", {Value(List{1, "a"})}, "[1, 'a']"},
      {"%c%c", {65, "z"}, "Az"},
      {"100%%", {}, "100%"},
      {"%*d|%-*d", {5, 1, 4, 2}, "    1|2   "},
      {"%.*f", {2, 3.14159}, "3.14"},
      {"%d", {1e20}, "100000000000000000000"},
      {"%s %s", {true, 12}, "True 12"},
      {"%G", {1e-10}, "1E-10"},
      {"%r", {"it's"}, "\"it's\""},
      {"%a", {"\u00e9\u4e2d"}, "'\\xe9\\u4e2d'"},
      {"%08.3f", {-3.14159}, "-003.142"},
      {"%#.0f", {2.0}, "2."},
      {"%.0e", {12345.0}, "1e+04"},
      {"%#x", {0}, "0x0"},
      {"%x", {-255}, "-ff"},
      {"%+x", {255}, "+ff"},
      {"%05s|", {"ab"}, "   ab|"},
      {"%.0f", {0.5}, "0"},
      {"%-06d|", {3}, "3     |"},
      {"%(a)s-%(b)d", {Dict{{"a", "x"}, {"b", 2}}}, "x-2"},
      {"%s", {Dict{{"a", 1}}}, "{'a': 1}"},
      {"%.1f%%", {12.25}, "12.2%"},
  };
  for (const auto& c : cases) EXPECT_EQ(py_format(c.fmt, c.args), c.expected) << c.fmt;
  EXPECT_EQ(py_format("%s and %s", {"a", 1.5}), "a and 1.5");
}

TEST(PyFormat, ErrorsMatchPython) {
  struct Case {
    const char* fmt;
    std::vector<Value> args;
    const char* kind;
    // The index in a message counts from the start of the format: in "%q" the percent sign is 0
    // and q is 1.
    const char* message;
  } cases[] = {
      {"%d", {"x"}, "TypeError", "%d format: a real number is required, not str"},
      {"%x", {2.5}, "TypeError", "%x format: an integer is required, not float"},
      {"%f", {"x"}, "TypeError", "must be real number, not str"},
      {"%s %s", {1}, "TypeError", "not enough arguments for format string"},
      {"%s", {1, 2}, "TypeError", "not all arguments converted during string formatting"},
      {"%q", {1}, "ValueError", "unsupported format character 'q' (0x71) at index 1"},
      {"%", {}, "ValueError", "incomplete format"},
      {"%d", {kInf}, "OverflowError", "cannot convert float infinity to integer"},
      {"%c", {"ab"}, "TypeError", "%c requires int or char"},
      {"%(a)s", {1}, "TypeError", "format requires a mapping"},
      {"%(z)s", {Dict{{"a", 1}}}, "KeyError", "'z'"},
  };
  for (const auto& c : cases) {
    try {
      py_format(c.fmt, c.args);
      // Reached when nothing was thrown. ADD_FAILURE does not leave the test, so the remaining
      // rows still run.
      ADD_FAILURE() << "no error for " << c.fmt;
    } catch (const Error& e) {
      // kind() carries the Python exception name, which lets one handler for the base class tell
      // TypeError, ValueError, OverflowError and KeyError apart.
      EXPECT_STREQ(e.kind(), c.kind) << c.fmt;
      EXPECT_STREQ(e.what(), c.message) << c.fmt;
    }
  }
}

}  // namespace
}  // namespace tess::core
