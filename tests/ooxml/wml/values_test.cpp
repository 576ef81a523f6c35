/*
 * Pins down how attribute text becomes typed values: on/off flags, alignments, numbers and
 * lengths. Most tests run a table of inputs through a reader and expect either a value or a
 * ValueError. Lengths are compared in EMU, where a twip is 635 and a half-point 6350, so many
 * expected values are written as a count times one of these.
 */
#include "ooxml/wml/values.hpp"

#include <gtest/gtest.h>

#include "../xml/xml_fixture.hpp"
#include "ooxml/wml/lengths.hpp"

namespace tess::ooxml {
namespace {

using tess::testing::parse_fragment;
using tess::testing::root;

// An element without w:val means on. The strict reader neither trims nor ignores case, so "True"
// and " 1" are errors and not guesses.
TEST(OnOff, StrictElementReading) {
  struct Case {
    const char* xml;
    std::optional<bool> want;
    bool throws;
  };
  const Case cases[] = {
      {"<w:b/>", true, false},
      {R"(<w:b w:val="1"/>)", true, false},
      {R"(<w:b w:val="true"/>)", true, false},
      {R"(<w:b w:val="on"/>)", true, false},
      {R"(<w:b w:val="0"/>)", false, false},
      {R"(<w:b w:val="false"/>)", false, false},
      {R"(<w:b w:val="off"/>)", false, false},
      {R"(<w:b w:val="True"/>)", std::nullopt, true},
      {R"(<w:b w:val="yes"/>)", std::nullopt, true},
      {R"(<w:b w:val=" 1"/>)", std::nullopt, true},
      {R"(<w:b w:val=""/>)", std::nullopt, true},
  };
  for (const auto& c : cases) {
    auto d = parse_fragment(c.xml);
    if (c.throws) {
      EXPECT_THROW(read_on_off(root(d)), ValueError) << c.xml;
    } else {
      EXPECT_EQ(read_on_off(root(d)), c.want) << c.xml;
    }
  }
  // A missing element gives no value, which keeps "not set" apart from "off".
  EXPECT_EQ(read_on_off(nullptr), std::nullopt);
}

// The loose reader trims and ignores case, so " OFF " is off. A word it does not know, such as
// "no", counts as on and does not throw.
TEST(OnOff, LooseReadingOfCharacterStyles) {
  const std::pair<const char*, bool> cases[] = {
      {"<w:b/>", true},
      {R"(<w:b w:val="True"/>)", true},
      {R"(<w:b w:val=" OFF "/>)", false},
      {R"(<w:b w:val="no"/>)", true},
      {R"(<w:b w:val="0"/>)", false},
  };
  for (const auto& [xml, want] : cases) {
    auto d = parse_fragment(xml);
    EXPECT_EQ(read_on_off_loose(root(d)), want) << xml;
  }
}

// "start" and "end" are read as left and right whatever the text direction. Names are
// case-sensitive, and justified text is "both", so "justify" is refused.
TEST(Alignment, NineValuesAndLogicalNames) {
  EXPECT_EQ(parse_alignment("left"), Alignment::Left);
  EXPECT_EQ(parse_alignment("both"), Alignment::Both);
  EXPECT_EQ(parse_alignment("thaiDistribute"), Alignment::ThaiDistribute);
  EXPECT_EQ(parse_alignment("start"), Alignment::Left);
  EXPECT_EQ(parse_alignment("end"), Alignment::Right);
  for (const char* bad : {"numTab", "justify", "Left", "", "centre"})
    EXPECT_THROW(parse_alignment(bad), ValueError) << bad;
  EXPECT_EQ(alignment_xml(Alignment::Both), "both");
  auto no_val = parse_fragment("<w:jc/>");
  // Unlike an on/off element, a w:jc without w:val has no default meaning and fails.
  EXPECT_THROW(read_alignment(root(no_val)), ValueError);
  EXPECT_EQ(read_alignment(nullptr), std::nullopt);
}

TEST(Numbers, PythonIntAndFloatGrammar) {
  EXPECT_EQ(parse_int(" +12 "), 12);
  EXPECT_EQ(parse_int("-3"), -3);
  // The last entry is too large for 64 bits and must fail, not wrap around.
  for (const char* bad : {"2.0", "", "1e3", "twelve", "99999999999999999999"})
    EXPECT_THROW(parse_int(bad), ValueError) << bad;
  EXPECT_DOUBLE_EQ(parse_float(" 276.5 "), 276.5);
  EXPECT_DOUBLE_EQ(parse_float("1e3"), 1000.0);
  // Infinity and NaN are refused even when spelled out, and so is "1e999", which overflows a
  // double.
  for (const char* bad : {"nan", "inf", "-Infinity", "1e999", "", "1.2.3"})
    EXPECT_THROW(parse_float(bad), ValueError) << bad;
  EXPECT_EQ(lenient_int("x"), std::nullopt);
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(round_to_int(2.5), 2);
  EXPECT_EQ(round_to_int(3.5), 4);
}

// A bare number counts in the parser's own unit, while a suffix names another. So "1440" twips is
// 1440 * 635 = 914400, the same as "2.54cm", and "24" half-points is 24 * 6350 = 152400, the same
// as "12pt".
TEST(Measures, TwipsHalfPointsAndUniversalMeasures) {
  struct Case {
    // Holding the parser in the row lets one loop check all three functions.
    Length (*parse)(std::string_view);
    const char* text;
    std::int64_t emu;  // -1: must throw
  };
  const Case cases[] = {
      {parse_twips_measure, "1440", 914400},
      {parse_twips_measure, " 720 ", 457200},
      // Decimal numbers of units, as Google Docs writes them, round half to even to a whole unit.
      {parse_twips_measure, "720.5", 720 * 635},
      {parse_twips_measure, "1417.3228346456694", 1417 * 635},
      {parse_twips_measure, "-0.4", 0},
      {parse_twips_measure, "1e3", 1000 * 635},
      {parse_twips_measure, "12,5", -1},
      {parse_twips_measure, "1440twips", -1},
      {parse_twips_measure, "54pt", 685800},
      {parse_twips_measure, "0.5in", 457200},
      {parse_twips_measure, "2.54cm", 914400},
      {parse_twips_measure, "5mm", 180000},
      {parse_twips_measure, "1pc", 152400},
      {parse_twips_measure, "1pi", 152400},
      {parse_twips_measure, "54PT", -1},  // units are case-sensitive
      {parse_twips_measure, "12em", -1},
      {parse_twips_measure, "abc", -1},
      {parse_twips_measure, "inf", -1},
      {parse_signed_twips_measure, "276.5", 276 * 635},  // half to even
      {parse_signed_twips_measure, "277.5", 278 * 635},
      {parse_signed_twips_measure, "-360", -360 * 635},
      {parse_signed_twips_measure, "11.4pt", 144780},
      {parse_signed_twips_measure, "nan", -1},
      {parse_hps_measure, "24", 152400},
      {parse_hps_measure, "21", 133350},
      {parse_hps_measure, "21.5", 22 * 6350},
      {parse_hps_measure, "23.999999999999996", 24 * 6350},
      {parse_hps_measure, "1e400", -1},
      {parse_hps_measure, "12pt", 152400},
      {parse_hps_measure, "", -1},
  };
  for (const auto& c : cases) {
    if (c.emu == -1) {
      EXPECT_THROW(c.parse(c.text), ValueError) << c.text;
    } else {
      EXPECT_EQ(c.parse(c.text).emu(), c.emu) << c.text;
    }
  }
}

// Decimals are accepted, yet text that is no number at all is reported with the wording of an
// integer read, quoting the input.
TEST(Measures, TextThatIsNoNumberStillFailsWithTheIntegerMessage) {
  try {
    parse_twips_measure("1417,32");
    // Without this line the test would pass if nothing were thrown.
    ADD_FAILURE() << "read succeeded";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "invalid literal for int() with base 10: '1417,32'");
  }
}

// 10.75 points are 21.5 half-points and convert to 21, whereas the parser above rounds the text
// "21.5" to 22. Twips round to the nearest: 318 / 635 is just over a half and gives 1. A length
// too large for the integer count of EMU throws.
TEST(Lengths, ConversionsAsPythonDocxDoesThem) {
  EXPECT_EQ(Length::points(11.3).emu(), 143510);
  EXPECT_EQ(Length::inches(1.18).emu(), 1078992);
  EXPECT_EQ(Length::points(10.5).to_half_points(), 21);
  EXPECT_EQ(Length::points(10.75).to_half_points(), 21);  // truncated
  EXPECT_EQ(Length::inches(0.5).to_twips(), 720);
  EXPECT_EQ(Length::emu(317).to_twips(), 0);  // 0.499 twips
  EXPECT_EQ(Length::emu(318).to_twips(), 1);
  EXPECT_DOUBLE_EQ(Length::twips(1440).in(), 1.0);
  EXPECT_DOUBLE_EQ(Length::half_points(24).pt(), 12.0);
  EXPECT_THROW(Length::points(1e300), ValueError);
}

}  // namespace
}  // namespace tess::ooxml
