/*
 * Checks how heading rules are chosen, read and put into words. Explicit rules win over the
 * specification's, and a generic set stands in when there are neither; a loosely typed dictionary
 * becomes a typed format, with a description generated if none is given. The wording is then
 * checked on built-in rules and phrase by phrase, and a last test looks up font sizes by
 * normalised name. The tests share no state, and the dictionary inputs come from one small helper.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/targets/heading_rules.hpp"
#include "engine/targets/spec_tables.hpp"

namespace tess::engine::targets {
namespace {

using core::Dict;
using core::Value;

// Keys are wrapped as Value because the dictionary is keyed by values, not by plain text; one
// literal can then mix texts, numbers and flags.
Dict dict(std::initializer_list<std::pair<const char*, Value>> items) {
  Dict d;
  for (const auto& [k, v] : items) d.set(Value(k), v);
  return d;
}

TEST(ResolveHeadingFormats, ExplicitRulesAreUsedAlone) {
  // Only level 2 is given, next to a full specification and a count of 5, and still one entry
  // comes out: neither of them fills in levels that explicit rules leave out.
  HeadingFormatMap explicit_rules;
  explicit_rules[2] = dict({{"bold", Value(true)}});
  auto out = resolve_heading_formats(explicit_rules, APA_HEADING(), 5);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out.begin()->first, 2);
  EXPECT_EQ(out.at(2).bold, true);

  // An empty rule still counts as a level, so 1 and 3 both survive, and the gap at level 2 is not
  // filled.
  HeadingFormatMap gaps;
  gaps[3] = Dict{};
  gaps[1] = Dict{};
  out = resolve_heading_formats(gaps, {}, std::nullopt);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out.contains(1) && out.contains(3));
}

TEST(ResolveHeadingFormats, HugeLevelNumbersCostNothing) {
  // The work has to follow the number of entries, not the highest level: stepping from 1 to
  // 1000000000 would stall here. Levels below 1 are dropped, so one of the three entries remains.
  HeadingFormatMap explicit_rules;
  explicit_rules[1000000000] = dict({{"bold", Value(true)}});
  explicit_rules[0] = dict({{"bold", Value(true)}});
  explicit_rules[-3] = Dict{};
  auto out = resolve_heading_formats(explicit_rules, {}, std::nullopt);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out.contains(1000000000));

  // A huge level count gives at most nine generic levels.
  EXPECT_EQ(resolve_heading_formats({}, {}, 1000000000).size(), 9u);
  // The largest count tests the limit itself: adding one to it before cutting it to nine would
  // overflow.
  EXPECT_EQ(generic_heading_formats(INT64_MAX).size(), 9u);
}

TEST(ResolveHeadingFormats, SpecRulesThenGeneric) {
  // The IEEE rules include a level 3, so equality shows that a count of 2 does not cut a
  // specification's rules short.
  auto out = resolve_heading_formats({}, IEEE_HEADING(), 2);
  EXPECT_EQ(out, IEEE_HEADING());

  // No count, zero and a negative count each give one generic level rather than an empty map.
  for (std::optional<std::int64_t> count :
       {std::optional<std::int64_t>(), std::optional<std::int64_t>(0), std::optional<std::int64_t>(-4)}) {
    out = resolve_heading_formats({}, {}, count);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.at(1).alignment, "center");
    EXPECT_EQ(out.at(1).bold, true);
    EXPECT_EQ(out.at(1).desc, "centered, bold");
  }
  out = resolve_heading_formats({}, {}, 4);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out.at(2).alignment, "left");
  // Unset differs from false: level 2 says nothing about italics, while levels 3 and 4 state them.
  EXPECT_EQ(out.at(2).italic, std::nullopt);
  EXPECT_EQ(out.at(2).desc, "flush-left, bold");
  for (int level : {3, 4}) {
    EXPECT_EQ(out.at(level).alignment, "left");
    EXPECT_EQ(out.at(level).bold, true);
    EXPECT_EQ(out.at(level).italic, true);
    EXPECT_EQ(out.at(level).desc, "flush-left, bold italic");
    EXPECT_FALSE(out.at(level).number_prefix);
    EXPECT_FALSE(out.at(level).uppercase);
  }
}

TEST(HeadingLevelFromDict, LenientReadings) {
  // The alignment is trimmed and lower-cased, but "Roman" gives no prefix although the built-in
  // IEEE rule uses roman: prefix names are matched with their case. The unknown key is passed over
  // without an error.
  auto f = heading_level_format_from_dict(dict({{"alignment", Value("  CENTER ")},
                                                {"bold", Value("yes")},
                                                {"italic", Value("no")},
                                                {"size_pt", Value("12")},
                                                {"number_prefix", Value("Roman")},
                                                {"unknown", Value(1)}}));
  EXPECT_EQ(f.alignment, "center");
  EXPECT_EQ(f.bold, true);
  EXPECT_EQ(f.italic, false);
  EXPECT_EQ(f.size_pt, 12.0);
  EXPECT_EQ(f.number_prefix, std::nullopt);

  struct Tri {
    Value raw;
    std::optional<bool> expected;
  };
  // Empty text and a none value mean unset, but a single blank is already false, so the test for
  // empty must come before trimming. Other texts are trimmed and compared without case, and one
  // that is no accepted yes, such as "nah", is false. Numbers count as true when they are not
  // zero, as 2.5 shows.
  const Tri tris[] = {{Value(""), std::nullopt}, {Value(" "), false},     {Value(0), false},
                      {Value(1), true},          {Value(" Y "), true},    {Value("TRUE"), true},
                      {Value("nah"), false},     {Value(), std::nullopt}, {Value(2.5), true},
                      {Value(false), false}};
  for (const auto& t : tris) {
    EXPECT_EQ(heading_level_format_from_dict(dict({{"bold", t.raw}})).bold, t.expected)
        << core::py_repr(t.raw);
  }

  // An unknown separator becomes the default "." instead of unset, unlike an unknown alignment or
  // prefix.
  EXPECT_EQ(heading_level_format_from_dict(dict({{"run_in_sep", Value(";")}})).run_in_sep, ".");
  EXPECT_EQ(heading_level_format_from_dict(dict({{"run_in_sep", Value(" : ")}})).run_in_sep, ":");
  EXPECT_EQ(heading_level_format_from_dict(dict({{"number_prefix", Value(" lower_roman ")}})).number_prefix,
            "lower_roman");
  EXPECT_FALSE(heading_level_format_from_dict(dict({{"alignment", Value("middle")}})).alignment);
  EXPECT_FALSE(heading_level_format_from_dict(dict({{"font_family", Value("")}})).font_family);
  EXPECT_EQ(heading_level_format_from_dict(dict({{"font_family", Value(" Arial ")}})).font_family, "Arial");
  // Numbers: texts with blanks, units unreadable, infinities dropped.
  EXPECT_EQ(heading_level_format_from_dict(dict({{"space_after_pt", Value(" 6 ")}})).space_after_pt, 6.0);
  EXPECT_FALSE(heading_level_format_from_dict(dict({{"space_after_pt", Value("6pt")}})).space_after_pt);
  EXPECT_FALSE(
      heading_level_format_from_dict(dict({{"line_spacing", Value(std::numeric_limits<double>::infinity())}}))
          .line_spacing);
  EXPECT_EQ(heading_level_format_from_dict(dict({{"indent_in", Value(true)}})).indent_in, 1.0);
  // Flags: unset reads as false.
  auto flags = heading_level_format_from_dict(dict({{"run_in", Value("1")}, {"uppercase", Value("")}}));
  EXPECT_TRUE(flags.run_in);
  EXPECT_FALSE(flags.uppercase);
  EXPECT_FALSE(flags.indent);
}

TEST(HeadingLevelFromDict, DescriptionGeneratedWhenMissing) {
  EXPECT_EQ(heading_level_format_from_dict(Dict{}).desc, "format not specified");
  // A value that is no mapping reads like an empty one: no error, just the defaults and the
  // generated description.
  auto not_a_mapping = heading_level_format_from_dict(Value("bold"));
  EXPECT_EQ(not_a_mapping.desc, "format not specified");
  EXPECT_EQ(not_a_mapping.run_in_sep, ".");
  EXPECT_FALSE(not_a_mapping.bold);
  // A blank description counts as missing and is generated from the other entries; a real one is
  // kept, without its outer blanks.
  EXPECT_EQ(heading_level_format_from_dict(dict({{"bold", Value(true)}, {"desc", Value("  ")}})).desc,
            "bold");
  EXPECT_EQ(heading_level_format_from_dict(dict({{"bold", Value(true)}, {"desc", Value(" mine ")}})).desc,
            "mine");
}

TEST(DescribeHeading, BuiltInRules) {
  EXPECT_EQ(describe_heading(APA_HEADING().at(1)),
            "centered, bold, no extra space above or below, 2x line spacing");
  EXPECT_EQ(
      describe_heading(APA_HEADING().at(4)),
      "flush-left, bold, first-line indent 0.5 in, run-in with body text, no extra space above or below, 2x "
      "line spacing");
  EXPECT_EQ(describe_heading(IEEE_HEADING().at(1)), "centered, numbered (roman), 8 pt before, 4 pt after");
  EXPECT_EQ(describe_heading(IEEE_HEADING().at(3)),
            "flush-left, italic, first-line indent 0.2 in, numbered (number_paren), run-in with body text");
}

TEST(DescribeHeading, Phrases) {
  HeadingLevelFormat f;
  EXPECT_EQ(describe_heading(f), "format not specified");
  // The flag alone is described with a width of 0.5 in. An explicit width of 0.0 then silences the
  // phrase, even though the flag is still true.
  f.indent = true;
  EXPECT_EQ(describe_heading(f), "first-line indent 0.5 in");
  f.indent_in = 0.0;
  EXPECT_EQ(describe_heading(f), "format not specified");
  f = {};
  // A zero is spelled out in points when the other side is 6; the joint "no extra space" phrase of
  // the APA rules does not apply.
  f.space_before_pt = 0.0;
  f.space_after_pt = 6.0;
  EXPECT_EQ(describe_heading(f), "0 pt before, 6 pt after");
  f = {};
  f.alignment = "justify";
  // False is not treated alike: bold=false adds no phrase, whereas page_break_before=false is
  // stated as "no page break before". Whole numbers lose their decimals, so 12.0 reads "12 pt".
  f.bold = false;
  f.italic = true;
  f.uppercase = true;
  f.font_family = "Arial";
  f.size_pt = 12.0;
  f.page_break_before = false;
  f.space_after_pt = 0.0;
  f.line_spacing = 1.15;
  f.small_caps = true;
  EXPECT_EQ(
      describe_heading(f),
      "justified, italic, uppercase, Arial, 12 pt, no page break before, 0 pt after, 1.15x line spacing");
  f = {};
  // An alignment without a phrase of its own is passed through as it stands. A size of 0 is left
  // out, but a line spacing of 0 is still written as "0x".
  f.alignment = "diagonal";
  f.size_pt = 0.0;
  f.page_break_before = true;
  f.line_spacing = 0.0;
  EXPECT_EQ(describe_heading(f), "diagonal, page break before, 0x line spacing");
}

TEST(SizeForFont, NormalisedLookup) {
  FontSizeTable apa;
  for (const auto& [font, size] : APA_FONT_SIZES) apa.emplace_back(std::string(font), size);
  // Case, quotes and blanks, the ideographic space U+3000 included, do not count, so the first
  // three spellings meet in one key. After that the whole name must match: "Times" does not borrow
  // the size of Times New Roman.
  EXPECT_EQ(size_for_font("TimesNewRoman", apa), 12.0);
  EXPECT_EQ(size_for_font("  times new roman ", apa), 12.0);
  EXPECT_EQ(size_for_font("'TIMES\u3000NEW  ROMAN'", apa), 12.0);
  EXPECT_EQ(size_for_font("\"Lucida Sans Unicode\"", apa), 10.0);
  EXPECT_EQ(size_for_font("Times", apa), std::nullopt);
  EXPECT_EQ(size_for_font("Calibri Light", apa), std::nullopt);
  EXPECT_EQ(size_for_font("Arial", {}), std::nullopt);
  EXPECT_EQ(size_for_font("", apa), std::nullopt);
  EXPECT_EQ(size_for_font(std::nullopt, apa), std::nullopt);
}

}  // namespace
}  // namespace tess::engine::targets
