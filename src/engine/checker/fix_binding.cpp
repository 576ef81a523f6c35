// The last step of the check pass: decides, finding by finding, whether the fixer may act on it and attaches
// the fix action that says so. Only the `fix` field of findings already in the list changes.
#include <algorithm>
#include <utility>

#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::StyleSpec;
using targets::TargetProfile;
using targets::TitlePageFormat;

namespace {

// How a heading-format finding that read none of its level's properties begins its actual value.
constexpr std::string_view UNREAD_PREFIX = "Could not read: ";

using core::opt_value;

// Dimension -> value to bind. Membership is what counts: an entry whose value is None still binds.
class FixValues {
 public:
  void set(std::string dim, core::Value v) {
    for (auto& e : entries_)
      if (e.first == dim) {
        e.second = std::move(v);
        return;
      }
    entries_.emplace_back(std::move(dim), std::move(v));
  }
  const core::Value* find(const std::string& dim) const {
    for (const auto& e : entries_)
      if (e.first == dim) return &e.second;
    return nullptr;
  }

 private:
  std::vector<std::pair<std::string, core::Value>> entries_;
};

FixValues fix_values(const CheckContext& ctx) {
  const TargetProfile& t = ctx.target;
  const DocumentProfile& p = ctx.prof;
  const StyleSpec& spec = ctx.spec;
  FixValues fv;
  static constexpr std::pair<const char*, const char*> PAGE_ROWS[] = {
      {"margins", "margin_top_in"},
      {"font", "font_family"},
      {"font_size", "font_size_pt"},
      {"line_spacing", "line_spacing"},
      {"alignment", "body_alignment"},
      {"first_line_indent", "first_line_indent_in"},
      {"space_before", "space_before_pt"},
      {"space_after", "space_after_pt"},
      {"header_distance", "header_distance_in"},
  };
  for (const auto& [dim, key] : PAGE_ROWS) fv.set(dim, ctx.page(key));
  fv.set("columns", opt_value(t.columns));
  fv.set("paper_size", opt_value(t.paper_size));
  fv.set("reference_hanging_indent", opt_value(t.reference_hanging_indent_in));

  const std::pair<const char*, core::Value> reference_rows[] = {
      {"reference_font", opt_value(t.reference_font_family)},
      {"reference_size", opt_value(t.reference_size_pt)},
      {"reference_spacing", opt_value(t.reference_line_spacing)},
      {"reference_space_before", opt_value(t.reference_space_before_pt)},
      {"reference_space_after", opt_value(t.reference_space_after_pt)},
      {"reference_new_page", opt_value(t.reference_new_page)},
      {"reference_heading", t.reference_heading_bold ? opt_value(t.reference_heading_bold)
                                                     : opt_value(t.reference_heading_centered)},
  };
  for (const auto& [dim, v] : reference_rows)
    if (!v.is_none()) fv.set(dim, v);

  // A title that cannot be told for certain is left as it is, and so is the layout set around it.
  const bool title_certain = !p.title_page.tp_title_uncertain;
  if (!ctx.title_page_expectation.empty() && title_certain) fv.set("title_page", core::Value(true));
  if (p.title_page.title_page_detected) {
    // Rule A: a title-page break that differs from the wanted one.
    std::optional<bool> wanted = t.title_page_new_page;
    if (!wanted && ctx.baseline) wanted = spec.title_page_new_page;
    if (wanted && p.title_page.tp_next_break_before && *p.title_page.tp_next_break_before != *wanted)
      fv.set("title_page_new_page", core::Value(*wanted));
    // Rule B: a title-page spacing rule exists.
    const TitlePageFormat* rule = spec.title_page ? &*spec.title_page : nullptr;
    const bool spec_layout =
        ctx.baseline && rule &&
        (rule->title_space_before_lines || rule->title_space_after_lines || rule->zero_extra_spacing == true);
    if (title_certain && (spec_layout || t.title_page_zero_extra_spacing == true))
      fv.set("title_page_layout", core::Value(true));
  }
  // Rule C: the text after the abstract starts on a new page or not, as wanted.
  std::optional<bool> text_wanted = t.text_new_page;
  if (!text_wanted && ctx.baseline) text_wanted = spec.text_new_page;
  if (text_wanted && p.has_abstract && p.text_break_before && *p.text_break_before != *text_wanted)
    fv.set("text_new_page", core::Value(*text_wanted));
  // Rule D: a page-number position the user asked for, explicitly or by choosing a built-in style.
  if (ctx.page_number_position && !ctx.page_number_position->empty() &&
      (ctx.page_number_explicit || ctx.baseline))
    fv.set("page_number", core::Value(*ctx.page_number_position));

  if (t.abstract_first_line_indent_in && ctx.is_explicit("abstract_first_line_indent_in"))
    fv.set("abstract_indent", core::Value(*t.abstract_first_line_indent_in));
  if (t.abstract_new_page && (ctx.is_explicit("abstract_new_page") || ctx.baseline))
    fv.set("abstract_new_page", core::Value(*t.abstract_new_page));
  const std::pair<const char*, const char*> explicit_rows[] = {
      {"caption_size", "caption_font_size_pt"},
      {"caption_spacing", "caption_line_spacing"},
      {"abstract_space_before", "abstract_space_before_pt"},
      {"abstract_space_after", "abstract_space_after_pt"},
      {"caption_space_before", "caption_space_before_pt"},
      {"caption_space_after", "caption_space_after_pt"},
      {"table_space_before", "table_space_before_pt"},
      {"table_space_after", "table_space_after_pt"},
      {"toc_heading_space_before", "toc_heading_space_before_pt"},
      {"toc_heading_space_after", "toc_heading_space_after_pt"},
  };
  for (const auto& [dim, field] : explicit_rows) {
    const core::Value v = t.get(field);
    if (!v.is_none() && ctx.is_explicit(field)) fv.set(dim, core::Value(v.to_double()));
  }
  return fv;
}

}  // namespace

