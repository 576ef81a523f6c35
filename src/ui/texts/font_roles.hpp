// Font roles: window code names its fonts by role (F_BODY, F_BTN, ...), never by family and
// size. The role table is written with Windows families; other systems get substitutes, checked
// against the installed families when the caller knows them. No Tk here.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tess::ui {

struct FontTriple {
  std::string family;
  int size = 0;        // points
  std::string weight;  // "bold" or "normal"

  friend bool operator==(const FontTriple&, const FontTriple&) = default;
};

// Role -> triple, in the table's order.
using FontSpec = std::vector<std::pair<std::string, FontTriple>>;

// The 19 role names in table order.
const std::vector<std::string>& FONT_NAMES();

// "Windows", "Darwin" or "Linux": the system whose substitutes apply (Linux here).
std::string_view platform_name();

// The family to use for `family` on `system`; `available` is the installed families when known.
std::string resolve_family(std::string_view family, const std::optional<std::set<std::string>>& available,
                           std::string_view system);
std::string resolve_family(std::string_view family,
                           const std::optional<std::set<std::string>>& available = std::nullopt);

FontSpec font_spec(std::string_view lang,
                   const std::optional<std::set<std::string>>& available = std::nullopt,
                   std::string_view system = platform_name());
FontSpec resolve_font_spec(std::string_view lang, std::string_view system = platform_name());

// The triple of one role in a spec (F_BODY's when the role is unknown).
const FontTriple& font_of(const FontSpec& spec, std::string_view role);

}  // namespace tess::ui
