/*
 * Checks the formatters that write font, size, line spacing, alignment, indent and paragraph
 * spacing straight into paragraphs and runs. The page formatters take a PageMap of settings and a
 * list of paragraphs and return whether they changed something; sizing by font family returns a
 * count with details instead. Many tests therefore call a formatter twice: the first call writes,
 * and the second must report no change, which fails if a value is compared in another precision
 * than the one it is stored in. Expected values are in the units of the XML: half-points for
 * sizes, twips for indents and spacing, and 240ths of a line for line multiples.
 */
#include "engine/fixer/formatters/body_text.hpp"

#include <gtest/gtest.h>

#include "core/errors.hpp"
#include "formatter_fixture.hpp"

namespace tess::engine::fixer {

using targets::FontSizeTable;
using targets::PageMap;
namespace {

using tess::testing::DocxBuilder;
using tess::testing::p;
using tess::testing::run;
using tess::testing::style;
using testing::open_built;
using testing::xml_at;

// An entry may be given as core::Value(), which lets a test tell a key that is present without a
// value from a key that is missing.
PageMap page_of(std::initializer_list<std::pair<std::string, core::Value>> kv) {
  PageMap m;
  for (const auto& [k, v] : kv) m.set(k, v);
  return m;
}

// Returns the whole w:rPr element, so a comparison also fails on a property that was added, lost
// or put in another order.
std::string run_props(const ooxml::Paragraph& para, std::size_t i) {
  return xml_at(para.runs().at(i).element(), {"w:rPr"});
}

// Runs 2 and 3 hold a comment reference and a footnote reference. Their own size or superscript
// must survive, since body formatting would change how the marks look.
TEST(FontAndSize, RunsAndLinksGetFontAndSizeButMarksAndNotesStayExactly) {
  DocxBuilder b;
  b.body(R"(<w:p>)" + run("plain") +
         run("theme",
             R"(<w:rFonts w:ascii="Times New Roman" w:asciiTheme="minorHAnsi" w:hAnsi="Times New Roman"/>)") +
         R"(<w:r><w:rPr><w:sz w:val="16"/></w:rPr><w:commentReference w:id="0"/></w:r>
            <w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="1"/></w:r>
            <w:hyperlink r:id="rIdX">)" +
         run("link", R"(<w:sz w:val="20"/>)") + R"(</w:hyperlink></w:p>)");
  auto o = open_built(b);
  auto paras = o.paras();
  const PageMap page = page_of({{"font_family", "Times New Roman"}, {"font_size_pt", 12}});
  EXPECT_TRUE(apply_font_and_size(page, paras, &o.doc->styles()));
  // The four slots a plain run receives when no East Asian font has to be preserved. The attribute
  // order is part of the comparison.
  const std::string tnr4 =
      R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman" w:eastAsia="Times New Roman"/>)";
  EXPECT_EQ(run_props(paras[0], 0), "<w:rPr>" + tnr4 + R"(<w:sz w:val="24"/></w:rPr>)");
  // The theme font would still win over the name: it goes. The theme font and the East Asian Calibri of the
  // defaults are not known to be one font, so the East Asian slot is left to them.
  EXPECT_EQ(xml_at(paras[0].runs()[1].element(), {"w:rPr", "w:rFonts"}),
            R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman"/>)");
  EXPECT_EQ(run_props(paras[0], 2), R"(<w:rPr><w:sz w:val="16"/></w:rPr>)");
  EXPECT_EQ(run_props(paras[0], 3), R"(<w:rPr><w:vertAlign w:val="superscript"/></w:rPr>)");
  // A link takes the face and size of the words around it.
  EXPECT_EQ(xml_at(paras[0].element(), {"w:hyperlink", "w:r", "w:rPr"}),
            "<w:rPr>" + tnr4 + R"(<w:sz w:val="24"/></w:rPr>)");
  EXPECT_FALSE(apply_font_and_size(page, paras, &o.doc->styles()));  // a second fix changes nothing

