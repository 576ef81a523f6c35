/*
 * Looks words, heading texts and labels up in the shared tables; the filtered title list and the
 * compiled pattern are built on the first call and then served by reference.
 */
#include "engine/fixer/fixer_tables.hpp"

#include <algorithm>

#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/section_numbers.hpp"

namespace tess::engine::fixer {

using reader::MATTER_TITLES;

std::optional<ooxml::Alignment> align_enum(std::string_view word) {
  for (const auto& [w, a] : ALIGN_ENUM)
    if (w == word) return a;
  return std::nullopt;
}

bool is_non_numbered_heading(std::string_view text) {
  // The whole text must match: " References " is found, "References cited" is not.
  const std::string key = core::py_lower(core::py_strip(text));
  return std::find(NON_NUMBERED_HEADINGS.begin(), NON_NUMBERED_HEADINGS.end(), key) !=
         NON_NUMBERED_HEADINGS.end();
}

const std::vector<std::string_view>& FORMATTABLE_MATTER_TITLES() {
  static const std::vector<std::string_view> titles = [] {
    std::vector<std::string_view> out;
    for (std::string_view t : MATTER_TITLES)
      if (!reader::is_abstract_matter_title(t)) out.push_back(t);
    return out;
  }();
  return titles;
}

const core::Regex& KEYWORDS_LABEL_RE() {
  // The colon is required, in either width, so a bare "Keywords" does not match.
  static const core::Regex re(R"(^\s*(?:key\s*words?|关键词)\s*[:：])", core::Regex::IGNORECASE);
  return re;
}

}  // namespace tess::engine::fixer
