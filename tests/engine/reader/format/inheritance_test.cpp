/*
 * Checks how a paragraph's effective size, line spacing, indents, alignment, space around it and
 * bold are worked out when the value may stand on a run, on the paragraph, in its style, in a base
 * style, in a list level or in the document defaults. The tables put a value at one place or at
 * several and state which one wins. The functions differ in how far they look and in what they do
 * with unreadable values, so neighbouring tests often expect opposite answers for similar input.
 * Small string builders produce the XML, and each row is loaded as its own document.
 */
#include "engine/reader/format/inheritance.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "core/unicode.hpp"
#include "format_fixture.hpp"

namespace tess::engine::reader {
namespace {

using test::load_body;
using test::para_xml;
using test::pstyle;
using test::style_ref;
using testing::run;

// A default paragraph style that states nothing, so that any value a test finds must come from
// somewhere else.
const std::string NORMAL_PLAIN = pstyle("Normal", "Normal", "", true);

// Takes half-points as w:sz does, so 24 is 12 pt.
std::string sz(int half_points) {
  return "<w:sz w:val=\"" + std::to_string(half_points) + "\"/>";
}
// Writes the value as given, for decimals, units and text that cannot be read as a size.
std::string sz(std::string_view raw) {
  return "<w:sz w:val=\"" + std::string(raw) + "\"/>";
}
// Style definitions and document defaults need this wrapper. The text passed to run() is the bare
// property list, without it.
std::string rpr(std::string_view inner) {
  return "<w:rPr>" + std::string(inner) + "</w:rPr>";
}
std::string ppr(std::string_view inner) {
  return "<w:pPr>" + std::string(inner) + "</w:pPr>";
}
// In the defaults the run properties sit one level deeper, inside their own default element.
std::string rpr_default(std::string_view inner) {
  return "<w:rPrDefault><w:rPr>" + std::string(inner) + "</w:rPr></w:rPrDefault>";
}
std::string ppr_default(std::string_view inner) {
  return "<w:pPrDefault><w:pPr>" + std::string(inner) + "</w:pPr></w:pPrDefault>";
}

// --- font size
// -----------------------------------------------------------------------------------------------

TEST(DocDefaultSize, ReadsHalfPointsAsDecimal) {
  struct Case {
    std::string defaults;
    std::optional<double> want;
  };
  // 21 half-points are 10.5 pt. 21.5 is 10.75, and the tie goes to the even digit, 10.8. A value
  // with a unit is not read here, although a style's "14pt" is in the next test.
  const Case cases[] = {
      {rpr_default(sz(21)), 10.5},
      {rpr_default(sz("21.5")), 10.8},  // 10.75, tie to even
      {rpr_default(sz("24pt")), std::nullopt},
      {rpr_default("<w:sz/>"), std::nullopt},
      {rpr_default("<w:b/>"), std::nullopt},
      {"<w:rPrDefault/>", std::nullopt},
      {ppr_default(""), std::nullopt},
  };
  for (const Case& c : cases) {
    auto l = load_body(testing::p("x"), NORMAL_PLAIN, c.defaults);
    EXPECT_EQ(doc_default_size_pt(l.styles()), c.want) << c.defaults;
  }
  // Here the styles have no defaults part at all, a different case from the empty ones in the
  // table.
  auto no_defaults = load_body(testing::p("x"), NORMAL_PLAIN);
  EXPECT_EQ(doc_default_size_pt(no_defaults.styles()), std::nullopt);
}

TEST(StyleChainSize, WalksTheChainThenTheDocumentDefaults) {
  struct Case {
    const char* what;
    std::string styles, defaults, body;
    std::optional<double> want;
  };
  const std::string body_plain = testing::p("x");
  const std::string body_body = para_xml(style_ref("Body"), run("x"));
  // A style's size is rounded to whole half-points: 21.5 becomes 22, so 11 pt, where the document
  // defaults would give 10.8. An unreadable size is passed over, and the base style's 20 gives 10
  // pt. A loop of styles ends the walk without an error, and the document defaults are still asked
  // after it.
  const Case cases[] = {
      {"default paragraph style sets 24", pstyle("Normal", "Normal", rpr(sz(24)), true), "", body_plain,
       12.0},
      {"nothing anywhere", NORMAL_PLAIN, "", body_plain, std::nullopt},
      {"only the document defaults", NORMAL_PLAIN, rpr_default(sz(22)), body_plain, 11.0},
      {"unreadable own size skipped for the base's",
       pstyle("Normal", "Normal", rpr(sz(20)), true) +
           pstyle("Body", "Body", "<w:basedOn w:val=\"Normal\"/>" + rpr(sz("21,5"))),
       "", body_body, 10.0},
      {"decimal half-points round to a whole one", pstyle("Body", "Body", rpr(sz("21.5"))), "", body_body,
       11.0},
      {"universal measure", pstyle("Body", "Body", rpr(sz("14pt"))), "", body_body, 14.0},
      {"style wins over defaults", pstyle("Body", "Body", rpr(sz(28))), rpr_default(sz(22)), body_body, 14.0},
      {"cycle ends, then defaults",
       pstyle("Body", "Body", "<w:basedOn w:val=\"Other\"/>") +
           pstyle("Other", "Other", "<w:basedOn w:val=\"Body\"/>"),
       rpr_default(sz(22)), body_body, 11.0},
      {"self-based style", pstyle("Body", "Body", "<w:basedOn w:val=\"Body\"/>"), "", body_body,
       std::nullopt},
  };
  for (const Case& c : cases) {
    auto l = load_body(c.body, c.styles, c.defaults);
    EXPECT_EQ(style_chain_size_pt(l.styles(), l.para()), c.want) << c.what;
  }
}

TEST(StyleChainSize, BasedOnWithoutValReachesTheCaller) {
  // The base link exists but names no style. Nothing nearer gives a size or spacing, so each of
  // the four walks reaches the link and must let the error through, where a loop of styles would
  // end quietly.
  auto l = load_body(para_xml(style_ref("Body"), run("x")), pstyle("Body", "Body", "<w:basedOn/>"));
  EXPECT_THROW(style_chain_size_pt(l.styles(), l.para()), std::exception);
  EXPECT_THROW(font_size_hint(l.styles(), l.para()), std::exception);
  EXPECT_THROW(line_spacing_of_para(l.styles(), l.para()), std::exception);
  EXPECT_THROW(spacing_pair_of_para(l.styles(), l.para()), std::exception);
  // A style that answers before the broken link is reached needs no base.
  auto early =
      load_body(para_xml(style_ref("Body"), run("x")), pstyle("Body", "Body", "<w:basedOn/>" + rpr(sz(24))));
  EXPECT_EQ(style_chain_size_pt(early.styles(), early.para()), 12.0);
}

TEST(FontSizeHint, FirstSizedTextRunThenChain) {
  struct Case {
    const char* what;
    std::string runs;
    std::optional<double> want;
  };
  // The first run that has both text and a size decides, so 28 half-points on "B" give 14 pt after
  // the unsized "A". An unreadable size does not pass the question on to the next run: the walk
  // stops and the style's 11 pt is used, not the 20 pt of "B".
  const Case cases[] = {
      {"blank sized run passed over", run(" ", sz(40)) + run("Text", sz(24)), 12.0},
      {"unsized text run passed over", run("A") + run("B", sz(28)), 14.0},
      {"hyperlink runs unseen",
       "<w:hyperlink w:anchor=\"x\">" + run("Link", sz(40)) + "</w:hyperlink>" + run("A"), 11.0},
      {"falls back to the chain", run("A"), 11.0},
      {"an unreadable size ends the walk", run("A", sz("21.5")) + run("B", sz(40)), 11.0},
  };
  for (const Case& c : cases) {
    // The style is set to 11 pt, a size none of the runs has, so 11.0 in the table shows that the
    // answer came from the style.
    auto l = load_body("<w:p>" + c.runs + "</w:p>", pstyle("Normal", "Normal", rpr(sz(22)), true));
    EXPECT_EQ(font_size_hint(l.styles(), l.para()), c.want) << c.what;
  }
}

TEST(MaxRunSize, LargestDirectRunSizeUnrounded) {
  struct Case {
    const char* what;
    std::string runs;
    std::optional<double> want;
  };
  // Unlike the hint above, this counts blank runs (32 half-points on a blank give 16 pt) and steps
  // over an unreadable size to the next run. It does not round, so 10.25 stays 10.25.
  const Case cases[] = {
      {"12, 14 and nothing", run("a", sz(24)) + run("b", sz(28)) + run("c"), 14.0},
      {"no sizes", run("a") + run("b"), std::nullopt},
      {"half points", run("a", sz(21)), 10.5},
      {"a blank run counts", run(" ", sz(32)) + run("Text", sz(24)), 16.0},
      {"hyperlink run does not count",
       run("a", sz(24)) + "<w:hyperlink>" + run("b", sz(40)) + "</w:hyperlink>", 12.0},
      {"unreadable size skipped", run("a", sz("x1")) + run("b", sz(24)), 12.0},
      {"empty paragraph", "", std::nullopt},
      {"universal measure unrounded", run("a", sz("10.25pt")), 10.25},
  };
  for (const Case& c : cases) {
    // Both the style and the defaults say 15 pt. No row expects that number, so it would show up
    // at once if the function looked beyond the runs.
    auto l = load_body("<w:p>" + c.runs + "</w:p>", pstyle("Normal", "Normal", rpr(sz(30)), true),
                       rpr_default(sz(30)));
    EXPECT_EQ(max_run_size_pt(l.para()), c.want) << c.what;
  }
}

// --- line spacing
// --------------------------------------------------------------------------------------------

std::string spacing(std::string_view attrs) {
  // Takes the attributes as raw text, so a test can leave out the rule or the line, or write
  // values that cannot be read.
  return "<w:spacing " + std::string(attrs) + "/>";
}

TEST(RawLine, FirstSpacingWithALine) {
  // Body has a spacing element with a rule but no line, and Normal has a line but no rule. This
  // makes it visible whether the two get mixed.
  const std::string styles =
      pstyle("Normal", "Normal", ppr(spacing(R"(w:line="480")")), true) +
      pstyle("Body", "Body", "<w:basedOn w:val=\"Normal\"/>" + ppr(spacing(R"(w:lineRule="exact")")));
  auto after_only = load_body(para_xml(style_ref("Body") + spacing(R"(w:after="120")"), run("x")), styles);
  // The paragraph's own spacing and Body's have no line, so both are passed over and Normal's 480
  // answers. The rule is taken from the same element as the line, so Body's "exact" is not joined
  // to it.
  EXPECT_EQ(raw_line_pt(after_only.styles(), after_only.para()), (RawLine{"480", std::nullopt}));
  auto own = load_body(para_xml(spacing(R"(w:line=" 11.4pt" w:lineRule="auto")"), run("x")), styles);
  // The text comes back untouched, leading blank included; turning it into a number is left to the
  // caller.
  EXPECT_EQ(raw_line_pt(own.styles(), own.para()), (RawLine{" 11.4pt", "auto"}));
  auto defaults =
      load_body(testing::p("x"), NORMAL_PLAIN, ppr_default(spacing(R"(w:line="259" w:lineRule="auto")")));
  EXPECT_EQ(raw_line_pt(defaults.styles(), defaults.para()), (RawLine{"259", "auto"}));
  auto none = load_body(testing::p("x"), NORMAL_PLAIN);
  EXPECT_EQ(raw_line_pt(none.styles(), none.para()), std::nullopt);
}

TEST(LinePtMultiple, PointHeightsOverTheFontSize) {
  struct Case {
    const char* what;
    std::string spacing_attrs;
    std::string runs;
    std::optional<double> want;
  };
  // The height is divided by the font size and rounded to two places: 11.4 / 10 = 1.14, and 13.5 /
  // 12 = 1.125, a tie that goes to 1.12. Capitals are accepted in the unit but not in the rule, so
  // "Auto" gives nothing. A number without "pt" is not a point height and gives nothing either.
  const Case cases[] = {
      {"auto rule at 10 pt", R"(w:line="11.4pt" w:lineRule="auto")", run("x", sz(20)), 1.14},
      {"no rule", R"(w:line="11.4pt")", run("x", sz(20)), 1.14},
      {"exact rule", R"(w:line="11.4pt" w:lineRule="exact")", run("x", sz(20)), std::nullopt},
      {"rule written Auto", R"(w:line="11.4pt" w:lineRule="Auto")", run("x", sz(20)), std::nullopt},
      {"13.5 at 12 pt (tie to even)", R"(w:line="13.5pt")", run("x", sz(24)), 1.12},
      {"blank before the unit, capitals", R"(w:line="11.4 PT")", run("x", sz(20)), 1.14},
      {"plain 360", R"(w:line="360")", run("x", sz(20)), std::nullopt},
      {"other unit", R"(w:line="5mm")", run("x", sz(20)), std::nullopt},
      {"no size anywhere: 10 pt", R"(w:line="12pt")", run("x"), 1.2},
  };
  for (const Case& c : cases) {
    auto l = load_body(para_xml(spacing(c.spacing_attrs), c.runs), NORMAL_PLAIN);
    EXPECT_EQ(line_pt_multiple(l.styles(), l.para()), c.want) << c.what;
  }
  // A size that only the document defaults give is the paragraph's size.
  auto defaults =
      load_body(para_xml(spacing(R"(w:line="13.2pt")"), run("x")), NORMAL_PLAIN, rpr_default(sz(22)));
  // 13.2 / 11 = 1.2. If the defaults were not asked, the assumed 10 pt would give 1.32.
  EXPECT_EQ(line_pt_multiple(defaults.styles(), defaults.para()), 1.2);
}

TEST(LineSpacingOf, OneFormatAlone) {
  struct Case {
    std::string attrs;
    std::optional<double> want;
  };
  // Plain values are 240ths of a line, so 276 / 240 = 1.15. With a unit the length is compared
  // with the 12 pt that 240 stands for: 5 mm is 14.17 pt, which gives 1.181. A missing rule reads
  // as "auto", and the other rules, an unknown one included, give no multiple.
  const Case cases[] = {
      {R"(w:line="276" w:lineRule="auto")", 1.15},
      {R"(w:line="360")", 1.5},
      {R"(w:line="240")", 1.0},
      {R"(w:line="480" w:lineRule="auto")", 2.0},
      {R"(w:line="5mm" w:lineRule="auto")", 1.181},
      {R"(w:lineRule="auto")", std::nullopt},
      {R"(w:line="400" w:lineRule="exact")", std::nullopt},
      {R"(w:line="400" w:lineRule="atLeast")", std::nullopt},
      {R"(w:line="400" w:lineRule="bogus")", std::nullopt},
      {R"(w:line="abc")", std::nullopt},
      {R"(w:after="200")", std::nullopt},
  };
  for (const Case& c : cases) {
    auto l = load_body(para_xml(spacing(c.attrs), run("x")), NORMAL_PLAIN);
    EXPECT_EQ(line_spacing_of(l.para().properties()), c.want) << c.attrs;
  }
  // Properties with no element behind them must give no value instead of failing.
  EXPECT_EQ(line_spacing_of(ooxml::ParagraphProperties()), std::nullopt);
}

TEST(LineSpacingOfPara, ParagraphThenChainThenDocumentDefaults) {
  struct Case {
    const char* what;
    std::string styles, defaults, own;
    std::optional<double> want;
  };
  const std::string dbl = ppr(spacing(R"(w:line="480" w:lineRule="auto")"));
  // An exact height means different things by place. On the paragraph it ends the search with no
  // multiple, in a style it is skipped and the base's 480 gives 2.0, and in the document defaults
  // it reads as 1.0. With nothing stated the result is 1.0 as well, so an empty result comes from
  // the paragraph's own rule. Word's 259 gives 259 / 240 = 1.079. The 11.4 pt height is divided by
  // Normal's 10 pt.
  const Case cases[] = {
      {"nothing anywhere", NORMAL_PLAIN, "", "", 1.0},
      {"own exact under a double style", pstyle("Normal", "Normal", dbl, true), "",
       spacing(R"(w:line="400" w:lineRule="exact")"), std::nullopt},
      {"exact style passes to its base",
       pstyle("Normal", "Normal", dbl, true) +
           pstyle("Body", "Body",
                  "<w:basedOn w:val=\"Normal\"/>" + ppr(spacing(R"(w:line="300" w:lineRule="exact")"))),
       "", style_ref("Body"), 2.0},
      {"own 276 under a double style", pstyle("Normal", "Normal", dbl, true), "",
       spacing(R"(w:line="276" w:lineRule="auto")"), 1.15},
      {"only the document defaults (Word's template)", NORMAL_PLAIN,
       ppr_default(spacing(R"(w:after="160" w:line="259" w:lineRule="auto")")), "", 1.079},
      {"style beats the document defaults", pstyle("Normal", "Normal", dbl, true),
       ppr_default(spacing(R"(w:line="259" w:lineRule="auto")")), "", 2.0},
      {"exact in the defaults reads as single", NORMAL_PLAIN,
       ppr_default(spacing(R"(w:line="300" w:lineRule="exact")")), "", 1.0},
      {"self-based style with a value", pstyle("Body", "Body", "<w:basedOn w:val=\"Body\"/>" + dbl), "",
       style_ref("Body"), 2.0},
      {"self-based style without one", pstyle("Body", "Body", "<w:basedOn w:val=\"Body\"/>"), "",
       style_ref("Body"), 1.0},
      {"pt height anywhere up the chain wins",
       pstyle("Normal", "Normal", ppr(spacing(R"(w:line="11.4pt")")) + rpr(sz(20)), true), "", "", 1.14},
  };
  for (const Case& c : cases) {
    auto l = load_body(para_xml(c.own, run("x")), c.styles, c.defaults);
    EXPECT_EQ(line_spacing_of_para(l.styles(), l.para()), c.want) << c.what;
  }
}

// --- paragraph-format fallbacks
// ------------------------------------------------------------------------------

TEST(PfAttr, ParagraphThenStyleThenDocumentFormat) {
  // Centred overrides both of Normal's values and adds a first-line indent. Plain is based on
  // Centred and states nothing, which shows whether base styles are searched.
  const std::string styles =
      pstyle("Normal", "Normal", ppr(R"(<w:jc w:val="both"/><w:ind w:left="360"/>)"), true) +
      pstyle("Centred", "Centred",
             "<w:basedOn w:val=\"Normal\"/>" +
                 ppr(R"(<w:jc w:val="center"/><w:ind w:left="720" w:firstLine="360"/>)")) +
      pstyle("Plain", "Plain", "<w:basedOn w:val=\"Centred\"/>");
  auto l = load_body(para_xml(style_ref("Centred") + R"(<w:jc w:val="left"/><w:ind w:left="0"/>)", run("a")) +
                         para_xml(style_ref("Centred"), run("b")) + para_xml(style_ref("Plain"), run("c")) +
                         para_xml(style_ref("Plain") + R"(<w:ind w:hanging="360"/>)", run("d")),
                     styles);
  // Passed in as the document's own format, this is asked after the paragraph and its style.
  ooxml::ParagraphProperties normal_pf = l.styles().by_id("Normal")->paragraph_properties();
  // Left alignment and a zero indent are values: no fallback.
  EXPECT_EQ(pf_alignment(l.styles(), l.para(0), normal_pf), ooxml::Alignment::Left);
  EXPECT_EQ(pf_length(l.styles(), l.para(0), normal_pf, PfAttr::LeftIndent), ooxml::Length::twips(0));
  // The paragraph's own indent element gives just the left side, so the first line still comes
  // from the style. Each attribute falls back separately, even when they share an element.
  EXPECT_EQ(pf_length(l.styles(), l.para(0), normal_pf, PfAttr::FirstLineIndent), ooxml::Length::twips(360));
  EXPECT_EQ(pf_alignment(l.styles(), l.para(1), normal_pf), ooxml::Alignment::Center);
  // The base style is not consulted; the document format is.
  EXPECT_EQ(pf_alignment(l.styles(), l.para(2), normal_pf), ooxml::Alignment::Both);
  // The 360 is from the document format passed in; the base style Centred would have given 720.
  EXPECT_EQ(pf_length(l.styles(), l.para(2), normal_pf, PfAttr::LeftIndent), ooxml::Length::twips(360));
  // With an empty document format there is no value, although the base style centres the text.
  EXPECT_EQ(pf_alignment(l.styles(), l.para(2), {}), std::nullopt);
  // A hanging indent is reported as a negative first-line indent.
  EXPECT_EQ(pf_length(l.styles(), l.para(3), {}, PfAttr::FirstLineIndent), ooxml::Length::twips(-360));
}

// A listed paragraph's indents come from its list level, between its style and its own properties; a level
// restated in the list instance wins, and numbering switched off gives none.
TEST(PfIndent, ListLevelBetweenStyleAndParagraph) {
  // List 1 uses the two levels as defined, with left indents of 360 and 720. List 2 shares the
  // definition but restates level 0 with 540, to show that the restated level replaces the shared
  // one.
  const std::string numbering =
      R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:pPr><w:ind w:left="360" w:hanging="360"/></w:pPr></w:lvl>)"
      R"(<w:lvl w:ilvl="1"><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>)"
      R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)"
      R"(<w:num w:numId="2"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:lvl w:ilvl="0"><w:pPr>)"
      R"(<w:ind w:left="540" w:hanging="540"/></w:pPr></w:lvl></w:lvlOverride></w:num>)";
  // Refs carries both a list number and a zero indent of its own, so the two compete. It names no
  // level, and the tests below expect level 0.
  const std::string styles =
      pstyle("Normal", "Normal", "", true) +
      pstyle("Refs", "references",
             R"(<w:pPr><w:numPr><w:numId w:val="1"/></w:numPr><w:ind w:left="0" w:firstLine="0"/></w:pPr>)");
  // Builds a paragraph's own list reference. The level defaults to 0, and list id 0 switches
  // numbering off.
  auto num = [](std::string_view id, std::string_view lvl = "0") {
    return "<w:numPr><w:ilvl w:val=\"" + std::string(lvl) + "\"/><w:numId w:val=\"" + std::string(id) +
           "\"/></w:numPr>";
  };
  // This test needs a numbering part, which the load_body calls elsewhere do not pass, so the
  // document is put together with the builder.
  testing::DocxBuilder b;
  b.styles(styles).numbering(numbering).body(
      para_xml(style_ref("Refs"), run("a")) + para_xml(num("1", "1"), run("b")) +
      para_xml(num("2"), run("c")) + para_xml(style_ref("Refs") + R"(<w:ind w:firstLine="0"/>)", run("d")) +
      para_xml(num("0"), run("e")) + para_xml("", run("f")));
  auto l = test::load(b);
  const ooxml::Document& doc = *l.doc;
  // This lookup takes the whole document instead of the styles, since the list levels are kept
  // outside them. The document format is left empty so that it cannot supply an indent.
  auto first_line = [&](std::size_t i) { return pf_indent(doc, l.para(i), {}, PfAttr::FirstLineIndent); };
  EXPECT_EQ(first_line(0), ooxml::Length::twips(-360));  // the style's numbering wins over its indent
  EXPECT_EQ(pf_indent(doc, l.para(0), {}, PfAttr::LeftIndent), ooxml::Length::twips(360));
  // The paragraph asks for level 1, whose hanging indent is also 360. The left indent of 720 on
  // the next line is what proves that the level was followed.
  EXPECT_EQ(first_line(1), ooxml::Length::twips(-360));
  EXPECT_EQ(pf_indent(doc, l.para(1), {}, PfAttr::LeftIndent), ooxml::Length::twips(720));
  // Without the restated level this would be -360, the value of the shared definition.
  EXPECT_EQ(first_line(2), ooxml::Length::twips(-540));
  // This paragraph is in the same list as the first, through its style. A zero written on the
  // paragraph is a value and beats the list's -360.
  EXPECT_EQ(first_line(3), ooxml::Length::twips(0));  // the paragraph's own indent wins
  // List id 0 means no list, and neither the paragraph nor Normal has an indent, so nothing is
  // found. The paragraph after it has no numbering at all and gives the same answer.
  EXPECT_EQ(first_line(4), std::nullopt);
  EXPECT_EQ(first_line(5), std::nullopt);
}

