// The tables the formatters share.
#include "engine/fixer/fixer_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/regex.hpp"

namespace tess::engine::fixer {
namespace {

// Pins the shared lookup tables with inputs on both sides of each match: alignment words must
// agree in case and be known, or the lookup gives nullopt.
TEST(FixerTables, AlignmentWordsAreLookedUpExactly) {
  EXPECT_EQ(align_enum("justify"), ooxml::Alignment::Both);
  EXPECT_EQ(align_enum("center"), ooxml::Alignment::Center);
  EXPECT_EQ(align_enum("distribute"), std::nullopt);
  EXPECT_EQ(align_enum("Left"), std::nullopt);
}

TEST(FixerTables, HeadingsNeverNumberedAndFormattableMatterTitles) {
  // Outer spaces and capitals do not matter here, but a trailing colon does.
  EXPECT_TRUE(is_non_numbered_heading("  Works Cited "));
  EXPECT_FALSE(is_non_numbered_heading("Works Cited:"));
  const auto& titles = FORMATTABLE_MATTER_TITLES();
  // The exact count makes any added or dropped title fail until this number is updated.
  EXPECT_EQ(titles.size(), 16u);
  // Titles are stored in lower case without spaces, hence "tableofcontents".
  for (std::string_view in : {"references", "目录", "tableofcontents"})
    EXPECT_NE(std::find(titles.begin(), titles.end(), in), titles.end()) << in;
  for (std::string_view out : {"abstract", "关键词", "keywords"})
    EXPECT_EQ(std::find(titles.begin(), titles.end(), out), titles.end()) << out;
}

TEST(FixerTables, KeywordsLabel) {
  for (const char* yes :
       {"KEYWORDS\uff1a a, b", "Key  words: a", "\u5173\u952e\u8bcd\uff1a\u6d4b\u8bd5", " keyword: x"})
    EXPECT_TRUE(KEYWORDS_LABEL_RE().match(yes)) << yes;
  // The label needs its colon, allows no hyphen, and must open the text, apart from leading space.
  for (const char* no : {"Key-words: a", "Keywords a, b", "The keywords: a"})
    EXPECT_FALSE(KEYWORDS_LABEL_RE().match(no)) << no;
}

}  // namespace
}  // namespace tess::engine::fixer
