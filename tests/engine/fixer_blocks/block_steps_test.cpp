// The block steps of a fix, run in the fix's own step order on a built paper with every block deviation:
// each dimension passes the check of the copy, `applied` holds exactly the steps that changed something, and
// the words stay. Then the gates, value by value.
#include <gtest/gtest.h>

#include "engine/fixer/decide/finding_gates.hpp"
#include "engine/fixer/fix_steps.hpp"
#include "engine/fixer/formatters/block_steps.hpp"
#include "engine/fixer/formatters/table_gap.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/reader/blocks/blocks_fixture.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::fixer::test {

using checker::Finding;
using checker::FixAction;
using checker::run_check;
using checker::Severity;
using targets::resolve_spec;
using targets::TargetProfile;
namespace {

using namespace fixer;

// Builds one paragraph that holds a display equation justified as `jc`, with zero space around it
// and text of 10 pt (`w:sz` counts half-points, so 20 is 10 pt). `after` is raw XML placed behind
// the equation inside the same paragraph, which is how an equation number gets onto the equation's
// line.
std::string math_para(std::string_view jc, std::string_view after = "") {
  return R"(<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr><m:oMathPara><m:oMathParaPr><m:jc m:val=")" +
         std::string(jc) +
         R"("/></m:oMathParaPr><m:oMath><m:r><w:rPr><w:sz w:val="20"/></w:rPr><m:t>x=1</m:t></m:r>)"
         "</m:oMath></m:oMathPara>" +
         std::string(after) + "</w:p>";
}

// Each part is built to miss the value in every_block_target. Spacing and indents are in
// twentieths of a point: the abstract's 240 before is 12 pt against 6, and its first line of 720
// is half an inch against 0. When a target value changes, keep the paper's value different, or
// that dimension has nothing to fix.
std::string every_block_paper() {
  // Lines on all four sides and between all rows and columns, so the table cannot already count as
  // "three_line".
  const std::string ruled = "<w:tblBorders>" + border("top") + border("left") + border("bottom") +
                            border("right") + border("insideH") + border("insideV") + "</w:tblBorders>";
  // 120 twentieths are 6 pt above and below the text of each cell, against the target's 0 for the
  // table.
  const std::string cell_spacing = R"(<w:spacing w:before="120" w:after="120"/>)";
  // The paragraphs around the table have zero space on the sides that face it: the body text
  // above, the "Table 1" caption and the body text below. The gap therefore starts at 0 pt against
  // the wanted 12, and the gap step has to write it.
  return testing::p("Effects of Sleep", R"(<w:pStyle w:val="Title"/>)") + testing::heading(1, "Abstract") +
         para_xml(
             R"(<w:spacing w:before="240" w:after="240"/><w:ind w:firstLine="720"/><w:jc w:val="left"/>)",
             testing::run("We studied sleep.", R"(<w:sz w:val="24"/>)")) +
         testing::p("Keywords: sleep, memory") +
         testing::p("Contents", style_ref("TOCHeading") + R"(<w:spacing w:before="0" w:after="0"/>)") +
         testing::p("Introduction\t1", style_ref("TOC1")) + testing::heading(1, "Introduction") +
         testing::p("Body text before the table.", R"(<w:spacing w:after="0"/>)") +
         testing::p("Table 1", R"(<w:spacing w:before="0" w:after="0"/>)", R"(<w:sz w:val="24"/>)") +
         raw_table({"<w:tc>" + testing::p("Group", cell_spacing) + "</w:tc><w:tc>" +
                        testing::p("Mean", cell_spacing) + "</w:tc>",
                    "<w:tc>" + testing::p("a", cell_spacing) + "</w:tc><w:tc>" +
                        testing::p("1", cell_spacing) + "</w:tc>"},
                   ruled) +
         testing::p("Body text after the table.", R"(<w:spacing w:before="0"/>)") +
         math_para("left", "<w:r><w:tab/></w:r><w:r><w:t>(1)</w:t></w:r>") + testing::p("Closing text.");
}

