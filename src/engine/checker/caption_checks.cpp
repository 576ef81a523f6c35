// Captions of figures and tables: font size, APA label and title typography, line spacing, space before and
// after, and position. Wanted values come from the target, else from the resolved built-in style.
#include <cmath>

#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;

namespace {

// The target's value wins whenever it is set, a stored zero included, because the test is on
// presence and not on the number. With neither side set the result is empty, and the callers below
// take that as "nothing regulated" and add no finding.
template <typename T>
std::optional<T> or_spec(const std::optional<T>& target_value, const std::optional<T>& spec_value) {
  return target_value ? target_value : spec_value;
}

// Size or line spacing: a deviation of more than 0.01 warns, with no softening by origin.
void check_caption_number(CheckContext& ctx, std::optional<double> want, std::optional<double> cur,
                          std::string_view field, std::string_view dim, std::string_view message,
                          std::string_view unit, std::string_view unread) {
  // An unset wanted value leaves the dimension out of the findings altogether, while an unreadable
  // paper still gets an info finding below.
  if (!want) return;
  const std::string origin = ctx.origin(field, "spec");
  const bool has_captions = ctx.prof.captions.caption_count != 0;
  Severity sev;
  std::string actual;
  // A document without captions and one whose captions gave no value are both info, but the text
  // differs so the reader knows which applies. The caption count is tested first, so "No captions
  // detected" wins when both hold.
  if (!has_captions || !cur) {
    sev = Severity::Info;
    actual = has_captions ? std::string(unread) : "No captions detected";
  } else {
    // The small margin absorbs floating-point noise from unit conversion. Wanted 10 and read
    // 10.005 differ by 0.005 and pass; read 10.5 differs by 0.5 and warns. There is no fail level
    // here.
    sev = std::fabs(*cur - *want) > 0.01 ? Severity::Warn : Severity::Pass;
    actual = g_text(*cur) + std::string(unit);
  }
  ctx.add(std::string(dim), sev, std::string(message), g_text(*want) + std::string(unit), actual, origin);
}

}  // namespace

void check_caption_size(CheckContext& ctx) {
  check_caption_number(ctx, or_spec(ctx.target.caption_font_size_pt, ctx.spec.caption_font_size_pt),
                       ctx.prof.captions.caption_font_size_pt, "caption_font_size_pt", "caption_size",
                       "Figure/table caption font size", " pt", "Could not read caption size");
}

// Runs only when the spec key begins with "APA" in any letter case, so the empty key of a target
// without one ends it at once. Each trait adds a finding only when it reads false; a conforming
// caption adds nothing, not even a pass. The source is the literal "spec" because no target field
// is consulted.
void check_caption_typography(CheckContext& ctx) {
  if (!core::py_upper(ctx.spec_key).starts_with("APA")) return;
  if (ctx.prof.caption_typography.count == 0) return;
  if (ctx.prof.caption_typography.caption_label_bold == false)
    ctx.add("caption_label_bold", Severity::Warn, "Caption label bold",
            "The figure/table number (e.g. 'Table 1') is bold", "The caption number is not bold", "spec",
            FixAction{.dimension = "caption_label_bold", .value = core::Value(true)});
  if (ctx.prof.caption_typography.caption_title_italic == false)
    ctx.add("caption_title_italic", Severity::Warn, "Caption title italic",
            "The figure/table title is italic", "The caption title is not italic", "spec",
            FixAction{.dimension = "caption_title_italic", .value = core::Value(true)});
}

