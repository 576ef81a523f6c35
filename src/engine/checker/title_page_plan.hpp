// The title-page expectations that the checker, the fixer's title-page layout step and the change preview
// share: the expected-text sentence, the spacing plan in points and lines, and the student title-page
// elements the author block seems to lack.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/value.hpp"

namespace tess::engine::targets {
struct TargetProfile;
struct StyleSpec;
}  // namespace tess::engine::targets
namespace tess::engine::reader {
struct DocumentProfile;
}  // namespace tess::engine::reader

namespace tess::engine::checker {

// Where the title sits and how the title page is spaced. An unset item is not regulated: neither the
// checker nor the fixer may judge or write it.
struct TitlePageSpacingPlan {
  std::optional<double> unit_pt{};                          // points per body line
  double tolerance_lines = 0.0;                             // tolerance in lines
  bool baseline = false;                                    // the user chose a built-in style
  std::optional<std::pair<double, double>> before{};        // space above the title, points (lowest, highest)
  std::optional<std::pair<double, double>> before_lines{};  // the same in lines
  std::optional<std::pair<double, double>> after{};         // gap between title and author block, points
  std::optional<double> after_lines{};                      // that gap in lines
  bool author_zero = false;                                 // no extra spacing between the other elements

  // {"unit_pt", "tolerance_lines", "baseline", "before", "before_lines", "after", "after_lines",
  //  "author_zero"}; pairs as two-element lists, unset items as None.
  core::Value to_value() const;
  bool operator==(const TitlePageSpacingPlan&) const = default;
};

// The expected text of the title-page finding from its expectation mapping (target field name -> value):
// "title centered, title not bold, title 16 pt"; empty without expectations.
std::string tp_expected_text(const core::Dict& vals);

// The one spacing computation for checker, fixer and preview. `spec` is the specification resolved for the
// target.
TitlePageSpacingPlan title_page_spacing_plan(const targets::TargetProfile& target,
                                             const targets::StyleSpec& spec,
                                             const reader::DocumentProfile& prof);

// For a student title page: "course number and name", "instructor name", "assignment due date" where the
// author block shows none. Empty for other title pages and for an empty author block.
std::vector<std::string> title_page_missing_elements(const reader::DocumentProfile& prof,
                                                     const targets::StyleSpec& spec);

}  // namespace tess::engine::checker
