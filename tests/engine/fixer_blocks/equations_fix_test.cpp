// Display equations: alignment, size, number tab stop and line spacing, on built papers and checked again.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fixer/formatters/equations.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"

namespace tess::engine::fixer::test {

using checker::Finding;
using checker::Severity;
using targets::TargetProfile;
namespace {

using fixer::apply_equation_alignment;
using fixer::apply_equation_line_spacing;
using fixer::apply_equation_number_right;
using fixer::apply_equation_size;
using fixer::eq_display_paras;
using fixer::eq_text_width_twips;
namespace xml = ooxml::xml;

// The inner part goes in front of m:t, where run properties belong. The text is inserted without
// escaping, so callers must pass text that is already valid XML.
std::string mrun(std::string_view text, std::string_view inner = "") {
  return "<m:r>" + std::string(inner) + "<m:t>" + std::string(text) + "</m:t></m:r>";
}
// A display equation paragraph: pPr children, m:oMathParaPr children (none: no m:oMathParaPr), math runs,
// and what follows the equation in the paragraph.
std::string eq_para(std::string_view ppr, std::optional<std::string_view> para_pr, std::string_view runs,
                    std::string_view after = "") {
  std::string out = "<w:p>";
  if (!ppr.empty()) out += "<w:pPr>" + std::string(ppr) + "</w:pPr>";
  out += "<m:oMathPara>";
  // An absent value leaves the element out, while an empty string would write an empty
  // m:oMathParaPr; the two are different inputs for the alignment step.
  if (para_pr) out += "<m:oMathParaPr>" + std::string(*para_pr) + "</m:oMathParaPr>";
  out += "<m:oMath>" + std::string(runs) + "</m:oMath></m:oMathPara>" + std::string(after) + "</w:p>";
  return out;
}
// The w:tab in this run is a tab character. The same element name inside w:tabs defines a tab
// stop, which matters in the number tests below.
const std::string NUMBER = "<w:r><w:tab/></w:r><w:r><w:t>(1)</w:t></w:r>";
// Word run properties placed inside a math run; w:sz counts half-points, so 20 is 10 pt.
const std::string SZ20 =
    R"(<w:rPr><w:rFonts w:ascii="Cambria Math" w:hAnsi="Cambria Math"/><w:sz w:val="20"/></w:rPr>)";

TEST(EquationFix, BuiltPaperPassesEveryEquationCheckAfterTheFix) {
  testing::DocxBuilder b;
  b.body(testing::p("Intro text.") +
         // left by m:jc, 10 pt, number after a tab without a right stop, exact line height
         eq_para(R"(<w:spacing w:line="240" w:lineRule="exact"/>)", R"(<m:jc m:val="left"/>)",
                 mrun("x", SZ20) + mrun("=1", SZ20), NUMBER) +
         // no m:oMathParaPr, the paragraph left-aligned: reads left
         eq_para(R"(<w:jc w:val="left"/>)", std::nullopt, mrun("y=2", SZ20)) +
         // centred as a group already
         eq_para("", R"(<m:jc m:val="centerGroup"/>)", mrun("z=3")) +
         // inline maths only: no display equation
         R"(<w:p><w:r><w:t xml:space="preserve">where </w:t></w:r><m:oMath>)" + mrun("a") +
         "</m:oMath></w:p>" +
         // an equation in a borderless layout table, its number in the next cell
         "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>" + eq_para("", std::nullopt, mrun("e=mc", SZ20)) +
         "</w:tc><w:tc>" + testing::p("(2)") + "</w:tc></w:tr></w:tbl>" + testing::p("After."));
  FixedPaper paper(b);
  TargetProfile t;
  t.equation_alignment = "center";
  t.equation_size_pt = 12;
  t.equation_number_position = "right";
  t.equation_line_spacing = 1.5;
  // Each dimension must first be reported as fixable on the input, or a pass after the fix would
  // prove nothing.
  expect_fixable(paper.check_input(t, "equation_alignment"), "equation_alignment");
  expect_fixable(paper.check_input(t, "equation_size"), "equation_size");
  expect_fixable(paper.check_input(t, "equation_number_position"), "equation_number_position");
  expect_fixable(paper.check_input(t, "equation_line_spacing"), "equation_line_spacing");

  // Taken before any fix runs, to be compared with the same paragraph at the end.
  const std::string inline_before = xml_of(paper.doc().paragraphs()[4].element());
  // Three in the body and one in the table cell; the inline formula isn't among them.
  EXPECT_EQ(eq_display_paras(paper.doc()).size(), 4u);
  // The left one, the one without properties and the one in the table change. The centerGroup
  // equation already satisfies a request for "center".
  EXPECT_EQ(apply_equation_alignment(paper.doc(), "center"), 3);  // a missing m:jc is always written
  // Counts paragraphs, not runs: the first equation has two runs and adds one. The third has no
  // size at all and gets one written.
  EXPECT_EQ(apply_equation_size(paper.doc(), 12), 4);
  // Only the first equation has a tab in its paragraph; the number of the table equation stands in
  // another cell.
  EXPECT_EQ(apply_equation_number_right(paper.doc()), 1);
  // The exact height is replaced, and the three equations with no spacing of their own get it
  // written.
  EXPECT_EQ(apply_equation_line_spacing(paper.doc(), 1.5), 4);

  expect_all_pass(paper.check_copy(t, "equation_alignment"), "alignment");
  expect_all_pass(paper.check_copy(t, "equation_size"), "size");
  for (const Finding& f : paper.check_copy(t, "equation_number_position"))
    EXPECT_NE(f.severity, Severity::Warn) << f.actual;  // the table equation stays an info
  expect_all_pass(paper.check_copy(t, "equation_line_spacing"), "line spacing");

  // A second fix finds nothing to do.
  EXPECT_EQ(apply_equation_alignment(paper.doc(), "center"), 0);
  EXPECT_EQ(apply_equation_size(paper.doc(), 12), 0);
  EXPECT_EQ(apply_equation_number_right(paper.doc()), 0);
  EXPECT_EQ(apply_equation_line_spacing(paper.doc(), 1.5), 0);

  // The paragraph's own alignment, the math fonts, the math text and the inline paragraph stay.
  auto paras = paper.doc().paragraphs();
  // Centring is written to m:jc, so the w:jc of the paragraph keeps its value even though the
  // equation is now centred.
  EXPECT_EQ(paras[2].properties().alignment_raw(), "left");
  const std::string first = xml_of(paras[1].element());
  EXPECT_NE(first.find(R"(w:ascii="Cambria Math")"), std::string::npos);
  EXPECT_NE(first.find("<m:t>=1</m:t>"), std::string::npos);
  // The group value is kept as it was and not normalised to "center".
  EXPECT_NE(xml_of(paras[3].element()).find(R"(m:val="centerGroup")"), std::string::npos);
  EXPECT_EQ(xml_of(paras[4].element()), inline_before);
  // The number's own cell holds no equation and is not touched.
  EXPECT_EQ(paper.doc().tables()[0].rows()[0].tc_cells()[1].paragraphs()[0].properties().present(), false);
}

TEST(EquationFix, AlignmentCountsParagraphsAndTakesOnlyCenterOrLeft) {
  auto l =
      load_body(eq_para("", R"(<m:jc m:val="left"/>)", mrun("a")) + "<w:p><m:oMathPara>" + "<m:oMath>" +
                mrun("b") + "</m:oMath></m:oMathPara><m:oMathPara><m:oMathParaPr>" +
                R"(<m:jc m:val="left"/></m:oMathParaPr><m:oMath>)" + mrun("c") +
                "</m:oMath></m:oMathPara></w:p>" + eq_para("", R"(<m:jc m:val="centerGroup"/>)", mrun("d")));
  // Values are matched exactly, including case, and anything else changes nothing. The paper has
  // left, unset and grouped equations, so a value wrongly accepted would show up in the count.
  for (std::string_view bad : {"right", "centergroup", "Center", ""})
    EXPECT_EQ(apply_equation_alignment(*l.doc, bad), 0) << bad;
  // Paragraph 2 has one equation without properties and one already left: counted once.
  EXPECT_EQ(apply_equation_alignment(*l.doc, "left"), 2);
  // The equation that had no properties: the new m:oMathParaPr must stand before m:oMath, as the
  // schema orders them, and hold nothing but the alignment.
  xmlNode* second = xml::children(l.para(1).element(), "m:oMathPara")[0];
  EXPECT_EQ(child_names(second).front(), "oMathParaPr");
  EXPECT_EQ(xml_of(xml::first_child(second, "m:oMathParaPr")),
            R"(<m:oMathParaPr><m:jc m:val="left"/></m:oMathParaPr>)");
  EXPECT_EQ(apply_equation_alignment(*l.doc, "left"), 0);
}

TEST(EquationFix, SizeRoundsHalfToEvenAndPlacesElementsInSchemaOrder) {
  struct Case {
    double pt;
    int changed;
    std::string val;
  };
  // 10.25 pt is 20.5 half-points and goes to the even 20; 10.75 pt is 21.5 and goes to 22. 0.25 pt
  // would round to 0, so it is refused like a negative size and no element is written.
  for (const Case& c : {Case{10.25, 1, "20"}, Case{10.75, 1, "22"}, Case{10.5, 1, "21"}, Case{0.25, 0, ""},
                        Case{-3, 0, ""}}) {
    SCOPED_TRACE(c.pt);
    auto l = load_body(eq_para("", std::nullopt, mrun("a")));
    EXPECT_EQ(apply_equation_size(*l.doc, c.pt), c.changed);
    // Stays null when the size was refused, which the next check compares as an empty string.
    xmlNode* sz = xml::first_descendant(l.para(0).element(), "w:sz");
    EXPECT_EQ(sz ? *xml::attr(sz, "w:val") : "", c.val);
  }
  // Three runs with different starting points: math properties only, Word properties without a
  // size, and a size written as a decimal.
  auto l = load_body(
      eq_para("", std::nullopt,
              mrun("a", "<m:rPr><m:sty m:val=\"p\"/></m:rPr>") +
                  mrun("b", R"(<w:rPr><w:rFonts w:ascii="Cambria Math"/><w:lang w:val="en-US"/></w:rPr>)") +
                  mrun("c", R"(<w:rPr><w:sz w:val="24.0"/></w:rPr>)")));
  // All three runs change, but they share one paragraph, so the count is 1.
  EXPECT_EQ(apply_equation_size(*l.doc, 12), 1);
  auto runs = xml::descendants(l.para(0).element(), "m:r");
  // Names are listed without their prefix, so both property elements read "rPr": the math one
  // stays first and the new Word one goes between it and the text. The namespace check below tells
  // them apart.
  EXPECT_EQ(child_names(runs[0]), (std::vector<std::string>{"rPr", "rPr", "t"}));
  EXPECT_EQ(xml::namespace_uri(xml::children(runs[0])[1]), xml::ns::W);
  // Both size elements go after the fonts and before the language, where the schema expects them;
  // simply appending them would put them behind w:lang.
  EXPECT_EQ(child_names(xml::first_child(runs[1], "w:rPr")),
            (std::vector<std::string>{"rFonts", "sz", "szCs", "lang"}));
  // A textual "24.0" is rewritten to "24".
  EXPECT_EQ(xml::attr(xml::first_descendant(runs[2], "w:sz"), "w:val"), "24");
  EXPECT_EQ(apply_equation_size(*l.doc, 12), 0);
}

TEST(EquationFix, TextWidthOfTheLastSection) {
  struct Case {
    std::string sect;
    std::optional<std::int64_t> width;
  };
  const std::string page =
      R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:bottom="1440" w:left="1800" w:right="1800"/>)";
  // 11906 less two margins of 1800 is 8306 twips. Two columns halve that to 4153, with no gap
  // taken off; a count of 0 or "x" is treated as one column. Without margins there is no width at
  // all.
  for (const Case& c :
       {Case{page, 8306}, Case{page + R"(<w:cols w:num="2"/>)", 4153},
        Case{page + R"(<w:cols w:num="0"/>)", 8306}, Case{page + R"(<w:cols w:num="x"/>)", 8306},
        Case{R"(<w:pgSz w:w="11906" w:h="16838"/>)", std::nullopt}}) {
    SCOPED_TRACE(c.sect);
    testing::DocxBuilder b;
    b.body(testing::p("x")).sect_pr(c.sect);
    EXPECT_EQ(eq_text_width_twips(*load(b).doc), c.width);
  }
  // Two sections, landscape then portrait: the last one's width serves every equation.
  testing::DocxBuilder b;
  // The landscape section would give 16838 less 2880, that is 13958, so a stop at 8306 shows that
  // the final section was measured.
  b.body(
       testing::section_break(
           R"(<w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/><w:pgMar w:left="1440" w:right="1440"/>)") +
       eq_para("", std::nullopt, mrun("a"), NUMBER))
      .sect_pr(page);
  auto l = load(b);
  EXPECT_EQ(apply_equation_number_right(*l.doc), 1);
  EXPECT_EQ(l.para(1).properties().tab_stops().at(0).pos, "8306");
}

TEST(EquationFix, NumberStopIsAddedOnlyBesideATabAndKeepsStopsSorted) {
  // The text width is 8306 again. An existing right stop serves from 7475 on and not at 7474, so
  // the limit lies at about nine tenths of the width (7475.4).
  const std::string page = R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:left="1800" w:right="1800"/>)";
  auto stops = [](std::string_view inner) { return "<w:tabs>" + std::string(inner) + "</w:tabs>"; };
  testing::DocxBuilder b;
  b.body(eq_para("", std::nullopt, mrun("a"), NUMBER) +  // 0: gets one
         eq_para(stops(R"(<w:tab w:val="right" w:pos="7475"/>)"), std::nullopt, mrun("b"),
                 NUMBER) +  // 1: serves
         eq_para(stops(R"(<w:tab w:val="right" w:pos="7474"/>)"), std::nullopt, mrun("c"),
                 NUMBER) +                                                                 // 2: not enough
         eq_para("", std::nullopt, mrun("d"), "<w:r><w:t>(4)</w:t></w:r>") +               // 3: no tab
         eq_para(stops(R"(<w:tab w:val="left" w:pos="720"/>)"), std::nullopt, mrun("e")))  // 4: a stop counts
      .sect_pr(page);
  auto l = load(b);
  // Paragraphs 0, 2 and 4 get a stop. The last has no tab character, only a left stop, yet that is
  // enough for it to count as having a tab.
  EXPECT_EQ(apply_equation_number_right(*l.doc), 3);
  // Lists the stops in the order they are stored, as "right@8306", so the comparisons below check
  // sorting as well as content.
  auto pos = [&](std::size_t i) {
    std::vector<std::string> out;
    for (const auto& s : l.para(i).properties().tab_stops()) out.push_back(*s.val + "@" + *s.pos);
    return out;
  };
  EXPECT_EQ(pos(0), (std::vector<std::string>{"right@8306"}));
  EXPECT_EQ(pos(1), (std::vector<std::string>{"right@7475"}));
  // The stop that falls short is kept, and the new one is added after it.
  EXPECT_EQ(pos(2), (std::vector<std::string>{"right@7474", "right@8306"}));
  EXPECT_TRUE(pos(3).empty());
  EXPECT_EQ(pos(4), (std::vector<std::string>{"left@720", "right@8306"}));
  // No tab character was inserted anywhere.
  EXPECT_EQ(xml::descendants(l.para(3).element(), "w:tab").size(), 0u);
  // A last section without margins: nothing.
  testing::DocxBuilder nb;
  // The equation does have a tab before its number, so the missing width is the only reason
  // nothing is added.
  nb.body(eq_para("", std::nullopt, mrun("a"), NUMBER)).sect_pr(R"(<w:pgSz w:w="11906" w:h="16838"/>)");
  auto nl = load(nb);
  EXPECT_EQ(apply_equation_number_right(*nl.doc), 0);
}

