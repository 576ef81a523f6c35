/*
 * Collects the paragraphs of a document into one flat list, body first and then tables
 * depth-first. walk_table calls itself for nested tables, and every call appends to the same list
 * and shares the same visited set, so the order of calls is the order of the result.
 */
#include "engine/reader/blocks/paragraph_walk.hpp"

#include "core/absorb.hpp"

#include <exception>
#include <unordered_set>

namespace tess::engine::reader {

namespace {

using Visited = std::unordered_set<const xmlNode*>;

// Recursion follows table nesting, which the XML parser's depth limit bounds.
void walk_table(const ooxml::Table& tbl, Visited& visited, std::vector<WalkItem>& out) {
  std::vector<std::optional<std::vector<ooxml::Cell>>> rows;
  if (!core::absorb("a table whose rows cannot be read adds no paragraphs",
                    [&] { rows = tbl.cell_rows(); })) {
    return;
  }
  for (const auto& cells : rows) {
    if (!cells) continue;
    for (const ooxml::Cell& cell : *cells) {
      // If the same w:tc is listed again, as a merged cell may be, the first visit has marked it
      // and the later ones skip it, so its paragraphs are not added twice.
      if (!visited.insert(cell.element()).second) continue;
      core::absorb("a cell whose paragraphs cannot be read adds none", [&] {
        for (const ooxml::Paragraph& p : cell.paragraphs()) out.push_back({p, true});
      });
      core::absorb("a cell whose nested tables cannot be read adds none", [&] {
        for (const ooxml::Table& nested : cell.tables()) walk_table(nested, visited, out);
      });
    }
  }
}

}  // namespace

std::vector<WalkItem> iter_all_paragraphs(const ooxml::Document& doc) {
  std::vector<WalkItem> out;
  core::absorb("a body whose paragraphs cannot be read adds none", [&] {
    for (const ooxml::Paragraph& p : doc.paragraphs()) out.push_back({p, false});
  });
  Visited visited;
  core::absorb("a body whose tables cannot be read adds none", [&] {
    for (const ooxml::Table& tbl : doc.tables()) walk_table(tbl, visited, out);
  });
  return out;
}

}  // namespace tess::engine::reader
