/*
 * Checks the way between Value and JSON text in both directions. dump_json writes in the layout of
 * Python's json.dumps, to_json and from_json convert to and from the library's ordered tree, and
 * parse_json_text reads as json.loads does, down to the wording and position of its errors.
 * Integers and floats must stay distinct and keys must keep their order throughout. Non-finite
 * numbers are the exception to Python's behaviour: they are written as null and refused when read.
 */
#include "core/value_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "core/errors.hpp"

namespace tess::core {
namespace {

TEST(ValueJson, DumpMatchesPythonJsonDumpsIndent2) {
  Dict d;
  d.set("a", List{1, 2.0, 1e-05, 1e16, Value(), true});
  d.set("b", Dict{});
  d.set("c", List{});
  // The control character 0x01 must be escaped, while DEL and U+2028 are written raw unless ASCII
  // output is requested.
  d.set("d", "\u4e2d\u3000\"\\\n\x01\x7f\u2028");
  d.set(1, 2);
  d.set(2.5, 3);
  // Setting an equal key replaces the value but keeps the first key and its place, so the output
  // shows "1": 4 ahead of "2.5".
  d.set(true, 4);  // the same key as 1
  d.set(Value(), 5);
  // json.dumps({...}, indent=2, ensure_ascii=False)
  EXPECT_EQ(dump_json(Value(d)),
            "{\n"
            "  \"a\": [\n"
            "    1,\n"
            "    2.0,\n"
            "    1e-05,\n"
            "    1e+16,\n"
            "    null,\n"
            "    true\n"
            "  ],\n"
            "  \"b\": {},\n"
            "  \"c\": [],\n"
            "  \"d\": \"\u4e2d\u3000\\\"\\\\\\n\\u0001\x7f\u2028\",\n"
            "  \"1\": 4,\n"
            "  \"2.5\": 3,\n"
            "  \"null\": 5\n"
            "}");
  Value nested = Dict{{"a", List{1, Dict{{"b", List{}}}}}};
  // An indent of 0 still breaks lines, without leading spaces; a negative one writes a single line
  // with ", " and ": " as separators.
  EXPECT_EQ(dump_json(nested, 0), "{\n\"a\": [\n1,\n{\n\"b\": []\n}\n]\n}");
  EXPECT_EQ(dump_json(nested, -1), "{\"a\": [1, {\"b\": []}]}");
  EXPECT_EQ(dump_json(Value(List{Value(List{})})), "[\n  []\n]");  // List{List{}} is a copy for clang
}

TEST(ValueJson, DumpReplacesInvalidUtf8AndNonFinite) {
  EXPECT_EQ(dump_json(Value("a\xff")), "\"a\uFFFD\"");
  EXPECT_EQ(dump_json(Value(std::numeric_limits<double>::infinity())), "null");
  // The largest unsigned 64-bit number exceeds the signed range and still has to come out in full,
  // and z has to stay ahead of a.
  nlohmann::ordered_json j = {{"z", 1}, {"a", 12.0}, {"u", std::uint64_t{18446744073709551615ULL}}};
  EXPECT_EQ(dump_json(j, -1), "{\"z\": 1, \"a\": 12.0, \"u\": 18446744073709551615}");
}

TEST(ValueJson, EnsureAsciiEscapesEverythingFromDelUp) {
  // json.dumps({"k中": "a\n\x7f中😀"}, ensure_ascii=True)
  nlohmann::ordered_json j = {{"k\u4e2d", "a\n\x7f\u4e2d\U0001F600 \xff"}};
  EXPECT_EQ(dump_json(j, -1, true), "{\"k\\u4e2d\": \"a\\n\\u007f\\u4e2d\\ud83d\\ude00 \\ufffd\"}");
  EXPECT_EQ(dump_json(j, -1), "{\"k\u4e2d\": \"a\\n\x7f\u4e2d\U0001F600 \uFFFD\"}");
}

TEST(ValueJson, RoundTripKeepsIntFloatAndOrder) {
  Value v = Dict{{"size", 12},  {"spacing", 12.0}, {"flag", false},
                 {"name", "x"}, {"none", Value()}, {"list", List{1, 1.5}}};
  nlohmann::ordered_json j = to_json(v);
  EXPECT_TRUE(j["size"].is_number_integer());
  EXPECT_TRUE(j["spacing"].is_number_float());
  Value back = from_json(j);
  EXPECT_TRUE(back.as_dict().at("size").is_int());
  // 12.0 has to come back as a float: were it to turn into an integer, the repr below would lose
  // its ".0".
  EXPECT_TRUE(back.as_dict().at("spacing").is_float());
  EXPECT_EQ(py_repr(back),
            "{'size': 12, 'spacing': 12.0, 'flag': False, 'name': 'x', 'none': None, 'list': [1, 1.5]}");
  // Implicit conversion to the library's type has to give the same tree as to_json.
  nlohmann::ordered_json assigned = v;
  EXPECT_EQ(assigned, j);
  // 2^63 is one more than the largest signed 64-bit integer, so it comes back as a float.
  EXPECT_TRUE(from_json(nlohmann::ordered_json(std::uint64_t{1} << 63)).is_float());
}

TEST(ValueJson, ParseFollowsJsonLoads) {
  // A repeated key takes the last value, -0 is the integer 0, and the two escaped surrogates join
  // into one character.
  Value v = parse_json_text(
      " {\"a\": 1, \"a\": 2, \"b\": [1.0, -0, 1e2, \"\\u4e2d\\ud83d\\ude00\"], \"c\": null} ");
  EXPECT_EQ(py_repr(v), "{'a': 2, 'b': [1.0, 0, 100.0, '\u4e2d\U0001F600'], 'c': None}");
  EXPECT_TRUE(parse_json_text("12").is_int());
  EXPECT_TRUE(parse_json_text("12.0").is_float());
  EXPECT_EQ(parse_json_text("\"a\\/b\\tc\""), Value("a/b\tc"));
  EXPECT_EQ(parse_json_text("\"\\udc00\""), Value("\uFFFD"));  // a lone surrogate
  // Thirty digits do not fit a 64-bit integer, so the number becomes the nearest double rather
  // than an error.
  EXPECT_EQ(parse_json_text("123456789012345678901234567890"), Value(1.2345678901234568e+29));
  // A number too small for a double becomes zero, unlike one too large, which is refused.
  EXPECT_EQ(parse_json_text("1e-400"), Value(0.0));
  EXPECT_EQ(parse_json_text("0." + std::string(400, '0') + "1"), Value(0.0));
}

TEST(ValueJson, ParseErrorsCarryPythonMessages) {
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"\xEF\xBB\xBF{}", "Unexpected UTF-8 BOM (decode using utf-8-sig): line 1 column 1 (char 0)"},
      {"", "Expecting value: line 1 column 1 (char 0)"},
      {"{", "Expecting property name enclosed in double quotes: line 1 column 2 (char 1)"},
      {"[1,]", "Expecting value: line 1 column 4 (char 3)"},
      {"{\"a\":1,}", "Expecting property name enclosed in double quotes: line 1 column 8 (char 7)"},
      {"nan", "Expecting value: line 1 column 1 (char 0)"},
      {"{\"a\" 1}", "Expecting ':' delimiter: line 1 column 6 (char 5)"},
      {"[1] x", "Extra data: line 1 column 5 (char 4)"},
      {"\"\x01\"", "Invalid control character at: line 1 column 2 (char 1)"},
      {"\"abc", "Unterminated string starting at: line 1 column 1 (char 0)"},
      {"\"a\\x\"", "Invalid \\escape: line 1 column 3 (char 2)"},
      {"\"\\u12zz\"", "Invalid \\uXXXX escape: line 1 column 3 (char 2)"},
      {"[1 2]", "Expecting ',' delimiter: line 1 column 4 (char 3)"},
      {"-", "Expecting value: line 1 column 1 (char 0)"},
      {"01", "Extra data: line 1 column 2 (char 1)"},
      {"1.", "Extra data: line 1 column 2 (char 1)"},
      {"{\"a\":", "Expecting value: line 1 column 6 (char 5)"},
      {"  \n  x", "Expecting value: line 2 column 3 (char 5)"},
      {"\"\u4e2d\\q\"", "Invalid \\escape: line 1 column 3 (char 2)"},
      {"[1,\n 2,\n x]", "Expecting value: line 3 column 2 (char 9)"},
      {"tru", "Expecting value: line 1 column 1 (char 0)"},
      // Python reads these as nan/inf; we refuse them.
      {"NaN", "Non-finite number not allowed: line 1 column 1 (char 0)"},
      {"[-Infinity]", "Non-finite number not allowed: line 1 column 2 (char 1)"},
      {"1e400", "Non-finite number not allowed: line 1 column 1 (char 0)"},
  };
  for (const auto& c : cases) {
    try {
      parse_json_text(c.text);
      // Reached when the text was accepted; the loop goes on, so one run shows all the rows that
      // fail.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const JSONDecodeError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
      EXPECT_EQ(error_kind(e), "JSONDecodeError");
    }
  }
}

