// Three-line tables: the fix turns ruled tables into three-line ones that the check then accepts, writes its
// border boxes in schema order, survives merged first-row cells, and leaves every other table alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/formatters/three_line_tables.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/reader/blocks/blocks_fixture.hpp"
#include "engine/reader/blocks/tables.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer::test {

using reader::sample_table_lines;
using targets::TargetProfile;
namespace {

using fixer::apply_three_line_tables;
using fixer::table_is_three_line;
namespace xml = ooxml::xml;

const std::string ALL_SIX = "<w:tblBorders>" + border("top") + border("left") + border("bottom") +
                            border("right") + border("insideH") + border("insideV") + "</w:tblBorders>";
const std::string TOP_BOTTOM = "<w:tblBorders>" + border("top") + border("bottom") + "</w:tblBorders>";
const std::string OWN_BOTTOM = "<w:tcBorders>" + border("bottom") + "</w:tcBorders>";
const std::string RESTART = R"(<w:vMerge w:val="restart"/>)";
const std::string CONT = "<w:vMerge/>";

std::string grid_style() {
  return R"(<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:tblPr>)" + ALL_SIX +
         "</w:tblPr></w:style>";
}

// raw_table with a layout grid of `cols` columns, as Word writes it (python-docx and LibreOffice lay cells
// out by the grid).
std::string grid_table(const std::vector<std::string>& rows, std::string_view tbl_pr, int cols) {
  std::string grid = "<w:tblGrid>";
  for (int i = 0; i < cols; ++i) grid += R"(<w:gridCol w:w="2000"/>)";
  std::string out = raw_table(rows, tbl_pr);
  return out.replace(out.find("<w:tblGrid/>"), 12, grid + "</w:tblGrid>");
}

std::string no_properties(std::string table) {
  return table.erase(table.find("<w:tblPr>"), std::string("<w:tblPr></w:tblPr>").size());
}

// Body tables of the built paper, in order, with what the fix must do to each.
std::string ruled_paper_body() {
  return testing::p("Text above.") +
         // 0: every rule, cells with their own left rules
         grid_table({tc("Name", "<w:tcBorders>" + border("left") + "</w:tcBorders>") + tc("Value"),
                     tc("a") + tc("1"), tc("b") + tc("2")},
                    ALL_SIX, 2) +
         testing::p("Between.") +
         // 1: outer top and bottom only: the outer bottom is no rule under the header
         grid_table({tc("h"), tc("1")}, TOP_BOTTOM, 1) +
         // 2: borders from the table style only
         grid_table(
             {tc("h") + tc("h2"), tc("1") + tc("2")},
             R"(<w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/><w:tblLook w:val="04A0"/>)",
             2) +
         testing::p("Merged.") +
         // 3: a vertical-merge continuation in the first row, a cell spanning three columns
         grid_table(
             {tc("m", CONT) +
                  tc("span",
                     R"(<w:tcW w:w="0" w:type="auto"/><w:gridSpan w:val="3"/><w:vAlign w:val="center"/>)"),
              tc("x", RESTART) + tc("1") + tc("2") + tc("3"), tc("", CONT) + tc("4") + tc("5") + tc("6")},
             ALL_SIX, 4) +
         testing::p("One row.") +
         // 4: one row: never changed
         grid_table({tc("eq") + tc("(1)")}, ALL_SIX, 2) + testing::p("Already.") +
         // 5: already three-line
         grid_table({tc("h", OWN_BOTTOM), tc("1")}, TOP_BOTTOM, 1) + testing::p("No properties.") +
         // 6: no w:tblPr at all (python-docx's own test files have such tables): ruled like the others
         no_properties(grid_table({tc("h") + tc("h2"), tc("1") + tc("2")}, "", 2)) +
         testing::p("Text below.");
}

TEST(ThreeLineFix, RuledTablesPassTheCheckAfterTheFixAndTheRestStays) {
  testing::DocxBuilder b;
  b.styles(grid_style()).body(ruled_paper_body());
  FixedPaper paper(b);
  TargetProfile t;
  t.table_lines = "three_line";
  expect_fixable(paper.check_input(t, "table_lines"), "table_lines");

  auto tables = paper.doc().tables();
  const std::string untouched_one_row = xml_of(tables[4].element());
  const std::string untouched_three_line = xml_of(tables[5].element());
  ASSERT_EQ(tables[6].properties(), nullptr);
  EXPECT_EQ(apply_three_line_tables(paper.doc()), 5);
  EXPECT_EQ(xml_of(tables[4].element()), untouched_one_row);
  EXPECT_EQ(xml_of(tables[5].element()), untouched_three_line);
  for (std::size_t i : {0u, 1u, 2u, 3u, 6u}) EXPECT_TRUE(table_is_three_line(paper.doc(), tables[i])) << i;
  // The new properties stand first, before the grid, as the schema orders them.
  EXPECT_EQ(xml::local_name(xml::first_element_child(tables[6].element())), "tblPr");
  // The style reference stays; the table's own box now decides every side.
  EXPECT_EQ(tables[2].style_id(), "TableGrid");

  expect_all_pass(paper.check_copy(t, "table_lines"), "table_lines");
  EXPECT_EQ(apply_three_line_tables(paper.doc()), 0);
  EXPECT_EQ(paper.doc().paragraphs().size(), 7u);
  EXPECT_EQ(tables[0].rows()[1].tc_cells()[0].text(), "a");
}

TEST(ThreeLineFix, BoxesInSchemaOrderWithExactlyTheWrittenAttributes) {
  auto l = load_body(
      // sides already in schema order, a theme colour that must go
      raw_table(
          {tc("h", R"(<w:tcW w:w="0" w:type="auto"/><w:vAlign w:val="center"/>)") + tc("h2"),
           tc("1", "<w:tcBorders>" + border("right") + "</w:tcBorders>") + tc("2")},
          R"(<w:tblW w:w="0" w:type="auto"/><w:tblBorders><w:top w:val="single" w:sz="4" w:themeColor="accent1"/>)" +
              border("left") + border("bottom") + border("right") + border("insideH") + border("insideV") +
              R"(</w:tblBorders><w:tblLook w:val="04A0"/>)") +
      // no box: it goes between tblW and tblLook
      raw_table({tc("h"), tc("1")},
                R"(<w:tblStyle w:val="X"/><w:tblW w:w="0" w:type="auto"/><w:tblLook w:val="04A0"/>)") +
      // a box standing after tblLook stays where it is
      raw_table({tc("h"), tc("1")}, R"(<w:tblLook w:val="04A0"/>)" + ALL_SIX) +
      // no table properties at all: they are added, first in the table, holding the box alone
      "<w:tbl><w:tblGrid/><w:tr>" + tc("p") + "</w:tr><w:tr>" + tc("q") + "</w:tr></w:tbl>");
  EXPECT_EQ(apply_three_line_tables(*l.doc), 4);
  auto tables = l.doc->tables();
  EXPECT_EQ(child_names(tables[3].element()), (std::vector<std::string>{"tblPr", "tblGrid", "tr", "tr"}));
  EXPECT_EQ(child_names(tables[3].properties()), (std::vector<std::string>{"tblBorders"}));
  const std::string want_box =
      R"(<w:tblBorders><w:top w:val="single" w:sz="12" w:space="0" w:color="auto"/><w:left w:val="nil"/>)"
      R"(<w:bottom w:val="single" w:sz="12" w:space="0" w:color="auto"/><w:right w:val="nil"/>)"
      R"(<w:insideH w:val="nil"/><w:insideV w:val="nil"/></w:tblBorders>)";
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(xml_of(tables[i].borders()), want_box);
  EXPECT_EQ(child_names(tables[0].properties()), (std::vector<std::string>{"tblW", "tblBorders", "tblLook"}));
  EXPECT_EQ(child_names(tables[1].properties()),
            (std::vector<std::string>{"tblStyle", "tblW", "tblBorders", "tblLook"}));
  EXPECT_EQ(child_names(tables[2].properties()), (std::vector<std::string>{"tblLook", "tblBorders"}));
  // First-row cells: one box holding the thin rule, before vAlign; other cells: no box.
  auto cells = tables[0].rows()[0].tc_cells();
  EXPECT_EQ(child_names(cells[0].properties()), (std::vector<std::string>{"tcW", "tcBorders", "vAlign"}));
  EXPECT_EQ(xml_of(xml::first_child(cells[1].properties(), "w:tcBorders")),
            R"(<w:tcBorders><w:bottom w:val="single" w:sz="6" w:space="0" w:color="auto"/></w:tcBorders>)");
  EXPECT_EQ(xml::first_child(tables[0].rows()[1].tc_cells()[0].properties(), "w:tcBorders"), nullptr);
}

TEST(ThreeLineFix, StartAndEndSidesAreSwitchedOffInTheirSchemaPlaces) {
  auto l = load_body(raw_table({tc("h"), tc("1")}, "<w:tblBorders>" + border("top") + border("start") +
                                                       border("bottom") + border("end") + "</w:tblBorders>"));
  EXPECT_EQ(apply_three_line_tables(*l.doc), 1);
  xmlNode* box = l.doc->tables()[0].borders();
  EXPECT_EQ(child_names(box), (std::vector<std::string>{"top", "start", "left", "bottom", "end", "right",
                                                        "insideH", "insideV"}));
  EXPECT_EQ(xml_of(xml::first_child(box, "w:start")), R"(<w:start w:val="nil"/>)");
  EXPECT_EQ(xml_of(xml::first_child(box, "w:end")), R"(<w:end w:val="nil"/>)");
  EXPECT_EQ(apply_three_line_tables(*l.doc), 0);
}

TEST(ThreeLineFix, MergedFirstRowCellsGetOneHeaderRuleAndNeverFailTheFix) {
  auto l = load_body(raw_table(
      {tc("m", CONT) + tc("wide", R"(<w:gridSpan w:val="3"/>)"), tc("x") + tc("1") + tc("2") + tc("3")},
      ALL_SIX));
  ASSERT_FALSE(table_is_three_line(*l.doc, l.doc->tables()[0]));
  EXPECT_EQ(apply_three_line_tables(*l.doc), 1);
  auto first = l.doc->tables()[0].rows()[0].tc_cells();
  for (const auto& cell : first) {
    auto boxes = xml::children(cell.properties(), "w:tcBorders");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(child_names(boxes[0]), (std::vector<std::string>{"bottom"}));
  }
  // The check reads the same table as three-line.
  auto st = sample_table_lines(*l.doc);
  ASSERT_EQ(st.size(), 1u);
  EXPECT_TRUE(st[0].three_line);
}

TEST(ThreeLineFix, StyleWithoutBoxIsJudgedOnTheTableAlone) {
  // The style's base has borders, but bases are not followed: the table's own rules decide.
  const std::string styles =
      R"(<w:style w:type="table" w:styleId="Base"><w:name w:val="Base"/><w:tblPr>)" + ALL_SIX +
      R"(</w:tblPr></w:style><w:style w:type="table" w:styleId="Plain"><w:name w:val="Plain"/>)"
      R"(<w:basedOn w:val="Base"/><w:tblPr/></w:style>)";
  auto l = load_body(raw_table({tc("h", OWN_BOTTOM), tc("1")}, R"(<w:tblStyle w:val="Plain"/>)" + TOP_BOTTOM),
                     styles);
  EXPECT_TRUE(table_is_three_line(*l.doc, l.doc->tables()[0]));
  EXPECT_EQ(apply_three_line_tables(*l.doc), 0);
}

// The header rule that a table style draws through its first-row format counts where the table turns that
// format on: a table already three-line by its style is left alone, the others are redrawn.
TEST(ThreeLineFix, StyleFirstRowRuleIsTheHeaderRuleWhereTheTableTurnsItOn) {
  const std::string first_row = R"(<w:tblStylePr w:type="firstRow"><w:tcPr><w:tcBorders>)" +
                                border("bottom") + "</w:tcBorders></w:tcPr></w:tblStylePr>";
  const std::string styles =
      R"(<w:style w:type="table" w:styleId="Three"><w:name w:val="three line"/><w:tblPr>)" + TOP_BOTTOM +
      "</w:tblPr>" + first_row +
      R"(</w:style><w:style w:type="table" w:styleId="Pandoc"><w:name w:val="Table"/><w:tblPr/>)" +
      first_row + "</w:style>";
  auto style = [](std::string_view id, std::string_view look) {
    return R"(<w:tblStyle w:val=")" + std::string(id) + R"("/>)" + std::string(look);
  };
  const std::string on = R"(<w:tblLook w:val="0000" w:firstRow="1"/>)";
  struct Case {
    std::string name, tbl_pr, head_tc_pr;
    bool three_line;
  };
  const std::vector<Case> cases{
      {"first-row format on", style("Three", on), "", true},
      {"on by the old hexadecimal look", style("Three", R"(<w:tblLook w:val="04A0"/>)"), "", true},
      {"first-row format off", style("Three", R"(<w:tblLook w:val="04A0" w:firstRow="0"/>)"), "", false},
      {"no look at all", style("Three", ""), "", false},
      {"the cells' own nil wins", style("Three", on),
       "<w:tcBorders>" + border("bottom", "nil") + "</w:tcBorders>", false},
      {"header rule only (pandoc)", style("Pandoc", on), "", false},
  };
  std::string body;
  for (const Case& c : cases)
    body += raw_table({tc("Group", c.head_tc_pr) + tc("Mean", c.head_tc_pr), tc("A") + tc("1.2"),
                       tc("B") + tc("3.4")},
                      c.tbl_pr) +
            testing::p("Between.");
  auto l = load_body(body, styles);
  auto tables = l.doc->tables();
  ASSERT_EQ(tables.size(), cases.size());
  std::vector<std::string> before;
  int redraw = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(table_is_three_line(*l.doc, tables[i]), cases[i].three_line) << cases[i].name;
    before.push_back(xml_of(tables[i].element()));
    redraw += cases[i].three_line ? 0 : 1;
  }
  EXPECT_EQ(apply_three_line_tables(*l.doc), redraw);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(table_is_three_line(*l.doc, tables[i])) << cases[i].name;
    if (cases[i].three_line) {
      EXPECT_EQ(xml_of(tables[i].element()), before[i]) << cases[i].name;
    }
  }
  EXPECT_EQ(apply_three_line_tables(*l.doc), 0);
}

