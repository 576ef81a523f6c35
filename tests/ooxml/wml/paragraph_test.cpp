/*
 * Checks how paragraphs and runs are read and edited, and how fields and equations are found
 * inside them, on small parsed fragments. The reading tests compare typed values with the markup:
 * an absent value comes back as unset, while one that is present but unreadable throws ValueError.
 * The editing tests change the tree and then check the order of its children, since the schema
 * prescribes one. While a ReadMemo is open, repeated reads are answered from it, so edits made
 * meanwhile stay hidden until it closes or a nested one opens.
 */
#include "ooxml/wml/paragraph.hpp"

#include <gtest/gtest.h>

#include "../xml/xml_fixture.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/wml/math.hpp"
#include "ooxml/wml/read_memo.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::ooxml {
namespace {

using tess::testing::child_names;
using tess::testing::parse_fragment;
using tess::testing::root;

TEST(ParagraphText, AsWordGivesIt) {
  // The fragment mixes content that counts as text with content that does not, so that each kind
  // is either seen in the result or missing from it.
  auto d = parse_fragment(R"(<w:p>
    <w:pPr><w:pStyle w:val="Body"/></w:pPr>
    <w:r><w:t xml:space="preserve">A </w:t><w:tab/><w:t>B</w:t><w:br/><w:t>C</w:t><w:br w:type="page"/>
         <w:br w:type="textWrapping"/><w:cr/><w:noBreakHyphen/><w:ptab/><w:br w:type="column"/><w:instrText>PAGE</w:instrText>
         <w:delText>gone</w:delText><w:drawing/></w:r>
    <w:hyperlink><w:r><w:t>link</w:t></w:r></w:hyperlink>
    <w:ins><w:r><w:t>ins</w:t></w:r></w:ins>
    <w:fldSimple w:instr="PAGE"><w:r><w:t>7</w:t></w:r></w:fldSimple>
    <w:sdt><w:sdtContent><w:r><w:t>sdt</w:t></w:r></w:sdtContent></w:sdt>
    <w:smartTag><w:r><w:t>tag</w:t></w:r></w:smartTag>
    <w:r><w:t/></w:r>
  </w:p>)");
  Paragraph p(root(d));
  // Tabs and w:ptab give a tab, plain and textWrapping breaks and w:cr give a newline, and
  // w:noBreakHyphen gives "-". Page and column breaks, field instructions, deleted text and
  // drawings give nothing. The text of the hyperlink and the content control is included; that
  // inside w:ins, w:fldSimple and w:smartTag is left out.
  EXPECT_EQ(p.text(), "A \tB\nC\n\n-\tlinksdt");
  // The three are the long first run, the one in w:sdtContent and the last run, which counts
  // although its w:t is empty.
  EXPECT_EQ(p.runs().size(), 3u);       // direct runs and the content control's
  EXPECT_EQ(p.text_runs().size(), 4u);  // plus the hyperlink's
  EXPECT_EQ(p.style_id(), "Body");
}

TEST(ParagraphText, MemoServesOnlyWhileOpenAndNests) {
  auto d = parse_fragment(R"(<w:p><w:r><w:t>one</w:t></w:r></w:p>)");
  Paragraph p(root(d));
  EXPECT_EQ(ReadMemo::active(), nullptr);
  {
    ReadMemo outer;
    EXPECT_EQ(p.text(), "one");
    p.add_run("two");
    EXPECT_EQ(p.text(), "one");  // what the memo saw first: it is for passes that edit nothing
    {
      // The inner memo starts empty and takes over as the active one, so this read goes to the
      // tree and sees the added run.
      ReadMemo inner;
      EXPECT_EQ(ReadMemo::active(), &inner);
      EXPECT_EQ(p.text(), "onetwo");
    }
    // Closing the inner memo makes the outer one active again, with the text it stored before the
    // edit.
    EXPECT_EQ(ReadMemo::active(), &outer);
    EXPECT_EQ(p.text(), "one");
  }
  EXPECT_EQ(ReadMemo::active(), nullptr);
  EXPECT_EQ(p.text(), "onetwo");  // closed: every read sees the paragraph as it is
}

// The memo finds its entries through each element's application slot: the slot is given back as it was,
// and a slot left by an earlier memo, or copied with a node, is never taken for the open memo's.
TEST(ParagraphText, MemoRemembersEachReadAndGivesTheSlotBack) {
  auto d = parse_fragment(R"(<w:p><w:pPr><w:pStyle w:val="Body"/></w:pPr><w:r><w:t>one</w:t></w:r>
      <w:hyperlink><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p>)");
  xmlNode* el = root(d);
  int owner = 0;
  // A recognisable address in the slot makes it possible to check later that closing the memo
  // restores the old value and does not simply clear it.
  el->_private = &owner;  // what the application kept there before
  Paragraph p(el);
  xmlNode* copy = nullptr;
  {
    ReadMemo memo;
    // Opening a memo records nothing. An entry appears only once the element has been read, as the
    // check after text() shows.
    EXPECT_EQ(memo.find(el), nullptr);
    EXPECT_EQ(p.text(), "onelink");
    ASSERT_NE(memo.find(el), nullptr);
    EXPECT_EQ(p.style_id(), "Body");
    EXPECT_EQ(p.properties().element(), xml::first_child(el, "w:pPr"));
    EXPECT_EQ(p.runs().size(), 1u);
    EXPECT_EQ(p.text_runs().size(), 2u);
    // The separate reads of one element are gathered in a single entry, each filling its own
    // member.
    const ReadMemo::Facts& facts = *memo.find(el);
    EXPECT_EQ(facts.text, "onelink");
    EXPECT_EQ(facts.style_id, std::optional<std::string>("Body"));
    ASSERT_TRUE(facts.text_runs && facts.runs);
    // A copy made while the memo is open is a stranger to it.
    copy = xml::deep_copy(el);
    EXPECT_EQ(memo.find(copy), nullptr);
    EXPECT_EQ(Paragraph(copy).text(), "onelink");
    // Reading the copy must not hand back the original's entry, otherwise later edits to one
    // element could be mixed up with the facts of the other.
    EXPECT_NE(memo.find(copy), &facts);
  }
  EXPECT_EQ(el->_private, &owner);
  // The copy was read under the memo, so it is freed only after the memo has closed and finished
  // with the slots it used.
  xmlFreeNode(copy);
  // The slot is cleared so that a value found in it below can only have been left by the next
  // memo.
  el->_private = nullptr;

  // A memo during which the trees changed leaves its slots alone (an edit may free what it marked); the
  // next memo reads afresh all the same.
  {
    ReadMemo memo;
    EXPECT_EQ(p.text(), "onelink");
    p.add_run("two");
  }
  // The edit during the memo is what keeps the mark in place; without it the slot would be null
  // again here.
  EXPECT_NE(el->_private, nullptr);
  {
    ReadMemo memo;
    // The slot still holds the earlier memo's mark, which now points to nothing usable. The new
    // memo has to recognise it as foreign and report no entry.
    EXPECT_EQ(memo.find(el), nullptr);
    EXPECT_EQ(p.text(), "onelinktwo");
  }
}

TEST(ParagraphText, MemoLeavesUnreadableStylesToThrowEachTime) {
  auto d = parse_fragment(R"(<w:p><w:pPr><w:pStyle/></w:pPr></w:p>)");
  Paragraph p(root(d));
  ReadMemo memo;
  // The style element has no w:val. A failed read must not be remembered as "no style", or the
  // second call would return quietly and hide the error.
  EXPECT_THROW(p.style_id(), ValueError);
  EXPECT_THROW(p.style_id(), ValueError);
}

TEST(ParagraphFormat, ReadersOverTheOwnProperties) {
  auto d = parse_fragment(R"(<w:p><w:pPr>
      <w:keepNext/><w:pageBreakBefore w:val="0"/><w:numPr><w:ilvl w:val="1"/><w:numId w:val="4"/></w:numPr>
      <w:tabs><w:tab w:val="right" w:pos="9350" w:leader="dot"/><w:tab w:val="center" w:pos="4680"/></w:tabs>
      <w:spacing w:before="240" w:after="12pt" w:line="276"/>
      <w:ind w:left="720" w:hanging="360" w:firstLine="100"/>
      <w:jc w:val="end"/><w:outlineLvl w:val="2"/>
      <w:sectPr/></w:pPr></w:p>)");
  ParagraphProperties f = Paragraph(root(d)).properties();
  // "end" is read as Right, while the raw reader keeps the spelling of the file for callers that
  // need it.
  EXPECT_EQ(f.alignment(), Alignment::Right);
  EXPECT_EQ(f.alignment_raw(), "end");
  EXPECT_EQ(f.left_indent(), Length::twips(720));
  EXPECT_EQ(f.first_line_indent(), Length::twips(-360));  // hanging wins over firstLine
  EXPECT_EQ(f.space_before(), Length::twips(240));
  EXPECT_EQ(f.space_after(), Length::points(12));
  EXPECT_EQ(f.line_rule(), LineRule::Auto);  // absent with a line present
  // 276 divided by 240 units per line gives 1.15.
  EXPECT_DOUBLE_EQ(*f.line_spacing_multiple(), 1.15);
  // An explicit off reads as false. That is distinct from the unset result of keep_lines(), whose
  // element is missing.
  EXPECT_EQ(f.page_break_before(), false);
  EXPECT_EQ(f.keep_next(), true);
  EXPECT_EQ(f.keep_lines(), std::nullopt);
  EXPECT_EQ(f.outline_level(), "2");
  ASSERT_TRUE(f.numbering());
  EXPECT_EQ(f.numbering()->num_id, "4");
  EXPECT_EQ(f.numbering()->ilvl, "1");
  auto tabs = f.tab_stops();
  // Tab stops are returned in document order, not sorted by position: the one at 9350 comes before
  // the one at 4680.
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0].val, "right");
  EXPECT_EQ(tabs[0].leader, "dot");
  EXPECT_EQ(tabs[0].position(), Length::twips(9350));
  EXPECT_NE(f.section_properties(), nullptr);
}

