// Entry points and frame of the change list: language, gates, the soft-break line, the order of the
// sections, the notes and the no-change message; the line convention shared by the sections.
#include "engine/fixer/preview/preview.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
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

// Callers in the preview rule out a none target before calling this, as it has no wording of its
// own for a missing value.
std::string plain(const core::Value& v) {
  return core::py_str(v);
}

// For values that are compared just as the rule gives them, without conversion to a written unit.
std::optional<std::string> diff_line(std::string_view label, const core::Value& cur, const core::Value& exp,
                                     std::string_view unit, std::string_view lang) {
  return diff_line(label, cur, exp, unit, lang, WrittenAs::Exact);
}

// Shared form of a change line. No target gives no line, an unmeasured current value gives "set
// to", and equal values give no line; otherwise current and target stand around an arrow. With
// label "Line spacing", 1.5, 2.5 and unit "x" the result is "Line spacing: 1.5x → 2.5x".
std::optional<std::string> diff_line(std::string_view label, const core::Value& cur, const core::Value& exp,
                                     std::string_view unit, std::string_view lang, WrittenAs written) {
  const std::string L = lang_of(lang);
  if (exp.is_none()) return std::nullopt;
  const std::string sep = L == "zh" ? "：" : ": ";
  if (cur.is_none()) {
    const std::string set_to = L == "zh" ? "：将设为 " : ": set to ";
    return std::string(label) + set_to + plain(exp) + std::string(unit);
  }
  // Numbers are compared as numbers, so the text "12" equals the number 12. If either side does
  // not parse, as with a font name, both are compared as text.
  const std::optional<double> a = core::py_float(cur);
  const std::optional<double> b = core::py_float(exp);
  if (a && b) {
    // Only the target is converted, because the current value was read from a document and already
    // has its written form. Without this a target that cannot be stored exactly would be listed
    // again after every fix. The small tolerance absorbs floating-point noise.
    if (std::fabs(*a - as_written(*b, written)) <= 1e-6) return std::nullopt;
  } else if (plain(cur) == plain(exp)) {
    return std::nullopt;
  }
  return std::string(label) + sep + plain(cur) + std::string(unit) + " → " + plain(exp) + std::string(unit);
}