// A display equation as Word sets it in a cell, and a picture paragraph (the drawing needs no image here).
std::string equation_p(std::string_view math) {
  return "<w:p><m:oMathPara><m:oMath><m:r><m:t>" + std::string(math) +
         "</m:t></m:r></m:oMath></m:oMathPara></w:p>";
}
std::string inline_equation_p(std::string_view math, std::string_view number) {
  return "<w:p><m:oMath><m:r><m:t>" + std::string(math) + "</m:t></m:r></m:oMath>" + testing::run(number) +
         "</w:p>";
}
std::string picture_p() {
  return R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
}
std::string cell(std::string_view content, std::string_view tc_pr = "") {
  return "<w:tc><w:tcPr>" + std::string(tc_pr) + "</w:tcPr>" + std::string(content) + "</w:tc>";
}

const std::string NO_RULES = "<w:tblBorders>" + border("top", "nil") + border("left", "nil") +
                             border("bottom", "nil") + border("right", "nil") + border("insideH", "none") +
                             border("insideV", "nil") + "</w:tblBorders>";
// Every cell and row draws its own rules over the table's.
const std::string ROW_GRID = "<w:tblPrEx><w:tblBorders>" + border("top") + border("left") + border("bottom") +
                             border("right") + border("insideH") + border("insideV") +
                             "</w:tblBorders></w:tblPrEx>";