// Values chosen against every_block_paper, such as a caption of 8 pt where the paper has 12, and
// an equation of 12 pt where it has 10. The abstract's size, weight, alignment and space after are
// not set here; they come from the specification named by `spec_key`.
TargetProfile every_block_target() {
  TargetProfile t;
  t.spec_key = "IEEE-Conference";  // expects an abstract: 9 pt, bold, justified, 10 pt after
  t.abstract_first_line_indent_in = 0.0;
  t.abstract_space_before_pt = 6.0;
  t.caption_font_size_pt = 8.0;
  // No caption space before: above a table the gap step owns the caption block's space before.
  t.caption_space_after_pt = 6.0;
  t.table_space_before_pt = 0.0;
  t.table_space_after_pt = 0.0;
  t.table_lines = "three_line";
  t.table_gap_pt = 12.0;
  t.equation_alignment = "center";
  t.equation_size_pt = 12.0;
  t.equation_space_before_pt = 6.0;
  t.equation_space_after_pt = 6.0;
  t.equation_line_spacing = 1.0;
  t.equation_number_position = "right";
  t.toc_heading_space_before_pt = 12.0;
  t.toc_heading_space_after_pt = 12.0;
  // Only these eight fields are recorded as the user's choice. The table lines, the table gap and
  // the equation fields are set without such a record, and the test still expects them to be
  // fixed.
  for (const char* f : {"abstract_first_line_indent_in", "abstract_space_before_pt", "caption_font_size_pt",
                        "caption_space_after_pt", "table_space_before_pt", "table_space_after_pt",
                        "toc_heading_space_before_pt", "toc_heading_space_after_pt"})
    t.resolution.set(f, "user");
  return t;
}

// Names as findings and gates use them. The record of a fix uses other keys, mostly the target's
// field names: "abstract_indent" here is "abstract_first_line_indent_in" in `applied`.
const std::vector<std::string_view> BLOCK_DIMS = {"abstract",
                                                  "abstract_indent",
                                                  "abstract_space_before",
                                                  "caption_size",
                                                  "caption_space_after",
                                                  "table_space_before",
                                                  "table_space_after",
                                                  "table_lines",
                                                  "table_gap",
                                                  "equation_alignment",
                                                  "equation_size",
                                                  "equation_space_before",
                                                  "equation_space_after",
                                                  "equation_line_spacing",
                                                  "equation_number_position",
                                                  "toc_heading_space_before",
                                                  "toc_heading_space_after"};