  // A map without the settings and a map holding them without values must both count as nothing to
  // do. The styles argument can be left out.
  EXPECT_FALSE(apply_font_and_size(PageMap{}, paras));
  EXPECT_FALSE(
      apply_font_and_size(page_of({{"font_family", core::Value()}, {"font_size_pt", core::Value()}}), paras));
}

TEST(FontAndSize, FontOnlyOrSizeOnlyAndSizesAsWritten) {
  DocxBuilder b;
  b.body(p("a", "", R"(<w:rFonts w:ascii="Arial"/><w:sz w:val="22"/>)"));
  auto o = open_built(b);
  auto paras = o.paras();
  // The size is present but has no value, so the face is written and the 22 half-points stay.
  EXPECT_TRUE(
      apply_font_and_size(page_of({{"font_family", "Georgia"}, {"font_size_pt", core::Value()}}), paras));
  EXPECT_EQ(xml_at(paras[0].runs()[0].element(), {"w:rPr", "w:sz"}), R"(<w:sz w:val="22"/>)");
  // The cases share one paragraph, so each starts from the size the last one left: 12 pt gives 24,
  // 10.5 gives 21, and "11.3" gives 22.6, which is cut to 22 rather than rounded to 23. "big" is
  // no number and leaves that 22 in place without throwing.
  struct Case {
    core::Value size;
    const char* sz;
    bool again;  // a second fix with the same value changes something
  } cases[] = {{12, "24", false}, {10.5, "21", false}, {"11.3", "22", false}, {"big", "22", false}};
  for (const Case& c : cases) {
    const PageMap page = page_of({{"font_family", ""}, {"font_size_pt", c.size}});
    apply_font_and_size(page, paras);
    EXPECT_EQ(xml_at(paras[0].runs()[0].element(), {"w:rPr", "w:sz"}),
              std::string(R"(<w:sz w:val=")") + c.sz + "\"/>");
    // For "11.3" this holds only if the stored 22 is compared with the cut value; compared with
    // 22.6, the size would look wrong on each pass.
    EXPECT_EQ(apply_font_and_size(page, paras), c.again) << core::py_str(c.size);
  }
  // The face from the first call is still there, in four slots although the run named only w:ascii
  // before: the size passes did not touch it.
  EXPECT_EQ(xml_at(paras[0].runs()[0].element(), {"w:rPr", "w:rFonts"}),
            R"(<w:rFonts w:ascii="Georgia" w:hAnsi="Georgia" w:cs="Georgia" w:eastAsia="Georgia"/>)");
}

TEST(FontAndSize, AChinesePaperKeepsItsEastAsianFont) {
  DocxBuilder b;
  // The document defaults name separate theme fonts for Latin and East Asian text, which is what
  // the second paragraph inherits.
  b.doc_defaults(
      R"(<w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi" w:eastAsiaTheme="minorEastAsia" w:hAnsiTheme="minorHAnsi"/></w:rPr></w:rPrDefault>)");
  b.body(p("中文 text", "",
           R"(<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="SimSun" w:hint="eastAsia"/>)") +
         p("inherits"));
  auto o = open_built(b);
  auto paras = o.paras();
  EXPECT_TRUE(apply_font_and_size(page_of({{"font_family", "Times New Roman"}}), paras, &o.doc->styles()));
  // SimSun and the w:hint stay as they were. Existing attributes are updated in place and the
  // missing w:cs is added at the end, which explains the attribute order expected here.
  EXPECT_EQ(
      xml_at(paras[0].runs()[0].element(), {"w:rPr", "w:rFonts"}),
      R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="SimSun" w:hint="eastAsia" w:cs="Times New Roman"/>)");
  // The defaults pair an East Asian theme font with the Latin one: no w:eastAsia over it.
  EXPECT_EQ(xml_at(paras[1].runs()[0].element(), {"w:rPr", "w:rFonts"}),
            R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman"/>)");
}

// The body font per slot: a Latin face never reaches the East Asian slot of Chinese text, a CJK face
// never reaches the Latin slots, and a value naming both sets each.
TEST(FontAndSize, EachFaceGoesToItsOwnSlot) {
  // The result wanted from the values that name two faces: the Latin one in w:ascii, w:hAnsi and
  // w:cs, the Chinese one in w:eastAsia.
  const std::string song_tnr =
      R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="宋体" w:cs="Times New Roman"/>)";
  const std::string same = R"(<w:rFonts w:ascii="宋体" w:hAnsi="宋体" w:eastAsia="宋体" w:cs="宋体"/>)";
  // want is the complete w:rFonts after the pass. It equals fonts_before where the value must be
  // refused.
  struct Case {
    std::string font, text, fonts_before, want;
  };
  // The accepted separators shown are the comma, the slash, the ideographic comma and the
  // full-width comma. The refused values are two CJK faces, which leave no Latin one, and a list
  // of three names. A CJK target alone does not add w:cs either.
  const Case cases[] = {
      // Both slots held one Chinese face: the Latin target takes the Latin slots only.
      {"Times New Roman", "中文", same,
       R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="宋体" w:cs="Times New Roman"/>)"},
      // English text still takes the Latin face everywhere, as before.
      {"Times New Roman", "text", R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial"/>)",
       R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="Times New Roman" w:cs="Times New Roman"/>)"},
      // A CJK target: the East Asian slot only, the Latin text keeps Times New Roman.
      {"宋体", "English title",
       R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="黑体"/>)",
       R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="宋体"/>)"},
      {"SimSun", "中文", song_tnr,
       R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="SimSun" w:cs="Times New Roman"/>)"},
      // Two faces, in any order and with any of the separators.
      {"宋体, Times New Roman", "中文 text", same, song_tnr},
      {"Times New Roman/宋体", "中文", same, song_tnr},
      {"宋体、Times New Roman", "text", same, song_tnr},
      {"宋体，Times New Roman", "中文", R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="黑体"/>)",
       song_tnr},
      // A malformed value is refused where it is read; here it writes nothing.
      {"宋体, 黑体", "中文", same, same},
      {"Arial, Times New Roman, 宋体", "中文", same, same},
  };
  // Each case opens a document of its own, so no fonts carry over from the case before.
  for (const Case& c : cases) {
    DocxBuilder b;
    b.body(p(c.text, "", c.fonts_before));
    auto o = open_built(b);
    auto paras = o.paras();
    apply_font_and_size(page_of({{"font_family", c.font}}), paras, &o.doc->styles());
    EXPECT_EQ(xml_at(paras[0].runs()[0].element(), {"w:rPr", "w:rFonts"}), c.want)
        << c.font << " / " << c.text;
    // Nothing left to change.
    EXPECT_FALSE(apply_font_and_size(page_of({{"font_family", c.font}}), paras, &o.doc->styles())) << c.font;
  }
}