TEST(EquationFix, LineSpacingComparesTheValueAsItWillBeWritten) {
  // Line values count 240ths of a line, so 360 is 1.5 lines. The first has no rule and already
  // reads as 1.5, the second has the right number under the wrong rule, and the third has nothing.
  auto l = load_body(
      eq_para(R"(<w:spacing w:line="360"/>)", std::nullopt, mrun("a")) +
      eq_para(R"(<w:spacing w:before="120" w:line="360" w:lineRule="exact"/>)", std::nullopt, mrun("b")) +
      eq_para("", std::nullopt, mrun("c")));
  // Zero, negative and NaN factors are refused before anything is written; the next call still
  // finds both paragraphs to change.
  for (double bad : {0.0, -1.0, std::nan("")}) EXPECT_EQ(apply_equation_line_spacing(*l.doc, bad), 0);
  EXPECT_EQ(apply_equation_line_spacing(*l.doc, 1.5), 2);
  // Only the rule changes; the space before the paragraph must survive the edit.
  EXPECT_EQ(xml_of(xml::child_path(l.para(1).element(), {"w:pPr", "w:spacing"})),
            R"(<w:spacing w:before="120" w:line="360" w:lineRule="auto"/>)");
  EXPECT_EQ(xml_of(xml::child_path(l.para(2).element(), {"w:pPr", "w:spacing"})),
            R"(<w:spacing w:line="360" w:lineRule="auto"/>)");
  // 1.33 lines cannot be stored exactly (319/240): written once, then left alone.
  EXPECT_EQ(apply_equation_line_spacing(*l.doc, 1.33), 3);
  // 1.33 times 240 is 319.2, stored as 319.
  EXPECT_EQ(l.para(0).properties().spacing_attr("line"), "319");
  // Reading 319 back gives about 1.329 lines, which differs from 1.33; comparing the stored number
  // with the one that would be written is what stops a rewrite on each run.
  EXPECT_EQ(apply_equation_line_spacing(*l.doc, 1.33), 0);
}

TEST(EquationFix, NoDisplayEquationNothingChanges) {
  // One plain paragraph and one with inline maths only, so every step has a formula in reach but
  // no display equation.
  auto l = load_body(testing::p("plain") + "<w:p><m:oMath>" + mrun("a") + "</m:oMath></w:p>");
  const std::string before = xml_of(l.doc->body());
  EXPECT_EQ(apply_equation_alignment(*l.doc, "center"), 0);
  EXPECT_EQ(apply_equation_size(*l.doc, 12), 0);
  EXPECT_EQ(apply_equation_number_right(*l.doc), 0);
  EXPECT_EQ(apply_equation_line_spacing(*l.doc, 2), 0);
  // The whole body is compared as XML, which also catches an edit that a step made but left out of
  // its count.
  EXPECT_EQ(xml_of(l.doc->body()), before);
}

}  // namespace
}  // namespace tess::engine::fixer::test
