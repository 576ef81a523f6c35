// Whole fixes of built papers, one block deviation each: the fix writes a copy whose check passes the
// dimension, the words stay, and the copy reads back in python-docx.
#include <gtest/gtest.h>

#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/reader/blocks/blocks_fixture.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer::test {

using checker::Finding;
using checker::run_check;
using checker::Severity;
using targets::TargetProfile;
namespace {

// One row of the table below. The body is raw WordprocessingML, and target edits a default profile
// until that body deviates from it.
struct Case {
  std::string name;
  std::string body;
  std::function<void(TargetProfile&)> target;
  std::vector<std::string> dims;  // dimensions that warn before and pass after
  // Keys of the summary's "applied" record, which can differ from the check's dimension names:
  // caption_size is fixed under caption_font_size_pt. The list is compared whole and in order, so
  // an extra step or a changed order of steps fails the case as well.
  std::vector<std::string> applied;
};

// Builds a paragraph holding a display equation. jc is the equation's own alignment and sz its run
// size in half-points, so "20" means 10 pt. The text in after is raw XML placed behind the
// equation in the same paragraph, which is where the equation number goes.
std::string math(std::string_view jc, std::string_view sz, std::string_view after = "") {
  return R"(<w:p><m:oMathPara><m:oMathParaPr><m:jc m:val=")" + std::string(jc) +
         R"("/></m:oMathParaPr><m:oMath><m:r><w:rPr><w:sz w:val=")" + std::string(sz) +
         R"("/></w:rPr><m:t>E=mc^2</m:t></m:r></m:oMath></m:oMathPara>)" + std::string(after) + "</w:p>";
}

// Records "user" as the source of the named fields. It does not set their values, so a case
// assigns those separately.
void user(TargetProfile& t, std::initializer_list<const char*> fields) {
  for (const char* f : fields) t.resolution.set(f, "user");
}

std::vector<Case> cases() {
  // Rules on all four edges and between rows and columns, so a three-line target has vertical and
  // inner rules to remove. The table that uses it also has an awkward first row: a vMerge without
  // a value continues a merge that no row above started, and a gridSpan of 2 leaves two cells over
  // three columns.
  const std::string ruled = "<w:tblBorders>" + border("top") + border("left") + border("bottom") +
                            border("right") + border("insideH") + border("insideV") + "</w:tblBorders>";
  // The abstract paragraph carries 12 pt before and after (240 twentieths of a point) and a
  // half-inch first-line indent (720 twentieths), all set directly on the paragraph.
  const std::string abstract =
      testing::heading(1, "Abstract") +
      testing::p("This study asks a question.",
                 R"(<w:spacing w:before="240" w:after="240"/><w:ind w:firstLine="720"/>)") +
      testing::p("Keywords: questions") + testing::heading(1, "Method") + testing::p("We asked.");
  // The XML and the profile use different units. Spacing and indents are twentieths of a point,
  // w:sz is half-points and an automatic w:line is 240ths of a line, while the profile holds
  // points, inches and line multiples.
  return {
      {"abstract indent and spacing",
       abstract,
       [](TargetProfile& t) {
         t.spec_key = "APA-Student";
         // Zero is a wanted value here, not an unset one: the indent and both gaps must be
         // reported and then removed.
         t.abstract_first_line_indent_in = 0.0;
         t.abstract_space_before_pt = 0.0;
         t.abstract_space_after_pt = 0.0;
         user(t, {"abstract_first_line_indent_in", "abstract_space_before_pt", "abstract_space_after_pt"});
       },
       {"abstract_indent", "abstract_space_before", "abstract_space_after"},
       // APA also wants the body on a new page after the abstract and the Keywords label in italics.
       {"text_new_page", "abstract_first_line_indent_in", "keywords", "abstract_space_before_pt",
        "abstract_space_after_pt"}},
      {"caption size and spacing",
       testing::p("Figure 1. A chart of results", R"(<w:spacing w:before="0" w:after="0" w:line="240"/>)",
                  R"(<w:sz w:val="24"/>)") +
           testing::p("Body text."),
       [](TargetProfile& t) {
         // The caption is typed at w:sz 24, which is 12 pt, so 10 pt is a deviation; its w:line of
         // 240 is single spacing against the 2.0 wanted below.
         t.caption_font_size_pt = 10.0;
         t.caption_line_spacing = 2.0;
         t.caption_space_before_pt = 12.0;
         t.caption_space_after_pt = 12.0;
         user(t, {"caption_font_size_pt", "caption_line_spacing", "caption_space_before_pt",
                  "caption_space_after_pt"});
       },
       {"caption_size", "caption_spacing", "caption_space_before", "caption_space_after"},
       {"caption_font_size_pt", "caption_line_spacing", "caption_space_before_pt", "caption_space_after_pt"}},
      {"table gap below the minimum",
       testing::p("Text above.", R"(<w:spacing w:after="0"/>)") +
           raw_table({tc("a") + tc("b"), tc("1") + tc("2")}) +
           testing::p("Text below.", R"(<w:spacing w:before="120"/>)"),
       [](TargetProfile& t) { t.spec_key = "APA-Student"; },
       {"table_gap"},
       {"table_gap_pt"}},
      {"vertical and inner rules, merged first-row cells",
       testing::p("Before.") +
           raw_table({tc("", "<w:vMerge/>") + tc("Wide", R"(<w:gridSpan w:val="2"/>)"),
                      tc("a") + tc("1") + tc("2"), tc("b") + tc("3") + tc("4")},
                     ruled) +
           testing::p("After."),
       [](TargetProfile& t) { t.table_lines = "three_line"; },
       {"table_lines"},
       {"table_lines"}},
      {"display equation alignment, size and number position",
       testing::p("As shown,") + math("left", "20", "<w:r><w:tab/></w:r><w:r><w:t>(1)</w:t></w:r>") +
           testing::p("where E is energy."),
       [](TargetProfile& t) {
         // The equation starts at the left in 10 pt, with its number one tab behind it.
         t.equation_alignment = "center";
         t.equation_size_pt = 12.0;
         t.equation_number_position = "right";
       },
       {"equation_alignment", "equation_size", "equation_number_position"},
       {"equation_alignment", "equation_size_pt", "equation_number_position"}},
      {"caption label bold and title italic",
       testing::p("Text before.") + testing::p("Table 1") + testing::p("Mean Scores by Group") +
           raw_table({tc("a") + tc("b"), tc("1") + tc("2")}) + testing::p("Text after."),
       [](TargetProfile& t) { t.spec_key = "APA-Student"; },
       {"caption_label_bold", "caption_title_italic"},
       // The label and its title keep with the table.
       {"caption_typography", "table_gap_pt", "kept_with_next"}},
      {"contents heading spacing",
       testing::p("Contents", R"(<w:pStyle w:val="TOCHeading"/><w:spacing w:before="0" w:after="0"/>)") +
           testing::p("Introduction\t1", R"(<w:pStyle w:val="TOC1"/>)") +
           testing::heading(1, "Introduction") + testing::p("Text."),
       [](TargetProfile& t) {
         // The heading has direct spacing of 0 on both sides, so both values deviate.
         t.toc_heading_space_before_pt = 24.0;
         t.toc_heading_space_after_pt = 12.0;
         user(t, {"toc_heading_space_before_pt", "toc_heading_space_after_pt"});
       },
       {"toc_heading_space_before", "toc_heading_space_after"},
       {"toc_heading_space_before_pt", "toc_heading_space_after_pt"}},
  };
}

