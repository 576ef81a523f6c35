#include "engine/fixer/formatters/table_gap.hpp"

#include <cmath>
#include <exception>
#include <vector>

#include "core/unicode.hpp"
#include "engine/fixer/decide/tables.hpp"
#include "engine/fixer/formatters/spacing.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/blocks/table_gaps.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using reader::body_block_sequence;
using reader::caption_block_top;
using reader::is_caption_paragraph;
using reader::spacing_pair_of_para;
using reader::starts_new_page;

namespace xml = ooxml::xml;

core::Value TableGapResult::to_value() const {
  core::Dict d;
  d.set(core::Value("changed"), core::Value(changed));
  d.set(core::Value("tables"), core::Value(tables));
  d.set(core::Value("paragraphs"), core::Value(paragraphs));
  if (gap_pt) d.set(core::Value("gap_pt"), core::Value(*gap_pt));
  return core::Value(std::move(d));
}

TableGapResult apply_table_gap(ooxml::Document& doc, double gap_pt, std::optional<double> min_pt) {
  if (!std::isfinite(gap_pt)) return {};
  TableGapWanted wanted{.gap_pt = gap_pt, .min_pt = std::nullopt};
  if (min_pt && std::isfinite(*min_pt)) wanted.min_pt = *min_pt;
  TableGapResult result;
  try {
    const std::vector<xmlNode*> seq = body_block_sequence(doc);
    const ooxml::Styles& styles = doc.styles();
    const auto n = static_cast<std::ptrdiff_t>(seq.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      if (!xml::is(seq[i], "w:tbl")) continue;
      ++result.tables;
      for (const bool above : {true, false}) {
        const std::ptrdiff_t j = above ? i - 1 : i + 1;
        if (j < 0 || j >= n || !xml::is(seq[j], "w:p")) continue;
        if (starts_new_page(seq[j])) continue;
        try {
          const ooxml::Paragraph next_to(seq[j]);
          if (core::py_strip(next_to.text()).empty()) continue;
          std::ptrdiff_t target = j;
          ooxml::SpacingSide side = above ? ooxml::SpacingSide::After : ooxml::SpacingSide::Before;
          if (above) {
            // A caption block above the table stays with it: the gap goes above the block.
            const auto top =
                static_cast<std::ptrdiff_t>(caption_block_top(seq, static_cast<std::size_t>(j), doc));
            if (top != j || is_caption_paragraph(styles, next_to)) {
              target = top;
              side = ooxml::SpacingSide::Before;
            }
          }
          const ooxml::Paragraph para(seq[target]);
          const auto [before, after] = spacing_pair_of_para(styles, para);
          if (!table_gap_side_short(side == ooxml::SpacingSide::Before ? before : after, wanted)) continue;
          if (write_one_spacing(para, side, core::Value(gap_pt))) ++result.paragraphs;
        } catch (const std::exception&) {
        }
      }
    }
  } catch (const std::exception&) {
    if (result.paragraphs > 0) doc.mark_dirty();
    return {};
  }
  result.changed = result.paragraphs > 0;
  result.gap_pt = gap_pt;
  if (result.changed) doc.mark_dirty();
  return result;
}

void step_table_gap(FixContext& ctx) {
  if (!ctx.wants("table_gap")) return;
  const std::optional<TableGapWanted> wanted = table_gap_wanted(ctx.target);
  if (!wanted) return;
  const TableGapResult result = apply_table_gap(ctx.doc, wanted->gap_pt, wanted->min_pt);
  if (result.changed) ctx.record("table_gap_pt", result.to_value());
}

}  // namespace tess::engine::fixer
