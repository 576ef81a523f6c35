// The abstract: layout (first-line indent, new page, spacing), heading, Keywords line, and late in the pass
// whether a style that expects an abstract finds one and whether its body has the wanted format.
#include <cmath>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "core/value.hpp"
#include "engine/checker/abstract_descriptions.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::StyleSpec;
using targets::TargetProfile;

namespace {

// The target's value, or for a baseline target the style's when the target leaves it unset.
template <typename T>
std::optional<T> with_baseline(const CheckContext& ctx, const std::optional<T>& target_value,
                               const std::optional<T>& spec_value) {
  // Outside a baseline check the style's value is ignored, so a rule the target leaves unset
  // produces no finding in the callers that test this result.
  if (target_value) return target_value;
  return ctx.baseline ? spec_value : std::nullopt;
}

using core::opt_value;

// The origin of a value the target itself sets: its resolution entry as stored (empty when there is none);
// a value that only the style supplies has origin "spec".
std::string own_origin(const CheckContext& ctx, bool target_sets, std::string_view field,
                       std::string_view fallback) {
  return target_sets ? ctx.origin(field, fallback) : "spec";
}

std::string inch_g(double v) {
  return g_text(v) + "\u2033";
}

std::string page_words(bool new_page) {
  return new_page ? "begins on a new page" : "continues on the same page";
}

}  // namespace

// The indent and new-page rules work alike: no wanted value gives no finding, a missing reading
// gives Info, and otherwise the comparison decides between Warn and Pass. A document that could
// not be measured is therefore not reported as wrong.
void check_abstract_layout(CheckContext& ctx) {
  const TargetProfile& t = ctx.target;
  const DocumentProfile& p = ctx.prof;
  const std::optional<double> want_indent =
      with_baseline(ctx, t.abstract_first_line_indent_in, ctx.spec.abstract_first_line_indent_in);
  const std::optional<bool> want_new_page =
      with_baseline(ctx, t.abstract_new_page, ctx.spec.abstract_new_page);

  if (want_indent) {
    // A value set without a resolution entry has no known origin: the source stays empty.
    const std::string origin =
        own_origin(ctx, t.abstract_first_line_indent_in.has_value(), "abstract_first_line_indent_in", "");
    const std::optional<double> got = p.abstract_first_line_indent_in;
    if (!got) {
      // With no reading, the expected text has to explain the rule by itself, so a wanted indent
      // below 0.001 in size is put in words as flush left and any other is given in inches.
      ctx.add("abstract_indent", Severity::Info, "Abstract first-line indent",
              std::fabs(*want_indent) < 0.001 ? "Abstract text is flush left (no first-line indent)"
                                              : "Abstract text first-line indent = " + inch_g(*want_indent),
              abstract_not_located(p, " (nothing to change)"), origin);
    } else {
      // The tolerance is a hundredth of an inch either way. With 0.5 wanted, a reading of 0.505
      // passes and 0.52 is a warning.
      ctx.add("abstract_indent", std::fabs(*got - *want_indent) > 0.01 ? Severity::Warn : Severity::Pass,
              "Abstract first-line indent", inch_g(*want_indent), inch_g(*got), origin);
    }
  }
  if (want_new_page) {
    const std::string origin = own_origin(ctx, t.abstract_new_page.has_value(), "abstract_new_page", "");
    const std::optional<bool> got = p.abstract_new_page;
    if (!got)
      ctx.add("abstract_new_page", Severity::Info, "Abstract on new page",
              *want_new_page ? "Abstract begins on a new page" : "Abstract does not start on a new page",
              abstract_not_located(p), origin);
    else if (*got != *want_new_page)
      ctx.add("abstract_new_page", Severity::Warn, "Abstract on new page", page_words(*want_new_page),
              page_words(*got), origin);
    else
      ctx.add("abstract_new_page", Severity::Pass, "Abstract on new page", page_words(*want_new_page),
              "Matches", origin);
  }

  // Each row pairs the target's own value with the document's reading, so both spacings go through
  // the same check_spacing_row call. Unlike the indent and new-page rules above, these values are
  // not passed through with_baseline.
  const SpacingRow rows[] = {
      {"abstract_space_before_pt", "abstract_space_before", "Abstract space before",
       t.abstract_space_before_pt, p.abstract_space_before_pt},
      {"abstract_space_after_pt", "abstract_space_after", "Abstract space after", t.abstract_space_after_pt,
       p.abstract_space_after_pt},
  };
  for (const SpacingRow& row : rows) check_spacing_row(ctx, row, true, "", abstract_not_located(p));
}