TEST(PfAttr, TheDocumentDefaultsEndTheChain) {
  const std::string defaults = ppr_default(R"(<w:jc w:val="both"/><w:ind w:left="360" w:firstLine="720"/>)");
  auto l = load_body(testing::p("a") + para_xml(R"(<w:jc w:val="left"/><w:ind w:firstLine="0"/>)", run("b")),
                     NORMAL_PLAIN, defaults);
  // The paragraph, its style and the format passed in are all silent, so the defaults answer.
  EXPECT_EQ(pf_alignment(l.styles(), l.para(0), {}), ooxml::Alignment::Both);
  EXPECT_EQ(pf_length(l.styles(), l.para(0), {}, PfAttr::FirstLineIndent), ooxml::Length::twips(720));
  EXPECT_EQ(pf_length(l.styles(), l.para(0), {}, PfAttr::LeftIndent), ooxml::Length::twips(360));
  EXPECT_EQ(effective_para_alignment(l.styles(), l.para(0)), "both");
  // Anything nearer still wins.
  EXPECT_EQ(pf_alignment(l.styles(), l.para(1), {}), ooxml::Alignment::Left);
  // The zero on the paragraph must win over the 720 of the defaults, so a test for "non-zero" in
  // place of "present" would break this.
  EXPECT_EQ(pf_length(l.styles(), l.para(1), {}, PfAttr::FirstLineIndent), ooxml::Length::twips(0));
  EXPECT_EQ(effective_para_alignment(l.styles(), l.para(1)), "left");
  // Unreadable defaults are silent.
  auto bad = load_body(testing::p("a"), NORMAL_PLAIN, ppr_default(R"(<w:jc w:val="bogus"/>)"));
  EXPECT_EQ(pf_alignment(bad.styles(), bad.para(), {}), std::nullopt);
  // This function ends in "left" when nothing readable is found, where the lookup above reports no
  // value.
  EXPECT_EQ(effective_para_alignment(bad.styles(), bad.para()), "left");
}

