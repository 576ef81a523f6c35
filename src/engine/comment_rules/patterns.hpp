// The English patterns that read a school template's comments, kept in their Python form so that they can
// be compared with the rules they implement side by side. All are searched case-insensitively and
// unanchored, except where a comment below says otherwise; patterns.cpp compiles each once.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/regex.hpp"

namespace tess::engine::comment_rules {

// --- Category markers -------------------------------------------------------------------------------------

// Heading levels, one capture group each (the level token).
inline constexpr std::string_view HEADING_AFTER_RE =
    R"re((?:headings?|level)\s*#?\s*(\d+|one|two|three|four|five|six|first|second|third|fourth|fifth|sixth)\b)re";
// Takes one digit from 1 to 6 as the level. The closing word boundary keeps "h7" and "h12" out,
// since a longer number cannot be cut down to its first digit.
inline constexpr std::string_view HEADING_H_RE = R"re(\bh([1-6])\b)re";
// The level stands before the word here, as in "2nd level heading" or "second-order headings", and
// group 1 holds it without its ordinal ending ("2", not "2nd"). It also covers "Level 2 heading:".
// There HEADING_AFTER_RE hits only "Level 2", which no colon follows, while this pattern hits "2
// heading" and yields the mark.
inline constexpr std::string_view HEADING_BEFORE_RE =
    R"re(\b(\d+|one|two|three|four|five|six|first|second|third|fourth|fifth|sixth)(?:st|nd|rd|th)?[-\s]*(?:level|order)?[-\s]*headings?\b)re";

// The optional tail takes in the word after "equation" because split_parts wants the colon
// directly behind the hit. In "Equation font: 10 pt" the hit is "Equation font". A hit on
// "Equation" alone would not count, and the later font marker would claim the part. With the tail,
// "font" starts inside a collected mark and is dropped.
inline constexpr std::string_view EQ_WORD_RE =
    R"re(\b(?:equations?|formulas?)(?:\s*(?:and|&|/)\s*(?:equations?|formulas?))?(?:\s+(?:fonts?|typeface|numbering|numbers?|alignment|size|sizes|spacing|layout|format|formatting))?\b)re";

// (category, pattern); the order decides between two hits at one place and the fallback's choice.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 21> PART_MARKERS = {{
    {"caption_table", R"re(tables?\s+(?:captions?|titles?|headings?))re"},
    {"caption_figure", R"re(figures?\s+(?:captions?|titles?|headings?))re"},
    {"abstract_heading", R"re(abstract\s+(?:heading|title))re"},
    {"abstract_body", R"re(abstract\s+(?:body|text|paragraphs?))re"},
    {"title", R"re((?:paper\s+)?title)re"},
    {"heading", HEADING_AFTER_RE},
    {"heading", HEADING_H_RE},
    {"heading", HEADING_BEFORE_RE},
    {"keywords", R"re(key\s*words?)re"},
    {"equations", EQ_WORD_RE},
    {"body", R"re(body\s+(?:text|paragraphs?)|main\s+text)re"},
    {"margins", R"re(margins?)re"},
    {"paper_size", R"re((?:paper|page)\s+size)re"},
    {"columns", R"re(columns?|column\s+layout|\blayout\b)re"},
    {"tables", R"re(tables?)re"},
    {"references", R"re(references?|reference\s+list|bibliography|works\s+cited)re"},
    {"toc", R"re(table\s+of\s+contents|\bcontents\b)re"},
    {"page_number", R"re(page\s+numbers?)re"},
    {"line_spacing", R"re(line\s+spacing)re"},
    {"indent", R"re((?:first[-\s]line\s+)?indent(?:ation)?)re"},
    {"font", R"re(fonts?)re"},
}};

// A marker counts only when a colon follows it within this window (matched at the window's start).
inline constexpr std::string_view COLON_RE = R"re(\s*:)re";

// --- Tables and references (also the fallback of the category) ---------------------------------------------

inline constexpr std::string_view THREE_LINE_RE =
    R"re(\bthree[-\s]line\b|\bno\s+vertical\s+lines?\b|\bwithout\s+vertical\s+lines?\b|\bhorizontal\s+(?:rules?|lines?)\s+only\b|\bformal\s+table\b)re";
// Group 1 is the number of points, as in "12 pt after each table" or "6 pt of space before the
// table". The class [\d.]+ also accepts text such as "1.2.3", so a match does not prove that the
// capture converts to a number.
inline constexpr std::string_view GAP_PT_RE =
    R"re(([\d.]+)\s*(?:pt|points?)\s+(?:of\s+)?(?:space\s+)?(?:after|before)\s+(?:each\s+|the\s+)?table\b)re";