namespace {

// Names of the steps for a change whose section gives no line of its own.
constexpr KeyedText STEP_NAMES[] = {
    {"margins", {"Page margins", "页边距"}},
    {"font_and_size", {"Body font and size", "正文字体与字号"}},
    {"line_spacing", {"Line spacing", "行距"}},
    {"alignment", {"Body alignment", "正文对齐"}},
    {"first_line_indent", {"First-line indent", "正文首行缩进"}},
    {"space_after", {"Space after paragraph", "段后间距"}},
    {"space_before", {"Space before paragraph", "段前间距"}},
    {"header_distance", {"Header distance from top", "页眉距页顶"}},
    {"block_quote", {"Block quotation", "块引用"}},
    {"mla_title", {"Paper title", "论文题目"}},
    {"caption_typography", {"Caption label and title", "图表标题编号与题名"}},
    {"columns", {"Column layout", "栏数"}},
    {"paper_size", {"Paper size", "纸张大小"}},
    {"text_width", {"Text width", "版心宽度"}},
    {"running_head", {"Running head", "页眉标题"}},
    {"page_number", {"Page number", "页码"}},
    {"title_page_new_page", {"Title page on its own page", "题名页独立成页"}},
    {"title_page_layout", {"Title page position and spacing", "题名页标题位置与段距"}},
    {"text_new_page", {"Body starts on a new page", "正文另起一页"}},
    {"abstract", {"Abstract body format", "摘要正文格式"}},
    {"abstract_indent", {"Abstract first-line indent", "摘要首行缩进"}},
    {"abstract_new_page", {"Abstract on new page", "摘要另起一页"}},
    {"abstract_heading", {"Abstract heading", "摘要标题"}},
    {"keywords", {"Keywords line", "关键词行"}},
    {"abstract_spacing", {"Abstract spacing", "摘要段距"}},
    {"caption_size", {"Caption font size", "图表标题字号"}},
    {"caption_line_spacing", {"Caption line spacing", "图表标题行距"}},
    {"caption_spacing", {"Caption spacing", "图表标题段距"}},
    {"table_spacing", {"Table cell spacing", "表格内段落间距"}},
    {"table_lines", {"Table rules (three-line)", "表格线（三线表）"}},
    {"equation_alignment", {"Equation alignment", "公式对齐"}},
    {"equation_size", {"Equation font size", "公式字号"}},
    {"equation_spacing", {"Equation spacing", "公式段距"}},
    {"equation_line_spacing", {"Equation line spacing", "公式行距"}},
    {"equation_number_position", {"Equation numbers", "公式编号"}},
    {"toc_heading_spacing", {"Contents heading spacing", "目录标题段距"}},
    {"references", {"Reference list", "参考文献列表"}},
    {"headings", {"Section headings", "章节标题"}},
    {"title_page_format", {"Title page", "标题页"}},
    {"table_gap", {"Spacing between tables and the text", "表格与正文的间距"}},
};

// Steps whose change is a page value of the target: the line names the value the copy now holds.
struct PageValueStep {
  // `step` is the fix's name for the step, `page_key` the key handed to cx.page, and `unit` is put
  // straight after the value.
  std::string_view step, page_key;
  const char* unit;
};
// The two names mostly differ by a unit suffix, as with "space_after" and "space_after_pt", so
// neither can stand in for the other. Margins have no row: they hold several values and get the
// general wording of step_line.
constexpr PageValueStep PAGE_VALUE_STEPS[] = {
    {"line_spacing", "line_spacing", "x"},           {"first_line_indent", "first_line_indent_in", "\""},
    {"space_after", "space_after_pt", "pt"},         {"space_before", "space_before_pt", "pt"},
    {"header_distance", "header_distance_in", "\""},
};

// Looks the step up in STEP_NAMES and otherwise builds a name from the key: "foo_bar" becomes "Foo
// bar", in either language.
std::string step_name(std::string_view L, std::string_view step) {
  for (const KeyedText& e : STEP_NAMES)
    if (e.key == step) return std::string(e.text.in(L));
  // A step this table does not know yet still gets its line, named after the step.
  std::string name(step);
  std::replace(name.begin(), name.end(), '_', ' ');
  // The range test limits the change to ASCII letters, where upper case lies 32 below lower case;
  // a digit or a byte of a longer UTF-8 character stays as it is.
  if (!name.empty() && name.front() >= 'a' && name.front() <= 'z')
    name.front() = static_cast<char>(name.front() - 32);
  return name;
}

// The line of a step that changed the copy while its section found nothing to say.
std::string step_line(const ChangeContext& cx, std::string_view step) {
  // Goes from the specific to the general: a page value, then paper, page number, alignment, font
  // and headings, and last a plain sentence. A branch whose target value is missing falls through,
  // so the result is never empty.
  const bool zh = cx.L == "zh";
  const std::string sep = zh ? "：" : ": ";
  const std::string set_to = zh ? "：已设为 " : ": set to ";
  const std::string name = step_name(cx.L, step);
  for (const PageValueStep& row : PAGE_VALUE_STEPS)
    if (row.step == step && !cx.page(row.page_key).is_none())
      return name + set_to + plain(cx.page(row.page_key)) + row.unit;
  if (step == "paper_size" && cx.target.paper_size) return name + set_to + *cx.target.paper_size;
  // A position without an entry in PN_LABELS falls through to the general sentence instead of
  // showing its raw key.
  if (step == "page_number" && cx.target.page_number_position)
    if (const std::optional<LangText> place = keyed_text(PN_LABELS, *cx.target.page_number_position))
      return name + set_to + std::string(place->in(cx.L));
  if (step == "alignment" && core::py_truth(cx.page("body_alignment")))
    return name + set_to + align_text(cx.L, cx.page("body_alignment"));
  // Either part may be missing. With family "Arial" and size 11 the line reads "Body font and
  // size: set to Arial 11pt"; with no family only the size is named, and with neither the general
  // sentence is used.
  if (step == "font_and_size") {
    std::vector<std::string> parts;
    if (core::py_truth(cx.page("font_family"))) parts.push_back(plain(cx.page("font_family")));
    if (!cx.page("font_size_pt").is_none()) parts.push_back(plain(cx.page("font_size_pt")) + "pt");
    if (!parts.empty()) return name + set_to + core::join(parts, " ");
  }
  // A count of zero would read as if nothing had happened although the step changed the copy, so
  // it is left to the general sentence.
  if (step == "headings" && cx.plan != nullptr && cx.plan->headings.formatted != 0)
    return name + sep +
           (zh ? std::to_string(cx.plan->headings.formatted) + " 个标题已按目标格式调整"
               : std::to_string(cx.plan->headings.formatted) + " heading(s) formatted to the target");
  return name + sep + (zh ? "已按目标格式调整" : "formatted to the target");
}

// Collects the lines of all sections from the comparison of profile and target, then, if a fix was
// run in memory, corrects them against the steps that really changed the copy. Without a plan the
// comparison stands as it is.
ChangeContext change_context(const DocumentProfile& prof, const TargetProfile& target, std::string_view lang,
                             FindingList findings, std::string_view rh_text, const PlannedFix* plan) {
  ChangeContext cx{.prof = prof,
                   .target = target,
                   .L = lang_of(lang),
                   .findings = findings,
                   .fix_dims = fix_dimensions(findings),
                   .rh_text = rh_text,
                   .plan = plan,
                   .lines = {},
                   .tagged = {},
                   .step = {},
                   .aspect = {}};
  // The fix always splits glued paragraphs, so this line passes no gate.
  cx.about("", "paragraphs_split");
  if (prof.soft_break_splits != 0)
    cx.add(fill(cx.text(SPLIT_PREVIEW), "n", std::to_string(prof.soft_break_splits)));
  // The order of these calls sets the order of the list the user reads; a new section belongs
  // where its lines should appear.
  add_page_body_lines(cx);
  add_text_width_step_lines(cx);
  add_block_lines(cx);
  add_front_matter_lines(cx);
  add_reference_layout_lines(cx);
  add_heading_lines(cx);
  add_empty_lines_step_lines(cx);
  add_page_flow_step_lines(cx);
  add_reference_rewrite_line(cx);
  if (plan == nullptr) return cx;

  // Against the fix run in memory: no line for a step that changed nothing, no change without its line.
  const std::vector<std::string>& changed = plan->changed_steps;
  // Matches by exact name, so the step a section tags its lines with must be spelled as in the
  // plan's changed_steps; otherwise its lines are dropped and a general one takes their place.
  auto did_change = [&](const std::string& step) {
    return std::find(changed.begin(), changed.end(), step) != changed.end();
  };
  // Example: the sections gave lines for "margins" and "alignment", and the fix changed "margins"
  // and "columns". The margins line stays, the alignment line goes, and "columns" gets one from
  // step_line at the end. A line without a step is always kept.
  std::vector<StepLine> kept;
  for (StepLine& t : cx.tagged)
    if (t.step.empty() || did_change(t.step)) kept.push_back(std::move(t));
  for (const std::string& step : changed) {
    const bool said =
        std::any_of(kept.begin(), kept.end(), [&](const StepLine& t) { return t.step == step; });
    // Added to `kept` at once, so a step named twice in `changed` still gets one line.
    if (!said) kept.push_back(StepLine{.step = step, .aspect = step, .line = step_line(cx, step)});
  }
  // Both lists must tell the same story, so the plain lines are rebuilt from the kept ones. This
  // has to come before `kept` is moved into cx.tagged.
  cx.lines.clear();
  for (const StepLine& t : kept) cx.lines.push_back(t.line);
  cx.tagged = std::move(kept);
  return cx;
}

}  // namespace

