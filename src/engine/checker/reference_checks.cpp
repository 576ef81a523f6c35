// The reference list: entry form and numbering, hanging indent, entry typography, new page, heading format
// and order. The explicit steps judge what the target carries; the built-in-style steps speak only when the
// target is silent, always as advisory "spec" findings.
#include <cmath>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "core/value.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"
#include "engine/checker/reference_rules.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/format/units.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::TargetProfile;

namespace {

bool blank(const std::string& s) {
  return core::py_strip(s).empty();
}

// The name of the reference section in the built-in-style texts.
std::string ref_label(const CheckContext& ctx) {
  // The key comes from the built-in spec, not from the style name in the target. Every key other
  // than "MLA" gives "References", so this is also what a spec without a style of its own shows.
  return ctx.spec.reference.style_key == "MLA" ? "Works Cited" : "References";
}

// An unset style and an empty one both become "Other", so the finding texts and check_reference
// are never handed an empty style name.
std::string ref_style(const CheckContext& ctx) {
  const std::string s = ctx.target.reference_style.value_or("");
  return s.empty() ? "Other" : s;
}

std::string count_text(std::size_t n) {
  return std::to_string(n);
}

// Numbering required: entries without a typed number and without Word list numbering. A note, guidance or a
// placeholder among the entries is no entry to number, and the fix numbers none of them.
std::optional<Finding> numbering_required(const CheckContext& ctx, const std::string& source) {
  // Returns a finding when entries lack numbers, a Pass when Word numbers at least two of them,
  // and nothing otherwise. On nothing the caller keeps the finding check_reference made.
  const auto& entries = ctx.prof.reference_entries;
  const auto& autonum = ctx.prof.reference_entries_numbered;
  // The marks are worked out from the whole list and read by entry index below without a bounds
  // check, so there has to be one mark per entry.
  const std::vector<bool> list_marks = list_number_marks(entries);
  std::size_t missing = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A typed "[n]" numbers the entry even with no space after it, as the fix reads it.
    if (blank(entries[i]) ||
        (list_marks[i] && (has_leading_number(entries[i]) || has_bracket_number(entries[i]))))
      continue;
    if (!reader::takes_entry_number(entries[i])) continue;
    // The Word-numbering flags may be fewer than the entries; an entry beyond their end counts as
    // not numbered by Word.
    if (i < autonum.size() && autonum[i]) continue;
    ++missing;
  }
  // Blank and skipped entries still count in the total, so Fail needs every single entry to be
  // unnumbered. With five entries, one of them blank and four without a number, the result is Warn
  // and "4 of 5 entries not numbered".
  if (missing) {
    return Finding{
        .dimension = "reference",
        .severity = missing == entries.size() ? Severity::Fail : Severity::Warn,
        .message = "Reference sequential numbering",
        .expected = "Each reference entry should carry a sequential [n] code (e.g., [1], [2])",
        .actual = count_text(missing) + " of " + count_text(entries.size()) + " entries not numbered",
        .source = source};
  }
  // Reached only when nothing is missing. A list numbered wholly by typed "[n]" has no automatic
  // numbers, falls through this test and returns no finding.
  std::size_t auto_count = 0;
  for (bool b : autonum) auto_count += b ? 1 : 0;
  if (auto_count >= 2) {
    return Finding{.dimension = "reference",
                   .severity = Severity::Pass,
                   .message = "Reference sequential numbering",
                   .expected = "Entries numbered in order of citation",
                   .actual = count_text(entries.size()) + " entries, auto-numbered by Word list",
                   .source = source};
  }
  return std::nullopt;
}