TEST(ParagraphFormat, UnreadableValuesThrowAndAbsentOnesAreUnset) {
  auto d = parse_fragment(R"(<w:p><w:pPr><w:pStyle/><w:jc w:val="numTab"/><w:pageBreakBefore w:val="maybe"/>
      <w:spacing w:line="240" w:lineRule="Auto" w:before="1,5" w:after="1.5"/><w:ind w:firstLine="x"/></w:pPr></w:p>)");
  ParagraphProperties f = Paragraph(root(d)).properties();
  EXPECT_THROW(f.style_id(), ValueError);
  // "numTab" is a value the format itself knows but this reader does not map to an Alignment, so
  // it throws and is not reported as unset.
  EXPECT_THROW(f.alignment(), ValueError);
  EXPECT_THROW(f.page_break_before(), ValueError);
  // Names are matched with their case: "Auto" is not "auto".
  EXPECT_THROW(f.line_rule(), ValueError);
  // A decimal comma is not accepted as part of a number.
  EXPECT_THROW(f.space_before(), ValueError);
  EXPECT_EQ(f.space_after(), Length::twips(2));  // a decimal number of twips rounds half to even
  EXPECT_THROW(f.first_line_indent(), ValueError);
  // Errors stay with the attribute that causes them: w:firstLine on the same w:ind is unreadable,
  // yet the missing w:left still reads as unset.
  EXPECT_EQ(f.left_indent(), std::nullopt);
  auto bare = parse_fragment("<w:p/>");
  // A paragraph without w:pPr still yields a properties object. Its readers can be called without
  // checking present() first and report unset or empty results.
  ParagraphProperties none = Paragraph(root(bare)).properties();
  EXPECT_FALSE(none.present());
  EXPECT_EQ(none.alignment(), std::nullopt);
  EXPECT_EQ(none.line_spacing_multiple(), std::nullopt);
  EXPECT_TRUE(none.tab_stops().empty());
  auto exact = parse_fragment(R"(<w:p><w:pPr><w:spacing w:line="400" w:lineRule="exact"/></w:pPr></w:p>)");
  // A fixed height cannot be expressed as a multiple, so the result is unset and not an error;
  // line() still gives the 400 twips.
  EXPECT_EQ(Paragraph(root(exact)).properties().line_spacing_multiple(), std::nullopt);
  EXPECT_EQ(Paragraph(root(exact)).properties().line(), Length::twips(400));
}

