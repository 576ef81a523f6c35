// Captions next to tables, where the captions' own space before and the gap around tables both apply: the
// caption whose space before holds a table's gap keeps the gap, the other captions get their own value, the
// copy passes both checks, its preview lists neither, and a second fix changes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/formatters/captions.hpp"
#include "engine/fixer/formatters/table_gap.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/reader/blocks/blocks_fixture.hpp"
#include "engine/reader/blocks/table_gaps.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "support/fix_checks.hpp"

namespace tess::engine::fixer::test {

using checker::CheckResult;
using checker::Finding;
using checker::run_check;
using checker::Severity;
using targets::TargetProfile;
namespace {

const std::string TABLE = raw_table({tc("Group") + tc("Mean"), tc("a") + tc("1")});
const std::string ZERO = R"(<w:spacing w:before="0" w:after="0"/>)";

// Text, a label and title line above a table, text; a second table with its caption below it; a figure
// caption away from any table. Every caption starts with no space before.
std::string mixed_paper() {
  return testing::p("Text above the first table.", ZERO) + testing::p("Table 1", ZERO) +
         testing::p("Mean Scores by Group", ZERO) + TABLE + testing::p("Text below the first table.", ZERO) +
         testing::p("Text above the second table.", ZERO) + TABLE +
         testing::p("Table 2. Scores by year", ZERO) + testing::p("Text after the second caption.", ZERO) +
         testing::p("Figure 1. A chart of results", ZERO) + testing::p("Closing text of the paper.", ZERO);
}

// Only captions that hold a table's gap.
std::string tables_only_paper() {
  return testing::p("Text above the table.", ZERO) + testing::p("Table 1", ZERO) +
         testing::p("Mean Scores by Group", ZERO) + TABLE + testing::p("Text below the table.", ZERO);
}

TargetProfile apa_with_caption_spacing() {
  TargetProfile t;
  t.spec_key = "APA-Student";  // a gap of 24 pt around tables, 12 pt accepted
  t.caption_space_before_pt = 6.0;
  t.resolution.set("caption_space_before_pt", "user");
  return t;
}

std::vector<Finding> non_passing(const std::vector<Finding>& fs, std::string_view dim) {
  std::vector<Finding> out;
  for (const Finding& f : of_dim(fs, dim))
    if (f.severity != Severity::Pass) out.push_back(f);
  return out;
}

bool has_key(const FixSummary& s, std::string_view key) {
  return s.at(core::Value("applied")).as_dict().contains(core::Value(key));
}

bool lists(const std::vector<std::string>& lines, std::string_view label) {
  return std::ranges::any_of(lines, [&](const std::string& l) { return l.starts_with(label); });
}

// The space before of each body paragraph, as written ("" when it has none of its own).
std::vector<std::string> befores(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<std::string> out;
  for (const auto& p : doc.paragraphs()) out.push_back(p.properties().spacing_attr("before").value_or(""));
  return out;
}

struct Round {
  std::string in, out, again;
  FixSummary first, second;
  CheckResult after;
};

Round fix_twice(const std::string& body, const TargetProfile& t, testing::TempDir& dir) {
  Round r{dir.file("paper.docx"), dir.file("fixed.docx"), dir.file("again.docx"), {}, {}, {}};
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(body);
  b.write(r.in);
  const std::vector<Finding> before = run_check(r.in, t).findings;
  r.first = fix_docx(r.in, r.out, t, &before);
  r.after = run_check(r.out, t);
  r.second = fix_docx(r.out, r.again, t, &r.after.findings);
  return r;
}

TEST(CaptionTableGap, EachCaptionGetsItsOwnSideAndASecondFixChangesNothing) {
  testing::TempDir dir;
  const TargetProfile t = apa_with_caption_spacing();
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(mixed_paper());
  b.write(dir.file("input.docx"));
  const std::vector<Finding> input = run_check(dir.file("input.docx"), t).findings;
  expect_fixable(of_dim(input, "caption_space_before"), "caption_space_before");
  expect_fixable(of_dim(input, "table_gap"), "table_gap");

  const Round r = fix_twice(mixed_paper(), t, dir);
  EXPECT_TRUE(has_key(r.first, "caption_space_before_pt"));
  EXPECT_TRUE(has_key(r.first, "table_gap_pt"));
  // The label above the first table, the text below it and the caption below the second table hold the 24 pt
  // gap; the figure caption takes the captions' 6 pt; the title line and the other text keep theirs.
  EXPECT_EQ(befores(r.out), (std::vector<std::string>{"0", "480", "0", "480", "0", "480", "0", "120", "0"}));
  expect_all_pass(of_dim(r.after.findings, "caption_space_before"), "caption space before");
  expect_all_pass(of_dim(r.after.findings, "table_gap"), "table gap");
  EXPECT_EQ(testing::text_lines(r.out), testing::text_lines(r.in));

  const std::vector<std::string> preview = compute_changes(r.after.profile, t, "en", &r.after.findings);
  EXPECT_FALSE(lists(preview, "Caption space before")) << preview.front();
  EXPECT_FALSE(lists(preview, "Spacing between tables"));
  EXPECT_FALSE(has_key(r.second, "caption_space_before_pt"));
  EXPECT_FALSE(has_key(r.second, "table_gap_pt"));
  EXPECT_EQ(befores(r.again), befores(r.out));
}

// A Chinese thesis names its tables without a label: "4.5 …表" above a table and "续表 4.5" above its
// continuation are the table's captions, so the gap stands above them and never between them and their table.
TEST(CaptionTableGap, SectionNumberedAndContinuedCaptionsHoldTheGapAboveThem) {
  testing::TempDir dir;
  TargetProfile t;
  t.spec_key = "APA-Student";  // a gap of 24 pt around tables
  const std::string paper = testing::p("正文在表格之前。", ZERO) +
                            testing::p("4.5 各实验组的平均值表", ZERO) + TABLE +
                            testing::p("续表 4.5", ZERO) + TABLE + testing::p("正文在表格之后。", ZERO);
  const Round r = fix_twice(paper, t, dir);
  EXPECT_TRUE(has_key(r.first, "table_gap_pt"));
  EXPECT_EQ(befores(r.out), (std::vector<std::string>{"0", "480", "480", "480"}));
  auto pkg = ooxml::Package::open(r.out);
  ooxml::Document doc(*pkg);
  for (const ooxml::Paragraph& p : doc.paragraphs()) {
    if (p.text() != "正文在表格之前。") {
      EXPECT_EQ(p.properties().spacing_attr("after").value_or("0"), "0") << p.text();
    }
  }
  EXPECT_TRUE(non_passing(r.after.findings, "table_gap").empty());
  EXPECT_FALSE(has_key(r.second, "table_gap_pt"));
  EXPECT_EQ(testing::text_lines(r.out), testing::text_lines(r.in));
}

TEST(CaptionTableGap, CaptionsThatAllHoldAGapAreLeftToTheGap) {
  testing::TempDir dir;
  const TargetProfile t = apa_with_caption_spacing();
  const Round r = fix_twice(tables_only_paper(), t, dir);
  EXPECT_FALSE(has_key(r.first, "caption_space_before_pt"));
  EXPECT_TRUE(has_key(r.first, "table_gap_pt"));
  EXPECT_EQ(befores(r.out), (std::vector<std::string>{"0", "480", "0", "480"}));
  const std::vector<Finding> caps = of_dim(r.after.findings, "caption_space_before");
  ASSERT_EQ(caps.size(), 1u);
  EXPECT_EQ(caps[0].severity, Severity::Info);
  EXPECT_EQ(caps[0].actual,
            "Every caption stands next to a table, so its space before is the gap around the table");
  EXPECT_TRUE(non_passing(r.after.findings, "table_gap").empty());
  EXPECT_TRUE(r.second.at(core::Value("applied")).as_dict().empty());
}

TEST(CaptionTableGap, WithoutAGapRuleEveryCaptionTakesItsOwnSpacing) {
  testing::TempDir dir;
  TargetProfile t;  // no specification and no gap: nothing claims the space above the caption block
  t.caption_space_before_pt = 6.0;
  t.resolution.set("caption_space_before_pt", "user");
  const Round r = fix_twice(mixed_paper(), t, dir);
  EXPECT_TRUE(has_key(r.first, "caption_space_before_pt"));
  EXPECT_FALSE(has_key(r.first, "table_gap_pt"));
  EXPECT_EQ(befores(r.out), (std::vector<std::string>{"0", "120", "0", "0", "0", "120", "0", "120", "0"}));
  expect_all_pass(of_dim(r.after.findings, "caption_space_before"), "caption space before");
  EXPECT_TRUE(r.second.at(core::Value("applied")).as_dict().empty());
}

// A paragraph of the reference list that stands right above a table (a plan after the works cited) holds the
// table's gap below it: the reference step's spacing leaves that side, so one fix settles the copy.
TEST(CaptionTableGap, AReferenceListLineAboveATableKeepsTheGap) {
  testing::TempDir dir;
  const TargetProfile t = targets::target_from_spec("APA-Student");
  // Entries with no year: the check warns on the list, so each fix runs the reference step.
  const std::string paper = testing::p("Body text of the paper. It ends here.", ZERO) +
                            testing::heading(1, "Works Cited") +
                            testing::p("Doe, Jane. A Book About Schools. Press.", ZERO) +
                            testing::p("Roe, Richard. An Article on Media. Journal.", ZERO) +
                            testing::p("Timetable of the project, one goal every two weeks", ZERO) + TABLE;
  const Round r = fix_twice(paper, t, dir);
  EXPECT_TRUE(has_key(r.first, "table_gap_pt"));
  auto after_of_timetable = [](const std::string& docx) {
    auto pkg = ooxml::Package::open(docx);
    ooxml::Document doc(*pkg);
    for (const ooxml::Paragraph& p : doc.paragraphs())
      if (p.text().starts_with("Timetable")) return p.properties().spacing_attr("after").value_or("");
    return std::string("missing");
  };
  EXPECT_EQ(after_of_timetable(r.out), "480");
  EXPECT_TRUE(non_passing(r.after.findings, "table_gap").empty());
  // The second fix's reference step changes nothing, so it leaves no result in the record.
  EXPECT_EQ(after_of_timetable(r.again), "480");
  EXPECT_FALSE(r.second.contains(core::Value("reference_entry_count")));
}

TEST(CaptionTableGap, TheCaptionsThatHoldAGapAreTheOnesTheGapStepWrites) {
  // Blank line above the caption block, a caption style on a title line, a page break below; text too long
  // to be a caption's title line above the next table, two captions below it.
  const std::string long_text(130, 'x');
  auto l = load_body(testing::p("Text.") + testing::p("") + testing::p("Table 1") +
                         testing::p("Title line", style_ref("Caption")) + TABLE +
                         testing::p("Figure 2. Below, but after a page break", R"(<w:pageBreakBefore/>)") +
                         testing::p(long_text) + TABLE + testing::p("Figure 3. Directly below") +
                         testing::p("Figure 4. Second caption below"),
                     testing::basic_styles() + pstyle("Caption", "caption"));
  const auto held = reader::table_gap_captions(*l.doc);
  std::vector<std::string> texts;
  for (const auto& p : l.paras())
    if (held.contains(p.element())) texts.push_back(p.text());
  EXPECT_EQ(texts, (std::vector<std::string>{"Table 1", "Figure 3. Directly below"}));

  // The caption step leaves exactly those alone when told to; the gap step then writes exactly those.
  EXPECT_TRUE(apply_caption_spacing_pt(*l.doc, 6.0, std::nullopt, true));
  const TableGapResult gap = apply_table_gap(*l.doc, 24.0, 12.0);
  EXPECT_EQ(gap.paragraphs, 3);  // "Table 1", the long text above the second table, "Figure 3"
  std::vector<std::string> sb;
  for (const auto& p : l.paras()) sb.push_back(p.properties().spacing_attr("before").value_or(""));
  EXPECT_EQ(sb, (std::vector<std::string>{"", "", "480", "120", "120", "", "480", "120"}));
}

}  // namespace
}  // namespace tess::engine::fixer::test
