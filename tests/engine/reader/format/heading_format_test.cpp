#include "engine/reader/format/heading_format.hpp"

#include <gtest/gtest.h>

#include "format_fixture.hpp"

namespace tess::engine::reader {
namespace {

using test::load_body;
using test::para_xml;
using test::pstyle;
using test::style_ref;
using testing::run;

TEST(DetectNumberPrefix, KindsInOrder) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"1.2 Methods", "number"},           {"1.2. Methods", "number"},       {"1. Introduction", "number"},
      {"1) Introduction", "number_paren"}, {"IV. Results", "roman"},         {"C. Results", "roman"},
      {"A. Framework", "upper_letter"},    {"iv. Details", "lower_roman"},   {"a) Details", "lower_letter"},
      {"(a) Details", "lower_letter"},     {"i) Details", "lower_letter"},   {"(i) Details", "lower_letter"},
      {"a study of", "lower_letter"},      {"1 Introduction", std::nullopt}, {"1.2Methods", std::nullopt},
      {"a. Details", std::nullopt},        {"第一章 绪论", std::nullopt},    {"", std::nullopt},
      {std::nullopt, std::nullopt},        {"  2.1 Sample", "number"},       {"１. 方法", "number"},
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> t = c.text ? std::optional<std::string_view>(*c.text) : std::nullopt;
    EXPECT_EQ(detect_number_prefix(t), c.want) << c.text.value_or("<none>");
  }
}

const std::string STYLES =
    pstyle("Normal", "Normal", "<w:rPr><w:rFonts w:ascii=\"Times New Roman\"/><w:sz w:val=\"24\"/></w:rPr>",
           true) +
    pstyle("Heading1", "heading 1",
           "<w:basedOn w:val=\"Normal\"/><w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/>"
           "<w:jc w:val=\"center\"/><w:outlineLvl w:val=\"0\"/><w:pageBreakBefore/></w:pPr>"
           "<w:rPr><w:rFonts w:ascii=\"Arial\"/><w:b/><w:sz w:val=\"32\"/></w:rPr>") +
    pstyle("Heading2", "heading 2", "<w:basedOn w:val=\"Heading1\"/>") + pstyle("Plain", "Plain", "");

HeadingFormatSample sample(const std::string& ppr, const std::string& runs,
                           const std::string& doc_font = "") {
  auto l = load_body(para_xml(ppr, runs), STYLES);
  ooxml::ParagraphProperties doc_pf = l.styles().by_id("Normal")->paragraph_properties();
  return sample_heading_format(l.styles(), l.para(), doc_pf,
                               doc_font.empty() ? std::nullopt : std::optional<std::string_view>(doc_font));
}

TEST(SampleHeadingFormat, StyledHeadingTakesItsStylesOwnValues) {
  HeadingFormatSample s = sample(style_ref("Heading1"), run("1. INTRODUCTION"));
  EXPECT_EQ(s.alignment, "center");
  EXPECT_EQ(s.bold, true);
  EXPECT_EQ(s.italic, std::nullopt);
  EXPECT_EQ(s.size_pt, 16.0);
  EXPECT_EQ(s.font_family, "Arial");
  EXPECT_EQ(s.indent, false);
  EXPECT_EQ(s.indent_in, std::nullopt);
  EXPECT_EQ(s.number_prefix, "number");
  EXPECT_EQ(s.uppercase, true);
  EXPECT_EQ(s.page_break_before, std::nullopt);  // only the style sets it
  EXPECT_EQ(s.space_before_pt, 12.0);
  EXPECT_EQ(s.space_after_pt, 6.0);
  EXPECT_EQ(s.line_spacing, 1.0);
}