const std::string CELL_GRID =
    "<w:tcBorders>" + border("top") + border("left") + border("bottom") + border("right") + "</w:tcBorders>";

// A physics thesis: equations with their numbers and a figure with its caption set in borderless tables,
// beside one real data table whose rows and cells draw a full grid of their own.
std::string layout_paper_body() {
  return testing::p("Text above.") +
         // 0: equations and numbers, no borders at all
         raw_table({cell(equation_p("E=mc^2")) + cell(testing::p("(1)")),
                    cell(inline_equation_p("F=ma", "\t(2.1)")) + cell(testing::p(""))}) +
         testing::p("Between.") +
         // 1: a figure and its caption, rules switched off in the table box
         raw_table({cell(picture_p()), cell(testing::p("Figure 1. The apparatus"))}, NO_RULES) +
         // 2: a Chinese figure caption under a picture, one empty row
         raw_table({cell(picture_p()), cell(testing::p("图 2 实验装置")), cell(testing::p(""))}) +
         // 3: the data table: three rules from its table box and header cells, a full grid from its rows
         "<w:tbl><w:tblPr>" + TOP_BOTTOM + "</w:tblPr><w:tblGrid/><w:tr>" + ROW_GRID +
         tc("Sample", OWN_BOTTOM) + tc("Mass", OWN_BOTTOM) + "</w:tr><w:tr>" + ROW_GRID + tc("A") +
         tc("1.2") + "</w:tr><w:tr>" + ROW_GRID + tc("B") + tc("3.4") + "</w:tr></w:tbl>" +
         // 4: equations in a table that draws a rule: no data either, its rule stays
         raw_table({cell(equation_p("a=b")), cell(equation_p("c=d"), CELL_GRID)}) +
         // 5: borderless, but words beside the equation: data
         raw_table({cell(equation_p("x=1")) + cell(testing::p("where x is the length")),
                    cell(equation_p("y=2")) + cell(testing::p("(3)"))}) +
         testing::p("Text below.");
}

