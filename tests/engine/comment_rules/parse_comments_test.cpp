// Category parsers, applying parts, and the parse of a template's comments.
#include "engine/comment_rules/parse_comments.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/value.hpp"
#include "engine/comment_rules/parsers.hpp"

namespace tess::engine::comment_rules {

using reader::TemplateComment;
namespace {

using core::Value;

// Renders a group as "key=repr" items in insertion order. An unset value prints as None, so a key
// that is present but unset differs visibly from one that is absent.
std::string text_of(const RuleGroup& g) {
  std::string out;
  for (const auto& [k, v] : g) out += (out.empty() ? "" : " ") + k + "=" + core::py_repr(v);
  return out;
}

// One parser call on fresh groups: what it answered and what it wrote.
struct Outcome {
  // The parser's own answer, kept apart from the groups so that a test can check either one.
  bool wrote;
  // Structural rules, then "|", then table rules, which shows the group a rule landed in as well
  // as its value.
  std::string groups;
};

// Drives four parsers of the same signature from one table. Each row gets a fresh group, so a key
// left by one row cannot hide a failure in the next.
TEST(CommentParsers, PageLayout) {
  struct Case {
    const char* text;
    bool (*parse)(std::string_view, RuleGroup&);
    const char* written;  // "" when the parser answers false
  };
  // A margin given for a single side settles the comment: "Left margin 1.5 inches, all margins 1
  // inch" writes the left side alone. Measures become inches with three decimals, so 25 mm is 25 /
  // 25.4 = 0.984. Paper dimensions match in either orientation, with the unit written once after
  // the second number; an unlisted size such as 6 x 9 in writes nothing.
  const Case cases[] = {
      {"Margins: 1 inch", parse_margins,
       "margin_top_in=1.0 margin_bottom_in=1.0 margin_left_in=1.0 margin_right_in=1.0"},
      {"Margins: 25 mm", parse_margins,
       "margin_top_in=0.984 margin_bottom_in=0.984 margin_left_in=0.984 margin_right_in=0.984"},
      {"Margins: top 1 in, bottom 1 in, left 1.5 in, right 1 in", parse_margins,
       "margin_top_in=1.0 margin_bottom_in=1.0 margin_left_in=1.5 margin_right_in=1.0"},
      {"Left margin 1.5 inches, all margins 1 inch", parse_margins, "margin_left_in=1.5"},
      {"Top margin: 2.54 cm", parse_margins, "margin_top_in=1.0"},
      {"right margin 1.25\"", parse_margins, "margin_right_in=1.25"},
      {"Top and bottom margins 2.5 cm", parse_margins,
       "margin_top_in=0.984 margin_bottom_in=0.984 margin_left_in=0.984 margin_right_in=0.984"},
      {"1-inch margins", parse_margins, ""},
      {"top margin 1", parse_margins, ""},
      {"Two-column layout", parse_columns, "columns=2"},
      {"2 columns", parse_columns, "columns=2"},
      {"one-column", parse_columns, "columns=1"},
      {"1 column", parse_columns, "columns=1"},
      {"single column, not two columns", parse_columns, "columns=2"},
      {"Layout: as in the guide", parse_columns, ""},
      {"Paper size: A4 (210 x 297 mm)", parse_paper, "paper_size='A4'"},
      {"US Letter", parse_paper, "paper_size='Letter'"},
      {"letter-size paper", parse_paper, "paper_size='Letter'"},
      {"Paper size: 8.5 x 11 in", parse_paper, "paper_size='Letter'"},
      {"11 by 8.5 inches", parse_paper, "paper_size='Letter'"},
      {"210 \xc3\x97 297 mm", parse_paper, "paper_size='A4'"},
      {"21 X 29.7 cm", parse_paper, "paper_size='A4'"},
      {"8.5 in x 11 in", parse_paper, ""},
      {"6 x 9 in", parse_paper, ""},
      {"0 x 11 in", parse_paper, ""},
      {"Page numbers: top right of the header", parse_page_number, "page_number_position='top-right'"},
      {"Page numbers centered in the header", parse_page_number, "page_number_position='top-center'"},
      {"Page numbers centered in the footer", parse_page_number, "page_number_position='bottom-center'"},
      {"Page numbers right-aligned in the footer", parse_page_number, "page_number_position='bottom-right'"},
      {"Page numbers left-aligned in the footer", parse_page_number, "page_number_position='bottom-center'"},
      {"Page numbers: left-aligned in the header, centered in the footer", parse_page_number,
       "page_number_position='top-center'"},
      {"Page numbers in the footer", parse_page_number, ""},
      {"Page numbers: bottom right", parse_page_number, ""},
      {"Page number flush right in the running head", parse_page_number, ""},
      {"Number the pages in the footer, centered", parse_page_number, ""},
  };
  for (const auto& c : cases) {
    RuleGroup g;
    const bool wrote = c.parse(c.text, g);
    // The answer has to agree with the group: true exactly when the row expects something to be
    // written. Callers use it to tell a part that yielded rules from one that did not.
    EXPECT_EQ(wrote, *c.written != '\0') << c.text;
    EXPECT_EQ(text_of(g), c.written) << c.text;
  }
  // Malformed numbers are errors, not "not stated".
  RuleGroup g;
  // The exception matters to parse_comments, which drops the whole comment on it. Answering false
  // instead would let the comment's other rules through.
  EXPECT_THROW(parse_margins("Margins: 1..5 in", g), core::ValueError);
  EXPECT_THROW(parse_paper("1.2.3 x 11 in", g), core::ValueError);
}

TEST(CommentParsers, TablesReadBodyTextKnownSoFar) {
  // The page group carries the body text rules read so far and defaults to empty, meaning nothing
  // is known yet. Table and structural groups are new on each call, so the results do not build on
  // one another.
  auto run = [](const char* text, RuleGroup page = {}) {
    RuleGroup table, structural;
    const bool wrote = parse_table_rules(text, table, structural, page);
    return Outcome{wrote, text_of(structural) + "|" + text_of(table)};
  };
  RuleGroup one_half{{"font_size_pt", 12.0}, {"line_spacing", 1.5}};
  RuleGroup single11{{"font_size_pt", 11.0}, {"line_spacing", 1.0}};
  // The line style goes to the structural group, while the gaps and cell spacing below go to the
  // table group.
  EXPECT_EQ(run("Tables: three-line tables, no vertical lines").groups, "table_lines='three_line'|");
  EXPECT_EQ(run("12 pt of space after each table").groups, "|table_gap_pt=12.0");
  EXPECT_EQ(run("6 points before the table").groups, "|table_gap_pt=6.0");
  // The wording must name "each table" or "the table"; the bare plural is not taken as a gap.
  EXPECT_FALSE(run("12 pt after tables").wrote);
  // A blank line is as high as the body font size times the line spacing. With an empty page group
  // the result is 24 pt, the height of a 12 pt double-spaced line.
  EXPECT_EQ(run("One blank line after each table").groups, "|table_gap_pt=24.0");
  // The page group now supplies both factors: 12 × 1.5 = 18. The next line gives 11 × 1.0 = 11.
  EXPECT_EQ(run("One blank line after each table", one_half).groups, "|table_gap_pt=18.0");
  EXPECT_EQ(run("One blank line after each table", single11).groups, "|table_gap_pt=11.0");
  // The count multiplies the line height: 2 × 24 = 48. A count of zero, as in the next check,
  // states no gap and writes nothing.
  EXPECT_EQ(run("two empty lines before the table").groups, "|table_gap_pt=48.0");
  EXPECT_FALSE(run("0 blank lines after each table").wrote);
  // A gap in points takes precedence over one in blank lines, and both would go to the same key.
  EXPECT_EQ(run("12 pt after each table, one blank line before the table").groups, "|table_gap_pt=12.0");
  // "No extra spacing" sets both cell spacings to zero, but it needs a mention of the cells.
  // Spacing around tables, two checks down, is not read as cell spacing.
  EXPECT_EQ(run("Tables: inside cells, no extra spacing").groups,
            "|table_space_before_pt=0.0 table_space_after_pt=0.0");
  EXPECT_EQ(run("Within the table cells, no indentation").groups,
            "|table_space_before_pt=0.0 table_space_after_pt=0.0");
  EXPECT_FALSE(run("No extra spacing around tables").wrote);
  EXPECT_THROW(run("1.2.3 pt after each table"), core::ValueError);
}

TEST(CommentParsers, Equations) {
  // Spacing phrases are cut out, each replaced by one blank, so that the size finder does not take
  // a gap for the font size. In "6 pt space before, 12 pt" it would otherwise stop at 6, which is
  // a valid size.
  EXPECT_EQ(scrub_space_phrases("6 pt space before, 12 pt"), "  before, 12 pt");
  EXPECT_EQ(scrub_space_phrases("a space after 6 pt; 6 pt after b"), "a  ;   b");
  // Numbering and alignment are read separately. "Equation numbers right-aligned" places the
  // number and leaves the equation's alignment unset, and a right alignment of the equation itself
  // is not recorded. A measured gap wins over "no extra spacing", which writes zeros when no
  // measure is given.
  const std::pair<const char*, const char*> cases[] = {
      {"Equations: centered, numbered on the right",
       "equation_number_position='right' equation_alignment='center'"},
      {"Equation numbers right-aligned", "equation_number_position='right'"},
      {"Equations right-aligned", ""},
      {"Equations: left-aligned, not numbered", "equation_number_position='none' equation_alignment='left'"},
      {"Do not number equations; flush right", "equation_number_position='none'"},
      {"Equations: 6 pt space before and after, 11 pt", "equation_size_pt=11.0 equation_space_before_pt=6.0"},
      {"Equations: no extra space", "equation_space_before_pt=0.0 equation_space_after_pt=0.0"},
      {"Equations: 6 pt before, no extra spacing", "equation_space_before_pt=6.0"},
      {"Equations in Cambria Math, 12 pt, single-spaced",
       "equation_size_pt=12.0 equation_font_family='Cambria Math' equation_line_spacing=1.0"},
  };
  for (const auto& [text, written] : cases) {
    RuleGroup eq;
    // The expected answer follows from the expected text: an empty string means the parser must
    // answer false.
    EXPECT_EQ(parse_equation_rules(text, eq), *written != '\0') << text;
    EXPECT_EQ(text_of(eq), written) << text;
  }
}

TEST(CommentParsers, ReferencesAndCaptions) {
  // One style is kept when two are named. A hanging indent needs a unit, so a bare 0.5 writes
  // nothing. "Not numbered" stores False, which differs from leaving the key out when numbering is
  // not mentioned.
  const std::pair<const char*, const char*> refs[] = {
      {"References: APA 7th edition, hanging indent 0.5 in, double-spaced, start on a new page",
       "reference_style='apa' reference_hanging_indent_in=0.5 reference_line_spacing=2.0 "
       "reference_new_page=True"},
      {"APA or IEEE", "reference_style='apa'"},
      {"ieee style, entries numbered [1], [2]", "reference_style='ieee' reference_numbered=True"},
      {"MLA, entries not numbered", "reference_style='mla' reference_numbered=False"},
      {"hanging indent of 1.27 cm", "reference_hanging_indent_in=0.5"},
      {"hanging indent 0.5", ""},
      {"Works cited on a separate page", "reference_new_page=True"},
      {"Bibliography: Arial 10 pt", "reference_font_family='Arial' reference_size_pt=10.0"},
  };
  for (const auto& [text, written] : refs) {
    RuleGroup r;
    EXPECT_EQ(parse_reference(text, r), *written != '\0') << text;
    EXPECT_EQ(text_of(r), written) << text;
  }
  // The loop's groups are gone here, so the throwing call gets one of its own.
  RuleGroup r;
  EXPECT_THROW(parse_reference("hanging indent 1.2.3 in", r), core::ValueError);

  // Table and figure captions deliberately share this group. Size and spacing have one key for
  // both kinds, so the figure's 12 pt replaces the table's 10 pt while the spacing set earlier
  // stays. The position has a key per kind, so neither overwrites the other.
  RuleGroup cap;
  EXPECT_TRUE(parse_caption("Table captions: above the table, 10 pt, single-spaced", cap, "table"));
  EXPECT_EQ(text_of(cap), "caption_font_size_pt=10.0 caption_line_spacing=1.0 caption_position_table='top'");
  EXPECT_TRUE(parse_caption("Figure captions: below the figure, 12 pt", cap, "figure"));
  EXPECT_EQ(text_of(cap),
            "caption_font_size_pt=12.0 caption_line_spacing=1.0 caption_position_table='top' "
            "caption_position_figure='bottom'");
  RuleGroup cap2;
  // The first side named decides: "above" wins although "below" follows in the same sentence.
  EXPECT_TRUE(parse_caption("Table titles go above the table, notes below it", cap2, "table"));
  EXPECT_EQ(text_of(cap2), "caption_position_table='top'");
  // Bold and italic have no caption key, so a part that states nothing else counts as yielding no
  // rule.
  EXPECT_FALSE(parse_caption("Figure captions: bold, italic", cap2, "figure"));
}

TEST(CommentApply, HeadingsTitleAbstractKeywordsBodyToc) {
  CommentRules out;
  EXPECT_TRUE(apply_part(out, "heading", "Heading 1: Times New Roman 14 pt, bold, centered."));
  // A heading entry starts from the full set of heading keys, so attributes the comment leaves out
  // are present as None rather than missing.
  EXPECT_EQ(text_of(out.heading_formats.at(1)),
            "alignment='center' bold=True italic=None indent=None indent_in=None "
            "font_family='Times New Roman' size_pt=14.0 number_prefix=None uppercase=None "
            "page_break_before=None space_before_pt=None space_after_pt=None line_spacing=None");
  // The level may be an ordinal word, as here, or a digit after "Level" or "Heading", as in the
  // next two parts. These three parts address level 2.
  EXPECT_TRUE(apply_part(out, "heading", "Second-level heading: bold"));
  EXPECT_TRUE(apply_part(out, "heading", "Level 2 headings: 13 pt, bold"));
  EXPECT_TRUE(apply_part(out, "heading", "Heading 2: italic"));  // replaces level 2 whole
  EXPECT_EQ(out.heading_formats.at(2).at("italic"), Value(true));
  EXPECT_TRUE(out.heading_formats.at(2).at("size_pt").is_none());
  EXPECT_TRUE(out.heading_formats.at(2).at("bold").is_none());
  EXPECT_TRUE(apply_part(out, "heading", "H2: like level 1 but italic"));
  EXPECT_TRUE(out.heading_formats.contains(1));
  // A part without attributes must not leave an entry full of None behind, or level 3 would look
  // as if it had been stated.
  EXPECT_FALSE(apply_part(out, "heading", "Heading 3: see the guide"));
  EXPECT_FALSE(out.heading_formats.contains(3));
  // Levels are not capped at six.
  EXPECT_TRUE(apply_part(out, "heading", "Heading 7: bold"));
  EXPECT_TRUE(out.heading_formats.contains(7));
  // A heading indent lands where measured samples keep theirs.
  EXPECT_TRUE(apply_part(out, "heading", "Heading 4: indented 0.5 in"));
  EXPECT_EQ(out.heading_formats.at(4).at("indent_in"), Value(0.5));
  // The flag is set along with the measure, so the two keys agree.
  EXPECT_EQ(out.heading_formats.at(4).at("indent"), Value(true));
  EXPECT_FALSE(out.heading_formats.at(4).contains("first_line_indent_in"));

  // One title part feeds two groups: title_page under its own prefixed keys, and title_format with
  // the attributes as parsed.
  EXPECT_TRUE(apply_part(out, "title", "Title: Times New Roman 16 pt, bold, centered, 24 pt space before"));
  EXPECT_EQ(text_of(out.title_page),
            "title_page_title_centered=True title_page_title_bold=True title_page_space_before_pt=24.0 "
            "title_page_title_size_pt=16.0 title_page_title_font='Times New Roman'");
  // Font, size, bold, alignment and space before make the five.
  EXPECT_EQ(out.title_format.size(), 5u);
  EXPECT_TRUE(apply_part(out, "title", "Title: left-aligned, not bold"));
  // Another stated alignment turns the centred key to False, so the earlier True does not linger.
  EXPECT_EQ(out.title_page.at("title_page_title_centered"), Value(false));
  // title_format is replaced whole by the later part; the font, size and spacing of the first
  // title are gone.
  EXPECT_EQ(text_of(out.title_format), "bold=False alignment='left'");
  EXPECT_TRUE(apply_part(out, "title", "Title: italic"));  // only title_format changes

  CommentRules a;
  // With no attributes in the text the part is refused.
  EXPECT_FALSE(apply_part(a, "abstract_body", "Abstract text: see the guide"));
  EXPECT_TRUE(apply_part(a, "abstract_heading", "Abstract heading: bold, centered."));
  // The body part writes abstract_bold=False although its text does not mention bold. The heading
  // keeps its own abstract_heading_bold, so the two do not mix.
  EXPECT_TRUE(apply_part(a, "abstract_body", "Abstract body: 11 pt, justified, no indent"));
  EXPECT_EQ(
      text_of(a.abstract),
      "abstract_heading_alignment='center' abstract_heading_bold=True abstract_first_line_indent_in=0.0 "
      "abstract_font_size_pt=11.0 abstract_alignment='justify' abstract_bold=False");
  EXPECT_TRUE(apply_part(a, "keywords", "Keywords: label in italics, indented 0.5 in"));
  EXPECT_EQ(a.abstract.at("keywords_label_italic"), Value(true));
  EXPECT_EQ(a.abstract.at("keywords_indent_in"), Value(0.5));
  // Italics count when they are tied to the word "label". A negated label, as in the next check,
  // yields no rule either.
  EXPECT_FALSE(apply_part(a, "keywords", "Keywords: italic"));
  EXPECT_FALSE(apply_part(a, "keywords", "Keywords: the label is not italic"));

  CommentRules b;
  EXPECT_TRUE(apply_part(b, "indent", "Indentation: first-line indent of 2 characters"));
  // No body size is known yet, so 12 pt is assumed: 2 characters × 6 / 72 = 0.167.
  EXPECT_EQ(b.page.at("first_line_indent_in"), Value(0.167));
  EXPECT_TRUE(apply_part(b, "body", "Body text: 11 pt"));
  EXPECT_TRUE(apply_part(b, "indent", "Indentation: first-line indent of 2 characters"));
  // The same text now gives another value, because the body size of 11 pt has been stored in
  // between: 2 × 5.5 / 72 = 0.153. The order in which parts are applied therefore affects the
  // result.
  EXPECT_EQ(b.page.at("first_line_indent_in"), Value(0.153));
  EXPECT_TRUE(apply_part(b, "font", "Font: Times New Roman 11 pt, justified"));
  // A font part drops its alignment; the body part further down is the one that stores
  // body_alignment.
  EXPECT_FALSE(b.page.contains("body_alignment"));
  // The body's page rules have no place for bold, so nothing is written.
  EXPECT_FALSE(apply_part(b, "body", "Body text: not bold"));
  CommentRules c;
  EXPECT_TRUE(apply_part(c, "body",
                         "Body text: Times New Roman 12 pt, double-spaced, justified, first-line indent 2 "
                         "characters, 6 pt after"));
  EXPECT_EQ(text_of(c.page),
            "font_family='Times New Roman' font_size_pt=12.0 line_spacing=2.0 body_alignment='justify' "
            "first_line_indent_in=0.167 space_after_pt=6.0");
  EXPECT_TRUE(apply_part(c, "toc", "Table of contents: 12 pt after, 6 pt before"));
  // Each measure goes with the word next to it, and the keys come out in the parser's order, not
  // the sentence's.
  EXPECT_EQ(text_of(c.toc), "toc_heading_space_before_pt=6.0 toc_heading_space_after_pt=12.0");
  EXPECT_FALSE(apply_part(c, "margins", "Margins: as wide as the guide says"));
  // The category alone selects the parser. The text would parse as margins, but apply_part does
  // not look at it again to choose another category, and a name it does not know is answered with
  // false, not an exception.
  EXPECT_FALSE(apply_part(c, "unknown", "Margins: 1 in"));
  EXPECT_FALSE(apply_part(c, "nonsense", "Margins: 1 in"));
}

}  // namespace
}  // namespace tess::engine::comment_rules

