// Single formatting values read out of English requirement text: fonts, sizes, weights, alignment, line
// spacing, paragraph spacing, indents, lengths and level numbers. Each finder answers nullopt when the text
// states nothing it recognises; nothing here guesses or fills in defaults.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/comment_rules/parsers.hpp"
#include "engine/comment_rules/patterns.hpp"

namespace tess::engine::comment_rules {

using core::Value;

// A group that took no part and a capture that does not convert both give nullopt, so callers
// cannot tell the two apart.
std::optional<double> read_number(std::optional<std::string_view> capture) {
  if (!capture) return std::nullopt;
  return core::py_parse_float(*capture);
}

// Used where a malformed number must not pass as "not stated": "1.2.3" throws here, while
// read_number answers nullopt. A missing capture throws too and is shown as an empty string in the
// message.
double read_number_strict(std::optional<std::string_view> capture) {
  std::optional<double> v = read_number(capture);
  if (!v) {
    throw core::ValueError("could not convert string to float: " +
                           core::py_repr_str(capture ? *capture : std::string_view{}));
  }
  return *v;
}

namespace {

// The first group of a match that took part and is not empty.
std::optional<std::string_view> first_set_group(const core::Match& m) {
  // Patterns with alternatives leave the groups of the branches not taken unset. For "line spacing
  // 1.15" the first group is unset and the second gives "1.15".
  for (const auto& g : m.groups())
    if (g && !g->empty()) return g;
  return std::nullopt;
}

// The font names longest first, equal lengths in table order, each with its whole-word pattern over
// lower-cased text.
struct FontPattern {
  // Points into the string literals of FONT_NAMES, which live as long as the program, so the view
  // stays valid.
  std::string_view name;
  std::unique_ptr<core::Regex> re;
};
// Built on the first call and constant afterwards; C++ makes the initialisation of a local static
// thread-safe. The patterns bypass rx because they are built at run time and need no case flag, as
// both sides are lower-cased.
const std::vector<FontPattern>& font_patterns() {
  static const std::vector<FontPattern> table = [] {
    std::vector<std::string_view> names(FONT_NAMES.begin(), FONT_NAMES.end());
    // Longest first, so that "Cambria Math" is found before "Cambria" and "Times New Roman" before
    // "Times". Word boundaries alone would not help, since the short name is a whole word inside
    // the long one.
    std::stable_sort(names.begin(), names.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::vector<FontPattern> out;
    for (std::string_view n : names) {
      std::string pattern = "\\b" + core::regex_escape(core::py_lower(n)) + "\\b";
      out.push_back({n, std::make_unique<core::Regex>(pattern)});
    }
    return out;
  }();
  return table;
}

}  // namespace

// "Second" gives 2 and "12" gives 12. "2nd" gives nullopt, so callers must pass the number without
// its ending.
std::optional<int> num(std::optional<std::string_view> token) {
  const std::string t = core::py_lower(core::py_strip(token.value_or(std::string_view{})));
  if (t.empty()) return std::nullopt;
  if (core::py_isdecimal(t)) {
    // Levels and line counts past the int range are no level a document can have.
    std::optional<std::int64_t> v = core::py_parse_int(t);
    // Covers both a number that the parser rejects and one too large for the cast below.
    if (!v || *v > INT32_MAX) return std::nullopt;
    return static_cast<int>(*v);
  }
  for (const auto& [word, n] : NUM_WORDS)
    if (word == t) return n;
  return std::nullopt;
}

RuleGroup heading_dict() {
  RuleGroup d;
  // A default-constructed Value is None, so each key is present from the start although nothing
  // has been stated for it.
  for (const char* key :
       {"alignment", "bold", "italic", "indent", "indent_in", "font_family", "size_pt", "number_prefix",
        "uppercase", "page_break_before", "space_before_pt", "space_after_pt", "line_spacing"})
    d.set(key, Value());
  return d;
}

// 2.54 cm gives 1.0 and 25 mm gives 0.984. A missing or unknown unit gives nullopt and is not
// taken as inches.
std::optional<double> to_inches(double value, std::optional<std::string_view> unit) {
  const std::string u = core::py_lower(core::py_strip(unit.value_or(std::string_view{})));
  if (u.starts_with("in") || u == "\"" || u == "\u201d") return core::round_half_even(value, 3);
  if (u.starts_with("cm")) return core::round_half_even(value / 2.54, 3);
  if (u.starts_with("mm")) return core::round_half_even(value / 25.4, 3);
  return std::nullopt;
}

// The longest name present wins, not the one written first: "Arial, or Times New Roman" gives
// Times New Roman.
std::optional<std::string> find_font(std::string_view text) {
  const std::string lower = core::py_lower(text);
  for (const auto& f : font_patterns())
    if (f.re->contains_match(lower)) return std::string(f.name);
  return std::nullopt;
}

// The leftmost hit decides, whatever it measures, so "6 pt after, 12 pt font" gives 6. The
// hyphenated form is tried only when the plain one is absent.
std::optional<double> find_size(std::string_view text) {
  std::optional<core::Match> m = rx(SIZE_RE).search(text);
  if (!m) m = rx(SIZE_HYPHEN_RE).search(text);
  if (!m) return std::nullopt;
  std::optional<double> v = read_number(m->group(1));
  // Both limits are allowed. A size outside them ends the search, and no later number in the text
  // is tried.
  if (!v || *v < 4.0 || *v > 72.0) return std::nullopt;
  return v;
}

std::optional<std::string> find_alignment(std::string_view text) {
  for (const auto& [pattern, label] : ALIGN_PATTERNS)
    if (rx(pattern).contains_match(text)) return std::string(label);
  return std::nullopt;
}

// A named spacing beats a number, even one that stands earlier in the text.
std::optional<double> find_line_spacing(std::string_view text) {
  for (const auto& [pattern, value] : LS_PATTERNS)
    if (rx(pattern).contains_match(text)) return value;
  std::optional<core::Match> m = rx(LS_VALUE_RE).search(text);
  if (!m) return std::nullopt;
  std::optional<double> v = read_number(first_set_group(*m));
  if (!v) return std::nullopt;
  return core::round_half_even(*v, 2);
}

std::optional<bool> find_bool(std::string_view text, const core::Regex& pos_re, const core::Regex& neg_re) {
  if (neg_re.contains_match(text)) return false;
  if (pos_re.contains_match(text)) return true;
  return std::nullopt;
}

// Here a malformed capture counts as not stated and does not throw. The range of 0 to 200 includes
// both ends, and 6.25 is rounded to 6.2, as ties go to the even digit.
std::optional<double> find_space_pt(std::string_view text, const core::Regex& re) {
  std::optional<core::Match> m = re.search(text);
  if (!m) return std::nullopt;
  std::optional<double> v = read_number(first_set_group(*m));
  if (!v || *v < 0.0 || *v > 200.0) return std::nullopt;
  return core::round_half_even(*v, 1);
}

// The denial comes first and gives a real 0.0, which differs from nullopt for "not stated". A
// measured length is preferred to a character count.
std::optional<double> find_first_line_indent_in(std::string_view text, double font_size_pt) {
  if (rx(NO_INDENT_RE).contains_match(text)) return 0.0;
  if (std::optional<core::Match> m = rx(FIRST_INDENT_RE).search(text))
    return to_inches(read_number_strict(m->group(1)), m->group(2));
  // With a 12 pt font, 2 characters give 2 * 0.5 * 12 / 72, which is 0.167 inch.
  std::optional<core::Match> m = rx(INDENT_CHARS_RE).search(text);
  if (!m) return std::nullopt;
  std::optional<double> chars = read_number(m->group(1));
  if (!chars) return std::nullopt;
  // A character is taken as half the font size wide.
  return core::round_half_even(*chars * 0.5 * font_size_pt / 72.0, 3);
}

RuleGroup parse_attrs(std::string_view text, double font_size_hint) {
  RuleGroup out;
  if (auto f = find_font(text)) out.set("font_family", *f);
  // Kept in a variable because the indent step below needs it to convert a count of characters.
  std::optional<double> size = find_size(text);
  if (size) out.set("size_pt", *size);
  // The condition tests whether a value is present, not what it is, so an explicit "not bold" is
  // stored as false. Zero spacing and a zero indent are kept in the same way.
  if (auto b = find_bool(text, rx(BOLD_RE), rx(BOLD_NEG_RE))) out.set("bold", *b);
  if (auto i = find_bool(text, rx(ITAL_RE), rx(ITAL_NEG_RE))) out.set("italic", *i);
  if (auto a = find_alignment(text)) out.set("alignment", *a);
  if (auto ls = find_line_spacing(text)) out.set("line_spacing", *ls);
  if (auto sb = find_space_pt(text, rx(SP_BEFORE_RE))) out.set("space_before_pt", *sb);
  if (auto sa = find_space_pt(text, rx(SP_AFTER_RE))) out.set("space_after_pt", *sa);
  // A size stated in the same text beats the hint: "10 pt, indent of 2 characters" gives 0.139
  // inch, not the 0.167 of the default 12.
  if (auto ind = find_first_line_indent_in(text, size.value_or(font_size_hint)))
    out.set("first_line_indent_in", *ind);
  if (rx(UPPER_RE).contains_match(text)) out.set("uppercase", true);
  return out;
}

}  // namespace tess::engine::comment_rules