// Derived has no spacing of its own and gets 480 through Base. LoopA and LoopB are based on each
// other, so a lookup that follows w:basedOn without a stop would never return.
const char* LINE_STYLES = R"(
  <w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
  <w:style w:type="paragraph" w:styleId="Base"><w:name w:val="Base"/><w:pPr><w:spacing w:line="480"/></w:pPr></w:style>
  <w:style w:type="paragraph" w:styleId="Derived"><w:name w:val="Derived"/><w:basedOn w:val="Base"/></w:style>
  <w:style w:type="paragraph" w:styleId="LoopA"><w:name w:val="LoopA"/><w:basedOn w:val="LoopB"/></w:style>
  <w:style w:type="paragraph" w:styleId="LoopB"><w:name w:val="LoopB"/><w:basedOn w:val="LoopA"/></w:style>)";

// The spacing in force is looked up in the paragraph and then along its chain of styles, and only
// a difference from the target leads to a write. What is written is the multiple times 240 with
// the auto rule.
TEST(LineSpacing, EffectiveThroughStylesThenWrittenAsAMultiple) {
  DocxBuilder b;
  b.styles(LINE_STYLES)
      .doc_defaults(
          R"(<w:pPrDefault><w:pPr><w:spacing w:line="480" w:lineRule="auto"/></w:pPr></w:pPrDefault>)");
  // 274 / 240 is 1.1417, which is 0.0083 from 1.15 and so close enough to stay; 360 / 240 is 1.5,
  // so it becomes 1.15 * 240 = 276. With the exact rule 480 means a fixed 24 pt, not two lines, so
  // it is rewritten although the number matches. An unreadable w:line is replaced as well.
  struct Case {
    const char* ppr;
    double target;
    bool changed;
    const char* spacing;
  } cases[] = {
      {R"(<w:pStyle w:val="Derived"/>)", 2, false, "<none>"},  // the base style already holds it
      {R"(<w:spacing w:line="480" w:lineRule="exact"/>)", 2, true,
       R"(<w:spacing w:line="480" w:lineRule="auto"/>)"},
      {"", 2, true, R"(<w:spacing w:line="480" w:lineRule="auto"/>)"},  // the defaults are not consulted
      {R"(<w:spacing w:line="274"/>)", 1.15, false, R"(<w:spacing w:line="274"/>)"},  // within 0.01
      {R"(<w:spacing w:before="120" w:line="360"/>)", 1.15, true,
       R"(<w:spacing w:before="120" w:line="276" w:lineRule="auto"/>)"},
      {R"(<w:pStyle w:val="LoopA"/>)", 2, true,
       R"(<w:spacing w:line="480" w:lineRule="auto"/>)"},  // a loop ends
      {R"(<w:spacing w:line="abc"/>)", 2, true, R"(<w:spacing w:line="480" w:lineRule="auto"/>)"},
  };
  for (const Case& c : cases) {
    // The copy carries the styles and defaults, while the body added to it stays out of b and so
    // out of the next case.
    DocxBuilder one = b;
    one.body(p("text", c.ppr));
    auto o = open_built(one);
    auto paras = o.paras();
    const PageMap page = page_of({{"line_spacing", c.target}});
    EXPECT_EQ(apply_line_spacing(page, paras, o.doc->styles()), c.changed) << c.ppr;
    EXPECT_EQ(xml_at(paras[0].element(), {"w:pPr", "w:spacing"}), c.spacing) << c.ppr;
    EXPECT_FALSE(apply_line_spacing(page, paras, o.doc->styles())) << c.ppr;
  }
}

