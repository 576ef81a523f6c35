// The title-page format a fix applies: each of the seven values from the target, and for a built-in
// specification the values the target leaves unset from its title-page rule, value by value. The title-page
// step writes them and the change preview compares with them, so the two agree.
#pragma once

#include <optional>
#include <string>

#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::fixer {

struct TitlePageValues {
  std::optional<bool> title_centered;
  std::optional<bool> title_bold;
  std::optional<bool> author_centered;
  std::optional<double> space_before_pt;
  std::optional<double> space_after_pt;
  std::optional<double> size_pt;
  std::optional<std::string> font;
  // At least one value is set.
  bool any() const;
};

TitlePageValues title_page_values(const targets::TargetProfile& target, const targets::StyleSpec& spec);

}  // namespace tess::engine::fixer