TEST(ThreeLineFix, LayoutTablesStayUnruledAndDataTablesEndWithExactlyThreeRules) {
  testing::DocxBuilder b;
  b.body(layout_paper_body());
  FixedPaper paper(b);
  auto tables = paper.doc().tables();
  ASSERT_EQ(tables.size(), 6u);
  const std::vector<bool> layout = {true, true, true, false, false, false};
  for (std::size_t i = 0; i < tables.size(); ++i)
    EXPECT_EQ(reader::is_layout_table(paper.doc(), tables[i]), layout[i]) << i;
  // The check judges only the tables of data, under their places among all tables.
  std::vector<int> judged;
  for (const auto& st : sample_table_lines(paper.doc())) judged.push_back(st.index);
  EXPECT_EQ(judged, (std::vector<int>{4, 6}));
  // The rows' own grid is drawn over the table's rules: the data table is no three-line table.
  EXPECT_FALSE(table_is_three_line(paper.doc(), tables[3]));
  TargetProfile t;
  t.table_lines = "three_line";
  expect_fixable(paper.check_input(t, "table_lines"), "table_lines");
  // Their cells' text is no table text either: the table spacing step does not reach it.
  for (const auto& para : reader::iter_table_paragraphs(paper.doc()))
    EXPECT_NE(para.text(), "(1)") << "an equation number counted as table text";

  std::vector<std::string> before;
  for (std::size_t i : {0u, 1u, 2u, 4u}) before.push_back(xml_of(tables[i].element()));
  EXPECT_EQ(apply_three_line_tables(paper.doc()), 2);
  for (std::size_t i : {0u, 1u, 2u}) EXPECT_EQ(xml_of(tables[i].element()), before[i]) << i;
  EXPECT_EQ(xml_of(tables[4].element()), before[3]);
  // The data table: the table box's six sides, one thin rule under each header cell, nothing on any row or
  // other cell.
  for (const auto& row : tables[3].rows()) {
    EXPECT_EQ(xml::child_path(row.element(), {"w:tblPrEx", "w:tblBorders"}), nullptr);
    for (const auto& c : row.tc_cells()) {
      xmlNode* own = xml::first_child(c.properties(), "w:tcBorders");
      if (row == tables[3].rows().front())
        EXPECT_EQ(child_names(own), (std::vector<std::string>{"bottom"}));
      else
        EXPECT_EQ(own, nullptr);
    }
  }
  EXPECT_TRUE(table_is_three_line(paper.doc(), tables[3]));
  expect_all_pass(paper.check_copy(t, "table_lines"), "table_lines");
  EXPECT_EQ(apply_three_line_tables(paper.doc()), 0);
}