// A missing setting or a list without paragraphs reports no change. Text that is no number throws
// here, unlike the font size, which ignores it.
TEST(LineSpacing, AbsentValueDoesNothingAndTextThatIsNoNumberFails) {
  DocxBuilder b;
  b.body(p("text"));
  auto o = open_built(b);
  EXPECT_FALSE(apply_line_spacing(PageMap{}, o.paras(), o.doc->styles()));
  EXPECT_FALSE(apply_line_spacing(page_of({{"line_spacing", 2}}), {}, o.doc->styles()));
  EXPECT_THROW(apply_line_spacing(page_of({{"line_spacing", "double"}}), o.paras(), o.doc->styles()),
               core::ValueError);
}

// The setting takes its own lower-case words: "Justify" and the XML value "both" are both refused,
// while "justify" is written as "both". Paragraph a is justified by its style already and still
// gets a w:jc of its own.
TEST(Alignment, ExactWordsOnlyAndOwnJcWhateverTheStyleSays) {
  DocxBuilder b;
  b.styles(
      R"(<w:style w:type="paragraph" w:styleId="Just"><w:name w:val="Just"/><w:pPr><w:jc w:val="both"/></w:pPr></w:style>)");
  b.body(p("a", R"(<w:pStyle w:val="Just"/>)") + p("b", R"(<w:jc w:val="both"/>)") +
         p("c", R"(<w:jc w:val="middle"/>)"));
  auto o = open_built(b);
  auto paras = o.paras();
  EXPECT_FALSE(apply_alignment(page_of({{"body_alignment", "Justify"}}), paras));
  EXPECT_FALSE(apply_alignment(page_of({{"body_alignment", "both"}}), paras));
  EXPECT_FALSE(apply_alignment(page_of({{"body_alignment", ""}}), paras));
  EXPECT_TRUE(apply_alignment(page_of({{"body_alignment", "justify"}}), paras));
  for (const auto& para : paras)
    EXPECT_EQ(xml_at(para.element(), {"w:pPr", "w:jc"}), R"(<w:jc w:val="both"/>)");
  EXPECT_FALSE(apply_alignment(page_of({{"body_alignment", "justify"}}), paras));

  DocxBuilder e;
  // One call covers the three paragraphs, so its false result means that none of them was changed.
  e.body(p("end", R"(<w:jc w:val="end"/>)") +
         R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:drawing/></w:r></w:p>)" +
         R"(<w:p><m:oMathPara><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath></m:oMathPara></w:p>)");
  auto oe = open_built(e);
  // "end" reads as right; a centred figure and a display equation keep their own alignment.
  EXPECT_FALSE(apply_alignment(page_of({{"body_alignment", "right"}}), oe.paras()));
  EXPECT_EQ(xml_at(oe.paras()[1].element(), {"w:pPr", "w:jc"}), R"(<w:jc w:val="center"/>)");
  EXPECT_EQ(xml_at(oe.paras()[2].element(), {"w:pPr"}), "<none>");
}

