// Table gap: the space between body tables and the text around them is raised by paragraph spacing alone,
// and a built APA paper passes the gap check after the fix.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fixer/formatters/table_gap.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/reader/blocks/blocks_fixture.hpp"

namespace tess::engine::fixer::test {

using targets::TargetProfile;
namespace {

using fixer::apply_table_gap;
namespace xml = ooxml::xml;

const std::string TABLE = raw_table({tc("h") + tc("h2"), tc("1") + tc("2")});

std::string spaced(std::string_view text, std::string_view spacing) {
  return testing::p(text, "<w:spacing " + std::string(spacing) + "/>");
}

TEST(TableGapFix, ApaPaperPassesTheGapCheckAfterTheFix) {
  testing::DocxBuilder b;
  b.body(spaced("Text above the table.", R"(w:after="0")") + testing::p("Table 1") + testing::p("Scores") +
         TABLE + spaced("Text below the table.", R"(w:before="0")"));
  FixedPaper paper(b);
  TargetProfile t;
  t.spec_key = "APA-Student";  // a 24 pt gap, 12 pt still accepted
  expect_fixable(paper.check_input(t, "table_gap"), "table_gap");
  const fixer::TableGapResult r = apply_table_gap(paper.doc(), 24, 12);
  EXPECT_EQ(core::py_repr(r.to_value()), "{'changed': True, 'tables': 1, 'paragraphs': 2, 'gap_pt': 24.0}");
  expect_all_pass(paper.check_copy(t, "table_gap"), "table_gap");
  auto paras = paper.doc().paragraphs();
  // The gap goes above the caption block; the title line and the text above get nothing.
  EXPECT_EQ(paras[1].properties().spacing_attr("before"), "480");
  EXPECT_FALSE(paras[2].properties().present());
  EXPECT_EQ(paras[0].properties().spacing_attr("after"), "0");
  EXPECT_EQ(paras[3].properties().spacing_attr("before"), "480");
  EXPECT_FALSE(apply_table_gap(paper.doc(), 24, 12).changed);
}

TEST(TableGapFix, WhichSidesAreWrittenTable) {
  struct Case {
    std::string name;
    std::string body;
    double gap;
    std::optional<double> min;
    int paragraphs;
    std::string written;  // "index:attr=value" of every paragraph's spacing, joined
  };
  const std::string styles = pstyle("Roomy", "Roomy", R"(<w:pPr><w:spacing w:after="600"/></w:pPr>)");
  const std::vector<Case> cases = {
      {"no tables", testing::p("x"), 24, std::nullopt, 0, ""},
      {"14 pt raised without a minimum", spaced("a", R"(w:after="280")") + TABLE, 24, std::nullopt, 1,
       "0:after=480"},
      {"14 pt accepted above a 12 pt minimum", spaced("a", R"(w:after="280")") + TABLE, 24, 12.0, 0,
       "0:after=280"},
      {"below: the full gap, not the minimum", TABLE + spaced("a", R"(w:before="120")"), 24, 12.0, 1,
       "0:before=480"},
      {"a 30 pt minimum above the gap: 24 stays", spaced("a", R"(w:after="480")") + TABLE, 24, 30.0, 0,
       "0:after=480"},
      {"lines that reach the gap stay", spaced("a", R"(w:afterLines="200")") + TABLE, 24, std::nullopt, 0,
       "0:afterLines=200"},
      {"lines that fall short go", spaced("a", R"(w:afterLines="50")") + TABLE, 24, std::nullopt, 1,
       "0:after=480"},
      {"style spacing is enough", testing::p("a", style_ref("Roomy")) + TABLE, 24, std::nullopt, 0, ""},
      {"blank neighbours are skipped", testing::p("") + TABLE + testing::p("  "), 24, std::nullopt, 0, ""},
      {"page breaks are skipped",
       testing::p("a", "<w:pageBreakBefore/>") + TABLE + testing::p("b", "<w:pageBreakBefore/>"), 24,
       std::nullopt, 0, ""},
      {"a paragraph between two tables gets both sides", TABLE + testing::p("mid") + TABLE, 24, std::nullopt,
       2, "0:before=480,after=480"},
      {"adjacent tables: only the outer sides", testing::p("a") + TABLE + TABLE + testing::p("b"), 24,
       std::nullopt, 2, "0:after=480|1:before=480"},
      {"a bookmark between does not separate",
       testing::p("a") + R"(<w:bookmarkStart w:id="1" w:name="x"/>)" + TABLE, 24, std::nullopt, 1,
       "0:after=480"},
      {"a single caption above: its space before", testing::p("a") + testing::p("Table 1. Scores") + TABLE,
       24, std::nullopt, 1, "1:before=480"},
      {"a blank above the caption block does not stop it", testing::p("") + testing::p("Table 1") + TABLE, 24,
       std::nullopt, 1, "1:before=480"},
      {"a caption below is any text", TABLE + testing::p("Table 2"), 24, std::nullopt, 1, "0:before=480"},
      // The text's space after and the caption's space before add up to the gap above the block.
      {"text spaced 10 pt over a caption block: short of the minimum",
       spaced("a", R"(w:after="200")") + spaced("Table 1", R"(w:before="0" w:after="200")") + TABLE, 24, 12.0,
       1, "0:after=200|1:before=480,after=200"},
      {"text spaced 14 pt over a caption block: accepted",
       spaced("a", R"(w:after="280")") + spaced("Table 1", R"(w:before="0")") + TABLE, 24, 12.0, 0,
       "0:after=280|1:before=0"},
      {"12 pt after and 12 pt before reach the gap together",
       spaced("a", R"(w:after="240")") + spaced("Table 1", R"(w:before="240")") + TABLE, 24, std::nullopt, 0,
       "0:after=240|1:before=240"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = load_body(c.body, styles);
    auto r = apply_table_gap(*l.doc, c.gap, c.min);
    EXPECT_EQ(r.paragraphs, c.paragraphs);
    EXPECT_EQ(r.changed, c.paragraphs > 0);
    std::string written;
    auto paras = l.paras();
    for (std::size_t i = 0; i < paras.size(); ++i) {
      xmlNode* sp = xml::child_path(paras[i].element(), {"w:pPr", "w:spacing"});
      if (sp == nullptr) continue;
      std::string attrs;
      for (const auto& [k, v] : xml::attrs_by_local(sp)) attrs += (attrs.empty() ? "" : ",") + k + "=" + v;
      written += (written.empty() ? "" : "|") + std::to_string(i) + ":" + attrs;
    }
    EXPECT_EQ(written, c.written);
  }
}

TEST(TableGapFix, UnusableGapIsTheFailureResult) {
  auto l = load_body(testing::p("a") + TABLE);
  auto r = apply_table_gap(*l.doc, std::nan(""), std::nullopt);
  EXPECT_EQ(core::py_repr(r.to_value()), "{'changed': False, 'tables': 0, 'paragraphs': 0}");
  EXPECT_FALSE(l.para(0).properties().present());
  // An unusable minimum is no minimum; a value within a millionth of the gap is the gap.
  auto m = load_body(spaced("a", R"(w:after="280")") + TABLE);
  EXPECT_TRUE(apply_table_gap(*m.doc, 24, std::nan("")).changed);
  EXPECT_FALSE(apply_table_gap(*m.doc, 24.0000005, std::nullopt).changed);
}

}  // namespace
}  // namespace tess::engine::fixer::test