TEST(RunFormat, Readers) {
  auto d = parse_fragment(
      R"(<w:r><w:rPr><w:rStyle w:val="Strong"/><w:rFonts w:ascii="" w:hAnsi="Arial" w:eastAsiaTheme="minorEastAsia"/>
      <w:b/><w:i w:val="off"/><w:sz w:val="21"/><w:u w:val="single"/><w:vertAlign w:val="superscript"/></w:rPr><w:t>x</w:t></w:r>)");
  RunProperties f = ooxml::Run(root(d)).properties();
  EXPECT_EQ(f.bold(), true);
  EXPECT_EQ(f.italic(), false);
  EXPECT_EQ(f.size(), Length::half_points(21));
  // An empty font name is returned as it is written, so callers can tell it from an absent
  // attribute.
  EXPECT_EQ(f.font_attr("ascii"), "");
  EXPECT_EQ(f.font_attr("hAnsi"), "Arial");
  // A theme reference does not answer for the plain attribute: w:eastAsiaTheme is set, but
  // w:eastAsia is not.
  EXPECT_EQ(f.font_attr("eastAsia"), std::nullopt);
  EXPECT_EQ(f.style_id(), "Strong");
  EXPECT_EQ(f.underline(), "single");
  EXPECT_EQ(f.vert_align(), "superscript");
  auto bad = parse_fragment(R"(<w:r><w:rPr><w:b w:val="yes"/><w:sz/></w:rPr></w:r>)");
  // "yes" is not among the accepted on/off spellings, unlike "off" above.
  EXPECT_THROW(ooxml::Run(root(bad)).properties().bold(), ValueError);
  EXPECT_THROW(ooxml::Run(root(bad)).properties().size(), ValueError);
  auto frac = parse_fragment(R"(<w:r><w:rPr><w:sz w:val="21.5"/></w:rPr></w:r>)");
  // Reading rounds 21.5 half-points to 22, whereas writing cuts: 10.75 pt, also 21.5 half-points,
  // is stored as 21.
  EXPECT_EQ(ooxml::Run(root(frac)).properties().size(), Length::half_points(22));
  EXPECT_EQ(ooxml::Run(root(frac)).properties().size_raw(), "21.5");
}

