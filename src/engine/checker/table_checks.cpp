// Tables: three-line rules, the space between each table and the text around it, and the paragraph spacing
// inside table cells.
#include <cmath>

#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"
#include "engine/reader/blocks/tables.hpp"

namespace tess::engine::checker {

using reader::describe_table_lines;
using reader::DocumentProfile;
using reader::TableGapSample;
using reader::TableLineState;
using targets::StyleSpec;
using targets::TargetProfile;

namespace {

// A gap short by less than this still reaches its limit.
constexpr double GAP_SLACK = 0.000001;

}  // namespace

// Folds the line states of all tables into one finding: Info when there is no table to judge, Pass
// when each judged table is three-line, otherwise a Warn that names the ones that are not. A
// target with any other table_lines value gets no finding.
void check_table_lines(CheckContext& ctx) {
  if (ctx.target.table_lines != "three_line") return;
  const std::string origin = ctx.origin("table_lines", "spec");
  const auto& states = ctx.prof.table_line_states;
  const char* message = "Table rules (three-line academic table)";
  const char* expected =
      "three-line tables: top rule + rule under the header + bottom rule, no vertical rules, no inner "
      "horizontal "
      "rules";
  if (states.empty()) {
    ctx.add("table_lines", Severity::Info, message, expected, "No tables were found in the document", origin);
    return;
  }
  // A designed cover's or form's tables keep the rules they were drawn with: a fix leaves them.
  std::vector<std::string> bad;
  // Counted apart from `bad`, because an empty `bad` alone cannot tell "all judged tables are
  // right" from "no table was judged".
  std::size_t judged = 0;
  for (const TableLineState& s : states) {
    if (!s.ruled_by_fix(ctx.baseline)) continue;
    ++judged;
    if (!s.three_line) bad.push_back("Table " + std::to_string(s.index) + ": " + describe_table_lines(s));
  }
  if (judged == 0)
    ctx.add("table_lines", Severity::Info, message, expected,
            "The only tables stand on the cover or the forms at the front, which keep their own rules",
            origin);
  else if (bad.empty())
    ctx.add("table_lines", Severity::Pass, message, expected,
            std::to_string(judged) + " table(s), all three-line", origin);
  else
    ctx.add("table_lines", Severity::Warn, message, expected, core::join(bad, "; "), origin);
}

// The target's own gap wins. The style's gap stands in only for a baseline target, and an unset
// result means the gap is not checked at all.
std::optional<double> table_gap_want(const CheckContext& ctx) {
  if (ctx.target.table_gap_pt) return ctx.target.table_gap_pt;
  return ctx.baseline ? ctx.spec.table_gap_pt : std::nullopt;
}

// Sorts each measured gap into one of three bands. With a wanted gap of 24 pt, a minimum of 12 and
// a ratio of 0.9, the good limit is 21.6: a gap of 10 is short and leads to a Warn, 18 is accepted
// but mentioned in the Pass, and 22 passes without remark.
void check_table_gap(CheckContext& ctx) {
  const TargetProfile& t = ctx.target;
  const StyleSpec& s = ctx.spec;
  const std::optional<double> want = table_gap_want(ctx);
  if (!want) return;
  const std::string origin = t.table_gap_pt ? ctx.origin("table_gap_pt", "school") : "spec";
  // When neither the target nor the style gives a minimum, it equals the wanted gap. With a ratio
  // of 1 or less the middle band is then empty, and a gap is either short or good.
  double minimum = *want;
  if (t.table_gap_min_pt)
    minimum = *t.table_gap_min_pt;
  else if (ctx.baseline && s.table_gap_min_pt)
    minimum = *s.table_gap_min_pt;
  double ratio = 1.0;
  if (t.table_gap_ratio)
    ratio = *t.table_gap_ratio;
  else if (ctx.baseline && s.table_gap_ratio)
    ratio = *s.table_gap_ratio;
  const double good = *want * ratio;
  std::string expected =
      "at least " + g_text(*want) + " pt (one double-spaced line) above and below each table";
  if (minimum < *want)
    expected += "; " + g_text(minimum) + " pt is accepted (below the recommended " + g_text(*want) + " pt)";
  const char* message = "Spacing between tables and the text";
  const auto& all = ctx.prof.table_gap_samples;
  if (all.empty()) {
    ctx.add("table_gap", Severity::Info, message, expected, "No tables were found in the document", origin);
    return;
  }
  // A designed cover's or form's tables keep the spacing they were laid out with: a fix leaves them.
  std::vector<TableGapSample> samples;
  for (const TableGapSample& sample : all)
    if (sample.spaced_by_fix(ctx.baseline)) samples.push_back(sample);
  if (samples.empty()) {
    ctx.add("table_gap", Severity::Info, message, expected,
            "The only tables stand on the cover or the forms at the front, which keep their own spacing",
            origin);
    return;
  }
  std::vector<std::string> short_list;
  std::vector<std::string> soft_list;
  int judged = 0;
  for (const TableGapSample& sample : samples) {
    struct Side {
      const char* word;
      std::optional<double> gap;
      bool blank;
      bool same_page;
    };
    const Side sides[] = {{"above", sample.before_pt, sample.before_blank, sample.before_same_page},
                          {"below", sample.after_pt, sample.after_blank, sample.after_same_page}};
    std::vector<std::string> shorts;
    std::vector<std::string> softs;
    for (const Side& side : sides) {
      // A side that is flagged blank, is not on the same page or has no reading is neither good
      // nor short. It stays out of `judged`, so a document with only such sides ends in the Info
      // at the bottom.
      if (!side.same_page || side.blank || !side.gap) continue;
      ++judged;
      const double g = *side.gap;
      const std::string text = std::string(side.word) + " " + g_text(g) + " pt";
      // The slack is added to the gap so that rounding in the measurement does not count as a
      // shortfall: 11.9999999 pt still reaches a minimum of 12.
      if (g + GAP_SLACK < minimum)
        shorts.push_back(text);
      else if (g + GAP_SLACK < good)
        softs.push_back(text);
    }
    const std::string head = "Table " + std::to_string(sample.index) + ": ";
    // A table with a short side is listed for that side alone; a merely soft gap on its other side
    // is left out of the text.
    if (!shorts.empty())
      short_list.push_back(head + core::join(shorts, ", "));
    else if (!softs.empty())
      soft_list.push_back(head + core::join(softs, ", "));
  }
  // One short table turns the whole finding into a Warn, and the soft ones are then not mentioned.
  // The fix action carries the wanted gap, not the minimum that was missed.
  if (!short_list.empty()) {
    ctx.add("table_gap", Severity::Warn, message, expected, core::join(short_list, "; "), origin,
            FixAction{.dimension = "table_gap", .value = core::Value(*want)});
  } else if (judged > 0) {
    std::string actual = std::to_string(samples.size()) + " table(s), enough space around each";
    if (!soft_list.empty())
      actual += " (" + core::join(soft_list, "; ") + " \u2014 below the recommended " + g_text(*want) +
                " pt, but acceptable)";
    ctx.add("table_gap", Severity::Pass, message, expected, actual, origin);
  } else {
    ctx.add("table_gap", Severity::Info, message, expected,
            "The tables are already separated from the text by a blank line, so no spacing was added",
            origin);
  }
}

void check_table_text_spacing(CheckContext& ctx) {
  const DocumentProfile& p = ctx.prof;
  // Each row sets the target's wanted value beside the measured one, so both spacings go through
  // the same judgement in check_spacing_row.
  const SpacingRow rows[] = {
      {"table_space_before_pt", "table_space_before", "Table cell paragraph space before",
       ctx.target.table_space_before_pt, p.table_space_before_pt},
      {"table_space_after_pt", "table_space_after", "Table cell paragraph space after",
       ctx.target.table_space_after_pt, p.table_space_after_pt},
  };
  // Whether any table paragraph was counted is passed along, so that a document without table text
  // can be told apart from one whose spacing could not be read.
  for (const SpacingRow& row : rows)
    check_spacing_row(ctx, row, p.table_paragraph_count != 0, "No table text detected",
                      "Could not read the table cell spacing");
}

}  // namespace tess::engine::checker