// Numbering forbidden: entries that start with a typed list number (Word list numbering does not count).
std::optional<Finding> numbering_forbidden(const CheckContext& ctx, const std::string& style,
                                           const std::string& source) {
  // Only typed numbers count, so a list numbered by Word alone returns nothing and
  // check_reference's finding stands.
  const auto& entries = ctx.prof.reference_entries;
  const std::vector<bool> list_marks = list_number_marks(entries);
  // These point into the profile's own entries, which outlive this function's use of them; nothing
  // is copied until the excerpt is cut.
  std::vector<const std::string*> numbered;
  std::size_t non_blank = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    if (blank(e)) continue;
    ++non_blank;
    // Both tests must hold: an entry that begins with a number but has no list mark is not
    // reported.
    if (list_marks[i] && has_leading_number(e)) numbered.push_back(&e);
  }
  if (numbered.empty()) return std::nullopt;
  // The first numbered entry serves as the example, cut to 34 code points after trimming. The
  // early return above guarantees that there is one.
  const std::string excerpt(core::cp_prefix(core::py_strip(*numbered.front()), 34));
  std::string actual = count_text(numbered.size()) + " of " + count_text(entries.size()) +
                       " entries start with a list number (e.g. " + core::py_repr_str(excerpt) + ")";
  // The fix is prepared first and withdrawn below if the text cites by number; the finding itself
  // is reported either way.
  std::optional<FixAction> fix = FixAction{.dimension = "reference_numbered", .value = core::Value(false)};
  if (ctx.prof.reference_cited_by_number) {
    // Taking the numbers out would leave every "[n]" of the text pointing at nothing.
    actual += "; the text cites them by number, so the numbers stay \u2014 change the citations first";
    fix.reset();
  }
  // Severity compares with the non-blank entries, while the text counts all of them. Three
  // numbered entries and one blank give Fail together with "3 of 4 entries".
  return Finding{.dimension = "reference",
                 .severity = numbered.size() == non_blank ? Severity::Fail : Severity::Warn,
                 .message = "Reference entries carry list numbers",
                 .expected = style +
                             " does not number reference entries \u2014 each entry starts with the "
                             "author's name",
                 .actual = std::move(actual),
                 .source = source,
                 .fix = std::move(fix)};
}

// One numeric typography rule. The field name selects the wanted and the measured value and looks
// up the origin; dim is the dimension the finding is filed under.
struct TypographyRow {
  std::string_view field;
  std::string_view dim;
  std::string_view message;
  std::string_view unit;
  // Both tolerances are plain doubles filled by position, fail before warn, so swapped values in a
  // row would compile without complaint.
  double tol_fail;
  double tol_warn;
};

// Findings are appended in row order. A new row also needs its own branch in measured_typography
// and wanted_typography, since both treat an unknown field as space after.
constexpr TypographyRow TYPOGRAPHY_ROWS[] = {
    {"reference_size_pt", "reference_size", "Reference entry font size", "pt", SIZE_TOL_FAIL, SIZE_TOL_WARN},
    {"reference_line_spacing", "reference_spacing", "Reference entry line spacing", "x", SPACING_TOL_FAIL,
     SPACING_TOL_WARN},
    {"reference_space_before_pt", "reference_space_before", "Reference entry space before", "pt",
     SPACE_TOL_FAIL, SPACE_TOL_WARN},
    {"reference_space_after_pt", "reference_space_after", "Reference entry space after", "pt", SPACE_TOL_FAIL,
     SPACE_TOL_WARN},
};

// The last return catches every field not named above it, so a misspelt field silently reads the
// space after.
std::optional<double> measured_typography(const DocumentProfile& p, std::string_view field) {
  if (field == "reference_size_pt") return p.reference_size_pt;
  if (field == "reference_line_spacing") return p.reference_line_spacing;
  if (field == "reference_space_before_pt") return p.reference_space_before_pt;
  return p.reference_space_after_pt;
}

// Must branch on the same field names as measured_typography; otherwise a row would compare two
// different properties.
std::optional<double> wanted_typography(const TargetProfile& t, std::string_view field) {
  if (field == "reference_size_pt") return t.reference_size_pt;
  if (field == "reference_line_spacing") return t.reference_line_spacing;
  if (field == "reference_space_before_pt") return t.reference_space_before_pt;
  return t.reference_space_after_pt;
}

}  // namespace

