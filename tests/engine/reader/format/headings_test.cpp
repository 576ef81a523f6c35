/*
 * Checks how a paragraph is recognised as a heading, at what level, and how far it reaches. The
 * evidence is tested piece by piece: style names, outline levels, direct bold and size, typed
 * numbers and the shape of the text, along with what rules a line out, such as a contents leader
 * or an equation. Most tests run a table of rows, load each as a tiny document and ask one or two
 * functions about its paragraph. The last two tests cover run-in heads and the levels found inside
 * a heading's section.
 */
#include "engine/reader/format/headings.hpp"

#include <gtest/gtest.h>

#include "format_fixture.hpp"
#include "ooxml/wml/read_memo.hpp"

namespace tess::engine::reader {
namespace {

using test::load_body;
using test::para_xml;
using test::pstyle;
using test::style_ref;
using testing::run;

TEST(HeadingLevelFromName, KeywordsDigitsAndTitles) {
  struct Case {
    std::optional<std::string> name;
    std::optional<int> want;
  };
  // Blanks are removed before the number is read, and just 1 to 9 count, so 10, 0 and a number too
  // long for an integer give no level. A title word without a digit means level 1, but a bare
  // "Heading" says nothing. "TOC Heading" is refused although it contains the keyword.
  const Case cases[] = {
      {"Heading 1", 1},
      {"heading 1", 1},
      {"Heading1", 1},
      {"HEADING  1", 1},
      {"Heading 9", 9},
      {"Heading 10", std::nullopt},
      {"Heading 0", std::nullopt},
      {"Heading", std::nullopt},
      {"Heading 1 2", std::nullopt},  // white space goes first: 12
      {"Headings 3", 3},
      {"Heading Level 3", 3},
      {"Title", 1},
      {"Subtitle", 1},
      {"Title Page", 1},
      {"题目", 1},
      {"Заголовок", 1},
      {"Überschrift 2", 2},
      {"Kop 3", 3},
      {"見出し 4", 4},
      {"Nagłówek 5", 5},
      {"标题 2", 2},
      {"标题", 1},
      {"标题 ２", 2},  // full-width digit
      {"TOC Heading", std::nullopt},
      {"Normal", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
      {"Heading 99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    // The view points into the string held by the row, which outlives the call. Copying the row's
    // string to a local inside the conditional would leave the view dangling.
    std::optional<std::string_view> n = c.name ? std::optional<std::string_view>(*c.name) : std::nullopt;
    EXPECT_EQ(heading_level_from_name(n), c.want) << c.name.value_or("<none>");
  }
}

TEST(DocTitleStyleName, TitleWordsButNotSubtitle) {
  // Pins the size of the word list, so adding or removing a word means changing this number too.
  EXPECT_EQ(DOC_TITLE_STYLE_KEYS().size(), 12u);
  // A trailing number does not stop a title word from matching, yet "Heading 1" below is not a
  // title even though it gives level 1.
  for (const char* name : {"Title", "Titel", "题目", "标题 1", "Titre 1"})
    EXPECT_TRUE(is_doc_title_style_name(name)) << name;
  for (const char* name : {"Subtitle", "Heading 1", ""}) EXPECT_FALSE(is_doc_title_style_name(name)) << name;
  EXPECT_FALSE(is_doc_title_style_name(std::nullopt));
}

// Outline levels in the file count from 0, so the value "1" stands for heading level 2. The value
// 9 marks body text.
std::string outline(std::string_view v) {
  return "<w:outlineLvl w:val=\"" + std::string(v) + "\"/>";
}

TEST(HeadingLevel, NameThenOwnOutlineThenStyleOutline) {
  // Each style isolates one source of a level: Custom has an outline but no telling name, Heading
  // 10 a name out of range and no outline, and Derived nothing but its base. Heading2 has a name
  // and an outline that agree.
  const std::string styles = pstyle("Normal", "Normal", "", true) +
                             pstyle("Heading2", "heading 2", "<w:pPr>" + outline("1") + "</w:pPr>") +
                             pstyle("Custom", "Custom", "<w:pPr>" + outline("0") + "</w:pPr>") +
                             pstyle("Derived", "Derived", "<w:basedOn w:val=\"Custom\"/>") +
                             pstyle("TOCHeading", "TOC Heading", "<w:pPr>" + outline("9") + "</w:pPr>") +
                             pstyle("Heading10", "Heading 10", "") +
                             pstyle("Deep", "Deep", "<w:pPr>" + outline("12") + "</w:pPr>") +
                             pstyle("Title", "Title", "");
  // The text defaults to "x" because it matters only for rows about contents entries.
  struct Case {
    const char* what;
    std::string ppr;
    std::optional<int> want;
    std::string text = "x";
  };
  // The style's name is asked first: "heading 2" with an own outline of 0 gives 2, not 1. Then
  // comes the paragraph's own outline, where 2 gives 3, and a readable value ends the search even
  // if it yields no level, as 9 does above Custom. A missing or unreadable value passes on to the
  // style's outline, where Custom's 0 gives 1.
  const Case cases[] = {
      {"name wins over own outline", style_ref("Heading2") + outline("0"), 2},
      {"own outline in Normal", outline("2"), 3},
      {"own outline 9 shuts out the style", style_ref("Custom") + outline("9"), std::nullopt},
      {"own outline without val falls back to the style", style_ref("Custom") + "<w:outlineLvl/>", 1},
      {"unreadable own outline falls back", style_ref("Custom") + outline("x"), 1},
      {"custom style outline 0", style_ref("Custom"), 1},
      {"inherited outline is not followed", style_ref("Derived"), std::nullopt},
      {"TOC Heading with outline 9", style_ref("TOCHeading"), std::nullopt},
      {"Heading 10 without outline", style_ref("Heading10"), std::nullopt},
      {"style outline above 9", style_ref("Deep"), std::nullopt},
      {"own outline above 9", outline("10"), std::nullopt},
      {"negative own outline", outline("-1"), std::nullopt},
      {"own outline with blanks and sign", outline(" +3 "), 4},
      {"plain", "", std::nullopt},
      // A contents page typed in a heading or title style, its page numbers missing or placeholders: each
      // line is a contents entry, whatever its style or outline level says.
      {"contents entry in a heading style", style_ref("Heading2"), std::nullopt,
       "1.1\u9009\u9898\u80cc\u666f\u2026\u2026\u2026\u2026\u00d7"},
      {"contents entry in the title style", style_ref("Title"), std::nullopt,
       "\u7b2c\u4e00\u7ae0\u5f15\u8a00\u2026\u2026\u2026\u00d7"},
      {"title style", style_ref("Title"), 1, "Sleep and Memory"},
      {"contents entry with an outline level", outline("0"), std::nullopt, "2.3 Proxies.........."},
      {"contents entry with its page number", style_ref("Custom"), std::nullopt, "Methods\t12"},
      {"one ellipsis in a heading", style_ref("Heading2"), 2, "Wait\u2026 and see"},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh document with the same styles, so its paragraph properties and text
    // alone make the difference.
    auto l = load_body(para_xml(c.ppr, run(c.text)), styles);
    EXPECT_EQ(heading_level(l.styles(), l.para()), c.want) << c.what;
  }
}

// The size here is in half-points, so 28 means 14 pt. Extra properties are placed between the bold
// and the size.
std::string bold_run(std::string_view text, int half_points, std::string_view extra = "") {
  return run(text, "<w:b/>" + std::string(extra) + "<w:sz w:val=\"" + std::to_string(half_points) + "\"/>");
}

TEST(PseudoHeading, ShortBoldLargeUnpunctuated) {
  struct Case {
    const char* what;
    std::string runs;
    // An empty floor means the default. A floor of 0 is a real value and must not be taken for
    // "not given".
    std::optional<double> floor;
    bool want;
  };
  const std::string eighty(80, 'a');
  // The default floor is 13 pt and includes it: 26 half-points pass and 24 fail. Blank runs are
  // ignored when checking that all text is bold, but they do count for the size. A blank run of 32
  // half-points lifts a 12 pt line to 16 pt and over the floor. Text of 80 characters is still
  // short enough, 81 is not.
  const Case cases[] = {
      {"bold 14 pt", bold_run("Results", 28), std::nullopt, true},
      {"bold 12 pt under the default floor", bold_run("Results", 24), std::nullopt, false},
      {"bold 12 pt with floor 10", bold_run("Results", 24), 10.0, true},
      {"exactly 13 pt", bold_run("Results", 26), std::nullopt, true},
      {"floor 0 honoured", bold_run("Results", 2), 0.0, true},
      {"80 characters", bold_run(eighty, 28), std::nullopt, true},
      {"81 characters", bold_run(eighty + "a", 28), std::nullopt, false},
      {"full stop", bold_run("Introduction.", 28), std::nullopt, false},
      {"ASCII colon", bold_run("Results:", 28), std::nullopt, false},
      {"full-width colon", bold_run("结果：", 28), std::nullopt, false},
      {"one run without direct bold", bold_run("Res", 28) + run("ults", "<w:sz w:val=\"28\"/>"), std::nullopt,
       false},
      {"blank run not bold does not spoil", bold_run("Results", 28) + run(" "), std::nullopt, true},
      {"blank 16 pt run lifts the size", bold_run("Results", 24) + run(" ", "<w:sz w:val=\"32\"/>"),
       std::nullopt, true},
      {"hyperlink only", "<w:hyperlink>" + bold_run("Results", 28) + "</w:hyperlink>", std::nullopt, false},
      {"symbol font", bold_run("Results", 28, "<w:rFonts w:ascii=\"Symbol\"/>"), std::nullopt, false},
      {"equation", bold_run("y = α + βx", 28), std::nullopt, false},
      {"malformed bold", run("Results", "<w:b w:val=\"maybe\"/><w:sz w:val=\"28\"/>"), std::nullopt, false},
      {"empty", "", std::nullopt, false},
  };
  for (const Case& c : cases) {
    auto l = load_body("<w:p>" + c.runs + "</w:p>", pstyle("Normal", "Normal", "", true));
    EXPECT_EQ(is_pseudo_heading(l.para(), c.floor), c.want) << c.what;
    // An open read memo keeps what does not depend on the floor: asked at other floors first, the
    // answer at this one stays.
    ooxml::ReadMemo memo;
    // These results are thrown away, since the calls are there to fill the memo. If the memo kept
    // the final yes or no, the answer given at 0 or at 100 pt would come back for the row's own
    // floor.
    is_pseudo_heading(l.para(), 0.0);
    is_pseudo_heading(l.para(), 100.0);
    EXPECT_EQ(is_pseudo_heading(l.para(), c.floor), c.want) << c.what << " (memo)";
  }
}

// A contents page typed by hand: text, a leader and a page number; never a heading, bold or numbered.
TEST(ContentsLine, LeaderThenPageNumber) {
  // What comes before the page number may be dots, spaced dots, ellipses, middle dots or a tab.
  // The number may be in Arabic digits or small Roman letters, and blanks may follow it, including
  // a no-break space.
  for (const char* t :
       {"Chapter Two Methods\u2026\u2026\u2026\u20269", "2.1 Sampling\u2026\u20269", "Introduction.......1",
        "Preface . . . . iv", "Results\t12", "Abstract\u00b7\u00b7\u00b7ii", "  Appendix A .... 40  ",
        "Methods ..... 7\u00a0\u3000"})
    EXPECT_TRUE(is_contents_line(t)) << t;
  // Each line lacks one part: no text before the leader, words after the number, a single full
  // stop as leader, or no number at all. Full-width digits and the one-character Roman numeral do
  // not count as page numbers.
  for (const char* t :
       {"", "Chapter 2", "2.1 Sampling", "Results..", "Sampling\u20269 and more", "\u2026\u20269", "Wait. 9",
        "Section 3.2", "Results\t\uff11\uff12", "Results ....\u2167"})
    EXPECT_FALSE(is_contents_line(t)) << t;
  // Both lines are bold, short and 14 pt, and the second begins with a section number. By look
  // alone they would pass, so the false answers must come from the leader and page number.
  auto l = load_body("<w:p>" + bold_run("Chapter Two Methods\u2026\u2026\u2026\u20269", 28) + "</w:p><w:p>" +
                     bold_run("2.1 Sampling\u2026\u20269", 28) + "</w:p>");
  EXPECT_FALSE(is_pseudo_heading(l.para(0)));
  EXPECT_FALSE(is_pseudo_heading(l.para(1)));
  EXPECT_FALSE(is_section_heading_line(l.para(1)));
}

TEST(PseudoHeading, StyleBoldIsNotDirectBold) {
  // The run has a direct size of 14 pt, above the floor, so the missing direct bold is what
  // decides here.
  auto l = load_body(para_xml(style_ref("Strong"), run("Results", "<w:sz w:val=\"28\"/>")),
                     pstyle("Strong", "Strong", "<w:rPr><w:b/></w:rPr>"));
  EXPECT_FALSE(is_pseudo_heading(l.para()));
}

TEST(IsHeading, StyledOrPseudo) {
  // The first paragraph is plain and ends in a full stop, so its style is the one thing that makes
  // it a heading. The second has no heading style but is bold at 16 pt. The third is bold at 12
  // pt, under the default floor, and has neither.
  auto l = load_body(para_xml(style_ref("Heading3"), run("plain text, in a heading style.")) + "<w:p>" +
                         bold_run("Big", 32) + "</w:p>" + "<w:p>" + bold_run("Small", 24) + "</w:p>",
                     pstyle("Normal", "Normal", "", true) + pstyle("Heading3", "heading 3"));
  EXPECT_TRUE(is_heading(l.styles(), l.para(0)));
  EXPECT_TRUE(is_heading(l.styles(), l.para(1)));
  EXPECT_FALSE(is_heading(l.styles(), l.para(2)));
}

TEST(LooksLikeEquation, EqualsAndGreek) {
  // Both signs are needed: an equals sign and a Greek letter. "x = y" lacks the letter and
  // "α-level" lacks the equals sign. The micro sign, final sigma and the theta symbol do not count
  // as Greek letters here.
  EXPECT_TRUE(looks_like_equation("y = α + βx"));
  EXPECT_TRUE(looks_like_equation("Ω=1"));
  EXPECT_FALSE(looks_like_equation("α-level"));
  EXPECT_FALSE(looks_like_equation("x = y"));
  EXPECT_FALSE(looks_like_equation("\xC2\xB5 = 3"));  // micro sign
  EXPECT_FALSE(looks_like_equation("ς = 3"));         // final sigma
  EXPECT_FALSE(looks_like_equation("ϑ = 3"));
}

TEST(HeadingLines, SectionLinesAndStandaloneShapes) {
  struct Case {
    std::string text;
    bool section, standalone;
  };
  // In this table a section line also has the stand-alone shape, but not the other way round. The
  // number needs a blank after it, so "1.Introduction" is just stand-alone, and "Chapter iv" fails
  // where "SECTION IV" passes. The shape alone decides: "2021 was a good year" counts as a section
  // line. An equation such as "1 α = 2" loses the section reading but keeps the shape.
  const Case cases[] = {
      {"1 Introduction", true, true},
      {"2.1 Methods", true, true},
      {"3.2.1. Details", true, true},
      {"IV. Results", true, true},
      {"D. Results", true, true},
      {"一、引言", true, true},
      {"三．结论", true, true},
      {"Chapter 3", true, true},
      {"SECTION IV", true, true},
      {"Chapter 1:", true, true},
      {"1.Introduction", false, true},
      {"Chapter3", false, true},
      {"Chapter iv", false, true},
      {"Section 2b", false, true},
      {"Participants", false, true},
      {"1. We found this.", false, false},
      {"结论", false, true},
      {"2021 was a good year", true, true},
      {"1 α = 2", false, true},
      {"Table 1", false, true},
      {"Conclusion:", false, true},
      {"结果：", false, false},
      {"", false, false},
      {std::string(81, 'a'), false, false},
  };
  for (const Case& c : cases) {
    auto l = load_body(testing::p(c.text), pstyle("Normal", "Normal", "", true));
    EXPECT_EQ(is_section_heading_line(l.para()), c.section) << c.text;
    EXPECT_EQ(is_standalone_heading_shape(l.para()), c.standalone) << c.text;
  }
}

// How much of a heading paragraph is the heading's own text: a run-in head set apart from the sentence after
// it ends at its separator, short paragraphs included; a heading line is the whole paragraph.
TEST(HeadingReach, RunInHeadsShortAndLong) {
  const std::string sentence = "Highlight all author and affiliation lines.";
  const std::string long_sentence =
      "Place figures and tables at the tops and bottoms of columns, and avoid placing them in the middle.";
  // The expected reach is a count of characters up to and including the separator: "Selection:"
  // gives 10, "Results:" 8 and "a) Positioning:" 15, the blank after it left out. No value means
  // the whole paragraph is the heading, and 0 means that none of it is. A short paragraph is split
  // only if the look changes at the separator and a sentence follows. The long one is split where
  // its runs part, without any change of look.
  struct Case {
    const char* name;
    std::string runs;
    std::optional<std::int64_t> want;
  } cases[] = {
      {"short, the sentence turns the style's italic off",
       run("Selection") + run(": ") + run(sentence, "<w:i w:val=\"0\"/>"), 10},
      {"short, the head bold and the sentence plain", run("Results:", "<w:b/>") + run(" " + sentence), 8},
      {"short, one look throughout", run("Results: ") + run(sentence), std::nullopt},
      {"short, no sentence after the colon", run("Study 1:", "<w:b/>") + run(" Method"), std::nullopt},
      {"a heading line", run("Positioning Figures and Tables"), std::nullopt},
      {"long, the runs part at the separator", run("a) Positioning: ") + run(long_sentence), 15},
      {"long running text", run("This paragraph is running text. " + long_sentence), 0},
  };
  for (const Case& c : cases) {
    // The rows all use the same heading style, so the runs alone account for the differences.
    auto l = load_body(para_xml(style_ref("Heading4"), c.runs), testing::basic_styles());
    EXPECT_EQ(heading_reach(l.para(0)), c.want) << c.name;
  }
}

// Which stand-alone levels each heading heads: its section ends at the next heading of its level or above,
// and a deeper head run in with its text counts for nothing.
TEST(StandaloneLevelsBelow, ASectionEndsAtTheNextHeadingOfItsLevelOrAbove) {
  // Level n becomes bit n, so levels 5 and 6 give 32 + 64 = 96. The 1 has to be 64 bits wide
  // before the shift, because shifting a plain int that far is undefined for high levels.
  auto bits = [](std::initializer_list<int> levels) {
    std::uint64_t out = 0;
    for (int l : levels) out |= std::uint64_t{1} << l;
    return out;
  };
  struct Case {
    const char* name;
    // Each line is a level and whether the heading stands alone on its line. The expected masks
    // are given one per line, in the same order.
    std::vector<HeadingLine> lines;
    std::vector<std::uint64_t> want;
  };
  // In the nested row level 4 collects 5 and 6, and level 5 collects 6. After a second 4 the first
  // one keeps nothing, because its section ended before the 5. Level 64 has no bit in a 64-bit
  // mask, so it must be left out instead of shifted.
  const std::vector<Case> cases = {
      {"nested", {{4, true}, {5, true}, {6, true}}, {bits({5, 6}), bits({6}), 0}},
      {"a sibling closes the section", {{4, true}, {4, true}, {5, true}}, {0, bits({5}), 0}},
      {"a higher level closes it", {{4, true}, {3, true}, {5, true}}, {0, bits({5}), 0}},
      {"a run-in head under it", {{4, true}, {5, false}}, {0, 0}},
      {"a run-in head beside a stand-alone one", {{4, true}, {5, false}, {5, true}}, {bits({5}), 0, 0}},
      {"levels out of range", {{2, true}, {64, true}, {0, true}}, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(standalone_levels_below(c.lines), c.want) << c.name;
}

}  // namespace
}  // namespace tess::engine::reader
