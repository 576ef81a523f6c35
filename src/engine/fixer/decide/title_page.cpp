/*
 * Merges the target's own title-page values with the title-page rule of a built-in specification.
 * The target's value wins wherever it is set, and any() tells whether the merge left something to
 * apply.
 */
#include "engine/fixer/decide/title_page.hpp"

#include "engine/targets/specs.hpp"

namespace tess::engine::fixer {

// Tests presence, not truth: a title_bold set to false still counts as a value.
bool TitlePageValues::any() const {
  return title_centered || title_bold || author_centered || space_before_pt || space_after_pt || size_pt ||
         font;
}

TitlePageValues title_page_values(const targets::TargetProfile& target, const targets::StyleSpec& spec) {
  const targets::TitlePageFormat* rule =
      targets::spec_is_baseline(target) && spec.title_page ? &*spec.title_page : nullptr;
  // An explicit false in the target also overrides the rule. Spacing and font do not go through a
  // fallback; they come from the target alone.
  auto or_rule = [&](const std::optional<bool>& own, std::optional<bool> targets::TitlePageFormat::*field) {
    return own || rule == nullptr ? own : rule->*field;
  };
  TitlePageValues v;
  v.title_centered = or_rule(target.title_page_title_centered, &targets::TitlePageFormat::title_centered);
  v.title_bold = or_rule(target.title_page_title_bold, &targets::TitlePageFormat::title_bold);
  v.author_centered = or_rule(target.title_page_author_centered, &targets::TitlePageFormat::author_centered);
  v.space_before_pt = target.title_page_space_before_pt;
  v.space_after_pt = target.title_page_space_after_pt;
  v.size_pt = target.title_page_title_size_pt;
  if (!v.size_pt && rule != nullptr) v.size_pt = rule->title_size_pt;
  v.font = target.title_page_title_font;
  return v;
}

}  // namespace tess::engine::fixer
