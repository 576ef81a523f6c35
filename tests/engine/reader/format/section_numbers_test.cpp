/*
 * Pins how heading text becomes a section number, and how a title is normalized before it is
 * looked up in a known list. The tests walk tables of cases and name the failing input in the
 * message. Absent text has its own rows, so the functions must accept an empty optional.
 */
#include "engine/reader/format/section_numbers.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tess::engine::reader {
namespace {

TEST(SectionNumbers, ParseSectionNumberForms) {
  struct Case {
    std::optional<std::string> text;
    std::optional<SectionNumber> want;
  };
  // A keyword form keeps just the first number, so "Section 2.1" gives {2}, while "2.1.3 Results"
  // keeps all three levels. Of the lettered forms, "C." gives its Roman value 100, but "D." its
  // place in the alphabet, 4. A bare "3" gives nothing, yet "一、" counts with no title after it.
  // Digits too large for 64 bits clamp to the largest value.
  const Case cases[] = {
      {"Chapter IV", SectionNumber{4}},
      {"CHAPTER iv", SectionNumber{4}},
      {"Part 2: Methods", SectionNumber{2}},
      {"Section 2.1", SectionNumber{2}},
      {"第三章", std::nullopt},
      {"三、研究方法", SectionNumber{3}},
      {"十二．结论", SectionNumber{12}},
      {"一、", SectionNumber{1}},
      {"2.1.3 Results", SectionNumber{2, 1, 3}},
      {"2.1.3. Results", SectionNumber{2, 1, 3}},
      {"A. Methods", SectionNumber{1}},
      {"D. Discussion", SectionNumber{4}},
      {"C. Methods", SectionNumber{100}},
      {"I. Introduction", SectionNumber{1}},
      {"IV. Results", SectionNumber{4}},
      {"IV Results", std::nullopt},
      {"a. methods", std::nullopt},
      {"2020 was a good year", SectionNumber{2020}},
      {"0. Preface", SectionNumber{0}},
      {"   1. Introduction", SectionNumber{1}},
      {"1.Introduction", std::nullopt},
      {"3", std::nullopt},
      {"1) Introduction", std::nullopt},
      {"(1) Introduction", std::nullopt},
      {"２.１ 方法", SectionNumber{2, 1}},
      // A number that runs straight into CJK text reads as if a space stood between them.
      {"1.2.3研究方法", SectionNumber{1, 2, 3}},
      {"1.2问题提出", SectionNumber{1, 2}},
      {"1 引言", SectionNumber{1}},
      {"1引言", SectionNumber{1}},
      {"2.1.はじめに", SectionNumber{2, 1}},
      {"1.2, 见表", std::nullopt},
      {"1.2%增长", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
      {"99999999999999999999999 Big", SectionNumber{std::numeric_limits<std::int64_t>::max()}},
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> t = c.text ? std::optional<std::string_view>(*c.text) : std::nullopt;
    EXPECT_EQ(parse_section_number(t), c.want) << c.text.value_or("<none>");
  }
}

TEST(SectionNumbers, RomanAndChineseNumerals) {
  struct Roman {
    std::optional<std::string> s;
    std::int64_t want;
  };
  // Zero covers empty, absent and non-Roman text alike. "IIX" gives 10 - 1 - 1 = 8 because both
  // I's count against the larger X; comparing direct neighbours alone would give 10.
  const Roman romans[] = {{"IV", 4}, {"MCMXCIV", 1994}, {"IIII", 4}, {"IIX", 8},        {"IC", 99},
                          {"VX", 5}, {" xiv ", 14},     {"", 0},     {std::nullopt, 0}, {"ABC", 0}};
  for (const Roman& r : romans)
    EXPECT_EQ(roman_to_int(r.s ? std::optional<std::string_view>(*r.s) : std::nullopt), r.want)
        << r.s.value_or("<none>");
  struct Cn {
    std::optional<std::string> s;
    std::optional<std::int64_t> want;
  };
  // The odd inputs fit a split at the first 十, where an unknown left part counts as one ten and an
  // unknown right part as zero: "一二十" gives 10 + 0, "十十" gives 10 + 10.
  const Cn cns[] = {{"一", 1},
                    {"九", 9},
                    {"十", 10},
                    {"十二", 12},
                    {"二十", 20},
                    {"二十三", 23},
                    {"九十九", 99},
                    {"一二", std::nullopt},
                    {"十十", 20},
                    {"一二十", 10},
                    {"十二十", 10},
                    {"", std::nullopt},
                    {std::nullopt, std::nullopt}};
  for (const Cn& c : cns)
    EXPECT_EQ(cn_to_int(c.s ? std::optional<std::string_view>(*c.s) : std::nullopt), c.want)
        << c.s.value_or("<none>");
}

TEST(SectionNumbers, MatterTitles) {
  struct Case {
    std::optional<std::string> text;
    std::string want;
    bool matter;
  };
  // Spaces vanish even inside a title, but a tab goes only at the ends, so "Ab\tstract" does not
  // match. The whole normalized title must match, hence "appendixa" fails.
  const Case cases[] = {
      {"Table of Contents", "tableofcontents", true},
      {"Works Cited:", "workscited", true},
      {"Abstract ：", "abstract", true},
      {"摘 要", "摘要", true},
      {"Key words", "keywords", true},
      {"  REFERENCES: ", "references", true},
      {"Acknowledgements：", "acknowledgements", true},
      {"Appendix A", "appendixa", false},
      {"1 References", "1references", false},
      {"Abstract\t", "abstract", true},
      {"Ab\tstract", "ab\tstract", false},
      {std::nullopt, "", false},
  };
  for (const Case& c : cases) {
    std::string n = norm_matter_title(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt);
    EXPECT_EQ(n, c.want) << c.text.value_or("<none>");
    EXPECT_EQ(is_matter_title(n), c.matter) << c.text.value_or("<none>");
  }
  // Adding or removing a title means updating this count too.
  EXPECT_EQ(MATTER_TITLES.size(), 21u);
}

}  // namespace
}  // namespace tess::engine::reader
