// Change lines for the title page (format, own page, position and spacing), the body starting on a new page
// after the abstract, and block quotations.
#include <cmath>
#include <string>
#include <vector>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/title_page_plan.hpp"
#include "engine/fixer/decide/title_page.hpp"
#include "engine/fixer/formatters/title_page.hpp"
#include "engine/fixer/preview/change_context.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::fixer {

using checker::title_page_spacing_plan;
using checker::TitlePageSpacingPlan;
using reader::BlockQuoteCandidate;
using reader::DocumentProfile;
using targets::resolve_spec;
using targets::StyleSpec;
using targets::TargetProfile;

namespace {

// Rounds half to even before formatting, so an exact tie goes to the even digit: 24.25 gives
// "24.2". Whole numbers keep their decimal, as in "72.0".
std::string one_decimal(double x) {
  return core::fmt_fixed(core::round_half_even(x, 1), 1);
}

std::string_view label_sep(const ChangeContext& cx) {
  return cx.L == "zh" ? "：" : ": ";
}

// Joins the collected parts into one labelled line. An empty list adds nothing, so callers can
// gather parts without checking at the end whether there were any.
void add_parts(ChangeContext& cx, std::string_view key, const std::vector<std::string>& parts,
               std::string_view joiner) {
  if (parts.empty()) return;
  cx.add(cx.label(key) + std::string(label_sep(cx)) + core::join(parts, joiner));
}

// Gathers one part per title-page property into a single line. Without a plan, a part needs a
// measured value that differs from the wanted one; with a plan, the step's own record decides, and
// the measured value merely supplies the "from" side.
void title_page_line(ChangeContext& cx) {
  const DocumentProfile& p = cx.prof;
  // summary_count_changes also tags the line with the title_page_format step. Without a detected
  // title page the measured fields have nothing to describe, so the function stops.
  if (!cx.gate({"title_page"}) || !cx.summary_count_changes("title_page_formatted") ||
      !p.title_page.title_page_detected)
    return;
  // The values the title-page step writes: the target's, and a built-in style's for those it leaves open.
  const TitlePageValues v = title_page_values(cx.target, resolve_spec(cx.target));
  const bool zh = cx.L == "zh";
  // With the fix run in memory, a part has its words only where the step changed it; its "from" value is
  // the check's reading of the input where it has one.
  const TitlePageFormatResult* did = cx.plan != nullptr ? &cx.plan->title_page : nullptr;
  // Without a plan every part passes this test and the comparison with the measured value decides
  // alone.
  const auto changed = [&](bool TitlePageFormatResult::*part) { return did == nullptr || did->*part; };
  std::vector<std::string> parts;
  // Three outcomes: a differing reading gives "from → to"; a missing or equal reading gives the
  // wanted alignment alone if the plan says the step changed it; otherwise there is no part.
  if (v.title_centered && changed(&TitlePageFormatResult::title_alignment)) {
    const std::string want = *v.title_centered ? "center" : "left";
    const std::optional<std::string>& cur = p.title_page.tp_title_alignment;
    if (cur && *cur != want)
      parts.push_back(align_text(cx.L, cur) + " → " + align_text(cx.L, want));
    else if (did != nullptr)
      parts.push_back(std::string(zh ? "标题" : "title ") + align_text(cx.L, want));
  }
  // The words name the wanted state alone, so a plan that reports a change needs no measured
  // value. Without one, both values must be known and differ.
  if (v.title_bold && changed(&TitlePageFormatResult::title_bold) &&
      (did != nullptr || (p.title_page.tp_title_bold && *v.title_bold != *p.title_page.tp_title_bold))) {
    if (*v.title_bold)
      parts.emplace_back(zh ? "加粗" : "bold");
    else
      parts.emplace_back(zh ? "取消加粗" : "not bold");
  }
  // Same choice as for the title alignment, with the words "author lines" in front to tell the two
  // parts apart.
  if (v.author_centered && changed(&TitlePageFormatResult::author_alignment)) {
    const std::string want = *v.author_centered ? "center" : "left";
    const std::optional<std::string>& cur = p.title_page.tp_author_alignment;
    if (cur && *cur != want)
      parts.push_back(std::string(zh ? "作者行 " : "author lines ") + align_text(cx.L, cur) + " → " +
                      align_text(cx.L, want));
    else if (did != nullptr)
      parts.push_back(std::string(zh ? "作者行" : "author lines ") + align_text(cx.L, want));
  }
  // The rows hold references to the optionals in v and in the profile, not copies, so both must
  // outlive this array, as they do within the function.
  const struct {
    const std::optional<double>& want;
    const std::optional<double>& cur;
    bool TitlePageFormatResult::*part;
    std::string_view zh, en;
  } spacing[] = {
      {v.space_before_pt, p.title_page.tp_title_space_before_pt, &TitlePageFormatResult::space_before,
       "标题段前", "title space before"},
      {v.space_after_pt, p.title_page.tp_title_space_after_pt, &TitlePageFormatResult::space_after,
       "标题段后", "title space after"},
  };
  for (const auto& row : spacing) {
    if (!row.want || !changed(row.part)) continue;
    // Differences up to 0.1 pt do not count as a change. Measured 12 against wanted 12.05 gives no
    // part without a plan, and "→ 12.05 pt" when the plan says the step changed it.
    if (row.cur && std::fabs(*row.cur - *row.want) > 0.1)
      parts.push_back(std::string(zh ? row.zh : row.en) + " " + core::fmt_g(*row.cur) + " pt → " +
                      core::fmt_g(*row.want) + " pt");
    else if (did != nullptr)
      parts.push_back(std::string(zh ? row.zh : row.en) + " → " + core::fmt_g(*row.want) + " pt");
  }
  // A size of 0 means no size is asked for.
  if (v.size_pt && *v.size_pt != 0.0 && changed(&TitlePageFormatResult::size)) {
    // The target goes through as_written first, so a measured size that already equals the form
    // the fix writes is not shown as a change. The text still prints the target's own number.
    if (p.doc_title_size_pt &&
        std::fabs(*p.doc_title_size_pt - as_written(*v.size_pt, WrittenAs::HalfPoints)) > 1e-6)
      parts.push_back(std::string(zh ? "标题字号 " : "title size ") + core::fmt_g(*p.doc_title_size_pt) +
                      " pt → " + core::fmt_g(*v.size_pt) + " pt");
    else if (did != nullptr)
      parts.push_back(std::string(zh ? "标题字号 → " : "title size → ") + core::fmt_g(*v.size_pt) + " pt");
  }
  // No measured font is compared here, so this part appears only when a plan reports the change.
  if (v.font && did != nullptr && did->font)
    parts.push_back(std::string(zh ? "字体 → " : "font → ") + *v.font);
  add_parts(cx, "title_page", parts, zh ? "，" : ", ");
}

// The wanted state of a page break: the target's, else the specification's, true when neither says.
bool effective_new_page(const std::optional<bool>& target_value, std::optional<bool> StyleSpec::*spec_field,
                        const TargetProfile& target) {
  // The specification is resolved only when the target leaves the question open. The member
  // pointer lets the title-page and text page-break lines share this rule.
  if (target_value) return *target_value;
  // If neither says anything, a measured "same page" state is reported as a change to a new page.
  return (resolve_spec(target).*spec_field).value_or(true);
}

// Compares the measured break after the title page with the effective wish; an unmeasured break
// gives no line.
void title_page_new_page_line(ChangeContext& cx) {
  if (!cx.gate({"title_page_new_page"}) || !cx.step_changes("title_page_new_page")) return;
  const std::optional<bool>& cur = cx.prof.title_page.tp_next_break_before;
  if (!cur) return;
  const bool want =
      effective_new_page(cx.target.title_page_new_page, &StyleSpec::title_page_new_page, cx.target);
  if (*cur == want) return;
  std::string_view text;
  if (cx.L == "zh")
    text = want ? "与下节接排 → 独立成页" : "独立成页 → 与下节接排";
  else
    text = want ? "same page → own page" : "own page → same page";
  cx.add(cx.label("title_page_new_page") + ": " + std::string(text));
}

// One item of the title-page layout record of the fix run in memory (nullptr when it is not there).
const core::Value* layout_record_item(const ChangeContext& cx, std::string_view key) {
  // Walks summary, applied, title_page_layout and then the key, giving up at the first level that
  // is missing or not a dictionary.
  if (cx.plan == nullptr) return nullptr;
  const core::Value* applied = cx.plan->summary.find(core::Value("applied"));
  if (applied == nullptr || !applied->is_dict()) return nullptr;
  const core::Value* layout = applied->as_dict().find(core::Value("title_page_layout"));
  if (layout == nullptr || !layout->is_dict()) return nullptr;
  const core::Value* item = layout->as_dict().find(core::Value(std::string(key)));
  // An item that is present but falsy, such as false or 0, counts as not there, so callers need
  // only test for nullptr.
  return item != nullptr && core::py_truth(*item) ? item : nullptr;
}

// The fix run in memory kept page 2 in place with a page break.
bool layout_kept_page_two(const ChangeContext& cx) {
  return layout_record_item(cx, "kept_page_two") != nullptr;
}

// Mixes two sources: the spacing plan compared with the measured profile, which works without a
// fix run, and the layout record, which adds parts only after one.
void title_page_layout_line(ChangeContext& cx) {
  if (!cx.gate({"title_page_layout"}) || !cx.step_changes("title_page_layout")) return;
  const DocumentProfile& p = cx.prof;
  const bool zh = cx.L == "zh";
  const TitlePageSpacingPlan plan = title_page_spacing_plan(cx.target, resolve_spec(cx.target), p);
  // Points per line, used to turn line counts into points. With no unit, the points shown come out
  // as 0.0.
  const double unit = plan.unit_pt.value_or(0.0);
  std::vector<std::string> parts;
  // Lines above the title leave its place as it is.
  if (plan.before && p.title_page.tp_title_space_before_pt) {
    const auto [low, high] = *plan.before;
    const double measured = *p.title_page.tp_title_space_before_pt;
    // Both ends of the range are accepted; a title already inside it gets no part.
    if (!(low <= measured && measured <= high)) {
      const double lines = plan.before_lines ? plan.before_lines->first : 0.0;
      // For example, 3 lines with a unit of 24 pt read "3 lines (72.0 pt)".
      const std::string want = one_decimal(lines * unit);
      parts.push_back(zh ? "标题下移 " + core::fmt_g(lines) + " 行（" + want + " pt）"
                         : "title " + core::fmt_g(lines) + " lines (" + want + " pt) below the top margin");
    }
  }
  // An empty paragraph count of one or more between title and author already makes the gap, so no
  // spacing is called for. An unset count does not block the check.
  if (plan.after && !(p.title_page.tp_author_gap_paragraphs && *p.title_page.tp_author_gap_paragraphs >= 1)) {
    const auto [low, high] = *plan.after;
    // Unlike the space above the title, a missing space after it is taken as 0 and still compared,
    // so a range starting above 0 yields a part.
    const double measured = p.title_page.tp_title_space_after_pt.value_or(0.0);
    if (!(low <= measured && measured <= high)) {
      const std::string want = one_decimal(plan.after_lines.value_or(0.0) * unit);
      parts.push_back(zh ? "标题后保留一个空行（" + want + " pt）"
                         : "one blank line (" + want + " pt) kept after the title");
    }
  }
  // Looks at the largest spacing among the author lines; anything up to 0.5 pt is treated as zero
  // already.
  if (plan.author_zero && p.title_page.tp_author_space_max_pt && *p.title_page.tp_author_space_max_pt > 0.5)
    parts.emplace_back(zh ? "其余题名页元素额外段距清 0"
                          : "extra paragraph spacing between the remaining elements cleared");
  if (layout_kept_page_two(cx))
    parts.push_back(zh ? std::string("插入分页符，第 2 页内容保持不变") : std::string(TITLE_PAGE_KEPT_TEXT));
  // A recorded value of 2 reads as "2 line spacing"; one that cannot be turned into a number shows
  // as 0.
  if (const core::Value* spread = layout_record_item(cx, "spread_lines")) {
    const std::string n = core::fmt_g(core::py_float(*spread).value_or(0.0));
    parts.push_back(zh ? "原靠段距分开的行改为 " + n + " 倍行距"
                       : "lines kept apart by spacing set to " + n + " line spacing");
  }
  add_parts(cx, "title_page_layout", parts, zh ? "；" : "; ");
}

// The counterpart of title_page_new_page_line for the break before the body text, with the same
// rule for an open target and the same silence when the break was not measured.
void text_new_page_line(ChangeContext& cx) {
  if (!cx.gate({"text_new_page"}) || !cx.step_changes("text_new_page")) return;
  const std::optional<bool>& cur = cx.prof.text_break_before;
  if (!cur) return;
  const bool want = effective_new_page(cx.target.text_new_page, &StyleSpec::text_new_page, cx.target);
  if (*cur == want) return;
  std::string_view text;
  if (cx.L == "zh")
    text = want ? "摘要后接排 → 另起一页" : "另起一页 → 摘要后接排";
  else
    text = want ? "continues after abstract → new page" : "new page → continues after abstract";
  cx.add(cx.label("text_new_page") + ": " + std::string(text));
}

// Reports how many quotations need the 0.5 inch indent, not which ones.
void block_quote_line(ChangeContext& cx) {
  if (!cx.gate({"block_quote"}) || !cx.step_changes("block_quote_indent_in")) return;
  int count = 0;
  for (const BlockQuoteCandidate& c : cx.prof.block_quote_candidates) {
    if (!c.has_quote) continue;
    // A missing indent counts as wrong. With the tolerance of 0.15, an indent of 0.6 is accepted
    // (off by 0.1) and one of 1.0 is counted (off by 0.5).
    if (!c.left_indent_in || std::fabs(*c.left_indent_in - 0.5) > 0.15) ++count;
  }
  if (count == 0) return;
  const std::string n = std::to_string(count);
  // There is a single part, so the empty joiner does not show; add_parts is used here for its
  // label and separator.
  add_parts(cx, "block_quote", {cx.L == "zh" ? n + " 处缩进 0.5″" : "indent 0.5\" (" + n + " paragraph(s))"},
            "");
}

}  // namespace

// The calls fix the order of the lines: title page first, then the text break, then quotations.
// Each section checks its own gate, so a closed one leaves the others unaffected.
void add_front_matter_lines(ChangeContext& cx) {
  title_page_line(cx);
  title_page_new_page_line(cx);
  title_page_layout_line(cx);
  add_mla_title_step_lines(cx);
  text_new_page_line(cx);
  block_quote_line(cx);
}

}  // namespace tess::engine::fixer
