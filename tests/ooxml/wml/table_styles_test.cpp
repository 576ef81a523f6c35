/*
 * Checks table grids, cell contents, border sides and style lookups on small parsed fragments. The
 * grid tests flatten a table into one string, so a single comparison covers column spans, vertical
 * merges and rows that cannot be resolved. The style tests wrap a w:styles root in Styles and
 * follow the w:basedOn links from style to style by id. Both kinds of wrapper read the parsed tree
 * directly, which is why some tests compare cells by identity and others edit nodes between two
 * walks.
 */
#include <gtest/gtest.h>

#include "../xml/xml_fixture.hpp"
#include "core/unicode.hpp"
#include "ooxml/wml/styles.hpp"
#include "ooxml/wml/table.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::ooxml {
namespace {

using tess::testing::parse_fragment;
using tess::testing::root;

// Builds one w:tc with a single paragraph. Both arguments are pasted in as raw XML: tcpr must be
// whole elements, and text must not hold characters that need escaping.
std::string tc(std::string_view text, std::string_view tcpr = "") {
  return "<w:tc><w:tcPr>" + std::string(tcpr) + "</w:tcPr><w:p><w:r><w:t>" + std::string(text) +
         "</w:t></w:r></w:p></w:tc>";
}

// The cell texts of a row's cell list, joined with "|"; "X" when the list cannot be formed.
std::string row_texts(const std::optional<std::vector<Cell>>& cells) {
  if (!cells) return "X";
  std::string out;
  for (const Cell& c : *cells) out += core::concat({out.empty() ? "" : "|", c.text()});
  return out;
}

// Flattens the whole table: each row ends in "/", an unresolved row reads "X/", and a row without
// cells leaves just the slash.
std::string grid(const Table& t, MergeGaps gaps) {
  std::string out;
  for (const auto& row : t.cell_rows(gaps)) out += row_texts(row) + "/";
  return out;
}

TEST(TableGrid, SpansAndVerticalMerges) {
  auto d = parse_fragment(
      "<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/></w:tblPr><w:tblGrid/>"
      "<w:tr>" +
      tc("A", R"(<w:gridSpan w:val="2"/>)") + tc("B", R"(<w:vMerge w:val="restart"/>)") +
      "</w:tr>"
      "<w:tr>" +
      tc("C") + tc("D") + tc("", "<w:vMerge/>") +
      "</w:tr>"
      "<w:tr>" +
      tc("E") + tc("F") + tc("", R"(<w:vMerge w:val="continue"/>)") +
      "</w:tr>"
      "</w:tbl>");
  Table t(root(d));
  EXPECT_EQ(t.style_id(), "Grid");
  // Cells are listed once per grid column, so A with its span of 2 appears twice and B lands in
  // column 2. A w:vMerge without a value and one with "continue" both carry on the merge above.
  EXPECT_EQ(grid(t, MergeGaps::Fail), "A|A|B/C|D|B/E|F|B/");
  auto rows = t.rows();
  ASSERT_EQ(rows.size(), 3u);
  auto third = rows[2].cells();
  // The two indexes differ because cells() counts grid columns while tc_cells() counts the w:tc
  // elements: B is the second element of its row but starts in the third column.
  EXPECT_EQ(third[2], rows[0].tc_cells()[1]);  // the merge's first cell, by identity
  EXPECT_EQ(rows[2].tc_cells().size(), 3u);
}

TEST(TableGrid, GridBeforeShiftsStartColumnsAndMisalignedContinuationsFail) {
  auto d = parse_fragment(
      "<w:tbl>"
      "<w:tr>" +
      tc("A") + tc("B") +
      "</w:tr>"
      "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/></w:trPr>" +
      tc("", "<w:vMerge/>") +
      "</w:tr>"
      "<w:tr>" +
      tc("C", R"(<w:gridSpan w:val="2"/>)") +
      "</w:tr>"
      "<w:tr>" +
      tc("D") + tc("", "<w:vMerge/>") +
      "</w:tr>"
      "</w:tbl>");
  Table t(root(d));
  // Row 2 continues B (column 1); row 4's continuation at column 1 has no cell starting there above.
  EXPECT_EQ(grid(t, MergeGaps::Fail), "A|B/B/C|C/X/");
  // For a single row the failure is an exception, while cell_rows marks that row as missing and
  // goes on with the others.
  EXPECT_THROW(t.rows()[3].cells(), ValueError);
  // With Keep the stray continuation is listed as itself, and its empty text gives the "D|" of the
  // last row.
  EXPECT_EQ(grid(t, MergeGaps::Keep), "A|B/B/C|C/D|/");
}

TEST(TableGrid, ContinuationInTheFirstRow) {
  auto d = parse_fragment("<w:tbl><w:tr>" + tc("A", "<w:vMerge/>") + tc("B") + "</w:tr><w:tr>" +
                          tc("", "<w:vMerge/>") + tc("C") + "</w:tr></w:tbl>");
  Table t(root(d));
  // Row 1 has nothing above it to continue. Row 2 fails as well, since its own continuation leads
  // up to the cell that could not be resolved.
  EXPECT_EQ(grid(t, MergeGaps::Fail), "X/X/");
  EXPECT_THROW(t.rows()[0].cells(), ValueError);
  // Tolerant listing: the continuation stands for itself, and the cell below continues it.
  EXPECT_EQ(grid(t, MergeGaps::Keep), "A|B/A|C/");
  // The cell below resolves to the very w:tc of row 1, not to one with equal text.
  EXPECT_EQ(t.rows()[1].cells(MergeGaps::Keep)[0], t.rows()[0].tc_cells()[0]);
}

// A huge span and one that is not a number make their rows unreadable even with Keep. A span of 0
// is read but takes up no column, so the third row comes out empty and not as "X".
TEST(TableGrid, HostileSpansAreUnreadableRows) {
  auto d = parse_fragment("<w:tbl><w:tr>" + tc("A", R"(<w:gridSpan w:val="999999999"/>)") + "</w:tr><w:tr>" +
                          tc("B", R"(<w:gridSpan w:val="two"/>)") + "</w:tr><w:tr>" +
                          tc("C", R"(<w:gridSpan w:val="0"/>)") + "</w:tr></w:tbl>");
  EXPECT_EQ(grid(Table(root(d)), MergeGaps::Keep), "X/X//");
}

// One restart cell is followed by 5000 continuations, which gives 5001 rows. A resolver that
// called itself once for each row above would nest thousands of calls deep here, both when listing
// the table and when asking the last row alone.
TEST(TableGrid, LongMergesResolveWithoutRecursion) {
  std::string xml = "<w:tbl><w:tr>" + tc("top", R"(<w:vMerge w:val="restart"/>)") + "</w:tr>";
  for (int i = 0; i < 5000; ++i) xml += "<w:tr>" + tc("", "<w:vMerge/>") + "</w:tr>";
  xml += "</w:tbl>";
  auto d = parse_fragment(xml);
  Table t(root(d));
  auto rows = t.cell_rows();
  ASSERT_EQ(rows.size(), 5001u);
  EXPECT_EQ(row_texts(rows.back()), "top");
  EXPECT_EQ(t.rows().back().cells()[0].text(), "top");
}

// The nested table's empty paragraph is neither counted nor part of the text, otherwise the result
// would be "a", an empty line and "b". Without a w:tcPr the span reads as 1, and a w:tcPr added
// later becomes the first child.
TEST(TableCells, ParagraphsNestedTablesAndText) {
  auto d = parse_fragment(
      R"(<w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc>)");
  Cell c(root(d));
  EXPECT_EQ(c.paragraphs().size(), 2u);
  EXPECT_EQ(c.tables().size(), 1u);
  EXPECT_EQ(c.text(), "a\nb");
  EXPECT_EQ(c.grid_span(), 1);
  xmlNode* tcpr = c.get_or_add_properties();
  EXPECT_EQ(xml::first_element_child(root(d)), tcpr);
}

TEST(TableBorders, SidesAreWrittenInSchemaOrder) {
  auto d = parse_fragment(R"(<w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblLook w:val="04A0"/></w:tblPr>)");
  // The new element goes between the two existing children and not at the end, because the schema
  // fixes the order of table properties.
  xmlNode* box = xml::get_or_add(root(d), "w:tblBorders");
  EXPECT_EQ(tess::testing::child_names(root(d)), "tblW,tblBorders,tblLook");
  // The sides are set in a scrambled order on purpose, so the order checked below can only come
  // from where each one is inserted.
  for (const char* side : {"insideV", "bottom", "top", "right", "insideH", "left"})
    set_border_side(box, side, "nil", std::nullopt);
  xmlNode* top = set_border_side(box, "top", "single", 12, 0, "auto");
  EXPECT_EQ(tess::testing::child_names(box), "top,left,bottom,right,insideH,insideV");
  EXPECT_EQ(xml::attr(top, "w:sz"), "12");
  EXPECT_EQ(xml::attr(top, "w:color"), "auto");
  // Setting a side again reuses its element, so a size left from the earlier call must be removed
  // when none is given.
  set_border_side(box, "top", "nil", std::nullopt);
  EXPECT_FALSE(xml::has_attr(top, "w:sz"));
}

// The styles hold deliberate oddities: two paragraph styles marked as default, one based on
// itself, two based on each other, a w:basedOn without a value, an id shared by a character and a
// paragraph style, a style without a type, and a base that is not defined.
constexpr const char* STYLES = R"(<w:styles>
  <w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="21"/></w:rPr></w:rPrDefault>
    <w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
  <w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:rPr><w:sz w:val="24"/></w:rPr></w:style>
  <w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:rPr><w:b/></w:rPr></w:style>
  <w:style w:type="character" w:styleId="Heading1Char"><w:name w:val="Heading 1 Char"/><w:basedOn w:val="DefaultParagraphFont"/></w:style>
  <w:style w:type="paragraph" w:default="true" w:styleId="Body"><w:name w:val="Body"/><w:basedOn w:val="Body"/></w:style>
  <w:style w:type="paragraph" w:styleId="A"><w:name w:val="A"/><w:basedOn w:val="B"/></w:style>
  <w:style w:type="paragraph" w:styleId="B"><w:name w:val="B"/><w:basedOn w:val="A"/></w:style>
  <w:style w:type="paragraph" w:styleId="Broken"><w:name w:val="Broken"/><w:rPr><w:sz w:val="30"/></w:rPr><w:basedOn/></w:style>
  <w:style w:type="character" w:styleId="Dup"><w:name w:val="Dup char"/></w:style>
  <w:style w:type="paragraph" w:styleId="Dup"><w:name w:val="Dup para"/></w:style>
  <w:style w:styleId="Typeless"><w:name w:val="caption"/></w:style>
</w:styles>)";