TEST(HasHeightLineRule, NearestStatementDecides) {
  struct Case {
    const char* what;
    std::string own, defaults;
    bool want;
  };
  // Under gets its exact rule through its base, so the row for it passes only if the whole style
  // chain is walked, unlike the alignment lookup, which stops at the paragraph's own style.
  const std::string exact_style =
      pstyle("Normal", "Normal", "", true) +
      pstyle("Exact", "Exact", ppr(R"(<w:spacing w:line="400" w:lineRule="exact"/>)")) +
      pstyle("Under", "Under", "<w:basedOn w:val=\"Exact\"/>");
  // The nearest spacing that has a line decides, whichever way it answers. An own line of 480
  // without a rule is a multiple and hides the style's exact height. Spacing with just a space
  // after says nothing about the line, so the search goes on to the defaults.
  const Case cases[] = {
      {"nothing", "", "", false},
      {"own exact", R"(<w:spacing w:line="400" w:lineRule="exact"/>)", "", true},
      {"own at least", R"(<w:spacing w:line="400" w:lineRule="atLeast"/>)", "", true},
      {"own auto", R"(<w:spacing w:line="480" w:lineRule="auto"/>)", "", false},
      {"from the style", style_ref("Exact"), "", true},
      {"from the base style", style_ref("Under"), "", true},
      {"own line without rule is a multiple", style_ref("Exact") + R"(<w:spacing w:line="480"/>)", "", false},
      {"from the defaults", "", ppr_default(R"(<w:spacing w:line="400" w:lineRule="exact"/>)"), true},
      {"spacing without a line says nothing", R"(<w:spacing w:after="0"/>)",
       ppr_default(R"(<w:spacing w:line="300" w:lineRule="atLeast"/>)"), true},
  };
  for (const Case& c : cases) {
    auto l = load_body(para_xml(c.own, run("x")), exact_style, c.defaults);
    EXPECT_EQ(has_height_line_rule(l.styles(), l.para()), c.want) << c.what;
  }
}