// Half an inch is 0.5 * 1440 = 720 twips. The bullet is a list item through its style and the
// numbered paragraph through its own w:numPr; both must be recognised, or their hanging indents
// would be overwritten.
TEST(FirstLineIndent, WritesFirstLineAndZeroLeftButListsPicturesAndEquationsKeepTheirs) {
  DocxBuilder b;
  b.styles(R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
    <w:style w:type="paragraph" w:styleId="ListBullet"><w:name w:val="List Bullet"/>
      <w:pPr><w:numPr><w:numId w:val="1"/></w:numPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:style>)");
  b.body(
      p("plain") + p("hanging", R"(<w:ind w:left="720" w:hanging="720"/>)") +
      p("bullet", R"(<w:pStyle w:val="ListBullet"/>)") +
      p("numbered",
        R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="2"/></w:numPr><w:ind w:left="360" w:hanging="360"/>)") +
      R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:drawing/></w:r></w:p>)" +
      R"(<w:p><m:oMathPara><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath></m:oMathPara></w:p>)");
  auto o = open_built(b);
  auto paras = o.paras();
  const PageMap half = page_of({{"first_line_indent_in", 0.5}});
  EXPECT_TRUE(apply_first_line_indent(half, paras, o.doc->styles()));
  // A new w:ind gets w:firstLine before w:left. The next paragraph already had w:left, so there
  // the order is reversed, and its w:hanging is gone.
  EXPECT_EQ(xml_at(paras[0].element(), {"w:pPr", "w:ind"}), R"(<w:ind w:firstLine="720" w:left="0"/>)");
  EXPECT_EQ(xml_at(paras[1].element(), {"w:pPr", "w:ind"}), R"(<w:ind w:left="0" w:firstLine="720"/>)");
  EXPECT_EQ(xml_at(paras[2].element(), {"w:pPr", "w:ind"}), "<none>");
  EXPECT_EQ(xml_at(paras[3].element(), {"w:pPr", "w:ind"}), R"(<w:ind w:left="360" w:hanging="360"/>)");
  EXPECT_EQ(xml_at(paras[4].element(), {"w:pPr", "w:ind"}), "<none>");
  EXPECT_EQ(xml_at(paras[5].element(), {"w:pPr"}), "<none>");
  EXPECT_FALSE(apply_first_line_indent(half, paras, o.doc->styles()));

  // A negative setting becomes a hanging indent with a positive amount, 0.5 * 1440 = 720, and
  // w:firstLine is removed so that the two do not stand together.
  EXPECT_TRUE(apply_first_line_indent(page_of({{"first_line_indent_in", -0.5}}), paras, o.doc->styles()));
  EXPECT_EQ(xml_at(paras[0].element(), {"w:pPr", "w:ind"}), R"(<w:ind w:left="0" w:hanging="720"/>)");
  // Zero is a real value, not an absent one: the hanging indent goes and an explicit w:firstLine
  // of 0 is written.
  EXPECT_TRUE(apply_first_line_indent(page_of({{"first_line_indent_in", 0}}), paras, o.doc->styles()));
  EXPECT_EQ(xml_at(paras[0].element(), {"w:pPr", "w:ind"}), R"(<w:ind w:left="0" w:firstLine="0"/>)");
  // 0.29 in is 417.6 twips: 418 once, then in place.
  EXPECT_TRUE(apply_first_line_indent(page_of({{"first_line_indent_in", "0.29"}}), paras, o.doc->styles()));
  // Unlike the font size, the indent is rounded to the nearest unit, and the second call has to
  // compare with the rounded 418 to find nothing to do.
  EXPECT_FALSE(apply_first_line_indent(page_of({{"first_line_indent_in", "0.29"}}), paras, o.doc->styles()));
  EXPECT_EQ(xml_at(paras[0].element(), {"w:pPr", "w:ind"}), R"(<w:ind w:left="0" w:firstLine="418"/>)");

  EXPECT_FALSE(apply_first_line_indent(PageMap{}, paras, o.doc->styles()));
  EXPECT_THROW(apply_first_line_indent(page_of({{"first_line_indent_in", "half"}}), paras, o.doc->styles()),
               core::ValueError);
}