TEST(ParagraphEdits, PropertiesGoInSchemaOrder) {
  auto d = parse_fragment(R"(<w:p><w:r><w:t>x</w:t></w:r></w:p>)");
  Paragraph p(root(d));
  // The setters are called in an order unlike the schema's, so the correct child order below can
  // only come from the setters themselves.
  p.set_alignment(Alignment::Center);
  p.set_space_after(Length::points(6));
  p.set_page_break_before(true);
  p.set_style_id("Heading1");
  p.set_first_line_indent(Length::inches(-0.5));
  p.set_line_spacing_multiple(2.0);
  xmlNode* ppr = xml::first_child(root(d), "w:pPr");
  EXPECT_EQ(child_names(root(d)), "pPr,r");
  EXPECT_EQ(child_names(ppr), "pStyle,pageBreakBefore,spacing,ind,jc");
  // -0.5 in becomes a positive hanging indent of 720 twips, 6 pt becomes 120 twips, and the
  // multiple 2.0 becomes 480. The spacing after and the line value share one w:spacing, so the
  // second setter has to reuse the element of the first.
  EXPECT_EQ(xml::attr(xml::first_child(ppr, "w:ind"), "w:hanging"), "720");
  EXPECT_EQ(xml::attr(xml::first_child(ppr, "w:spacing"), "w:after"), "120");
  EXPECT_EQ(xml::attr(xml::first_child(ppr, "w:spacing"), "w:line"), "480");
  EXPECT_EQ(xml::attr(xml::first_child(ppr, "w:pageBreakBefore"), "w:val"), std::nullopt);
  p.set_page_break_before(false);
  EXPECT_EQ(xml::attr(xml::first_child(ppr, "w:pageBreakBefore"), "w:val"), "0");
  // The sign changes, so the value moves to w:firstLine and w:hanging has to disappear; left in
  // place, it would win.
  p.set_first_line_indent(Length::inches(0.5));
  EXPECT_EQ(xml::attr(xml::first_child(ppr, "w:ind"), "w:hanging"), std::nullopt);
  EXPECT_EQ(xml::attr(xml::first_child(ppr, "w:ind"), "w:firstLine"), "720");
  EXPECT_EQ(p.properties().alignment(), Alignment::Center);
  p.set_alignment(std::nullopt);
  EXPECT_EQ(p.properties().alignment(), std::nullopt);
}

