/*
 * Grades measured values against expected ones and builds the texts that findings show. A
 * comparison turns the deviation into a severity through two limits, and the severity may then be
 * lowered when the expectation comes only from the style. The heading helpers write and read back
 * one message format, which the fix binding relies on to find a heading's level. The remaining
 * helpers recognise list numbers at the start of reference entries and convert or format numbers.
 */
#include "engine/checker/grading.hpp"

#include <cmath>

#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/targets/specs.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::checker {

using targets::spec_is_baseline;
using targets::TargetProfile;

namespace {

// Severity by deviation: at or below the warn limit passes, at or below the fail limit warns.
Severity by_deviation(double diff, double tol_fail, double tol_warn) {
  // Both limits are inclusive and the warn limit must not exceed the fail limit. With margin
  // limits 0.05 and 0.1, a deviation of 0.07 warns and 0.2 fails.
  if (diff <= tol_warn) return Severity::Pass;
  return diff <= tol_fail ? Severity::Warn : Severity::Fail;
}

}  // namespace

// A value that could not be read is reported as info, not as a failure, since nothing is known to
// deviate. The deviation is appended only when the grade is not a pass: 1.2 against 1.0 fails and
// ends in (deviation 0.20").
Grade cmp_margin(std::optional<double> measured, double expected) {
  if (!measured) return {Severity::Info, "Could not read (document may have no section or be protected)"};
  const double diff = std::fabs(*measured - expected);
  const Severity sev = by_deviation(diff, MARGIN_TOL_FAIL, MARGIN_TOL_WARN);
  std::string actual = num_text(*measured) + "\"";
  if (sev != Severity::Pass) actual += " (deviation " + core::fmt_fixed(diff, 2) + "\")";
  return {sev, std::move(actual)};
}

// The fail limit comes before the warn limit. Both are doubles, so swapped arguments still
// compile, but values up to the fail limit would then pass and none would warn.
Grade cmp_num(std::optional<double> measured, double expected, double tol_fail, double tol_warn,
              std::string_view unit) {
  if (!measured)
    return {Severity::Info, "Could not read (unable to determine this dimension from the document)"};
  const double diff = std::fabs(*measured - expected);
  const Severity sev = by_deviation(diff, tol_fail, tol_warn);
  std::string actual = num_text(*measured) + std::string(unit);
  if (sev != Severity::Pass) actual += " (deviation " + core::fmt_fixed(diff, 2) + ")";
  return {sev, std::move(actual)};
}

// Softens only warn and fail, and only for page or heading properties whose expectation comes from
// the style. For APA keys, alignment, first-line indent and heading end at warn, even from fail;
// other cases drop to info. Any other origin keeps its severity.
Severity downgrade(Severity sev, std::string_view origin, bool is_page_or_heading, std::string_view dim,
                   std::string_view spec_key) {
  if (is_page_or_heading && origin == "spec" && (sev == Severity::Warn || sev == Severity::Fail)) {
    const bool apa_floor =
        spec_key.starts_with("APA") && (dim == "alignment" || dim == "first_line_indent" || dim == "heading");
    return apa_floor ? Severity::Warn : Severity::Info;
  }
  return sev;
}

// The page number is not among the APA exceptions in downgrade, so a style origin first yields
// info. That is raised back to warn when the style is the baseline, which leaves info only for a
// style that is not.
Severity page_number_severity(std::string_view origin, const TargetProfile& target) {
  Severity sev = downgrade(Severity::Warn, origin, true, "page_number", target.spec_key.value_or(""));
  if (sev == Severity::Info && spec_is_baseline(target)) sev = Severity::Warn;
  return sev;
}

std::string pt_txt(const core::Value& val) {
  const std::optional<double> d = core::py_float(val);
  return d ? core::fmt_g(*d) : "unknown";
}

std::string pt_txt(std::optional<double> val) {
  return val ? core::fmt_g(*val) : "unknown";
}