// Checks the heading first and the Keywords line second. The two parts are independent: the
// heading part never returns early, so the Keywords line is looked at whatever the heading gave.
void check_abstract_heading_keywords(CheckContext& ctx) {
  const TargetProfile& t = ctx.target;
  const DocumentProfile& p = ctx.prof;

  const std::optional<std::string> h_align =
      with_baseline(ctx, t.abstract_heading_alignment, ctx.spec.abstract_heading_alignment);
  const std::optional<bool> h_bold =
      with_baseline(ctx, t.abstract_heading_bold, ctx.spec.abstract_heading_bold);
  const std::optional<bool> h_italic =
      with_baseline(ctx, t.abstract_heading_italic, ctx.spec.abstract_heading_italic);
  // One wanted attribute is enough to check the heading. All three are put into the dictionary,
  // and the describing function skips those that are None.
  if (h_align || h_bold || h_italic) {
    const core::Dict want{{"abstract_heading_alignment", opt_value(h_align)},
                          {"abstract_heading_bold", opt_value(h_bold)},
                          {"abstract_heading_italic", opt_value(h_italic)}};
    const std::string origin =
        own_origin(ctx, t.abstract_heading_alignment.has_value(), "abstract_heading_alignment", "school");
    const std::string expected = describe_abstract_heading(h_align, h_bold, h_italic);
    // A heading that reads "摘要" alone, where the abstract is not located, answers only to the target's
    // own rule: a built-in style's reading of the abstract stays as it is.
    const bool lone = !p.abstract_heading_alignment && p.lone_abstract_heading_alignment &&
                      targets::own_abstract_heading_rule(t);
    // The alignment reading decides whether the heading was found. Without it, and without a lone
    // heading to judge, the finding is only Info and the bold and italic readings are not
    // consulted.
    if (!p.abstract_heading_alignment && !lone) {
      ctx.add("abstract_heading", Severity::Info, "Abstract heading", expected,
              abstract_not_located(p, " (nothing to change)"), origin);
    } else {
      // A lone heading has its own three readings in the profile, so they are passed one by one.
      // The normal case hands over the whole profile and ends in the same comparison.
      const Description d = lone ? describe_abstract_heading_actual(p.lone_abstract_heading_alignment,
                                                                    p.lone_abstract_heading_bold,
                                                                    p.lone_abstract_heading_italic, want)
                                 : describe_abstract_heading_actual(p, want);
      // Only a mismatch carries a FixAction. Its value is just true, so the wanted attributes have
      // to be taken from somewhere other than the action.
      if (d.mismatch)
        ctx.add("abstract_heading", Severity::Warn, "Abstract heading", expected, d.text, origin,
                FixAction{.dimension = "abstract_heading", .value = core::Value(true)});
      else
        ctx.add("abstract_heading", Severity::Pass, "Abstract heading", expected, d.text, origin);
    }
  }

  const std::optional<bool> k_italic =
      with_baseline(ctx, t.keywords_label_italic, ctx.spec.keywords_label_italic);
  const std::optional<double> k_indent =
      with_baseline(ctx, t.keywords_indent_in, ctx.spec.keywords_indent_in);
  // With neither a label style nor an indent wanted there is nothing to compare, and the document
  // gets no Keywords finding at all.
  if (!k_italic && !k_indent) return;
  const core::Dict want{{"keywords_label_italic", opt_value(k_italic)},
                        {"keywords_indent_in", opt_value(k_indent)}};
  const std::string origin =
      own_origin(ctx, t.keywords_indent_in.has_value(), "keywords_indent_in", "school");
  const std::string expected = describe_keywords(k_italic, opt_value(k_indent));
  // Only when both readings are missing is the line treated as absent. If one is there, the
  // comparison goes ahead and describe_keywords_actual puts the missing one into words.
  if (!p.keywords_indent_in && !p.keywords_label_italic) {
    // Tells a missing Keywords line from a missing abstract. In the second case has_abstract is
    // false, so abstract_not_located answers that no section was detected.
    const std::string reason =
        p.has_abstract ? "Abstract found, but it has no 'Keywords:' line" : abstract_not_located(p);
    ctx.add("keywords", Severity::Info, "Keywords line", expected, reason + " (nothing to change)", origin);
    return;
  }
  const Description d = describe_keywords_actual(p, want);
  if (d.mismatch)
    ctx.add("keywords", Severity::Warn, "Keywords line", expected, d.text, origin,
            FixAction{.dimension = "keywords", .value = core::Value(true)});
  else
    ctx.add("keywords", Severity::Pass, "Keywords line", expected, d.text, origin);
}

