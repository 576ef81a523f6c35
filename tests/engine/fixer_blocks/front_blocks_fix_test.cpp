// Abstract body, MLA title, contents heading and block quotes: fixed on built papers and checked again.
#include <gtest/gtest.h>

#include "engine/fixer/formatters/abstract_body.hpp"
#include "engine/fixer/formatters/contents_quotes.hpp"
#include "engine/fixer/formatters/mla_title.hpp"
#include "engine/fixer/formatters/title_page.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"

namespace tess::engine::fixer::test {

using checker::Finding;
using checker::Severity;
using targets::TargetProfile;
namespace {

using namespace fixer;
namespace xml = ooxml::xml;

// Builds a seven-paragraph paper whose positions the tests rely on: 0 title, 1 "Abstract" heading,
// 2 and 3 abstract body, 4 Keywords line, 5 "Introduction" heading, 6 body text. body_ppr goes on
// both abstract paragraphs, but rpr only on the two runs of paragraph 2. Paragraph 3 has a fixed
// size of 19 half-points (9.5 pt) and ends in a blank run.
std::string abstract_paper(std::string_view body_ppr, std::string_view rpr) {
  return testing::p("A Study of Things", R"(<w:pStyle w:val="Title"/>)") + testing::heading(1, "Abstract") +
         para_xml(body_ppr,
                  testing::run("First abstract sentence. ", rpr) + testing::run("More words.", rpr)) +
         para_xml(body_ppr, testing::run("Second paragraph.", R"(<w:sz w:val="19"/>)") + testing::run("  ")) +
         para_xml(R"(<w:ind w:firstLine="720"/>)", testing::run("Keywords: things, study")) +
         testing::heading(1, "Introduction") + testing::p("Body text.");
}

TEST(AbstractFix, IeeeAbstractFormatPassesAfterTheFixAndTheKeywordsLineStays) {
  testing::DocxBuilder b;
  // The abstract starts at 10 pt, not bold, left aligned and with a half-inch hanging indent, so
  // the size, weight, alignment and indent wanted below all differ from it.
  b.styles(testing::basic_styles())
      .body(abstract_paper(
          R"(<w:spacing w:after="0" w:afterLines="50"/><w:jc w:val="left"/><w:ind w:hanging="720"/>)",
          R"(<w:sz w:val="20"/>)"));
  FixedPaper paper(b);
  TargetProfile t;
  t.spec_key = "IEEE-Conference";  // a specification that expects an abstract
  t.abstract_font_size_pt = 9;
  t.abstract_bold = true;
  t.abstract_alignment = "justify";
  t.abstract_space_after_pt = 10;
  t.abstract_first_line_indent_in = 0.0;
  t.resolution.set("abstract_first_line_indent_in", "user");
  expect_fixable(paper.check_input(t, "abstract"), "abstract");
  for (const Finding& f : paper.check_input(t, "abstract_indent")) EXPECT_EQ(f.severity, Severity::Warn);

  // These handles look into the live document: after the fix, the assertions read the changed
  // properties through the same objects.
  auto paras = paper.doc().paragraphs();
  const std::string keywords = xml_of(paras[4].element());
  // The alignment word is matched without regard to case; the repeat call further down passes it
  // in lower case and finds it already met.
  EXPECT_TRUE(apply_abstract_format(paper.doc(), 9.0, true, std::string("JUSTIFY"), 10.0));
  EXPECT_TRUE(apply_abstract_indent(paper.doc(), 0.0));
  expect_all_pass(paper.check_copy(t, "abstract"), "abstract");
  expect_all_pass(paper.check_copy(t, "abstract_indent"), "abstract_indent");

  EXPECT_EQ(xml_of(paras[4].element()), keywords);  // the Keywords line keeps its own rules
  const auto r0 = paras[2].runs();
  // w:sz counts half-points, so 9 pt is stored as "18".
  EXPECT_EQ(r0[0].properties().size_raw(), "18");
  EXPECT_EQ(r0[0].properties().bold(), true);
  EXPECT_EQ(paras[3].runs()[0].properties().size_raw(), "19");  // 9.5 pt is within 0.5 pt
  EXPECT_EQ(paras[3].runs()[1].properties().present(), false);  // a blank run is never touched
  // WordprocessingML spells justified text "both".
  EXPECT_EQ(paras[2].properties().alignment_raw(), "both");
  // An afterLines value takes precedence over after, so the 10 pt below would have no effect if
  // this attribute stayed.
  EXPECT_EQ(paras[2].properties().spacing_attr("afterLines"), std::nullopt);
  // 10 pt times 20 twentieths gives "200".
  EXPECT_EQ(paras[2].properties().spacing_attr("after"), "200");
  // A hanging indent and a first-line indent exclude each other, so the hanging one goes when
  // firstLine is written. The explicit "0" also overrides an indent that would otherwise come from
  // the style.
  EXPECT_EQ(paras[2].properties().ind_attr("hanging"), std::nullopt);
  EXPECT_EQ(paras[2].properties().ind_attr("firstLine"), "0");
  EXPECT_EQ(paras[2].text(), "First abstract sentence. More words.");

  // The return value reports a real change, so repeating the same request on a fixed document must
  // give false.
  EXPECT_FALSE(apply_abstract_format(paper.doc(), 9.0, true, std::string("justify"), 10.0));
  EXPECT_FALSE(apply_abstract_indent(paper.doc(), 0.0));
}

TEST(AbstractFix, ToleranceAndValueTable) {
  // One row: ppr and rpr are handed to abstract_paper, fix runs one step on the loaded document,
  // and changed is the result it must return. then inspects paragraph 2 and is null where the
  // return value says enough.
  struct Case {
    std::string name;
    std::string ppr, rpr;
    std::function<bool(ooxml::Document&)> fix;
    bool changed;
    std::function<void(const ooxml::Paragraph&)> then;
  };
  // The arguments of apply_abstract_format are size, bold, alignment and space after; nullopt
  // leaves that aspect alone, so a row exercises a single rule. For spacing, 208 twentieths is
  // 10.4 pt and lies close enough to 10, while 220 is 11 pt and is rewritten. For indents, -0.5 in
  // becomes a hanging indent of 0.5 times 1440, or 720.
  const std::vector<Case> cases = {
      {"10.4 pt after stays", R"(<w:spacing w:after="208"/>)", "",
       [](auto& d) { return apply_abstract_format(d, std::nullopt, std::nullopt, std::nullopt, 10.0); },
       false, nullptr},
      {"11 pt after becomes 10", R"(<w:spacing w:after="220"/>)", "",
       [](auto& d) { return apply_abstract_format(d, std::nullopt, std::nullopt, std::nullopt, 10.0); }, true,
       [](const ooxml::Paragraph& p) { EXPECT_EQ(p.properties().spacing_attr("after"), "200"); }},
      {"unknown alignment word", "", "",
       [](auto& d) {
         // "distribute" is a valid alignment in the file format, but this step does not accept it
         // and leaves the paragraph as it was.
         return apply_abstract_format(d, std::nullopt, std::nullopt, std::string("distribute"), std::nullopt);
       },
       false, nullptr},
      {"start reads as left", R"(<w:jc w:val="start"/>)", "",
       [](auto& d) {
         // In left-to-right text "start" and "left" mean the same edge, so nothing is rewritten
         // just to change the spelling.
         return apply_abstract_format(d, std::nullopt, std::nullopt, std::string("left"), std::nullopt);
       },
       false, nullptr},
      {"bold false writes off over own bold", "", "<w:b/>",
       [](auto& d) { return apply_abstract_format(d, std::nullopt, false, std::nullopt, std::nullopt); },
       true, [](const ooxml::Paragraph& p) { EXPECT_EQ(p.runs()[0].properties().bold(), false); }},
      {"bold false leaves a run without bold", "", "",
       [](auto& d) { return apply_abstract_format(d, std::nullopt, false, std::nullopt, std::nullopt); },
       false, nullptr},
      {"one twip of indent is flush enough", R"(<w:ind w:firstLine="1"/>)", "",
       [](auto& d) { return apply_abstract_indent(d, 0.0); }, false, nullptr},
      {"negative indent is a hanging one", "", "", [](auto& d) { return apply_abstract_indent(d, -0.5); },
       true, [](const ooxml::Paragraph& p) { EXPECT_EQ(p.properties().ind_attr("hanging"), "720"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(testing::basic_styles()).body(abstract_paper(c.ppr, c.rpr));
    auto l = load(b);
    EXPECT_EQ(c.fix(*l.doc), c.changed);
    // A std::function made from nullptr is empty, and calling it would throw.
    if (c.then) c.then(l.para(2));
  }
}

TEST(AbstractFix, NewPageTouchesOnlyTheHeadingsOwnProperty) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(abstract_paper("", ""));
  auto l = load(b);
  EXPECT_FALSE(apply_abstract_new_page(*l.doc, false));  // no break of its own: nothing to clear
  EXPECT_TRUE(apply_abstract_new_page(*l.doc, true));
  // An on/off element without a w:val attribute means on, so the bare element is the whole
  // setting.
  EXPECT_EQ(xml_of(xml::first_child(l.para(1).properties().element(), "w:pageBreakBefore")),
            "<w:pageBreakBefore/>");
  EXPECT_FALSE(apply_abstract_new_page(*l.doc, true));
  EXPECT_TRUE(apply_abstract_new_page(*l.doc, false));
  EXPECT_EQ(l.para(1).properties().page_break_before(), false);

  // Without an abstract every step changes nothing.
  auto none = load_body(testing::p("Just text."));
  // Comparing the serialised body catches an edit that a step made while still returning false.
  const std::string before = xml_of(none.doc->body());
  EXPECT_TRUE(abstract_body_paragraphs(*none.doc).empty());
  EXPECT_FALSE(apply_abstract_format(*none.doc, 9.0, true, std::string("justify"), 10.0));
  EXPECT_FALSE(apply_abstract_indent(*none.doc, 0.0));
  EXPECT_FALSE(apply_abstract_new_page(*none.doc, true));
  EXPECT_EQ(xml_of(none.doc->body()), before);
}

// A section title that breaks the page through its style already starts one: wanting that changes nothing,
// and not wanting it writes an explicit off, after which the paragraph no longer breaks the page.
TEST(NewPageFix, ABreakFromTheStyleCounts) {
  // The break sits in the SectionTitle style alone, so a direct break found on a paragraph later
  // must have been written by the step.
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"SectionTitle\"><w:name w:val=\"Section Title\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:pPr><w:pageBreakBefore/></w:pPr></w:style>";
  auto l = load_body(testing::p("Abstract", style_ref("SectionTitle")) + testing::p("Plain"), styles);
  const ooxml::Styles& st = l.doc->styles();
  // The styles are passed in so that the step can judge the effective break, not just the
  // paragraph's own property.
  EXPECT_FALSE(set_page_break_before(l.para(0), true, &st));
  EXPECT_EQ(xml::first_child(l.para(0).properties().element(), "w:pageBreakBefore"), nullptr);
  // Removing a direct property could not cancel a break inherited from the style, so an explicit
  // off has to be written.
  EXPECT_TRUE(set_page_break_before(l.para(0), false, &st));
  EXPECT_FALSE(reader::para_page_break_before(l.para(0), &st));
  EXPECT_FALSE(set_page_break_before(l.para(0), false, &st));
  // A paragraph whose style does not break the page gets its own break, once.
  EXPECT_FALSE(set_page_break_before(l.para(1), false, &st));
  EXPECT_TRUE(set_page_break_before(l.para(1), true, &st));
  EXPECT_FALSE(set_page_break_before(l.para(1), true, &st));
}

TEST(MlaTitleFix, ClearsBoldAndItalicOfTheTitleRunsOnly) {
  // This run holds a comment mark and no text, so there is nothing in it to unbold.
  const std::string comment_run = R"(<w:r><w:commentReference w:id="0"/></w:r>)";
  // Paragraph 1 is the title. Its direct runs are bold italic text, plain text, a blank, the
  // comment mark and a "!" whose bold is already off; the bold link sits inside a hyperlink
  // element.
  auto l = load_body(testing::p("Jane Doe") +
                     para_xml(R"(<w:jc w:val="center"/>)",
                              testing::run("Title of ", "<w:b/><w:i/>") + testing::run("the Paper") +
                                  testing::run(" ") + comment_run + testing::run("!", R"(<w:b w:val="0"/>)") +
                                  R"(<w:hyperlink w:anchor="x">)" + testing::run("link", "<w:b/>") +
                                  "</w:hyperlink>"));
  // The arguments are the paragraph index, then whether to clear bold and italic. The document has
  // two paragraphs, so -1 and 2 are both out of range and change nothing, as does a valid index
  // with both flags false.
  EXPECT_FALSE(apply_mla_title_format(*l.doc, -1, true, true).changed);
  EXPECT_FALSE(apply_mla_title_format(*l.doc, 2, true, true).changed);
  EXPECT_FALSE(apply_mla_title_format(*l.doc, 1, false, false).changed);
  auto r = apply_mla_title_format(*l.doc, 1, true, false);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(core::py_repr(r.to_value()), "{'changed': True}");
  auto runs = l.runs(1);
  // Only bold was asked for, so it is switched off in place and the italic stays.
  EXPECT_EQ(xml_of(runs[0].properties().element()), R"(<w:rPr><w:b w:val="0"/><w:i/></w:rPr>)");
  // A run with no properties of its own still gets an explicit off, which also beats bold coming
  // from a style.
  EXPECT_EQ(xml_of(runs[1].properties().element()), R"(<w:rPr><w:b w:val="0"/></w:rPr>)");
  EXPECT_FALSE(runs[2].properties().present());  // blank
  EXPECT_FALSE(runs[3].properties().present());  // comment reference
  EXPECT_EQ(l.para(1).properties().alignment_raw(), "center");
  // The link's run keeps its bold, because text inside a hyperlink is not among the runs the step
  // edits.
  EXPECT_NE(xml_of(l.para(1).element()).find(R"(<w:b/></w:rPr><w:t xml:space="preserve">link)"),
            std::string::npos);
  EXPECT_FALSE(apply_mla_title_format(*l.doc, 1, true, false).changed);
  // Bold is already off here, so the change reported comes from the italic alone.
  EXPECT_TRUE(apply_mla_title_format(*l.doc, 1, true, true).changed);
  EXPECT_FALSE(apply_mla_title_format(*l.doc, 1, true, true).changed);
}

TEST(BlockQuoteFix, QuoteStylesAndTheIndentTheyGet) {
  // QuoteChild is named "Extract" and based on Quote, to show whether a base style makes a
  // paragraph a quotation.
  const std::string styles = testing::basic_styles() + pstyle("Quote", "Quote") +
                             pstyle("IntenseQuote", "Intense Quote") + pstyle("BlockQuote", "Block Quote") +
                             pstyle("Quotation", "Quotation") +
                             pstyle("QuoteChild", "Extract", R"(<w:basedOn w:val="Quote"/>)");
  auto l = load_body(testing::p("a", style_ref("Quote")) + testing::p("b", style_ref("IntenseQuote")) +
                         testing::p("c", style_ref("BlockQuote")) + testing::p("d", style_ref("Quotation")) +
                         testing::p("e", style_ref("QuoteChild")) + testing::p("f"),
                     styles);
  std::vector<bool> quotes;
  for (const auto& p : l.paras()) quotes.push_back(is_block_quote(*l.doc, p));
  // Quote, Intense Quote and Block Quote count. Quotation does not, nor does a style that merely
  // inherits from Quote, nor an unstyled paragraph.
  EXPECT_EQ(quotes, (std::vector<bool>{true, true, true, false, false, false}));

  // Four starting points: no indent, a hanging indent, the wanted indent already in place, and a
  // left indent of 700 with a right indent.
  auto q = load_body(testing::p("none") + testing::p("hang", R"(<w:ind w:left="720" w:hanging="360"/>)") +
                     testing::p("right", R"(<w:ind w:left="720" w:firstLine="0"/>)") +
                     testing::p("near", R"(<w:ind w:left="700" w:right="100"/>)"));
  // The step edits the paragraphs it is handed and does not look for quotations itself, so an
  // empty list changes nothing.
  EXPECT_FALSE(apply_block_quote_indent(*q.doc, {}));
  EXPECT_TRUE(apply_block_quote_indent(*q.doc, q.paras()));
  std::vector<std::string> inds;
  for (const auto& p : q.paras()) inds.push_back(xml_of(xml::first_child(p.properties().element(), "w:ind")));
  // Half an inch is 720 twentieths of a point. The hanging indent is replaced by a zero first
  // line, 700 is moved to exactly 720, and the right indent is kept.
  EXPECT_EQ(inds, (std::vector<std::string>{R"(<w:ind w:left="720" w:firstLine="0"/>)",
                                            R"(<w:ind w:left="720" w:firstLine="0"/>)",
                                            R"(<w:ind w:left="720" w:firstLine="0"/>)",
                                            R"(<w:ind w:left="720" w:right="100" w:firstLine="0"/>)"}));
  EXPECT_FALSE(apply_block_quote_indent(*q.doc, q.paras()));
  EXPECT_FALSE(apply_block_quote_indent(*q.doc, {q.para(2)}));
}

TEST(ContentsHeading, FoundByTheReadersLocatorOnly) {
  const std::string styles =
      testing::basic_styles() + pstyle("TOC1", "toc 1") + pstyle("TOCHeading", "TOC Heading");
  auto l = load_body(testing::p("Title") + testing::p("Contents", style_ref("TOCHeading")) +
                         testing::p("Introduction\t1", style_ref("TOC1")) + testing::p("Body"),
                     styles);
  auto h = toc_heading_paragraph(*l.doc);
  // An ASSERT stops the test here, since the next line dereferences the optional.
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(h->text(), "Contents");
  // The word "Contents" alone is not enough when the paragraph has no TOC heading style and no
  // entry follows.
  auto none = load_body(testing::p("Contents") + testing::p("Body"), styles);
  EXPECT_FALSE(toc_heading_paragraph(*none.doc).has_value());
  // The heading has the right style, but four ordinary paragraphs separate it from the first
  // entry, which is too far for the two to belong together.
  auto far = load_body(testing::p("Contents", style_ref("TOCHeading")) + testing::p("x") + testing::p("x") +
                           testing::p("x") + testing::p("x") + testing::p("Intro\t1", style_ref("TOC1")),
                       styles);
  EXPECT_FALSE(toc_heading_paragraph(*far.doc).has_value());
}

}  // namespace
}  // namespace tess::engine::fixer::test
