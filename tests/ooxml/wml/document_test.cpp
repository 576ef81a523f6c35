/*
 * Checks the Document view and the sections, headers, styles and notes reached through it, on
 * small packages built in memory. The tests share one path: a DocxBuilder describes the parts,
 * open turns its bytes into a Package, and a Document is laid over that package. The package is
 * kept in a local because the views work on its XML and must not outlive it. Reading tests also
 * check that looking something up adds no part, while editing tests check where new elements land
 * and, in one case, that they survive a save and a reopen.
 */
#include "ooxml/wml/document.hpp"

#include <gtest/gtest.h>

#include "ooxml/package/package.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"

namespace tess::ooxml {
namespace {

using tess::testing::DocxBuilder;
using tess::testing::p;

std::unique_ptr<Package> open(const DocxBuilder& b) {
  return Package::open_memory(b.bytes());
}

// A header or footer without paragraphs gives an empty string, the same as one whose paragraphs
// are blank, so tests for absence use exists() instead.
std::string header_text(const HeaderFooter& h) {
  std::string out;
  for (const Paragraph& para : h.paragraphs()) out += para.text();
  return out;
}

TEST(DocumentBody, BlocksParagraphsTablesAndSections) {
  DocxBuilder b;
  // The section properties inside paragraph "two" end the first section there; the table and what
  // follows belong to the last section, whose properties sit at the end of the body.
  b.body(p("one") + p("two", R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:cols w:num="2"/></w:sectPr>)") +
         tess::testing::table({{"a", "b"}}) + "<w:sdt><w:sdtContent>" + p("in sdt") +
         "</w:sdtContent></w:sdt>" + p("three"));
  auto pkg = open(b);
  Document doc(*pkg);
  EXPECT_EQ(doc.paragraphs().size(), 4u);
  EXPECT_EQ(doc.paragraphs()[2].text(), "in sdt");
  EXPECT_EQ(doc.tables().size(), 1u);
  auto blocks = doc.blocks();
  // Four paragraphs and one table. The paragraph in the content control counts as a body block in
  // its place, which puts the table at index 2.
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_TRUE(std::holds_alternative<Table>(blocks[2]));
  auto sections = doc.sections();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].columns_raw(), "2");
  EXPECT_EQ(sections[1].element(), doc.final_section_properties());
  // 12240 twips at 1440 to the inch is 8.5 inches.
  EXPECT_EQ(sections[0].page_width(), Length::inches(8.5));
}

TEST(DocumentSections, PageSetUpReaders) {
  DocxBuilder b;
  // The margins mix bare numbers, read as twips, with values that carry a unit, and include a
  // negative one. The footer distance is malformed on purpose.
  b.sect_pr(R"(<w:pgSz w:w="11906" w:h="16838" w:orient="landscape"/>
               <w:pgMar w:top="54pt" w:bottom="-1440" w:left="0.5in" w:right="2.54cm" w:header="720" w:footer="x" w:gutter="0"/>
               <w:titlePg/>)");
  auto pkg = open(b);
  Section s = Document(*pkg).sections().at(0);
  EXPECT_EQ(s.page_width(), Length::twips(11906));
  EXPECT_EQ(s.orientation(), Orientation::Landscape);
  EXPECT_EQ(s.top_margin(), Length::points(54));
  EXPECT_EQ(s.bottom_margin(), Length::twips(-1440));
  EXPECT_EQ(s.left_margin(), Length::inches(0.5));
  EXPECT_EQ(s.right_margin(), Length::inches(1));
  EXPECT_EQ(s.header_distance(), Length::twips(720));
  // A bad value is refused when it is read, not when the section is built, and the raw attribute
  // stays available through attr.
  EXPECT_THROW(s.footer_distance(), ValueError);
  EXPECT_EQ(s.attr("w:pgMar", "footer"), "x");
  EXPECT_TRUE(s.title_page());
  EXPECT_EQ(s.attrs("w:pgSz").size(), 3u);
  EXPECT_EQ(s.columns_raw(), std::nullopt);
}