TEST(BlockFixDocx, EachDeviationIsFixedAndTheCopyPassesItsCheck) {
  // All cases share one style sheet, though only the contents case refers to the two TOC styles.
  const std::string styles =
      testing::basic_styles() + pstyle("TOC1", "toc 1") + pstyle("TOCHeading", "TOC Heading");
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(styles).body(c.body);
    testing::TempDir dir;
    const std::string in = dir.file("paper.docx"), out = dir.file("paper_fixed.docx");
    b.write(in);
    TargetProfile t;
    c.target(t);
    const std::vector<Finding> before = run_check(in, t).findings;
    // Without this step a body that never deviated would pass the final check and prove nothing.
    for (const std::string& dim : c.dims) expect_fixable(of_dim(before, dim), dim);

    // The fix receives the findings asserted above and the same profile, so both checks and the
    // fix measure against one target.
    const fixer::FixSummary summary = fixer::fix_docx(in, out, t, &before);
    std::vector<std::string> applied;
    for (const auto& [k, v] : summary.at(core::Value("applied")).as_dict())
      applied.push_back(core::py_str(k));
    EXPECT_EQ(applied, c.applied);

    // The copy is checked from its saved file, so the result covers writing the package as well as
    // the edits.
    const std::vector<Finding> after = run_check(out, t).findings;
    // Every finding left passes (the typography checks report only what is wrong).
    for (const std::string& dim : c.dims)
      for (const Finding& f : of_dim(after, dim))
        EXPECT_EQ(f.severity, Severity::Pass) << dim << ": " << f.actual;
    EXPECT_EQ(testing::text_lines(out), testing::text_lines(in));
    if (testing::python_docx_available()) {
      // The path goes in as an argument, quoted for the shell, and 2>&1 puts a Python traceback
      // into the failure message. Counting paragraphs and tables makes python-docx walk the body;
      // only the exit status is judged.
      auto r = testing::run_command(std::string(testing::SYSTEM_PYTHON) + " -c " +
                                    testing::shell_quote("import docx,sys\nd = docx.Document(sys.argv[1])\n"
                                                         "print(len(d.paragraphs), len(d.tables))\n") +
                                    " " + testing::shell_quote(out) + " 2>&1");
      EXPECT_EQ(r.status, 0) << r.output;
    }
  }
}

}  // namespace
}  // namespace tess::engine::fixer::test
