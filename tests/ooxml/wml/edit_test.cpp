/*
 * Checks the helpers that change a paragraph, run or section only where the stored value differs
 * from the wanted one. The tests parse a small fragment or build a small document, wrap an element
 * of it, call an update, then compare the returned flag and the XML left behind. Many updates are
 * called twice with the same value: the first call has to report a write and the second none,
 * which shows that values are compared in the form they take once stored. Checks within a test
 * build on each other, because later calls work on the tree that earlier ones changed.
 */
#include <gtest/gtest.h>

#include "../xml/xml_fixture.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/edit_run.hpp"
#include "ooxml/wml/edit_section.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"

namespace tess::ooxml {
namespace {

using tess::testing::child_names;
using tess::testing::DocxBuilder;
using tess::testing::parse_fragment;
using tess::testing::root;
using tess::testing::to_xml;

std::string attr_of(xmlNode* p, std::initializer_list<xml::QName> path, const xml::QName& name) {
  return xml::attr(xml::child_path(p, path), name).value_or("<none>");
}

TEST(EditParagraph, SpacingComparedAsWrittenAndCreatedInSchemaOrder) {
  auto d = parse_fragment(R"(<w:p><w:pPr><w:jc w:val="left"/><w:rPr><w:b/></w:rPr></w:pPr></w:p>)");
  Paragraph p(root(d));
  // 10.02 pt is 200.4 twips, which is stored as 200. There is no w:spacing yet, so the call has to
  // create it and report a change.
  EXPECT_TRUE(update_space(p, SpacingSide::After, Length::points(10.02)));
  // The new w:spacing has to land before the existing w:jc; appending it at the end would break
  // the child order that the schema sets for w:pPr.
  EXPECT_EQ(child_names(xml::first_child(root(d), "w:pPr")), "spacing,jc,rPr");
  EXPECT_EQ(attr_of(root(d), {"w:pPr", "w:spacing"}, "w:after"), "200");
  // 10.02 pt cannot be held in twips: once written as 200 it counts as in place.
  EXPECT_FALSE(update_space(p, SpacingSide::After, Length::points(10.02)));
  // 10 pt is exactly 200 twips, so a different request that is stored the same way also counts as
  // in place.
  EXPECT_FALSE(update_space(p, SpacingSide::After, Length::points(10)));

  auto d2 = parse_fragment(R"(<w:p><w:pPr><w:spacing w:before="12pt" w:beforeLines="100"/></w:pPr></w:p>)");
  Paragraph q(root(d2));
  EXPECT_FALSE(update_space(q, SpacingSide::Before, Length::points(12)));  // a universal measure reads
  // The helper looks at one side only: w:beforeLines is there but w:afterLines is not, so nothing
  // changes and the attribute is left for the next call to remove.
  EXPECT_FALSE(drop_lines_spacing(q, SpacingSide::After));
  EXPECT_TRUE(drop_lines_spacing(q, SpacingSide::Before));
  EXPECT_FALSE(drop_lines_spacing(q, SpacingSide::Before));
  EXPECT_EQ(attr_of(root(d2), {"w:pPr", "w:spacing"}, "w:beforeLines"), "<none>");

  // A paragraph without properties gets w:pPr as its first child.
  auto d3 = parse_fragment(R"(<w:p><w:r><w:t>x</w:t></w:r></w:p>)");
  // Missing spacing is not taken for zero. A request for 0 is written out as "0", because leaving
  // it out would let a style's spacing apply.
  EXPECT_TRUE(update_space(Paragraph(root(d3)), SpacingSide::Before, Length::points(0)));
  EXPECT_EQ(child_names(root(d3)), "pPr,r");
  EXPECT_EQ(attr_of(root(d3), {"w:pPr", "w:spacing"}, "w:before"), "0");
}

TEST(EditParagraph, LineSpacingMultiple) {
  // Line spacing counts 240 units to a line, so 2.0 is stored as 480 and 1.15 as 276. The number
  // alone does not settle whether a row is in place: 480 under the exact rule is a fixed height of
  // 24 pt, so that row has to report a change although w:line stays the same.
  struct Case {
    const char* spacing;
    double multiple;
    bool changed;
    const char* line;
  } cases[] = {
      {R"(<w:spacing w:line="480"/>)", 2.0, false, "480"},  // no rule reads as auto
      {R"(<w:spacing w:line="480" w:lineRule="auto"/>)", 2.0, false, "480"},
      {R"(<w:spacing w:line="480" w:lineRule="exact"/>)", 2.0, true, "480"},  // exact becomes a multiple
      {R"(<w:spacing w:before="120" w:line="360"/>)", 1.15, true, "276"},
      {"", 2.0, true, "480"},
  };
  for (const Case& c : cases) {
    auto d = parse_fragment(std::string("<w:p><w:pPr>") + c.spacing + "</w:pPr></w:p>");
    EXPECT_EQ(update_line_spacing_multiple(Paragraph(root(d)), c.multiple), c.changed) << c.spacing;
    EXPECT_EQ(attr_of(root(d), {"w:pPr", "w:spacing"}, "w:line"), c.line) << c.spacing;
    // The rule is checked only after a write, since the first row is valid without w:lineRule and
    // the helper leaves it untouched.
    if (c.changed) {
      EXPECT_EQ(attr_of(root(d), {"w:pPr", "w:spacing"}, "w:lineRule"), "auto");
    }
  }
  auto d = parse_fragment(R"(<w:p><w:pPr><w:spacing w:before="120" w:line="360"/></w:pPr></w:p>)");
  update_line_spacing_multiple(Paragraph(root(d)), 2.0);
  EXPECT_EQ(attr_of(root(d), {"w:pPr", "w:spacing"}, "w:before"), "120");  // other attributes stay
}

TEST(EditParagraph, AlignmentReadsStartAsLeftAndOverwritesUnreadable) {
  auto d = parse_fragment(R"(<w:p><w:pPr><w:jc w:val="start"/></w:pPr></w:p>)");
  // "start" already reads as Left, so no write is made merely to change the spelling.
  EXPECT_FALSE(update_alignment(Paragraph(root(d)), Alignment::Left));
  EXPECT_TRUE(update_alignment(Paragraph(root(d)), Alignment::Both));
  EXPECT_EQ(attr_of(root(d), {"w:pPr", "w:jc"}, "w:val"), "both");
  auto bad = parse_fragment(R"(<w:p><w:pPr><w:jc w:val="sideways"/></w:pPr></w:p>)");
  // The plain reader throws on an alignment it does not know. The update instead treats such a
  // value as different, so a broken w:jc can be repaired without reading it first.
  EXPECT_TRUE(update_alignment(Paragraph(root(bad)), Alignment::Both));
  EXPECT_EQ(attr_of(root(bad), {"w:pPr", "w:jc"}, "w:val"), "both");
}

TEST(EditParagraph, IndentsSwapFirstLineAndHangingAndDropCharacterUnits) {
  auto d = parse_fragment(R"(<w:p><w:pPr><w:ind w:left="720" w:hanging="720" w:right="5"/></w:pPr></w:p>)");
  Paragraph p(root(d));
  // 0.5 in is 720 twips. The old w:hanging has to go in the same step, because hanging wins over
  // firstLine when both are present and the new indent would have no effect.
  EXPECT_TRUE(update_first_line_indent(p, Length::inches(0.5)));
  EXPECT_TRUE(update_left_indent(p, Length::emu(0)));
  // Comparing the whole element also proves that w:right was not touched and that no w:hanging is
  // left over.
  EXPECT_EQ(to_xml(xml::child_path(root(d), {"w:pPr", "w:ind"})),
            R"(<w:ind w:left="0" w:right="5" w:firstLine="720"/>)");
  EXPECT_FALSE(update_first_line_indent(p, Length::inches(0.5)));
  EXPECT_FALSE(update_left_indent(p, Length::emu(0)));
  // A negative first-line indent is stored as a positive w:hanging: -0.5 in becomes 720 there,
  // since the attribute itself carries the direction.
  EXPECT_TRUE(update_first_line_indent(p, Length::inches(-0.5)));
  EXPECT_EQ(attr_of(root(d), {"w:pPr", "w:ind"}, "w:hanging"), "720");
  EXPECT_FALSE(update_first_line_indent(p, Length::inches(-0.5)));

  // 0.29 in is 417.6 twips: written 418, then in place.
  EXPECT_TRUE(update_first_line_indent(p, Length::inches(0.29)));
  EXPECT_FALSE(update_first_line_indent(p, Length::inches(0.29)));

  // Word lets the character-unit indent override the twips one: it goes with the write.
  auto cjk = parse_fragment(R"(<w:p><w:pPr><w:ind w:firstLine="720" w:firstLineChars="200"/></w:pPr></w:p>)");
  // w:firstLine already holds the wanted 720, yet the call reports a change: w:firstLineChars is
  // still present, so the indent is not yet in force.
  EXPECT_TRUE(update_first_line_indent(Paragraph(root(cjk)), Length::inches(0.5)));
  EXPECT_EQ(to_xml(xml::child_path(root(cjk), {"w:pPr", "w:ind"})), R"(<w:ind w:firstLine="720"/>)");
}

TEST(EditParagraph, OnOffWritesOnlyWhatDiffers) {
  auto d = parse_fragment(
      R"(<w:p><w:pPr><w:keepNext w:val="true"/><w:pageBreakBefore w:val="maybe"/></w:pPr></w:p>)");
  Paragraph p(root(d));
  // The spelling "true" already means on, so it is accepted as it stands and not rewritten to the
  // short form.
  EXPECT_FALSE(update_on_off(p, "w:keepNext", true));
  EXPECT_TRUE(update_on_off(p, "w:pageBreakBefore", true));  // unreadable is overwritten
  // On is written as the bare element; the unreadable w:val is removed, not replaced by another
  // value.
  EXPECT_EQ(to_xml(xml::child_path(root(d), {"w:pPr", "w:pageBreakBefore"})), "<w:pageBreakBefore/>");
  // Off is stored as an explicit "0" and the element stays. Removing it would mean unset, and a
  // style could then switch the property on again.
  EXPECT_TRUE(update_on_off(p, "w:keepNext", false));
  EXPECT_EQ(attr_of(root(d), {"w:pPr", "w:keepNext"}, "w:val"), "0");
  // std::nullopt asks for the unset state, which differs from the explicit off just written. The
  // second call finds nothing left to clear.
  EXPECT_TRUE(update_on_off(p, "w:keepNext", std::nullopt));
  EXPECT_FALSE(update_on_off(p, "w:keepNext", std::nullopt));
}

TEST(EditParagraph, NumberedByOwnOrStyleNumbering) {
  // ListBullet has no numbering of its own and takes numId 3 from ListBase through basedOn. Off
  // has the same base but overrides it with numId 0.
  auto styles_doc = parse_fragment(R"(<w:styles>
    <w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
    <w:style w:type="paragraph" w:styleId="ListBase"><w:name w:val="List Base"/>
      <w:pPr><w:numPr><w:numId w:val="3"/></w:numPr></w:pPr></w:style>
    <w:style w:type="paragraph" w:styleId="ListBullet"><w:name w:val="List Bullet"/><w:basedOn w:val="ListBase"/></w:style>
    <w:style w:type="paragraph" w:styleId="Off"><w:name w:val="Off"/><w:basedOn w:val="ListBase"/>
      <w:pPr><w:numPr><w:numId w:val="0"/></w:numPr></w:pPr></w:style>
  </w:styles>)");
  Styles styles(root(styles_doc));
  // The paragraph's own w:numPr is decisive when it is there, and the style chain is followed only
  // without it. The row with ListBullet and an own numId 0 therefore comes out as not numbered,
  // although its style is.
  struct Case {
    const char* ppr;
    bool numbered;
  } cases[] = {
      {"", false},
      {R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="2"/></w:numPr>)", true},
      {R"(<w:pStyle w:val="ListBullet"/>)", true},  // through the base style
      {R"(<w:pStyle w:val="Off"/>)", false},        // numId 0 switches it off
      {R"(<w:pStyle w:val="ListBullet"/><w:numPr><w:numId w:val="0"/></w:numPr>)", false},
      {R"(<w:pStyle/>)", false},  // unreadable style: not numbered, no throw
  };
  for (const Case& c : cases) {
    auto d = parse_fragment(std::string("<w:p><w:pPr>") + c.ppr + "</w:pPr></w:p>");
    EXPECT_EQ(is_numbered(Paragraph(root(d)), styles), c.numbered) << c.ppr;
  }
}

TEST(EditParagraph, DrawingOnlyAndDisplayEquation) {
  // The second run holds only a blank, which does not count as text beside the drawing. The other
  // fragments vary one thing each: visible text next to a drawing, and a blank with no drawing at
  // all.
  auto fig =
      parse_fragment(R"(<w:p><w:r><w:drawing/></w:r><w:r><w:t xml:space="preserve"> </w:t></w:r></w:p>)");
  auto captioned = parse_fragment(R"(<w:p><w:r><w:drawing/></w:r><w:r><w:t>Figure 1</w:t></w:r></w:p>)");
  auto blank = parse_fragment(R"(<w:p><w:r><w:t xml:space="preserve"> </w:t></w:r></w:p>)");
  auto eq =
      parse_fragment(R"(<w:p><m:oMathPara><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath></m:oMathPara></w:p>)");
  EXPECT_TRUE(is_drawing_only(Paragraph(root(fig))));
  EXPECT_FALSE(is_drawing_only(Paragraph(root(captioned))));
  EXPECT_FALSE(is_drawing_only(Paragraph(root(blank))));
  EXPECT_TRUE(is_display_equation(Paragraph(root(eq))));
  EXPECT_FALSE(is_display_equation(Paragraph(root(fig))));
}

TEST(EditRun, FontSlotDropsItsThemeAttribute) {
  auto d = parse_fragment(
      R"(<w:r><w:rPr><w:rFonts w:ascii="Times New Roman" w:asciiTheme="minorHAnsi" w:hint="eastAsia"/></w:rPr></w:r>)");
  ooxml::Run r(root(d));
  // The name in w:ascii already matches, so only the presence of w:asciiTheme makes this a change.
  // Comparing names alone would leave the run displayed in the theme font.
  EXPECT_TRUE(update_font_slot(r, FontSlot::Ascii, "Times New Roman"));  // the theme font would win
  EXPECT_FALSE(update_font_slot(r, FontSlot::Ascii, "Times New Roman"));
  EXPECT_EQ(to_xml(xml::child_path(root(d), {"w:rPr", "w:rFonts"})),
            R"(<w:rFonts w:ascii="Times New Roman" w:hint="eastAsia"/>)");
}

TEST(EditRun, RunFontKeepsADeliberateEastAsianFont) {
  // A pairing is deliberate when the East Asian font is known and differs from a known Latin one;
  // then the East Asian slot is left alone and the other three are written. The inherited pairing
  // supplies the answer for the rows whose run names no font.
  struct Case {
    const char* rpr;
    FontPairing inherited;
    const char* fonts;
  } cases[] = {
      // A CJK pairing keeps its East Asian font.
      {R"(<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="SimSun"/>)",
       {},
       R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="SimSun" w:cs="Times New Roman"/>)"},
      // The same font in both slots is no pairing: all four are written.
      {R"(<w:rFonts w:ascii="Calibri" w:eastAsia="Calibri"/>)",
       {},
       R"(<w:rFonts w:ascii="Times New Roman" w:eastAsia="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman"/>)"},
      // Theme references: East Asian theme font beside a Latin one is kept, with its theme attribute.
      {R"(<w:rFonts w:asciiTheme="minorHAnsi" w:eastAsiaTheme="minorEastAsia"/>)",
       {},
       R"(<w:rFonts w:eastAsiaTheme="minorEastAsia" w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman"/>)"},
      // Nothing on the run: the inherited pairing decides.
      {"",
       {FontChoice{"minorHAnsi", true}, FontChoice{"minorEastAsia", true}},
       R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman"/>)"},
      {"",
       {FontChoice{"minorHAnsi", true}, FontChoice{"minorHAnsi", true}},
       R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman" w:eastAsia="Times New Roman"/>)"},
      // Only an East Asian font named, no Latin one known: written too.
      {R"(<w:rFonts w:eastAsia="SimSun"/>)",
       {},
       R"(<w:rFonts w:eastAsia="Times New Roman" w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman"/>)"},
  };
  for (const Case& c : cases) {
    auto d = parse_fragment(std::string("<w:r><w:rPr>") + c.rpr + "</w:rPr><w:t>x</w:t></w:r>");
    ooxml::Run r(root(d));
    EXPECT_TRUE(update_run_font(r, "Times New Roman", c.inherited)) << c.rpr;
    // The expected strings fix the attribute order too: attributes already present keep their
    // place, and new ones are appended after them.
    EXPECT_EQ(to_xml(xml::child_path(root(d), {"w:rPr", "w:rFonts"})), c.fonts) << c.rpr;
    // The repeat starts from the fonts just written and has to reach the same decision. With the
    // inherited minorHAnsi and minorEastAsia pair, the run now names Latin fonts but still no East
    // Asian one, and that gap must not lead to a second write.
    EXPECT_FALSE(update_run_font(r, "Times New Roman", c.inherited)) << c.rpr;
  }
}

TEST(EditRun, InheritedPairingFromStylesThenDefaults) {
  auto styles_doc = parse_fragment(R"(<w:styles>
    <w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" w:eastAsiaTheme="minorEastAsia"/></w:rPr></w:rPrDefault></w:docDefaults>
    <w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>
      <w:rPr><w:rFonts w:ascii="Times New Roman"/></w:rPr></w:style>
  </w:styles>)");
  Styles styles(root(styles_doc));
  // No style is named, so the default paragraph style applies. The slots are resolved separately:
  // Normal settles the Latin font and overrides the theme font of the defaults, while the East
  // Asian slot, which Normal leaves open, falls through to w:docDefaults. The flag in FontChoice
  // marks a theme reference.
  FontPairing pairing = inherited_font_pairing(styles, std::nullopt);
  EXPECT_EQ(pairing.latin, (FontChoice{"Times New Roman", false}));
  EXPECT_EQ(pairing.east_asia, (FontChoice{"minorEastAsia", true}));
}

TEST(EditRun, SizeComparedAsWrittenAndOnOff) {
  auto d = parse_fragment(R"(<w:r><w:rPr><w:rFonts w:ascii="A"/><w:u w:val="single"/></w:rPr></w:r>)");
  ooxml::Run r(root(d));
  // 11.3 pt is 22.6 half-points and is cut to 22, not rounded to 23. This differs from the twips
  // values above, where 417.6 becomes 418.
  EXPECT_TRUE(update_size(r, Length::points(11.3)));
  EXPECT_EQ(attr_of(root(d), {"w:rPr", "w:sz"}, "w:val"), "22");
  EXPECT_FALSE(update_size(r, Length::points(11.3)));  // 22 half-points is what 11.3 pt is written as
  EXPECT_TRUE(update_size(r, Length::points(10.5)));
  EXPECT_EQ(attr_of(root(d), {"w:rPr", "w:sz"}, "w:val"), "21");
  // The run has no w:b, but unset is not the same as off: an explicit off has to be written so
  // that a bold style does not apply.
  EXPECT_TRUE(update_on_off(r, "w:b", false));
  EXPECT_FALSE(update_on_off(r, "w:b", false));
  EXPECT_EQ(child_names(xml::first_child(root(d), "w:rPr")), "rFonts,b,sz,u");
}

// The caller owns the package and keeps it in a local variable for as long as it uses the Document
// built on it.
std::unique_ptr<Package> open(const DocxBuilder& b) {
  return Package::open_memory(b.bytes());
}

TEST(EditSection, MarginsPaperAndColumns) {
  DocxBuilder b;
  b.body(tess::testing::p("x"))
      .sect_pr(
          R"(<w:pgSz w:w="12240" w:h="15840" w:code="1"/><w:pgMar w:top="1440" w:bottom="1440" w:left="1800" w:right="1800" w:header="720" w:footer="720" w:gutter="0"/><w:docGrid w:linePitch="360"/>)");
  auto pkg = open(b);
  Document doc(*pkg);
  Section s = doc.sections().at(0);
  // 1 in is 1440 twips, which the top margin already holds; the left margin holds 1800 and so has
  // to be written.
  EXPECT_FALSE(update_page_margin(s, PageMargin::Top, Length::inches(1)));
  EXPECT_TRUE(update_page_margin(s, PageMargin::Left, Length::inches(1)));
  EXPECT_EQ(s.left_margin(), Length::twips(1440));
  // 1.18 in is 1699.2 twips: written 1699, then in place.
  EXPECT_TRUE(update_page_margin(s, PageMargin::Header, Length::inches(1.18)));
  EXPECT_FALSE(update_page_margin(s, PageMargin::Header, Length::inches(1.18)));

  EXPECT_FALSE(update_page_size(s, Length::twips(12240), Length::twips(15840)));
  EXPECT_TRUE(update_page_size(s, Length::twips(11906), Length::twips(16838)));
  // Changing the size also removes w:code, which described the old paper and would contradict the
  // new width and height.
  EXPECT_EQ(to_xml(xml::first_child(s.element(), "w:pgSz")), R"(<w:pgSz w:w="11906" w:h="16838"/>)");

  // A section without w:cols reads as one column, so asking for one column is no change.
  EXPECT_EQ(column_count(s), 1);
  EXPECT_FALSE(update_column_count(s, 1));
  EXPECT_EQ(xml::first_child(s.element(), "w:cols"), nullptr);  // nothing written, nothing created
  EXPECT_TRUE(update_column_count(s, 2));
  // The new w:cols goes between w:pgMar and w:docGrid, not at the end.
  EXPECT_EQ(child_names(s.element()), "pgSz,pgMar,cols,docGrid");
  EXPECT_EQ(column_count(s), 2);
  EXPECT_TRUE(update_column_count(s, 1));
  // Going back to one column removes the count but keeps the element, since an empty w:cols again
  // reads as one.
  EXPECT_EQ(to_xml(xml::first_child(s.element(), "w:cols")), "<w:cols/>");
}

TEST(EditSection, NewPageMarginHoldsOnlyWhatIsWritten) {
  DocxBuilder b;
  b.body(tess::testing::p("x")).sect_pr(R"(<w:titlePg/>)");
  auto pkg = open(b);
  Document doc(*pkg);
  Section s = doc.sections().at(0);
  // The section has no w:pgMar, so the update creates one. It holds just the requested side:
  // filling in the others would set margins that nobody asked for.
  EXPECT_TRUE(update_page_margin(s, PageMargin::Bottom, Length::inches(1)));
  EXPECT_EQ(to_xml(xml::first_child(s.element(), "w:pgMar")), R"(<w:pgMar w:bottom="1440"/>)");
  EXPECT_EQ(child_names(s.element()), "pgMar,titlePg");
}

}  // namespace
}  // namespace tess::ooxml