TEST(PfAttr, MalformedOwnValueReachesTheCallerStyleOnesDoNot) {
  auto own = load_body(para_xml(R"(<w:jc w:val="numTab"/>)", run("a")) + para_xml(R"(<w:jc/>)", run("b")),
                       NORMAL_PLAIN);
  // An unknown alignment and one without a value both raise an error when they stand on the
  // paragraph itself. A caller that may meet such files has to be ready for that.
  EXPECT_THROW(pf_alignment(own.styles(), own.para(0), {}), std::exception);
  EXPECT_THROW(pf_alignment(own.styles(), own.para(1), {}), std::exception);
  auto style = load_body(testing::p("a"), pstyle("Normal", "Normal", ppr(R"(<w:jc w:val="bogus"/>)"), true));
  // The same kind of mistake in a style is taken as no value, so one bad style does not make each
  // paragraph that uses it fail.
  EXPECT_EQ(pf_alignment(style.styles(), style.para(), {}), std::nullopt);
  // start and end are alignments, not read failures.
  auto start =
      load_body(para_xml(R"(<w:jc w:val="start"/>)", run("a")) + para_xml(R"(<w:jc w:val="end"/>)", run("b")),
                NORMAL_PLAIN);
  EXPECT_EQ(pf_alignment(start.styles(), start.para(0), {}), ooxml::Alignment::Left);
  EXPECT_EQ(pf_alignment(start.styles(), start.para(1), {}), ooxml::Alignment::Right);
}

