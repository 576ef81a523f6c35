/*
 * Tests the check pass as a whole: its phase table, the order in which findings come out, and how
 * the context tells where a requirement came from. The order test sends one profile and target
 * through check_profile and compares the filtered findings as text. Single phases are tested
 * elsewhere through run_phases, which builds the same context type.
 */
#include <set>

#include "check_fixture.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

TEST(CheckPass, PhaseTableHasEveryPhaseOnce) {
  const auto& phases = CHECK_PHASES();
  EXPECT_EQ(phases.size(), 49u);
  std::set<std::string_view> names;
  // A set drops duplicates, so equal sizes below prove that no name and no function occurs twice.
  // The three position checks then pin the first, the fourteenth and the last phase.
  std::set<CheckPhaseFn> fns;
  for (const CheckPhase& p : phases) {
    names.insert(p.name);
    fns.insert(p.run);
  }
  EXPECT_EQ(names.size(), phases.size());
  EXPECT_EQ(fns.size(), phases.size());
  EXPECT_EQ(phases.front().run, &check_margins);
  EXPECT_EQ(phases[13].run, &check_title_page_format);
  EXPECT_EQ(phases.back().run, &check_mla_first_page_heading);
}

// Keeps the findings of the given dimensions, in list order.
std::vector<std::string> dims(const std::vector<Finding>& findings, std::set<std::string> keep) {
  std::vector<std::string> out;
  for (const Finding& f : findings)
    if (keep.count(f.dimension)) out.push_back(f.dimension + ": " + f.message);
  return out;
}

TEST(CheckPass, FindingsFollowThePhaseOrder) {
  TargetProfile target;
  target.spec_key = "APA-Student";
  // Map insertion order is deliberately the reverse of the pass order.
  target.heading_levels = 3;
  target.page.set("font_family", "Times New Roman");
  target.page.set("line_spacing", 2.0);
  target.page.set("margin_top_in", 1.0);
  target.columns = 1;
  DocumentProfile prof;
  prof.margins.set("top", 1.0);
  prof.font_family = "Arial";
  prof.heading_levels_used = 5;
  prof.title_page.title_page_detected = true;
  prof.title_page.tp_title_alignment = "center";
  prof.title_page.tp_title_bold = true;
  prof.title_page.tp_author_alignment = "center";

  // Snapshot taken before the pass, to show afterwards that grading left the target unchanged.
  const TargetProfile before = target;
  const std::vector<Finding> findings = check_profile(prof, target);
  // "text_new_page" is in the filter but not in the expected list, so the test also fails if such
  // a finding appears for this profile.
  EXPECT_EQ(
      dims(findings, {"margins", "columns", "font", "line_spacing", "heading", "title_page",
                      "title_page_new_page", "title_page_layout", "text_new_page", "title_page_content"}),
      (std::vector<std::string>{
          "margins: top margin",
          "columns: Column layout",
          "font: Body font",
          "line_spacing: Line spacing",
          "heading: Heading levels",
          "title_page: Title page format",
          "title_page_new_page: Title page on its own page",
          "title_page_layout: Title page position and spacing",
          "title_page_content: Title page content",
      }));
  // The target is only read.
  EXPECT_EQ(target.to_value(), before.to_value());
}

// origin() returns the recorded tag, or the caller's fallback when the key has none. is_explicit()
// is false both for a missing key and for one recorded as "spec", so a fallback never makes a
// requirement explicit.
TEST(CheckPass, ContextOrigins) {
  TargetProfile target;
  target.resolution.set("margin_top_in", "template");
  target.resolution.set("columns", "spec");
  const DocumentProfile prof;
  const CheckContext ctx(prof, target);
  EXPECT_EQ(ctx.origin("margin_top_in", "spec"), "template");
  EXPECT_EQ(ctx.origin("paper_size", "school"), "school");
  EXPECT_TRUE(ctx.is_explicit("margin_top_in"));
  EXPECT_FALSE(ctx.is_explicit("columns"));
  EXPECT_FALSE(ctx.is_explicit("paper_size"));
  EXPECT_FALSE(ctx.baseline);
  // The target names no style, and the context resolves that to the spec with key "Other".
  EXPECT_EQ(ctx.spec.key, "Other");
}

}  // namespace
}  // namespace tess::engine::checker