TEST(StylesPart, LookupsAndDefaults) {
  auto d = parse_fragment(STYLES);
  Styles s(root(d));
  // Both styles with the id "Dup" and the one without a type are counted.
  EXPECT_EQ(s.all().size(), 10u);
  EXPECT_EQ(s.by_id("Dup")->name(), "Dup char");  // first of any type
  EXPECT_EQ(s.by_id("Dup", "paragraph")->name(), "Dup para");
  EXPECT_EQ(s.by_id("Nope"), std::nullopt);
  EXPECT_EQ(s.by_name("Heading 1")->style_id(), "Heading1");  // UI name finds the internal spelling
  EXPECT_EQ(s.by_name("heading 1")->style_id(), "Heading1");
  EXPECT_EQ(s.by_id("Typeless")->type(), std::nullopt);
  // name() returns the spelling shown in the user interface, so the stored "caption" comes back
  // capitalized.
  EXPECT_EQ(s.by_id("Typeless")->name(), "Caption");
  // The last paragraph style with w:default on.
  EXPECT_EQ(s.default_paragraph_style()->style_id(), "Body");
  EXPECT_EQ(s.paragraph_style(std::string("Heading1"))->style_id(), "Heading1");
  // A missing id, an unknown one and the id of a character style all fall back to the default
  // paragraph style.
  for (std::optional<std::string> id :
       {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"Missing"},
        std::optional<std::string>{"Heading1Char"}})
    EXPECT_EQ(s.paragraph_style(id)->style_id(), "Body");
  // These values come from w:docDefaults, so the size is 21 half-points and not the 24 of the
  // Normal style. The line value counts 240ths of a line, so 259 is about 1.08 lines.
  EXPECT_EQ(s.default_run_properties().size(), Length::half_points(21));
  EXPECT_DOUBLE_EQ(*s.default_paragraph_properties().line_spacing_multiple(), 259.0 / 240.0);
  // A null root means there are no styles: lookups then find nothing and do not throw.
  EXPECT_EQ(Styles(nullptr).default_paragraph_style(), std::nullopt);
  EXPECT_FALSE(Styles(nullptr).default_run_properties().present());
}

