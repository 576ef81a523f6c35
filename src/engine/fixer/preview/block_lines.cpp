// Change lines for blocks: abstract body indent, new page and spacing; captions; table-cell spacing; the gap
// between tables and text; three-line tables; the contents heading spacing; the body size a font requires.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "engine/fixer/decide/tables.hpp"
#include "engine/fixer/preview/change_context.hpp"
#include "engine/targets/heading_rules.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::fixer {

using reader::DocumentProfile;
using reader::TableLineState;
using targets::FontSizeTable;
using targets::resolve_spec;
using targets::size_for_font;
using targets::TargetProfile;

namespace {

// One numeric row: gate and label key, the profile's and the target's value, the tolerance, the format.
struct NumericRow {
  std::string_view key;
  // A function rather than a member pointer, because some measured values lie inside a sub-record
  // such as captions or toc, which one pointer to a member of DocumentProfile cannot reach.
  const std::optional<double>& (*cur)(const DocumentProfile&);
  std::optional<double> TargetProfile::*want;
  // The difference must exceed this; a difference equal to it adds no line.
  double tol;
  std::string_view cur_unit;
  std::string_view want_unit;
  std::string_view applied_key;  // what the fix's step records when it changes something
  // Affects the comparison alone: numeric_line passes the target through as_written before
  // measuring the difference, but prints the target as it stands.
  WrittenAs written = WrittenAs::Exact;
};

// One measured value of the profile, read through a sub-record where it lies in one.
#define PROFILE_VALUE(path) [](const DocumentProfile& p) -> const std::optional<double>& { return p.path; }

constexpr std::string_view DPRIME = "″";

// Adds at most one "label: current → wanted" line for the row. With a plan, a row whose applied
// key was not recorded stays silent even when the two values differ.
void numeric_line(ChangeContext& cx, const NumericRow& row) {
  // step_changes also sets the step and aspect that cx.add stores with the line, so it has to run
  // before the add below.
  if (!cx.gate({row.key}) || !cx.step_changes(row.applied_key)) return;
  const std::optional<double>& want = cx.target.*row.want;
  const std::optional<double>& cur = row.cur(cx.prof);
  // A value missing on either side leaves nothing to compare, so an unmeasured value is not shown
  // as a change.
  if (!want || !cur) return;
  // For the abstract indent, 0.3 measured against 0.5 wanted differs by 0.2, above the tolerance
  // of 0.01, and gives "0.3″ → 0.5″".
  if (std::fabs(*cur - as_written(*want, row.written)) > row.tol)
    cx.add(cx.label(row.key) + ": " + core::fmt_g(*cur) + std::string(row.cur_unit) + " → " +
           core::fmt_g(*want) + std::string(row.want_unit));
}

// Kept apart from the spacing rows because add_block_lines puts the new-page line between them.
const NumericRow ABSTRACT_INDENT{"abstract_indent",
                                 PROFILE_VALUE(abstract_first_line_indent_in),
                                 &TargetProfile::abstract_first_line_indent_in,
                                 0.01,
                                 DPRIME,
                                 DPRIME,
                                 "abstract_first_line_indent_in"};
const NumericRow ABSTRACT_SPACING_ROWS[] = {
    {"abstract_space_before", PROFILE_VALUE(abstract_space_before_pt),
     &TargetProfile::abstract_space_before_pt, 0.1, " pt", " pt", "abstract_space_before_pt"},
    {"abstract_space_after", PROFILE_VALUE(abstract_space_after_pt), &TargetProfile::abstract_space_after_pt,
     0.1, " pt", " pt", "abstract_space_after_pt"},
};
// The empty cur_unit of the first two rows puts the unit once, after the wanted value, as in "11 →
// 12 pt". The space-before row may get another reader in add_block_lines, which finds it by its
// key.
const NumericRow CAPTION_ROWS[] = {
    {"caption_size", PROFILE_VALUE(captions.caption_font_size_pt), &TargetProfile::caption_font_size_pt, 0.01,
     "", " pt", "caption_font_size_pt", WrittenAs::HalfPoints},
    {"caption_spacing", PROFILE_VALUE(captions.caption_line_spacing), &TargetProfile::caption_line_spacing,
     0.01, "", " x", "caption_line_spacing"},
    {"caption_space_before", PROFILE_VALUE(captions.caption_space_before_pt),
     &TargetProfile::caption_space_before_pt, 0.1, " pt", " pt", "caption_space_before_pt"},
    {"caption_space_after", PROFILE_VALUE(captions.caption_space_after_pt),
     &TargetProfile::caption_space_after_pt, 0.1, " pt", " pt", "caption_space_after_pt"},
};
const NumericRow TABLE_CELL_ROWS[] = {
    {"table_space_before", PROFILE_VALUE(table_space_before_pt), &TargetProfile::table_space_before_pt, 0.1,
     " pt", " pt", "table_space_before_pt"},
    {"table_space_after", PROFILE_VALUE(table_space_after_pt), &TargetProfile::table_space_after_pt, 0.1,
     " pt", " pt", "table_space_after_pt"},
};
const NumericRow TOC_ROWS[] = {
    {"toc_heading_space_before", PROFILE_VALUE(toc.toc_heading_space_before_pt),
     &TargetProfile::toc_heading_space_before_pt, 0.1, " pt", " pt", "toc_heading_space_before_pt"},
    {"toc_heading_space_after", PROFILE_VALUE(toc.toc_heading_space_after_pt),
     &TargetProfile::toc_heading_space_after_pt, 0.1, " pt", " pt", "toc_heading_space_after_pt"},
};

// Needs both the target's wish and the measured state; if either is unset there is no line.
void abstract_new_page_line(ChangeContext& cx) {
  if (!cx.gate({"abstract_new_page"}) || !cx.step_changes("abstract_new_page") ||
      !cx.target.abstract_new_page || !cx.prof.abstract_new_page)
    return;
  const bool want = *cx.target.abstract_new_page;
  if (*cx.prof.abstract_new_page == want) return;
  if (cx.L == "zh")
    cx.add(cx.label("abstract_new_page") + "：" + (want ? "接排 → 另起一页" : "另起一页 → 接排"));
  else
    cx.add(cx.label("abstract_new_page") + ": " + (want ? "same page → new page" : "new page → same page"));
}

// One line stands for all tables: it shows the shortest gap that shortest_gap_to_fix picks from
// the samples, against the wanted gap. No value from either helper means no line.
void table_gap_line(ChangeContext& cx) {
  if (!cx.gate({"table_gap"}) || !cx.step_changes("table_gap_pt")) return;
  const std::optional<TableGapWanted> wanted = table_gap_wanted(cx.target);
  if (!wanted) return;
  const std::optional<double> shortest = shortest_gap_to_fix(cx.prof.table_gap_samples, *wanted);
  if (!shortest) return;
  cx.add(cx.label("table_gap") + ": " + core::fmt_g(*shortest) + " pt → " + core::fmt_g(wanted->gap_pt) +
         " pt");
}

// Speaks when the target asks for "three_line"; any other value, or none, ends here before the
// step is asked about.
void table_lines_line(ChangeContext& cx) {
  if (!cx.gate({"table_lines"}) || cx.target.table_lines != "three_line") return;
  // A table the fix cannot rule (one written without table properties) is measured all the same.
  if (!cx.step_changes("table_lines")) return;
  const auto& states = cx.prof.table_line_states;
  // Counts the measured tables that are not yet three-line. With three states of which one fails
  // the test, bad is 1 and total is 3.
  const auto bad =
      std::count_if(states.begin(), states.end(), [](const TableLineState& s) { return !s.three_line; });
  // Also covers a document without measured tables, where the count over an empty list is 0.
  if (bad == 0) return;
  std::string cur = fill(cx.text(TL_PREVIEW_CUR), "bad", std::to_string(bad));
  cur = fill(cur, "total", std::to_string(states.size()));
  cx.add(cx.label("table_lines") + ": " + cur + " → " + std::string(cx.text(TL_PREVIEW_EXP)));
}

// Adds one line per font family whose measured size differs from the size the target ties to that
// font, so several lines may come from this one gate.
void size_by_font_lines(ChangeContext& cx) {
  // The body size step writes the size a font requires.
  if (!cx.gate({"font_size_by_font"}) || !cx.step_changes("font_size_pt")) return;
  FontSizeTable pairs;
  // A target that cannot be resolved must not stop the rest of the change list, so the failure is
  // absorbed and the comparison goes on with an empty table.
  if (!core::absorb("a target whose font sizes cannot be resolved previews no size pairs",
                    [&] { pairs = resolve_spec(cx.target).font_allowlist_sizes; })) {
    pairs.clear();
  }
  const DocumentProfile& p = cx.prof;
  std::vector<std::pair<std::string, std::optional<double>>> sizes;
  for (const auto& [family, size] : p.font_size_by_family) sizes.emplace_back(family, size);
  // Falls back to the body font and its size when no sizes by family were measured. That size may
  // be unset, which is why the list holds optionals.
  if (sizes.empty() && p.font_family) sizes.emplace_back(*p.font_family, p.font_size_pt);
  for (const auto& [family, cur] : sizes) {
    const std::optional<double> want = size_for_font(family, pairs);
    // A size of 0 on either side is treated like a missing one.
    if (!want || *want == 0 || !cur || *cur == 0) continue;
    if (std::fabs(*cur - *want) > 0.01)
      cx.add(cx.label("font_size_by_font") + ": " + family + " " + core::fmt_g(*cur) + " → " +
             core::fmt_g(*want) + " pt");
  }
}

}  // namespace