void bind_fix_actions(CheckContext& ctx) {
  const TargetProfile& t = ctx.target;
  const FixValues fv = fix_values(ctx);
  for (Finding& f : ctx.findings) {
    if (f.severity == Severity::Pass) continue;
    if (const core::Value* v = fv.find(f.dimension)) {
      f.fix = FixAction{.dimension = f.dimension, .value = *v};
    } else if (f.dimension == "reference" && t.reference_numbered == true) {
      f.fix = FixAction{.dimension = "reference_numbered", .value = core::Value(true)};
    } else if (f.dimension == "table_lines" && t.table_lines == "three_line") {
      f.fix = FixAction{.dimension = "table_lines", .value = core::Value("three_line")};
    } else if (f.dimension == "running_head" && ctx.baseline && ctx.spec.running_head) {
      f.fix = FixAction{.dimension = "running_head", .value = core::Value(ctx.spec.running_head_kind)};
    }
  }

  const bool levels_set = t.heading_levels && *t.heading_levels > 0;
  if (!levels_set && ctx.heading_targets.empty()) return;
  std::int64_t lvl_value = 0;
  if (t.heading_levels && *t.heading_levels != 0) {
    lvl_value = *t.heading_levels;
  } else {
    for (const auto& entry : ctx.heading_targets) lvl_value = std::max(lvl_value, entry.first);
  }
  for (Finding& f : ctx.findings) {
    if (f.dimension != "heading" || f.message == "Heading levels") continue;
    std::vector<int> levels;
    // A level whose format could not be read at all gives the fix nothing to act on: it is left as it is
    // rather than reformatted without a word in the change list.
    const bool unread = f.actual.starts_with(UNREAD_PREFIX);
    if (const std::optional<int> lvl = finding_heading_level(f.message); lvl && *lvl > 0 && !unread)
      levels.push_back(*lvl);
    f.fix = FixAction{.dimension = "heading", .value = core::Value(lvl_value), .levels = std::move(levels)};
  }
}

}  // namespace tess::engine::checker
