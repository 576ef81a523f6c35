/*
 * Removes blank lines around paragraphs and at the end of the body, and keeps a tally for the
 * fix's report. Removed nodes go to graveyard_, while counts_ pairs a shortened paragraph text
 * with the number of lines taken out there. to_value turns that tally into a list of dictionaries,
 * which empty_lines_phrases turns into sentences.
 */
#include "engine/fixer/empty_lines.hpp"

#include "core/unicode.hpp"
#include "engine/reader/front/new_page.hpp"
#include "ooxml/wml/edit_paragraph.hpp"

namespace tess::engine::fixer {

namespace {

// Long enough to tell a heading, short enough for one line of the fix's report.
constexpr std::size_t SHOWN_CHARS = 48;

// Counts code points, not bytes, so no UTF-8 sequence is cut. A text of 49 keeps its first 47 plus
// the ellipsis, which makes 48 at most.
std::string shown_text(const ooxml::Paragraph& para) {
  const std::string text(core::py_strip(para.text()));
  if (core::cp_len(text) <= SHOWN_CHARS) return text;
  return std::string(core::py_strip(core::cp_prefix(text, SHOWN_CHARS - 1))) + "\u2026";
}

}  // namespace

int EmptyLinesTakenOut::above(const ooxml::Paragraph& para) {
  // The lines are gathered before any is buried, because the walk needs the sibling links of nodes
  // still in the tree. It stops at the first element that is not a blank paragraph, such as a
  // table.
  std::vector<xmlNode*> empty;
  for (xmlNode* n = ooxml::xml::previous_element(para.element()); n != nullptr;
       n = ooxml::xml::previous_element(n)) {
    if (!ooxml::xml::is(n, "w:p") || !reader::para_is_empty_line(ooxml::Paragraph(n))) break;
    empty.push_back(n);
  }
  if (empty.empty()) return 0;
  for (xmlNode* n : empty) graveyard_.bury(n);
  const int count = static_cast<int>(empty.size());
  counts_.emplace_back(shown_text(para), count);
  return count;
}

int EmptyLinesTakenOut::at_page_foot(const std::vector<xmlNode*>& lines, const ooxml::Paragraph& named) {
  if (lines.empty()) return 0;
  for (xmlNode* n : lines) graveyard_.bury(n);
  const int count = static_cast<int>(lines.size());
  counts_.emplace_back(shown_text(named), count);
  return count;
}

int EmptyLinesTakenOut::with_break_line(const ooxml::Paragraph& para, xmlNode* break_line) {
  // The break line must go first, so that above() starts its walk at the blank lines over it. With
  // three of those, above() adds an entry of 3, which is then raised to 4; with none it adds no
  // entry, so one is made here.
  graveyard_.bury(break_line);
  const int count = above(para) + 1;
  if (count == 1)
    counts_.emplace_back(shown_text(para), 1);
  else
    counts_.back().second = count;
  return count;
}

int EmptyLinesTakenOut::at_end(xmlNode* body, const ooxml::Styles& styles) {
  auto blank = [&](xmlNode* n) {
    return ooxml::xml::is(n, "w:p") && reader::para_is_empty_line(ooxml::Paragraph(n)) &&
           !ooxml::is_numbered(ooxml::Paragraph(n), styles);
  };
  std::vector<xmlNode*> empty;
  xmlNode* n = ooxml::xml::last_element_child(body);
  // The body's closing section properties are not a paragraph and would end the walk at once.
  if (n != nullptr && ooxml::xml::is(n, "w:sectPr")) n = ooxml::xml::previous_element(n);
  for (; n != nullptr && blank(n); n = ooxml::xml::previous_element(n)) empty.push_back(n);
  // Only what follows text: a body of blank lines alone stays as it is.
  if (n == nullptr || !(ooxml::xml::is(n, "w:p") || ooxml::xml::is(n, "w:tbl"))) return 0;
  // The walk runs upwards, so the last element is the line right under the table. Of three blank
  // lines there, two go.
  if (ooxml::xml::is(n, "w:tbl") && !empty.empty()) empty.pop_back();
  for (xmlNode* e : empty) graveyard_.bury(e);
  return static_cast<int>(empty.size());
}

core::Value EmptyLinesTakenOut::to_value() const {
  core::List out;
  for (const auto& [text, count] : counts_) {
    core::Dict d;
    d.set("before", core::Value(text));
    d.set("count", core::Value(count));
    out.emplace_back(std::move(d));
  }
  return core::Value(std::move(out));
}

std::vector<std::string> empty_lines_phrases(const core::Value& taken_out) {
  std::vector<std::string> out;
  // Malformed input is passed over: a value that is not a list gives no phrases, and an entry
  // lacking either key is skipped.
  if (!taken_out.is_list()) return out;
  for (const core::Value& entry : taken_out.as_list()) {
    if (!entry.is_dict()) continue;
    const core::Value* before = entry.as_dict().find(core::Value("before"));
    const core::Value* count = entry.as_dict().find(core::Value("count"));
    if (before == nullptr || count == nullptr) continue;
    out.push_back(core::py_str(*count) + " taken out above \"" + core::py_str(*before) + "\"");
  }
  return out;
}

}  // namespace tess::engine::fixer
