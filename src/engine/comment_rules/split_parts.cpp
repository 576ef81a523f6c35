// Cutting one comment into parts at its category markers ("Heading 1: ... Margins: ..."), and naming the
// category of a comment that has no marker followed by a colon.
#include <algorithm>
#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "engine/comment_rules/parsers.hpp"
#include "engine/comment_rules/patterns.hpp"

namespace tess::engine::comment_rules {

namespace {

struct Mark {
  std::size_t start;
  std::string_view category;
  std::size_t end;
};

// A marker counts only when a colon follows it, after at most three white-space characters.
bool colon_follows(std::string_view text, std::size_t end) {
  const std::string_view window = core::cp_prefix(text.substr(end), 4);
  return rx(COLON_RE).match(window).has_value();
}

}  // namespace

std::string category_of(std::string_view text) {
  for (std::string_view p : {THREE_LINE_RE, GAP_PT_RE, GAP_LINES_RE})
    if (rx(p).contains_match(text)) return "tables";
  for (const auto& [category, pattern] : PART_MARKERS)
    if (rx(pattern).contains_match(text)) return std::string(category);
  for (std::string_view p : {APA_RE, MLA_RE, IEEE_RE})
    if (rx(p).contains_match(text)) return "references";
  return "unknown";
}

std::vector<CommentPart> split_parts(std::string_view text) {
  std::vector<Mark> marks;
  for (const auto& [category, pattern] : PART_MARKERS) {
    for (const core::Match& hit : rx(pattern).finditer(text)) {
      const std::size_t start = hit.start(), end = hit.end();
      if (!colon_follows(text, end)) continue;
      // Only the start is tested: a hit that begins before a collected mark stays.
      const bool inside = std::any_of(marks.begin(), marks.end(),
                                      [&](const Mark& m) { return m.start <= start && start < m.end; });
      if (!inside) marks.push_back({start, category, end});
    }
  }
  if (marks.empty()) return {{category_of(text), std::string(text)}};

  std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.start < b.start; });
  std::vector<CommentPart> parts;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const std::size_t to = i + 1 < marks.size() ? marks[i + 1].start : text.size();
    parts.push_back({std::string(marks[i].category),
                     std::string(core::py_strip(text.substr(marks[i].start, to - marks[i].start)))});
  }
  // Text in front of the first counting marker belongs to the first part.
  const std::string_view head = core::py_strip(text.substr(0, marks.front().start));
  if (!head.empty()) parts.front().segment = std::string(head) + " " + parts.front().segment;
  return parts;
}

}  // namespace tess::engine::comment_rules