// Group 1 is the count, either digits or a word from one to three, and num reads both forms. "Two
// blank lines after the table" gives 2, while "a blank line after the table" states no count and
// does not match.
inline constexpr std::string_view GAP_LINES_RE =
    R"re(\b(one|two|three|\d+)\s+(?:blank|empty)\s+lines?\s+(?:of\s+(?:space|spacing)\s+)?(?:after|before)\s+(?:each\s+|the\s+)?table\b)re";
// Needs "inside" or "within" before the cell word, so a plain mention of cells is not enough.
inline constexpr std::string_view TABLE_CELL_RE =
    R"re(\b(?:inside|within)\s+(?:the\s+)?(?:table\s+)?cells?\b)re";
// Ends on the stem "spac" without a word boundary, so that "no space", "no extra space" and "no
// spacing" all match.
inline constexpr std::string_view NO_SPACING_RE = R"re(\bno\s+(?:extra\s+)?spac)re";
// The three style names are whole words. category_of consults them only after every entry of
// PART_MARKERS has failed, so "APA tables" is filed under tables and a bare "use APA" under
// references.
inline constexpr std::string_view APA_RE = R"re(\bAPA\b)re";
inline constexpr std::string_view MLA_RE = R"re(\bMLA\b)re";
inline constexpr std::string_view IEEE_RE = R"re(\bIEEE\b)re";

// --- Value finders -----------------------------------------------------------------------------------------

// The unit group: appended to the measured patterns, never compiled alone.
#define TESS_COMMENT_UNIT R"re((inch(?:es)?|in\b|\"|”|cm|mm))re"
// The text comes from a macro because adjacent string literals are joined at compile time, which a
// string_view constant could not do. The longer "inch" forms come before "in", and "in" needs a
// word boundary after it, so the start of another word is not read as a unit. A pattern that
// appends the group matches only when a unit is written.
inline constexpr std::string_view UNIT = TESS_COMMENT_UNIT;

// The first matching entry wins, so the order matters. "Flush left and right" contains "flush
// left" and would come out as left if the justify entry stood below it. A bare "left" or "right"
// is not taken as an alignment, as it may name a side or a margin.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> ALIGN_PATTERNS = {{
    {R"re(\bcent(?:er|re)(?:ed|d|ing)?\b)re", "center"},
    {R"re(\bjustified\b|\bjustify\b|\bflush\s+left\s+and\s+right\b)re", "justify"},
    {R"re(\bleft[-\s]?aligned\b|\bflush\s+left\b)re", "left"},
    {R"re(\bright[-\s]?aligned\b|\bflush\s+right\b)re", "right"},
}};
// Named spacings, tried in this order before any number is looked for. The boundary in front of
// 1.5 stops "11.5 lines" from being read as one and a half.
inline constexpr std::array<std::pair<std::string_view, double>, 4> LS_PATTERNS = {{
    {R"re(\bsingle[-\s]?spaced?\b|\bsingle\s+line\s+spacing\b)re", 1.0},
    {R"re(\bdouble[-\s]?spaced?\b|\bdouble\s+line\s+spacing\b)re", 2.0},
    {R"re(\b1\.5[-\s]?(?:spaced?|lines?)\b|\bone\s+and\s+a\s+half\s+(?:line\s+)?spac)re", 1.5},
    {R"re(\btriple[-\s]?spaced?\b)re", 3.0},
}};
// The number may stand on either side of the words, each side with its own group: "1.15 line
// spacing" fills group 1 and "line spacing: 1.15" fills group 2. Readers must take whichever group
// is set. The digit before the decimal point is limited to 0 to 3.
inline constexpr std::string_view LS_VALUE_RE =
    R"re(([0-3](?:\.\d+)?)\s*(?:x\s*)?line\s+spacing|line\s+spacing\s*(?:of|:|=)?\s*([0-3](?:\.\d+)?))re";
// Matches "12 pt", "12pt" and "10.5 points". Unlike the [\d.]+ captures, group 1 here has at most
// one decimal point.
inline constexpr std::string_view SIZE_RE = R"re((\d+(?:\.\d+)?)\s*(?:pt|points?)\b)re";
// Covers "12-point", which SIZE_RE misses because it allows only white space between number and
// unit.
inline constexpr std::string_view SIZE_HYPHEN_RE = R"re((\d+(?:\.\d+)?)[-\s]point\b)re";
inline constexpr std::string_view BOLD_RE = R"re(\bbold(?:face|ened)?\b)re";
// Must be tested before BOLD_RE, since "not bold" and "non-bold" both contain "bold" as a whole
// word and satisfy the positive pattern too.
inline constexpr std::string_view BOLD_NEG_RE = R"re(\b(?:not\s+bold|non[-\s]?bold|unbold|no\s+bold)\b)re";
inline constexpr std::string_view ITAL_RE = R"re(\bitalic(?:s|ized)?\b)re";
inline constexpr std::string_view ITAL_NEG_RE = R"re(\b(?:not\s+italic|non[-\s]?italic|no\s+italic)\b)re";
inline constexpr std::string_view UPPER_RE = R"re(\ball\s+caps\b|\bupper[-\s]?case\b)re";
// Three wordings, each with its own capture: "space before 6 pt", "6 pt of spacing above" and "6
// pt before". At most one group is set in a match, so the value has to be picked from the groups
// and not read from a fixed one.
inline constexpr std::string_view SP_BEFORE_RE =
    R"re((?:space\s+(?:before|above)\s*(?:of\s*)?([\d.]+)\s*(?:pt|points?))|(?:([\d.]+)\s*(?:pt|points?)\s+(?:of\s+)?(?:space|spacing)\s+(?:before|above)\b)|(?:([\d.]+)\s*(?:pt|points?)\s+(?:before|above)\b))re";
