/*
 * Checks that is_quoted_paragraph accepts a paragraph when one pair of quotation marks holds all
 * of it, with blanks before the opening mark and a bracketed source after the closing one allowed.
 * A table pairs each text with the wanted answer, and one loop runs it.
 */
#include "engine/reader/format/block_quote.hpp"

#include <gtest/gtest.h>

namespace tess::engine::reader {
namespace {

TEST(BlockQuote, QuotationMarksAroundTheWholeParagraph) {
  struct Case {
    std::optional<std::string> text;
    bool want;
  };
  // A source passes with or without its full stop, but prose running on after the closing mark
  // fails.
  const Case cases[] = {
      {std::nullopt, false},
      {"", false},
      {"   \t ", false},
      {"\u201C", false},
      {"\"\"", true},
      {"\u201CQuoted text\u201D (Smith, 2020, p. 4)", true},
      {"\u201CQuoted text with no end \u201C repeated", false},
      {"The firm's \"quoted\" words", false},
      {"\u201CThe firm's view", false},
      {"'tis the season's", false},
      {"\u201CQuoted,\u201D she said, and the paragraph went on in her own words.", false},
      {"\u201CQuoted text.\u201D", true},
      {"\u201CQuoted text\u201D (Smith, 2020, p. 4).", true},
      {"\u2019tis an apostrophe\u2019", false},
      {"\u3000\u201CQuoted\u201D", true},
      {"\u00A0\u201CQuoted\u201D", true},
      {"\u300C引用\u300D", true},
      {"\u00ABcit\u00E9\u00BB", true},
  };
  for (const Case& c : cases) {
    // The view borrows c.text, which outlives the call because the table does.
    std::optional<std::string_view> t = c.text ? std::optional<std::string_view>(*c.text) : std::nullopt;
    EXPECT_EQ(is_quoted_paragraph(t), c.want) << c.text.value_or("<none>");
  }
}

}  // namespace
}  // namespace tess::engine::reader