TEST(ParagraphEdits, TabStopsStaySorted) {
  auto d = parse_fragment(
      R"(<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/><w:tab w:val="center" w:pos="4680"/></w:tabs></w:pPr></w:p>)");
  Paragraph p(root(d));
  p.add_tab_stop(Length::twips(9360), "right");
  p.add_tab_stop(Length::twips(2000), "left", "dot");
  std::string positions;
  // Positions have to be compared as numbers when a stop is inserted. Compared as text, "2000"
  // would come before "720".
  for (const auto& t : p.properties().tab_stops()) positions += *t.pos + " ";
  EXPECT_EQ(positions, "720 2000 4680 9360 ");
}

TEST(RunEdits, TextFormattingAndFonts) {
  auto d = parse_fragment(R"(<w:p><w:pPr/><w:r><w:t>old</w:t></w:r></w:p>)");
  Paragraph p(root(d));
  // The string is split at the tab and the newline into " lead", "mid" and "end ", with w:tab and
  // w:br between them.
  ooxml::Run r = p.add_run(" lead\tmid\nend ");
  EXPECT_EQ(r.text(), " lead\tmid\nend ");
  EXPECT_EQ(child_names(r.element()), "t,tab,t,br,t");
  auto ts = xml::children(r.element(), "w:t");
  // Only pieces with a blank at an edge need xml:space: " lead" gets it, "mid" does not.
  EXPECT_TRUE(xml::has_attr(ts[0], "xml:space"));
  EXPECT_FALSE(xml::has_attr(ts[1], "xml:space"));
  r.set_bold(true);
  r.set_italic(false);
  r.set_size(Length::points(10.75));
  r.set_style_id("Emph");
  xmlNode* fonts = nullptr;
  {
    auto rf = parse_fragment(
        R"(<w:r><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" w:hint="eastAsia" w:eastAsia="SimSun"/></w:rPr></w:r>)");
    ooxml::Run themed(root(rf));
    // Setting one slot removes the theme reference of that slot only; the hint and the East Asian
    // font stay as they were.
    themed.set_font("ascii", "Times New Roman");
    fonts = themed.properties().fonts_element();
    EXPECT_EQ(xml::attr(fonts, "w:ascii"), "Times New Roman");
    EXPECT_FALSE(xml::has_attr(fonts, "w:asciiTheme"));
    EXPECT_EQ(xml::attr(fonts, "w:hint"), "eastAsia");
    EXPECT_EQ(xml::attr(fonts, "w:eastAsia"), "SimSun");
  }
  EXPECT_EQ(child_names(r.properties().element()), "rStyle,b,i,sz");
  EXPECT_EQ(r.properties().size(), Length::half_points(21));
  EXPECT_EQ(r.properties().italic(), false);
  // New text replaces the whole former content, breaks and tabs included, but keeps w:rPr and with
  // it the formatting.
  r.set_text("new");
  EXPECT_EQ(child_names(r.element()), "rPr,t");
  ooxml::Run first = p.insert_run_at_start("first");
  // The start of a paragraph means after w:pPr, which has to remain the first child, so the run is
  // found at index 1.
  EXPECT_EQ(xml::children(root(d))[1], first.element());
  EXPECT_EQ(p.text(), "firstoldnew");
  // The character U+0001 is not allowed in XML 1.0, so the text is refused before it can produce a
  // file that no parser accepts.
  EXPECT_THROW(r.set_text("bad\x01"), ValueError);
}

TEST(RunEdits, CopyPropertiesFromAnotherRun) {
  auto d = parse_fragment(
      R"(<w:p><w:r><w:rPr><w:b/><w:sz w:val="28"/></w:rPr><w:t>a</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>b</w:t></w:r><w:r><w:t>c</w:t></w:r></w:p>)");
  auto runs = Paragraph(root(d)).runs();
  runs[2].copy_properties_from(runs[0]);
  EXPECT_EQ(child_names(runs[2].element()), "rPr,t");
  EXPECT_EQ(runs[2].properties().size(), Length::points(14));
  // The target receives its own copy of the properties, so a later change to one run does not
  // affect the other.
  EXPECT_NE(runs[2].properties().element(), runs[0].properties().element());
  runs[1].copy_properties_from(runs[0]);
  // Copying replaces the old properties and does not merge with them: the italic of the target is
  // gone, not kept beside the bold.
  EXPECT_EQ(runs[1].properties().italic(), std::nullopt);
  EXPECT_EQ(runs[1].properties().bold(), true);
}