// The same three wordings for the space below. A table gap such as "6 pt after the table" fits the
// last of them as well as GAP_PT_RE.
inline constexpr std::string_view SP_AFTER_RE =
    R"re((?:space\s+(?:after|below)\s*(?:of\s*)?([\d.]+)\s*(?:pt|points?))|(?:([\d.]+)\s*(?:pt|points?)\s+(?:of\s+)?(?:space|spacing)\s+(?:after|below)\b)|(?:([\d.]+)\s*(?:pt|points?)\s+(?:after|below)\b))re";
// "Without" needs "a" or "any" behind it, while "no" stands directly before the indent phrase.
inline constexpr std::string_view NO_INDENT_RE =
    R"re(\b(?:no|without\s+(?:a|any))\s+(?:first[-\s]line\s+)?indent(?:ation)?\b)re";
// Group 1 is the number and group 2 the unit, as in "first-line indent of 0.5 inch" or "indented
// 1.27 cm".
inline constexpr std::string_view FIRST_INDENT_RE =
    R"re(\b(?:first[-\s]line\s+indent(?:ation)?|indented?)\s*(?:of\s*)?([\d.]+)\s*)re" TESS_COMMENT_UNIT;
// An indent counted in characters has no length of its own, so there is no unit group, and the
// reader needs a font size to turn it into inches.
inline constexpr std::string_view INDENT_CHARS_RE =
    R"re(\b(?:first[-\s]line\s+)?indent(?:ation)?\s*(?:of\s*)?([\d.]+)\s*(?:characters?|chars?)\b)re";

// --- Page layout
// ---------------------------------------------------------------------------------------------

inline constexpr std::string_view MARGIN_SIDE_RE =
    R"re(\b(top|bottom|left|right)\s*(?:margin)?\s*(?:of\s*|:\s*)?([\d.]+)\s*)re" TESS_COMMENT_UNIT;
// Group 1 is the number and group 2 the unit. "Left margin 1 in" matches here too, from the word
// "margin" on, so a hit alone does not show that all sides were meant.
inline constexpr std::string_view MARGIN_ALL_RE =
    R"re(\b(?:all\s+)?margins?\s*(?:of|:|are)?\s*([\d.]+)\s*)re" TESS_COMMENT_UNIT;
// A text can satisfy this and COL_ONE_RE together, for example when it asks for a single-column
// abstract and a two-column body. The order in which they are tested then decides.
inline constexpr std::string_view COL_TWO_RE =
    R"re(\b(?:two|2)[-\s]column|\bdouble[-\s]column|\btwo\s+columns?\b)re";
inline constexpr std::string_view COL_ONE_RE = R"re(\b(?:single|one|1)[-\s]column|\bone\s+column\b)re";
// Matching ignores case and the capture keeps the writer's spelling, so it has to be lower-cased
// before it is looked up in PAPER_ALIASES.
inline constexpr std::string_view PAPER_NAME_RE = R"re(\b(letter|a4|a5|legal)\b)re";
// The keys are the lower-case names that PAPER_NAME_RE can capture. A new paper name has to be
// added to both.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> PAPER_ALIASES = {{
    {"letter", "Letter"},
    {"a4", "A4"},
    {"legal", "Legal"},
    {"a5", "A5"},
}};
// Groups 1 and 2 are the two dimensions and group 3 the unit, which is written once and holds for
// both: "8.5 x 11 in". A unit after the first number prevents the match.
inline constexpr std::string_view PAPER_DIM_RE =
    R"re(([\d.]+)\s*(?:x|×|by)\s*([\d.]+)\s*)re" TESS_COMMENT_UNIT;
inline constexpr std::string_view PAGE_NUM_RE = R"re(\bpage\s+numbers?\b)re";

// --- Equations, references, captions
// -------------------------------------------------------------------------

