// Grading a measured value against an expected one, the severity policy by origin, and the small text
// helpers the checks share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.hpp"
#include "engine/checker/finding.hpp"

namespace tess::engine::targets {
struct TargetProfile;
}  // namespace tess::engine::targets

namespace tess::engine::checker {

// A grader's verdict: the severity and the actual text of the finding.
struct Grade {
  Severity severity;
  std::string actual;
  bool operator==(const Grade&) const = default;
};

// One page margin in inches. Unset: info "Could not read (...)". Within MARGIN_TOL_WARN: pass with the
// measured value and an ASCII inch mark; otherwise warn/fail with "(deviation 0.25")".
Grade cmp_margin(std::optional<double> measured, double expected);

// Any other number. `unit` is printed after the measured value (" pt", "pt", "x", "″"); the deviation
// carries no unit. Limits compare with <=, on the unrounded double difference.
Grade cmp_num(std::optional<double> measured, double expected, double tol_fail, double tol_warn,
              std::string_view unit);

// The severity policy: an expectation whose origin is exactly "spec" is advisory for page layout and
// headings (warn/fail become info), except that an APA-family spec key keeps warn for "alignment",
// "first_line_indent" and "heading". Every other origin keeps the graded severity.
Severity downgrade(Severity sev, std::string_view origin, bool is_page_or_heading, std::string_view dim = {},
                   std::string_view spec_key = {});

// A missing or misplaced page number: warn, except info for origin "spec" when the user chose no
// built-in style.
Severity page_number_severity(std::string_view origin, const targets::TargetProfile& target);

// "%g" of a point value (a text is parsed); "unknown" when it is no number.
std::string pt_txt(const core::Value& val);
std::string pt_txt(std::optional<double> val);

// "Level N <what>", the message of a finding about one heading level ("Level 2 heading format").
std::string heading_level_message(int level, std::string_view what);
// The level of a message heading_level_message wrote; unset for any other message or a level below 1.
std::optional<int> finding_heading_level(std::string_view msg);

// Appends the info note that heading numbering or capitals are left to the user (nothing when
// `text_bits` is empty).
void append_text_lock_note(std::vector<Finding>& findings, int lvl, const std::vector<std::string>& text_bits,
                           std::string_view source);

// The entry already starts with "[n]", "(n)", "n." or "n)" followed by white space, or with "n." directly
// before its first word ("1.Sun, Y.").
bool has_leading_number(std::string_view text);
// The entry starts with a typed "[n]", whatever follows it ("[1]作者", "[8]\u25a1Heider").
bool has_bracket_number(std::string_view text);

// For each entry of a reference list, whether its leading mark is list numbering: a bracket mark ("[n]")
// always; a plain mark ("n.", "n)", "(n)") only where the marks run 1, 2, 3 … in the entries' order: its
// number continues the count of the plain marks before it, or is the entry's place among the non-blank
// entries. Any other leading number is text (a page range carried onto a new paragraph: "314. https://…"),
// and an entry without a mark gives false.
std::vector<bool> list_number_marks(const std::vector<std::string>& entries);

// --- Number conversions and texts with Python's rules ---

// float(x) where a failed conversion ends the pass: bool, int and float as a double, a text parsed
// leniently; TypeError for None and containers, ValueError for a text that is no number. (core::py_float
// is the form that gives unset instead.)
double as_float(const core::Value& v);
// A number printed as is: shortest round-trip form, "12.0" for a whole-valued decimal.
std::string num_text(double x);
// "%g".
std::string g_text(double x);

}  // namespace tess::engine::checker