TEST(SampleHeadingFormat, FieldByFieldFallbacks) {
  // Bold agreement of the text runs; a run without a setting defers to the style.
  EXPECT_EQ(sample("", run("A", "<w:b/>") + run("B", "<w:b/>")).bold, true);
  EXPECT_EQ(sample(style_ref("Plain"), run("A", "<w:b/>") + run("B")).bold, std::nullopt);
  EXPECT_EQ(sample(style_ref("Heading1"), run("A", "<w:b/>") + run("B")).bold, true);
  EXPECT_EQ(sample(style_ref("Heading1"), run("A", "<w:b w:val=\"0\"/>")).bold, false);
  EXPECT_EQ(sample("", run("A", "<w:b/>") + run("", "<w:b w:val=\"0\"/>")).bold, true);
  // Bold and font are the style's own values only: Heading2 inherits them and so gives none. The size walks
  // the style chain (and last the document defaults), as Word renders it.
  HeadingFormatSample inherited = sample(style_ref("Heading2"), run("Methods"));
  EXPECT_EQ(inherited.bold, std::nullopt);
  EXPECT_EQ(inherited.size_pt, 16.0);
  EXPECT_EQ(inherited.font_family, std::nullopt);
  EXPECT_EQ(sample(style_ref("Heading2"), run("Methods"), "Calibri").font_family, "Calibri");
  // A blank run's size counts.
  EXPECT_EQ(sample("", run(" ", "<w:sz w:val=\"36\"/>") + run("Text", "<w:sz w:val=\"28\"/>")).size_pt, 18.0);
  // Fonts: the first text run that names one.
  EXPECT_EQ(sample("", run(" ", "<w:rFonts w:ascii=\"Blank\"/>") + run("A") +
                           run("B", "<w:rFonts w:hAnsi=\"Georgia\"/>"))
                .font_family,
            "Georgia");
  // No text runs: bold, italic and font from the style only.
  HeadingFormatSample empty = sample(style_ref("Heading1"), "");
  EXPECT_EQ(empty.bold, true);
  EXPECT_EQ(empty.font_family, "Arial");
  EXPECT_EQ(empty.uppercase, std::nullopt);
  // Alignment: nothing anywhere gives left; start reads as left.
  EXPECT_EQ(sample(style_ref("Plain"), run("x")).alignment, "left");
  EXPECT_EQ(sample("<w:jc w:val=\"start\"/>", run("x")).alignment, "left");
  EXPECT_EQ(sample("<w:jc w:val=\"both\"/>", run("x")).alignment, "justify");
}

TEST(SampleHeadingFormat, IndentsCaseAndPageBreaks) {
  struct Case {
    const char* what;
    std::string ppr, text;
    std::optional<double> indent_in;
    std::optional<bool> upper, page_break;
  };
  const Case cases[] = {
      {"left indent", "<w:ind w:left=\"720\"/>", "Introduction", 0.5, false, std::nullopt},
      {"first-line indent", "<w:ind w:left=\"0\" w:firstLine=\"360\"/>", "INTRODUCTION", 0.25, true,
       std::nullopt},
      {"hanging alone", "<w:ind w:hanging=\"360\"/>", "2.1", std::nullopt, std::nullopt, std::nullopt},
      // A hanging indent as written: the first line starts at the left indent less the hang.
      {"hanging back to the margin", "<w:ind w:left=\"720\" w:hanging=\"720\"/>", "1.1 Background",
       std::nullopt, false, std::nullopt},
      {"hanging short of the margin", "<w:ind w:left=\"720\" w:hanging=\"360\"/>", "Background", 0.25, false,
       std::nullopt},
      // Only letters with a case speak: Chinese is neither upper nor lower case.
      {"Chinese has no case", "<w:pageBreakBefore/>", "绪论", std::nullopt, std::nullopt, true},
      {"Chinese beside capitals", "", "第1章 INTRODUCTION", std::nullopt, true, std::nullopt},
      {"page break off", "<w:pageBreakBefore w:val=\"0\"/>", "Intro", std::nullopt, false, false},
      // A heading numbered by its list stands where the list puts the number: no indent of its own is read.
      {"numbered by its list",
       "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr><w:ind w:left=\"504\"/>", "Research",
       std::nullopt, false, std::nullopt},
      {"list numbering switched off",
       "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"0\"/></w:numPr><w:ind w:left=\"720\"/>", "Research",
       0.5, false, std::nullopt},
  };
  for (const Case& c : cases) {
    HeadingFormatSample s = sample(c.ppr, run(c.text));
    EXPECT_EQ(s.indent_in, c.indent_in) << c.what;
    EXPECT_EQ(s.indent, c.indent_in.has_value()) << c.what;
    EXPECT_EQ(s.uppercase, c.upper) << c.what;
    EXPECT_EQ(s.page_break_before, c.page_break) << c.what;
  }
}

