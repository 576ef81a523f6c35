/*
 * Turns a style specification into a TargetProfile from a single StyleSpec, recording origins in
 * resolution and copying the values. Page values go into a keyed map and are tagged by walking it,
 * while most other dimensions are tagged by name under a condition first and assigned to their
 * members in a later block. The tags and the copies have to stay in step, since a value copied
 * without a tag has no recorded origin. Four reference settings take value and tag together,
 * because they depend on the key as well as on the specification.
 */
#include "engine/targets/target_from_spec.hpp"

#include <optional>
#include <string>

#include "engine/targets/specs.hpp"

namespace tess::engine::targets {
namespace {

using core::opt_value;
using core::Value;

}  // namespace

// Optional members go through opt_value, so an unset one still produces its key, with None as
// value. Readers must therefore test the value for None and not whether the key is present.
core::Dict heading_rule_to_dict(const HeadingLevelFormat& r) {
  core::Dict d;
  d.set("alignment", opt_value(r.alignment));
  d.set("bold", opt_value(r.bold));
  d.set("italic", opt_value(r.italic));
  d.set("run_in", r.run_in);
  d.set("run_in_sep", r.run_in_sep);
  d.set("indent", r.indent);
  d.set("indent_in", opt_value(r.indent_in));
  d.set("font_family", opt_value(r.font_family));
  d.set("size_pt", opt_value(r.size_pt));
  d.set("number_prefix", opt_value(r.number_prefix));
  d.set("uppercase", r.uppercase);
  d.set("small_caps", opt_value(r.small_caps));
  d.set("page_break_before", opt_value(r.page_break_before));
  d.set("space_before_pt", opt_value(r.space_before_pt));
  d.set("space_after_pt", opt_value(r.space_after_pt));
  d.set("line_spacing", opt_value(r.line_spacing));
  d.set("desc", r.desc);
  return d;
}

TargetProfile target_from_spec(std::string_view key) {
  const StyleSpec& spec = get_spec(key);
  const ReferenceRule& rule = spec.reference;
  const PageLayout& pl = spec.page;
  TargetProfile t;
  t.source = "spec";
  t.spec_key = std::string(key);

  // Page values from a specification are fallbacks: every key is tagged, set or not.
  t.page.set("margin_top_in", opt_value(pl.margin_top_in));
  t.page.set("margin_bottom_in", opt_value(pl.margin_bottom_in));
  t.page.set("margin_left_in", opt_value(pl.margin_left_in));
  t.page.set("margin_right_in", opt_value(pl.margin_right_in));
  t.page.set("font_family", opt_value(pl.font_family));
  t.page.set("font_size_pt", opt_value(pl.font_size_pt));
  t.page.set("line_spacing", opt_value(pl.line_spacing));
  t.page.set("body_alignment", opt_value(pl.body_alignment));
  t.page.set("first_line_indent_in", opt_value(pl.first_line_indent_in));
  t.page.set("space_before_pt", opt_value(pl.space_before_pt));
  t.page.set("space_after_pt", opt_value(pl.space_after_pt));
  t.page.set("header_distance_in", opt_value(pl.header_distance_in));
  // Walks the map just filled, so a page key added above gets its tag without a second entry here.
  // The loop has to stay after the last page.set, or later keys would have no origin.
  for (const auto& kv : t.page) t.resolution.set(kv.first, "spec");

  // An alias or an unknown key counts as a real choice; only "Other" itself imposes no list layout.
  const bool real = key != "Other";
  // Captures t by reference, so each call writes into the profile being built. The text passed is
  // the name of the target's field, which is the key under which an origin is looked up.
  auto tag = [&t](std::string_view dim) { t.resolution.set(std::string(dim), "spec"); };

  // Zero means the specification says nothing about heading depth. The assignment further down
  // repeats this test, so tag and value appear together: 3 gives both, 0 leaves the field unset
  // and untagged.
  if (spec.heading_levels != 0) tag("heading_levels");
  // Tagged for every key, "Other" included, because the matching three values are copied from the
  // rule without a condition near the end.
  tag("reference_style");
  tag("reference_hanging_indent_in");
  tag("reference_numbered");

  // With the key "Other" this block and the next three are skipped even if the specification has a
  // value. An unknown key such as "Foo" receives the same content from get_spec but has real true,
  // so a line spacing found there is taken over and tagged.
  if (real && rule.line_spacing) {
    t.reference_line_spacing = rule.line_spacing;
    tag("reference_line_spacing");
  }
  // A specification's false means "not required", which the target keeps unset.
  if (real && spec.reference_new_page) {
    t.reference_new_page = true;
    tag("reference_new_page");
  }
  if (real && spec.reference_heading_bold) {
    t.reference_heading_bold = spec.reference_heading_bold;
    tag("reference_heading_bold");
  }
  if (real && spec.reference_heading_centered) {
    t.reference_heading_centered = spec.reference_heading_centered;
    tag("reference_heading_centered");
  }

  // The presence test comes first because dereferencing an empty optional is undefined. The copies
  // below do not use this test, so an empty text is carried over without a tag.
  auto non_empty = [](const std::optional<std::string>& s) { return s && !s->empty(); };
  if (spec.columns) tag("columns");
  if (non_empty(spec.paper_size)) tag("paper_size");
  if (non_empty(spec.page_number_position)) tag("page_number_position");
  if (spec.abstract_first_line_indent_in) tag("abstract_first_line_indent_in");
  if (spec.abstract_new_page) tag("abstract_new_page");
  if (spec.abstract_heading_alignment) tag("abstract_heading_alignment");
  if (spec.abstract_heading_bold) tag("abstract_heading_bold");
  if (spec.abstract_heading_italic) tag("abstract_heading_italic");
  if (spec.keywords_label_italic) tag("keywords_label_italic");
  if (spec.keywords_indent_in) tag("keywords_indent_in");
  if (spec.caption_font_size_pt) tag("caption_font_size_pt");
  if (spec.caption_line_spacing) tag("caption_line_spacing");
  if (spec.caption_position_table) tag("caption_position_table");
  if (spec.caption_position_figure) tag("caption_position_figure");
  if (non_empty(spec.table_lines)) tag("table_lines");
  if (spec.table_gap_pt) tag("table_gap_pt");
  if (spec.table_gap_min_pt) tag("table_gap_min_pt");
  if (spec.table_gap_ratio) tag("table_gap_ratio");
  if (spec.byline_size_pt) tag("byline_size_pt");
  // The specification's reference_font_size_pt is the target's reference_size_pt; tag and copy
  // both use the target's name, so value and origin meet under one key.
  if (spec.reference_font_size_pt) tag("reference_size_pt");
  if (spec.equation_alignment) tag("equation_alignment");
  if (spec.equation_number_position) tag("equation_number_position");
  if (spec.equation_size_pt) tag("equation_size_pt");
  if (spec.equation_font_family) tag("equation_font_family");
  if (spec.equation_line_spacing) tag("equation_line_spacing");
  if (spec.equation_space_before_pt) tag("equation_space_before_pt");
  if (spec.equation_space_after_pt) tag("equation_space_after_pt");

  // The levels are filled before the tag is decided, because the test after the loop looks at the
  // target's own map: a specification without heading formats leaves no heading_formats entry in
  // resolution.
  for (const auto& [level, level_rule] : spec.heading_formats)
    t.heading_formats.set(level, heading_rule_to_dict(level_rule));
  if (!t.heading_formats.empty()) tag("heading_formats");

  if (spec.heading_levels != 0) t.heading_levels = spec.heading_levels;
  t.columns = spec.columns;
  t.paper_size = spec.paper_size;
  t.page_number_position = spec.page_number_position;
  t.abstract_first_line_indent_in = spec.abstract_first_line_indent_in;
  t.abstract_new_page = spec.abstract_new_page;
  t.abstract_heading_alignment = spec.abstract_heading_alignment;
  t.abstract_heading_bold = spec.abstract_heading_bold;
  t.abstract_heading_italic = spec.abstract_heading_italic;
  t.keywords_label_italic = spec.keywords_label_italic;
  t.keywords_indent_in = spec.keywords_indent_in;
  t.caption_font_size_pt = spec.caption_font_size_pt;
  t.caption_line_spacing = spec.caption_line_spacing;
  t.caption_position_table = spec.caption_position_table;
  t.caption_position_figure = spec.caption_position_figure;
  t.table_lines = spec.table_lines;
  t.table_gap_pt = spec.table_gap_pt;
  t.table_gap_min_pt = spec.table_gap_min_pt;
  t.table_gap_ratio = spec.table_gap_ratio;
  t.equation_alignment = spec.equation_alignment;
  t.equation_number_position = spec.equation_number_position;
  t.equation_size_pt = spec.equation_size_pt;
  t.equation_font_family = spec.equation_font_family;
  t.equation_line_spacing = spec.equation_line_spacing;
  t.equation_space_before_pt = spec.equation_space_before_pt;
  t.equation_space_after_pt = spec.equation_space_after_pt;
  t.byline_size_pt = spec.byline_size_pt;
  t.reference_size_pt = spec.reference_font_size_pt;
  // These come from the nested reference rule. Its line_spacing is absent here on purpose of the
  // condition above: an unconditional copy would impose a line spacing for "Other" as well.
  t.reference_style = rule.style_key;
  t.reference_hanging_indent_in = rule.hanging_indent_in;
  t.reference_numbered = rule.numbered;
  t.reference_rewrite = false;
  // An empty text would become a blank list entry and make is_set("notes") true.
  if (!spec.notes.empty()) t.notes.push_back(spec.notes);
  return t;
}

}  // namespace tess::engine::targets
