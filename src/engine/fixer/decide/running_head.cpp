#include "engine/fixer/decide/running_head.hpp"

#include "core/absorb.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/formatters/running_head.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::fixer {

using targets::TargetProfile;

// The document is opened and split as a fix opens it, so that the title page and the author lines are found
// in the same paragraphs; nothing is shown when every header the fix would visit already holds something.
std::string running_head_text(const std::string& path, const TargetProfile& target) {
  const targets::StyleSpec& spec = targets::resolve_spec(target);
  if (!targets::spec_is_baseline(target) || !spec.running_head) return {};
  reader::OpenedDocx opened = open_for_fixing(path);
  if (!core::absorb("a body that cannot be split is read as opened, like the fix does",
                    [&] { split_body_all_or_nothing(*opened.document); })) {
    opened = open_for_fixing(path);
  }
  std::string text = running_head_text_of(*opened.document, target, spec);
  if (text.empty() || !running_head_has_room(*opened.document, running_head_kind(spec))) return {};
  return text;
}

}  // namespace tess::engine::fixer