TEST(StylesPart, ChainsEndAtCyclesAndFailAtABasedOnWithoutVal) {
  auto d = parse_fragment(STYLES);
  Styles s(root(d));
  auto ids = [](const std::vector<Style>& chain) {
    std::string out;
    for (const Style& st : chain) out += *st.style_id() + " ";
    return out;
  };
  // The chain begins with the style asked for and goes on towards its bases.
  EXPECT_EQ(ids(s.chain(*s.by_id("Heading1"))), "Heading1 Normal ");
  EXPECT_EQ(ids(s.chain(*s.by_id("Body"))), "Body ");  // based on itself
  EXPECT_EQ(ids(s.chain(*s.by_id("A"))), "A B ");      // mutual cycle
  // A base style of another type is followed (the base is looked up by id alone); a missing one ends it.
  EXPECT_EQ(ids(s.chain(*s.by_id("Heading1Char"))), "Heading1Char ");
  // chain() collects every link and so has to read the w:basedOn that has no value.
  EXPECT_THROW(s.chain(*s.by_id("Broken")), ValueError);
  // A walk that finds what it wants before the broken link does not fail.
  std::optional<Length> size;
  // The callback returns true to go on. Broken has its own size, so the callback returns false at
  // the first style and the faulty link is not read.
  s.walk_chain(*s.by_id("Broken"), [&](const Style& st) {
    size = st.run_properties().size();
    return !size;
  });
  EXPECT_EQ(size, Length::half_points(30));
}

