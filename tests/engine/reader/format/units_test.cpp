/*
 * Checks the small conversions and font lookups that the reader builds on: lengths to inches and
 * points, alignments to labels, and the font read for a run, a reference entry or the document
 * defaults. The first tests call pure functions on literal values. The font tests write
 * WordprocessingML fragments, load them as a document and ask the reader about the result, so they
 * also depend on the loader. An empty optional is an expected answer throughout and means that
 * nothing was found.
 */
#include "engine/reader/format/units.hpp"

#include <gtest/gtest.h>

#include "core/unicode.hpp"
#include "format_fixture.hpp"

namespace tess::engine::reader {
namespace {

using ooxml::Length;
using test::load_body;
using testing::p;
using testing::run;

// An inch is 914400 EMU and a point 12700. Inches are expected at three decimals and points at
// one: 152400 / 914400 = 0.1667 gives 0.167, and 130175 / 12700 = 10.25 gives 10.2, not 10.3.
TEST(Units, InchAndPointConversionsRoundHalfToEven) {
  struct Case {
    std::optional<Length> v;
    std::optional<double> in, points;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {Length::emu(914400), 1.0, 72.0},
      {Length::emu(57150), 0.062, 4.5},  // 0.0625 in: tie to even
      {Length::emu(152400), 0.167, 12.0},
      {Length::emu(130175), 0.142, 10.2},  // 10.25 pt: tie to even
      {Length::emu(-914400), -1.0, -72.0},
  };
  for (const Case& c : cases) {
    // The comparison is exact, without a tolerance, so the rounded result must be the same double
    // as the literal. An empty length must give an empty result, not zero.
    EXPECT_EQ(inch(c.v), c.in);
    EXPECT_EQ(pt(c.v), c.points);
  }
}

TEST(Units, AlignMapHasNineValuesAndFourLabels) {
  // The size is pinned, so adding or dropping an alignment means changing this number as well.
  EXPECT_EQ(ALIGN_MAP.size(), 9u);
  EXPECT_EQ(alignment_key(ooxml::Alignment::Both), "justify");
  EXPECT_EQ(alignment_key(ooxml::Alignment::Distribute), "justify");
  EXPECT_EQ(alignment_key(ooxml::Alignment::MediumKashida), "justify");
  EXPECT_EQ(alignment_key(ooxml::Alignment::ThaiDistribute), "justify");
  EXPECT_EQ(alignment_key(ooxml::Alignment::Left), "left");
  EXPECT_EQ(alignment_key(ooxml::Alignment::Center), "center");
  EXPECT_EQ(alignment_key(ooxml::Alignment::Right), "right");
  // A missing alignment stays missing. It does not fall back to left.
  EXPECT_EQ(alignment_key(std::nullopt), std::nullopt);
  // start and end are valid alignments and read as left and right.
  EXPECT_EQ(alignment_key(ooxml::parse_alignment("start")), "left");
  EXPECT_EQ(alignment_key(ooxml::parse_alignment("end")), "right");
}

// One run and the two answers expected for it. The text belongs to the case because the reference
// entry font depends on what the run says, while rpr holds the run properties as raw XML.
struct FontCase {
  std::string text;
  std::string rpr;
  std::optional<std::string> run_font, ref_font;
};

TEST(Units, RunFontAndReferenceEntryFont) {
  // For a run, ascii comes before hAnsi and eastAsia before cs. For a reference entry the same
  // SimSun and Mangal pair gives Mangal, because the text is Latin and eastAsia does not govern
  // it. The last two rows bound the marker rule: 1234 and (1)- look like markers but still count
  // as text, so their font is kept.
  const FontCase cases[] = {
      {"Text", "", std::nullopt, std::nullopt},
      {"Text", R"(<w:rFonts w:ascii="" w:hAnsi="Arial"/>)", "Arial", "Arial"},
      {"Text", R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Arial"/>)", "Times New Roman",
       "Times New Roman"},
      {"Text", R"(<w:rFonts w:cs="Mangal"/>)", "Mangal", "Mangal"},
      // eastAsia alone is read for a run, but for a reference entry only where it governs the text.
      {"Smith, J. (2020).", R"(<w:rFonts w:eastAsia="SimSun"/>)", "SimSun", std::nullopt},
      {"张三. 研究", R"(<w:rFonts w:eastAsia="SimSun"/>)", "SimSun", "SimSun"},
      {"Text", R"(<w:rFonts w:eastAsia="SimSun" w:cs="Mangal"/>)", "SimSun", "Mangal"},
      // Theme fonts and hints are never read.
      {"Text", R"(<w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi" w:hint="eastAsia"/>)",
       std::nullopt, std::nullopt},
      // Number markers and blank runs are no evidence for the entry font.
      {"12", R"(<w:rFonts w:ascii="SimSun"/>)", "SimSun", std::nullopt},
      {"[3]", R"(<w:rFonts w:ascii="SimSun"/>)", "SimSun", std::nullopt},
      {"(7)", R"(<w:rFonts w:ascii="SimSun"/>)", "SimSun", std::nullopt},
      {"1.", R"(<w:rFonts w:ascii="SimSun"/>)", "SimSun", std::nullopt},
      {"\xEF\xBC\x91", R"(<w:rFonts w:ascii="SimSun"/>)", "SimSun", std::nullopt},  // full-width one
      {"【3】、", R"(<w:rFonts w:ascii="SimSun"/>)", "SimSun", std::nullopt},
      {"[ 7 ]；", R"(<w:rFonts w:ascii="SimSun"/>)", "SimSun", std::nullopt},
      {"   ", R"(<w:rFonts w:ascii="SimSun"/>)", "SimSun", std::nullopt},
      {"1234", R"(<w:rFonts w:ascii="Arial"/>)", "Arial", "Arial"},
      {"(1)-", R"(<w:rFonts w:ascii="Arial"/>)", "Arial", "Arial"},
  };
  for (const FontCase& c : cases) {
    // The run under test sits in the second paragraph, after an empty one, hence runs(1) below.
    auto l = load_body(p("") + "<w:p>" + run(c.text, c.rpr) + "</w:p>");
    ooxml::Run r = l.runs(1).at(0);
    EXPECT_EQ(run_font_name(r), c.run_font) << c.text << " " << c.rpr;
    EXPECT_EQ(ref_entry_font_name(r), c.ref_font) << c.text << " " << c.rpr;
  }
}

TEST(Units, EastAsianRanges) {
  EXPECT_FALSE(has_east_asian(std::nullopt));
  EXPECT_FALSE(has_east_asian(""));
  EXPECT_FALSE(has_east_asian("Caf\xC3\xA9 na\xC3\xAFve"));
  // A CJK ideograph, yet expected to be false: the ranges tested here do not reach beyond U+FFEF.
  EXPECT_FALSE(has_east_asian("\xF0\xA0\x80\x80"));  // U+20000, CJK extension B
  EXPECT_TRUE(has_east_asian("中"));
  EXPECT_TRUE(has_east_asian("かな"));
  EXPECT_TRUE(has_east_asian("한"));
  EXPECT_TRUE(has_east_asian("a\xEF\xBC\x8C"));  // full-width comma
  // Code points at the edges of the accepted ranges. Each must count itself, so the bounds are
  // inclusive.
  for (char32_t c : {0x2E80, 0x9FFF, 0xAC00, 0xD7AF, 0xF900, 0xFAFF, 0xFF00, 0xFFEF}) {
    std::string s;
    core::append_utf8(s, c);
    // The cast makes the code point print as a hex number, since a char32_t cannot be streamed to
    // a narrow stream in C++20.
    EXPECT_TRUE(has_east_asian(s)) << std::hex << static_cast<unsigned>(c);
  }
  // The neighbours just outside: one below U+2E80 and one above U+FFEF.
  for (char32_t c : {0x2E7F, 0xFFF0}) {
    std::string s;
    core::append_utf8(s, c);
    EXPECT_FALSE(has_east_asian(s)) << std::hex << static_cast<unsigned>(c);
  }
}

// Surrounding blanks and letter case do not matter. Longer names such as Wingdings 2 and Symbola
// count too, but Cambria does not, although Cambria Math does, so a shared first word is not
// enough.
TEST(Units, SymbolFonts) {
  EXPECT_FALSE(is_symbol_font(std::nullopt));
  EXPECT_FALSE(is_symbol_font("   "));
  EXPECT_TRUE(is_symbol_font("  Cambria Math "));
  EXPECT_TRUE(is_symbol_font("SYMBOL"));
  EXPECT_TRUE(is_symbol_font("Wingdings 2"));
  EXPECT_TRUE(is_symbol_font("STIXGeneral"));
  EXPECT_TRUE(is_symbol_font("Symbola"));
  EXPECT_FALSE(is_symbol_font("Times New Roman"));
  EXPECT_FALSE(is_symbol_font("Cambria"));
}

TEST(Units, DocumentDefaultFontNamesAndThemeFonts) {
  auto explicit_font =
      load_body(p("x"), "", R"(<w:rPrDefault><w:rPr><w:rFonts w:ascii="Cambria"/></w:rPr></w:rPrDefault>)");
  EXPECT_EQ(doc_default_font_name(*explicit_font.doc), "Cambria");

  // Neither the style nor the defaults name a font here, and the answer is empty rather than some
  // assumed default.
  auto none = load_body(p("x"), test::pstyle("Normal", "Normal", "", true));
  EXPECT_EQ(doc_default_font_name(*none.doc), std::nullopt);

  // Word's templates name theme fonts only; the theme part says which typeface they are.
  testing::DocxBuilder b;
  // The same builder is loaded twice, before and after the theme part is added, so the theme is
  // the only difference between the two results.
  b.body(p("x"));
  b.doc_defaults(
      R"(<w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi"/></w:rPr></w:rPrDefault>)");
  const std::string theme =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">)"
      R"(<a:themeElements><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Calibri Light"/></a:majorFont>)"
      R"(<a:minorFont><a:latin typeface="Calibri"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>)";
  auto without_theme = test::load(b);
  // A theme reference cannot be resolved without the theme part, so no name is reported.
  EXPECT_EQ(doc_default_font_name(*without_theme.doc), std::nullopt);
  b.part("word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml", theme, "theme");
  auto with_theme = test::load(b);
  // minorHAnsi leads to the Latin typeface of the minor font. Calibri Light would mean that the
  // major font was read instead.
  EXPECT_EQ(doc_default_font_name(*with_theme.doc), "Calibri");
}