TEST(PprSpacingPair, UnitsLinesAndRounding) {
  struct Case {
    std::string attrs;
    std::optional<double> base;
    SpacingPair want;
  };
  // Lengths are 20ths of a point, so 240 is 12 pt; 5 is 0.25 and 15 is 0.75, ties that go to 0.2
  // and 0.8. Line counts are hundredths of a line of 1.2 times the size: 100 at 10.5 pt gives
  // 12.6. A size of 0 or none at all counts as 12 pt, giving 14.4. A readable line count beats the
  // plain length even when it is 0. Automatic spacing beats both, but an unreadable switch counts
  // as off.
  const Case cases[] = {
      {R"(w:before="240" w:after="120")", std::nullopt, {12.0, 6.0}},
      {R"(w:before="12pt")", std::nullopt, {12.0, std::nullopt}},
      {R"(w:before="0.5IN")", std::nullopt, {36.0, std::nullopt}},
      {R"(w:before="1cm")", std::nullopt, {std::nullopt, std::nullopt}},
      {R"(w:before=" 240 ")", std::nullopt, {12.0, std::nullopt}},
      {R"(w:beforeLines="100")", 12.0, {14.4, std::nullopt}},
      {R"(w:beforeLines="100")", std::nullopt, {14.4, std::nullopt}},
      {R"(w:beforeLines="100")", 0.0, {14.4, std::nullopt}},
      {R"(w:beforeLines="100")", 10.5, {12.6, std::nullopt}},
      {R"(w:beforeLines="0" w:before="240")", std::nullopt, {0.0, std::nullopt}},
      {R"(w:beforeLines="x" w:before="240")", std::nullopt, {12.0, std::nullopt}},
      {R"(w:before="5" w:after="15")", std::nullopt, {0.2, 0.8}},  // ties to even
      {R"(w:after="-40")", std::nullopt, {std::nullopt, -2.0}},
      {R"(w:line="480")", std::nullopt, {std::nullopt, std::nullopt}},
      // Automatic spacing is laid out as 14 pt whatever is written beside it.
      {R"(w:before="100" w:beforeAutospacing="1" w:after="100" w:afterAutospacing="true")", std::nullopt, {14.0, 14.0}},
      {R"(w:beforeLines="100" w:beforeAutospacing="on")", 12.0, {14.0, std::nullopt}},
      {R"(w:afterAutospacing="1")", std::nullopt, {std::nullopt, 14.0}},
      {R"(w:before="100" w:beforeAutospacing="0")", std::nullopt, {5.0, std::nullopt}},
      {R"(w:before="100" w:beforeAutospacing="bogus")", std::nullopt, {5.0, std::nullopt}},
  };
  for (const Case& c : cases) {
    auto l = load_body(para_xml(spacing(c.attrs), run("x")), NORMAL_PLAIN);
    EXPECT_EQ(ppr_spacing_pair(l.para().properties(), c.base), c.want) << c.attrs;
  }
  // No properties, and properties without a spacing element, both give an empty pair. They must
  // not turn into zeros, since a caller would take a zero for a set value.
  EXPECT_EQ(ppr_spacing_pair(ooxml::ParagraphProperties()), SpacingPair{});
  auto no_spacing = load_body(para_xml(R"(<w:jc w:val="left"/>)", run("x")), NORMAL_PLAIN);
  EXPECT_EQ(ppr_spacing_pair(no_spacing.para().properties()), SpacingPair{});
}