// Capitals set by the run properties count as capitals typed; a Chinese heading's font is its East Asian
// slot's face, never a theme's, with the Latin face its Latin slots name beside it.
TEST(SampleHeadingFormat, CapitalsAndEastAsianFonts) {
  EXPECT_EQ(sample("", run("Introduction", "<w:caps/>")).uppercase, true);
  EXPECT_EQ(sample("", run("Introduction", "<w:caps/>") + run(" again")).uppercase, false);
  EXPECT_EQ(sample("", run("Introduction", "<w:caps w:val=\"0\"/>")).uppercase, false);
  const std::string caps_style =
      STYLES + pstyle("Caps", "Caps", "<w:basedOn w:val=\"Heading1\"/><w:rPr><w:caps/></w:rPr>");
  auto l = load_body(para_xml(style_ref("Caps"), run("Methods")), caps_style);
  EXPECT_EQ(sample_heading_format(l.styles(), l.para()).uppercase, true);

  struct Case {
    const char* what;
    std::string runs;
    std::string defaults;  // w:docDefaults children
    std::optional<std::string> font;
  };
  const Case cases[] = {
      {"the run's East Asian face beside its Latin one",
       run("绪论", "<w:rFonts w:ascii=\"Arial\" w:eastAsia=\"黑体\"/>"), "", "黑体, Arial"},
      {"the run's East Asian face in every slot",
       run("绪论", "<w:rFonts w:ascii=\"黑体\" w:eastAsia=\"黑体\"/>"), "", "黑体"},
      {"no East Asian face anywhere", run("绪论"), "", std::nullopt},
      {"the defaults' East Asian face", run("绪论"),
       R"(<w:rPrDefault><w:rPr><w:rFonts w:eastAsia="宋体"/></w:rPr></w:rPrDefault>)", "宋体"},
      {"a theme's face only", run("绪论"),
       R"(<w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" w:eastAsiaTheme="minorEastAsia"/></w:rPr></w:rPrDefault>)",
       std::nullopt},
      {"Latin text keeps the Latin face",
       run("Introduction", "<w:rFonts w:ascii=\"Arial\" w:eastAsia=\"黑体\"/>"), "", "Arial"},
  };
  for (const Case& c : cases) {
    auto d = load_body(para_xml(style_ref("Plain"), c.runs), STYLES, c.defaults);
    EXPECT_EQ(sample_heading_format(d.styles(), d.para(), {}, "等线").font_family, c.font) << c.what;
  }
}

