/*
 * Checks the code that writes the space before and after paragraphs, and the test for runs that
 * hold a note mark. The writers take points, store twips (twenty to the point) and return whether
 * they changed anything, so repeating a call with the same values must return false. An empty
 * core::Value leaves its side alone. The spacing tests read the result back from the w:spacing
 * elements.
 */
#include "engine/fixer/formatters/spacing.hpp"

#include <gtest/gtest.h>

#include "formatter_fixture.hpp"

namespace tess::engine::fixer {
namespace {

using ooxml::SpacingSide;
using tess::testing::DocxBuilder;
using tess::testing::p;

using testing::open_built;

std::string spacing_attr(const ooxml::Paragraph& para, const char* local) {
  xmlNode* s = ooxml::xml::child_path(para.element(), {"w:pPr", "w:spacing"});
  return ooxml::xml::attr(s, ooxml::xml::QName(ooxml::xml::ns::W, local, "w")).value_or("<none>");
}

TEST(WriteOneSpacing, LinesAttributeGoesFirstThenTwipsWhereTheyDiffer) {
  DocxBuilder b;
  b.body(p("a", R"(<w:spacing w:before="240" w:beforeLines="100"/>)") + p("b") +
         p("c", R"(<w:spacing w:after="10pt"/>)") + p("d", R"(<w:spacing w:afterLines="50"/>)"));
  auto o = open_built(b);
  auto paras = o.doc->paragraphs();
  // 12 pt is already there: only the lines attribute goes.
  EXPECT_TRUE(write_one_spacing(paras[0], SpacingSide::Before, 12));
  EXPECT_EQ(spacing_attr(paras[0], "beforeLines"), "<none>");
  EXPECT_EQ(spacing_attr(paras[0], "before"), "240");
  EXPECT_FALSE(write_one_spacing(paras[0], SpacingSide::Before, 12));
  // Text holding a number is read; the new pPr is the first child.
  EXPECT_TRUE(write_one_spacing(paras[1], SpacingSide::After, " 6 "));
  EXPECT_EQ(spacing_attr(paras[1], "after"), "120");
  // A universal measure reads in its unit; 10.02 pt is written as 200 twips once and then in place.
  EXPECT_FALSE(write_one_spacing(paras[2], SpacingSide::After, 10));
  EXPECT_FALSE(write_one_spacing(paras[2], SpacingSide::After, 10.02));
  // A value that is no number only removes the lines attribute.
  EXPECT_TRUE(write_one_spacing(paras[3], SpacingSide::After, "abc"));
  EXPECT_EQ(spacing_attr(paras[3], "afterLines"), "<none>");
  EXPECT_EQ(spacing_attr(paras[3], "after"), "<none>");
  EXPECT_FALSE(write_one_spacing(paras[3], SpacingSide::After, core::Value()));
}

TEST(WriteOneSpacing, UnreadableStoredValueIsContained) {
  DocxBuilder b;
  b.body(p("a", R"(<w:spacing w:before="lots" w:beforeLines="1"/>)"));
  auto o = open_built(b);
  auto para = o.doc->paragraphs()[0];
  EXPECT_TRUE(write_one_spacing(para, SpacingSide::Before, 12));  // the lines removal alone
  // The stored text cannot be read as a measure, so it is kept and the 12 pt asked for is not
  // written, although the call returned true.
  EXPECT_EQ(spacing_attr(para, "before"), "lots");
}

TEST(WriteParaSpacing, AnAbsentSideIsNotTouched) {
  DocxBuilder b;
  b.body(p("a", R"(<w:spacing w:beforeLines="100" w:after="0"/>)"));
  auto o = open_built(b);
  auto paras = o.doc->paragraphs();
  // Only the after side has a value: 6 pt becomes 120 twips. The before side is skipped whole, its
  // lines attribute included.
  EXPECT_TRUE(write_para_spacing(paras, core::Value(), 6));
  EXPECT_EQ(spacing_attr(paras[0], "beforeLines"), "100");
  EXPECT_EQ(spacing_attr(paras[0], "after"), "120");
  EXPECT_FALSE(write_para_spacing(paras, core::Value(), core::Value()));
  EXPECT_FALSE(write_para_spacing({}, 1, 1));
}

TEST(ApplyTableSpacing, OnlyNonBlankTopLevelCellParagraphsEachOnce) {
  // The inner table holds a line with words, so a walk that went down into nested tables would be
  // caught writing to it.
  std::string nested = "<w:tbl><w:tblGrid><w:gridCol w:w=\"100\"/></w:tblGrid><w:tr><w:tc>" + p("inner") +
                       "</w:tc></w:tr></w:tbl>";
  std::string tbl =
      R"(<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w="100"/><w:gridCol w:w="100"/><w:gridCol w:w="100"/></w:tblGrid>
    <w:tr><w:tc>)" +
      p("") + R"(</w:tc><w:tc><w:tcPr><w:gridSpan w:val="2"/></w:tcPr>)" + p("merged") +
      R"(</w:tc></w:tr>
    <w:tr><w:tc>)" +
      nested + p("") + R"(</w:tc><w:tc>)" + p(" ") + R"(</w:tc><w:tc>)" + p("x") +
      R"(</w:tc></w:tr></w:tbl>)";
  // The merged cell spans two of the three grid columns, where a walk by column can meet the same
  // paragraph twice.
  DocxBuilder b;
  b.body(p("body") + tbl);
  auto o = open_built(b);
  EXPECT_FALSE(apply_table_spacing_pt(*o.doc, core::Value(), core::Value()));
  EXPECT_TRUE(apply_table_spacing_pt(*o.doc, 0, 3));
  EXPECT_FALSE(apply_table_spacing_pt(*o.doc, 0, 3));
  xmlNode* body = o.doc->body();
  int written = 0;
  for (xmlNode* s : ooxml::xml::descendants(body, "w:spacing")) {
    ++written;
    // w:spacing sits inside w:pPr, so the paragraph is two steps up.
    xmlNode* para = s->parent->parent;
    std::string text = ooxml::Paragraph(para).text();
    EXPECT_TRUE(text == "merged" || text == "x") << text;
  }
  // The loop alone would pass with nothing written, or with two w:spacing elements in one
  // paragraph; the count rules out both.
  EXPECT_EQ(written, 2);

  DocxBuilder none;
  none.body(p("no tables"));
  auto o2 = open_built(none);
  EXPECT_FALSE(apply_table_spacing_pt(*o2.doc, 6, 6));
}

TEST(NoteMarkRun, FootnoteAndEndnoteReferencesOnly) {
  DocxBuilder b;
  b.body(R"(<w:p><w:r><w:footnoteReference w:id="1"/></w:r><w:r><w:endnoteReference w:id="2"/></w:r>
    <w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:t>3</w:t></w:r><w:r><w:commentReference w:id="0"/></w:r></w:p>)");
  auto o = open_built(b);
  auto runs = o.doc->paragraphs()[0].runs();
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_TRUE(is_note_mark_run(runs[0]));
  EXPECT_TRUE(is_note_mark_run(runs[1]));
  // A typed superscript 3 looks like a note mark but refers to no note, and a comment reference
  // does not count as one.
  EXPECT_FALSE(is_note_mark_run(runs[2]));
  EXPECT_FALSE(is_note_mark_run(runs[3]));
}

}  // namespace
}  // namespace tess::engine::fixer
