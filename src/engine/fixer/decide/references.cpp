/*
 * Tests the text of each reference entry, without changing it, to see which numbering edit it
 * calls for. The entry tests share the mark patterns, and reference_mark_counts judges the whole
 * list once for list numbering, then adds up their answers for the wanted target.
 */
#include "engine/fixer/decide/references.hpp"

#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/reader/blocks/references.hpp"

namespace tess::engine::fixer {

using checker::has_leading_number;

const core::Regex& NUM_MARKER_ANY_RE() {
  static const core::Regex re(R"(^\s*(?:\[\s*\d+\s*\]|\(\s*\d+\s*\)|\d+\s*[.)])\s*)");
  return re;
}

const core::Regex& NUM_MARKER_PLAIN_RE() {
  static const core::Regex re(R"(^\s*(?:\(\s*(\d+)\s*\)|(\d+)\s*[.)])\s*)");
  return re;
}

const core::Regex& BRACKET_MARK_RE() {
  static const core::Regex re(R"(^\s*\[\s*(\d+)\s*\])");
  return re;
}

bool entry_is_blank(std::string_view text) {
  return core::py_strip(text).empty();
}

bool entry_mark_to_normalize(std::string_view text, bool list_mark) {
  if (!list_mark || entry_is_blank(text) || BRACKET_MARK_RE().match(text)) return false;
  return NUM_MARKER_PLAIN_RE().match(text).has_value();
}

// The pattern alone would take "3." off "3.5 mm film", since no white space is required after the
// mark; list_mark is what protects such text.
bool entry_mark_to_strip(std::string_view text, bool list_mark) {
  return list_mark && !entry_is_blank(text) && NUM_MARKER_ANY_RE().match(text).has_value();
}

bool entry_needs_number(std::string_view text, bool list_mark) {
  if (entry_is_blank(text)) return false;
  if (!list_mark) return true;
  if (has_leading_number(text) || BRACKET_MARK_RE().match(text)) return false;
  // Only reached with list_mark true, so the default argument agrees. "4)Smith" is converted, not
  // numbered again: no entry counts under both normalize and add.
  return !entry_mark_to_normalize(text);
}

ReferenceMarkCounts reference_mark_counts(const std::vector<std::string>& entries,
                                          std::optional<bool> numbered, const std::vector<bool>& drawn,
                                          bool cited_by_number) {
  ReferenceMarkCounts n;
  const std::vector<bool> list_marks = checker::list_number_marks(entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    // An unset `numbered` equals neither false nor true, so every count stays 0.
    if (numbered == false) {
      if (!cited_by_number) n.strip += entry_mark_to_strip(e, list_marks[i]);
    } else if (numbered == true && !(i < drawn.size() && drawn[i]) && reader::takes_entry_number(e)) {
      n.normalize += entry_mark_to_normalize(e, list_marks[i]);
      n.add += entry_needs_number(e, list_marks[i]);
    }
  }
  return n;
}

}  // namespace tess::engine::fixer