// A thesis's headings name the theme's East Asian font only (majorEastAsia): the sample reads the face the
// theme gives it, so a rule asking for another face sees the difference.
TEST(SampleHeadingFormat, EastAsianThemeFontReadsAsTheThemesFace) {
  const std::string theme =
      R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">)"
      R"(<a:themeElements><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Times New Roman"/>)"
      R"(<a:ea typeface="標楷體"/><a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="Cambria"/>)"
      R"(<a:ea typeface="新細明體"/><a:cs typeface=""/></a:minorFont></a:fontScheme></a:themeElements></a:theme>)";
  const std::string styles =
      pstyle("Heading2", "heading 2",
             R"(<w:pPr><w:outlineLvl w:val="1"/></w:pPr><w:rPr><w:rFonts w:asciiTheme="majorHAnsi" )"
             R"(w:eastAsiaTheme="majorEastAsia" w:hAnsiTheme="majorHAnsi"/></w:rPr>)");
  struct Case {
    const char* what;
    std::string runs;
    std::optional<std::string> font;
  };
  const Case cases[] = {
      {"the style's theme font", run("研究背景"), "標楷體"},
      {"a run's own plain face over the style's theme", run("研究背景", R"(<w:rFonts w:eastAsia="黑体"/>)"),
       "黑体"},
      {"a run's own theme font", run("研究背景", R"(<w:rFonts w:eastAsiaTheme="minorEastAsia"/>)"),
       "新細明體"},
  };
  for (const Case& c : cases) {
    testing::DocxBuilder b;
    b.styles(styles)
        .body(para_xml(style_ref("Heading2"), c.runs))
        .part("word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml", theme,
              "theme");
    auto d = test::load(b);
    const LatinFonts fonts(*d.doc);
    EXPECT_EQ(sample_heading_format(d.styles(), d.para(), {}, std::nullopt, &fonts).font_family, c.font)
        << c.what;
  }
}

// Normal's alignment and indent reach a heading only through its style's chain: a Chinese template's heading
// style based on nothing stays left-aligned under a justified, indented Normal.
TEST(SampleHeadingFormat, NormalsLookReachesOnlyStylesBasedOnIt) {
  const std::string styles =
      pstyle("Normal", "Normal", R"(<w:pPr><w:ind w:firstLine="480"/><w:jc w:val="both"/></w:pPr>)", true) +
      pstyle("Loose", "heading 2", R"(<w:pPr><w:outlineLvl w:val="1"/></w:pPr>)") +
      pstyle("Based", "heading 3", R"(<w:basedOn w:val="Normal"/><w:pPr><w:outlineLvl w:val="2"/></w:pPr>)");
  struct Case {
    const char* style;
    std::string alignment;
    std::optional<double> indent_in;
  };
  for (const Case& c : {Case{"Loose", "left", std::nullopt}, Case{"Based", "justify", 0.333}}) {
    auto l = load_body(para_xml(style_ref(c.style), run("研究背景")), styles);
    const HeadingFormatSample s =
        sample_heading_format(l.styles(), l.para(), l.styles().by_id("Normal")->paragraph_properties());
    EXPECT_EQ(s.alignment, c.alignment) << c.style;
    EXPECT_EQ(s.indent_in, c.indent_in) << c.style;
  }
}

TEST(SampleHeadingFormat, MalformedValuesOfTheParagraphReachTheCaller) {
  auto l = load_body(
      para_xml("", run("A", "<w:b w:val=\"maybe\"/>")) + para_xml("<w:jc w:val=\"numTab\"/>", run("B")),
      STYLES);
  EXPECT_THROW(sample_heading_format(l.styles(), l.para(0)), std::exception);
  EXPECT_THROW(sample_heading_format(l.styles(), l.para(1)), std::exception);
  // A malformed page break is contained.
  auto pb = load_body(para_xml("<w:pageBreakBefore w:val=\"maybe\"/>", run("A")), STYLES);
  EXPECT_EQ(sample_heading_format(pb.styles(), pb.para()).page_break_before, std::nullopt);
}

// The style answers only what the runs left open: a malformed setting the runs already decided is not read.
TEST(SampleHeadingFormat, StyleFallbackReadsOnlyUndecidedValues) {
  const std::string styles = STYLES +
                             pstyle("OddBold", "Odd Bold", "<w:rPr><w:b w:val=\"yes\"/><w:i/></w:rPr>") +
                             pstyle("OddItalic", "Odd Italic", "<w:rPr><w:b/><w:i w:val=\"yes\"/></w:rPr>");
  auto l = load_body(para_xml(style_ref("OddBold"), run("Results", "<w:b/>")) +
                         para_xml(style_ref("OddBold"), run("Results")) +
                         para_xml(style_ref("OddItalic"), run("Results", "<w:i w:val=\"0\"/>")) +
                         para_xml(style_ref("OddItalic"), run("Results")),
                     styles);
  HeadingFormatSample decided_bold = sample_heading_format(l.styles(), l.para(0));
  EXPECT_EQ(decided_bold.bold, true);
  EXPECT_EQ(decided_bold.italic, true);
  // Both undecided and one of them unreadable: both stay as the runs left them.
  HeadingFormatSample open = sample_heading_format(l.styles(), l.para(1));
  EXPECT_EQ(open.bold, std::nullopt);
  EXPECT_EQ(open.italic, std::nullopt);
  HeadingFormatSample decided_italic = sample_heading_format(l.styles(), l.para(2));
  EXPECT_EQ(decided_italic.bold, true);
  EXPECT_EQ(decided_italic.italic, false);
  EXPECT_EQ(sample_heading_format(l.styles(), l.para(3)).bold, std::nullopt);
}