TEST(SpacingPairOfPara, EachAttributeFallsBackOnItsOwn) {
  struct Case {
    const char* what;
    std::string styles, defaults, own, runs;
    // Plain numbers, because this function ends in 0 where nothing is stated and so has a result
    // for both sides.
    std::pair<double, double> want;
  };
  // 120 and 200 are 6 and 10 pt, chosen to differ from the numbers used in the paragraphs and the
  // defaults.
  const std::string styled =
      pstyle("Normal", "Normal", ppr(spacing(R"(w:before="120" w:after="200")")), true);
  // Before and after are searched separately. An own after of 0 stays 0 while before still comes
  // from the style as 6. In the loop A gives 100 / 20 = 5 before, B gives 60 / 20 = 3 after, and
  // the link back to A ends the walk. A style's line count is scaled by the paragraph's run size:
  // 21 half-points are 10.5 pt, and 10.5 x 1.2 = 12.6.
  const Case cases[] = {
      {"own values", NORMAL_PLAIN, "", spacing(R"(w:before="240" w:after="120")"), run("x"), {12.0, 6.0}},
      {"zero after is set, before from the style",
       styled,
       "",
       spacing(R"(w:after="0")"),
       run("x"),
       {6.0, 0.0}},
      {"nothing anywhere", NORMAL_PLAIN, "", "", run("x"), {0.0, 0.0}},
      {"document defaults last",
       NORMAL_PLAIN,
       ppr_default(spacing(R"(w:after="160" w:line="259")")),
       "",
       run("x"),
       {0.0, 8.0}},
      {"style beats the defaults",
       styled,
       ppr_default(spacing(R"(w:before="480" w:after="160")")),
       "",
       run("x"),
       {6.0, 10.0}},
      {"style lines scaled by the run size",
       pstyle("Normal", "Normal", ppr(spacing(R"(w:beforeLines="100")")), true),
       "",
       "",
       run("x", sz(21)),
       {12.6, 0.0}},
      {"cycle ends the walk",
       pstyle("A", "A", "<w:basedOn w:val=\"B\"/>" + ppr(spacing(R"(w:before="100")"))) +
           pstyle("B", "B", "<w:basedOn w:val=\"A\"/>" + ppr(spacing(R"(w:after="60")"))),
       "",
       style_ref("A"),
       run("x"),
       {5.0, 3.0}},
  };
  for (const Case& c : cases) {
    auto l = load_body(para_xml(c.own, c.runs), c.styles, c.defaults);
    EXPECT_EQ(spacing_pair_of_para(l.styles(), l.para()), c.want) << c.what;
  }
}