// Line spacing may fall back to the built-in style, but the two space rows take their wanted value
// from the target alone, which is why their origin falls back to "school" and not to "spec".
void check_caption_spacing(CheckContext& ctx) {
  const DocumentProfile& p = ctx.prof;
  check_caption_number(ctx, or_spec(ctx.target.caption_line_spacing, ctx.spec.caption_line_spacing),
                       p.captions.caption_line_spacing, "caption_line_spacing", "caption_spacing",
                       "Figure/table caption line spacing", "x", "Could not read caption spacing");
  // Where the gap around tables is regulated, a caption's space before that holds a table's gap belongs to
  // that gap; the captions' own space before is judged on the other captions.
  const bool gaps_rule = table_gap_want(ctx).has_value();
  // Each row is filled by position: target field, dimension, message, wanted value, measured
  // value. Only the space-before row switches its measurement when table gaps are regulated; space
  // after is read the same way in both cases.
  const SpacingRow rows[] = {
      {"caption_space_before_pt", "caption_space_before", "Figure/table caption space before",
       ctx.target.caption_space_before_pt,
       gaps_rule ? p.captions.caption_space_before_off_table_pt : p.captions.caption_space_before_pt},
      {"caption_space_after_pt", "caption_space_after", "Figure/table caption space after",
       ctx.target.caption_space_after_pt, p.captions.caption_space_after_pt},
  };
  const bool has_captions = p.captions.caption_count != 0;
  for (const SpacingRow& row : rows) {
    // With table gaps regulated, an empty off-table reading is explained as captions standing next
    // to tables instead of as an unreadable value. The continue matters: without it
    // check_spacing_row would add a second info finding for the same dimension.
    if (row.want && has_captions && !row.cur && gaps_rule && row.dim == "caption_space_before") {
      ctx.add(std::string(row.dim), Severity::Info, std::string(row.message), g_text(*row.want) + " pt",
              "Every caption stands next to a table, so its space before is the gap around the table",
              ctx.origin(row.field, "school"));
      continue;
    }
    check_spacing_row(ctx, row, has_captions, "No captions detected", "Could not read caption spacing");
  }
}

void check_caption_position(CheckContext& ctx) {
  if (const std::optional<std::string> want =
          or_spec(ctx.target.caption_position_table, ctx.spec.caption_position_table)) {
    const std::string origin = ctx.origin("caption_position_table", "spec");
    // Any value other than "top" is worded as below, here and for the measured position further
    // down.
    const std::string want_label = *want == "top" ? "above" : "below";
    const std::string expected = "table caption " + want_label + " the table";
    const auto& positions = ctx.prof.captions.caption_table_positions;
    if (positions.empty()) {
      ctx.add("caption_position_table", Severity::Info, "Table caption position", expected,
              "No table caption position could be determined", origin);
    } else {
      // The most common position; the first seen wins a tie.
      std::vector<std::pair<std::string, int>> counts;
      // Tallies in a vector and not a map, so the entries stay in the order in which the positions
      // first appear, which the tie rule relies on.
      for (const std::string& pos : positions) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == pos; });
        if (it == counts.end())
          counts.emplace_back(pos, 1);
        else
          ++it->second;
      }
      // The list has at least one entry because the empty case was handled above. The strict
      // comparison keeps the earlier entry on equal counts: top, bottom, bottom, top gives top 2
      // and bottom 2, and top stays. The pointer refers into the vector, so nothing may be added
      // to it from here on.
      const auto* best = &counts.front();
      for (const auto& c : counts)
        if (c.second > best->second) best = &c;
      const std::string& mode = best->first;
      // A differing position is reported as info, not as a warning, and carries no fix action.
      if (mode != *want)
        ctx.add("caption_position_table", Severity::Info, "Table caption position", expected,
                "table caption " + std::string(mode == "top" ? "above" : "below") + " the table", origin);
      else
        ctx.add("caption_position_table", Severity::Pass, "Table caption position", expected, "Matches",
                origin);
    }
  }
  // The figure rule is stated but never judged: whenever a position is wanted, the finding is info
  // and asks for a manual look.
  if (const std::optional<std::string> want =
          or_spec(ctx.target.caption_position_figure, ctx.spec.caption_position_figure)) {
    ctx.add("caption_position_figure", Severity::Info, "Figure caption position",
            std::string("figure caption ") + (*want == "top" ? "above the figure" : "below the figure"),
            "Figure caption position is not auto-checked (figures are embedded in paragraphs); verify it "
            "manually",
            ctx.origin("caption_position_figure", "spec"));
  }
}

}  // namespace tess::engine::checker
