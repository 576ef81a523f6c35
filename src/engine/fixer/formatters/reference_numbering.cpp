/*
 * Edits the number marks at the start of entry paragraphs in place. Each of the three editing
 * functions first has the whole list judged by list_marks_of, then asks a per-entry decision
 * function about one text and its flag, and finally changes the start of that paragraph, counting
 * only edits that report success.
 */
#include "engine/fixer/formatters/reference_numbering.hpp"

#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/fixer/decide/references.hpp"
#include "ooxml/wml/run_text.hpp"

namespace tess::engine::fixer {

namespace {

// The digits of a plain mark as written.
std::string plain_mark_digits(const core::Match& m) {
  // The digits sit in group 1 or group 2, depending on which form of the pattern matched; with
  // neither set the result is empty.
  return std::string(m.group(1) ? *m.group(1) : m.group(2).value_or(""));
}

// One flag per entry at the same index; callers rely on that to pair flags with paragraphs.
std::vector<bool> list_marks_of(const std::vector<ooxml::Paragraph>& entries) {
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (const ooxml::Paragraph& p : entries) texts.push_back(p.text());
  return checker::list_number_marks(texts);
}

}  // namespace

std::optional<std::int64_t> leading_mark_number(std::string_view text) {
  // A bracket mark settles the answer even when its number cannot be parsed; the plain pattern is
  // then not tried.
  if (auto m = BRACKET_MARK_RE().match(text)) return core::py_parse_int(m->group_or(1));
  if (auto m = NUM_MARKER_PLAIN_RE().match(text)) return core::py_parse_int(plain_mark_digits(*m));
  return std::nullopt;
}

std::set<std::int64_t> existing_numbers(const std::vector<ooxml::Paragraph>& entries) {
  std::set<std::int64_t> used;
  const std::vector<bool> list_marks = list_marks_of(entries);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (const auto n = leading_mark_number(entries[i].text()); n && list_marks[i]) used.insert(*n);
  return used;
}

int strip_reference_numbering(std::vector<ooxml::Paragraph>& entries) {
  int count = 0;
  // Taken before the first edit: removing marks changes the very texts that the list's count is
  // judged from.
  const std::vector<bool> list_marks = list_marks_of(entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ooxml::Paragraph& p = entries[i];
    const std::string text = p.text();
    if (!entry_mark_to_strip(text, list_marks[i])) continue;
    const auto m = NUM_MARKER_ANY_RE().match(text);
    // The end is passed in code points, not bytes, so digits of any script are dropped whole.
    if (ooxml::drop_leading_chars(p, static_cast<std::int64_t>(m->cp_end()))) ++count;
  }
  return count;
}

int normalize_number_markers(std::vector<ooxml::Paragraph>& entries) {
  int count = 0;
  const std::vector<bool> list_marks = list_marks_of(entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ooxml::Paragraph& p = entries[i];
    const std::string text = p.text();
    if (!entry_mark_to_normalize(text, list_marks[i])) continue;
    const auto m = NUM_MARKER_PLAIN_RE().match(text);
    const std::string digits = plain_mark_digits(*m);
    // The old mark goes first; if it cannot, the entry is skipped so that it never carries two
    // marks.
    if (!ooxml::drop_leading_chars(p, static_cast<std::int64_t>(m->cp_end()))) continue;
    if (ooxml::insert_prefix_run(p, "[" + digits + "] ")) ++count;
  }
  return count;
}

int apply_reference_numbering(std::vector<ooxml::Paragraph>& entries) {
  std::set<std::int64_t> used = existing_numbers(entries);
  const std::vector<bool> list_marks = list_marks_of(entries);
  // The candidate only moves upwards. With 1 and 3 taken, three unmarked entries get 2, 4 and 5.
  std::int64_t candidate = 1;
  int count = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ooxml::Paragraph& p = entries[i];
    const std::string text = p.text();
    if (!entry_needs_number(text, list_marks[i])) continue;
    while (used.count(candidate) != 0) ++candidate;
    if (ooxml::insert_prefix_run(p, core::concat({"[", std::to_string(candidate), "] "}))) ++count;
    // The number is spent even if the insertion reported no change.
    used.insert(candidate);
    ++candidate;
  }
  return count;
}

}  // namespace tess::engine::fixer
