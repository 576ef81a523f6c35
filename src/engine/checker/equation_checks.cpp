// Display equations: alignment, number position, size, spacing and line spacing, and a note on the equation
// font. Anything whose correction would insert or delete text (numbers, tab characters) is reported as info
// without a fix; layout problems warn and carry the fix action of their dimension.
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"

namespace tess::engine::checker {

using reader::EquationSample;
using targets::TargetProfile;

namespace {

using Samples = std::vector<const EquationSample*>;

// Joins the records into text such as "equation 2, equation 5". The numbers are the index stored
// in each sample, not the place in the list passed in, so they stay the same after the samples are
// split into groups.
std::string eq_ids(const Samples& records) {
  std::vector<std::string> labels;
  for (const EquationSample* r : records) labels.push_back("equation " + std::to_string(r->index));
  return core::join(labels, ", ");
}

std::string eq_id(const EquationSample* r) {
  return "equation " + std::to_string(r->index);
}

constexpr const char* NUMBER_RIGHT = "The equation number sits in parentheses, flush with the right margin";

// Gathers every deviating equation into one finding, so a paper with ten misaligned equations gets
// one warning with ten entries and a single fix action. An unset or empty wanted alignment adds
// nothing.
void check_alignment(CheckContext& ctx, const Samples& disp) {
  const std::string want = ctx.target.equation_alignment.value_or("");
  if (want.empty()) return;
  const std::string origin = ctx.origin("equation_alignment", "school");
  // Any wanted value other than "center" is described as left-aligned.
  const std::string expected =
      want == "center" ? "Display equations centred in the text column" : "Display equations left-aligned";
  std::vector<std::string> bad;
  // An equation with no alignment of its own counts as centred for the comparison, but is reported
  // as "alignment not set". Wanted "center" therefore accepts it, while wanted "left" lists it as
  // "equation 3: alignment not set".
  for (const EquationSample* r : disp)
    if (r->alignment.value_or("center") != want)
      bad.push_back(eq_id(r) + ": " + r->alignment.value_or("alignment not set"));
  if (bad.empty())
    ctx.add("equation_alignment", Severity::Pass, "Equation alignment", expected,
            std::to_string(disp.size()) + " display equation(s), all " + want, origin);
  else
    ctx.add("equation_alignment", Severity::Warn, "Equation alignment", expected, core::join(bad, "; "),
            origin, FixAction{.dimension = "equation_alignment", .value = core::Value(want)});
}

// Splits the equations step by step and reports each group by itself, so one call can add several
// findings under the same dimension. Equations in tables leave first, then the rest divide by
// whether they carry a number, and the numbered ones by how the number is placed. A wanted value
// other than "none" is judged as right-aligned numbering.
void check_number_position(CheckContext& ctx, const Samples& disp) {
  const std::string want = ctx.target.equation_number_position.value_or("");
  if (want.empty()) return;
  const std::string origin = ctx.origin("equation_number_position", "school");
  const auto add = [&](Severity sev, std::string expected, std::string actual,
                       std::optional<FixAction> fix = {}) {
    ctx.add("equation_number_position", std::move(sev), "Equation numbering", std::move(expected),
            std::move(actual), origin, std::move(fix));
  };
  Samples in_table;
  Samples flat;
  for (const EquationSample* r : disp) (r->in_table ? in_table : flat).push_back(r);
  if (!in_table.empty())
    add(Severity::Info, NUMBER_RIGHT,
        eq_ids(in_table) +
            " sit inside a table. A formula-plus-number layout built as a table is legitimate, so "
            "the number position was not judged.");
  // With only table equations the info finding above is the whole result; going on would add a
  // pass finding about zero equations.
  if (flat.empty()) return;
  Samples with_num;
  Samples without;
  // Missing and empty number text both count as unnumbered. Every record in the numbered group
  // thus has text, which the dereference in the "none" branch depends on.
  for (const EquationSample* r : flat)
    (r->number_text.value_or("").empty() ? without : with_num).push_back(r);
  // This branch returns before the placement checks, since where a number sits has no meaning when
  // none is wanted.
  if (want == "none") {
    if (!with_num.empty()) {
      std::vector<std::string> numbers;
      for (const EquationSample* r : with_num) numbers.push_back(*r->number_text);
      add(Severity::Info, "Display equations are not numbered",
          eq_ids(with_num) + " carry a number (" + core::join(numbers, ", ") +
              "). Removing it would delete your own text, so it is reported only.");
    } else {
      add(Severity::Pass, "Display equations are not numbered",
          std::to_string(flat.size()) + " display equation(s), none numbered");
    }
    return;
  }
  Samples fixable;
  Samples stuck;
  // A number already at the right margin goes into neither group. The others divide by whether a
  // tab precedes the number: with a tab the layout alone can move it, without one text would have
  // to be inserted. For that reason only the first group warns and gets a fix.
  for (const EquationSample* r : with_num)
    if (!r->number_at_right) (r->number_by_tab ? fixable : stuck).push_back(r);
  if (!fixable.empty())
    add(Severity::Warn, NUMBER_RIGHT, eq_ids(fixable) + ": the number is not pushed to the right margin",
        FixAction{.dimension = "equation_number_position", .value = core::Value("right")});
  if (!stuck.empty())
    add(Severity::Info, NUMBER_RIGHT,
        eq_ids(stuck) +
            ": the number follows the formula directly. Pushing it right needs a tab character, which "
            "would mean inserting something into your text - please add it in Word (type the number, "
            "then Tab, and set a right tab stop at the margin).");
  if (!without.empty())
    add(Severity::Info, "Every display equation carries a number",
        eq_ids(without) +
            " have no equation number. Adding one would insert text into your document, so it is reported "
            "only.");
  // Since the flat group is not empty, three empty lists mean that each of its equations has a
  // number at the right margin. Example: of five equations, one in a table, one correct, one
  // tabbed but not at the margin, one with the number directly after the formula and one
  // unnumbered give info, warning, info, info and no pass.
  if (fixable.empty() && stuck.empty() && without.empty())
    add(Severity::Pass, NUMBER_RIGHT,
        std::to_string(flat.size()) + " display equation(s), all numbered at the right margin");
}

// One measured property as data. The member pointer lets a single loop read a different field of
// each sample, and the unit carries its own leading space because it is appended straight after
// the number.
struct MeasuredRow {
  std::string_view field;
  std::optional<double> EquationSample::*value;
  std::string_view dim;
  std::string_view message;
  double tol_fail;
  double tol_warn;
  std::string_view unit;
};

constexpr MeasuredRow MEASURED_ROWS[] = {
    {"equation_size_pt", &EquationSample::size_pt, "equation_size", "Equation font size", SIZE_TOL_FAIL,
     SIZE_TOL_WARN, " pt"},
    {"equation_space_before_pt", &EquationSample::space_before_pt, "equation_space_before",
     "Space before equations", SPACE_TOL_FAIL, SPACE_TOL_WARN, " pt"},
    {"equation_space_after_pt", &EquationSample::space_after_pt, "equation_space_after",
     "Space after equations", SPACE_TOL_FAIL, SPACE_TOL_WARN, " pt"},
    {"equation_line_spacing", &EquationSample::line_spacing, "equation_line_spacing", "Equation line spacing",
     SPACING_TOL_FAIL, SPACING_TOL_WARN, " lines"},
};

// The last return serves every name not tested above. A new row in the table needs its own branch
// here, or it would be compared with the wanted line spacing.
std::optional<double> wanted(const TargetProfile& t, std::string_view field) {
  if (field == "equation_size_pt") return t.equation_size_pt;
  if (field == "equation_space_before_pt") return t.equation_space_before_pt;
  if (field == "equation_space_after_pt") return t.equation_space_after_pt;
  return t.equation_line_spacing;
}

}  // namespace

void check_equations(CheckContext& ctx) {
  const TargetProfile& t = ctx.target;
  const auto& samples = ctx.prof.equation_samples;
  // Holds pointers into the profile's sample list, which is only read during the pass, so they
  // stay valid for all the checks below.
  Samples disp;
  for (const EquationSample& s : samples)
    if (s.display) disp.push_back(&s);
  // Any one equation rule is enough, the font included. A target with declared rules and no
  // display equation gets an info finding instead of silence, so the reader sees that the rules
  // were not judged.
  const bool declared = t.equation_alignment || t.equation_number_position || t.equation_size_pt ||
                        t.equation_font_family || t.equation_line_spacing || t.equation_space_before_pt ||
                        t.equation_space_after_pt;
  const bool judge = !disp.empty();
  if (declared && !judge)
    ctx.add("equation_format", Severity::Info, "Equations",
            "Display equations follow the equation rules in your template",
            samples.empty() ? "No equations were found in the document, so the equation rules your template "
                              "states do not apply "
                              "to anything here."
                            : "The document has inline equations only (maths inside a sentence). There is no "
                              "displayed equation "
                              "to align, number or space, so those rules are not judged.",
            ctx.origin("equation_alignment", "school"));
  if (judge) {
    check_alignment(ctx, disp);
    check_number_position(ctx, disp);
    // Each property is skipped separately when the target leaves it unset, so a template that
    // states only a size gets only the size finding.
    for (const MeasuredRow& row : MEASURED_ROWS) {
      const std::optional<double> want = wanted(t, row.field);
      if (!want) continue;
      const std::string origin = ctx.origin(row.field, "school");
      const std::string unit(row.unit);
      std::vector<std::string> bad;
      for (const EquationSample* r : disp) {
        // The grade decides only whether the equation is listed. Everything short of a pass is
        // listed with its measured text, and the finding is then a warning even where cmp_num
        // graded a failure; the severity policy is not applied.
        const Grade g = cmp_num(r->*row.value, *want, row.tol_fail, row.tol_warn, row.unit);
        if (g.severity != Severity::Pass) bad.push_back(eq_id(r) + ": " + g.actual);
      }
      const std::string expected = g_text(*want) + unit;
      if (bad.empty())
        ctx.add(std::string(row.dim), Severity::Pass, std::string(row.message), expected,
                std::to_string(disp.size()) + " display equation(s), all at " + g_text(*want) + unit, origin);
      else
        ctx.add(std::string(row.dim), Severity::Warn, std::string(row.message), expected,
                core::join(bad, "; "), origin,
                FixAction{.dimension = std::string(row.dim), .value = core::Value(*want)});
    }
  }
  // Stands outside the judged block because the font rule also concerns inline equations: a paper
  // with inline maths only gets this note as well as the general one above. The fonts in use are
  // not compared, so the note appears even when they already match.
  const std::string font = t.equation_font_family.value_or("");
  if (!font.empty() && !samples.empty())
    ctx.add(
        "equation_font", Severity::Info, "Equation font", font + ", as specified in your template",
        "Not changed automatically: substituting the font inside Word equations can make symbols render "
        "as empty boxes. If it matters, set it in Word (Equation Tools -> Conversions) after applying the "
        "other fixes.",
        ctx.origin("equation_font_family", "school"));
}

}  // namespace tess::engine::checker
