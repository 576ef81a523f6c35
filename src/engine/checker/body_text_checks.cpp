// Body font, size, line spacing, alignment, first-line indent, header distance and paragraph spacing. Every
// origin is the raw resolution entry of the page key ("spec" when there is none) and every severity goes
// through the severity policy.
#include <algorithm>

#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/targets/heading_rules.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::size_for_font;

namespace {

bool present(const core::Value& v) {
  return !v.is_none();
}

// Grades against a page value used as stored: only a measurement makes it take part in arithmetic.
Grade grade_as_stored(std::optional<double> measured, const core::Value& exp, double tol_fail,
                      double tol_warn, std::string_view unit) {
  return cmp_num(measured, measured ? exp.to_double() : 0.0, tol_fail, tol_warn, unit);
}

// A mismatch graded by cmp_num against a page value, appended with its expected text.
void append_graded(CheckContext& ctx, std::string_view dim, std::string_view page_key, std::string message,
                   std::string expected, const Grade& grade) {
  const std::string origin = ctx.origin(page_key, "spec");
  ctx.add(std::string(dim), ctx.soften(grade.severity, origin, dim), std::move(message), std::move(expected),
          grade.actual, origin);
}

}  // namespace

void check_body_font(CheckContext& ctx) {
  const core::Value exp = ctx.page("font_family");
  if (!exp.is_str() || exp.as_str().empty()) return;
  const std::string& exp_font = exp.as_str();
  const std::string origin = ctx.origin("font_family", "spec");
  // Fonts are compared per slot: an East Asian face with the face of the body's East Asian text (a body
  // without such text has nothing to hold it against), any other with the Latin face. A value naming both
  // passes when both agree.
  std::optional<reader::FontFaces> faces = reader::split_font_value(exp_font);
  if (!faces) faces = reader::FontFaces{exp_font, std::nullopt};
  if (faces->east_asia && !ctx.prof.east_asian_font_family) faces->east_asia.reset();
  if (!faces->latin && !faces->east_asia) return;
  bool ok = true;
  std::string act_font;
  auto compare = [&](const std::string& want, const std::optional<std::string>& measured) {
    const std::string act = measured && !measured->empty() ? *measured : "unknown";
    const std::string act_low = core::py_lower(act);
    const std::string exp_low = core::py_lower(want);
    // "Times New Roman PS" satisfies "Times New Roman": the expected name may sit inside the measured one.
    bool same = act_low == exp_low || act_low.find(exp_low) != std::string::npos;
    if (!same && origin == "spec") {
      // Against the built-in style, any font of its allow-list is accepted.
      for (const std::string& allowed : ctx.spec.font_allowlist)
        if (core::py_lower(allowed) == act_low) same = true;
    }
    ok = ok && same;
    act_font += (act_font.empty() ? "" : ", ") + act;
  };
  if (faces->east_asia) compare(*faces->east_asia, ctx.prof.east_asian_font_family);
  if (faces->latin) compare(*faces->latin, ctx.prof.font_family);
  ctx.add("font", ctx.soften(ok ? Severity::Pass : Severity::Warn, origin, "font"), "Body font", exp_font,
          act_font, origin);
}

void check_body_font_size(CheckContext& ctx) {
  const core::Value exp = ctx.page("font_size_pt");
  if (!present(exp)) return;
  // A body font that the built-in style pairs with a size of its own is judged by the size-by-font check.
  if (ctx.origin("font_size_pt", "spec") == "spec") {
    const std::optional<double> paired = size_for_font(ctx.prof.font_family, ctx.spec.font_allowlist_sizes);
    if (paired && *paired != 0.0) return;
  }
  const Grade grade = grade_as_stored(ctx.prof.font_size_pt, exp, SIZE_TOL_FAIL, SIZE_TOL_WARN, "pt");
  append_graded(ctx, "font_size", "font_size_pt", "Body font size", core::py_str(exp) + "pt", grade);
}

void check_line_spacing(CheckContext& ctx) {
  const core::Value exp = ctx.page("line_spacing");
  if (!present(exp)) return;
  const Grade grade = grade_as_stored(ctx.prof.line_spacing, exp, SPACING_TOL_FAIL, SPACING_TOL_WARN, "x");
  append_graded(ctx, "line_spacing", "line_spacing", "Line spacing", core::py_str(exp) + "x", grade);
}

void check_body_alignment(CheckContext& ctx) {
  const core::Value exp = ctx.page("body_alignment");
  if (!core::py_truth(exp)) return;
  const std::string exp_al = core::py_str(exp);
  const std::string origin = ctx.origin("body_alignment", "spec");
  Grade grade;
  if (!ctx.prof.body_alignment) {
    grade = {Severity::Info, "Could not read (all paragraph alignment inherits from styles)"};
  } else {
    grade = {*ctx.prof.body_alignment == exp_al ? Severity::Pass : Severity::Warn,
             align_label(*ctx.prof.body_alignment)};
  }
  ctx.add("alignment", ctx.soften(grade.severity, origin, "alignment"), "Body alignment", align_label(exp_al),
          std::move(grade.actual), origin);
}

void check_first_line_indent(CheckContext& ctx) {
  const core::Value raw = ctx.page("first_line_indent_in");
  if (!present(raw)) return;
  const double exp = as_float(raw);
  const Grade grade = cmp_num(ctx.prof.first_line_indent_in, exp, INDENT_TOL_FAIL, INDENT_TOL_WARN, "\u2033");
  append_graded(ctx, "first_line_indent", "first_line_indent_in", "Body first-line indent",
                num_text(exp) + "\u2033", grade);
}

void check_header_distance(CheckContext& ctx) {
  const core::Value raw = ctx.page("header_distance_in");
  if (!present(raw)) return;
  const double exp = as_float(raw);
  const Grade grade =
      ctx.prof.header_distance_in
          ? cmp_num(ctx.prof.header_distance_in, exp, HEADER_TOL_FAIL, HEADER_TOL_WARN, "\u2033")
          : Grade{Severity::Info, "Could not read (document has no section header distance set)"};
  append_graded(ctx, "header_distance", "header_distance_in", "Header distance from top",
                num_text(exp) + "\u2033", grade);
}

void check_paragraph_spacing(CheckContext& ctx) {
  struct Row {
    std::string_view dimension;
    std::string_view page_key;
    std::string_view message;
    std::optional<double> DocumentProfile::*field;
  };
  static constexpr Row ROWS[] = {
      {"space_before", "space_before_pt", "Space before paragraph", &DocumentProfile::space_before_pt},
      {"space_after", "space_after_pt", "Space after paragraph", &DocumentProfile::space_after_pt},
  };
  for (const Row& row : ROWS) {
    const core::Value raw = ctx.page(row.page_key);
    if (!present(raw)) continue;
    const double exp = as_float(raw);
    const Grade grade = cmp_num(ctx.prof.*row.field, exp, SPACE_TOL_FAIL, SPACE_TOL_WARN, "pt");
    append_graded(ctx, row.dimension, row.page_key, std::string(row.message), num_text(exp) + "pt", grade);
  }
}

}  // namespace tess::engine::checker