TEST(Fields, SimpleAndComplexWithNesting) {
  auto d = parse_fragment(R"(<w:p>
    <w:fldSimple w:instr=" NUMPAGES "><w:r><w:t>9</w:t></w:r></w:fldSimple>
    <w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>PA</w:instrText></w:r><w:r><w:instrText>GE \* MERGEFORMAT</w:instrText></w:r>
    <w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>3</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>
    <w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>IF </w:instrText></w:r>
      <w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>
      <w:r><w:instrText> = 1 "x"</w:instrText></w:r>
    <w:r><w:fldChar w:fldCharType="end"/></w:r>
    <w:r><w:fldChar w:fldCharType="end"/></w:r>
    <w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>STYLEREF 1</w:instrText></w:r>
  </w:p>)");
  // Fields are listed by where they begin, so the outer IF comes before the PAGE nested in it. The
  // extra end after the IF field matches no open field and adds nothing, which leaves five.
  auto fs = fields(root(d));
  ASSERT_EQ(fs.size(), 5u);
  EXPECT_EQ(fs[0].kind, Field::Kind::Simple);
  EXPECT_EQ(field_code(fs[0].instruction), "NUMPAGES");
  // The instruction is spread over two runs, "PA" and the rest, and is joined without a separator.
  EXPECT_EQ(fs[1].instruction, "PAGE \\* MERGEFORMAT");
  EXPECT_NE(fs[1].separate, nullptr);
  EXPECT_NE(fs[1].end, nullptr);
  // The nested field's instruction is left out of the outer one, so the two blanks around its
  // place meet.
  EXPECT_EQ(fs[2].instruction, "IF  = 1 \"x\"");
  EXPECT_EQ(fs[3].instruction, "PAGE");
  EXPECT_EQ(fs[3].depth, 1);
  EXPECT_EQ(fs[4].end, nullptr);  // left open
  // The code is the first word of the instruction in upper case; switches after it are dropped,
  // and blanks alone give an empty code.
  EXPECT_EQ(field_code("  page\t\\* arabic"), "PAGE");
  EXPECT_EQ(field_code("   "), "");
}

TEST(Math, DisplayEquationsAndMathRuns) {
  auto d = parse_fragment(R"(<w:p><m:oMathPara><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath></m:oMathPara>
      <m:oMath><m:r><m:rPr><m:sty m:val="p"/></m:rPr><w:rPr><w:sz w:val="24"/></w:rPr><m:t>y</m:t></m:r></m:oMath></w:p>)");
  auto paras = math_paragraphs(root(d));
  ASSERT_EQ(paras.size(), 1u);
  // The equation inside m:oMathPara is not counted as inline, so each equation here belongs to
  // exactly one of the two lists.
  EXPECT_EQ(inline_maths(root(d)).size(), 1u);
  EXPECT_EQ(math_justification(paras[0]), std::nullopt);
  set_math_justification(paras[0], "center");
  EXPECT_EQ(math_justification(paras[0]), "center");
  // The properties element is created on demand and has to come before the equation.
  EXPECT_EQ(child_names(paras[0]), "oMathParaPr,oMath");
  auto runs = math_runs(root(d));
  ASSERT_EQ(runs.size(), 2u);
  // The first math run has no Word properties, so the plain reader returns null and leaves the
  // tree unchanged; only the get_or_add call creates the element, before the text.
  EXPECT_EQ(math_run_word_properties(runs[0]), nullptr);
  xmlNode* rpr = get_or_add_math_run_word_properties(runs[0]);
  EXPECT_EQ(child_names(runs[0]), "rPr,t");
  EXPECT_EQ(RunProperties(math_run_word_properties(runs[1])).size(), Length::points(12));
  ooxml::Run math_run(runs[1]);
  math_run.set_size_cs(Length::points(12));
  // The names are shown without prefix: the first rPr holds the math properties, the second the
  // Word ones. The complex-script size went into the existing w:rPr, so no third one appears.
  EXPECT_EQ(child_names(runs[1]), "rPr,rPr,t");
  EXPECT_NE(rpr, nullptr);
}

}  // namespace
}  // namespace tess::ooxml
