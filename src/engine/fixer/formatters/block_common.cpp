/*
 * Filters a paragraph's runs in one pass that keeps their order; the blank test comes first, so
 * the comment test, the only one here that absorbs errors, is asked just of runs with visible
 * text.
 */
#include "engine/fixer/formatters/block_common.hpp"

#include <exception>

#include "core/absorb.hpp"
#include "core/unicode.hpp"

namespace tess::engine::fixer {

bool is_comment_run(const ooxml::Run& run) {
  return core::absorb_or("a run that cannot be read is not a comment reference", false,
                         [&] { return run.is_comment_reference(); });
}

bool is_blank_run(const ooxml::Run& run) {
  return core::py_strip(run.text()).empty();
}

std::vector<ooxml::Run> formattable_runs(const ooxml::Paragraph& para) {
  std::vector<ooxml::Run> out;
  for (const ooxml::Run& r : para.runs())
    if (!is_blank_run(r) && !is_comment_run(r)) out.push_back(r);
  return out;
}

}  // namespace tess::engine::fixer
