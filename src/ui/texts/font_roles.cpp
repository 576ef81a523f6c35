/*
 * Picks a concrete font for each role from a language, a system name and, when known, the
 * installed families. font_spec walks ROLES, takes the English or Chinese columns and sends the
 * family through resolve_family, which consults FAMILY_FALLBACK first and probe_names second.
 * font_of reads one role back out of the finished spec. The lookup tables are function-local
 * statics, built on first use and unchanged afterwards, so references to them stay valid.
 */
#include "ui/texts/font_roles.hpp"

#include <map>

#include "ui/texts/strings.hpp"

namespace tess::ui {
namespace {

struct RoleRow {
  const char* role;
  const char* en_family;
  int en_size;
  const char* zh_family;
  int zh_size;
  bool bold;
};

constexpr const char* GEORGIA = "Georgia";
constexpr const char* SEGOE = "Segoe UI";
constexpr const char* CONSOLAS = "Consolas";
constexpr const char* KAITI = "KaiTi";
constexpr const char* YAHEI = "Microsoft YaHei";

constexpr RoleRow ROLES[] = {
    {"F_BRAND", GEORGIA, 22, KAITI, 16, true},
    {"F_TITLE", GEORGIA, 17, KAITI, 15, true},
    {"F_DIALOG_TITLE", GEORGIA, 14, KAITI, 12, true},
    {"F_HDR", GEORGIA, 12, KAITI, 11, true},
    {"F_CARD_HDR", SEGOE, 14, YAHEI, 12, true},
    {"F_STAT", SEGOE, 10, YAHEI, 9, false},
    {"F_ICON", GEORGIA, 12, KAITI, 11, true},
    {"F_SUB", SEGOE, 11, YAHEI, 10, false},
    {"F_LABEL", SEGOE, 10, YAHEI, 9, true},
    {"F_SUBTITLE", SEGOE, 10, YAHEI, 9, false},
    {"F_BODY", SEGOE, 10, YAHEI, 9, false},
    {"F_HELP", SEGOE, 9, YAHEI, 8, false},
    {"F_SMALL", SEGOE, 9, YAHEI, 8, false},
    {"F_SMALL_B", SEGOE, 9, YAHEI, 8, true},
    {"F_BTN", SEGOE, 11, YAHEI, 10, true},
    {"F_BTN_S", SEGOE, 10, YAHEI, 9, false},
    {"F_STEP_N", SEGOE, 9, YAHEI, 8, true},
    {"F_FOOT", SEGOE, 9, YAHEI, 8, false},
    {"F_MONO", CONSOLAS, 9, CONSOLAS, 8, false},
};

// Outer keys are the Windows families of ROLES, inner keys are system names. A family new to ROLES
// needs a row here, or the other systems are given the Windows name.
const std::map<std::string, std::map<std::string, std::string>, std::less<>>& FAMILY_FALLBACK() {
  static const std::map<std::string, std::map<std::string, std::string>, std::less<>> m = {
      {"Georgia", {{"Darwin", "Georgia"}, {"Linux", "Noto Serif"}}},
      {"Segoe UI", {{"Darwin", "Helvetica Neue"}, {"Linux", "Noto Sans"}}},
      {"Consolas", {{"Darwin", "Menlo"}, {"Linux", "DejaVu Sans Mono"}}},
      {"KaiTi", {{"Darwin", "STKaiti"}, {"Linux", "Noto Serif CJK SC"}}},
      {"Microsoft YaHei", {{"Darwin", "PingFang SC"}, {"Linux", "Noto Sans CJK SC"}}},
  };
  return m;
}

// Keyed by the substitute, not by the Windows family. A substitute without a list, such as Menlo,
// gets the shared empty vector, which is static so that the reference outlives the call.
const std::vector<std::string>& probe_names(std::string_view family) {
  static const std::map<std::string, std::vector<std::string>, std::less<>> m = {
      {"Noto Serif", {"Noto Serif", "Liberation Serif", "DejaVu Serif", "Times New Roman"}},
      {"Noto Sans", {"Noto Sans", "Liberation Sans", "DejaVu Sans"}},
      {"DejaVu Sans Mono", {"DejaVu Sans Mono", "Liberation Mono", "Courier New"}},
      {"STKaiti", {"STKaiti", "Kaiti SC", "Songti SC", "STSong"}},
      {"PingFang SC", {"PingFang SC", "Heiti SC", "Hiragino Sans GB", "Arial Unicode MS"}},
      {"Noto Serif CJK SC", {"Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN", "Noto Serif"}},
      {"Noto Sans CJK SC", {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei", "Noto Sans"}},
  };
  static const std::vector<std::string> none;
  auto it = m.find(family);
  return it == m.end() ? none : it->second;
}

}  // namespace

const std::vector<std::string>& FONT_NAMES() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& r : ROLES) out.emplace_back(r.role);
    return out;
  }();
  return names;
}

std::string_view platform_name() {
  return "Linux";
}

// KaiTi on Linux has the substitute Noto Serif CJK SC. Without an installed set that name is
// returned unchecked; with only Source Han Serif SC installed the probe list finds that one; with
// no candidate installed the substitute comes back all the same, so the result does not prove that
// the family exists.
std::string resolve_family(std::string_view family, const std::optional<std::set<std::string>>& available,
                           std::string_view system) {
  std::string substitute;
  if (auto row = FAMILY_FALLBACK().find(family); row != FAMILY_FALLBACK().end() && system != "Windows") {
    if (auto s = row->second.find(std::string(system)); s != row->second.end()) substitute = s->second;
  }
  if (!available) return substitute.empty() ? std::string(family) : substitute;
  const std::set<std::string>& installed = *available;
  // The requested family wins over its substitute wherever it is installed, whatever the system.
  if (installed.count(std::string(family))) return std::string(family);
  if (!substitute.empty()) {
    if (installed.count(substitute)) return substitute;
    for (const auto& name : probe_names(substitute))
      if (installed.count(name)) return name;
    return substitute;
  }
  return std::string(family);
}

std::string resolve_family(std::string_view family, const std::optional<std::set<std::string>>& available) {
  return resolve_family(family, available, platform_name());
}

// For F_BODY on Linux with no installed set, zh gives Noto Sans CJK SC at 9 and en gives Noto Sans
// at 10, both normal.
FontSpec font_spec(std::string_view lang, const std::optional<std::set<std::string>>& available,
                   std::string_view system) {
  const bool zh = normal_lang(lang) == "zh";
  FontSpec spec;
  for (const auto& r : ROLES) {
    spec.emplace_back(r.role, FontTriple{resolve_family(zh ? r.zh_family : r.en_family, available, system),
                                         zh ? r.zh_size : r.en_size, r.bold ? "bold" : "normal"});
  }
  return spec;
}

FontSpec resolve_font_spec(std::string_view lang, std::string_view system) {
  return font_spec(lang, std::nullopt, system);
}

// An unknown role needs an F_BODY entry in the spec, which font_spec provides. The result points
// into spec, so the spec must outlive it.
const FontTriple& font_of(const FontSpec& spec, std::string_view role) {
  const FontTriple* body = nullptr;
  for (const auto& [name, triple] : spec) {
    if (name == role) return triple;
    if (name == "F_BODY") body = &triple;
  }
  return *body;
}

}  // namespace tess::ui
