// The title page: its format, the page break after it, its position and spacing, the page break before the
// body, and the student title-page content. Expectations come from the target or, when the user chose a
// built-in style, from that style; the two are never mixed.
#include <cmath>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/checker/abstract_descriptions.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"
#include "engine/checker/title_page_plan.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::TitlePageFormat;

namespace {

// Said where no line of the first page can be told for the title: the title steps leave the page alone.
constexpr std::string_view TITLE_UNCERTAIN_TEXT =
    "The title cannot be told for certain (no line of the first page is set apart as the title and none "
    "reads surely as one): the title page is left as it is";

// The title-page format fields of the target, in the order of the expectation mapping.
constexpr std::string_view TITLE_PAGE_FORMAT_FIELDS[] = {
    "title_page_title_centered",  "title_page_title_bold",     "title_page_author_centered",
    "title_page_space_before_pt", "title_page_space_after_pt", "title_page_title_size_pt",
    "title_page_title_font"};

// A missing key and a stored none are treated alike: null means nothing is demanded, and the
// callers then skip that check without adding any text.
const core::Value* wanted(const core::Dict& vals, std::string_view key) {
  const core::Value* v = vals.find(core::Value(key));
  return v && !v->is_none() ? v : nullptr;
}

// Title centred / author lines centred: centred means the alignment key "center".
void judge_centering(const core::Dict& vals, std::string_view key, const std::optional<std::string>& measured,
                     std::string_view unreadable, std::string_view problem_on, std::string_view problem_off,
                     std::string_view reading_head, std::vector<std::string>& problems,
                     std::vector<std::string>& readings) {
  const core::Value* want = wanted(vals, key);
  if (!want) return;
  // An unreadable alignment goes to the readings, not the problems, so it cannot make the finding
  // fail by itself.
  if (!measured) {
    readings.emplace_back(unreadable);
    return;
  }
  const bool centred = *measured == "center";
  const bool want_on = core::py_truth(*want);
  // A wanted value of false is judged as well: a centred line is then the problem and any other
  // alignment is the accepted reading.
  if (centred != want_on)
    problems.emplace_back(want_on ? problem_on : problem_off);
  else
    readings.push_back(std::string(reading_head) + align_label(*measured));
}

// Judges one length in points, with a difference of exactly the tolerance meant to pass. With 12
// wanted and a tolerance of 0.1, 12.05 becomes a reading and 12.3 a problem that also states the
// expected value. An unreadable length is only a reading.
void judge_points(const core::Dict& vals, std::string_view key, std::string_view label,
                  std::optional<double> measured, double tolerance, std::vector<std::string>& problems,
                  std::vector<std::string>& readings) {
  const core::Value* want = wanted(vals, key);
  if (!want) return;
  if (!measured) {
    readings.push_back("could not read the " + std::string(label));
    return;
  }
  const double w = as_float(*want);
  const std::string head = std::string(label) + " " + g_text(*measured) + " pt";
  if (std::fabs(*measured - w) > tolerance)
    problems.push_back(head + " (expected " + g_text(w) + " pt)");
  else
    readings.push_back(head);
}

// Problems hide the readings: as soon as there is one, the text lists problems alone. "Matches" is
// left for the case where both lists are empty.
std::string problems_or_readings(const std::vector<std::string>& problems,
                                 const std::vector<std::string>& readings) {
  if (!problems.empty()) return "Title page: " + core::join(problems, ", ");
  return readings.empty() ? "Matches" : core::join(readings, ", ");
}

// A wanted page break: the target's value with its origin ("school" when none), else the style's value
// for a baseline target with origin "spec".
struct WantedBreak {
  // Unset when neither side states a wish; the callers then add no finding, and the origin is
  // empty.
  std::optional<bool> value;
  std::string origin;
};

// Presence is tested, not truth. A target that says false therefore overrides a style that says
// true.
WantedBreak wanted_break(const CheckContext& ctx, const std::optional<bool>& target_value,
                         std::string_view field, const std::optional<bool>& style_value) {
  if (target_value) return {target_value, ctx.origin(field, "school")};
  if (ctx.baseline && style_value) return {style_value, "spec"};
  return {};
}

}  // namespace

