#include "ooxml/wml/content_controls.hpp"

#include <gtest/gtest.h>

#include "core/unicode.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"

namespace tess::ooxml {
namespace {

using tess::testing::DocxBuilder;
using tess::testing::p;
using tess::testing::run;

std::unique_ptr<Package> open(const DocxBuilder& b) {
  return Package::open_memory(b.bytes());
}

std::string control(const std::string& content, const std::string& props = "<w:sdtPr><w:alias w:val=\"c\"/></w:sdtPr>") {
  return "<w:sdt>" + props + "<w:sdtContent>" + content + "</w:sdtContent></w:sdt>";
}

std::string texts(const std::vector<Paragraph>& paras) {
  std::string out;
  for (const Paragraph& para : paras) out += core::concat({"[", para.text(), "]"});
  return out;
}

// Word's bibliography and title placeholders: the blocks of a control, nested controls included, are body
// blocks in its place; a section break inside one still ends a section.
TEST(ContentControls, BodyBlocksInTheirPlace) {
  DocxBuilder b;
  b.body(p("Title") +
         control(p("References") + control(p("Entry one") + tess::testing::table({{"cell"}})) +
                 p("Entry two", R"(<w:sectPr><w:cols w:num="2"/></w:sectPr>)")) +
         p("After") + control("") + "<w:sdt><w:sdtPr/></w:sdt>");
  auto pkg = open(b);
  Document doc(*pkg);
  EXPECT_EQ(texts(doc.paragraphs()), "[Title][References][Entry one][Entry two][After]");
  ASSERT_EQ(doc.tables().size(), 1u);
  EXPECT_EQ(doc.tables()[0].rows()[0].cells()[0].text(), "cell");
  auto blocks = doc.blocks();
  ASSERT_EQ(blocks.size(), 6u);
  EXPECT_TRUE(std::holds_alternative<Table>(blocks[3]));
  auto sections = doc.sections();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].columns_raw(), "2");
}

// Controls may wrap a table's rows, a row's cells and a cell's paragraphs (repeating sections, Word's
// table placeholders); a vertical merge continues across a wrapped row.
TEST(ContentControls, RowsCellsAndCellBlocks) {
  const std::string merged_start = R"(<w:tc><w:tcPr><w:vMerge w:val="restart"/></w:tcPr>)" + p("top") + "</w:tc>";
  const std::string merged_cont = R"(<w:tc><w:tcPr><w:vMerge/></w:tcPr>)" + p("") + "</w:tc>";
  DocxBuilder b;
  b.body("<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>" +
         control("<w:tr>" + merged_start + control("<w:tc>" + control(p("a")) + p("b") + "</w:tc>") + "</w:tr>") +
         "<w:tr>" + merged_cont + "<w:tc>" + control(tess::testing::table({{"inner"}})) + "</w:tc></w:tr></w:tbl>");
  auto pkg = open(b);
  Table t = Document(*pkg).tables().at(0);
  auto rows = t.rows();
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].tc_cells().size(), 2u);
  EXPECT_EQ(texts(rows[0].tc_cells()[1].paragraphs()), "[a][b]");
  auto second = rows[1].cells();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0], rows[0].tc_cells()[0]);  // the continuation stands for the wrapped row's cell
  ASSERT_EQ(second[1].tables().size(), 1u);
  auto all = t.cell_rows();
  ASSERT_TRUE(all[1].has_value());
  EXPECT_EQ((*all[1])[0], rows[0].tc_cells()[0]);
}

// An inline control's runs are runs of their paragraph (a title typed in a placeholder); hyperlinks inside a
// control and controls inside a hyperlink are seen too; the control's own properties are not text.
TEST(ContentControls, InlineRunsAreRunsOfTheParagraph) {
  DocxBuilder b;
  b.body("<w:p>" + run("A ") +
         control(run("title") + control(run(" nested")),
                 R"(<w:sdtPr><w:rPr><w:b/></w:rPr><w:text/></w:sdtPr><w:sdtEndPr><w:rPr><w:i/></w:rPr></w:sdtEndPr>)") +
         control("<w:hyperlink>" + run(" link") + "</w:hyperlink>") + "<w:hyperlink>" + control(run(" in link")) +
         "</w:hyperlink></w:p>");
  auto pkg = open(b);
  Paragraph para = Document(*pkg).paragraphs().at(0);
  EXPECT_EQ(para.text(), "A title nested link in link");
  EXPECT_EQ(para.runs().size(), 3u);
  EXPECT_EQ(para.text_runs().size(), 5u);
}

// Edits through the views write inside the control and leave it in place.
TEST(ContentControls, EditsStayInsideTheControl) {
  DocxBuilder b;
  b.body(control(p("Abstract text")));
  auto pkg = open(b);
  Document doc(*pkg);
  Paragraph para = doc.paragraphs().at(0);
  para.set_alignment(Alignment::Both);
  para.runs().at(0).set_bold(true);
  xmlNode* sdt = xml::first_child(doc.body(), "w:sdt");
  ASSERT_NE(sdt, nullptr);
  EXPECT_EQ(xml::parent_element(para.element()), xml::first_child(sdt, "w:sdtContent"));
  EXPECT_NE(xml::child_path(para.element(), {"w:pPr", "w:jc"}), nullptr);
  EXPECT_EQ(container_through_controls(para.element()), doc.body());
}

// Deeply nested controls are walked without recursion.
TEST(ContentControls, DeepNestingIsWalkedIteratively) {
  std::string nested = p("deep");
  for (int i = 0; i < 400; ++i) nested = control(nested, "");
  DocxBuilder b;
  b.body(nested + p("next"));
  auto pkg = open(b);
  EXPECT_EQ(texts(Document(*pkg).paragraphs()), "[deep][next]");
}

}  // namespace
}  // namespace tess::ooxml