std::vector<std::string> compute_changes(const DocumentProfile& prof, const TargetProfile& target,
                                         std::string_view lang, FindingList findings,
                                         std::string_view rh_text, const PlannedFix* plan) {
  // Only the text is handed on; tag_change_lines is the call that keeps the step of each line.
  return change_context(prof, target, lang, findings, rh_text, plan).lines;
}

// Fills in an outcome after the fix has run: its change lines with their steps, always in English,
// and whether the summary's reference line holds. The outcome is read as the plan first and
// written to afterwards.
void tag_change_lines(const DocumentProfile& prof, const TargetProfile& target, FindingList findings,
                      PlannedFix& outcome) {
  // The text the fix applied is taken from its own summary, two levels down under the same key. If
  // a level is missing or of another type the text stays empty, and running_head_line adds
  // nothing.
  std::string rh_text;
  if (const core::Value* applied = outcome.summary.find(core::Value("applied"));
      applied && applied->is_dict())
    if (const core::Value* rh = applied->as_dict().find(core::Value("running_head")); rh && rh->is_dict())
      if (const core::Value* t = rh->as_dict().find(core::Value("running_head")); t && t->is_str())
        rh_text = t->as_str();
  ChangeContext cx = change_context(prof, target, "en", findings, rh_text, &outcome);
  outcome.change_lines = std::move(cx.tagged);
  // The fix summary's reference line names the hanging indent and the kind of entries: it holds when the
  // indent or the numbering was written and no entry is left numbered against an author-year target, nor
  // unnumbered against a numbered one (entries the fix does not reach, a citation manager's, keep theirs).
  const std::optional<ReferenceFormatResult>& r = outcome.references;
  const bool numbered_target = target.reference_numbered.value_or(false);
  const auto& numbered = prof.reference_entries_numbered;
  // True when the target wants unnumbered entries, at least one was numbered on reading and the
  // fix stripped none.
  const bool left_numbered = !numbered_target && r && r->numbering_stripped == 0 &&
                             std::find(numbered.begin(), numbered.end(), true) != numbered.end();
  // With five unnumbered entries and three numbers added, two are left and this is true.
  // std::cmp_greater compares the counts correctly even if one type is signed and the other is
  // not.
  const bool left_unnumbered =
      numbered_target && r &&
      std::cmp_greater(std::count(numbered.begin(), numbered.end(), false), r->numbering_added);
  // Without a reference result this is false, as is a run that wrote neither the indent nor any
  // numbering.
  outcome.reference_summary_holds = r &&
                                    (r->hanging_applied || r->numbering_added != 0 ||
                                     r->numbering_normalized != 0 || r->numbering_stripped != 0) &&
                                    !left_numbered && !left_unnumbered;
}

