/*
 * Finds the vertical gap on both sides of each body table that is not a layout table, and the
 * paragraph whose spacing carries it. The work follows two paths over the same block sequence:
 * table_gap_samples measures the gaps, while table_gap_holder decides where a gap is written, and
 * table_gap_sides and table_gap_captions collect its answers for the whole body. Both paths treat
 * a caption block above a table as part of the table, so the gap moves to the top of that block.
 * Positions are indices into one sequence and hold only for it.
 */
#include "engine/reader/blocks/table_gaps.hpp"

#include <exception>
#include <optional>
#include <string>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/blocks/tables.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace xml = ooxml::xml;

namespace {

// With no gap, `blank` tells the two cases apart: true when the side counts as already spaced,
// false when no paragraph stands there. `holder` is set only together with a gap.
struct Neighbour {
  std::optional<double> gap;
  bool blank = false;
  const xmlNode* holder = nullptr;
};

bool is_blank(const ooxml::Paragraph& p) {
  return core::py_strip(p.text()).empty();
}

}  // namespace

bool starts_new_page(const xmlNode* el) {
  return core::absorb_or("a paragraph that cannot be walked holds no page break", false, [&]() -> bool {
    if (!xml::is(el, "w:p")) return false;
    const xmlNode* ppr = xml::first_child(el, "w:pPr");
    if (ppr == nullptr) return false;
    if (xml::first_child(ppr, "w:pageBreakBefore") != nullptr) return true;
    bool page = false;
    // The walk goes on after a hit, so `page` stops further tests. A w:br without a w:type is a
    // line break and does not match.
    xml::walk(el, [&](xmlNode* n) {
      if (!page && xml::is(n, "w:br") && xml::attr(n, "w:type") == "page") page = true;
    });
    return page;
  });
}

std::optional<TableGapHolder> table_gap_holder(const std::vector<xmlNode*>& seq, std::size_t i, bool above,
                                               const ooxml::Document& doc) {
  // Tested before j is formed, because i - 1 would wrap round at position 0.
  if (above ? i == 0 : i + 1 >= seq.size()) return std::nullopt;
  const std::size_t j = above ? i - 1 : i + 1;
  if (!xml::is(seq[j], "w:p") || starts_new_page(seq[j])) return std::nullopt;
  const ooxml::Paragraph next_to(seq[j]);
  if (is_blank(next_to)) return std::nullopt;
  if (!above) return TableGapHolder{j, true};
  const std::size_t top = caption_block_top(seq, j, doc);
  // A block of one caption leaves top equal to j, as a plain paragraph would, so the paragraph
  // itself must be tested too.
  if (top != j || is_caption_paragraph(doc, next_to) || is_section_numbered_caption(next_to))
    return TableGapHolder{top, true};
  return TableGapHolder{j, false};
}

double space_above_caption_block(const std::vector<xmlNode*>& seq, std::size_t top,
                                 const ooxml::Styles& styles) {
  double gap = spacing_pair_of_para(styles, ooxml::Paragraph(seq.at(top))).first;
  // With 6 pt before the top and 8 pt after the paragraph above, the gap is 14. When the top opens
  // a page, the space after the paragraph above is left out.
  if (top > 0 && xml::is(seq[top - 1], "w:p") && !starts_new_page(seq[top]))
    gap += spacing_pair_of_para(styles, ooxml::Paragraph(seq[top - 1])).second;
  return gap;
}

std::unordered_set<const xmlNode*> table_gap_captions(const ooxml::Document& doc) {
  std::unordered_set<const xmlNode*> out;
  std::vector<xmlNode*> seq;
  if (!core::absorb("a body that cannot be walked has no caption holding a table gap",
                    [&] { seq = body_block_sequence(doc); })) {
    return out;
  }
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (!xml::is(seq[i], "w:tbl") || is_layout_table(doc, ooxml::Table(seq[i]))) continue;
    for (const bool above : {true, false}) {
      core::absorb("a paragraph beside a table that cannot be read holds no gap", [&] {
        const std::optional<TableGapHolder> h = table_gap_holder(seq, i, above, doc);
        if (!h || !h->space_before) return;
        // Above a table, space_before already means a caption block; below one it is set for any
        // paragraph, so the caption test is needed there.
        if (above || is_caption_paragraph(doc, ooxml::Paragraph(seq[h->pos])) ||
            is_section_numbered_caption(ooxml::Paragraph(seq[h->pos])))
          out.insert(seq[h->pos]);
      });
    }
  }
  return out;
}