// A character style on the runs gives them what they do not set themselves, over the paragraph's style: a
// "Strong" on a heading's runs prints them at its size and in its bold, and the sample reads what prints.
TEST(SampleHeadingFormat, CharacterStylesOfTheRunsSpeakBeforeTheParagraphStyle) {
  const std::string styles =
      STYLES + test::cstyle("Strong", "<w:rPr><w:b/><w:sz w:val=\"28\"/></w:rPr>") +
      test::cstyle("Bigger", "<w:basedOn w:val=\"Strong\"/>") +
      test::cstyle("Emph", "<w:rPr><w:i/><w:rFonts w:ascii=\"Courier New\"/></w:rPr>") +
      test::cstyle("Odd", "<w:rPr><w:sz w:val=\"big\"/></w:rPr>");
  auto strong = [](const std::string& text, const std::string& own = "") {
    return run(text, "<w:rStyle w:val=\"Strong\"/>" + own);
  };
  struct Case {
    const char* name;
    std::string ppr;
    std::string runs;
    std::optional<double> size;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<std::string> font;
  };
  const Case cases[] = {
      {"strong over the paragraph style's 16 pt", style_ref("Heading1"), strong("3.1.1 Data"), 14.0, true,
       std::nullopt, "Arial"},
      {"the run's own size over its character style", style_ref("Plain"),
       strong("Data", "<w:sz w:val=\"24\"/>"), 12.0, true, std::nullopt, std::nullopt},
      {"the largest text run", style_ref("Plain"), run("3.1.1 ", "<w:sz w:val=\"24\"/>") + strong("Data"),
       14.0, std::nullopt, std::nullopt, std::nullopt},
      {"a based-on character style", style_ref("Plain"), run("Data", "<w:rStyle w:val=\"Bigger\"/>"), 14.0,
       true, std::nullopt, std::nullopt},
      {"italic and font", style_ref("Plain"), run("Data", "<w:rStyle w:val=\"Emph\"/>"), std::nullopt,
       std::nullopt, true, "Courier New"},
      {"the run's own flag over its character style's", style_ref("Plain"),
       run("Data", "<w:rStyle w:val=\"Emph\"/><w:i w:val=\"0\"/>"), std::nullopt, std::nullopt, false,
       "Courier New"},
      {"an unknown character style", style_ref("Heading1"), run("Data", "<w:rStyle w:val=\"Missing\"/>"),
       16.0, true, std::nullopt, "Arial"},
      {"an unreadable character style size", style_ref("Heading1"), run("Data", "<w:rStyle w:val=\"Odd\"/>"),
       16.0, true, std::nullopt, "Arial"},
  };
  for (const Case& c : cases) {
    auto l = load_body(para_xml(c.ppr, c.runs), styles);
    const HeadingFormatSample s = sample_heading_format(l.styles(), l.para());
    EXPECT_EQ(s.size_pt, c.size) << c.name;
    EXPECT_EQ(s.bold, c.bold) << c.name;
    EXPECT_EQ(s.italic, c.italic) << c.name;
    EXPECT_EQ(s.font_family, c.font) << c.name;
  }
}

}  // namespace
}  // namespace tess::engine::reader
