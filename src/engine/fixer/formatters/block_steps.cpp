/*
 * Turns the dimensions wanted in the fix context into formatter calls on the document, and a
 * reported change into record entries. Steps with one value end early unless the dimension is
 * wanted and the target holds a usable value. Steps with a before and an after pass each side
 * through side() and hand an unset side on as unset. step_abstract alone draws its values from the
 * findings and learns from the formatter which parts were written. Formatters answer with a bool
 * or a number, where zero means no change and so no record.
 */
#include "engine/fixer/formatters/block_steps.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/absorb.hpp"
#include "engine/fixer/decide/tables.hpp"
#include "engine/fixer/formatters/abstract_body.hpp"
#include "engine/fixer/formatters/captions.hpp"
#include "engine/fixer/formatters/contents_quotes.hpp"
#include "engine/fixer/formatters/equations.hpp"
#include "engine/fixer/formatters/spacing.hpp"
#include "engine/fixer/formatters/three_line_tables.hpp"
#include "engine/reader/front/front_matter.hpp"

namespace tess::engine::fixer {

using checker::Finding;

namespace {

// A side of a spacing pair: the target's value when a fix action asks for that side, else unset (even when
// the target sets it).
std::optional<double> side(const FixContext& ctx, std::string_view dim, const std::optional<double>& value) {
  return ctx.wants(dim) ? value : std::nullopt;
}

// Records each side that was passed set.
void record_sides(FixContext& ctx, std::string_view before_key, const std::optional<double>& before,
                  std::string_view after_key, const std::optional<double>& after) {
  // Presence is tested, not the number, so a spacing of 0 pt is recorded too. Callers come here
  // after a change was reported, and that report covers both sides at once, so each side that was
  // asked for is noted.
  if (before) ctx.record(before_key, core::Value(*before));
  if (after) ctx.record(after_key, core::Value(*after));
}

// The abstract body values: the fix action of the first "abstract" finding whose value is a mapping, even
// an empty one; findings whose value is no mapping are passed over.
core::Dict abstract_fix_values(const std::vector<Finding>& findings) {
  for (const Finding& f : findings) {
    // A finding without a fix action does not end the search, so a later abstract finding that
    // carries values is still reached.
    if (f.dimension != "abstract" || !f.fix) continue;
    if (f.fix->value.is_dict()) return f.fix->value.as_dict();
  }
  return {};
}

const core::Value& entry(const core::Dict& d, std::string_view key) {
  // The static gives a missing key something to refer to that outlives the call. A key that is
  // found yields a reference into the dict itself, which holds only while that dict stays
  // unchanged.
  static const core::Value none;
  const core::Value* v = d.find(core::Value(key));
  return v ? *v : none;
}

}  // namespace

void step_abstract(FixContext& ctx) {
  if (!ctx.wants("abstract")) return;
  core::Dict values = abstract_fix_values(ctx.findings);
  // The bold of the abstract format is that of one run-in abstract paragraph; a thesis's abstract under its
  // own heading keeps its weight, and the change line says nothing of a weight it did not set.
  const bool thesis_abstract =
      core::absorb_or("an abstract that cannot be located is left as it is", false, [&] {
        return reader::is_headed_multi_paragraph_abstract(ctx.reads.abstract_section(),
                                                          ctx.reads.abstract_body_style_indices());
      });
  // This must come before the empty test: a fix that asks only for bold on an abstract under its
  // own heading leaves nothing here, and the step ends without calling the formatter. When the
  // abstract cannot be located, the flag is false and bold stays among the values.
  if (thesis_abstract) values.erase(core::Value("bold"));
  if (values.empty()) return;
  // These are references into values, so nothing may be set in it or erased from it from here on.
  const core::Value& size = entry(values, "size_pt");
  const core::Value& bold = entry(values, "bold");
  const core::Value& alignment = entry(values, "alignment");
  const core::Value& after = entry(values, "space_after_pt");
  AbstractFormatWritten written;
  // A key that is absent reaches the formatter as unset for bold and alignment, which keeps "no
  // wish about bold" apart from "bold off".
  const bool changed = apply_abstract_format(
      ctx.doc, core::py_float(size),
      bold.is_none() ? std::nullopt : std::optional<bool>(core::py_truth(bold)),
      alignment.is_none() ? std::nullopt : std::optional<std::string>(core::py_str(alignment)),
      core::py_float(after), &written);
  if (!changed) return;
  // The record keeps the parts the step wrote: the line names those and no others.
  core::Dict record;
  // The formatter's flags choose the keys, and the values are the ones asked for. With size_pt and
  // bold asked for but only the size written, the record holds size_pt alone.
  for (const auto& [key, wrote] : {std::pair{"size_pt", written.size}, std::pair{"bold", written.bold},
                                   std::pair{"alignment", written.alignment},
                                   std::pair{"space_after_pt", written.space_after}})
    if (wrote) record.set(core::Value(key), entry(values, key));
  ctx.record("abstract", core::Value(std::move(record)));
}

void step_abstract_indent(FixContext& ctx) {
  const std::optional<double>& want = ctx.target.abstract_first_line_indent_in;
  if (!ctx.wants("abstract_indent") || !want) return;
  // The address of indent_kept lets the formatter report through the context even when it returns
  // false and nothing is recorded.
  if (apply_abstract_indent(ctx.doc, *want, &ctx.indent_kept))
    ctx.record("abstract_first_line_indent_in", core::Value(*want));
}

void step_abstract_new_page(FixContext& ctx) {
  const std::optional<bool>& want = ctx.target.abstract_new_page;
  // The optional is tested for presence, not truth: a target of false is a wish of its own and is
  // passed on.
  if (!ctx.wants("abstract_new_page") || !want) return;
  if (apply_abstract_new_page(ctx.doc, *want)) ctx.record("abstract_new_page", core::Value(*want));
}

void step_abstract_spacing(FixContext& ctx) {
  const std::optional<double> before =
      side(ctx, "abstract_space_before", ctx.target.abstract_space_before_pt);
  const std::optional<double> after = side(ctx, "abstract_space_after", ctx.target.abstract_space_after_pt);
  if (!before && !after) return;
  if (apply_abstract_spacing_pt(ctx.doc, before, after))
    record_sides(ctx, "abstract_space_before_pt", before, "abstract_space_after_pt", after);
}

void step_caption_size(FixContext& ctx) {
  const std::optional<double>& want = ctx.target.caption_font_size_pt;
  if (!ctx.wants("caption_size") || !want) return;
  if (apply_caption_size(ctx.doc, *want)) ctx.record("caption_font_size_pt", core::Value(*want));
}

void step_caption_line_spacing(FixContext& ctx) {
  const std::optional<double>& want = ctx.target.caption_line_spacing;
  // The gate named caption_spacing governs the line spacing inside captions; the space around them
  // has its own two gates in step_caption_spacing.
  if (!ctx.wants("caption_spacing") || !want) return;
  if (apply_caption_spacing(ctx.doc, *want)) ctx.record("caption_line_spacing", core::Value(*want));
}

void step_caption_spacing(FixContext& ctx) {
  const std::optional<double> before = side(ctx, "caption_space_before", ctx.target.caption_space_before_pt);
  const std::optional<double> after = side(ctx, "caption_space_after", ctx.target.caption_space_after_pt);
  if (!before && !after) return;
  // The last argument tells the caption formatter only whether the target sets a table gap, not
  // how large it is.
  if (apply_caption_spacing_pt(ctx.doc, before, after, table_gap_wanted(ctx.target).has_value()))
    record_sides(ctx, "caption_space_before_pt", before, "caption_space_after_pt", after);
}

void step_table_spacing(FixContext& ctx) {
  const std::optional<double> before = side(ctx, "table_space_before", ctx.target.table_space_before_pt);
  const std::optional<double> after = side(ctx, "table_space_after", ctx.target.table_space_after_pt);
  if (!before && !after) return;
  if (apply_table_spacing_pt(ctx.doc, core::opt_value(before), core::opt_value(after))) {
    // Of the steps here, this is the only one that marks the document dirty itself, and it does so
    // only after a reported change.
    ctx.doc.mark_dirty();
    record_sides(ctx, "table_space_before_pt", before, "table_space_after_pt", after);
  }
}

void step_table_lines(FixContext& ctx) {
  // Only three_line is acted on; any other value ends the step with the tables untouched.
  if (!ctx.wants("table_lines") || ctx.target.table_lines != "three_line") return;
  if (apply_three_line_tables(ctx.doc, &ctx.designed_ps) != 0)
    ctx.record("table_lines", core::Value("three_line"));
}

void step_equation_alignment(FixContext& ctx) {
  if (!ctx.wants("equation_alignment")) return;
  // An unset alignment becomes an empty string, which the next test turns away together with every
  // word but center and left.
  const std::string want = ctx.target.equation_alignment.value_or("");
  if (want != "center" && want != "left") return;
  if (apply_equation_alignment(ctx.doc, want) != 0) ctx.record("equation_alignment", core::Value(want));
}

void step_equation_size(FixContext& ctx) {
  const std::optional<double>& want = ctx.target.equation_size_pt;
  if (!ctx.wants("equation_size") || !want) return;
  if (apply_equation_size(ctx.doc, *want) != 0) ctx.record("equation_size_pt", core::Value(*want));
}

void step_equation_spacing(FixContext& ctx) {
  const std::optional<double> before =
      side(ctx, "equation_space_before", ctx.target.equation_space_before_pt);
  const std::optional<double> after = side(ctx, "equation_space_after", ctx.target.equation_space_after_pt);
  if (!before && !after) return;
  if (apply_equation_spacing(ctx.doc, before, after) != 0)
    record_sides(ctx, "equation_space_before_pt", before, "equation_space_after_pt", after);
}

void step_equation_line_spacing(FixContext& ctx) {
  const std::optional<double>& want = ctx.target.equation_line_spacing;
  if (!ctx.wants("equation_line_spacing") || !want) return;
  if (apply_equation_line_spacing(ctx.doc, *want) != 0)
    ctx.record("equation_line_spacing", core::Value(*want));
}

void step_equation_number_position(FixContext& ctx) {
  // Right is the only position that is applied, so the formatter takes no position argument.
  if (!ctx.wants("equation_number_position") || ctx.target.equation_number_position != "right") return;
  if (apply_equation_number_right(ctx.doc) != 0) ctx.record("equation_number_position", core::Value("right"));
}

void step_toc_heading_spacing(FixContext& ctx) {
  const std::optional<double> before =
      side(ctx, "toc_heading_space_before", ctx.target.toc_heading_space_before_pt);
  const std::optional<double> after =
      side(ctx, "toc_heading_space_after", ctx.target.toc_heading_space_after_pt);
  // One side is enough to go on. With only the after side wanted at 12 pt, before stays unset, the
  // formatter gets unset and 12, and only the after key is recorded.
  if (!before && !after) return;
  if (apply_toc_heading_spacing_pt(ctx.doc, before, after))
    record_sides(ctx, "toc_heading_space_before_pt", before, "toc_heading_space_after_pt", after);
}

}  // namespace tess::engine::fixer
