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

// The last block of a block content control (a table of contents, say), nested ones entered; `n` itself when
// it is none or holds nothing.
const xmlNode* last_block_inside(const xmlNode* n);

// A blank line: reader::para_is_empty_line, and no list item (an empty one still prints its number).
bool is_blank_line(const xmlNode* n, const ooxml::Styles& styles);

class EmptyLinesTakenOut {
 public:
  // Takes out the blank lines (reader::para_is_empty_line) directly above a body paragraph and returns how
  // many. They stay alive here while paragraph lists made before may still hold them.
  int above(const ooxml::Paragraph& para);
  // The same above `para`, listed under the text of `named` (a break's own paragraph holds none); an empty
  // list item, which prints its number, stops the lines there. Blank lines that end a content control right
  // above `para` are taken out too, never the control's first block.
  int above(const ooxml::Paragraph& para, const ooxml::Paragraph& named, const ooxml::Styles& styles);
  // Takes out the blank lines that end the body after its last paragraph or table with content (one stays
  // after a closing table, where a body must end in a paragraph) and returns how many; they are not listed.
  int at_end(xmlNode* body, const ooxml::Styles& styles);
  // Takes out one paragraph a step has replaced (not listed here: that step says so).
  void take(xmlNode* p) { graveyard_.bury(p); }
  bool empty() const { return counts_.empty(); }
  int total() const {
    int n = 0;
    for (const auto& entry : counts_) n += entry.second;
    return n;
  }
  // One entry a paragraph, in the order taken out: {"before": its text, shortened, "count": lines}.
  core::Value to_value() const;

 private:
  int take_out(const ooxml::Paragraph& para, const ooxml::Paragraph& named, const ooxml::Styles* styles);
  ooxml::xml::Graveyard graveyard_;
  std::vector<std::pair<std::string, int>> counts_;
};

// One phrase an entry of EmptyLinesTakenOut::to_value: `12 taken out above "REFERENCES"`.
std::vector<std::string> empty_lines_phrases(const core::Value& taken_out);

}  // namespace tess::engine::fixer