// Spacing phrases removed, in this order, before an equation rule is searched for its size.
inline constexpr std::array<std::string_view, 3> SPACE_PHRASES = {
    R"re([\d.]+\s*(?:pt|points?)\s+(?:of\s+)?(?:space|spacing|gap)\b)re",
    R"re(\b(?:space|spacing|gap)\s+(?:before|above|after|below)\s*(?:of\s*)?[\d.]+\s*(?:pt|points?))re",
    R"re([\d.]+\s*(?:pt|points?)\s+(?:before|above|after|below)\b)re",
};
// The phrases caught here can contain "numbered" or "numbering" as whole words, which
// EQ_NUM_WORD_RE and NUMBERED_RE also accept. A denial therefore has to be tested before either of
// them.
inline constexpr std::string_view NOT_NUMBERED_RE =
    R"re(\b(?:not|no)\s+number(?:ed|ing)?\b|\bunnumbered\b)re";
// Adds the denials phrased as an instruction ("do not number", "never number") and "without
// numbers". The apostrophe in "don't" may be left out.
inline constexpr std::string_view EQ_NO_NUMBER_RE =
    R"re(\b(?:do\s+not|don'?t|never)\s+number\b|\bwithout\s+(?:an?\s+)?numbers?\b)re";
inline constexpr std::string_view EQ_NUM_WORD_RE = R"re(\bnumber(?:s|ed|ing)?\b)re";
inline constexpr std::string_view EQ_RIGHT_HINT_RE =
    R"re(\b(?:on|at|to)\s+the\s+right\b|\bright[-\s]?aligned\b|\bflush\s+right\b|\bright(?:[-\s]hand)?\s+margin\b)re";
inline constexpr std::string_view EQ_NO_SPACE_RE =
    R"re(\b(?:no|without|zero)\s+(?:extra\s+|additional\s+)?(?:space|spacing|blank\s+lines?|gap)\b)re";
// Group 1 is the number and group 2 the unit. "Hanging indent of 1.27 cm" becomes 0.5 inch through
// to_inches.
inline constexpr std::string_view HANGING_RE =
    R"re(\bhanging\s+indent(?:ation)?\s*(?:of\s*)?([\d.]+)\s*)re" TESS_COMMENT_UNIT;
// A bracketed number such as "[1]" counts as well, so a sample entry shows numbering without the
// word being used.
inline constexpr std::string_view NUMBERED_RE = R"re(\bnumbered\b|\bnumbering\b|\[\d+\])re";
inline constexpr std::string_view NEW_PAGE_RE =
    R"re(\bnew\s+page\b|\bseparate\s+page\b|\bstart(?:s|ing)?\s+on\s+a\s+new\s+page\b)re";
inline constexpr std::string_view ABOVE_RE = R"re(\b(?:above|on\s+top\s+of)\b)re";
inline constexpr std::string_view BELOW_RE = R"re(\b(?:below|under|beneath)\b)re";
inline constexpr std::string_view KEYWORD_LABEL_RE = R"re(\blabel\b)re";

#undef TESS_COMMENT_UNIT

// --- Word tables
// ---------------------------------------------------------------------------------------------

inline constexpr std::array<std::pair<std::string_view, int>, 12> NUM_WORDS = {{
    {"one", 1},
    {"two", 2},
    {"three", 3},
    {"four", 4},
    {"five", 5},
    {"six", 6},
    {"first", 1},
    {"second", 2},
    {"third", 3},
    {"fourth", 4},
    {"fifth", 5},
    {"sixth", 6},
}};

// The finder sorts these by length, so the order here matters only between names of equal length.
// The spelling is what find_font returns. The array size must equal the number of names: a surplus
// slot would hold an empty name, whose pattern of two word boundaries matches almost any text.
inline constexpr std::array<std::string_view, 25> FONT_NAMES = {"Times New Roman",
                                                                "Book Antiqua",
                                                                "Courier New",
                                                                "Century Schoolbook",
                                                                "Palatino Linotype",
                                                                "Trebuchet MS",
                                                                "Comic Sans MS",
                                                                "Cambria Math",
                                                                "Helvetica Neue",
                                                                "Lucida Sans",
                                                                "Segoe UI",
                                                                "Georgia",
                                                                "Garamond",
                                                                "Cambria",
                                                                "Calibri",
                                                                "Arial",
                                                                "Helvetica",
                                                                "Verdana",
                                                                "Tahoma",
                                                                "Palatino",
                                                                "Century",
                                                                "Courier",
                                                                "Consolas",
                                                                "Times",
                                                                "SimSun"};

// One compiled, case-insensitive form of a pattern above, built on first use and shared afterwards.
const core::Regex& rx(std::string_view pattern);

}  // namespace tess::engine::comment_rules
