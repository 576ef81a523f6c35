#include "engine/fixer/formatters/reference_numbering.hpp"

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/checker/finding.hpp"
#include "ooxml/wml/run_text.hpp"

namespace tess::engine::fixer {

const core::Regex& LEADING_NUMBER_RE() {
  // The checker decides "already numbered" with the same pattern.
  return HAS_LEADING_NUMBER_RE();
}

const core::Regex& NUM_MARKER_ANY_RE() {
  static const core::Regex re(R"(^\s*(?:\[\s*\d+\s*\]|\(\s*\d+\s*\)|\d+\s*[.)])\s*)");
  return re;
}

const core::Regex& NUM_MARKER_PLAIN_RE() {
  static const core::Regex re(R"(^\s*(?:\(\s*(\d+)\s*\)|(\d+)\s*[.)])\s*)");
  return re;
}

const core::Regex& BRACKET_MARKER_RE() {
  static const core::Regex re(R"(^\s*\[\s*(\d+)\s*\])");
  return re;
}

bool has_leading_number(std::string_view text) {
  return LEADING_NUMBER_RE().match(text).has_value();
}

bool counts_as_numbered(std::string_view text) {
  return NUM_MARKER_ANY_RE().match(text).has_value();
}

namespace {

// The digits of a plain mark as written.
std::string plain_mark_digits(const core::Match& m) {
  return std::string(m.group(1) ? *m.group(1) : m.group(2).value_or(""));
}

}  // namespace

std::optional<std::int64_t> leading_mark_number(std::string_view text) {
  if (auto m = BRACKET_MARKER_RE().match(text)) return core::py_parse_int(m->group_or(1));
  if (auto m = NUM_MARKER_PLAIN_RE().match(text)) return core::py_parse_int(plain_mark_digits(*m));
  return std::nullopt;
}

bool is_blank_text(std::string_view text) {
  return core::py_strip(text).empty();
}

NumberingPlan plan_reference_numbering(const std::vector<std::string>& texts, std::optional<bool> numbered) {
  NumberingPlan plan;
  if (!numbered) return plan;
  for (const std::string& t : texts) {
    if (is_blank_text(t)) continue;
    if (!*numbered) {
      if (NUM_MARKER_ANY_RE().match(t)) ++plan.stripped;
    } else if (BRACKET_MARKER_RE().match(t)) {
      continue;
    } else if (NUM_MARKER_PLAIN_RE().match(t)) {
      ++plan.normalized;
    } else {
      ++plan.added;
    }
  }
  return plan;
}

std::set<std::int64_t> existing_numbers(const std::vector<ooxml::Paragraph>& entries) {
  std::set<std::int64_t> used;
  for (const ooxml::Paragraph& p : entries)
    if (const auto n = leading_mark_number(p.text())) used.insert(*n);
  return used;
}

int strip_reference_numbering(std::vector<ooxml::Paragraph>& entries) {
  int count = 0;
  for (ooxml::Paragraph& p : entries) {
    const std::string text = p.text();
    if (is_blank_text(text)) continue;
    const auto m = NUM_MARKER_ANY_RE().match(text);
    if (!m) continue;
    if (ooxml::drop_leading_chars(p, static_cast<std::int64_t>(m->cp_end()))) ++count;
  }
  return count;
}

int normalize_number_markers(std::vector<ooxml::Paragraph>& entries) {
  int count = 0;
  for (ooxml::Paragraph& p : entries) {
    const std::string text = p.text();
    if (is_blank_text(text) || BRACKET_MARKER_RE().match(text)) continue;
    const auto m = NUM_MARKER_PLAIN_RE().match(text);
    if (!m) continue;
    const std::string digits = plain_mark_digits(*m);
    if (!ooxml::drop_leading_chars(p, static_cast<std::int64_t>(m->cp_end()))) continue;
    if (ooxml::insert_prefix_run(p, "[" + digits + "] ")) ++count;
  }
  return count;
}

int apply_reference_numbering(std::vector<ooxml::Paragraph>& entries) {
  std::set<std::int64_t> used = existing_numbers(entries);
  std::int64_t candidate = 1;
  int count = 0;
  for (ooxml::Paragraph& p : entries) {
    const std::string text = p.text();
    if (is_blank_text(text) || counts_as_numbered(text)) continue;
    while (used.count(candidate) != 0) ++candidate;
    if (ooxml::insert_prefix_run(p, "[" + std::to_string(candidate) + "] ")) ++count;
    used.insert(candidate);
    ++candidate;
  }
  return count;
}

}  // namespace tess::engine::fixer