// Collects the wanted format in `vals`, stores it in the context, then compares it with the
// measured title page field by field. Each comparison adds to `problems` or `readings`; only the
// problems affect the severity, while the readings serve the text.
void check_title_page_format(CheckContext& ctx) {
  core::Dict vals;
  std::string origin;
  for (std::string_view field : TITLE_PAGE_FORMAT_FIELDS) {
    const core::Value v = ctx.target.get(field);
    if (v.is_none()) continue;
    vals.set(core::Value(field), v);
    // The finding has a single origin, so the first field with a value supplies it for all of
    // them.
    if (origin.empty()) origin = ctx.origin(field, "school");
  }
  const std::optional<TitlePageFormat> rule = ctx.baseline ? ctx.spec.title_page : std::nullopt;
  // One format field set by the target is enough to shut out the style's whole format, even for
  // fields the target leaves open.
  if (vals.empty() && rule) {
    if (rule->title_centered) vals.set("title_page_title_centered", *rule->title_centered);
    if (rule->title_bold) vals.set("title_page_title_bold", *rule->title_bold);
    if (rule->author_centered) vals.set("title_page_author_centered", *rule->author_centered);
    if (rule->title_size_pt) vals.set("title_page_title_size_pt", *rule->title_size_pt);
    origin = "spec";
  }
  // Stored ahead of the returns below, so the context holds the expectation, empty or not, even
  // when no title page is found.
  ctx.title_page_expectation = vals;
  if (vals.empty()) return;
  if (origin.empty()) origin = "spec";
  const std::string expected = tp_expected_text(vals);
  const DocumentProfile& prof = ctx.prof;
  // Without a detected page, or with an uncertain title, there is nothing to measure against. Both
  // cases end in an Info without a fix action.
  if (!prof.title_page.title_page_detected) {
    ctx.add("title_page", Severity::Info, "Title page format", expected,
            "No title page detected (the first page looks like body text)", origin);
    return;
  }
  if (prof.title_page.tp_title_uncertain) {
    ctx.add("title_page", Severity::Info, "Title page format", expected, std::string(TITLE_UNCERTAIN_TEXT),
            origin);
    return;
  }

  std::vector<std::string> problems;
  std::vector<std::string> readings;
  judge_centering(vals, "title_page_title_centered", prof.title_page.tp_title_alignment,
                  "could not read the title alignment", "not centered", "centered", "", problems, readings);
  if (const core::Value* want = wanted(vals, "title_page_title_bold")) {
    // An unset weight means it could not be read and must be tested before the value is used. A
    // problem names what was found: "not bold" where bold was wanted, "bolded" where it was not.
    if (!prof.title_page.tp_title_bold) {
      readings.emplace_back("could not read the title weight");
    } else if (*prof.title_page.tp_title_bold != core::py_truth(*want)) {
      problems.emplace_back(core::py_truth(*want) ? "not bold" : "bolded");
    } else {
      readings.emplace_back(*prof.title_page.tp_title_bold ? "bold" : "not bold");
    }
  }
  judge_centering(vals, "title_page_author_centered", prof.title_page.tp_author_alignment,
                  "could not read the author-line alignment", "author lines not centered",
                  "author lines centered", "authors ", problems, readings);
  judge_points(vals, "title_page_space_before_pt", "title space before",
               prof.title_page.tp_title_space_before_pt, 0.1, problems, readings);
  judge_points(vals, "title_page_space_after_pt", "title space after",
               prof.title_page.tp_title_space_after_pt, 0.1, problems, readings);
  // This size is read from the document title's measurement, not from the title-page fields, and
  // has a wider tolerance than the spacings: with 12 pt wanted, 12.5 is accepted and 13 is a
  // problem.
  if (const core::Value* want = wanted(vals, "title_page_title_size_pt")) {
    if (!prof.doc_title_size_pt) {
      readings.emplace_back("could not read the title size");
    } else {
      const double w = as_float(*want);
      const std::string head = "title " + g_text(*prof.doc_title_size_pt) + " pt";
      if (std::fabs(*prof.doc_title_size_pt - w) > 0.5)
        problems.push_back(head + " (expected " + g_text(w) + " pt)");
      else
        readings.push_back(head);
    }
  }

  // A problem starts as a Fail, and ctx.soften has the last word given the origin. The fix action
  // carries the whole expectation and is attached to a Pass as well.
  const Severity sev = ctx.soften(problems.empty() ? Severity::Pass : Severity::Fail, origin, "title_page");
  ctx.add("title_page", sev, "Title page format", expected, problems_or_readings(problems, readings), origin,
          FixAction{.dimension = "title_page", .value = vals, .note = "", .levels = {}});
}

