/*
 * Builds small Word paragraphs from XML, loads them and checks two judgements: how far typed tabs
 * and spaces push the first line, and whether a short line stands out like a heading. Results are
 * in inches, while the XML gives positions in twentieths of a point (1440 to the inch) and font
 * sizes in half points. Each case loads its own document, so none depends on another.
 */
#include "engine/reader/format/typed_indent.hpp"

#include <gtest/gtest.h>

#include "engine/reader/format/format_fixture.hpp"
#include "engine/reader/format/headings.hpp"

namespace tess::engine::reader::test {
namespace {

// What the leading tabs and spaces add to the first line, and what the reader then sees as its indent.
TEST(TypedIndent, TabsAndSpacesIndentTheFirstLine) {
  struct Case {
    const char* name;
    std::string ppr;
    std::string runs;
    std::optional<double> typed;  // from a first line starting at the paragraph's own indents
    double seen;
  };
  // A tab runs to the next stop, by default at each half inch: from 0.25 it adds 0.25, and the
  // line is seen at 0.5. Eight spaces at 3 pt each add 24 pt, a third of an inch; the seen value
  // is rounded to 0.333, which the 1e-9 tolerance tells apart from 1/3.
  const Case cases[] = {
      {"no typed indent", "", R"(<w:r><w:t>Text.</w:t></w:r>)", std::nullopt, 0.0},
      {"a tab goes to the half inch", "", R"(<w:r><w:tab/><w:t>Text.</w:t></w:r>)", 0.5, 0.5},
      {"two tabs go to the inch", "", R"(<w:r><w:tab/><w:tab/><w:t>Text.</w:t></w:r>)", 1.0, 1.0},
      {"a tab after an own indent of 0.25 goes to the next stop", R"(<w:ind w:firstLine="360"/>)",
       R"(<w:r><w:tab/><w:t>Text.</w:t></w:r>)", 0.25, 0.5},
      {"a tab stop of the paragraph's own comes first",
       R"(<w:tabs><w:tab w:val="left" w:pos="360"/></w:tabs>)", R"(<w:r><w:tab/><w:t>Text.</w:t></w:r>)",
       0.25, 0.25},
      {"a cleared stop is no stop", R"(<w:tabs><w:tab w:val="clear" w:pos="360"/></w:tabs>)",
       R"(<w:r><w:tab/><w:t>Text.</w:t></w:r>)", 0.5, 0.5},
      {"eight spaces at 12 pt make a third of an inch", "",
       R"(<w:r><w:rPr><w:sz w:val="24"/></w:rPr><w:t xml:space="preserve">        Text.</w:t></w:r>)",
       1.0 / 3.0, 0.333},
      {"two spaces are a typing habit, no indent", "",
       R"(<w:r><w:rPr><w:sz w:val="24"/></w:rPr><w:t xml:space="preserve">  Text.</w:t></w:r>)", std::nullopt,
       0.0},
      {"a paragraph of blanks alone has no typed indent", "",
       R"(<w:r><w:tab/><w:t xml:space="preserve">  </w:t></w:r>)", std::nullopt, 0.0},
  };
  for (const Case& c : cases) {
    const Loaded l = load_body(para_xml(c.ppr, c.runs));
    // Only the w:ind case starts at 0.25 (360 / 1440). The tab stop cases contain "360" as well,
    // so the prefix check keeps them at 0. A case with another own indent needs its start added
    // here.
    const double start = c.ppr.find("360") != std::string::npos && c.ppr.starts_with("<w:ind") ? 0.25 : 0.0;
    const std::optional<double> got = typed_indent_in(l.para(), start, 12.0);
    // Ends the test on a mismatch, since the block below reads c.typed whenever got holds a value.
    ASSERT_EQ(got.has_value(), c.typed.has_value()) << c.name;
    if (got) {
      EXPECT_NEAR(*got, *c.typed, 1e-9) << c.name;
    }
    EXPECT_NEAR(seen_first_line_indent_in(l.styles(), l.para(), {}), c.seen, 1e-9) << c.name;
  }
}

// A short line set apart like a heading, and lines that are not.
TEST(SetApartLine, BoldUnderlinedCentredOrLargerShortLines) {
  // Normal's 24 half points equal the 12 pt passed below as body size, so a run without its own
  // size is not larger than the body.
  const std::string styles = pstyle("Normal", "Normal", R"(<w:rPr><w:sz w:val="24"/></w:rPr>)", true) +
                             pstyle("Strong", "Strong Line", R"(<w:rPr><w:b/></w:rPr>)");
  struct Case {
    const char* name;
    std::string para;
    bool want;
  };
  // One trait is enough, but bold must cover the whole line, and a closing full stop or comma
  // rules out even a bold or centred one.
  const Case cases[] = {
      {"bold at body size", para_xml("", R"(<w:r><w:rPr><w:b/></w:rPr><w:t>Sampling Plan</w:t></w:r>)"),
       true},
      {"bold by its style",
       para_xml(R"(<w:pStyle w:val="Strong"/>)", R"(<w:r><w:t>Sampling Plan</w:t></w:r>)"), true},
      {"underlined",
       para_xml("", R"(<w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t>Sampling Plan</w:t></w:r>)"), true},
      {"centred", para_xml(R"(<w:jc w:val="center"/>)", R"(<w:r><w:t>Data Sources</w:t></w:r>)"), true},
      {"larger than the body",
       para_xml("", R"(<w:r><w:rPr><w:sz w:val="32"/></w:rPr><w:t>Results</w:t></w:r>)"), true},
      {"bold in part only",
       para_xml("", R"(<w:r><w:rPr><w:b/></w:rPr><w:t>Sampling</w:t></w:r><w:r><w:t> Plan</w:t></w:r>)"),
       false},
      {"ends like a sentence", para_xml("", R"(<w:r><w:rPr><w:b/></w:rPr><w:t>We sampled.</w:t></w:r>)"),
       false},
      {"a centred line ending with a comma",
       para_xml(R"(<w:jc w:val="center"/>)", R"(<w:r><w:t>So,</w:t></w:r>)"), false},
      {"plain at body size", para_xml("", R"(<w:r><w:t>Sampling Plan</w:t></w:r>)"), false},
  };
  for (const Case& c : cases) {
    const Loaded l = load_body(c.para, styles);
    EXPECT_EQ(is_set_apart_line(l.styles(), l.para(), 12.0), c.want) << c.name;
  }
}

}  // namespace
}  // namespace tess::engine::reader::test
