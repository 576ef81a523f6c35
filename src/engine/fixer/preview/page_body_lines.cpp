// Change lines for page set-up and body text: margins, body font and size, line spacing, alignment,
// first-line indent, paragraph spacing, header distance, columns, paper size, running head, page number.
#include <string>

#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/page_setup_checks.hpp"
#include "engine/fixer/preview/change_context.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/fixer/summary_text.hpp"
#include "engine/targets/questionnaire_schema.hpp"
#include "engine/targets/spec_tables.hpp"

namespace tess::engine::fixer {

using checker::as_float;
using checker::describe_paper_size;
using reader::DocumentProfile;
using targets::MARGIN_DIMS;
using targets::MarginDim;
using targets::page_number_layout;
using targets::PageNumberPlacement;

namespace {

using core::opt_value;
using core::Value;

constexpr std::string_view INCH = "\"";

// diff_line gives back nothing when the target sets no value or both values agree, so callers hand
// over the raw pair without comparing first. `written` says how the target value is converted
// before that comparison; the printed text is not affected by it.
void add_diff(ChangeContext& cx, std::string_view key, const Value& cur, const Value& exp, WrittenAs written,
              std::string_view unit) {
  cx.add(diff_line(cx.label(key), cur, exp, unit, cx.L, written));
}

// Each side goes through diff_line on its own, so a document with only its left margin off gets a
// single line. Sides the target leaves out are skipped before the profile is looked at.
void margin_lines(ChangeContext& cx) {
  for (const MarginDim& m : MARGIN_DIMS) {
    const Value want = cx.page(m.page_key);
    if (want.is_none()) continue;
    // A side the profile does not hold becomes a none value, which diff_line words as "set to"
    // rather than as an arrow between two values.
    const std::optional<double>* side = cx.prof.margins.get(std::string(m.side));
    const Value cur = side ? opt_value(*side) : Value();
    std::string_view key = m.page_key;
    // remove_suffix checks nothing: a page_key in MARGIN_DIMS must end in this three-character
    // suffix, or the label is looked up under a clipped key.
    key.remove_suffix(3);  // "_in"
    add_diff(cx, key, cur, Value(as_float(want)), WrittenAs::TwipsInches, INCH);
  }
  // The cover and front pages kept in one column keep their margins: the lines above are not theirs.
  if (cx.plan == nullptr) return;
  // What was kept is known only from a fix that ran, so the phrase comes from its summary; a
  // summary without an "applied" dictionary adds no line.
  const Value* applied = cx.plan->summary.find(Value("applied"));
  if (applied == nullptr || !applied->is_dict()) return;
  const std::string kept = margins_kept_phrase(applied->as_dict(), cx.L);
  static constexpr LangText PAGE_MARGINS{"Page margins", "页边距"};
  if (!kept.empty()) cx.add(std::string(cx.text(PAGE_MARGINS)) + ": " + kept);
}

// Family and size share one gate in add_page_body_lines but are separate steps, so each half asks
// step_changes for itself and either can appear alone.
void font_lines(ChangeContext& cx) {
  const Value want = cx.page("font_family");
  if (core::py_truth(want) && cx.step_changes("font_family")) {
    const std::string cur = cx.prof.font_family.value_or("");
    // Case is ignored: "arial" against "Arial" gives no line. An unmeasured family is the empty
    // string here, which differs from every non-empty target and is then shown as unknown.
    if (core::py_lower(cur) != core::py_lower(plain(want))) {
      const std::string shown = cur.empty() ? std::string(cx.text(UNKNOWN)) : cur;
      cx.add(cx.label("font_family") + ": " + shown + " → " + plain(want));
    }
  }
  // Needs no test for a missing target size, because diff_line drops a none target itself.
  if (cx.step_changes("font_size_pt"))
    add_diff(cx, "font_size", opt_value(cx.prof.font_size_pt), cx.page("font_size_pt"), WrittenAs::HalfPoints,
             "pt");
}

void alignment_line(ChangeContext& cx) {
  const Value want = cx.page("body_alignment");
  if (!core::py_truth(want)) return;
  // An unmeasured alignment is unequal to the target, so it still gets a line, with the none value
  // passed to align_text for its wording.
  const Value cur = opt_value(cx.prof.body_alignment);
  if (cur == want) return;
  cx.add(cx.label("body_alignment") + ": " + align_text(cx.L, cur) + " → " + align_text(cx.L, want));
}

void columns_line(ChangeContext& cx) {
  if (!cx.target.columns) return;
  // An unmeasured count is taken as one column: a target of 1 then gives no line, a target of 2
  // gives "1 → 2".
  const std::int64_t cur = cx.prof.columns.value_or(1);
  const std::int64_t want = *cx.target.columns;
  if (cur == want) return;
  cx.add(cx.label("columns") + ": " + std::to_string(cur) + " → " + std::to_string(want));
}

void paper_line(ChangeContext& cx) {
  const std::string want = cx.target.paper_size.value_or("");
  if (want.empty()) return;
  // An unset paper size never equals the non-empty target, so a sheet without a recognized name
  // goes on to be described by its measured width and height.
  if (cx.prof.paper_size == want) return;
  std::string cur = describe_paper_size(cx.prof.paper_width_in, cx.prof.paper_height_in);
  // describe_paper_size answers with this fixed English word when it cannot name the sheet; it is
  // swapped for the text in the list's language.
  if (cur == "unknown") cur = cx.text(UNKNOWN);
  cx.add(cx.label("paper_size") + ": " + cur + " → " + want);
}

void running_head_line(ChangeContext& cx) {
  // Also covers a running head that could not be read, since fix_change_lines clears the text in
  // that case.
  if (cx.rh_text.empty()) return;
  cx.add(fill(cx.text(RH_PREVIEW), "t", cx.rh_text));
}

std::string pn_text(const ChangeContext& cx, std::string_view key) {
  // A key without an entry in PN_LABELS is shown as it stands, so the line is never left without a
  // value.
  const std::optional<LangText> t = keyed_text(PN_LABELS, key);
  return t ? std::string(t->in(cx.L)) : std::string(key);
}

void page_number_line(ChangeContext& cx) {
  const std::string want = cx.target.page_number_position.value_or("");
  if (want.empty()) return;
  const PageNumberPlacement* place = page_number_layout(want);
  // A position that page_number_layout does not know is compared as header, right. The profile's
  // location and alignment are optionals, so an unset one counts as different from the target and
  // leads to a line.
  const std::string_view kind = place ? place->part : "header";
  const std::string_view align = place ? place->alignment : "right";
  const std::string want_txt = pn_text(cx, want);
  const DocumentProfile& p = cx.prof;
  std::string cur_txt;
  if (!p.page_number_present) {
    cur_txt = cx.L == "zh" ? "无页码" : "unknown";
  } else if (p.page_number_in != kind || p.page_number_alignment != align) {
    // A location or alignment the reader could not tell is shown as unknown.
    const std::string where =
        p.page_number_in ? pn_text(cx, *p.page_number_in) : std::string(cx.text(UNKNOWN));
    const std::string how = p.page_number_alignment.value_or(std::string(cx.text(UNKNOWN)));
    cur_txt = where + " (" + how + ")";
  } else if (p.page_number_is_static) {
    // Reached only when place and alignment already match: the number was typed in by hand, so the
    // line names the change of kind instead of a move.
    cx.add(cx.label("page_number") + ": " + pn_text(cx, "typed") + " → " + pn_text(cx, "auto"));
    return;
  } else {
    return;
  }
  cx.add(cx.label("page_number") + ": " + cur_txt + " → " + want_txt);
}

}  // namespace

// The order of the calls is the order of the lines. Each section needs both its gate, which takes
// the check's dimensions, and its step, whose name can differ from the dimension: "alignment" goes
// with "body_alignment". For the fonts the step test sits in font_lines.
void add_page_body_lines(ChangeContext& cx) {
  const DocumentProfile& p = cx.prof;
  if (cx.gate({"margins"}) && cx.step_changes("margins")) margin_lines(cx);
  if (cx.gate({"font", "font_size"})) font_lines(cx);
  if (cx.gate({"line_spacing"}) && cx.step_changes("line_spacing"))
    add_diff(cx, "line_spacing", opt_value(p.line_spacing), cx.page("line_spacing"), WrittenAs::LineMultiple,
             "x");
  if (cx.gate({"alignment"}) && cx.step_changes("body_alignment")) alignment_line(cx);
  if (cx.gate({"first_line_indent"}) && cx.step_changes("first_line_indent_in"))
    add_diff(cx, "first_line_indent", opt_value(p.first_line_indent_in), cx.page("first_line_indent_in"),
             WrittenAs::TwipsInches, INCH);
  if (cx.gate({"space_before"}) && cx.step_changes("space_before_pt"))
    add_diff(cx, "space_before", opt_value(p.space_before_pt), cx.page("space_before_pt"),
             WrittenAs::TwipsPoints, "pt");
  if (cx.gate({"space_after"}) && cx.step_changes("space_after_pt"))
    add_diff(cx, "space_after", opt_value(p.space_after_pt), cx.page("space_after_pt"),
             WrittenAs::TwipsPoints, "pt");
  if (cx.gate({"header_distance"}) && cx.step_changes("header_distance_in"))
    add_diff(cx, "header_distance", opt_value(p.header_distance_in), cx.page("header_distance_in"),
             WrittenAs::TwipsInches, INCH);
  if (cx.gate({"columns"}) && cx.step_changes("columns")) columns_line(cx);
  if (cx.gate({"paper_size"}) && cx.step_changes("paper_size")) paper_line(cx);
  if (cx.gate({"running_head"}) && cx.step_changes("running_head")) running_head_line(cx);
  if (cx.gate({"page_number"}) && cx.step_changes("page_number")) page_number_line(cx);
}

}  // namespace tess::engine::fixer