// The Latin font of a run as Word shows it: the ascii slot, then hAnsi, through the run, its styles and the
// document defaults; a theme attribute wins over the name beside it; eastAsia and cs never stand in.
TEST(Units, LatinFontOfARun) {
  const std::string theme =
      R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">)"
      R"(<a:themeElements><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Calibri Light"/>)"
      R"(<a:ea typeface=""/><a:cs typeface=""/><a:font script="Arab" typeface="Times New Roman"/>)"
      R"(<a:font script="Hebr" typeface="David"/></a:majorFont><a:minorFont><a:latin typeface="Cambria"/>)"
      R"(<a:ea typeface="SimSun"/><a:cs typeface="Arial"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>)";
  // Normal sets only hAnsi and Code, based on it, only ascii. Georgia is never an expected answer:
  // the ascii slot is followed down to the document defaults, which hold Times New Roman, before
  // hAnsi gets a turn.
  const std::string styles =
      test::pstyle("Normal", "Normal", R"(<w:rPr><w:rFonts w:hAnsi="Georgia"/></w:rPr>)", true) +
      test::pstyle("Code", "Code",
                   R"(<w:basedOn w:val="Normal"/><w:rPr><w:rFonts w:ascii="Consolas"/></w:rPr>)");
  struct Case {
    std::string rpr, ppr;
    std::optional<std::string> want;
  };
  // For majorBidi the w:bidi language picks the script entry of the theme: ar-SA leads to Arab and
  // he-IL to Hebr. The Arabic answer equals the document default, so the Hebrew row, with David,
  // is the one that proves the lookup. The last row has no run properties and gets its font from
  // the paragraph style.
  const std::vector<Case> cases = {
      {R"(<w:rFonts w:eastAsia="Calibri"/>)", "", "Times New Roman"},
      {R"(<w:rFonts w:cs="Calibri"/>)", "", "Times New Roman"},
      {R"(<w:rFonts w:ascii="Arial" w:eastAsia="SimSun"/>)", "", "Arial"},
      {R"(<w:rFonts w:ascii="" w:hAnsi="Verdana"/>)", "", "Times New Roman"},
      {R"(<w:rFonts w:ascii="Arial" w:asciiTheme="minorHAnsi"/>)", "", "Cambria"},
      {R"(<w:rFonts w:asciiTheme="majorBidi"/><w:lang w:bidi="ar-SA"/>)", "", "Times New Roman"},
      {R"(<w:rFonts w:asciiTheme="majorBidi"/><w:lang w:bidi="he-IL"/>)", "", "David"},
      {R"(<w:rFonts w:asciiTheme="minorBidi"/>)", "", "Arial"},
      {R"(<w:rFonts w:asciiTheme="minorEastAsia"/>)", "", "SimSun"},
      {"", R"(<w:pStyle w:val="Code"/>)", "Consolas"},
  };
  for (const Case& c : cases) {
    testing::DocxBuilder b;
    b.styles(styles)
        .doc_defaults(R"(<w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman"/></w:rPr></w:rPrDefault>)")
        .body(p("Sleep well", c.ppr, c.rpr))
        .part("word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml", theme,
              "theme");
    auto d = test::load(b);
    const ooxml::Paragraph para = d.doc->paragraphs().at(0);
    // The lookup is built once for a document. The paragraph's style is passed beside the run, and
    // the Code row depends on it.
    const LatinFonts latin(*d.doc);
    EXPECT_EQ(latin.of_run(para.runs().at(0), d.doc->paragraph_style(para)), c.want) << c.rpr << c.ppr;
  }
}

}  // namespace
}  // namespace tess::engine::reader