// The order of the calls is the order of the lines in the change list. Each call sets its own step
// and aspect, so none depends on tags left by the one before.
void add_block_lines(ChangeContext& cx) {
  numeric_line(cx, ABSTRACT_INDENT);
  abstract_new_page_line(cx);
  for (const NumericRow& row : ABSTRACT_SPACING_ROWS) numeric_line(cx, row);
  add_abstract_step_lines(cx);
  // Each row is copied because the loop may replace its reader, and the table itself is constant.
  for (NumericRow row : CAPTION_ROWS) {
    // The fix leaves a caption's space before that holds a table's gap to the table-gap step.
    if (row.key == "caption_space_before" && table_gap_wanted(cx.target))
      row.cur = PROFILE_VALUE(captions.caption_space_before_off_table_pt);
    // With a wanted table gap, the caption's space before is compared through its off-table value,
    // so the same space is not reported both here and by table_gap_line.
    numeric_line(cx, row);
  }
  add_caption_step_lines(cx);
  for (const NumericRow& row : TABLE_CELL_ROWS) numeric_line(cx, row);
  table_gap_line(cx);
  table_lines_line(cx);
  for (const NumericRow& row : TOC_ROWS) numeric_line(cx, row);
  size_by_font_lines(cx);
  add_equation_step_lines(cx);
}

#undef PROFILE_VALUE

}  // namespace tess::engine::fixer