// A section without its own reference shows the one from the nearest earlier section that has it,
// looked up separately for each type. The default header is set on the first section, the default
// footer on the second and the first-page header on the last, so each lookup has a different
// distance to go.
TEST(DocumentSections, HeadersAsShownAcrossLinkedSections) {
  DocxBuilder b;
  b.header("header1.xml", p("MAIN HEAD"), "")
      .header("header2.xml", p("FIRST HEAD"), "")
      .footer("footer1.xml", p("FOOT"), "")
      .body(p("s1",
              R"(<w:sectPr><w:headerReference w:type="default" r:id="rIdheader1"/><w:titlePg/></w:sectPr>)"))
      .body(p("s2", R"(<w:sectPr><w:footerReference w:type="default" r:id="rIdfooter1"/></w:sectPr>)"))
      .sect_pr(R"(<w:headerReference w:type="first" r:id="rIdheader2"/><w:pgSz w:w="12240" w:h="15840"/>)");
  auto pkg = open(b);
  std::size_t parts_before = pkg->parts().size();
  Document doc(*pkg);
  auto s = doc.sections();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(header_text(s[0].header()), "MAIN HEAD");
  EXPECT_TRUE(s[1].header_linked_to_previous());
  EXPECT_EQ(header_text(s[1].header()), "MAIN HEAD");
  EXPECT_EQ(s[1].header(), s[0].header());  // the same part
  // Found two sections back, since the last section defines just a first-page header.
  EXPECT_EQ(header_text(s[2].header()), "MAIN HEAD");
  EXPECT_FALSE(s[0].footer().exists());  // nothing defined up to the first section
  EXPECT_EQ(header_text(s[2].footer()), "FOOT");
  // Lookup never goes forward: the first section asks for a title page, yet the first-page header
  // defined on the last section is not shown here.
  EXPECT_FALSE(s[0].header(HeaderFooterType::First).exists());
  EXPECT_EQ(header_text(s[2].header(HeaderFooterType::First)), "FIRST HEAD");
  EXPECT_EQ(s[2].header_reference(HeaderFooterType::First), "rIdheader2");
  // Reading added nothing.
  EXPECT_EQ(pkg->parts().size(), parts_before);
  EXPECT_FALSE(doc.part().dirty());
}

// A reference that names no relationship differs from having no reference. The first throws when
// the header is asked for, the second gives a view whose exists() is false.
TEST(DocumentSections, DanglingHeaderReferenceIsAKeyError) {
  DocxBuilder b;
  b.sect_pr(R"(<w:headerReference w:type="default" r:id="rIdNowhere"/>)");
  auto pkg = open(b);
  Section s = Document(*pkg).sections().at(0);
  EXPECT_THROW(s.header(), KeyError);
  EXPECT_FALSE(s.footer().exists());
}

TEST(DocumentSections, HeaderContentControlsAndTables) {
  DocxBuilder b;
  // No reference is written by this test, unlike the ones that pass an empty third argument and
  // place their own; the section is still expected to show this header.
  b.header("header1.xml", p("a") + "<w:sdt><w:sdtContent>" + p("b") + "</w:sdtContent></w:sdt>" +
                              tess::testing::table({{"cell"}}) + p("c"));
  auto pkg = open(b);
  HeaderFooter h = Document(*pkg).sections().at(0).header();
  EXPECT_EQ(h.paragraphs().size(), 3u);
  std::string texts;
  for (const auto& para : h.paragraphs()) texts += para.text();
  EXPECT_EQ(texts, "abc");
  EXPECT_EQ(h.tables().size(), 1u);
}

// The template's styles serve reads only: they are available through styles() while the package
// keeps its part count and has_styles_part() stays false.
TEST(DocumentParts, StylesFallBackToTheTemplateWithoutAddingAPart) {
  DocxBuilder b;
  b.body(p("x"));
  auto pkg = open(b);
  std::size_t parts_before = pkg->parts().size();
  Document doc(*pkg);
  EXPECT_FALSE(doc.has_styles_part());
  const Styles& st = doc.styles();
  EXPECT_NE(st.element(), nullptr);
  EXPECT_EQ(pkg->parts().size(), parts_before);
  // Comparing addresses shows that the second call returns the same object, so a reference held by
  // a caller remains the current one.
  EXPECT_EQ(&doc.styles(), &st);  // built once
}