// The check leaves the document it opened in `checked`, and that is passed on to the fix run. An
// empty result means no change; the message for that case is added only by preview_fix.
std::vector<std::string> compute_changes(const std::string& input_path, const TargetProfile& target,
                                         std::string_view lang) {
  std::optional<reader::OpenedDocx> checked;
  const CheckResult check = run_check(input_path, target, &checked);
  return fix_change_lines(input_path, target, check, lang, nullptr, /*check_is_fresh=*/true, &checked);
}

std::vector<std::string> preview_notes(const DocumentProfile& prof, std::string_view lang) {
  // A document without table paragraphs gets no note, rather than one that counts zero.
  if (prof.table_paragraph_count == 0) return {};
  return {fill(NOTES_TMPL.in(lang_of(lang)), "n", std::to_string(prof.table_paragraph_count))};
}

std::string no_change_text(std::string_view lang) {
  return std::string(NO_CHANGE.in(lang_of(lang)));
}

// Counts findings of severity Fail or Warn, each comparison adding 0 or 1. It does not look at
// whether a finding carries a fix, so the number means "left to edit by hand" only where the fix
// has nothing to change.
int manual_edit_count(const std::vector<Finding>& findings) {
  int n = 0;
  for (const Finding& f : findings)
    n += f.severity == checker::Severity::Fail || f.severity == checker::Severity::Warn;
  return n;
}