// The kinds of tables a paper holds, each with a full grid. Only the tables of data become three-line tables
// (with the header rule under their last header row); the others keep the rules they have and are not judged.
struct TableKind {
  std::string name;
  std::string table;
  bool data;
  std::size_t head_rows;  // of a table of data
};

std::vector<TableKind> table_kinds() {
  const std::string span2 = R"(<w:gridSpan w:val="2"/>)", span3 = R"(<w:gridSpan w:val="3"/>)";
  const std::string marked = R"(<w:trPr><w:tblHeader/></w:trPr>)";
  const std::string long_text =
      "The student states the question clearly, places it among the studies it builds on and explains in "
      "plain "
      "words why its answer matters to the field and to readers outside it.";
  auto grid = [](const std::vector<std::string>& rows) { return raw_table(rows, ALL_SIX); };
  return {
      {"one header row", grid({tc("Group") + tc("Mean"), tc("A") + tc("1.2"), tc("B") + tc("3.4")}), true, 1},
      {"two marked header rows",
       grid({marked + tc("Condition") + tc("Pre", span2), marked + tc("") + tc("M") + tc("SD"),
             tc("Control") + tc("4.1") + tc("0.3"), tc("Trained") + tc("5.2") + tc("0.4")}),
       true, 2},
      {"merged title over column heads",
       grid({tc("Results of the survey", span3), tc("Group") + tc("N") + tc("Mean"),
             tc("A") + tc("12") + tc("3.1"), tc("B") + tc("14") + tc("2.7")}),
       true, 2},
      {"merged head over rows of values",
       grid({tc("Hyperparameter", span2), tc("Batch size") + tc("100"), tc("Epochs") + tc("40")}), true, 1},
      {"values left out under a unit",
       grid({tc("Parameter") + tc("Value") + tc("Unit"), tc("Pressure") + tc("600000") + tc(""),
             tc("Radius") + tc("0.38") + tc("")}),
       true, 1},
      {"symbols set as equations beside their values",
       grid({tc("Parameter") + tc("Symbol") + tc("Value") + tc("Unit"),
             tc("Design pressure") + cell(inline_equation_p("P", "")) + tc("600000") + tc("Pa"),
             tc("Column radius") + cell(inline_equation_p("r", "")) + tc("0.38") + tc("m")}),
       true, 1},
      {"list of symbols set as equations",
       grid({tc("Symbol") + tc("Meaning") + tc("Unit"),
             cell(inline_equation_p("A", "")) + tc("Area") + tc("m²"),
             cell(inline_equation_p("U", "")) + tc("Overall heat-transfer coefficient") + tc("W/(m²·K)")}),
       true, 1},
      {"data with an empty last row",
       grid({tc("Item") + tc("Count"), tc("Pens") + tc("4"), tc("Books") + tc("7"), tc("") + tc("")}), true,
       1},
      {"cover fields spaced out",
       grid({tc("题    目") + tc(""), tc("姓    名") + tc(""), tc("学    号") + tc("")}), false, 0},
      {"review and signature form",
       grid({tc("Reviewer:") + tc("") + tc("Date:") + tc(""), tc("Signature:") + tc("", span3),
             tc("Comments") + tc("", span3)}),
       false, 0},
      {"rubric of running text",
       grid({tc("Criterion") + tc("Excellent") + tc("Weak"), tc("Question") + tc(long_text) + tc(long_text),
             tc("Sources") + tc(long_text) + tc(long_text)}),
       false, 0},
      {"figures with their captions",
       grid({cell(picture_p()) + cell(picture_p()),
             cell(testing::p("Figure 1. Before")) + cell(testing::p("Figure 2. After"))}),
       false, 0},
      {"equations with their numbers",
       grid({cell(equation_p("a=b")) + tc("(1)"), cell(equation_p("c=d")) + tc("(2)")}), false, 0},
      {"note box of one column", grid({tc("Note"), tc(long_text)}), false, 0},
  };
}