// Compares the wanted break with the measured one. No finding is added when neither the target nor
// the style states a wish or no title page was detected.
void check_title_page_new_page(CheckContext& ctx) {
  const WantedBreak want =
      wanted_break(ctx, ctx.target.title_page_new_page, "title_page_new_page", ctx.spec.title_page_new_page);
  if (!want.value || !ctx.prof.title_page.title_page_detected) return;
  const bool want_break = *want.value;
  const std::optional<bool>& got = ctx.prof.title_page.tp_next_break_before;
  // An unread break is no mismatch; it takes the Info branch below, which must come first because
  // the later ones rely on a value being there.
  const bool mismatch = got && *got != want_break;
  std::string expected;
  if (!want_break)
    expected = "No forced page break after the title page";
  else
    expected = mismatch ? "The title page occupies its own page (a page break follows it)"
                        : "The title page occupies its own page";
  Severity sev;
  std::string actual;
  if (!got) {
    sev = Severity::Info;
    actual = "Could not read the paragraph that follows the title page";
  } else if (mismatch) {
    sev = Severity::Warn;
    // On a mismatch the measured value is the opposite of the wanted one, so it alone picks the
    // text: a break that is there was not wanted, and a missing one was.
    actual =
        *got ? "A page break already follows the title page" : "The next section continues on the title page";
  } else {
    sev = Severity::Pass;
    actual = "Matches";
  }
  ctx.add("title_page_new_page", sev, "Title page on its own page", expected, actual, want.origin);
}

// Judges up to three demands of the spacing plan: the title's distance from the top margin, the
// blank line after it, and no extra paragraph spacing. Each demand adds its wording to `parts` and
// its outcome to `problems` or `readings`, so the expected text names only what the plan asks for.
void check_title_page_layout(CheckContext& ctx) {
  const TitlePageSpacingPlan plan = title_page_spacing_plan(ctx.target, ctx.spec, ctx.prof);
  if (!(plan.before || plan.after || plan.author_zero) || !ctx.prof.title_page.title_page_detected) return;
  const DocumentProfile& prof = ctx.prof;
  // The unit only converts lines to points for the messages. With a unit of 24, a range of 3 to 4
  // lines is printed as 72-96 pt.
  const double unit = plan.unit_pt.value_or(0.0);
  const std::string source = plan.baseline ? "spec" : ctx.origin("title_page_zero_extra_spacing", "school");
  if (prof.title_page.tp_title_uncertain) {
    ctx.add("title_page_layout", Severity::Info, "Title page position and spacing",
            "The title's place and the spacing of the title page", std::string(TITLE_UNCERTAIN_TEXT), source);
    return;
  }
  std::vector<std::string> problems;
  std::vector<std::string> readings;
  std::vector<std::string> parts;

  if (plan.before) {
    // The range compared is in points and includes both ends; the line counts below serve the
    // wording only.
    const auto [lo, hi] = *plan.before;
    const auto [lines_lo, lines_hi] = plan.before_lines.value_or(std::pair{0.0, 0.0});
    parts.push_back("title " + g_text(lines_lo) + "-" + g_text(lines_hi) + " lines below the top margin");
    const std::optional<double>& got = prof.title_page.tp_title_space_before_pt;
    if (!got) {
      readings.emplace_back("could not read the title's space before");
    } else if (lo <= *got && *got <= hi) {
      readings.push_back("title " + core::fmt_fixed(*got, 1) + " pt below the top margin");
    } else {
      problems.push_back("title sits " + core::fmt_fixed(*got, 1) + " pt below the top margin (expected " +
                         g_text(lines_lo) + "-" + g_text(lines_hi) +
                         " lines = " + core::fmt_fixed(lines_lo * unit, 0) + "-" +
                         core::fmt_fixed(lines_hi * unit, 0) + " pt)");
    }
  }
  if (plan.after) {
    const auto [lo, hi] = *plan.after;
    parts.emplace_back("one blank line after the title");
    // Tested before the spacing, so with one empty paragraph in between, a title space after of 0
    // pt is no problem. An unset count falls through to the spacing.
    if (prof.title_page.tp_author_gap_paragraphs && *prof.title_page.tp_author_gap_paragraphs >= 1) {
      // An empty paragraph between the title and the author lines is the blank line.
      readings.emplace_back("blank line between the title and the author names");
    } else if (const std::optional<double>& got = prof.title_page.tp_title_space_after_pt; !got) {
      readings.emplace_back("could not read the title's space after");
    } else if (lo <= *got && *got <= hi) {
      readings.emplace_back("blank line after the title");
    } else {
      const double n = plan.after_lines.value_or(0.0);
      // The blank line may also come from the title's own spacing, so this is reached only when
      // there is no empty paragraph and the space after lies outside the range, be it too small or
      // too large.
      problems.push_back("no blank line between the title and the author names (title space after " +
                         core::fmt_fixed(*got, 1) + " pt, expected about " + g_text(n) +
                         " line = " + core::fmt_fixed(n * unit, 0) + " pt)");
    }
  }
  if (plan.author_zero) {
    parts.emplace_back("no extra paragraph spacing");
    // A value of up to 0.5 pt counts as no extra spacing, which leaves room for small rounding
    // differences.
    const std::optional<double>& got = prof.title_page.tp_author_space_max_pt;
    if (!got) {
      readings.emplace_back("could not read the extra paragraph spacing");
    } else if (*got > 0.5) {
      problems.push_back("extra paragraph spacing " + core::fmt_fixed(*got, 1) +
                         " pt between title page elements (expected 0)");
    } else {
      readings.emplace_back("no extra paragraph spacing");
    }
  }

  std::string expected = core::join(parts, "; ");
  // The parts are written in lower case because any of them may come first; only the joined text
  // gets a capital. Without a title range it can begin "One blank line after the title".
  if (!expected.empty()) {
    // The prefix is one code point, which may take several bytes, and its own size tells substr
    // where the rest begins. Cutting after one byte could split a character.
    const std::string first(core::cp_prefix(expected, 1));
    expected = core::py_upper(first) + expected.substr(first.size());
  }
  // The layout is judged as graded whatever its origin.
  ctx.add("title_page_layout", problems.empty() ? Severity::Pass : Severity::Warn,
          "Title page position and spacing", expected, problems_or_readings(problems, readings), source);
}