// Applies only when the style expects an abstract. Here the style's values fill the gaps whether
// or not ctx.baseline is set, unlike in the two checks above, and the findings all give "spec" as
// their origin.
void check_abstract_presence(CheckContext& ctx) {
  const TargetProfile& t = ctx.target;
  const StyleSpec& s = ctx.spec;
  const DocumentProfile& p = ctx.prof;
  if (!s.expect_abstract) return;
  // A zero size and an empty alignment count as unset and fall back to the style.
  const std::optional<double> size = t.abstract_font_size_pt && *t.abstract_font_size_pt != 0.0
                                         ? t.abstract_font_size_pt
                                         : s.abstract_font_size_pt;
  const std::optional<bool> bold = t.abstract_bold ? t.abstract_bold : s.abstract_bold;
  const std::optional<std::string> align =
      t.abstract_alignment && !t.abstract_alignment->empty() ? t.abstract_alignment : s.abstract_alignment;
  const std::optional<double> after =
      t.abstract_space_after_pt ? t.abstract_space_after_pt : s.abstract_space_after_pt;
  // Tests whether values are present, not what they are. A wanted bold of false or a wanted space
  // after of 0 still counts as a format rule.
  const bool hard = size || bold || align || after;
  // The severity of a missing abstract depends on the rules: Fail if any format value is set, and
  // only Info if the style merely expects the section.
  if (!p.has_abstract) {
    if (hard)
      ctx.add("abstract", Severity::Fail, "Abstract section", "An Abstract section is required",
              "No Abstract section detected", "spec");
    else
      ctx.add("abstract", Severity::Info, "Abstract & Keywords",
              "An Abstract with Keywords is required (APA Professional)", "No Abstract section detected",
              "spec");
    return;
  }
  // The abstract is there and no format is asked for, so nothing is reported.
  if (!hard) return;
  // Only problems decide the result. The observations hold the size reading, or a note that it
  // could not be read, and are shown when everything passes.
  std::vector<std::string> problems;
  std::vector<std::string> observations;
  if (size) {
    const std::optional<double> got = p.abstract_font_size_pt;
    if (!got) {
      observations.emplace_back("size could not be read");
    } else {
      // Half a point of difference is still accepted. With 12 pt wanted, 11.5 passes, while 11 is
      // listed as a problem.
      if (std::fabs(*got - *size) > 0.5) problems.push_back("size " + g_text(*got) + " pt");
      observations.push_back("size " + g_text(*got) + " pt");
    }
  }
  // Bold, alignment and space after are compared only if the document gave a reading. A missing
  // one is passed over without a problem or an observation.
  if (bold && p.abstract_bold && *p.abstract_bold != *bold)
    problems.emplace_back(*p.abstract_bold ? "bold" : "not bold");
  // The alignment must match exactly as text, and an empty reading counts as no reading.
  if (align && p.abstract_alignment && !p.abstract_alignment->empty() && *p.abstract_alignment != *align)
    problems.push_back(*p.abstract_alignment + "-aligned");
  if (after && p.abstract_space_after_pt && std::fabs(*p.abstract_space_after_pt - *after) > 0.5)
    problems.push_back("space after " + g_text(*p.abstract_space_after_pt) + " pt");
  if (problems.empty()) {
    ctx.add("abstract", Severity::Pass, "Abstract format", "Abstract formatting as specified",
            observations.empty() ? "matches" : core::join(observations, ", "), "spec");
    return;
  }
  // Lists every rule that is set, not just the broken ones, so the expected text shows the whole
  // format. The fix value below likewise has entries for all four.
  std::vector<std::string> wanted;
  if (size) wanted.push_back(g_text(*size) + " pt");
  if (bold) wanted.emplace_back(*bold ? "bold" : "not bold");
  // An empty target alignment falls back to the style's, which may itself be an empty string, so
  // emptiness has to be tested again here.
  if (align && !align->empty()) wanted.push_back(*align);
  if (after) wanted.push_back("space after " + g_text(*after) + " pt");
  const core::Dict value{{"size_pt", opt_value(size)},
                         {"bold", opt_value(bold)},
                         {"alignment", opt_value(align)},
                         {"space_after_pt", opt_value(after)}};
  ctx.add("abstract", Severity::Warn, "Abstract format", core::join(wanted, ", "), core::join(problems, ", "),
          "spec", FixAction{.dimension = "abstract", .value = core::Value(value), .note = ""});
}

}  // namespace tess::engine::checker
