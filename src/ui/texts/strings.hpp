// The window's bilingual text table and its lookup. No widget toolkit here: the table works
// without a display.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value.hpp"

namespace tess::ui {

inline constexpr std::array<std::string_view, 2> LANGS = {"en", "zh"};
inline constexpr std::string_view DEFAULT_LANG = "en";

// Deployment settings: the maker's contact address and web site.
inline constexpr std::string_view BRAND_EMAIL = "hello@tessaline.example";
inline constexpr std::string_view BRAND_SITE = "tessaline.example";
inline constexpr std::string_view BRAND_SITE_URL = "https://tessaline.example";

bool is_lang(std::string_view lang) noexcept;
// `lang` when it is one of LANGS, else DEFAULT_LANG.
std::string_view normal_lang(std::string_view lang) noexcept;

using TextPairs = std::vector<std::pair<std::string, std::string>>;

// One value of the table: a text, or an ordered list of (title, body) pairs.
struct TextValue {
  std::string text;
  TextPairs pairs;
  bool is_pairs = false;

  friend bool operator==(const TextValue&, const TextValue&) = default;
};

using TextMap = std::map<std::string, TextValue, std::less<>>;

// Language code -> key -> value; built once, never changed.
const std::map<std::string, TextMap, std::less<>>& STRINGS();

// The text of `key` in `lang` (English when the language lacks it, the key itself when English
// lacks it too). With arguments: a key ending in "_n" whose first argument is the number 1 uses
// its "_one" form, then each "%s" takes the next argument; a text that the arguments do not fit
// comes back unformatted. Never fails.
TextValue t(std::string_view lang, std::string_view key, const std::vector<core::Value>& args = {});
// The same, as a text (a list value gives the empty text).
std::string tt(std::string_view lang, std::string_view key, const std::vector<core::Value>& args = {});

}  // namespace tess::ui
