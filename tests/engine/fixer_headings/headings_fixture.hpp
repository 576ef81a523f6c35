// Shared readers of what the heading and front-matter formatters wrote.
#pragma once

#include <string>
#include <vector>

#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer::test {

// The texts of the comments in the document's comments part, in part order.
inline std::vector<std::string> comment_texts(const ooxml::Document& doc) {
  std::vector<std::string> out;
  const ooxml::Part* part = doc.comments_part();
  if (part == nullptr) return out;
  for (xmlNode* c : ooxml::xml::children(part->root(), "w:comment")) {
    std::string text;
    for (xmlNode* t : ooxml::xml::descendants(c, "w:t")) text += ooxml::xml::text(t);
    out.push_back(text);
  }
  return out;
}

}  // namespace tess::engine::fixer::test
