// Page margins, column layout and paper size.
#include "engine/checker/page_setup_checks.hpp"

#include "core/number.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"
#include "engine/targets/spec_tables.hpp"

namespace tess::engine::checker {

using reader::match_paper_size;
using targets::MARGIN_DIMS;
using targets::MarginDim;

std::string describe_paper_size(std::optional<double> width_in, std::optional<double> height_in) {
  if (!width_in || !height_in) return "unknown";
  if (auto name = match_paper_size(*width_in, *height_in)) return *name;
  return "non-standard (" + core::fmt_fixed(*width_in, 2) + " x " + core::fmt_fixed(*height_in, 2) + " in)";
}

void check_margins(CheckContext& ctx) {
  for (const MarginDim& dim : MARGIN_DIMS) {
    const core::Value exp = ctx.page(dim.page_key);
    if (exp.is_none()) continue;
    const std::string origin = ctx.origin(dim.page_key, "spec");
    const std::optional<double>* side = ctx.prof.margins.get(std::string(dim.side));
    const std::optional<double> measured = side ? *side : std::nullopt;
    // The expected value is used as stored: only a measurement makes it take part in arithmetic.
    Grade grade = cmp_margin(measured, measured ? exp.to_double() : 0.0);
    ctx.add("margins", ctx.soften(grade.severity, origin, "margins"), std::string(dim.side) + " margin",
            core::py_str(exp) + "\"", std::move(grade.actual), origin);
  }
}

namespace {

std::string columns_text(std::int64_t n) {
  return std::to_string(n) + " column" + (n == 1 ? "" : "s");
}

}  // namespace

void check_columns(CheckContext& ctx) {
  if (!ctx.target.columns) return;
  const std::int64_t exp_cols = *ctx.target.columns;
  const std::string origin = ctx.origin("columns", "spec");
  const std::int64_t act_cols = ctx.prof.columns.value_or(1);
  // A column mismatch warns for every origin: the severity policy is not applied here.
  ctx.add("columns", act_cols == exp_cols ? Severity::Pass : Severity::Warn, "Column layout",
          columns_text(exp_cols), columns_text(act_cols), origin);
}

void check_paper_size(CheckContext& ctx) {
  if (!ctx.target.paper_size || ctx.target.paper_size->empty()) return;
  const std::string& exp_paper = *ctx.target.paper_size;
  const std::string origin = ctx.origin("paper_size", "spec");
  const std::optional<std::string>& act_name = ctx.prof.paper_size;
  const std::string act_desc = describe_paper_size(ctx.prof.paper_width_in, ctx.prof.paper_height_in);
  Severity sev;
  std::string actual;
  if (!act_name && act_desc == "unknown") {
    sev = Severity::Info;
    actual = "Could not read the page size";
  } else {
    // The compared name and the described sides are separate measurements: the text always describes the
    // stored width and height.
    sev = act_name == exp_paper ? Severity::Pass : Severity::Warn;
    actual = act_desc;
  }
  ctx.add("paper_size", ctx.soften(sev, origin, "paper_size"), "Paper size", exp_paper, std::move(actual),
          origin);
}

}  // namespace tess::engine::checker