TEST(ThreeLineFix, OnlyTablesOfDataAreRedrawnWithTheRuleUnderTheirLastHeaderRow) {
  const std::vector<TableKind> kinds = table_kinds();
  std::string body = testing::p("Text above.");
  for (const TableKind& k : kinds) body += k.table + testing::p("Between.");
  // A one-cell box is never a table of rows.
  body += raw_table({tc("Note. All values are means.")}, ALL_SIX);
  testing::DocxBuilder b;
  b.body(body);
  FixedPaper paper(b);
  auto tables = paper.doc().tables();
  ASSERT_EQ(tables.size(), kinds.size() + 1);
  std::vector<std::string> before;
  std::vector<int> want_judged;
  int data = 0;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    before.push_back(xml_of(tables[i].element()));
    if (i < kinds.size()) {
      EXPECT_EQ(reader::is_data_table(paper.doc(), tables[i]), kinds[i].data) << kinds[i].name;
      if (kinds[i].data) {
        EXPECT_EQ(reader::header_row_count(tables[i]), kinds[i].head_rows) << kinds[i].name;
        want_judged.push_back(static_cast<int>(i) + 1);
        ++data;
      }
    }
  }
  std::vector<int> judged;
  for (const auto& st : sample_table_lines(paper.doc())) judged.push_back(st.index);
  EXPECT_EQ(judged, want_judged);

  TargetProfile t;
  t.table_lines = "three_line";
  expect_fixable(paper.check_input(t, "table_lines"), "table_lines");
  EXPECT_EQ(apply_three_line_tables(paper.doc()), data);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (i == kinds.size() || !kinds[i].data) {
      EXPECT_EQ(xml_of(tables[i].element()), before[i]) << (i < kinds.size() ? kinds[i].name : "one cell");
      continue;
    }
    SCOPED_TRACE(kinds[i].name);
    EXPECT_TRUE(table_is_three_line(paper.doc(), tables[i]));
    // The thin rule stands under every cell of the last header row and nowhere else.
    const auto rows = tables[i].rows();
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (const auto& c : rows[r].tc_cells()) {
        xmlNode* own = xml::first_child(c.properties(), "w:tcBorders");
        if (r + 1 == kinds[i].head_rows)
          EXPECT_EQ(child_names(own), (std::vector<std::string>{"bottom"})) << r;
        else
          EXPECT_EQ(own, nullptr) << r;
      }
  }
  expect_all_pass(paper.check_copy(t, "table_lines"), "table_lines");
  EXPECT_EQ(apply_three_line_tables(paper.doc()), 0);
}

