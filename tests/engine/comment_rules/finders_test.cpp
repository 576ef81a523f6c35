// Value finders and the cutting of a comment into categorised parts.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/value.hpp"
#include "engine/comment_rules/parsers.hpp"
#include "engine/comment_rules/patterns.hpp"

namespace tess::engine::comment_rules {

// GoogleTest finds this printer by argument-dependent lookup, which ignores unnamed namespaces, so
// it has to stay outside the one below. Failed comparisons of part lists then show category and
// segment instead of raw bytes.
void PrintTo(const CommentPart& p, std::ostream* os) {
  *os << "(" << p.category << ", '" << p.segment << "')";
}

namespace {

using core::Value;

// The attribute mapping as "key=repr" items in insertion order, for compact expectations.
std::string attrs_text(const RuleGroup& g) {
  std::string out;
  // The separator depends on what is already in the string, so an empty group gives "" with no
  // stray blank. One string comparison thus checks keys, values, order and the absence of extra
  // keys.
  for (const auto& [k, v] : g) out += (out.empty() ? "" : " ") + k + "=" + core::py_repr(v);
  return out;
}

// The finders run independently over the same text, so one phrase can feed two keys: "space before
// 6 pt" is also read as a 6 pt size. Zero is below the accepted sizes, which is why "0 pt before
// and after" yields no size_pt. A negation wins over a plain "bold" elsewhere in the text.
TEST(CommentFinders, ParseAttrsReadsEveryStatedAttributeInOrder) {
  struct Case {
    const char* text;
    const char* attrs;
  };
  const Case cases[] = {
      {"Heading 1: Times New Roman 18 pt, bold, centered",
       "font_family='Times New Roman' size_pt=18.0 bold=True alignment='center'"},
      {"bold, not italic", "bold=True italic=False"},
      {"NOT BOLD", "bold=False"},
      {"bold title, not bold body", "bold=False"},
      {"bolded, italicised", ""},
      {"boldface, italicized", "bold=True italic=True"},
      {"ALL CAPS", "uppercase=True"},
      {"upper-case", "uppercase=True"},
      {"space before 6 pt", "size_pt=6.0 space_before_pt=6.0"},
      {"0 pt before and after", "space_before_pt=0.0"},
      {"line spacing 0", "line_spacing=0.0"},
      {"first-line indent 2 characters, 14 pt", "size_pt=14.0 first_line_indent_in=0.194"},
      {"Please see the guide.", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(attrs_text(parse_attrs(c.text)), c.attrs) << c.text;
  // The second argument is the size used to measure characters when the text states none; a
  // character counts as half that size. Here 2 × 5.25 / 72 = 0.1458, rounded to 0.146, and no
  // size_pt is written. With "14 pt" stated above, the stated size is used: 2 × 7 / 72 = 0.194.
  EXPECT_EQ(attrs_text(parse_attrs("indent 2 characters", 10.5)), "first_line_indent_in=0.146");
}

// Position in the text does not decide: Calibri beats the earlier Arial because its name is
// longer. Georgia and Verdana are equally long, so the font table's order settles it. Names match
// as whole words, so "Timesless" finds nothing.
TEST(CommentFinders, FontsLongestNameFirstThenTableOrder) {
  struct Case {
    const char* text;
    std::optional<std::string> font;
  };
  const Case cases[] = {
      {"Arial or Calibri 11 pt", "Calibri"},
      {"Georgia or Verdana", "Georgia"},
      {"Century Gothic", "Century"},
      {"times new roman", "Times New Roman"},
      {"Equations in Cambria Math", "Cambria Math"},
      {"Use Futura", std::nullopt},
      {"Timesless", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(find_font(c.text), c.font) << c.text;
}

TEST(CommentFinders, SizesAlignmentAndLineSpacing) {
  // The first size in the text decides, even when it is out of range: "2 pt rule, 12-point font"
  // gives nothing rather than moving on to 12. The upper limit of 72 is inclusive.
  const std::pair<const char*, std::optional<double>> sizes[] = {
      {"12-point", 12.0},
      {"12 points", 12.0},
      {"12pt", 12.0},
      {"12-pt", std::nullopt},
      {"12pts", std::nullopt},
      {"72 pt", 72.0},
      {"72.5 pt", std::nullopt},
      {"3 pt", std::nullopt},
      {"10.5 pt", 10.5},
      {"2 pt rule, 12-point font", std::nullopt},
      {"\xef\xbc\x91\xef\xbc\x92 pt", 12.0},
  };
  for (const auto& [text, v] : sizes) EXPECT_EQ(find_size(text), v) << text;

  // Justify has to be tested before left and right, or "left-justified" and "flush left and right"
  // would be taken for one-sided alignment.
  const std::pair<const char*, std::optional<std::string>> aligns[] = {
      {"centred, left-aligned", "center"},
      {"flush left and right", "justify"},
      {"left-justified", "justify"},
      {"Left aligned", "left"},
      {"flush right", "right"},
      {"aligned", std::nullopt},
  };
  for (const auto& [text, v] : aligns) EXPECT_EQ(find_alignment(text), v) << text;

  // Single is tested before double, whatever their order in the text. The limit applies to the
  // number as written, before rounding, so 4 is refused while 3.999 passes and becomes 4.0.
  const std::pair<const char*, std::optional<double>> spacings[] = {
      {"double-spaced, single spaced", 1.0},
      {"double space", 2.0},
      {"1.5 lines", 1.5},
      {"one and a half spacing", 1.5},
      {"1.5 spacing", std::nullopt},
      {"line spacing of 1.15", 1.15},
      {"Line Spacing = 2", 2.0},
      {"1.15x line spacing", 1.15},
      {"line spacing 12 pt", 1.0},
      {"12 line spacing", 2.0},
      {"line spacing 4", std::nullopt},
      {"line spacing 3.999", 4.0},
  };
  for (const auto& [text, v] : spacings) EXPECT_EQ(find_line_spacing(text), v) << text;
}

TEST(CommentFinders, SpacingBeforeAndAfter) {
  // Values are rounded to one decimal. 0.25 is exact in binary and goes to the even digit, 0.2;
  // 6.05 is stored slightly below the half and becomes 6.0. A malformed or too large number counts
  // as not stated here, with no exception.
  const std::pair<const char*, std::optional<double>> before[] = {
      {"6 pt space before, 12 pt before", 6.0}, {"space above 0.25pt", 0.2},
      {"space before 250 pt", std::nullopt},    {"6.05 pt before", 6.0},
      {"space before 1.2.3 pt", std::nullopt},
  };
  for (const auto& [text, v] : before) EXPECT_EQ(find_space_pt(text, rx(SP_BEFORE_RE)), v) << text;
  // The pattern passed in sets the direction and the accepted word order. For "after" the number
  // has to stand in front, so "spacing after 6 pt" gives nothing.
  const std::pair<const char*, std::optional<double>> after[] = {
      {"spacing after 6 pt", std::nullopt},
      {"space after: 6 pt", std::nullopt},
      {"12 pt of spacing below", 12.0},
  };
  for (const auto& [text, v] : after) EXPECT_EQ(find_space_pt(text, rx(SP_AFTER_RE)), v) << text;
}

TEST(CommentFinders, FirstLineIndentForms) {
  // A recognised negation is tested first and gives 0.0, even with a measure later in the text.
  // The measured form needs "first-line indent" or "indented"; a bare "indent" is enough when
  // counting characters.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"no first-line indent, indented 0.5 in", 0.0},
      {"without any indentation", 0.0},
      {"without indent", std::nullopt},
      {"not indented", std::nullopt},
      {"first-line indent 0.5 in", 0.5},
      {"indented 1.27 cm", 0.5},
      {"first-line indent 12.7 mm", 0.5},
      {"indented 0.5 inches", 0.5},
      {"first-line indent 0.5\"", 0.5},
      {"indent 0.5 in", std::nullopt},
      {"First-line indent: 0.5 in", std::nullopt},
      {"indented 5. cm", 1.969},
      {"indent 4 chars", 0.333},
      {"First-line indent: 2 characters", std::nullopt},
  };
  for (const auto& [text, v] : cases) EXPECT_EQ(find_first_line_indent_in(text, 12.0), v) << text;
  // The measured form's number is read without a guard.
  EXPECT_THROW(parse_attrs("indented 1.2.3 cm"), core::ValueError);
}

TEST(CommentFinders, NumbersInchesAndHeadingSample) {
  // Words are trimmed and compared without regard to case, and are known up to six; digits must
  // make up the whole text, so "1st" is refused.
  EXPECT_EQ(num(" Three "), 3);
  EXPECT_EQ(num("007"), 7);
  EXPECT_EQ(num("Sixth"), 6);
  EXPECT_EQ(num("0"), 0);
  for (auto t : {"1st", "seventh", ""}) EXPECT_EQ(num(t), std::nullopt) << t;
  EXPECT_EQ(num(std::nullopt), std::nullopt);
  // A number too large for the integer type is reported as absent instead of wrapping or throwing.
  EXPECT_EQ(num("99999999999999999999"), std::nullopt);

  EXPECT_EQ(to_inches(2.54, "cm"), 1.0);
  EXPECT_EQ(to_inches(25.4, " MM "), 1.0);
  EXPECT_EQ(to_inches(1, "IN"), 1.0);
  // Results are rounded to three decimals: 3 / 2.54 = 1.1811 gives 1.181.
  EXPECT_EQ(to_inches(3, "cm"), 1.181);
  EXPECT_EQ(to_inches(1, "\xe2\x80\x9d"), 1.0);
  EXPECT_EQ(to_inches(3, "pt"), std::nullopt);
  EXPECT_EQ(to_inches(3, std::nullopt), std::nullopt);

  RuleGroup a = heading_dict(), b = heading_dict();
  // This must stop the test on failure, because stepping back from the end of an empty group below
  // would be undefined.
  ASSERT_EQ(a.size(), 13u);
  EXPECT_EQ(a.begin()->first, "alignment");
  EXPECT_EQ(std::prev(a.end())->first, "line_spacing");
  for (const auto& kv : a) EXPECT_TRUE(kv.second.is_none());
  // Two calls must not share storage, or a heading's attributes would show up in another heading's
  // entry.
  a.set("bold", true);
  EXPECT_TRUE(b.get("bold")->is_none());
}

TEST(CommentSplit, PartsAndCategories) {
  struct Case {
    const char* text;
    std::vector<CommentPart> parts;
  };
  // Labels with a colon cut the text, and anything before the first label joins that label's part
  // with one space, hence "Sub title: 14 pt". Four blanks before a colon stop "Margins" from being
  // a label, so its text falls into the font part. Without a label the whole text is one part,
  // categorised by its wording, and empty text still gives one unknown part.
  const Case cases[] = {
      {"Heading 1: Times New Roman 14 pt, bold, centered. Heading 2: 12 pt, bold",
       {{"heading", "Heading 1: Times New Roman 14 pt, bold, centered."},
        {"heading", "Heading 2: 12 pt, bold"}}},
      {"Font: Arial. Margins: 1 inch.", {{"font", "Font: Arial."}, {"margins", "Margins: 1 inch."}}},
      {"Margins :1 inch", {{"margins", "Margins :1 inch"}}},
      {"Margins   : 1 inch", {{"margins", "Margins   : 1 inch"}}},
      {"Margins    : 1 inch. Font: Arial.", {{"font", "Margins    : 1 inch. Font: Arial."}}},
      {"Font size: 12 pt. Margins: 1 inch", {{"margins", "Font size: 12 pt. Margins: 1 inch"}}},
      {"Font size: 12 pt", {{"font", "Font size: 12 pt"}}},
      {"Table captions: above the table", {{"caption_table", "Table captions: above the table"}}},
      {"Abstract title: bold", {{"abstract_heading", "Abstract title: bold"}}},
      {"Equation font: Cambria Math", {{"equations", "Equation font: Cambria Math"}}},
      {"Figure and table captions: 10 pt", {{"caption_table", "Figure and table captions: 10 pt"}}},
      {"Abstract body text: 11 pt", {{"body", "Abstract body text: 11 pt"}}},
      {"Subtitle: 14 pt", {{"title", "Sub title: 14 pt"}}},
      {"Level 2 headings: bold", {{"heading", "Level 2 headings: bold"}}},
      {"Heading level 1: bold", {{"heading", "Heading level 1: bold"}}},
      {"H2: 13 pt", {{"heading", "H2: 13 pt"}}},
      {"Reference list: APA", {{"references", "Reference list: APA"}}},
      {"Table of contents: 12 pt after", {{"toc", "Table of contents: 12 pt after"}}},
      {"Contents: 12 pt", {{"toc", "Contents: 12 pt"}}},
      {"Key words: italic", {{"keywords", "Key words: italic"}}},
      {"Formula: centered", {{"equations", "Formula: centered"}}},
      {"Page layout: two columns", {{"columns", "Page layout: two columns"}}},
      {"Use three-line tables. Table captions above.",
       {{"tables", "Use three-line tables. Table captions above."}}},
      {"Two-column layout", {{"columns", "Two-column layout"}}},
      {"APA 7th edition", {{"references", "APA 7th edition"}}},
      {"Use apa style", {{"references", "Use apa style"}}},
      {"Headings: bold", {{"unknown", "Headings: bold"}}},
      {"Caption: 10 pt", {{"unknown", "Caption: 10 pt"}}},
      {"Please see the guide.", {{"unknown", "Please see the guide."}}},
      {"Abstract: no indent", {{"indent", "Abstract: no indent"}}},
      {"Use Times New Roman font for the title", {{"title", "Use Times New Roman font for the title"}}},
      {"", {{"unknown", ""}}},
      // A colon counts after at most three white-space characters of any script.
      {"Margins\xc2\xa0\xc2\xa0\xc2\xa0: 1 inch", {{"margins", "Margins\xc2\xa0\xc2\xa0\xc2\xa0: 1 inch"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_parts(c.text), c.parts) << c.text;
}

}  // namespace
}  // namespace tess::engine::comment_rules
