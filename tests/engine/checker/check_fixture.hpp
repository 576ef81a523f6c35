// Running single phases of the check pass on profiles and targets built in the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/checker/check_pass.hpp"
#include "engine/checker/phases.hpp"

namespace tess::engine::checker {
using reader::DocumentProfile;
using targets::TargetProfile;
}  // namespace tess::engine::checker

namespace tess::engine::checker::testing {

inline std::vector<Finding> run_phases(std::initializer_list<CheckPhaseFn> phases,
                                       const DocumentProfile& prof, const TargetProfile& target) {
  CheckContext ctx(prof, target);
  for (CheckPhaseFn fn : phases) fn(ctx);
  return ctx.findings;
}

// A finding with the six texts and no fix action.
inline Finding F(std::string dimension, Severity severity, std::string message, std::string expected,
                 std::string actual, std::string source) {
  return Finding{.dimension = std::move(dimension),
                 .severity = std::move(severity),
                 .message = std::move(message),
                 .expected = std::move(expected),
                 .actual = std::move(actual),
                 .source = std::move(source)};
}

// One row of a table of profile/target cases: set both up, run the phases, compare every finding.
struct PhaseCase {
  std::string name;
  std::function<void(TargetProfile&, DocumentProfile&)> setup;
  std::vector<Finding> expected;
};

inline void run_cases(std::initializer_list<CheckPhaseFn> phases, const std::vector<PhaseCase>& cases,
                      const std::function<void(TargetProfile&, DocumentProfile&)>& base = {}) {
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TargetProfile target;
    DocumentProfile prof;
    if (base) base(target, prof);
    c.setup(target, prof);
    EXPECT_EQ(run_phases(phases, prof, target), c.expected);
  }
}

inline void set_margins(DocumentProfile& p, std::optional<double> top, std::optional<double> bottom,
                        std::optional<double> left, std::optional<double> right) {
  p.margins.set("top", top);
  p.margins.set("bottom", bottom);
  p.margins.set("left", left);
  p.margins.set("right", right);
}

}  // namespace tess::engine::checker::testing

namespace tess::engine::checker {
// Readable failure output for findings.
inline void PrintTo(const Finding& f, std::ostream* os) {
  *os << "{" << f.dimension << ", " << f.severity.word() << ", \"" << f.message << "\", \"" << f.expected
      << "\", \"" << f.actual << "\", " << f.source << (f.fix ? ", fix " + f.fix->dimension : std::string())
      << "}";
}
}  // namespace tess::engine::checker
