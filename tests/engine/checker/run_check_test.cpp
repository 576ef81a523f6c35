/*
 * Runs the whole check on .docx files on disk and asserts on the order of the findings. One test
 * builds its document with the fixture builder, one writes plain text under a .docx name, and one
 * has the make-sample program create a paper. The built and sampled papers go through a shared
 * filter that keeps the ranked dimensions and checks their order, so findings of other dimensions
 * can come and go without breaking these tests.
 */
#include "engine/checker/run_check.hpp"
#include "tess_build_paths.hpp"

#include <gtest/gtest.h>

#include <map>

#include "engine/checker/check_pass.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace tess::engine::checker {

using reader::DocxReadError;
using targets::target_from_spec;
using targets::TargetProfile;
namespace {

using namespace tess::testing;

// The rank of each dimension the first eighteen phases append, in pass order.
const std::map<std::string, int>& early_rank() {
  // Space before and space after share rank 10, so they may appear in either order. The numbers
  // only need to grow with the pass order, so the gap at 13 does no harm.
  static const std::map<std::string, int> rank = {{"margins", 1},
                                                  {"columns", 2},
                                                  {"paper_size", 3},
                                                  {"font", 4},
                                                  {"font_size", 5},
                                                  {"line_spacing", 6},
                                                  {"alignment", 7},
                                                  {"first_line_indent", 8},
                                                  {"header_distance", 9},
                                                  {"space_before", 10},
                                                  {"space_after", 10},
                                                  {"doc_title", 11},
                                                  {"heading", 12},
                                                  {"title_page", 14},
                                                  {"title_page_new_page", 15},
                                                  {"title_page_layout", 16},
                                                  {"text_new_page", 17},
                                                  {"title_page_content", 18}};
  return rank;
}

// The findings of those dimensions appear in pass order; returns them for closer checks.
std::vector<Finding> early_in_order(const std::vector<Finding>& findings) {
  std::vector<Finding> early;
  int last = 0;
  for (const Finding& f : findings) {
    const auto it = early_rank().find(f.dimension);
    if (it == early_rank().end()) continue;
    // Equal ranks pass because one dimension may give several findings, as the four margins do.
    // The check does not stop on failure: ranks 1, 4, 2, 3 report only the 2, since the 3 is then
    // compared with 2.
    EXPECT_GE(it->second, last) << f.dimension << ": " << f.message;
    last = it->second;
    early.push_back(f);
  }
  return early;
}

TEST(RunCheck, BuiltFixtureGivesFindingsInPhaseOrder) {
  DocxBuilder b;
  b.styles(basic_styles());
  b.body(heading(1, "Introduction"));
  // The first-line indent of 720 is in twentieths of a point, which makes 36 pt or half an inch.
  for (int i = 0; i < 4; ++i)
    b.body(p("A body paragraph with enough words in it to count as running text of the paper, number " +
                 std::to_string(i) + ".",
             "<w:jc w:val=\"left\"/><w:ind w:firstLine=\"720\"/>"));
  b.body(heading(2, "Method"));
  const std::string path = test_temp_dir().file("run_check_fixture.docx");
  b.write(path);

  const TargetProfile target = target_from_spec("APA-Student");
  const CheckResult result = run_check(path, target);
  const std::vector<Finding> early = early_in_order(result.findings);
  // Must be fatal, since the lines below index the first four entries.
  ASSERT_GE(early.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(early[i].dimension, "margins");
  // The margins come first, in the order top, bottom, left, right.
  EXPECT_EQ(early[0].message, "top margin");
  EXPECT_EQ(early[1].message, "bottom margin");
  EXPECT_EQ(early[2].message, "left margin");
  EXPECT_EQ(early[3].message, "right margin");
  // The returned profile alone must be enough to reproduce the findings, so run_check may not add
  // or reorder any outside check_profile.
  EXPECT_EQ(result.findings, check_profile(result.profile, target));
}

TEST(RunCheck, UnreadableDocumentRaisesTheReadError) {
  const std::string path = test_temp_dir().file("not_a_docx.docx");
  write_file(path, "plain text, not a package");
  try {
    run_check(path, target_from_spec("MLA"));
    // Reached only if run_check returns normally. An exception of another type passes the catch
    // below and fails the test too.
    FAIL() << "no read error";
  } catch (const DocxReadError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Cannot read the Word document: ")) << e.what();
  }
}

TEST(RunCheck, SamplePaper) {
  const std::string path = test_temp_dir().file("sample_apa.docx");
  // Standard error is merged into the output so that the assertion below can show why the program
  // failed.
  const CommandResult made = run_command(std::string(TESS_BINARY_DIR) + "/make-sample --out " +
                                         shell_quote(path) + " --style apa 2>&1");
  ASSERT_EQ(made.status, 0) << made.output;
  const CheckResult result = run_check(path, target_from_spec("APA-Student"));
  const std::vector<Finding> early = early_in_order(result.findings);
  ASSERT_FALSE(early.empty());
  EXPECT_EQ(early.front().dimension, "margins");
}

}  // namespace
}  // namespace tess::engine::checker
