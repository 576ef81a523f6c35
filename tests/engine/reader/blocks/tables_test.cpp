/*
 * Checks how the reader walks table paragraphs and reads table rules, on small documents assembled
 * from XML strings. A test loads a body, and in one case extra styles, then compares what the
 * reader returns with values worked out by hand. The cases go from merged and nested cells,
 * through the border look-up from cell to table to style, to the per-table line summary with its
 * wording, and end with the walk over the whole document. The tests share only constant strings
 * and a text helper, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "blocks_fixture.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/paragraph_walk.hpp"
#include "engine/reader/blocks/tables.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {
namespace {

using test::border;
using test::load_body;
using test::raw_table;
using test::tc;
using testing::p;

// Keeps the order of the paragraphs, so comparing the result checks sequence and duplicates as
// well as content.
std::vector<std::string> texts(const std::vector<ooxml::Paragraph>& ps) {
  std::vector<std::string> out;
  for (const auto& x : ps) out.push_back(x.text());
  return out;
}

const std::string SPAN2 = "<w:gridSpan w:val=\"2\"/>";
const std::string RESTART = "<w:vMerge w:val=\"restart\"/>";
// A vMerge without a value means "continue": the cell belongs to the merge begun above it in the
// same column.
const std::string CONT = "<w:vMerge/>";

TEST(TableParagraphs, MergedCellsOnceNestedTablesNotEntered) {
  auto l = load_body(
      p("before") + raw_table({tc("span", SPAN2), tc("a") + tc("b")}) +
      raw_table({tc("m1", RESTART) + tc("x1"), tc("m2", CONT) + tc("x2"), tc("m3", CONT) + tc("x3")}) +
      raw_table({"<w:tc>" + p("outer") + raw_table({tc("inner")}) + "</w:tc>"}));
  // "m2" and "m3" have text in the XML, but their cells continue "m1" and are passed over. "span"
  // covers two grid columns and still counts once, and "inner" is missing because the walk stays
  // out of nested tables.
  EXPECT_EQ(texts(iter_table_paragraphs(*l.doc)),
            (std::vector<std::string>{"span", "a", "b", "m1", "x1", "x2", "x3", "outer"}));
}

// A continuation in the first row has no cell above to stand for it. The whole row then gives
// nothing, so even the ordinary cell "fine" is lost, while the next row is read as usual.
TEST(TableParagraphs, ContinuationInFirstRowSkipsThatRowOnly) {
  auto l = load_body(raw_table({tc("c", CONT) + tc("fine"), tc("r2")}));
  auto tbl = l.doc->tables().at(0);
  EXPECT_TRUE(row_tc_prs(tbl.rows().at(0)).empty());
  EXPECT_EQ(texts(iter_table_paragraphs(*l.doc)), (std::vector<std::string>{"r2"}));
}

// A continued cell is represented by the properties of the cell that began the merge, so borders
// looked up for it come from there.
TEST(TableParagraphs, MergedRowsStandForTheFirstCell) {
  auto l = load_body(
      raw_table({tc("m1", RESTART + "<w:shd w:val=\"clear\"/>") + tc("x1"), tc("m2", CONT) + tc("x2")}));
  auto tbl = l.doc->tables().at(0);
  auto first = row_tc_prs(tbl.rows().at(0));
  auto second = row_tc_prs(tbl.rows().at(1));
  ASSERT_EQ(second.size(), 2u);
  // This compares node pointers: the entry must be the very same XML node as in the first row, not
  // one with equal content.
  EXPECT_EQ(second[0], first[0]);
  // The whole-table call must agree with resolving the rows one at a time.
  EXPECT_EQ(table_row_tc_prs(tbl), (std::vector<std::vector<xmlNode*>>{first, second}));
}

// A long vertical merge is resolved row by row: thousands of rows stay quick and never overflow the stack.
TEST(TableParagraphs, LongMergeStaysLinear) {
  // Only the merged cell has a bottom rule of its own. "r0" beside it has none, and the table must
  // still count as three-line below.
  std::vector<std::string> rows{tc("top", RESTART + "<w:tcBorders>" + border("bottom") + "</w:tcBorders>") +
                                tc("r0")};
  for (int i = 1; i < 3000; ++i) rows.push_back(tc("", CONT) + tc(core::concat({"r", std::to_string(i)})));
  auto l =
      load_body(raw_table(rows, "<w:tblBorders>" + border("top") + border("bottom") + "</w:tblBorders>"));
  auto paras = iter_table_paragraphs(*l.doc);
  // One paragraph for the merged cell plus 3000 from the second column, "r0" to "r2999"; the 2999
  // continuation cells add nothing.
  ASSERT_EQ(paras.size(), 3001u);
  EXPECT_EQ(paras[0].text(), "top");
  EXPECT_EQ(paras.back().text(), "r2999");
  auto s = sample_table_lines(*l.doc).at(0);
  EXPECT_EQ(s.rows, 3000);
  EXPECT_TRUE(s.three_line);
}

TEST(TableBorders, ReadingVisibilityAndChain) {
  auto l =
      load_body(raw_table({tc("a", "<w:tcBorders>" + border("left", "nil") + "</w:tcBorders>") + tc("b")},
                          "<w:tblBorders>" + border("left") +
                              "<w:top/><w:bottom w:val=\"NONE\" w:sz=\"x\"/>" + "</w:tblBorders>"));
  auto tbl = l.doc->tables().at(0);
  xmlNode* box = ooxml::xml::first_child(tbl.properties(), "w:tblBorders");
  // A border element without attributes reads as a single line of size 0, so its mere presence
  // counts as a border.
  EXPECT_EQ(read_border(box, "top"), (BorderReading{"single", 0}));
  // The value keeps its spelling and the unreadable size "x" becomes 0 instead of failing. The
  // visibility check on the next line must therefore ignore case to treat "NONE" as no line.
  EXPECT_EQ(read_border(box, "bottom"), (BorderReading{"NONE", 0}));
  EXPECT_FALSE(border_visible(read_border(box, "bottom")));
  // The box holds a "left" rule, but asking for "start" does not find it: names are matched as
  // given.
  EXPECT_FALSE(read_border(box, "start"));
  // A null box is valid input and means no border, so callers need not test for a missing
  // tblBorders first.
  EXPECT_FALSE(read_border(nullptr, "top"));
  auto prs = row_tc_prs(tbl.rows().at(0));
  ASSERT_EQ(prs.size(), 2u);
  // The cell's own "nil" hides the table's rule; the other cell falls back to it.
  EXPECT_FALSE(border_visible(effective_border(tbl.properties(), nullptr, prs[0], "left")));
  EXPECT_TRUE(border_visible(effective_border(tbl.properties(), nullptr, prs[1], "left")));
}

// Two styles share the id "T" and only the second has borders, so the look-up must not stop at the
// first. "Cond" has a border only in its first-row conditional part, which does not count as the
// style's own.
TEST(TableBorders, StyleBordersOwnTblPrOnly) {
  std::string styles =
      "<w:style w:type=\"table\" w:styleId=\"T\"><w:name w:val=\"first\"/></w:style>"
      "<w:style w:type=\"table\" w:styleId=\"T\"><w:name w:val=\"second\"/><w:tblPr><w:tblBorders>" +
      border("insideH") +
      "</w:tblBorders></w:tblPr></w:style>"
      "<w:style w:type=\"table\" w:styleId=\"Cond\"><w:name w:val=\"c\"/><w:tblStylePr w:type=\"firstRow\">"
      "<w:tcPr><w:tcBorders>" +
      border("bottom") + "</w:tcBorders></w:tcPr></w:tblStylePr></w:style>";
  auto l = load_body(raw_table({tc("a"), tc("b")}, "<w:tblStyle w:val=\"T\"/>") +
                         raw_table({tc("a"), tc("b")}, "<w:tblStyle w:val=\"Cond\"/>"),
                     styles);
  auto tables = l.doc->tables();
  xmlNode* box = table_style_borders(*l.doc, tables[0]);
  ASSERT_NE(box, nullptr);
  // The table's own properties hold just a style reference and no cell is given, so the visible
  // rule can come only from the style's box.
  EXPECT_TRUE(border_visible(effective_border(tables[0].properties(), box, nullptr, "insideH")));
  EXPECT_EQ(table_style_borders(*l.doc, tables[1]), nullptr);
}

TEST(TableLines, SamplingAndDescription) {
  const std::string own_bottom = "<w:tcBorders>" + border("bottom") + "</w:tcBorders>";
  const std::string top_bottom = "<w:tblBorders>" + border("top") + border("bottom") + "</w:tblBorders>";
  auto l = load_body(
      // 1: three-line: outer top and bottom, the header row's own bottom rule.
      raw_table({tc("h", own_bottom), tc("1"), tc("2")}, top_bottom) +
      // 2: one row only: no record, index used up.
      raw_table({tc("eq") + tc("(1)")}) +
      // 3: all six rules.
      raw_table({tc("h") + tc("h"), tc("1") + tc("2")},
                "<w:tblBorders>" + border("top") + border("left") + border("bottom") + border("right") +
                    border("insideH") + border("insideV") + "</w:tblBorders>") +
      // 4: no rules at all.
      raw_table({tc("h"), tc("1")}) +
      // 5: outer top and bottom only: the outer bottom is no header rule.
      raw_table({tc("h"), tc("1")}, top_bottom) +
      // 6: a left rule that every cell cancels is no vertical rule.
      raw_table(
          {tc("h", "<w:tcBorders>" + border("left", "nil") + border("bottom") + border("right", "nil") +
                       "</w:tcBorders>"),
           tc("1", "<w:tcBorders>" + border("left", "nil") + border("right", "nil") + "</w:tcBorders>")},
          "<w:tblBorders>" + border("top") + border("left") + border("bottom") + "</w:tblBorders>"));
  auto states = sample_table_lines(*l.doc);
  // Six tables give five records, because the one-row table 2 is left out. From there on a
  // record's position and its table number differ: states[1] is table 3.
  ASSERT_EQ(states.size(), 5u);
  EXPECT_EQ(states[0].index, 1);
  EXPECT_EQ(states[0].rows, 3);
  EXPECT_EQ(states[0].cols, 1);
  EXPECT_TRUE(states[0].three_line);
  EXPECT_EQ(describe_table_lines(states[0]), "three-line (top / header / bottom, no vertical rules)");
  EXPECT_EQ(states[1].index, 3);
  // Table 3 has top, bottom and header rules, so the text names only what keeps it from being
  // three-line.
  EXPECT_EQ(describe_table_lines(states[1]), "vertical rules, inner horizontal rules");
  EXPECT_EQ(describe_table_lines(states[2]), "no top rule, no bottom rule, no rule under the header");
  EXPECT_TRUE(states[3].has_top && states[3].has_bottom);
  // The table's bottom rule lies under the last row, not under row one, so it must not pass for a
  // header rule.
  EXPECT_FALSE(states[3].has_header_line);
  EXPECT_FALSE(states[3].three_line);
  EXPECT_EQ(describe_table_lines(states[3]), "no rule under the header");
  // The table asks for a left rule, but both cells set it to "nil"; visibility is judged after the
  // cells have had their say.
  EXPECT_FALSE(states[4].has_vertical);
  EXPECT_EQ(describe_table_lines(std::nullopt), "unknown");
  TableLineState only_top;
  only_top.has_top = true;
  EXPECT_EQ(describe_table_lines(only_top), "no bottom rule, no rule under the header");
}

// An inner horizontal rule also runs under the header, so the header test passes. It runs between
// the two data rows too, and that extra line rules out three-line.
TEST(TableLines, InsideHCountsAsHeaderRuleAndInnerRule) {
  auto l =
      load_body(raw_table({tc("h"), tc("1"), tc("2")}, "<w:tblBorders>" + border("top") + border("bottom") +
                                                           border("insideH") + "</w:tblBorders>"));
  auto s = sample_table_lines(*l.doc).at(0);
  EXPECT_TRUE(s.has_header_line);
  EXPECT_TRUE(s.has_inside_h);
  EXPECT_FALSE(s.three_line);
}

// Body paragraphs come first even when a table stands between them, as with "A" and "B". Within a
// table, the outer cell's own "c1" and "c2" precede the nested "n1", though "n1" lies between them
// in the XML; the next table follows after that.
TEST(ParagraphWalk, BodyFirstThenCellsThenNested) {
  auto l = load_body(p("A") + raw_table({tc("eq") + tc("(1)")}) + p("B") +
                     raw_table({"<w:tc>" + p("c1") + raw_table({tc("n1")}) + p("c2") + "</w:tc>"}) +
                     raw_table({tc("span", SPAN2), tc("m", RESTART) + tc("x"), tc("", CONT) + tc("y")}) +
                     "<w:sdt><w:sdtContent>" + p("in sdt") + "</w:sdtContent></w:sdt>");
  std::vector<std::pair<std::string, bool>> got;
  for (const auto& it : iter_all_paragraphs(*l.doc)) got.emplace_back(it.para.text(), it.in_table);
  // A body-level content control's paragraph is a body paragraph in its place.
  std::vector<std::pair<std::string, bool>> want{{"A", false}, {"B", false}, {"in sdt", false}, {"eq", true}, {"(1)", true},
                                                 {"c1", true}, {"c2", true}, {"n1", true}, {"span", true},
                                                 {"m", true},  {"x", true},  {"y", true}};
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace tess::engine::reader
