/*
 * Works out what a title page is expected to look like and puts it into forms other code can use.
 * title_page_spacing_plan combines the target, its style rule and the measured document into one
 * plan, converting ranges given in lines to points, and to_value flattens that plan into a
 * dictionary. The expected-text sentence and the search for missing student elements stand apart
 * from the plan: each reads only its arguments, and no state is kept between calls.
 */
#include "engine/checker/title_page_plan.hpp"

#include <algorithm>

#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/checker/finding.hpp"
#include "engine/checker/grading.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/specs.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::spec_is_baseline;
using targets::StyleSpec;
using targets::TargetProfile;
using targets::TitlePageFormat;

namespace {

core::Value pair_value(const std::optional<std::pair<double, double>>& p) {
  if (!p) return nullptr;
  return core::List{p->first, p->second};
}

core::Value opt_value(const std::optional<double>& d) {
  return d ? core::Value(*d) : core::Value();
}

// An absent key and a key holding None give the same null result, so callers treat both as no
// expectation. False and 0 still count as present.
const core::Value* present(const core::Dict& vals, std::string_view key) {
  const core::Value* v = vals.find(core::Value(key));
  return v && !v->is_none() ? v : nullptr;
}

// The first of a target page value and a measured value that is truthy, as a decimal; `fallback` when
// neither is or when the chosen value is not a number.
double truthy_number(const core::Value& page_value, std::optional<double> measured, double fallback) {
  core::Value chosen = fallback;
  // Zero, like None, is not truthy, so a page value of 0 gives way to the measured value.
  if (core::py_truth(page_value))
    chosen = page_value;
  else if (measured && *measured != 0.0)
    chosen = *measured;
  // A truthy page value that is not a number ends at the fallback; the measured value is not tried
  // again.
  return core::py_float(chosen).value_or(fallback);
}

}  // namespace

core::Value TitlePageSpacingPlan::to_value() const {
  core::Dict d;
  d.set("unit_pt", opt_value(unit_pt));
  d.set("tolerance_lines", tolerance_lines);
  d.set("baseline", baseline);
  d.set("before", pair_value(before));
  d.set("before_lines", pair_value(before_lines));
  d.set("after", pair_value(after));
  d.set("after_lines", opt_value(after_lines));
  d.set("author_zero", author_zero);
  return d;
}

std::string tp_expected_text(const core::Dict& vals) {
  std::vector<std::string> parts;
  // A false flag still adds its "off" phrase, because a stated "not bold" is an expectation too.
  // Only an absent or None entry is left out.
  auto flag = [&](std::string_view key, std::string_view on, std::string_view off) {
    if (const core::Value* v = present(vals, key)) parts.emplace_back(core::py_truth(*v) ? on : off);
  };
  auto number = [&](std::string_view key, std::string_view head) {
    if (const core::Value* v = present(vals, key))
      parts.push_back(std::string(head) + g_text(as_float(*v)) + " pt");
  };
  // The order of these calls is the order of the phrases in the finished sentence.
  flag("title_page_title_centered", "title centered", "title left-aligned");
  flag("title_page_title_bold", "title bold", "title not bold");
  flag("title_page_author_centered", "author/affiliation centered", "author/affiliation not centered");
  number("title_page_space_before_pt", "title space before ");
  number("title_page_space_after_pt", "title space after ");
  number("title_page_title_size_pt", "title ");
  if (const core::Value* v = present(vals, "title_page_title_font"); v && v->is_str() && !v->as_str().empty())
    parts.push_back("title font " + v->as_str());
  return core::join(parts, ", ");
}

TitlePageSpacingPlan title_page_spacing_plan(const TargetProfile& target, const StyleSpec& spec,
                                             const DocumentProfile& prof) {
  TitlePageSpacingPlan plan;
  plan.baseline = spec_is_baseline(target);
  const std::optional<TitlePageFormat>& rule = spec.title_page;
  // Under a school template, the questionnaire or an AI form the user's own setting decides, never the
  // built-in style.
  if (plan.baseline)
    plan.author_zero = rule && rule->zero_extra_spacing.value_or(false);
  else
    plan.author_zero = target.title_page_zero_extra_spacing.value_or(false);
  // Without a title-page rule the unit and all ranges stay unset, but author_zero is already
  // decided, so this return must come after it.
  if (!rule) return plan;

  const double size = truthy_number(target.page_value("font_size_pt"), prof.font_size_pt, 12.0);
  const double spacing = truthy_number(target.page_value("line_spacing"), prof.line_spacing, 1.0);
  // One body line in points: 12 pt type at spacing 2.0 gives 24.
  const double unit = core::round_half_even(size * spacing, 2);
  plan.unit_pt = unit;
  const double tol = rule->title_page_lines_tolerance;
  plan.tolerance_lines = tol;

  // The built-in style words its ranges in lines; an explicit target states exact points instead, which
  // the title-page format check compares.
  if (plan.baseline) {
    if (rule->title_space_before_lines) {
      const double lo = *rule->title_space_before_lines;
      // A maximum below the minimum is raised to it, so the range is never inverted; without a
      // maximum both ends are equal.
      const double hi =
          rule->title_space_before_lines_max ? std::max(lo, *rule->title_space_before_lines_max) : lo;
      plan.before_lines = std::pair{lo, hi};
      // The tolerance widens only the range in points; before_lines keeps the range as stated.
      // With 3 to 4 lines, a tolerance of 0.5 and a unit of 24, the result is 60 to 108 pt.
      plan.before =
          std::pair{core::round_half_even((lo - tol) * unit, 2), core::round_half_even((hi + tol) * unit, 2)};
    }
    if (rule->title_space_after_lines) {
      const double n = *rule->title_space_after_lines;
      plan.after_lines = n;
      // A single line count becomes a range through the tolerance alone: 1 line with 0.5 at 24 pt
      // per line gives 12 to 36 pt.
      plan.after =
          std::pair{core::round_half_even((n - tol) * unit, 2), core::round_half_even((n + tol) * unit, 2)};
    }
  }
  return plan;
}

std::vector<std::string> title_page_missing_elements(const DocumentProfile& prof, const StyleSpec& spec) {
  std::vector<std::string> missing;
  if (spec.title_page_kind != "student") return missing;
  // With no author block text there is nothing to search, so the result is empty instead of naming
  // all three elements.
  if (!prof.title_page.tp_author_block_text || prof.title_page.tp_author_block_text->empty()) return missing;
  const std::string& text = *prof.title_page.tp_author_block_text;
  // Each pattern may match anywhere in the block, so the order of the author's lines does not
  // matter; the result keeps the order of these tests.
  if (!TP_COURSE_RE().contains_match(text)) missing.emplace_back("course number and name");
  if (!TP_INSTRUCTOR_RE().contains_match(text)) missing.emplace_back("instructor name");
  if (!TP_DATE_RE().contains_match(text)) missing.emplace_back("assignment due date");
  return missing;
}

}  // namespace tess::engine::checker
