/*
 * Creates one named Tk font per role and resizes them in place. rebuild stores each font's name
 * with its unscaled size, and apply_size multiplies that size by the current scale, so repeated
 * scaling never accumulates rounding. A caller turns a width into a factor with scale_for_width
 * and passes it to apply_scale.
 */
#include "ui/tk/fonts.hpp"

#include <algorithm>
#include <set>

#include "core/number.hpp"
#include "ui/texts/font_roles.hpp"
#include "ui/texts/strings.hpp"
#include "ui/tk/interp.hpp"

namespace tess::ui::tk {

Fonts::Fonts(std::string root) : root_(std::move(root)) {
  rebuild(DEFAULT_LANG);
}

Fonts::~Fonts() {
  // Without a current interpreter there is nothing to delete from.
  if (Interp* ip = Interp::current())
    for (const auto& [role, font] : fonts_) ip->try_call({"font", "delete", font.first});
}

void Fonts::rebuild(std::string_view lang) {
  Interp& ip = interp();
  lang_ = std::string(normal_lang(lang));
  // Stays empty when the query fails, which font_spec can tell apart from a set with no families.
  std::optional<std::set<std::string>> installed;
  try {
    const auto families = ip.call_list({"font", "families", "-displayof", root_});
    installed.emplace(families.begin(), families.end());
  } catch (const std::exception&) {
  }
  // Generations count across every font set of the process, so two sets never share a name.
  static int last_generation = 0;
  generation_ = ++last_generation;
  std::map<std::string, std::pair<std::string, int>, std::less<>> fresh;
  for (const auto& [role, triple] : font_spec(lang_, installed)) {
    const std::string name = "tess_font_" + role + "_" + std::to_string(generation_);
    try {
      ip.call(
          {"font", "create", name, "-family", triple.family, "-size", triple.size, "-weight", triple.weight});
    } catch (const std::exception&) {
      ip.call({"font", "create", name, "-size", triple.size, "-weight", triple.weight});
    }
    fresh[role] = {name, triple.size};
  }
  // The swap comes after every create has succeeded, so a throw above leaves the old fonts in use.
  // From here `fresh` holds the old set.
  std::swap(fonts_, fresh);
  for (const auto& [role, font] : fresh) ip.try_call({"font", "delete", font.first});
  apply_size();
}

// The reference points into the current set and does not outlive the next rebuild; get returns a
// copy.
const std::string& Fonts::operator[](std::string_view role) const {
  auto it = fonts_.find(role);
  if (it == fonts_.end()) it = fonts_.find("F_BODY");
  return it->second.first;
}

std::optional<std::string> Fonts::get(std::string_view role) const {
  auto it = fonts_.find(role);
  if (it == fonts_.end()) return std::nullopt;
  return it->second.first;
}

double Fonts::scale_for_width(int width) const {
  // A width under 60 keeps the present scale, as Tk reports 1 for a window not yet laid out.
  if (width == 0 || width < 60) return scale_;
  const double factor = static_cast<double>(width) / BASE_WIDTH;
  // Width 1062 gives 0.9, while 590 gives 0.5 and is raised to 0.8.
  return std::max(MIN_SCALE, std::min(MAX_SCALE, factor));
}

void Fonts::apply_scale(double factor) {
  scale_ = std::max(MIN_SCALE, std::min(MAX_SCALE, factor));
  apply_size();
}

int Fonts::scaled_size(int base, double factor) {
  // 25 at 0.9 is 22.5 and becomes 22; 10 at 0.8 is 8 and is raised to 9.
  const double size = core::round_half_even(base * factor);
  return std::max(MIN_SIZE, static_cast<int>(size));
}

void Fonts::apply_size() {
  Interp& ip = interp();
  writes_ = 0;
  for (const auto& [role, font] : fonts_) {
    try {
      const int size = scaled_size(font.second, scale_);
      // Skipping equal sizes spares Tk a new layout of the widgets using the font.
      if (ip.call_int({"font", "configure", font.first, "-size"}) == size) continue;
      ip.call({"font", "configure", font.first, "-size", size});
      ++writes_;
    } catch (const std::exception&) {
      // This font keeps its size; the others go on.
    }
  }
}

}  // namespace tess::ui::tk
