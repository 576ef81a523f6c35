// Table gap: the space between body tables and the text around them is raised by paragraph spacing alone,
// and a built APA paper passes the gap check after the fix.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/formatters/table_gap.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/reader/blocks/blocks_fixture.hpp"
#include "ooxml/package/package.hpp"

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

// A thesis whose review form before the abstract holds a ruled table: the fix leaves the form as it was laid
// out, so the check reads only the gap of the data table in the text, before the fix and on the copy.
TEST(TableGapFix, AFormsTableAtTheFrontIsNeitherSpacedNorRead) {
  const std::string grid =
      R"(<w:tblBorders><w:top w:val="single" w:sz="4"/><w:left w:val="single" w:sz="4"/><w:bottom w:val="single" w:sz="4"/><w:right w:val="single" w:sz="4"/><w:insideH w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/></w:tblBorders>)";
  const std::string centred = R"(<w:jc w:val="center"/><w:spacing w:after="0"/>)";
  const std::string text =
      "本章介绍研究背景与意义，说明国内外研究现状，并给出本文的主要研究内容和章节安排。随着信息技术的快速发展"
      "，"
      "数据规模不断增长，如何高效地处理和分析这些数据成为一个重要问题。";
  testing::DocxBuilder b;
  b.body(testing::p("某某大学", centred) + testing::p("本科毕业论文", centred) + testing::page_break() +
         testing::p("论文评阅意见", centred) + testing::table({{"评阅人", ""}, {"日期", ""}}, grid) +
         spaced("评阅人签名：", R"(w:before="0")") + testing::page_break() +
         testing::p("第一章 绪论", centred) + testing::p(text) + spaced(text, R"(w:after="0")") +
         testing::table({{"年份", "数量"}, {"2020", "3"}}, grid) + spaced(text, R"(w:before="0")"));
  TargetProfile school;  // a school's rule with no built-in style beneath it
  school.table_gap_pt = 24.0;
  TargetProfile apa;
  apa.spec_key = "APA-Student";
  for (const TargetProfile& t : {school, apa}) {
    SCOPED_TRACE(t.spec_key.value_or("school"));
    testing::TempDir dir;
    const std::string in = dir.file("thesis.docx"), out = dir.file("thesis_fixed.docx");
    b.write(in);
    const std::vector<checker::Finding> before = checker::run_check(in, t).findings;
    const std::vector<checker::Finding> gaps = of_dim(before, "table_gap");
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].actual, "Table 2: above 0 pt, below 0 pt");
    fixer::fix_docx(in, out, t, &before);
    const std::vector<checker::Finding> after = of_dim(checker::run_check(out, t).findings, "table_gap");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].severity, checker::Severity::Pass) << after[0].actual;
    // The form's line under its table keeps its spacing; the text under the data table gets the gap.
    const std::unique_ptr<ooxml::Package> pkg = ooxml::Package::open(out);
    const ooxml::Document copy(*pkg);
    int seen = 0;
    for (const ooxml::Paragraph& para : copy.paragraphs()) {
      if (para.text() == "评阅人签名：") {
        EXPECT_EQ(para.properties().spacing_attr("before"), "0");
      }
      if (para.text() == text && ++seen == 3) {
        EXPECT_EQ(para.properties().spacing_attr("before"), "480");
      }
    }
    EXPECT_EQ(seen, 3);
  }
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
