// The JSON check report of a built target, profile and findings, compared with its golden text.

#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/value_json.hpp"
#include "engine/report/json_report.hpp"
#include "support/docx_builder.hpp"

namespace {

using tess::engine::checker::Finding;
using tess::engine::checker::FixAction;
using tess::engine::checker::Severity;
using tess::engine::reader::DocumentProfile;
using tess::engine::targets::SourceConflict;
using tess::engine::targets::TargetProfile;

// Checks the complete JSON text of a check report against a stored golden file. The test fills a
// target, a document profile and two findings by hand, passes them through report_to_json, dumps
// the result with an indent of 2 and compares the strings, so key order, number format and white
// space count as well as the values.
TEST(JsonCheckReport, MatchesTheGoldenText) {
  TargetProfile t;
  t.spec_key = "APA-Student";
  t.page.set("font_size_pt", 11.0);
  t.resolution.set("font_size_pt", "school");
  t.resolution.set("title_page_title_size_pt", "user");
  // The user's 12 is an integer and the school's 11.0 a decimal, so the text covers both kinds of
  // number in one conflict.
  t.conflicts.push_back(SourceConflict{"font_size_pt", {{{"user", 12}, {"school", 11.0}}}});
  t.notes = {"Heads up \u2192 \u6ce8\u610f"};

  DocumentProfile prof;
  prof.margins.set("top", 1.0);
  prof.margins.set("left", 1.25);
  // A side that is present but has no value.
  prof.margins.set("right", std::nullopt);
  prof.margins_inconsistent = true;
  prof.font_family = "Times New Roman";
  prof.font_size_pt = 12.0;
  prof.body_alignment = "left";
  prof.first_line_indent_in = 0.5;
  prof.space_after_pt = 0.0;
  prof.table_paragraph_count = 4;
  prof.heading_levels_used = 2;
  prof.reference_entries = {"A", "B", "C"};

  // The first finding sets its source and a fix; the second leaves these and the expected and
  // actual texts at their defaults.
  const std::vector<Finding> findings = {
      Finding{.dimension = "font_size",
              .severity = Severity::Fail,
              .message = "Body font size",
              .expected = "11.0pt",
              .actual = "12.0pt",
              .source = "school",
              .fix = FixAction{.dimension = "font_size", .value = 11.0}},
      Finding{.dimension = "columns",
              .severity = Severity::Pass,
              .message = "Column layout \u201c\u4e00\u680f\u201d"},
  };
  const std::string text = tess::core::dump_json(
      tess::engine::report::report_to_json("\u8bba\u6587/thesis.docx", t, prof, findings), 2);
  // The path starts at the source tree, so the test does not depend on the working directory.
  const std::string golden = tess::testing::read_file(std::filesystem::path(TESS_SOURCE_DIR) /
                                                      "tests/engine/report/golden/check_report.json");
  EXPECT_EQ(text, golden);
}

}  // namespace