TableGapSides table_gap_sides(const ooxml::Document& doc) {
  TableGapSides out;
  std::vector<xmlNode*> seq;
  if (!core::absorb("a body that cannot be walked has no table gaps",
                    [&] { seq = body_block_sequence(doc); }))
    return out;
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (!xml::is(seq[i], "w:tbl") || is_layout_table(doc, ooxml::Table(seq[i]))) continue;
    for (const bool above : {true, false}) {
      core::absorb("a paragraph beside a table that cannot be read holds no gap", [&] {
        // A plain paragraph between two tables lands in both sets: its space before serves the
        // upper table, its space after the lower.
        if (const std::optional<TableGapHolder> h = table_gap_holder(seq, i, above, doc))
          (h->space_before ? out.before : out.after).insert(seq[h->pos]);
      });
    }
  }
  return out;
}

TableGapResult table_gap_samples(const ooxml::Document& doc) {
  TableGapResult out;
  std::vector<xmlNode*> seq;
  if (!core::absorb("a body that cannot be walked has no table gaps",
                    [&] { seq = body_block_sequence(doc); })) {
    return out;
  }
  const ooxml::Styles& styles = doc.styles();
  // Signed, so that the i - 1 of a table at position 0 becomes -1 and is caught by the range test
  // in `neighbour`.
  const auto n = static_cast<std::ptrdiff_t>(seq.size());

  // side "after": the paragraph above a table (its space after is the gap); "before": the one below.
  auto neighbour = [&](std::ptrdiff_t j, bool above) -> Neighbour {
    if (j < 0 || j >= n || !xml::is(seq[j], "w:p")) return {};
    ooxml::Paragraph para(seq[j]);
    if (is_blank(para)) return {std::nullopt, true, nullptr};
    if (above) {
      auto k = static_cast<std::ptrdiff_t>(caption_block_top(seq, static_cast<std::size_t>(j), doc));
      if (k != j || is_caption_paragraph(styles, para) || is_section_numbered_caption(para)) {
        // A blank paragraph over the caption block already separates it from the text, so the side
        // is reported as blank and no spacing is measured.
        if (k - 1 >= 0 && xml::is(seq[k - 1], "w:p") && is_blank(ooxml::Paragraph(seq[k - 1])))
          return {std::nullopt, true, nullptr};
        return {space_above_caption_block(seq, static_cast<std::size_t>(k), styles), false, seq[k]};
      }
    }
    auto [before, after] = spacing_pair_of_para(styles, para);
    // A note under the table counts as a filled side: its spacing is not sampled and it stays out
    // of `adjacent`.
    if (!above && is_table_note(para)) return {std::nullopt, true, nullptr};
    return {above ? after : before, false, seq[j]};
  };

  int count = 0;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    if (!xml::is(seq[i], "w:tbl") || is_layout_table(doc, ooxml::Table(seq[i]))) continue;
    TableGapSample s;
    // Numbered from 1 over the sampled tables only: a data table after a layout table still gets
    // index 1.
    s.index = ++count;
    Neighbour up = neighbour(i - 1, true);
    Neighbour down = neighbour(i + 1, false);
    s.before_pt = up.gap;
    s.before_blank = up.blank;
    s.after_pt = down.gap;
    s.after_blank = down.blank;
    if (up.holder) out.adjacent.insert(up.holder);
    if (down.holder) out.adjacent.insert(down.holder);
    // False at either end of the sequence. A table as direct neighbour gives true, yet no gap and
    // no blank.
    s.before_same_page = i > 0 && !starts_new_page(seq[i - 1]);
    s.after_same_page = i + 1 < n && !starts_new_page(seq[i + 1]);
    out.samples.push_back(s);
    out.tables.push_back(seq[i]);
  }
  out.sides = table_gap_sides(doc);
  return out;
}

}  // namespace tess::engine::reader