// Produces one main finding on the list: check_reference supplies it, and a numbering rule in the
// target may replace it. The severity is settled before the finding is moved into the context, and
// the APA content hints follow as separate findings.
void check_reference_list(CheckContext& ctx) {
  const std::string style = ref_style(ctx);
  const std::string source = ctx.origin("reference_style", "spec");
  const auto& entries = ctx.prof.reference_entries;
  Finding ref_finding =
      check_reference(style, entries, &ctx.spec, source, ctx.prof.reference_entries_numbered);
  // An unset numbering rule enters neither branch. An empty list skips both too, so the finding
  // about the missing list is not overwritten.
  if (ctx.target.reference_numbered == true && !entries.empty()) {
    if (auto f = numbering_required(ctx, source)) ref_finding = std::move(*f);
  } else if (ctx.target.reference_numbered == false && !entries.empty()) {
    if (auto f = numbering_forbidden(ctx, style, source)) ref_finding = std::move(*f);
  }
  // Under a school template, a questionnaire or a form, a missing list is a problem only where the source
  // states a reference rule (or a built-in style was chosen beside it): a template without a list of its
  // own states none.
  const TargetProfile& t = ctx.target;
  // Any field of the target counts here, not just the reference ones: a single margin taken from a
  // school template already makes the target a source of its own.
  bool own_source = false;
  for (const auto& [dim, origin] : t.resolution)
    own_source = own_source || targets::origin_of_source(origin) != "spec";
  if (entries.empty() && ref_finding.severity == Severity::Warn && own_source && !ctx.baseline &&
      !t.reference_style && !t.reference_numbered && !t.reference_hanging_indent_in)
    ref_finding.severity = Severity::Info;
  ctx.add(std::move(ref_finding));
  if (ctx.spec.reference.style_key == "APA" && !entries.empty())
    for (Finding& f : apa_reference_content_hints(entries, ctx.prof.reference_entries_italic))
      ctx.add(std::move(f));
}

// Hanging indent, font and the four numeric rows are each judged only if the target carries a
// value. A value that could not be measured gives Info, never a failure.
void check_reference_layout(CheckContext& ctx) {
  const DocumentProfile& p = ctx.prof;
  if (ctx.target.reference_hanging_indent_in) {
    // A wanted indent of 0.01 or less means "none", and the branch order decides how that is read.
    // With 0 wanted and 0 measured, a "spec" origin skips the first zero branch and ends in Warn,
    // while a school origin passes.
    const double exp = *ctx.target.reference_hanging_indent_in;
    const std::optional<double> act = p.reference_hanging_indent_in;
    Severity sev;
    std::string actual;
    if (!act) {
      sev = Severity::Info;
      actual = "Could not read (no reference section detected or no explicit indent)";
    } else if (exp <= 0.01 && std::fabs(*act - exp) <= REF_HANG_TOL_WARN &&
               ctx.origin("reference_hanging_indent_in", "spec") != "spec") {
      // A school's, form's or user's "no hanging indent" is met by entries without one.
      sev = Severity::Pass;
      actual = num_text(*act) + "\u2033";
    } else if (exp <= 0.01) {
      // No hanging indent wanted: numbered lists whose numbers stand in a column of their own.
      if (*act > 0.1) {
        // Here the hanging indent is taken as the width of the number column: 0.25 passes, while
        // exactly 0.1 still warns.
        sev = Severity::Pass;
        actual = num_text(*act) + "\u2033 (number column, hanging beyond the body)";
      } else {
        sev = Severity::Warn;
        actual = num_text(*act) + "\u2033 (no hanging: number column not separated)";
      }
    } else {
      // The deviation counts the same in both directions. The tolerance named WARN is the upper
      // limit for Pass and the one named FAIL the upper limit for Warn, both inclusive. Wanting
      // 0.5 and measuring 0.35 is reported as a deviation of 0.15.
      const double diff = std::fabs(*act - exp);
      if (diff <= REF_HANG_TOL_WARN) {
        sev = Severity::Pass;
        actual = num_text(*act) + "\u2033";
      } else {
        sev = diff <= REF_HANG_TOL_FAIL ? Severity::Warn : Severity::Fail;
        actual = num_text(*act) + "\u2033 (deviation " + core::fmt_fixed(diff, 2) + "\u2033)";
      }
    }
    ctx.add("reference_hanging_indent", sev, "Reference hanging indent", num_text(exp) + "\u2033", actual,
            ctx.origin("reference_hanging_indent_in", "spec"));
  }

  // Affects only the explanation given for a missing measurement: entries that inherit the value,
  // or no reference section at all.
  const bool has_entries = !p.reference_entries.empty();
  if (ctx.target.reference_font_family) {
    const std::string& want = *ctx.target.reference_font_family;
    const std::string origin = ctx.origin("reference_font_family", "school");
    Severity sev;
    std::string actual;
    if (!p.reference_font_family) {
      sev = Severity::Info;
      actual = has_entries ? "Could not read (the entries inherit their font, no explicit font set)"
                           : "Could not read (no reference section detected)";
    } else {
      const std::string& cur = *p.reference_font_family;
      // Acceptance is left to font_value_accepts instead of plain string equality, and there is no
      // middle grade: the font passes or fails.
      sev = reader::font_value_accepts(want, cur) ? Severity::Pass : Severity::Fail;
      actual = cur;
    }
    ctx.add("reference_font", sev, "Reference entry font", want, actual, origin);
  }
  for (const TypographyRow& row : TYPOGRAPHY_ROWS) {
    const std::optional<double> want = wanted_typography(ctx.target, row.field);
    if (!want) continue;
    const std::string origin = ctx.origin(row.field, "school");
    const std::optional<double> cur = measured_typography(p, row.field);
    Grade grade;
    // A missing measurement is handled before cmp_num so that the text can say why there is no
    // value.
    if (!cur)
      grade = {Severity::Info, has_entries ? "Could not read (the entries inherit this from the body text)"
                                           : "Could not read (no reference section detected)"};
    else
      grade = cmp_num(cur, *want, row.tol_fail, row.tol_warn, row.unit);
    ctx.add(std::string(row.dim), grade.severity, std::string(row.message),
            g_text(*want) + std::string(row.unit), grade.actual, origin);
  }
}

