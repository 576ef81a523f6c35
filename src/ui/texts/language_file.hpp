// The interface language the user chose last, kept in settings.json in the per-user folder.
// Reading never fails (English on any problem); writing reports failure as false.
#pragma once

#include <string>
#include <string_view>

namespace tess::ui {

inline constexpr const char* SETTINGS_ENV = "KZV_SETTINGS_FILE";

std::string settings_file();
std::string load_lang();
bool save_lang(std::string_view lang);
std::string other_lang(std::string_view lang);
// The language in force for dialogs: the saved one.
std::string detect_lang();

}  // namespace tess::ui
