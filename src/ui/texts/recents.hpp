// Recent format inputs kept between runs: saved questionnaires, imported AI forms and the
// format source chosen last (recents.json in the per-user folder). Loading never fails and
// falls back to the empty record; saving reports failure as false. The changing operations are
// pure: they return a new record and never touch the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/value.hpp"

namespace tess::ui {

inline constexpr const char* RECENTS_ENV = "KZV_RECENTS_FILE";
inline constexpr int RECENTS_MAX = 5;

// Entries are the whole maps read from the file ({"data", "ts"} and {"path", "ts"}).
struct RecentsData {
  core::List manual;
  core::List ai;
  std::string last_source;
};

std::string recents_file();
RecentsData load_recents();
bool save_recents(const RecentsData& recents);
// The file's one-line form: keys sorted at every level, ", " and ": ", non-ASCII kept.
std::string recents_json(const RecentsData& recents);

RecentsData add_manual(const RecentsData& recents, const core::Value& data, int max_n = RECENTS_MAX);
RecentsData add_ai(const RecentsData& recents, const std::string& path, int max_n = RECENTS_MAX);
RecentsData set_last_source(const RecentsData& recents, const std::string& mode);
RecentsData remove_ai(const RecentsData& recents, const std::string& path);
std::optional<core::Value> first_manual(const RecentsData& recents);
std::optional<std::string> first_existing_ai(const RecentsData& recents);
// One-line label of a questionnaire for the recent-items list; `data` may be absent.
std::string manual_summary(const std::optional<core::Value>& data, std::string_view lang = "en");

// Textual Windows path normalisation (ntpath.normpath), used to tell recent AI forms apart.
std::string normalise_windows_path(std::string_view path);

}  // namespace tess::ui