// A stored false is a rule as well: a list that begins on a new page then fails, just as a missing
// break fails when true is wanted.
void check_reference_new_page_explicit(CheckContext& ctx) {
  if (!ctx.target.reference_new_page) return;
  const bool want = *ctx.target.reference_new_page;
  const std::optional<bool> got = ctx.prof.reference_new_page;
  Severity sev;
  std::string actual;
  if (!got) {
    sev = Severity::Info;
    actual = "No reference section detected";
  } else if (*got == want) {
    sev = Severity::Pass;
    actual = want ? "Starts on a new page" : "Does not force a new page";
  } else {
    sev = Severity::Fail;
    actual = want ? "Does not begin on a new page" : "Begins on a new page (a page break is present)";
  }
  ctx.add("reference_new_page", sev, "References on new page",
          want ? "begin on a new page" : "do not force a new page", actual,
          ctx.origin("reference_new_page", "school"));
}

// Bold and centering are judged together in one finding; a property the target leaves unset is
// neither listed as wanted nor compared.
void check_reference_heading_explicit(CheckContext& ctx) {
  const std::optional<bool> bold = ctx.target.reference_heading_bold;
  const std::optional<bool> centered = ctx.target.reference_heading_centered;
  if (!bold && !centered) return;
  // One finding can name only one origin. The entry for bold wins; without one, the entry for
  // centering is used, and "school" is the last resort. The empty fallback never survives, because
  // a missing bold entry always triggers the second lookup.
  std::string origin = ctx.origin("reference_heading_bold", "");
  if (!ctx.target.resolution.get("reference_heading_bold"))
    origin = ctx.origin("reference_heading_centered", "school");
  std::vector<std::string> wanted;
  if (bold) wanted.push_back(*bold ? "bold" : "not bold");
  if (centered) wanted.push_back(*centered ? "centered" : "left-aligned");
  const std::string want_text = core::join(wanted, ", ");
  const DocumentProfile& p = ctx.prof;
  // Without entries the heading flags describe no real heading, so they must not be compared.
  if (p.reference_entries.empty()) {
    ctx.add("reference_heading", Severity::Info, "Reference heading format", want_text,
            "No reference section detected", origin);
    return;
  }
  // Holds what the heading is, not what it should be. With bold and centered wanted, a plain
  // left-aligned heading reads "The heading is not bold and not centered".
  std::vector<std::string> devs;
  if (bold && p.reference_heading_bold != *bold)
    devs.push_back(p.reference_heading_bold ? "bolded" : "not bold");
  if (centered && p.reference_heading_centered != *centered)
    devs.push_back(p.reference_heading_centered ? "centered" : "not centered");
  // A heading style answers for the heading only where it gives what is wanted.
  if (p.reference_heading_is_style && devs.empty()) {
    ctx.add("reference_heading", Severity::Pass, "Reference heading format",
            want_text + " (supplied by the Heading style)", "Uses a Heading style", origin);
    return;
  }
  // Any deviation is a Fail, even for a heading that uses a Heading style.
  ctx.add("reference_heading", devs.empty() ? Severity::Pass : Severity::Fail, "Reference heading format",
          want_text, devs.empty() ? "Matches" : "The heading is " + core::join(devs, " and "), origin);
}