// The check reads the file on disk while the steps edit the document loaded in memory, so the
// input file stays as built and the result has to be saved before it can be checked.
TEST(BlockSteps, EveryBlockDeviationPassesTheCheckOfTheCopy) {
  testing::DocxBuilder b;
  // The contents heading and entry in the paper refer to these two styles by id, so they have to
  // be defined here.
  b.styles(testing::basic_styles() + pstyle("TOC1", "toc 1") + pstyle("TOCHeading", "TOC Heading"))
      .body(every_block_paper());
  FixedPaper paper(b);
  const TargetProfile t = every_block_target();
  const std::vector<Finding> before = run_check(paper.input(), t).findings;
  // Proves that each dimension really starts out wrong and fixable. Without this, a dimension that
  // already passed would make the check of the copy meaningless.
  for (std::string_view dim : BLOCK_DIMS) {
    SCOPED_TRACE(std::string(dim));
    bool fixable = false;
    for (const Finding& f : before)
      if (f.severity != Severity::Pass && f.fix && f.fix->dimension == dim) fixable = true;
    EXPECT_TRUE(fixable);
  }
  std::vector<std::string> texts_before;
  for (const auto& p : paper.doc().paragraphs()) texts_before.push_back(p.text());

  FixContext ctx(paper.doc(), t, resolve_spec(t), before);
  // Opens the gates for the dimensions the findings ask for. With an empty set a gated step does
  // nothing, as the first case of the gates test shows for the table lines.
  ctx.fix_dims = *fix_dimensions(&before);
  // The list may hold entries without a function, and calling one of those would crash.
  for (const FixStep& step : default_fix_steps())
    if (step.run != nullptr) step.run(ctx);

  std::vector<std::string> keys;
  for (const auto& [k, v] : ctx.applied) keys.push_back(core::py_str(k));
  // The order counts too: the keys stand in the order they were recorded, not sorted, so moving a
  // step breaks this list. The gap comes after the caption and table spacing. Seventeen keys match
  // the dimensions, and "kept_with_next" is the one extra.
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "abstract", "abstract_first_line_indent_in", "abstract_space_before_pt",
                      "caption_font_size_pt", "caption_space_after_pt", "table_space_before_pt",
                      "table_space_after_pt", "table_lines", "equation_alignment", "equation_size_pt",
                      "equation_space_before_pt", "equation_space_after_pt", "equation_line_spacing",
                      "equation_number_position", "toc_heading_space_before_pt", "toc_heading_space_after_pt",
                      // the table's title now keeps with its table
                      "table_gap_pt", "kept_with_next"}));
  // The abstract is recorded as one nested mapping, not one key per property. The paper had 12 pt,
  // left aligned, with 12 pt after.
  EXPECT_EQ(core::py_repr(ctx.applied.at(core::Value("abstract"))),
            "{'size_pt': 9.0, 'bold': True, 'alignment': 'justify', 'space_after_pt': 10.0}");

  const std::vector<Finding> after = run_check(paper.save(), t).findings;
  for (std::string_view dim : BLOCK_DIMS) {
    SCOPED_TRACE(std::string(dim));
    // Only Pass will do here; even an Info finding fails the test.
    for (const Finding& f : of_dim(after, dim))
      EXPECT_EQ(f.severity, Severity::Pass) << f.message << ": " << f.actual;
  }
  std::vector<std::string> texts_after;
  for (const auto& p : paper.doc().paragraphs()) texts_after.push_back(p.text());
  // Compares whole lists, so a paragraph that was added, dropped or moved fails just like a
  // changed word.
  EXPECT_EQ(texts_after, texts_before);

  // A second fix of the copy finds nothing to do.
  FixContext again(paper.doc(), t, resolve_spec(t), after);
  // Reuses the first fix's dimensions instead of deriving them from `after`, whose findings now
  // pass. The gates stay open, so an empty record means the steps looked and found nothing to
  // change.
  again.fix_dims = ctx.fix_dims;
  for (const FixStep& step : default_fix_steps())
    if (step.run != nullptr) step.run(again);
  EXPECT_TRUE(again.applied.empty()) << core::py_repr(core::Value(again.applied));
}

// Runs one step on a fresh copy of the paper with the given fix dimensions and findings.
core::Dict run_step(void (*step)(FixContext&), const TargetProfile& t,
                    std::set<std::string, std::less<>> dims, const std::vector<Finding>& findings = {}) {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles() + pstyle("TOC1", "toc 1") + pstyle("TOCHeading", "TOC Heading"))
      .body(every_block_paper());
  // `ctx` works on the document held by `l`, so `l` has to live until the record is returned.
  auto l = load(b);
  FixContext ctx(*l.doc, t, resolve_spec(t), findings);
  // Set directly rather than derived from the findings, so a case can open a gate without
  // supplying any finding.
  ctx.fix_dims = std::move(dims);
  step(ctx);
  return ctx.applied;
}

// The severity is Info on purpose: the abstract step must take its values from a finding's fix
// action even when the finding is no failure. `value` may be of any kind, so cases can pass text
// or an empty mapping.
Finding abstract_finding(core::Value value) {
  return Finding{.dimension = "abstract",
                 .severity = Severity::Info,
                 .fix = FixAction{.dimension = "abstract", .value = value}};
}