TEST(InteropThreeLineFix, LibreOfficeDrawsThreeRulesAndPythonDocxReadsTheTable) {
  // Through the whole fix, after the check, as the fix command runs it.
  testing::DocxBuilder b;
  b.styles(grid_style()).body(ruled_paper_body());
  testing::TempDir tmp;
  const std::string in = tmp.file("ruled.docx"), path = tmp.file("ruled_fixed.docx");
  b.write(in);
  TargetProfile t;
  t.table_lines = "three_line";
  const std::vector<checker::Finding> findings = checker::run_check(in, t).findings;
  expect_fixable(of_dim(findings, "table_lines"), "table_lines");
  const FixSummary summary = fix_docx(in, path, t, &findings);
  EXPECT_EQ(core::py_repr(*summary.at(core::Value("applied")).as_dict().find(core::Value("table_lines"))),
            "'three_line'");
  expect_all_pass(of_dim(checker::run_check(path, t).findings, "table_lines"), "table_lines");

  // Every property element of the copy holds its children in schema order; the changed tables' boxes hold
  // exactly the six sides, in the schema's sequence.
  auto pkg = ooxml::Package::open(path);
  ooxml::Document copy(*pkg);
  EXPECT_EQ(schema_order_breaks(copy.body()), std::vector<std::string>{});
  auto tables = copy.tables();
  ASSERT_EQ(tables.size(), 7u);
  for (std::size_t i : {0u, 1u, 2u, 3u, 6u})
    EXPECT_EQ(child_names(tables[i].borders()),
              (std::vector<std::string>{"top", "left", "bottom", "right", "insideH", "insideV"}))
        << i;
  const std::string dir = tmp.path().string();

  if (testing::python_docx_available()) {
    auto r =
        testing::run_command(std::string(testing::SYSTEM_PYTHON) + " -c " +
                             testing::shell_quote("import docx,sys\n"
                                                  "d = docx.Document(sys.argv[1])\n"
                                                  "print(len(d.tables), d.tables[0].cell(1, 0).text)\n") +
                             " " + testing::shell_quote(path) + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "7 a\n");
  }
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  auto r = testing::run_command("cd " + testing::shell_quote(dir) + " && HOME=" + testing::shell_quote(dir) +
                                " soffice -env:UserInstallation=file://" + dir +
                                "/profile --headless --convert-to fodt --outdir out " +
                                testing::shell_quote(path) + " 2>&1");
  const std::string fodt = testing::read_file(std::filesystem::path(dir) / "out" /
                                              (std::filesystem::path(path).stem().string() + ".fodt"));
  ASSERT_FALSE(fodt.empty()) << r.output;
  // The rules LibreOffice draws, row by row, for the tables the fix changed: the top and header rules on
  // the first row, nothing inside, the bottom rule on the last row, never a side rule.
  auto sides_of_style = [&](const std::string& style) {
    auto at = fodt.find("<style:style style:name=\"" + style + "\"");
    if (at == std::string::npos) return std::string("?");
    const std::string block = fodt.substr(at, fodt.find("</style:style>", at) - at);
    auto drawn = [&](const std::string& attr) {
      auto p = block.find(attr + "=\"");
      return p != std::string::npos && block.compare(p + attr.size() + 2, 4, "none") != 0;
    };
    std::string out;
    for (std::string side : {"top", "bottom", "left", "right"})
      if (drawn("fo:border") || drawn("fo:border-" + side)) out += side[0];
    return out;
  };
  auto rows_of_table = [&](const std::string& name) {
    std::vector<std::string> rows;
    auto at = fodt.find("<table:table table:name=\"" + name + "\"");
    if (at == std::string::npos) return rows;
    const auto end = fodt.find("</table:table>", at);
    for (auto r = fodt.find("<table:table-row", at); r < end; r = fodt.find("<table:table-row", r + 1)) {
      const auto row_end = fodt.find("</table:table-row>", r);
      std::set<std::string> sides;
      for (auto c = fodt.find("<table:table-cell table:style-name=\"", r); c < row_end;
           c = fodt.find("<table:table-cell table:style-name=\"", c + 1)) {
        const auto q = c + 36;
        sides.insert(sides_of_style(fodt.substr(q, fodt.find('"', q) - q)));
      }
      std::string joined;
      for (const auto& x : sides) joined += (&x == &*sides.begin() ? "" : ",") + x;
      rows.push_back(joined);
    }
    return rows;
  };
  EXPECT_EQ(rows_of_table("Table1"), (std::vector<std::string>{"tb", "", "b"}));
  EXPECT_EQ(rows_of_table("Table2"), (std::vector<std::string>{"tb", "b"}));
  EXPECT_EQ(rows_of_table("Table3"), (std::vector<std::string>{"tb", "b"}));
  // The cell merged down from row 2 to the last row carries the bottom rule.
  EXPECT_EQ(rows_of_table("Table4"), (std::vector<std::string>{"tb", ",b", "b"}));
  // The table that had no properties of its own.
  EXPECT_EQ(rows_of_table("Table7"), (std::vector<std::string>{"tb", "b"}));
}

}  // namespace
}  // namespace tess::engine::fixer::test