// A walk remembers each style's id and base until the next edit: an edit to a style is seen by the next walk.
TEST(StylesPart, ChainsSeeEditsAndStylesOfOtherParts) {
  auto d = parse_fragment(R"(<w:styles>
    <w:style w:type="paragraph" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
    <w:style w:type="paragraph" w:styleId="Body"><w:basedOn w:val="Normal"/></w:style>
    <w:style w:type="paragraph" w:styleId="Quote"><w:basedOn w:val="Body"/></w:style>
    <w:style w:type="character" w:styleId="Twin"/>
    <w:style w:type="paragraph" w:styleId="Twin"><w:basedOn w:val="Twin"/></w:style>
  </w:styles>)");
  Styles s(root(d));
  auto ids = [&](const Style& from) {
    std::string out;
    for (const Style& st : s.chain(from)) out += st.style_id().value_or("?") + " ";
    return out;
  };
  EXPECT_EQ(ids(*s.by_id("Quote")), "Quote Body Normal ");
  // The second "Twin" is based on the first (by id): one id is walked once.
  EXPECT_EQ(ids(*s.by_id("Twin", "paragraph")), "Twin ");

  // The edits below go straight to the tree, and Styles is not told of them.
  xmlNode* body_base = xml::child_path(s.by_id("Body")->element(), {"w:basedOn"});
  xml::set_attr(body_base, "w:val", "Quote");
  // Quote leads to Body and Body back to Quote, so the walk stops before listing Quote a second
  // time.
  EXPECT_EQ(ids(*s.by_id("Quote")), "Quote Body ");  // now a cycle
  xml::remove_attr(body_base, "w:val");
  // The fault lies one link further on, in Body, and still fails a walk that starts at Quote.
  EXPECT_THROW(ids(*s.by_id("Quote")), ValueError);
  xml::remove(body_base);
  // With the link gone Body has no base, so the chain ends there and Normal is no longer reached.
  EXPECT_EQ(ids(*s.by_id("Quote")), "Quote Body ");

  // A style of another styles part is walked through this part's ids.
  auto other =
      parse_fragment(R"(<w:style w:type="paragraph" w:styleId="Mine"><w:basedOn w:val="Quote"/></w:style>)");
  // Mine is not in this part, but its base "Quote" is looked up here and the walk goes on from
  // there.
  EXPECT_EQ(ids(Style(root(other))), "Mine Quote Body ");
}

// Chains are walked for every paragraph: a very long one would make reading quadratic, so it is refused.
TEST(StylesPart, AChainLongerThanTheCapIsRefused) {
  std::string xml = "<w:styles>";
  // The loop makes one style more than the cap, S0 up to S followed by the cap, each based on the
  // one before. The chain of style number k therefore has k + 1 styles: S2 gives S2, S1, S0.
  for (std::size_t i = 0; i <= MAX_STYLE_CHAIN; ++i) {
    xml += "<w:style w:type=\"paragraph\" w:styleId=\"S" + std::to_string(i) + "\">";
    if (i > 0) xml += "<w:basedOn w:val=\"S" + std::to_string(i - 1) + "\"/>";
    xml += "</w:style>";
  }
  xml += "</w:styles>";
  auto d = parse_fragment(xml);
  Styles s(root(d));
  const std::string deepest = "S" + std::to_string(MAX_STYLE_CHAIN);
  const std::string next = "S" + std::to_string(MAX_STYLE_CHAIN - 1);
  // This chain has exactly as many styles as the cap allows, and the next deeper one has one too
  // many.
  EXPECT_EQ(s.chain(*s.by_id(next)).size(), MAX_STYLE_CHAIN);
  EXPECT_THROW(s.chain(*s.by_id(deepest)), ValueError);
}

// "yes" is not one of the accepted on/off words. The lookup throws and does not treat the flag as
// off, which would quietly pick no default.
TEST(StylesPart, UnreadableDefaultFlag) {
  auto d =
      parse_fragment(R"(<w:styles><w:style w:type="paragraph" w:default="yes" w:styleId="N"/></w:styles>)");
  EXPECT_THROW(Styles(root(d)).default_paragraph_style(), ValueError);
}

}  // namespace
}  // namespace tess::ooxml