// The first line already matches, 720 twips for 0.5 in, so the true result comes from resetting
// w:left alone.
TEST(FirstLineIndent, ALeftIndentAloneIsAChange) {
  DocxBuilder b;
  b.body(p("a", R"(<w:ind w:left="720" w:firstLine="720"/>)"));
  auto o = open_built(b);
  EXPECT_TRUE(apply_first_line_indent(page_of({{"first_line_indent_in", 0.5}}), o.paras(), o.doc->styles()));
  EXPECT_EQ(xml_at(o.paras()[0].element(), {"w:pPr", "w:ind"}), R"(<w:ind w:left="0" w:firstLine="720"/>)");
}

// Points become twips at 20 to the point, so 6 pt is written as 120. Each formatter touches its
// own side only.
TEST(ParagraphSpacing, SidesThroughThePrimitive) {
  DocxBuilder b;
  b.body(p("a", R"(<w:spacing w:after="0" w:afterLines="50" w:before="0"/>)") + p("b"));
  auto o = open_built(b);
  auto paras = o.paras();
  const PageMap page = page_of({{"space_after_pt", 0}, {"space_before_pt", 6}});
  // w:after is 0 already, but w:afterLines takes precedence over it, so the target is met only
  // once that attribute is removed, and the removal counts as a change.
  EXPECT_TRUE(apply_space_after(page, {paras[0]}));  // the afterLines removal alone
  EXPECT_EQ(xml_at(paras[0].element(), {"w:pPr", "w:spacing"}), R"(<w:spacing w:after="0" w:before="0"/>)");
  EXPECT_FALSE(apply_space_after(page, {paras[0]}));
  EXPECT_TRUE(apply_space_before(page, paras));
  // Paragraph b was not in the list given to apply_space_after, so it has only the w:before
  // written here.
  EXPECT_EQ(xml_at(paras[1].element(), {"w:pPr", "w:spacing"}), R"(<w:spacing w:before="120"/>)");
  EXPECT_FALSE(apply_space_before(PageMap{}, paras));
  EXPECT_FALSE(apply_space_after(page, {}));
}

// Run a matches the table although its font name lacks the spaces, and goes from 22 to 24
// half-points. Run b already has its 11 pt, run c names no font, and the last run holds only
// blanks, so a count of 1 is expected.
TEST(SizeByFontFamily, EachRunTakesItsOwnFontsSize) {
  DocxBuilder b;
  b.body(R"(<w:p>)" + run("a", R"(<w:rFonts w:ascii="TimesNewRoman"/><w:sz w:val="22"/>)") +
         run("b", R"(<w:rFonts w:ascii="Calibri"/><w:sz w:val="22"/>)") + run("c", R"(<w:sz w:val="22"/>)") +
         run("  ", R"(<w:rFonts w:ascii="Times New Roman"/><w:sz w:val="22"/>)") + "</w:p>");
  auto o = open_built(b);
  const FontSizeTable pairs = {{"Times New Roman", 12.0}, {"Calibri", 11.0}};
  SizeByFontResult r = apply_size_by_font_family(o.paras(), pairs);
  EXPECT_EQ(r.count, 1);
  ASSERT_EQ(r.detail.size(), 1u);
  // The detail is keyed by the font name as the run spells it, not as the table does, and gives
  // the new size in points.
  EXPECT_EQ(*r.detail.get("TimesNewRoman"), 12.0);
  auto runs = o.paras()[0].runs();
  EXPECT_EQ(xml_at(runs[0].element(), {"w:rPr", "w:sz"}), R"(<w:sz w:val="24"/>)");
  EXPECT_EQ(xml_at(runs[3].element(), {"w:rPr", "w:sz"}), R"(<w:sz w:val="22"/>)");
  EXPECT_EQ(apply_size_by_font_family(o.paras(), pairs).count, 0);
  // Without pairs there is no size to look up, so nothing is counted.
  EXPECT_EQ(apply_size_by_font_family(o.paras(), {}).count, 0);
}

}  // namespace
}  // namespace tess::engine::fixer