namespace tess::engine::comment_rules {
namespace {

using core::Value;

// Builds a comment as the reader would hand it over, with a default author since the checks here
// do not depend on who wrote it. Strings are taken by value and moved in.
TemplateComment comment(std::int64_t id, std::string text, std::string author = "School") {
  TemplateComment c;
  c.id = id;
  c.author = std::move(author);
  c.text = std::move(text);
  return c;
}

TEST(ParseComments, EmptyListGivesAFreshRecord) {
  CommentRules r = parse_comments({});
  // Headings are kept by level in a map of their own, outside these named groups, so they are
  // checked separately below.
  for (const char* g : {"page", "title_page", "abstract", "caption", "table", "equation", "toc", "structural",
                        "title_format", "reference"})
    EXPECT_TRUE(r.group(g)->empty()) << g;
  EXPECT_TRUE(r.heading_formats.empty());
  EXPECT_EQ(r.count, 0);
  EXPECT_TRUE(r.unparsed.empty());
}

TEST(ParseComments, CountsListsAndLaterCommentsWin) {
  // Covers blank texts, a repeated id, a second author and a comment of which one part fails. The
  // two blank ones have ids 1 and 2.
  const std::vector<TemplateComment> comments = {
      comment(0,
              "Heading 1: Times New Roman 14 pt, bold, centered. Heading 2: 12 pt, bold. Margins: 1 inch."),
      comment(1, "   "),
      comment(2, ""),
      comment(3, "\n  Please keep this template up to date.  \t"),
      comment(4, "Headings: bold. Font: Arial."),  // one part yields nothing, the other matches
      comment(5, "Margins: 1.25 in", "Tessaline Pro"),
      comment(6, "Please see the guide."),
      comment(6, "Please see the guide."),
      comment(7, "Use three-line tables. Table captions above."),
  };
  CommentRules r = parse_comments(comments);
  // Nine entries less the two blank ones. Comments that yield no rule still count.
  EXPECT_EQ(r.count, 7);
  // Comment 4 is not listed, because one matching part is enough to treat the comment as parsed.
  // The two entries with id 6 are both kept, without merging duplicates.
  ASSERT_EQ(r.unparsed.size(), 3u);
  EXPECT_EQ(r.unparsed[0].id, Value(3));
  // Outer white space is trimmed from the listed text.
  EXPECT_EQ(r.unparsed[0].text, "Please keep this template up to date.");
  EXPECT_EQ(r.unparsed[1].id, Value(6));
  EXPECT_EQ(r.unparsed[2].id, Value(6));
  // Comment 5 replaces the 1 inch from comment 0, although its author differs.
  EXPECT_EQ(r.page.at("margin_top_in"), Value(1.25));
  EXPECT_EQ(r.page.at("font_family"), Value("Arial"));
  EXPECT_EQ(r.heading_formats.size(), 2u);
  EXPECT_EQ(r.structural.at("table_lines"), Value("three_line"));
}

// A malformed number costs its own comment only: its other rules are dropped with it and it is listed.
TEST(ParseComments, AMalformedNumberIsContainedInItsComment) {
  const std::vector<TemplateComment> comments = {
      comment(1, "Margins: 1 inch."),
      comment(2, "Tables: three-line. 1.2.3 pt after each table."),
      comment(3, "Body text: indented 1..5 cm, 12 pt"),
      comment(4, "Two-column layout"),
  };
  CommentRules r = parse_comments(comments);
  // Failed comments are included in the count, just like ones that yield nothing.
  EXPECT_EQ(r.count, 4);
  ASSERT_EQ(r.unparsed.size(), 2u);
  EXPECT_EQ(r.unparsed[0].id, Value(2));
  EXPECT_EQ(r.unparsed[0].text, "Tables: three-line. 1.2.3 pt after each table.");
  EXPECT_EQ(r.unparsed[1].id, Value(3));
  // Rules from earlier comments survive a later failure, so discarding a comment must not reset
  // the whole record.
  EXPECT_EQ(r.page.at("margin_left_in"), Value(1.0));
  EXPECT_FALSE(r.page.contains("font_size_pt"));
  // "Three-line" is a valid rule standing before the malformed number in the same comment. Its
  // absence shows that a comment's rules reach the record only once the comment has been read
  // without error.
  EXPECT_FALSE(r.structural.contains("table_lines"));
  EXPECT_EQ(r.structural.at("columns"), Value(2));
}

// Heading entries of a failed comment are dropped with it; a level stated again keeps its place and takes the
// later entry whole.
TEST(ParseComments, HeadingEntriesFollowTheirComment) {
  const std::vector<TemplateComment> comments = {
      comment(1, "Heading 2: 13 pt, bold. Heading 1: 16 pt"),
      comment(2, "Heading 3: bold. Margins: 1..5 in"),
      comment(3, "Heading 2: italic"),
  };
  CommentRules r = parse_comments(comments);
  std::vector<int> levels;
  for (const auto& [level, entry] : r.heading_formats) levels.push_back(level);
  // Iteration follows first insertion, not the level's number. Level 2 keeps its first place after
  // being restated, and level 3 is absent although its own part was well formed, because the
  // margins in the same comment failed.
  EXPECT_EQ(levels, (std::vector<int>{2, 1}));
  EXPECT_EQ(r.heading_formats.at(2).at("italic"), Value(true));
  // A restated level is not merged with the old entry: the bold from comment 1 does not carry
  // over.
  EXPECT_TRUE(r.heading_formats.at(2).at("bold").is_none());
  ASSERT_EQ(r.unparsed.size(), 1u);
  EXPECT_EQ(r.unparsed[0].id, Value(2));
}

// A template with a great many comments (editorial remarks and headings of many levels) is read in linear
// time: no comment copies what earlier comments gathered.
TEST(ParseComments, ManyCommentsAreReadInLinearTime) {
  std::vector<TemplateComment> comments;
  // Remarks fill the unparsed list and headings add 20000 distinct levels, so both collections
  // keep growing. Copying the gathered headings for each comment would mean about 40000 × 10000 =
  // 400 million entry copies.
  for (int i = 0; i < 20000; ++i) {
    comments.push_back(comment(2 * i, "Please see the guide, remark " + std::to_string(i) + "."));
    comments.push_back(comment(2 * i + 1, "Heading " + std::to_string(i + 1) + ": bold"));
  }
  // A steady clock is used so that a change of the system time during the run cannot distort the
  // measure.
  const auto start = std::chrono::steady_clock::now();
  CommentRules r = parse_comments(comments);
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.count, 40000);
  EXPECT_EQ(r.unparsed.size(), 20000u);
  EXPECT_EQ(r.heading_formats.size(), 20000u);
  // The limit is wide on purpose: it should catch growth that is no longer linear without failing
  // on a slow machine. The cast above drops fractions of a second.
  EXPECT_LT(seconds, 60);
}

// One comment per category and value form, through the whole parse.
TEST(ParseComments, OneCommentPerCategory) {
  // The order matters: comment 1 sets the body size and spacing before comment 6 turns a blank
  // line into points.
  const std::vector<TemplateComment> comments = {
      comment(1,
              "Body text: Times New Roman 12 pt, double-spaced, justified, first-line indent 2 characters"),
      comment(2, "Margins: top 1 in, bottom 1 in, left 1.5 in, right 1 in"),
      comment(3, "Paper size: A4 (210 x 297 mm)"),
      comment(4, "Two-column layout"),
      comment(5, "Page numbers centered in the header"),
      comment(6, "Tables: three-line tables. One blank line after each table."),
      comment(7, "Equations: centered, numbered on the right, Cambria Math 11 pt"),
      comment(8, "References: IEEE, numbered [1], single-spaced"),
      comment(9, "Table captions: above the table, 10 pt. Figure captions: below the figure."),
      comment(10, "Abstract heading: bold, centered. Abstract body: 11 pt, no indent"),
      comment(11, "Keywords: label in italics"),
      comment(12, "Table of contents: 12 pt after"),
      comment(13, "Title: Arial 16 pt, bold, centered"),
      comment(14, "Heading 1: 14 pt, bold, ALL CAPS"),
  };
  CommentRules r = parse_comments(comments);
  EXPECT_TRUE(r.unparsed.empty());
  EXPECT_EQ(r.count, 14);
  EXPECT_EQ(r.page.at("first_line_indent_in"), Value(0.167));
  EXPECT_EQ(r.page.at("margin_left_in"), Value(1.5));
  EXPECT_EQ(r.page.at("page_number_position"), Value("top-center"));
  // Paper size and columns go to the structural group, whereas margins and the page number
  // position go to the page group.
  EXPECT_EQ(r.structural.at("paper_size"), Value("A4"));
  EXPECT_EQ(r.structural.at("columns"), Value(2));
  EXPECT_EQ(r.table.at("table_gap_pt"), Value(24.0));  // 12 pt double-spaced, from comment 1
  EXPECT_EQ(r.equation.at("equation_size_pt"), Value(11.0));
  EXPECT_EQ(r.reference.at("reference_style"), Value("ieee"));
  EXPECT_EQ(r.caption.at("caption_position_figure"), Value("bottom"));
  // Heading and body of the abstract come from one comment; the heading's bold does not spread to
  // the body.
  EXPECT_EQ(r.abstract.at("abstract_bold"), Value(false));
  EXPECT_EQ(r.abstract.at("keywords_label_italic"), Value(true));
  EXPECT_EQ(r.toc.at("toc_heading_space_after_pt"), Value(12.0));
  EXPECT_EQ(r.title_page.at("title_page_title_font"), Value("Arial"));
  EXPECT_EQ(r.heading_formats.at(1).at("uppercase"), Value(true));
  // Unlike heading entries, which hold None for unstated attributes, the structural group contains
  // a key only when it has a value.
  for (const auto& kv : r.structural) EXPECT_FALSE(kv.second.is_none());
}

}  // namespace
}  // namespace tess::engine::comment_rules