// Bytes are the unit here, since the text could not be decoded: in "ab\xff" with its opening quote
// the bad byte is at 3. A sequence cut off by the end of input names its whole range, 1-2.
TEST(ValueJson, ParseRejectsInvalidUtf8AsPythonDecodes) {
  struct Case {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"\"ab\xff\"", "'utf-8' codec can't decode byte 0xff in position 3: invalid start byte"},
      {"\"\xe4\xb8", "'utf-8' codec can't decode bytes in position 1-2: unexpected end of data"},
      {"\"\xe4x\"", "'utf-8' codec can't decode byte 0xe4 in position 1: invalid continuation byte"},
      {"\"\xed\xa0\x80\"", "'utf-8' codec can't decode byte 0xed in position 1: invalid continuation byte"},
  };
  for (const auto& c : cases) {
    try {
      parse_json_text(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const UnicodeDecodeError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_THROW(parse_json_text("\"\xc0\xaf\""), ValueError);
}

TEST(ValueJson, LimitsStopHostileInput) {
  // Nesting this deep has to end in an exception instead of exhausting the stack.
  std::string deep(100000, '[');
  EXPECT_THROW(parse_json_text(deep), JSONDecodeError);
  JsonLimits small;
  // The array below holds eleven numbers, one more than this allows even before the array itself
  // is counted.
  small.max_values = 10;
  EXPECT_THROW(parse_json_text("[1,2,3,4,5,6,7,8,9,10,11]", small), JSONDecodeError);
  // Six bytes exceed this limit, while the few values in the text stay under the ten still set
  // above.
  small.max_bytes = 4;
  EXPECT_THROW(parse_json_text("[1, 2]", small), JSONDecodeError);
  // Ordinary nesting has to pass with the default limits, so the default depth cannot be lowered
  // beneath 150.
  std::string ok_depth = std::string(150, '[') + std::string(150, ']');
  EXPECT_NO_THROW(parse_json_text(ok_depth));
}

}  // namespace
}  // namespace tess::core
