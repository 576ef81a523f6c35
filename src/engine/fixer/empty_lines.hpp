// Blank lines typed to push a paragraph down the page: once the fix starts that paragraph on a new page of
// its own, they would fill most of a page, or a whole one, above the break.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/value.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/styles.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

class EmptyLinesTakenOut {
 public:
  // Takes out the blank lines (reader::para_is_empty_line) directly above a body paragraph and returns how
  // many. They stay alive here while paragraph lists made before may still hold them.
  int above(const ooxml::Paragraph& para);
  // Takes out `lines`, blank lines or lines holding only a page break that the caller found at a page's
  // foot, counted as one entry named by `named`; returns how many.
  int at_page_foot(const std::vector<xmlNode*>& lines, const ooxml::Paragraph& named);
  // Takes out `break_line`, a line holding only the page break that `para` now carries itself, and the blank
  // lines above it, counted as one entry with those lines; returns how many went.
  int with_break_line(const ooxml::Paragraph& para, xmlNode* break_line);
  // Takes out the blank lines (no list item among them: an empty one prints its number) that end the body
  // after its last paragraph or table with content (one stays after a closing table, where a body must end
  // in a paragraph) and returns how many; they are not listed.
  int at_end(xmlNode* body, const ooxml::Styles& styles);
  bool empty() const { return counts_.empty(); }
  int total() const {
    int n = 0;
    for (const auto& entry : counts_) n += entry.second;
    return n;
  }
  // One entry a paragraph, in the order taken out: {"before": its text, shortened, "count": lines}.
  core::Value to_value() const;

 private:
  ooxml::xml::Graveyard graveyard_;
  std::vector<std::pair<std::string, int>> counts_;
};

// One phrase an entry of EmptyLinesTakenOut::to_value: `12 taken out above "REFERENCES"`.
std::vector<std::string> empty_lines_phrases(const core::Value& taken_out);

}  // namespace tess::engine::fixer
