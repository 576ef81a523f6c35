// Entry points and frame of the change list: language, gates, the soft-break line, the order of the
// sections, the notes and the no-change message; the line convention shared by the sections.
#include "engine/fixer/preview/preview.hpp"

#include <cmath>
#include <exception>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/decide/running_head.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/preview/change_context.hpp"

namespace tess::engine::fixer {

using checker::CheckResult;
using checker::Finding;
using checker::run_check;
using reader::DocumentProfile;
using targets::TargetProfile;

std::string plain(const core::Value& v) {
  return core::py_str(v);
}

std::optional<std::string> diff_line(std::string_view label, const core::Value& cur, const core::Value& exp,
                                     std::string_view unit, std::string_view lang) {
  return diff_line(label, cur, exp, unit, lang, WrittenAs::Exact);
}

std::optional<std::string> diff_line(std::string_view label, const core::Value& cur, const core::Value& exp,
                                     std::string_view unit, std::string_view lang, WrittenAs written) {
  const std::string L = lang_of(lang);
  if (exp.is_none()) return std::nullopt;
  const std::string sep = L == "zh" ? "：" : ": ";
  if (cur.is_none()) {
    const std::string set_to = L == "zh" ? "：将设为 " : ": set to ";
    return std::string(label) + set_to + plain(exp) + std::string(unit);
  }
  const std::optional<double> a = core::py_float(cur);
  const std::optional<double> b = core::py_float(exp);
  if (a && b) {
    if (std::fabs(*a - as_written(*b, written)) <= 1e-6) return std::nullopt;
  } else if (plain(cur) == plain(exp)) {
    return std::nullopt;
  }
  return std::string(label) + sep + plain(cur) + std::string(unit) + " → " + plain(exp) + std::string(unit);
}

std::vector<std::string> compute_changes(const DocumentProfile& prof, const TargetProfile& target,
                                         std::string_view lang, FindingList findings,
                                         std::string_view rh_text, const PlannedFix* plan) {
  ChangeContext cx{.prof = prof,
                   .target = target,
                   .L = lang_of(lang),
                   .findings = findings,
                   .fix_dims = fix_dimensions(findings),
                   .rh_text = rh_text,
                   .plan = plan,
                   .lines = {}};
  // The fix always splits glued paragraphs, so this line passes no gate.
  if (prof.soft_break_splits != 0)
    cx.add(fill(cx.text(SPLIT_PREVIEW), "n", std::to_string(prof.soft_break_splits)));
  add_page_body_lines(cx);
  add_text_width_step_lines(cx);
  add_block_lines(cx);
  add_front_matter_lines(cx);
  add_reference_layout_lines(cx);
  add_heading_lines(cx);
  add_empty_lines_step_lines(cx);
  add_reference_rewrite_line(cx);
  return std::move(cx.lines);
}

std::vector<std::string> compute_changes(const std::string& input_path, const TargetProfile& target,
                                         std::string_view lang) {
  std::optional<reader::OpenedDocx> checked;
  const CheckResult check = run_check(input_path, target, &checked);
  return fix_change_lines(input_path, target, check, lang, nullptr, /*check_is_fresh=*/true, &checked);
}

std::vector<std::string> preview_notes(const DocumentProfile& prof, std::string_view lang) {
  if (prof.table_paragraph_count == 0) return {};
  return {fill(NOTES_TMPL.in(lang_of(lang)), "n", std::to_string(prof.table_paragraph_count))};
}

std::string no_change_text(std::string_view lang) {
  return std::string(NO_CHANGE.in(lang_of(lang)));
}

int manual_edit_count(const std::vector<Finding>& findings) {
  int n = 0;
  for (const Finding& f : findings)
    n += f.severity == checker::Severity::Fail || f.severity == checker::Severity::Warn;
  return n;
}

std::string nothing_to_fix_text(const std::vector<Finding>& findings, std::string_view lang) {
  const int left = manual_edit_count(findings);
  if (left == 0) return no_change_text(lang);
  return fill(MANUAL_EDITS_LEFT.in(lang_of(lang)), "n", std::to_string(left));
}

std::vector<std::string> fix_change_lines(const std::string& input_path, const TargetProfile& target,
                                          const CheckResult& check, std::string_view lang,
                                          std::optional<PlannedFix>* keep_plan, bool check_is_fresh,
                                          std::optional<reader::OpenedDocx>* checked_document) {
  // The running head a fix would write decides its change line; reading it again may fail like any read.
  std::string rh_text;
  for (const Finding& f : check.findings) {
    if (!f.fix || f.fix->dimension != "running_head") continue;
    if (!core::absorb("a running head that cannot be read previews as empty",
                      [&] { rh_text = running_head_text(input_path, target); })) {
      rh_text.clear();
    }
    break;
  }
  // The page and body steps format paragraphs the check does not measure (list items, linked paragraphs,
  // captions) and leave alone some it does: whether such a step changes anything is seen only by running it.
  std::optional<PlannedFix> plan;
  FixOptions options;
  if (check_is_fresh) options.input_profile = &check.profile;
  options.input_document = checked_document;
  core::absorb("a fix that fails in memory leaves every line the comparison gives",
               [&] { plan = plan_fix(input_path, target, &check.findings, nullptr, options); });
  // Steps whose changes cancel out leave a copy identical to the input: nothing to list, nothing to write.
  std::vector<std::string> lines;
  if (!(plan && plan->unchanged))
    lines = compute_changes(check.profile, target, lang, &check.findings, rh_text, plan ? &*plan : nullptr);
  if (keep_plan != nullptr) *keep_plan = std::move(plan);
  return lines;
}

std::vector<std::string> preview_fix(const std::string& input_path, const TargetProfile& target,
                                     std::string_view lang) {
  std::optional<reader::OpenedDocx> checked;
  const CheckResult check = run_check(input_path, target, &checked);
  std::vector<std::string> out =
      fix_change_lines(input_path, target, check, lang, nullptr, /*check_is_fresh=*/true, &checked);
  if (out.empty()) out.push_back(nothing_to_fix_text(check.findings, lang));
  for (std::string& note : preview_notes(check.profile, lang)) out.push_back(std::move(note));
  return out;
}

}  // namespace tess::engine::fixer