TEST(BlockSteps, GatesAndRecordedValues) {
  const TargetProfile t = every_block_target();
  // "note" has an empty value and is no part of the abstract's format, so it must be missing from
  // the expected record.
  const core::Dict full{{"size_pt", core::Value(9.0)}, {"bold", core::Value(true)}, {"note", core::Value()}};
  // `applied` is the printed form of the whole record, so "{}" means that the step recorded
  // nothing at all.
  struct Case {
    std::string name;
    void (*step)(FixContext&);
    TargetProfile target;
    std::set<std::string, std::less<>> dims;
    std::vector<Finding> findings;
    std::string applied;
  };
  // Each variant changes a single field of `t`, so a different result can only come from that
  // field.
  TargetProfile other_lines = t;
  other_lines.table_lines = "grid";
  TargetProfile right_aligned = t;
  right_aligned.equation_alignment = "right";
  TargetProfile no_number = t;
  no_number.equation_number_position = "none";
  TargetProfile no_indent = t;
  no_indent.abstract_first_line_indent_in.reset();
  // In the second case the walk passes a finding without a fix and one whose value is text, takes
  // the mapping with 9.0, and never reaches the one with 20. In the last case the two paragraphs
  // are the caption above the table and the text below it, each given its side of the 12 pt gap.
  const std::vector<Case> cases = {
      {"no gate, no change", step_table_lines, t, {}, {}, "{}"},
      {"abstract: first mapping wins, any severity, the parts it wrote recorded",
       step_abstract,
       t,
       {"abstract"},
       {Finding{.dimension = "abstract"}, abstract_finding(core::Value("text")),
        abstract_finding(core::Value(full)),
        abstract_finding(core::Value(core::Dict{{"size_pt", core::Value(20)}}))},
       "{'abstract': {'size_pt': 9.0, 'bold': True}}"},
      {"abstract: an empty first mapping ends the walk",
       step_abstract,
       t,
       {"abstract"},
       {abstract_finding(core::Value(core::Dict{})), abstract_finding(core::Value(full))},
       "{}"},
      {"abstract indent needs the target value",
       step_abstract_indent,
       no_indent,
       {"abstract_indent"},
       {},
       "{}"},
      {"abstract indent records the target value",
       step_abstract_indent,
       t,
       {"abstract_indent"},
       {},
       "{'abstract_first_line_indent_in': 0.0}"},
      {"one side asked: only that side",
       step_abstract_spacing,
       t,
       {"abstract_space_before"},
       {},
       "{'abstract_space_before_pt': 6.0}"},
      {"a side the target leaves unset is not passed",
       step_caption_spacing,
       t,
       {"caption_space_before", "caption_space_after"},
       {},
       "{'caption_space_after_pt': 6.0}"},
      {"equation sides: both recorded even when one changed",
       step_equation_spacing,
       t,
       {"equation_space_before", "equation_space_after"},
       {},
       "{'equation_space_before_pt': 6.0, 'equation_space_after_pt': 6.0}"},
      {"table lines other than three_line", step_table_lines, other_lines, {"table_lines"}, {}, "{}"},
      {"equation alignment right", step_equation_alignment, right_aligned, {"equation_alignment"}, {}, "{}"},
      {"equation number none",
       step_equation_number_position,
       no_number,
       {"equation_number_position"},
       {},
       "{}"},
      {"equation size as a real number",
       step_equation_size,
       t,
       {"equation_size"},
       {},
       "{'equation_size_pt': 12.0}"},
      {"table gap record",
       step_table_gap,
       t,
       {"table_gap"},
       {},
       "{'table_gap_pt': {'changed': True, 'tables': 1, 'paragraphs': 2, 'gap_pt': 12.0}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing printed text also pins the number type and the key order: 12 in place of 12.0
    // would fail.
    EXPECT_EQ(core::py_repr(core::Value(run_step(c.step, c.target, c.dims, c.findings))), c.applied);
  }
}

}  // namespace
}  // namespace tess::engine::fixer::test