TEST(EffectiveParaAlignment, OwnThenStyleThenLeft) {
  struct Case {
    const char* what;
    std::string styles, own;
    std::string want;
  };
  const std::string centred_normal = pstyle("Normal", "Normal", ppr(R"(<w:jc w:val="center"/>)"), true);
  // A readable value that is not among the reported ones, such as "distribute", ends the search
  // and gives "left" and not the style's centre. An unreadable own value is skipped here and the
  // style answers, though the alignment lookup above raises an error for the same text. The
  // style's base is not searched, so centring on Normal does not reach Body.
  const Case cases[] = {
      {"nothing", NORMAL_PLAIN, "", "left"},
      {"own both", NORMAL_PLAIN, R"(<w:jc w:val="both"/>)", "both"},
      {"default style centres", centred_normal, "", "center"},
      {"distribute stops the fallback", centred_normal, R"(<w:jc w:val="distribute"/>)", "left"},
      {"end reads as right", centred_normal, R"(<w:jc w:val="end"/>)", "right"},
      {"unreadable own value falls back", centred_normal, R"(<w:jc w:val="numTab"/>)", "center"},
      {"centring only on a base style",
       centred_normal + pstyle("Body", "Body", "<w:basedOn w:val=\"Normal\"/>"), style_ref("Body"), "left"},
  };
  for (const Case& c : cases) {
    auto l = load_body(para_xml(c.own, run("x")), c.styles);
    EXPECT_EQ(effective_para_alignment(l.styles(), l.para()), c.want) << c.what;
  }
}

// --- bold and italic
// -----------------------------------------------------------------------------------------

std::string cstyle_all() {
  // Three character styles: bold on, bold off written with blanks and capitals, and the value
  // "no". The last one is expected to read as on.
  return test::cstyle("Strong", rpr("<w:b/>")) + test::cstyle("Off", rpr(R"(<w:b w:val=" OFF "/>)")) +
         test::cstyle("No", rpr(R"(<w:b w:val="no"/>)"));
}