// Stays silent as soon as the target holds a value, even false, so this step and
// check_reference_new_page_explicit never both report.
void check_reference_new_page_spec(CheckContext& ctx) {
  if (!ctx.spec.reference_new_page || ctx.target.reference_new_page) return;
  const std::string label = ref_label(ctx);
  const std::optional<bool> got = ctx.prof.reference_new_page;
  // Advice from a built-in style stays at Info; only a confirmed new page raises it to Pass.
  Severity sev = Severity::Info;
  std::string actual;
  if (!got)
    actual = "No reference section detected";
  else if (!*got)
    actual = label + " heading does not begin on a new page (insert a page break before " + label + ")";
  else {
    sev = Severity::Pass;
    actual = "Starts on a new page";
  }
  ctx.add("reference_new_page", sev, label + " on new page", label + " begin on a new page", actual, "spec");
}

void check_reference_order(CheckContext& ctx) {
  // A list of fewer than two entries has no order to judge.
  if (!ctx.spec.reference_alpha_sort_hint || ctx.prof.reference_entries.size() < 2) return;
  const bool sorted = is_sorted_alphabetically(ctx.prof.reference_entries);
  ctx.add("reference_sort", sorted ? Severity::Pass : Severity::Info, "Reference list order",
          "Entries sorted alphabetically by first author's surname",
          sorted ? "Appears alphabetically ordered"
                 : "Entries do not appear to be in alphabetical order (MLA/APA require alphabetical order)",
          "spec");
}

// Reports a Pass only for a heading with a Heading style that meets the spec. A heading that meets
// it through direct formatting produces no finding.
void check_reference_heading_spec(CheckContext& ctx) {
  const DocumentProfile& p = ctx.prof;
  const std::string& key = ctx.spec.reference.style_key;
  if (p.reference_entries.empty() || (key != "APA" && key != "MLA")) return;
  // Either property in the target silences this step entirely. If the target sets only bold,
  // centering is not judged here.
  if (ctx.target.reference_heading_bold || ctx.target.reference_heading_centered) return;
  const std::string label = ref_label(ctx);
  // The "forbid" mode outranks the spec's bold flag. In other modes bold is demanded only when the
  // flag is true; an unset or false flag accepts either weight.
  const bool forbid = ctx.spec.reference_heading_bold_mode == "forbid";
  const bool style_gives = forbid ? !p.reference_heading_bold
                                  : ctx.spec.reference_heading_bold != true || p.reference_heading_bold;
  if (p.reference_heading_is_style && style_gives && p.reference_heading_centered) {
    ctx.add("reference_heading", Severity::Pass, "Reference heading format",
            label + " uses a Heading style" +
                (ctx.spec.reference_heading_bold_mode == "require"
                     ? " (bold/centered supplied by the style)"
                     : " (centered, not bold supplied by the style)"),
            "Uses a Heading style", "spec");
    return;
  }
  // Bold is judged by the same rule as style_gives, and centering is expected in every mode.
  std::vector<std::string> devs;
  if (forbid) {
    if (p.reference_heading_bold) devs.push_back("bolded");
  } else if (ctx.spec.reference_heading_bold == true && !p.reference_heading_bold) {
    devs.push_back("not bold");
  }
  if (!p.reference_heading_centered) devs.push_back("not centered");
  if (devs.empty()) return;
  // The expected text follows the same choices, for example "References should be centered and
  // bold at the top of a new page". The page position is only mentioned here;
  // check_reference_new_page_spec judges it.
  std::string expected = label + " should be centered";
  if (forbid)
    expected += " and not bold";
  else if (ctx.spec.reference_heading_bold == true)
    expected += " and bold";
  expected += " at the top of a new page";
  ctx.add("reference_heading", Severity::Info, "Reference heading format", expected,
          "The '" + label + "' heading is " + core::join(devs, " and "), "spec");
}

}  // namespace tess::engine::checker