// Works like the title-page break check but depends on an abstract: without one there is no page
// for the body to be set apart from, and no finding is added.
void check_text_new_page(CheckContext& ctx) {
  const WantedBreak want =
      wanted_break(ctx, ctx.target.text_new_page, "text_new_page", ctx.spec.text_new_page);
  if (!want.value || !ctx.prof.has_abstract) return;
  const bool want_break = *want.value;
  const std::optional<bool>& got = ctx.prof.text_break_before;
  const std::string expected = want_break ? "The body starts on a new page after the abstract"
                                          : "The body may continue right after the abstract";
  Severity sev;
  std::string actual;
  if (!got) {
    sev = Severity::Info;
    // An unset break means it could not be told where the body starts, so the result is Info with
    // the reason and not a Warn.
    actual = abstract_not_located(ctx.prof, " \u2014 cannot tell whether the body starts on a new page");
  } else if (*got != want_break) {
    sev = Severity::Warn;
    // Reached only when the two values differ, so a break found here is one that was not wanted.
    actual = *got ? "A page break already follows the abstract" : "The body continues on the abstract page";
  } else {
    sev = Severity::Pass;
    actual = "Matches";
  }
  ctx.add("text_new_page", sev, "Text starts on a new page", expected, actual, want.origin);
}

// Runs only for a detected title page, a baseline target and a style of the "student" kind;
// otherwise the page's content is not judged at all.
void check_title_page_content(CheckContext& ctx) {
  if (!ctx.prof.title_page.title_page_detected || !ctx.baseline || ctx.spec.title_page_kind != "student")
    return;
  const std::vector<std::string> missing = title_page_missing_elements(ctx.prof, ctx.spec);
  // Missing elements stay at Info and carry no fix action, because only the user can supply them.
  if (!missing.empty()) {
    ctx.add(
        "title_page_content", Severity::Info, "Title page content",
        "An APA Style student title page also lists the course number and name, the instructor name, and the "
        "assignment due date",
        "Not found on the title page: " + core::join(missing, ", ") +
            ". This tool never adds text, so please add these yourself",
        "spec");
  } else {
    ctx.add("title_page_content", Severity::Pass, "Title page content",
            "Course, instructor and due date are listed on the title page", "Matches", "spec");
  }
}

}  // namespace tess::engine::checker
