/*
 * Checks that Value, Dict and OrderedMap behave like Python objects. The early tests cover a
 * single Value: which kind each constructor picks, how strict the accessors are, and what
 * equality, truth, text and number conversion give. The later ones cover the containers, where
 * keys keep insertion order, numerically equal keys share one entry, and references must survive
 * growth. Many expectations lean on Value equality and py_repr themselves, so a fault in either
 * shows up across several tests.
 */
#include "core/value.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "core/errors.hpp"
#include "core/ordered_map.hpp"
#include "core/unicode.hpp"

namespace tess::core {
namespace {

TEST(Value, ConstructorsPickTheRightKind) {
  EXPECT_TRUE(Value().is_none());
  EXPECT_TRUE(Value(nullptr).is_none());
  EXPECT_TRUE(Value(true).is_bool());
  EXPECT_TRUE(Value(3).is_int());
  EXPECT_TRUE(Value(std::int64_t{3}).is_int());
  EXPECT_TRUE(Value(std::size_t{3}).is_int());
  EXPECT_TRUE(Value(3.0).is_float());
  EXPECT_TRUE(Value(3.0f).is_float());
  // A string literal must not decay to bool.
  EXPECT_TRUE(Value("text").is_str());
  EXPECT_TRUE(Value(std::string("text")).is_str());
  EXPECT_TRUE(Value(List{1, "a"}).is_list());
  EXPECT_TRUE(Value(Dict{{"a", 1}}).is_dict());
  EXPECT_TRUE(Value(true).is_number());
  EXPECT_FALSE(Value("1").is_number());
  // 1 << 63 is 9223372036854775808, one past INT64_MAX. An unsigned input that does not fit must
  // throw, because wrapping would turn it into a negative int.
  EXPECT_THROW(Value(std::uint64_t{1} << 63), OverflowError);
}

TEST(Value, AccessorsAreStrictAboutKinds) {
  EXPECT_EQ(Value(5).as_int(), 5);
  EXPECT_EQ(Value(2.5).as_float(), 2.5);
  EXPECT_EQ(Value("x").as_str(), "x");
  // A bool counts as a number for is_number() and to_double(), yet as_int() refuses it. The as_
  // accessors demand the exact kind, and to_double() is the one that widens, giving 1.0 for true
  // and 7.0 for 7, but it still does not parse text.
  EXPECT_THROW(Value(true).as_int(), TypeError);
  EXPECT_THROW(Value(1).as_float(), TypeError);
  EXPECT_THROW(Value(1).as_bool(), TypeError);
  EXPECT_THROW(Value(1).as_str(), TypeError);
  EXPECT_THROW(Value().as_list(), TypeError);
  EXPECT_THROW(Value(List{}).as_dict(), TypeError);
  EXPECT_EQ(Value(true).to_double(), 1.0);
  EXPECT_EQ(Value(7).to_double(), 7.0);
  EXPECT_THROW(Value("7").to_double(), TypeError);

  // as_list() has to hand out a reference into the Value: if it returned a copy, the append would
  // be lost and the size below would stay 1.
  Value l = List{1};
  // emplace_back, not push_back(Value): g++ 12 at -O3 reports the moved-from Value's other alternatives
  // as maybe uninitialized (a false positive of its variant move).
  l.as_list().emplace_back(2);
  EXPECT_EQ(l.as_list().size(), 2u);
}

TEST(Value, EqualityFollowsPython) {
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(1), Value(true));
  EXPECT_EQ(Value(0.0), Value(false));
  EXPECT_EQ(Value(-0.0), Value(0));
  EXPECT_NE(Value(1), Value(1.5));
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_NE(Value(), Value(0));
  EXPECT_EQ(Value(), Value(nullptr));
  EXPECT_NE(Value("a"), Value("A"));
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE(Value(nan), Value(nan));
  // int/float comparison is exact: 2**63 as a float is past every int64.
  EXPECT_NE(Value(INT64_MAX), Value(9223372036854775808.0));
  // 9007199254740993 is 2**53 + 1, which no double can hold. Converting the int to double first
  // would round it to 9007199254740992 and wrongly report the two as equal.
  EXPECT_NE(Value(std::int64_t{9007199254740993}), Value(9007199254740992.0));
  EXPECT_EQ(Value(List{1, "a"}), Value(List{1.0, "a"}));
  EXPECT_NE(Value(List{1}), Value(List{1, 2}));
  // Dict equality ignores order.
  EXPECT_EQ(Value(Dict{{"a", 1}, {"b", 2}}), Value(Dict{{"b", 2}, {"a", 1}}));
  EXPECT_NE(Value(Dict{{"a", 1}}), Value(Dict{{"a", 2}}));
  // Two empty containers of different kinds stay unequal, so the kind is compared as well as the
  // contents.
  EXPECT_NE(Value(List{}), Value(Dict{}));
}

// Runs each value through truth, str, repr and type name together. The str and repr columns differ
// only for a top-level string: inside a list or dict the elements are always shown by repr, which
// is why 'a' keeps its quotes in both columns of the nested case.
TEST(Value, TruthStrAndReprFollowPython) {
  struct Case {
    Value v;
    bool truth;
    const char* str;
    const char* repr;
    const char* type;
  } cases[] = {
      {Value(), false, "None", "None", "NoneType"},
      {true, true, "True", "True", "bool"},
      {false, false, "False", "False", "bool"},
      {0, false, "0", "0", "int"},
      {-12, true, "-12", "-12", "int"},
      {0.0, false, "0.0", "0.0", "float"},
      {12.0, true, "12.0", "12.0", "float"},
      {1e-05, true, "1e-05", "1e-05", "float"},
      {"", false, "", "''", "str"},
      {"it's", true, "it's", "\"it's\"", "str"},
      {List{}, false, "[]", "[]", "list"},
      {Dict{}, false, "{}", "{}", "dict"},
      {List{1, "a", Value(), true, 1.0, Dict{{"k", List{2.5}}}}, true,
       "[1, 'a', None, True, 1.0, {'k': [2.5]}]", "[1, 'a', None, True, 1.0, {'k': [2.5]}]", "list"},
      {Dict{{1, "x"}, {"y", Dict{}}}, true, "{1: 'x', 'y': {}}", "{1: 'x', 'y': {}}", "dict"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(py_truth(c.v), c.truth) << c.repr;
    EXPECT_EQ(py_str(c.v), c.str);
    EXPECT_EQ(py_repr(c.v), c.repr);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(py_type_name(c.v), c.type);
  }
}

TEST(Value, ReprOfStrQuotesAndEscapesAsPython) {
  struct Case {
    const char* s;
    const char* repr;
  } cases[] = {
      {"abc", "'abc'"},
      {"it's", "\"it's\""},
      {"say \"hi\"", "'say \"hi\"'"},
      {"both ' and \"", "'both \\' and \"'"},
      {"tab\there\n\r", "'tab\\there\\n\\r'"},
      {"\x01\x7f", "'\\x01\\x7f'"},
      {"\\", "'\\\\'"},
      {"\u00e9\u4e2d", "'\u00e9\u4e2d'"},
      {"\u00a0\u200b\u2028", "'\\xa0\\u200b\\u2028'"},
      {"\u0085", "'\\x85'"},
      {"\U0001F600", "'\U0001F600'"},
      {"\U000E0001", "'\\U000e0001'"},
      {"a\xff", "'a\\udcff'"},  // an undecodable byte, as surrogateescape holds it
  };
  for (const auto& c : cases) EXPECT_EQ(py_repr_str(c.s), c.repr) << c.repr;
  // The explicit length keeps the embedded zero byte; built from the literal alone, the string
  // would end after "a".
  EXPECT_EQ(py_repr_str(std::string("a\0b", 3)), "'a\\x00b'");
}

TEST(Value, PyFloatAndPyIntConvertAsPython) {
  struct Case {
    Value v;
    std::optional<double> as_float;
    std::optional<std::int64_t> as_int;
  } cases[] = {
      {true, 1.0, 1},
      {7, 7.0, 7},
      {2.9, 2.9, 2},
      {-2.9, -2.9, -2},
      {" 12 ", 12.0, 12},
      {"2.0", 2.0, std::nullopt},
      {"1_0", 10.0, 10},
      {"1e3", 1000.0, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},
      {Value(), std::nullopt, std::nullopt},
      {List{1}, std::nullopt, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt},
      {1e19, 1e19, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(py_float(c.v), c.as_float) << py_repr(c.v);
    EXPECT_EQ(py_int(c.v), c.as_int) << py_repr(c.v);
  }
}

TEST(Dict, KeepsPythonInsertionOrder) {
  Dict d;
  d.set("b", 1);
  d.set("a", 2);
  d.set("c", 3);
  d.set("b", 10);  // re-assigning keeps the position
  d["d"];          // operator[] appends None
  EXPECT_EQ(Value(d.keys()), Value(List{"b", "a", "c", "d"}));
  EXPECT_TRUE(d.at("d").is_none());
  EXPECT_TRUE(d.erase("b"));
  EXPECT_FALSE(d.erase("b"));
  d.set("b", 5);  // erase then insert moves it to the end
  EXPECT_EQ(Value(d.keys()), Value(List{"a", "c", "d", "b"}));
  EXPECT_EQ(Value(d.values()), Value(List{2, 3, Value(), 5}));
  std::string order;
  for (const auto& [k, v] : d) order += k.as_str();
  EXPECT_EQ(order, "acdb");
}

TEST(Dict, NumbersThatAreEqualAreOneKey) {
  // {1: 'a'}; d[1.0] = 'b'; d[True] = 'c'  ->  {1: 'c'}
  Dict d;
  // The first key stays and the last value wins: 1.0 and true both match the existing int key 1,
  // so only its value is replaced.
  d.set(1, "a");
  d.set(1.0, "b");
  d.set(true, "c");
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(py_repr(d), "{1: 'c'}");
  EXPECT_TRUE(d.contains(1.0));
  EXPECT_FALSE(d.contains("1"));
  ASSERT_NE(d.find(true), nullptr);
  EXPECT_EQ(*d.find(true), Value("c"));
  EXPECT_EQ(d.find(2), nullptr);
  d.set(0.5, "half");
  EXPECT_EQ(d.at(0.5), Value("half"));
}

TEST(Dict, ErrorsAreKeyAndTypeErrors) {
  Dict d{{"a", 1}};
  try {
    d.at("missing");
    // Reached only if at() returns normally, so a missing exception cannot pass unnoticed.
    FAIL();
  } catch (const KeyError& e) {
    EXPECT_STREQ(e.what(), "'missing'");
  }
  EXPECT_THROW(d.set(List{}, 1), TypeError);
  // An unhashable key is rejected on lookup too, instead of being reported as absent.
  EXPECT_THROW(d.contains(Dict{}), TypeError);
}

TEST(Dict, LargeDictsUseTheIndexConsistently) {
  Dict d;
  // Keys 0 to 99 go in, then the 34 multiples of 3 (0, 3, ..., 99) come out, leaving 66. Setting 0
  // again appends it, which gives size 67 with 1 at the front and 0 at the back.
  for (int i = 0; i < 100; ++i) d.set(i, i * 2);
  for (int i = 0; i < 100; i += 3) d.erase(i);
  d.set(0, "again");
  EXPECT_EQ(d.size(), 67u);
  // 98 is not a multiple of 3, so it survived the erasures, and the float 98.0 has to find the int
  // key in a large dict as well.
  EXPECT_EQ(d.at(98.0), Value(196));
  EXPECT_FALSE(d.contains(3));
  EXPECT_EQ(d.keys().back(), Value(0));
  EXPECT_EQ(d.keys().front(), Value(1));
}

TEST(OrderedMap, ReferencesSurviveInsertionAndCopiesAreIndependent) {
  OrderedMap<std::string, std::string> m{{"b", "B"}};
  // This reference is taken before 100 insertions and read after them, so entries must not move
  // when the map grows.
  std::string& b = m["b"];
  for (int i = 0; i < 100; ++i) m.set(concat({"k", std::to_string(i)}), "v");
  EXPECT_EQ(b, "B");
  m["a"] = m["b"];  // the new key's insertion must not invalidate the right-hand side
  EXPECT_EQ(m.at("a"), "B");

  OrderedMap<std::string, std::string> copy = m;
  copy.erase("b");
  copy.set("b", "again");
  // Erasing and re-adding "b" in the copy moves it to the end there, while the source still has it
  // first. A copy sharing index or storage with its source would break one of these checks.
  EXPECT_EQ(m.keys().front(), "b");
  EXPECT_EQ(copy.keys().back(), "b");
  EXPECT_EQ(*m.get("b"), "B");
  EXPECT_EQ(*copy.get("k5"), "v");
  copy = m;
  EXPECT_EQ(copy, m);
  OrderedMap<std::string, std::string> moved = std::move(copy);
  EXPECT_EQ(*moved.get("a"), "B");

  Dict d;
  d["x"] = 1;
  // The right side is evaluated first and yields a reference to the entry of "x"; inserting "y"
  // must leave that reference valid until the assignment reads it.
  d["y"] = d["x"];
  EXPECT_EQ(py_repr(d), "{'x': 1, 'y': 1}");
}

TEST(OrderedMap, HasDictSemanticsForTypedKeys) {
  OrderedMap<std::string, int> m{{"x", 1}, {"y", 2}};
  m.set("x", 5);
  m["z"] = 3;
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(m.at("x"), 5);
  EXPECT_EQ(m.erase("x"), 1u);
  EXPECT_EQ(m.erase("x"), 0u);
  auto [it, inserted] = m.insert({"x", 9});
  EXPECT_TRUE(inserted);
  EXPECT_EQ(it->second, 9);
  // insert() does not overwrite: the second call returns false and "x" keeps 9, whereas set()
  // replaces the value.
  EXPECT_FALSE(m.insert({"x", 10}).second);
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"y", "z", "x"}));
  EXPECT_EQ(m.find("nope"), m.end());
  EXPECT_EQ(m.get("nope"), nullptr);
  EXPECT_THROW(m.at("nope"), std::out_of_range);
  // Erasing by iterator returns the entry after the removed one, while erasing by key returns the
  // count removed, 1 or 0.
  auto next = m.erase(m.find("y"));
  EXPECT_EQ(next->first, "z");
  EXPECT_EQ((OrderedMap<std::string, int>{{"z", 3}, {"x", 9}}), m);

  // Of 50 keys the 25 even ones are erased, then 0 returns at the end, giving 26. Key 49 must
  // still be found after all the removals before it.
  OrderedMap<int, int> big;
  for (int i = 0; i < 50; ++i) big.set(i, i);
  for (int i = 0; i < 50; i += 2) big.erase(i);
  big.set(0, 100);
  EXPECT_EQ(big.size(), 26u);
  EXPECT_EQ(big.keys().back(), 0);
  EXPECT_EQ(*big.get(49), 49);
}

}  // namespace
}  // namespace tess::core
