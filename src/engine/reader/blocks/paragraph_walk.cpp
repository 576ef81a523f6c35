#include "engine/reader/blocks/paragraph_walk.hpp"

#include <exception>
#include <unordered_set>

namespace tess::engine::reader {

namespace {

using Visited = std::unordered_set<const xmlNode*>;

// Recursion follows table nesting, which the XML parser's depth limit bounds.
void walk_table(const ooxml::Table& tbl, Visited& visited, std::vector<WalkItem>& out) {
  std::vector<std::optional<std::vector<ooxml::Cell>>> rows;
  try {
    rows = tbl.cell_rows();
  } catch (const std::exception&) {
    return;
  }
  for (const auto& cells : rows) {
    if (!cells) continue;
    for (const ooxml::Cell& cell : *cells) {
      if (!visited.insert(cell.element()).second) continue;
      try {
        for (const ooxml::Paragraph& p : cell.paragraphs()) out.push_back({p, true});
      } catch (const std::exception&) {
      }
      try {
        for (const ooxml::Table& nested : cell.tables()) walk_table(nested, visited, out);
      } catch (const std::exception&) {
      }
    }
  }
}

}  // namespace

std::vector<WalkItem> iter_all_paragraphs(const ooxml::Document& doc) {
  std::vector<WalkItem> out;
  try {
    for (const ooxml::Paragraph& p : doc.paragraphs()) out.push_back({p, false});
  } catch (const std::exception&) {
  }
  Visited visited;
  try {
    for (const ooxml::Table& tbl : doc.tables()) walk_table(tbl, visited, out);
  } catch (const std::exception&) {
  }
  return out;
}

}  // namespace tess::engine::reader
