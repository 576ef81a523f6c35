/*
 * Pins how load_yaml turns YAML text into core::Value: scalars typed by YAML 1.1 rules, mappings
 * that behave like Python dicts, and core::ValueError for input it refuses. Most results are
 * compared through core::py_repr, which shows kind and order along with the value, so the integer
 * 1 and the text '1' differ. Refusals are matched by a part of their message, and the last test
 * tightens the limits through YamlLimits.
 */
#include "engine/targets/yaml_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/errors.hpp"

namespace tess::engine::targets {
namespace {

using core::Value;

// The value of key "a" in a one-line mapping.
Value scalar(const std::string& text) {
  // The text lands right after the colon, so an empty text reads as none and one starting with a
  // bar becomes a block scalar.
  return load_yaml("a: " + text).as_dict().at("a");
}

struct TypingCase {
  const char* text;
  const char* type;  // py_type_name
  const char* repr;  // py_repr of the value
};

// Plain scalars typed as the YAML 1.1 reader types them, quoted scalars always text.
TEST(YamlReader, TypesScalarsByYaml11Rules) {
  // Some rows worked out: 010 is octal, 1 * 8 + 0 = 8, while 08 has no octal reading and stays
  // text. 1:30 is base 60, 1 * 60 + 30 = 90. An exponent needs both a dot and a sign, so 1.0e+5 is
  // a float but 1e5 and 1.0e5 are text.
  const TypingCase cases[] = {
      {"yes", "bool", "True"},
      {"No", "bool", "False"},
      {"ON", "bool", "True"},
      {"off", "bool", "False"},
      {"TRUE", "bool", "True"},
      {"tRue", "str", "'tRue'"},
      {"y", "str", "'y'"},
      {"n", "str", "'n'"},
      {"\"yes\"", "str", "'yes'"},
      {"'1'", "str", "'1'"},
      {"~", "NoneType", "None"},
      {"null", "NoneType", "None"},
      {"NULL", "NoneType", "None"},
      {"nULL", "str", "'nULL'"},
      {"", "NoneType", "None"},
      {"12", "int", "12"},
      {"+1", "int", "1"},
      {"-0", "int", "0"},
      {"010", "int", "8"},
      {"-010", "int", "-8"},
      {"08", "str", "'08'"},
      {"0o10", "str", "'0o10'"},
      {"0x1F", "int", "31"},
      {"0b101", "int", "5"},
      {"1_000", "int", "1000"},
      {"1:30", "int", "90"},
      {"1:30.5", "float", "90.5"},
      {"1e5", "str", "'1e5'"},
      {"1.0e5", "str", "'1.0e5'"},
      {"1.0e+5", "float", "100000.0"},
      {"1.", "float", "1.0"},
      {".5", "float", "0.5"},
      {"+.5", "str", "'+.5'"},
      {".", "str", "'.'"},
      {"3.14", "float", "3.14"},
      {"1_0.5_", "float", "10.5"},
      {"-.inf", "float", "-inf"},
      {".NaN", "float", "nan"},
      {"2001-12-14", "str", "'2001-12-14'"},
      {"12pt", "str", "'12pt'"},
      {"1,5", "str", "'1,5'"},
      {"!!str 1", "str", "'1'"},
      {"!!int \"12\"", "int", "12"},
      {"!!float \"1\"", "float", "1.0"},
      {"!!bool \"on\"", "bool", "True"},
      {"!!null x", "NoneType", "None"},
      {"|\n  x\n", "str", "'x\\n'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Value v = scalar(c.text);
    // Both sides are C strings, so a plain equality check would compare pointers instead of
    // characters.
    EXPECT_STREQ(core::py_type_name(v), c.type);
    EXPECT_EQ(core::py_repr(v), c.repr);
  }
}

TEST(YamlReader, IntegersBeyondSixtyFourBitsReadAsFloats) {
  Value v = scalar("123456789012345678901234567890");
  ASSERT_TRUE(v.is_float());
  EXPECT_DOUBLE_EQ(v.as_float(), 1.2345678901234568e29);
  // The lowest 64-bit integer stays an integer although its digits without the sign are one above
  // the highest, so the sign has to count in the range check.
  EXPECT_EQ(scalar("-9223372036854775808").as_int(), INT64_MIN);
}

TEST(YamlReader, MappingsFollowPythonDictRules) {
  // Duplicate keys: the last value wins at the first position.
  EXPECT_EQ(core::py_repr(load_yaml("a: 1\nb: 2\na: 3")), "{'a': 3, 'b': 2}");
  // 1, 1.0 and true are one key.
  EXPECT_EQ(core::py_repr(load_yaml("1: a\ntrue: b\n1.0: c")), "{1: 'c'}");
  // Keys are typed like values, so a bare on becomes the boolean True.
  EXPECT_EQ(core::py_repr(load_yaml("on: 1")), "{True: 1}");
  // A plain "=" key is text.
  EXPECT_EQ(core::py_repr(load_yaml("=: 1")), "{'=': 1}");
  // Merge keys: own keys win; of several merged mappings the first wins.
  EXPECT_EQ(core::py_repr(load_yaml("b: &b {x: 1, y: 2}\nc:\n  <<: *b\n  y: 3")),
            "{'b': {'x': 1, 'y': 2}, 'c': {'x': 1, 'y': 3}}");
  EXPECT_EQ(core::py_repr(load_yaml("c:\n  <<: [{x: 1}, {x: 2, z: 3}]\n  w: 0")),
            "{'c': {'x': 1, 'z': 3, 'w': 0}}");
}

// No document and one empty document both give none; two empty documents are refused, as the table
// of refusals shows.
TEST(YamlReader, StreamsWithoutADocumentGiveNone) {
  EXPECT_TRUE(load_yaml("").is_none());
  EXPECT_TRUE(load_yaml("# only a comment\n\n").is_none());
  EXPECT_TRUE(load_yaml("---\n").is_none());
}

TEST(YamlReader, SkipsALeadingByteOrderMark) {
  // The literal is split because a hex escape takes in every hex digit that follows, and the
  // letter a is one.
  EXPECT_EQ(core::py_repr(load_yaml("\xEF\xBB\xBF"
                                    "a: 1")),
            "{'a': 1}");
}

struct RefusedCase {
  const char* name;
  std::string text;
  const char* message_part;
};

TEST(YamlReader, RefusesWhatASafeLoaderRefuses) {
  // Twelve levels, a to l, each holding nine references to the one before: a few hundred bytes of
  // text that would expand to 9^12, about 282 billion, items.
  std::string bomb = "a: &a [x,x,x,x,x,x,x,x,x]\n";
  for (char c = 'b'; c <= 'l'; ++c) {
    bomb += std::string(1, c) + ": &" + c + " [";
    // Each alias names the anchor of the previous letter, with a comma before all but the first.
    for (int i = 0; i < 9; ++i) bomb += std::string(i ? "," : "") + "*" + static_cast<char>(c - 1);
    bomb += "]\n";
  }
  const RefusedCase cases[] = {
      {"two documents", "a: 1\n---\nb: 2", "single document"},
      {"two empty documents", "---\n---\n", "single document"},
      // yaml-cpp reads endless empty documents after a stray token behind a flow collection.
      {"comma after a flow mapping", "{\"a\": 1},\n", "single document"},
      {"comma after a flow sequence", "[1] ,", "single document"},
      {"application object tag", "a: !!python/object/apply:os.system [ls]",
       "could not determine a constructor"},
      {"local tag", "a: !include /etc/passwd", "could not determine a constructor"},
      {"value marker", "a: =", "could not determine a constructor"},
      {"merge marker as value", "a: <<", "could not determine a constructor"},
      {"unhashable key", "? [1]\n: x", "unhashable key"},
      {"bad boolean tag", "a: !!bool maybe", "invalid boolean"},
      {"bad int tag", "a: !!int twelve", "invalid literal"},
      {"control character", "a: \x01", "unacceptable character"},
      {"invalid UTF-8", "a: \xff", "utf-8"},
      {"syntax error", "{a: 1", "invalid YAML"},
      {"alias bomb", bomb, "too large"},
      {"recursive sequence anchor", "&a [*a]", "nested too deeply"},
      {"recursive mapping anchor", "a: &x {b: *x}", "nested too deeply"},
      {"recursive merge", "a: &x {<<: *x}", "nested too deeply"},
      {"deep flow nesting", std::string(600, '[') + std::string(600, ']'), "nested too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      load_yaml(c.text);
      // Reached only if load_yaml returned. An exception of another type is not caught here and
      // fails the test too.
      ADD_FAILURE() << "no error";
    } catch (const core::ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
}

TEST(YamlReader, BudgetCountsAliasExpansions) {
  // Nine shared references to a nine-item list are 9 + 9 * 10 + 1 nodes once expanded.
  std::string text = "a: &a [1,2,3,4,5,6,7,8,9]\nb: [*a,*a,*a,*a,*a,*a,*a,*a,*a]\n";
  EXPECT_NO_THROW(load_yaml(text));
  // The same text passes under the default limits, so the refusal comes from the tighter ones
  // given here.
  EXPECT_THROW(load_yaml(text, YamlLimits{50, 100}), core::ValueError);
}

}  // namespace
}  // namespace tess::engine::targets
