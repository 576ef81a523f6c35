/*
 * Widens the space above and below body tables where it is too small. The step takes the wanted
 * gap from the target, and apply_table_gap walks the body blocks, finds for each side of a table
 * the paragraph that holds the gap, measures it and writes the full gap if it falls short.
 * Failures are contained per side, so one bad paragraph does not stop the walk.
 */
#include "engine/fixer/formatters/table_gap.hpp"

#include <cmath>
#include <exception>
#include <vector>

#include "core/absorb.hpp"
#include "engine/fixer/decide/tables.hpp"
#include "engine/fixer/formatters/spacing.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/blocks/table_gaps.hpp"
#include "engine/reader/blocks/tables.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using reader::body_block_sequence;
using reader::spacing_pair_of_para;
using reader::table_gap_holder;
using reader::TableGapHolder;

namespace xml = ooxml::xml;

core::Value TableGapResult::to_value() const {
  core::Dict d;
  d.set(core::Value("changed"), core::Value(changed));
  d.set(core::Value("tables"), core::Value(tables));
  d.set(core::Value("paragraphs"), core::Value(paragraphs));
  if (gap_pt) d.set(core::Value("gap_pt"), core::Value(*gap_pt));
  return core::Value(std::move(d));
}

TableGapResult apply_table_gap(ooxml::Document& doc, double gap_pt, std::optional<double> min_pt,
                               const ParaSet* leave) {
  if (!std::isfinite(gap_pt)) return {};
  TableGapWanted wanted{.gap_pt = gap_pt, .min_pt = std::nullopt};
  // A minimum that is not finite is dropped, and the gap is then judged as if none had been given.
  if (min_pt && std::isfinite(*min_pt)) wanted.min_pt = *min_pt;
  TableGapResult result;
  if (!core::absorb("a body that cannot be walked ends the step with what was written", [&] {
        const std::vector<xmlNode*> seq = body_block_sequence(doc);
        const ooxml::Styles& styles = doc.styles();
        for (std::size_t i = 0; i < seq.size(); ++i) {
          if (!xml::is(seq[i], "w:tbl") || reader::is_layout_table(doc, ooxml::Table(seq[i]))) continue;
          // The set is checked against the table element itself, not against the paragraphs beside
          // it.
          if (leave != nullptr && leave->contains(seq[i])) continue;
          // Counts the tables examined, including those whose gaps already suffice.
          ++result.tables;
          for (const bool above : {true, false}) {
            core::absorb("a paragraph beside a table that cannot be read or written keeps its spacing", [&] {
              // No holder means no paragraph can carry this side's gap, so the side is passed
              // over.
              const std::optional<TableGapHolder> holder = table_gap_holder(seq, i, above, doc);
              if (!holder) return;
              const ooxml::Paragraph para(seq[holder->pos]);
              const ooxml::SpacingSide side =
                  holder->space_before ? ooxml::SpacingSide::Before : ooxml::SpacingSide::After;
              // Read afresh for each side, so spacing written for an earlier side is taken into
              // account.
              const auto [before, after] = spacing_pair_of_para(styles, para);
              // Above a caption block the text's own space after counts toward the gap, as the check reads
              // it.
              const double current = above && holder->space_before
                                         ? reader::space_above_caption_block(seq, holder->pos, styles)
                                         : (holder->space_before ? before : after);
              if (!table_gap_side_short(current, wanted)) return;
              // Counts successful writes: a table short on both sides adds 2.
              if (write_one_spacing(para, side, core::Value(gap_pt))) ++result.paragraphs;
            });
          }
        }
      })) {
    // Edits made before the failure remain in the tree, so the document is marked dirty although
    // an empty result is returned.
    if (result.paragraphs > 0) doc.mark_dirty();
    return {};
  }
  result.changed = result.paragraphs > 0;
  // Set even when nothing changed; only the early returns leave it unset, and to_value then omits
  // the key.
  result.gap_pt = gap_pt;
  if (result.changed) doc.mark_dirty();
  return result;
}

void step_table_gap(FixContext& ctx) {
  if (!ctx.wants("table_gap")) return;
  const std::optional<TableGapWanted> wanted = table_gap_wanted(ctx.target);
  if (!wanted) return;
  const TableGapResult result = apply_table_gap(ctx.doc, wanted->gap_pt, wanted->min_pt, &ctx.designed_ps);
  if (result.changed) ctx.record("table_gap_pt", result.to_value());
}

}  // namespace tess::engine::fixer