TEST(DocumentParts, StylesSettingsAndNotes) {
  DocxBuilder b;
  b.styles(tess::testing::basic_styles())
      .settings("<w:evenAndOddHeaders w:val=\"0\"/>")
      .footnotes(R"(<w:footnote w:id="1"><w:p/></w:footnote>)")
      .body(p("x", R"(<w:pStyle w:val="Heading1"/>)") + p("y"));
  auto pkg = open(b);
  Document doc(*pkg);
  ASSERT_TRUE(doc.has_styles_part());
  EXPECT_EQ(doc.paragraph_style(doc.paragraphs()[0])->style_id(), "Heading1");
  // The second paragraph names no style, so it resolves to the default paragraph style.
  EXPECT_EQ(doc.paragraph_style(doc.paragraphs()[1])->style_id(), "Normal");
  EXPECT_TRUE(doc.even_and_odd_headers());  // presence decides, not the value
  EXPECT_EQ(doc.footnotes_parts().size(), 1u);
  EXPECT_TRUE(doc.endnotes_parts().empty());
  EXPECT_EQ(doc.comments_part(), nullptr);
}

// The inner block ends the first Document before saving, so the checks that follow rest on what
// was written to the bytes and not on a live view.
TEST(DocumentEdits, AddHeaderFooterSettingsAndParagraphsThenSave) {
  DocxBuilder b;
  b.body(p("body"));
  auto pkg = open(b);
  {
    Document doc(*pkg);
    EXPECT_EQ(doc.settings_part(), nullptr);
    Section s = doc.sections().at(0);
    HeaderFooter h = s.add_header();
    // Works whether or not a new header starts out with a paragraph.
    Paragraph hp = h.paragraphs().empty() ? h.add_paragraph() : h.paragraphs()[0];
    hp.add_run("NEW HEAD");
    // The run is added through a paragraph view, so the test marks the header part as changed
    // itself before the save.
    h.part()->mark_dirty();
    s.add_footer(HeaderFooterType::First);
    doc.get_or_add_settings_part();
    doc.add_paragraph("last", "Normal");
    // The header reference stays first among the section's children even though a footer reference
    // was added after it.
    EXPECT_EQ(xml::local_name(xml::first_element_child(s.element())), "headerReference");
  }
  auto again = Package::open_memory(pkg->save_to_memory());
  Document doc(*again);
  Section s = doc.sections().at(0);
  // Searches rather than compares, so other text in a new header does not matter.
  EXPECT_NE(header_text(s.header()).find("NEW HEAD"), std::string::npos);
  EXPECT_TRUE(s.footer(HeaderFooterType::First).exists());
  EXPECT_NE(doc.settings_part(), nullptr);
  auto paras = doc.paragraphs();
  EXPECT_EQ(paras.back().text(), "last");
  EXPECT_EQ(paras.back().style_id(), "Normal");
  // The new paragraph went before the body's section properties.
  EXPECT_TRUE(xml::is(xml::last_element_child(doc.body()), "w:sectPr"));
}

// A missing header is created on the first section, where all later sections inherit it, so adding
// it through the last section changes what the whole document shows. If an earlier section already
// supplies one, that one is returned and nothing is created.
TEST(DocumentEdits, WritingALaterSectionsMissingHeaderCreatesItOnTheFirstSection) {
  DocxBuilder b;
  b.footer("footer1.xml", p("F"), "")
      .body(p("s1", "<w:sectPr/>"))
      .body(p("s2", R"(<w:sectPr><w:footerReference w:type="default" r:id="rIdfooter1"/></w:sectPr>)"));
  auto pkg = open(b);
  Document doc(*pkg);
  auto s = doc.sections();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[2].get_or_add_footer(), s[1].footer());  // shown one: nothing created
  HeaderFooter h = s[2].get_or_add_header();
  EXPECT_TRUE(h.exists());
  EXPECT_TRUE(s[0].header_reference().has_value());
  // The last section gains no reference of its own; it reaches the new header through the first
  // section.
  EXPECT_FALSE(s[2].header_reference().has_value());
  EXPECT_EQ(s[2].header(), h);
}

}  // namespace
}  // namespace tess::ooxml