// To be called once the change list is known to be empty. With one Fail and one Warn finding the
// message names 2; with neither it is the plain no-change text.
std::string nothing_to_fix_text(const std::vector<Finding>& findings, std::string_view lang) {
  const int left = manual_edit_count(findings);
  if (left == 0) return no_change_text(lang);
  return fill(MANUAL_EDITS_LEFT.in(lang_of(lang)), "n", std::to_string(left));
}

// Runs the fix in memory and lists what it changes. `check` must belong to this input and target;
// `check_is_fresh` says that its profile still describes the file, and `keep_plan`, if given,
// receives the plan so that the caller need not run the fix again.
std::vector<std::string> fix_change_lines(const std::string& input_path, const TargetProfile& target,
                                          const CheckResult& check, std::string_view lang,
                                          std::optional<PlannedFix>* keep_plan, bool check_is_fresh,
                                          std::optional<reader::OpenedDocx>* checked_document) {
  // The running head a fix would write decides its change line; reading it again may fail like any read.
  std::string rh_text;
  // The text is read only if the check reported a fixable running head, and once is enough, hence
  // the break after the first such finding.
  for (const Finding& f : check.findings) {
    if (!f.fix || f.fix->dimension != "running_head") continue;
    if (!core::absorb("a running head that cannot be read previews as empty",
                      [&] { rh_text = running_head_text(input_path, target); })) {
      // A failed read leaves an empty text, which running_head_line takes as no line, so the rest
      // of the list is still produced.
      rh_text.clear();
    }
    break;
  }
  // The page and body steps format paragraphs the check does not measure (list items, linked paragraphs,
  // captions) and leave alone some it does: whether such a step changes anything is seen only by running it.
  std::optional<PlannedFix> plan;
  // The options only point to the profile and the opened document, so both must stay alive until
  // plan_fix returns. With a check that is not fresh, no profile is handed over.
  FixOptions options;
  if (check_is_fresh) options.input_profile = &check.profile;
  options.input_document = checked_document;
  // If the fix throws, `plan` stays empty and compute_changes gets a null plan: the list then
  // rests on the comparison alone, with no line dropped or added.
  core::absorb("a fix that fails in memory leaves every line the comparison gives",
               [&] { plan = plan_fix(input_path, target, &check.findings, nullptr, options); });
  // Steps whose changes cancel out leave a copy identical to the input: nothing to list, nothing to write.
  std::vector<std::string> lines;
  // The test comes first because the comparison alone could still name differences for a copy that
  // ends up identical to the input.
  if (!(plan && plan->unchanged))
    lines = compute_changes(check.profile, target, lang, &check.findings, rh_text, plan ? &*plan : nullptr);
  // Must stay after compute_changes, which reads the plan through a pointer. After a failed fix
  // the caller's optional is overwritten with an empty one.
  if (keep_plan != nullptr) *keep_plan = std::move(plan);
  return lines;
}

std::vector<std::string> preview_fix(const std::string& input_path, const TargetProfile& target,
                                     std::string_view lang) {
  std::optional<reader::OpenedDocx> checked;
  const CheckResult check = run_check(input_path, target, &checked);
  std::vector<std::string> out =
      fix_change_lines(input_path, target, check, lang, nullptr, /*check_is_fresh=*/true, &checked);
  // Has to come before the notes are appended: a table note would make the list non-empty and hide
  // that there is nothing to change.
  if (out.empty()) out.push_back(nothing_to_fix_text(check.findings, lang));
  for (std::string& note : preview_notes(check.profile, lang)) out.push_back(std::move(note));
  return out;
}

}  // namespace tess::engine::fixer
