/*
 * Stores the language code as the "lang" member of a small JSON object. Loading accepts a stored
 * value just when it is text that is_lang knows, and saving turns away other codes before it
 * touches the disk.
 */
#include "ui/texts/language_file.hpp"

#include "core/files.hpp"
#include "core/value.hpp"
#include "core/value_json.hpp"
#include "ui/texts/strings.hpp"
#include "ui/texts/user_folder.hpp"

namespace tess::ui {

std::string settings_file() {
  return user_file(SETTINGS_ENV, "settings.json");
}

std::string load_lang() {
  try {
    const SmallFile file = read_small_file(settings_file());
    if (!file.ok) return std::string(DEFAULT_LANG);
    const core::Value v = core::parse_json_text(file.bytes);
    if (v.is_dict()) {
      const core::Value* lang = v.as_dict().find("lang");
      if (lang != nullptr && lang->is_str() && is_lang(lang->as_str())) return lang->as_str();
    }
  } catch (const std::exception&) {
  }
  return std::string(DEFAULT_LANG);
}

bool save_lang(std::string_view lang) {
  // This check also lets the code go into the JSON text below without escaping.
  if (!is_lang(lang)) return false;
  try {
    const std::string path = settings_file();
    make_parent_dirs(path);
    // The file is replaced whole, so other members in it are not carried over.
    core::write_file_atomic(path, "{\"lang\": \"" + std::string(lang) + "\"}");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string other_lang(std::string_view lang) {
  return lang == "en" ? "zh" : "en";
}

std::string detect_lang() {
  return load_lang();
}

}  // namespace tess::ui
