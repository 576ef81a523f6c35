// The walk over every paragraph that display-equation handling must see: the body paragraphs first, then the
// paragraphs in table cells (nested tables included), each table cell once. The equation sampler and the
// fixer's equation step share it, so that both see the same equations.
#pragma once

#include <vector>

#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

struct WalkItem {
  ooxml::Paragraph para;
  bool in_table = false;
};

// Every body paragraph as (p, false); then, table by table, each cell's own paragraphs as (p, true) followed
// by the cell's nested tables walked the same way. One visited set of w:tc for the whole walk. Never fails:
// a table whose rows cannot be read or a row whose cell list cannot be formed is skipped, and a failure while
// listing the tables ends the walk.
std::vector<WalkItem> iter_all_paragraphs(const ooxml::Document& doc);

}  // namespace tess::engine::reader