// finding_heading_level parses this text, and bind_fix_actions uses the result to limit a fix to
// one level. Changing the wording here means changing the pattern there.
std::string heading_level_message(int level, std::string_view what) {
  return "Level " + std::to_string(level) + " " + std::string(what);
}

// Needs white space after the number: "Level 2 font" gives 2, while "Heading levels" gives no
// level.
std::optional<int> finding_heading_level(std::string_view msg) {
  static const core::Regex re(R"(^Level\s+(\d+)\s)");
  const auto m = re.match(msg);
  if (!m) return std::nullopt;
  const auto n = core::py_parse_int(m->group_or(1));
  // The range check comes before the cast, so an oversized number is rejected instead of being
  // narrowed.
  if (!n || *n <= 0 || *n > INT32_MAX) return std::nullopt;
  return static_cast<int>(*n);
}

void append_text_lock_note(std::vector<Finding>& findings, int lvl, const std::vector<std::string>& text_bits,
                           std::string_view source) {
  if (text_bits.empty()) return;
  findings.push_back(Finding{
      .dimension = "heading",
      .severity = Severity::Info,
      .message = heading_level_message(lvl, "heading numbering/case (left as-is on purpose)"),
      .expected = core::join(text_bits, ", "),
      .actual =
          "Text is never rewritten (format-only tool). Add the numbering or uppercasing yourself, or use "
          "Word multi-level list numbering.",
      .source = std::string(source),
      .fix = std::nullopt});
}

bool has_leading_number(std::string_view text) {
  return HAS_LEADING_NUMBER_RE().match(text).has_value();
}

bool has_bracket_number(std::string_view text) {
  static const core::Regex bracket(R"(^\s*\[\s*\d+\s*\])");
  return bracket.match(text).has_value();
}

// Marks the entries that carry a list number. A bracketed number always counts; a plain one such
// as "2." or "(2)" counts only if it continues the sequence or equals the entry's place, so a
// leading year is not taken for a mark. For "1. A", "B", "2. C", "(2019) D" the result is true,
// false, true, false.
std::vector<bool> list_number_marks(const std::vector<std::string>& entries) {
  static const core::Regex plain(R"(^\s*(?:\(\s*(\d+)\s*\)|(\d+)\s*[.)]))");
  std::vector<bool> out(entries.size(), false);
  std::int64_t next = 1;      // the number that continues the list's plain marks
  std::int64_t position = 0;  // the entry's place among the non-blank entries
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    // Blank entries stay false and do not advance the place.
    if (core::py_strip(e).empty()) continue;
    ++position;
    // A bracketed entry leaves next unchanged but still takes a place, so "2. B" after "[1] A" is
    // accepted by its place.
    if (has_bracket_number(e)) {
      out[i] = true;
      continue;
    }
    std::optional<core::Match> m = plain.match(e);
    if (!m) continue;
    const std::optional<std::int64_t> n =
        core::py_parse_int(std::string(m->group(1) ? *m->group(1) : m->group(2).value_or("")));
    // The count goes on (an entry between may have lost its mark) or the number is the entry's place.
    if (n && (*n == next || *n == position)) {
      out[i] = true;
      // Counting resumes from the accepted number: after "1." and an unmarked entry, "3." fits its
      // place and makes 4 the next expected number.
      next = *n + 1;
    }
  }
  return out;
}

// Throws where pt_txt would answer "unknown": ValueError for text that is not a number, TypeError
// for a value that is neither text nor number.
double as_float(const core::Value& v) {
  if (v.is_str()) {
    const std::optional<double> d = core::py_parse_float(v.as_str());
    if (!d) throw core::ValueError("could not convert string to float: " + core::py_repr(v));
    return *d;
  }
  if (v.is_number()) return v.to_double();
  throw core::TypeError(std::string("float() argument must be a string or a real number, not '") +
                        core::py_type_name(v) + "'");
}

std::string num_text(double x) {
  return core::py_repr_double(x);
}

// Same formatting as pt_txt, for callers that already hold a number.
std::string g_text(double x) {
  return core::fmt_g(x);
}

}  // namespace tess::engine::checker
