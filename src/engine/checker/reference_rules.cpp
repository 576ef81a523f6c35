/*
 * Judges a reference list as a whole and turns the outcome into findings. check_reference looks up
 * each check token of the style in REF_CHECKS, runs the rule it names and reports only the result
 * with the highest rank. The pattern rules look for a single match in the list, so one fitting
 * entry lets all the others through. The APA hints and the alphabetical test stand apart from that
 * path and take the entries directly. The compiled patterns are function-local statics, built at
 * first use and shared by later calls.
 */
#include "engine/checker/reference_rules.hpp"

#include <algorithm>

#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/targets/style_spec.hpp"

namespace tess::engine::checker {

using targets::StyleSpec;

namespace {

std::string prefix(std::string_view style) {
  return core::concat({"[", style, "] "});
}

std::string count(const std::vector<std::string>& entries) {
  return std::to_string(entries.size());
}

// The entries joined by line feeds and stripped as a whole, for the line-start rules.
std::string joined_stripped(const std::vector<std::string>& entries) {
  // White space goes only before the first entry and after the last. An entry in the middle keeps
  // its indent, so a pattern anchored with ^ to a letter does not match it there.
  return std::string(core::py_strip(core::join(entries, "\n")));
}

const core::Regex& year_re() {
  // The word boundaries ask for a year standing alone: "2010" matches, while "12010" and "2010a"
  // do not, because a digit or letter beside it leaves no boundary.
  static const core::Regex re(R"(\b(19|20)\d{2}\b)");
  return re;
}

// An entry's opening as a reader sorts it: leading white space, numbers, punctuation and quotes left out,
// case folded and accents removed ("“Climate”" sorts under c, "Ángel" under a).
std::u32string sort_key(std::string_view entry) {
  std::u32string key;
  bool leading = true;
  for (char32_t c : core::utf8_to_u32(core::py_lower(core::strip_accents(entry)))) {
    // Skipping ends at the first other character, so later spaces and digits stay in the key:
    // "[12] Smith 2" becomes "smith 2". An entry with nothing but skipped characters gets an empty
    // key, which sorts first.
    if (leading && (core::py_isspace(c) || core::py_isdecimal(c) || core::is_punctuation(c))) continue;
    leading = false;
    key.push_back(c);
  }
  return key;
}

}  // namespace

RuleResult chk_has_year_paren(const std::vector<std::string>& entries, std::string_view style,
                              const std::vector<bool>& /*drawn*/) {
  // The date in parentheses as author-year styles write it: "(2010)", "(2010a)", "(2010, July 31)", "(n.d.)".
  static const core::Regex re(R"(\(\s*(?:\d{4}[a-z]?(?:\s*,[^()\n]{1,40})?|n\.\s?d\.(?:-[a-z])?)\s*\))");
  // The search is not tied to a line start, so one dated entry anywhere is enough. The free text
  // after the comma excludes line feeds and parentheses, which keeps it from running on into the
  // next entry.
  if (re.contains_match(core::join(entries, "\n")))
    return {Severity::Pass,
            prefix(style) + "Detected author-year form with '(year)' (" + count(entries) + " entries)"};
  return {Severity::Warn,
          prefix(style) + "No author-year '(year)' pattern detected; please verify reference format"};
}

RuleResult chk_author_year_order(const std::vector<std::string>& entries, std::string_view style,
                                 const std::vector<bool>& /*drawn*/) {
  // MULTILINE lets ^ match at the start of each line, so any entry can satisfy the rule. The
  // surname must be one capital and then lower-case ASCII letters up to the comma: "Smith, J."
  // matches, "McDonald, R." does not.
  static const core::Regex re(R"(^[A-Z][a-z]+,\s+[A-Z]\.?)", core::Regex::MULTILINE);
  if (re.contains_match(joined_stripped(entries)))
    return {Severity::Pass, prefix(style) + "Entry start matches author-year form"};
  return {Severity::Info,
          prefix(style) + "Entry does not start with typical 'Author, Initials'; please verify manually"};
}

RuleResult chk_author_title_order(const std::vector<std::string>& entries, std::string_view style,
                                  const std::vector<bool>& /*drawn*/) {
  // Only A to Z count as capitals here. An entry opening with a quotation mark or an accented
  // capital does not match, but another entry can still pass the rule.
  static const core::Regex re(R"(^[A-Z])", core::Regex::MULTILINE);
  if (re.contains_match(joined_stripped(entries)))
    return {Severity::Pass,
            prefix(style) + "Works Cited format roughly matches (" + count(entries) + " entries)"};
  return {Severity::Warn,
          prefix(style) + "Entries do not start with a capital letter; please verify Works Cited format"};
}

RuleResult chk_author_title_place_order(const std::vector<std::string>& entries, std::string_view style,
                                        const std::vector<bool>& /*drawn*/) {
  // No pattern is tried, so the result is Info whatever the entries hold. In check_reference it
  // therefore outranks a Pass and gives way to a Warn.
  return {Severity::Info,
          prefix(style) + count(entries) +
              " bibliographic entries detected; please verify 'Author. Title. Place: Publisher, Year.'"};
}

RuleResult chk_numbered_ref(const std::vector<std::string>& entries, std::string_view style,
                            const std::vector<bool>& drawn) {
  static const core::Regex re(R"(^\s*\[\s*\d+\s*\])");
  std::size_t numbered = 0;
  // `drawn` may be shorter than the entries, or empty as by default; past its end only the text
  // decides. The conditional spans both tests, so an entry whose number is both drawn and typed
  // counts once.
  for (std::size_t i = 0; i < entries.size(); ++i)
    numbered += (i < drawn.size() && drawn[i]) || re.match(entries[i]).has_value() ? 1 : 0;
  if (numbered == 0)
    return {Severity::Warn, prefix(style) + "No numbered [n] form detected; please verify reference format"};
  return {Severity::Pass, prefix(style) + "Numbered form matches (" + std::to_string(numbered) + "/" +
                              count(entries) + " entries start with [n])"};
}

Finding check_reference(const std::optional<std::string>& style, const std::vector<std::string>& entries,
                        const StyleSpec* spec, std::string_view source, const std::vector<bool>& drawn) {
  const std::string raw = style.value_or("");
  const std::string low = core::py_lower(core::py_strip(raw));
  // "other" and "none" mean no style in any case or padding. A real name is shown as it was given,
  // not in the lowered form used for this test.
  const std::string shown = low.empty() || low == "other" || low == "none" ? "" : raw;
  const std::string n = count(entries);
  auto make = [&](Severity severity, std::string message, std::string expected, std::string actual) {
    return Finding{.dimension = "reference",
                   .severity = std::move(severity),
                   .message = std::move(message),
                   .expected = std::move(expected),
                   .actual = std::move(actual),
                   .source = std::string(source)};
  };
  // Settled before the style is looked at, so an empty list is a Warn even when no style was
  // chosen.
  if (entries.empty())
    return make(Severity::Warn,
                "No reference entries detected (missing References / Bibliography / Works Cited section)",
                shown, "0 entries");
  // Null stands for both a missing specification and one without check tokens; either way no rule
  // runs and the finding is Info.
  const std::vector<std::string>* tokens =
      spec && !spec->reference.checks.empty() ? &spec->reference.checks : nullptr;
  if (!tokens) {
    if (shown.empty())
      return make(
          Severity::Info,
          "Reference style not specified \u2014 reference entries were NOT checked. Choose APA, MLA or IEEE "
          "to have them checked",
          "", n + " entries found");
    return make(Severity::Info,
                "Reference style " + shown + " has no built-in entry checks; " + n +
                    " entries were found \u2014 please verify them manually against your school template",
                "", n + " entries");
  }
  std::optional<RuleResult> worst;
  for (const std::string& token : *tokens) {
    for (const auto& [name, rule] : REF_CHECKS) {
      if (name != token) continue;
      // Results of Pass, Warn and Info in turn leave the Warn, and the messages of the other two
      // are dropped. A severity without a rank is compared as 0, like Pass.
      RuleResult r = rule(entries, shown, drawn);
      // Among equal ranks the earliest result stays.
      if (!worst || r.severity.rank().value_or(0) > worst->severity.rank().value_or(0)) worst = std::move(r);
    }
  }
  // Reached when none of the tokens is a name in REF_CHECKS, since unknown tokens are passed over.
  if (!worst)
    return make(Severity::Info, prefix(shown) + n + " entries detected; please verify manually.", shown,
                n + " entries");
  return make(worst->severity, worst->message, shown, n + " entries");
}

std::vector<Finding> apa_reference_content_hints(const std::vector<std::string>& entries,
                                                 const std::vector<bool>& italics) {
  std::vector<Finding> out;
  const bool any_year = std::any_of(entries.begin(), entries.end(),
                                    [](const std::string& e) { return year_re().contains_match(e); });
  const bool any_italic = std::find(italics.begin(), italics.end(), true) != italics.end();
  // One italic entry is enough to silence the hint, and a list with a single entry never gets it.
  if (entries.size() >= 2 && any_year && !any_italic)
    out.push_back(Finding{
        .dimension = "reference",
        .severity = Severity::Info,
        .message = "Reference italics",
        .expected = "Journal names and book/report titles should be italicized (APA 7th \u00a76.22 / 10.1)",
        .actual = "No italicized text found in any reference entry; verify journal names and book titles are "
                  "italicized",
        .source = "spec"});

  // Only the author segment counts: "and" after the year or inside a title is no author connector.
  static const core::Regex and_re(R"(,\s+and\s+)", core::Regex::IGNORECASE);
  std::size_t k = 0;
  for (const std::string& entry : entries) {
    // The segment ends at the first parenthesis or year, whichever comes sooner, and is the whole
    // entry when there is neither. In "Smith, J., and Jones, K. (2010). War, and peace" only the
    // text before "(" is searched.
    std::size_t end = entry.size();
    if (const std::size_t paren = entry.find('('); paren != std::string::npos) end = std::min(end, paren);
    if (const auto year = year_re().search(entry)) end = std::min(end, year->start());
    if (and_re.contains_match(std::string_view(entry).substr(0, end))) ++k;
  }
  if (k >= 1)
    out.push_back(Finding{
        .dimension = "reference",
        .severity = Severity::Info,
        .message = "Reference author connector",
        .expected = "Use '&' before the last author (APA 7th \u00a79.7), e.g. 'Smith, J., & Jones, K.'",
        .actual = std::to_string(k) + (k == 1 ? " entry" : " entries") +
                  " use 'and' between authors instead of '&'",
        .source = "spec"});
  return out;
}

bool is_sorted_alphabetically(const std::vector<std::string>& entries) {
  if (entries.size() < 2) return true;
  // Two entries are told apart within their first words: each is keyed by its opening, and a pair that opens
  // alike is keyed whole. The key of an opening is the opening of the whole key.
  constexpr std::size_t OPENING = 48;
  std::vector<std::u32string> keys;
  keys.reserve(entries.size());
  for (const std::string& e : entries) keys.push_back(sort_key(core::cp_prefix(e, OPENING)));
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const std::u32string& a = keys[i - 1];
    const std::u32string& b = keys[i];
    // The first differing characters decide if both keys have one. If a key ran out first, the
    // difference may lie beyond the opening, so the whole entries are keyed and compared.
    const auto [at_a, at_b] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (at_a != a.end() && at_b != b.end()) {
      if (*at_a > *at_b) return false;
      continue;
    }
    // "Ban" before "Banana" lands here and is in order, as the shorter key sorts first. Equal keys
    // are in order too, so duplicates do not break the sorting.
    if (sort_key(entries[i]) < sort_key(entries[i - 1])) return false;
  }
  return true;
}

}  // namespace tess::engine::checker
