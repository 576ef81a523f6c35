// The reference-list step on a paper without a list, under a school template or a form: a problem where a
// chosen style or a stated rule asks for a list, only a note where nothing does (a template without a list
// of its own states none). With no source at all ("Other" alone) it stays the warning it always was.
#include "check_fixture.hpp"

namespace tess::engine::checker {
namespace {

using testing::run_phases;

TEST(ReferenceList, MissingListIsAProblemOnlyWhereSomethingAsksForOne) {
  struct Case {
    std::string name;
    std::function<void(TargetProfile&)> setup;
    Severity severity;
  };
  const std::vector<Case> cases = {
      {"template or form without any reference rule", [](TargetProfile&) {}, Severity::Info},
      {"no source at all", [](TargetProfile& t) { t.resolution = {}; }, Severity::Warn},
      {"chosen built-in style", [](TargetProfile& t) { t.spec_key = "APA-Student"; }, Severity::Warn},
      {"numbering stated", [](TargetProfile& t) { t.reference_numbered = true; }, Severity::Warn},
      {"style stated", [](TargetProfile& t) { t.reference_style = "custom"; }, Severity::Warn},
      {"hanging indent stated", [](TargetProfile& t) { t.reference_hanging_indent_in = 0.5; },
       Severity::Warn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetProfile target;
    target.source = "template";
    target.page.set("margin_top_in", core::Value(1.0));
    target.resolution.set("margin_top_in", "school");
    c.setup(target);
    const std::vector<Finding> found = run_phases({check_reference_list}, DocumentProfile{}, target);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].dimension, "reference");
    EXPECT_EQ(found[0].severity, c.severity);
    EXPECT_EQ(found[0].actual, "0 entries");
  }
}

}  // namespace
}  // namespace tess::engine::checker
