/*
 * Turns the raw text of edited dialog fields into typed values on a target. Each key is routed
 * through one chain of branches, which parse the text, compare it with the current value and write
 * only on a real change. That comparison protects the origin record: rewriting an unchanged value
 * would relabel it as the user's. A key that matches no branch is ignored.
 */
#include "engine/targets/page_overrides.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/questionnaire_schema.hpp"

namespace tess::engine::targets {

using reader::PAPER_SIZES;
namespace {

using core::Value;

constexpr std::string_view USER_ORIGIN = "user";

template <std::size_t N>
bool one_of(std::string_view s, const std::array<std::string_view, N>& set) {
  return std::find(set.begin(), set.end(), s) != set.end();
}

// Compared before any lower-casing, which is why both "none" and "None" are listed. "NONE" is not
// an empty token and falls through to the ordinary parsing, which rejects it.
constexpr std::array<std::string_view, 5> EMPTY_TOKENS = {"", "\xE2\x80\x94", "-", "none", "None"};
constexpr std::array<std::string_view, 4> DECIMAL_KEYS = {
    "abstract_first_line_indent_in", "keywords_indent_in", "caption_font_size_pt", "caption_line_spacing"};
// Yes/no keys whose "no" equals an unset field, and those for which unset differs from both answers.
constexpr std::array<std::string_view, 3> TRUTHY_KEYS = {"abstract_new_page", "running_head_required",
                                                         "page_number_include_author_name"};
constexpr std::array<std::string_view, 3> EXACT_KEYS = {"abstract_heading_bold", "abstract_heading_italic",
                                                        "keywords_label_italic"};

// Value and origin are written together so that the resolution entry never describes an older
// value.
void store(TargetProfile& t, const std::string& key, const Value& v) {
  t.set(key, v);
  t.resolution.set(key, std::string(USER_ORIGIN));
}

// Clears a field that holds a value, and its origin; an unset field stays as it is.
void clear(TargetProfile& t, const std::string& key) {
  if (!t.is_set(key)) return;
  t.set(key, Value());
  t.resolution.erase(key);
}

}  // namespace

void apply_page_overrides(TargetProfile& t, const PageEdits& edits) {
  for (const auto& [key, raw] : edits) {
    const std::string entry(core::py_strip(raw ? std::string_view(*raw) : std::string_view()));
    const bool empty_token = one_of(entry, EMPTY_TOKENS);
    // Page keys live in a map of their own, so get is called only for names that are fields; the
    // page branch looks up its own current value.
    const Value current = TargetProfile::has_field(key) ? t.get(key) : Value();

    if (key == "columns") {
      if (entry.empty()) continue;
      auto n = core::py_parse_int(entry);
      // Text that is no whole number, a count below 1 and the present count are all skipped. With
      // two columns set, "0" and "2" change nothing while "3" is stored.
      if (!n || *n < 1 || (t.columns && *t.columns == *n)) continue;
      store(t, key, *n);
    } else if (key == "paper_size" || key == "page_number_position") {
      if (empty_token) {
        clear(t, key);
        continue;
      }
      // Names are matched with their case, unlike the alignment words below: "Top-Right" is
      // skipped.
      bool allowed = key == "paper_size" ? std::any_of(PAPER_SIZES.begin(), PAPER_SIZES.end(),
                                                       [&](const auto& p) { return p.name == entry; })
                                         : one_of(entry, PAGE_NUMBER_POSITIONS);
      if (!allowed || (current.is_str() && current.as_str() == entry)) continue;
      store(t, key, entry);
    } else if (one_of(key, DECIMAL_KEYS)) {
      if (empty_token) {
        clear(t, key);
        continue;
      }
      auto x = core::py_parse_float(entry);
      // The comparison is between numbers, not texts, so "2" and "2.00" both leave a stored 2.0
      // and its origin alone.
      if (!x || (!current.is_none() && current == Value(*x))) continue;
      store(t, key, *x);
    } else if (one_of(key, TRUTHY_KEYS) || one_of(key, EXACT_KEYS)) {
      if (empty_token) {
        clear(t, key);
        continue;
      }
      const std::string word = core::ascii_lower(entry);
      bool yes = one_of(word, YES_WORDS);
      if (!yes && !one_of(word, NO_WORDS)) continue;
      // For a truthy key, "no" on an unset field is no change and is skipped. For an exact key the
      // same answer stores false, because unset means no rule while false forbids the format.
      bool same = one_of(key, TRUTHY_KEYS) ? core::py_truth(current) == yes
                                           : (current.is_bool() && current.as_bool() == yes);
      if (same) continue;
      store(t, key, yes);
    } else if (key == "abstract_heading_alignment" || key == "caption_position_table" ||
               key == "caption_position_figure") {
      if (empty_token) {
        clear(t, key);
        continue;
      }
      const std::string v = core::ascii_lower(entry);
      bool allowed = key == "abstract_heading_alignment" ? (v == "left" || v == "center")
                                                         : (v == "top" || v == "bottom");
      if (!allowed || (current.is_str() && current.as_str() == v)) continue;
      store(t, key, v);
    } else if (key == "table_lines") {
      if (empty_token) {
        clear(t, key);
        continue;
      }
      std::string v = core::ascii_lower(entry);
      // Hyphens become underscores after lower-casing, so "Three-Line" is accepted and stored as
      // "three_line".
      std::replace(v.begin(), v.end(), '-', '_');
      if ((v != "three_line" && v != "boxed") || (current.is_str() && current.as_str() == v)) continue;
      store(t, key, v);
    } else if (one_of(key, TargetProfile::PAGE_KEYS)) {
      // A page value cannot be cleared here, and an untouched field keeps its value and its origin.
      if (entry.empty()) continue;
      const Value* now = t.page.get(key);
      // The entry is compared with the value's Python text, so a margin of 1.0 left as "1.0"
      // counts as untouched.
      const std::string shown = (now && !now->is_none()) ? core::py_str(*now) : std::string();
      if (entry == shown) continue;
      if (one_of(key, PAGE_FLOAT_KEYS)) {
        auto x = core::py_parse_float(entry);
        // Leaving here, before the origin is written below, keeps the old value and its origin
        // when the number cannot be parsed.
        if (!x) continue;
        t.page.set(key, *x);
      } else {
        t.page.set(key, entry);
      }
      t.resolution.set(key, std::string(USER_ORIGIN));
    }
  }
}

}  // namespace tess::engine::targets
