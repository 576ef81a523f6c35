/*
 * Rewrites heading text: it upper-cases the runs and puts a section number in front. One function
 * turns a numbering kind and a count into a prefix, and the transform takes the finished prefix,
 * upper-cases first and inserts it afterwards unless the heading already starts with it. The
 * transform has no document at hand, so it only returns whether the text changed.
 */
#include "engine/fixer/formatters/heading_text.hpp"

#include <array>
#include <utility>
#include <vector>

#include "core/unicode.hpp"
#include "engine/fixer/formatters/block_common.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

namespace {

// The order from largest to smallest matters, because the conversion takes greedily from the
// front. The subtractive pairs such as 900 and 4 have their own entries, and the closing 1 lets
// the conversion reach zero.
constexpr std::array<std::pair<std::int64_t, std::string_view>, 13> ROMAN{{{1000, "M"},
                                                                           {900, "CM"},
                                                                           {500, "D"},
                                                                           {400, "CD"},
                                                                           {100, "C"},
                                                                           {90, "XC"},
                                                                           {50, "L"},
                                                                           {40, "XL"},
                                                                           {10, "X"},
                                                                           {9, "IX"},
                                                                           {5, "V"},
                                                                           {4, "IV"},
                                                                           {1, "I"}}};

// A, B, … Z, AA, AB, …: the alphabet counted on past its end.
std::string letters(std::int64_t n, char first) {
  std::string out;
  while (n > 0) {
    // Taking one off first makes up for the lack of a zero letter. For 28, 27 gives B and leaves
    // 1, then 0 gives A, so the result is "AB".
    --n;
    out.insert(out.begin(), static_cast<char>(first + n % 26));
    n /= 26;
  }
  return out;
}

}  // namespace

std::string to_roman(std::int64_t n) {
  if (n <= 0) return "0";
  std::string out;
  for (const auto& [value, symbol] : ROMAN)
    while (n >= value) {
      out += symbol;
      n -= value;
    }
  return out;
}

std::optional<std::string> section_number_prefix(std::string_view kind, std::int64_t n) {
  if (kind == "roman") return to_roman(n) + ". ";
  if (kind == "upper_letter") return letters(n, 'A') + ". ";
  if (kind == "number") return std::to_string(n) + ". ";
  if (kind == "number_paren") return std::to_string(n) + ") ";
  if (kind == "lower_letter") return letters(n, 'a') + ") ";
  if (kind == "lower_roman") return core::py_lower(to_roman(n)) + ") ";
  return std::nullopt;
}

bool already_has_prefix(std::string_view text, std::string_view prefix) {
  if (text.empty() || prefix.empty()) return false;
  // Letter case is ignored because upper-casing may have turned an earlier "a) " into "A) "; an
  // exact comparison would then add the prefix a second time.
  return core::py_lower(text).starts_with(core::py_lower(prefix));
}

bool apply_heading_text_transform(ooxml::Paragraph para, const targets::HeadingLevelFormat& f,
                                  const std::optional<std::string>& prefix) {
  namespace x = ooxml::xml;
  std::vector<ooxml::Run> runs;
  for (const ooxml::Run& r : para.runs())
    if (!is_comment_run(r)) runs.push_back(r);
  if (runs.empty()) return false;
  bool changed = false;
  // This runs before the prefix goes in, so a lower-case prefix such as "iv) " keeps its case when
  // it is inserted.
  if (f.uppercase) {
    for (const ooxml::Run& run : runs) {
      const std::string text = run.text();
      if (core::py_upper(text) == text) continue;
      // Each w:t in place: whatever else the run holds stays where it is.
      for (xmlNode* t : x::children(run.element(), "w:t")) {
        const std::string upper = core::py_upper(x::text(t));
        x::set_text(t, upper);
      }
      changed = true;
    }
  }
  if (prefix && !prefix->empty()) {
    ooxml::Run first = runs.front();
    if (!already_has_prefix(first.text(), *prefix)) {
      xmlNode* t = x::new_element(first.element(), "w:t");
      x::set_text(t, *prefix);
      // The prefix ends in a space, which Word may drop from a w:t that does not ask for it to be
      // kept.
      x::set_space_preserve(t, true);
      // Run properties must stay the first child of a run, so the new text goes right after them
      // and before the existing content, and takes on the first run's look.
      if (xmlNode* rpr = x::first_child(first.element(), "w:rPr"))
        x::insert_after(rpr, t);
      else
        x::prepend_child(first.element(), t);
      changed = true;
    }
  }
  return changed;
}

}  // namespace tess::engine::fixer
