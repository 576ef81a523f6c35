/*
 * Writes space before and after on paragraphs and reports whether anything changed. The table and
 * list functions both end in write_one_spacing, which handles a single side of a single paragraph.
 */
#include "engine/fixer/formatters/spacing.hpp"

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/tables.hpp"

namespace tess::engine::fixer {

using reader::iter_table_paragraphs;

bool write_one_spacing(ooxml::Paragraph para, ooxml::SpacingSide side, const core::Value& val_pt) {
  bool changed = ooxml::drop_lines_spacing(para, side);
  std::optional<double> pt = core::py_float(val_pt);
  if (!pt) return changed;
  // If the write throws, changed still holds the result of dropping the lines attribute above.
  core::absorb("an unreadable stored value or an unwritable one leaves this side as it was",
               [&] { changed |= ooxml::update_space(para, side, ooxml::Length::points(*pt)); });
  return changed;
}

bool write_para_spacing(const std::vector<ooxml::Paragraph>& paras, const core::Value& before_pt,
                        const core::Value& after_pt) {
  bool changed = false;
  for (const ooxml::Paragraph& para : paras) {
    // None must be stopped here, because write_one_spacing drops the lines attribute even when it
    // gets no number.
    if (!before_pt.is_none()) changed |= write_one_spacing(para, ooxml::SpacingSide::Before, before_pt);
    if (!after_pt.is_none()) changed |= write_one_spacing(para, ooxml::SpacingSide::After, after_pt);
  }
  return changed;
}

bool apply_table_spacing_pt(const ooxml::Document& doc, const core::Value& before_pt,
                            const core::Value& after_pt) {
  if (before_pt.is_none() && after_pt.is_none()) return false;
  std::vector<ooxml::Paragraph> paras;
  // Blank paragraphs are filtered out first, so a table with only empty cells is left untouched
  // and gives false.
  for (const ooxml::Paragraph& para : iter_table_paragraphs(doc))
    if (!core::py_strip(para.text()).empty()) paras.push_back(para);
  if (paras.empty()) return false;
  return write_para_spacing(paras, before_pt, after_pt);
}

bool is_note_mark_run(const ooxml::Run& run) {
  return core::absorb_or("a run that cannot be read is not a note reference", false,
                         [&] { return run.is_note_reference(); });
}

}  // namespace tess::engine::fixer
