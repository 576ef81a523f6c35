/*
 * Switches bold and italic off on the runs of one title paragraph, and marks the document dirty
 * when a run was written. A body that cannot be read or an index outside it gives an unchanged
 * result.
 */
#include "engine/fixer/formatters/mla_title.hpp"

#include <exception>

#include "core/absorb.hpp"
#include "engine/fixer/formatters/block_common.hpp"
#include "ooxml/wml/edit_run.hpp"

namespace tess::engine::fixer {

core::Value MlaTitleResult::to_value() const {
  core::Dict d;
  d.set(core::Value("changed"), core::Value(changed));
  return core::Value(std::move(d));
}

MlaTitleResult apply_mla_title_format(ooxml::Document& doc, long long index, bool clear_bold,
                                      bool clear_italic) {
  MlaTitleResult result;
  std::vector<ooxml::Paragraph> paras;
  if (!core::absorb("a body that cannot be read has no title to fix", [&] { paras = doc.paragraphs(); })) {
    return result;
  }
  if (index < 0 || static_cast<unsigned long long>(index) >= paras.size()) return result;
  for (const ooxml::Run& run : formattable_runs(paras[static_cast<std::size_t>(index)])) {
    // Errors are absorbed run by run; if clearing bold fails, italic is not tried on that run.
    core::absorb("a run whose emphasis cannot be cleared keeps it", [&] {
      // The update stands left of the "||" so that it still runs once `changed` is true; the other
      // way round, the runs after the first change would be skipped.
      if (clear_bold) result.changed = ooxml::update_on_off(run, "w:b", false) || result.changed;
      if (clear_italic) result.changed = ooxml::update_on_off(run, "w:i", false) || result.changed;
    });
  }
  if (result.changed) doc.mark_dirty();
  return result;
}

}  // namespace tess::engine::fixer