TEST(RunBoolWithStyle, RunsCharacterStylesThenParagraphChain) {
  // The three variants of the style give bold directly, switch it off, or get it from a base
  // style.
  const std::string heading = pstyle("Heading1", "heading 1", rpr("<w:b/>"));
  const std::string heading_off = pstyle("Heading1", "heading 1", rpr(R"(<w:b w:val="0"/>)"));
  const std::string heading_base =
      pstyle("Base", "Base", rpr("<w:b/>")) + pstyle("Heading1", "heading 1", "<w:basedOn w:val=\"Base\"/>");
  const std::string chars = cstyle_all();
  struct Case {
    const char* what;
    std::string styles, pstyle_id, runs;
    RunFlag attr;
    std::optional<bool> want;
  };
  // The runs' own values come first: one true is enough for true, and false needs every run to say
  // so. A mix of false and unset moves on to the character styles, then to the paragraph style and
  // its bases. Without runs there is no answer, even in a bold style. The value "no" counts as
  // unset on a run but as on in a character style. A character style that does not exist is
  // skipped.
  const Case cases[] = {
      {"no runs, bold style", heading, "Heading1", "", RunFlag::Bold, std::nullopt},
      {"true and none", NORMAL_PLAIN, "", run("a", "<w:b/>") + run("b"), RunFlag::Bold, true},
      {"false and false", heading, "Heading1",
       run("a", R"(<w:b w:val="0"/>)") + run("b", R"(<w:b w:val="false"/>)"), RunFlag::Bold, false},
      {"false and none, nothing else", NORMAL_PLAIN, "", run("a", R"(<w:b w:val="0"/>)") + run("b"),
       RunFlag::Bold, std::nullopt},
      {"style bold", heading, "Heading1", run("a") + run("b"), RunFlag::Bold, true},
      {"style bold off", heading_off, "Heading1", run("a"), RunFlag::Bold, false},
      {"bold on the base style", heading_base, "Heading1", run("a"), RunFlag::Bold, true},
      {"false, none with a bold character style", chars, "",
       run("a", R"(<w:b w:val="0"/>)") + run("b", R"(<w:rStyle w:val="Strong"/>)"), RunFlag::Bold, true},
      {"character style off beats a bold paragraph style", chars + heading, "Heading1",
       run("a", R"(<w:rStyle w:val="Off"/>)"), RunFlag::Bold, false},
      {"character style val no reads as on", chars, "", run("a", R"(<w:rStyle w:val="No"/>)"), RunFlag::Bold,
       true},
      {"run's own val no counts as none", heading_off, "Heading1", run("a", R"(<w:b w:val="no"/>)"),
       RunFlag::Bold, false},
      {"missing character style skipped", chars, "",
       run("a", R"(<w:rStyle w:val="Missing"/>)") + run("b", R"(<w:rStyle w:val="Strong"/>)"), RunFlag::Bold,
       true},
      {"self-based style setting nothing", pstyle("Self", "Self", "<w:basedOn w:val=\"Self\"/>"), "Self",
       run("a"), RunFlag::Bold, std::nullopt},
      {"bCs is not bold", pstyle("Heading1", "heading 1", rpr("<w:bCs/>")), "Heading1", run("a", "<w:bCs/>"),
       RunFlag::Bold, std::nullopt},
      {"italic reads w:i alone", pstyle("Heading1", "heading 1", rpr("<w:i/>")), "Heading1",
       run("a", "<w:b/>"), RunFlag::Italic, true},
  };
  for (const Case& c : cases) {
    // An empty style id leaves out the style reference, so the paragraph falls to the default
    // style.
    auto l = load_body(para_xml(c.pstyle_id.empty() ? "" : style_ref(c.pstyle_id), c.runs), c.styles);
    EXPECT_EQ(run_bool_with_style(*l.doc, l.runs(), l.para(), c.attr), c.want) << c.what;
  }
}

TEST(RunBoolWithStyle, CharacterStylesOnlyForRunsOfTheMainDocument) {
  testing::DocxBuilder b;
  b.body(testing::p("x"));
  b.styles(NORMAL_PLAIN + cstyle_all());
  // The header's run uses the bold character style defined for the document, the same setup that
  // yields true in the body rows above.
  b.header("header1.xml", "<w:p>" + run("Head", R"(<w:rStyle w:val="Strong"/>)") + "</w:p>");
  auto l = test::load(b);
  // The checked lookups throw if the header or its paragraph is missing, so a broken setup ends
  // the test with an error instead of reading past the end.
  ooxml::Paragraph hp = l.doc->sections().at(0).header().paragraphs().at(0);
  // No value, not false: the character style is not looked up for a header's run, and nothing else
  // states bold.
  EXPECT_EQ(run_bool_with_style(*l.doc, hp.runs(), hp, RunFlag::Bold), std::nullopt);
}

// A styles part of thousands of styles each based on the next: the bold walk is capped like every other
// chain walk (refused past the cap), and stays fast.
TEST(RunBoolWithStyle, LongStyleChainIsRefusedQuickly) {
  // Style S0 is based on S1, S1 on S2, and so on to S4999, which has no base and is the one that
  // sets bold. A walk from S0 has to cross all 5000 to find it.
  std::string styles = NORMAL_PLAIN;
  const int n = 5000;
  for (int i = 0; i < n; ++i) {
    const std::string id = core::concat({"S", std::to_string(i)});
    styles += pstyle(
        id, id,
        i + 1 < n ? core::concat({"<w:basedOn w:val=\"S", std::to_string(i + 1), "\"/>"}) : rpr("<w:b/>"));
  }
  std::string body;
  // All 200 paragraphs start at the far end of the chain. Walking it to the end for each would
  // take 200 x 5000, a million steps.
  for (int i = 0; i < 200; ++i) body += para_xml(style_ref("S0"), run("x"));
  auto l = load_body(body, styles);
  // The clock starts after the document is loaded, so building and reading the large styles part
  // does not count against the limit.
  const auto start = std::chrono::steady_clock::now();
  for (const ooxml::Paragraph& p : l.paras())
    EXPECT_THROW(run_bool_with_style(*l.doc, p.runs(), p, RunFlag::Bold), std::exception);
  const auto took = std::chrono::steady_clock::now() - start;
  // A generous limit, meant to catch work that grows with the length of the chain for each
  // paragraph, not to measure speed.
  EXPECT_LT(took, std::chrono::seconds(2));
  // A chain within the cap is still walked to its end.
  auto short_chain = load_body(para_xml(style_ref("S4990"), run("x")), styles);
  // From S4990 to S4999 there are ten styles, and the bold on the last one must be found. This
  // shows that the refusal depends on the length walked and not on how many styles the document
  // has.
  EXPECT_EQ(run_bool_with_style(*short_chain.doc, short_chain.runs(), short_chain.para(), RunFlag::Bold), true);
}

}  // namespace
}  // namespace tess::engine::reader
