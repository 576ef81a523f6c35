// Where the files shipped beside the program are sought: the interface icons and the window
// icon. Candidate lists are built whether the places exist or not; the first existing regular
// file wins. Pure path logic, usable before any window exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess::ui::platform {

// The process facts the lists are built from.
struct RuntimePlaces {
  std::string start_path;   // the first command-line argument ("" when missing)
  std::string executable;   // the running executable ("" when unknown)
  std::string cwd;          // the working directory ("" when unreadable)
  std::string program_dir;  // the folder of the executable: root of the program tree
};
RuntimePlaces runtime_places();

// The path made absolute and normalised (no link resolution); unchanged on failure.
std::string norm(std::string_view path);
// Folder of the start path, folder of the executable, working directory: each once, in order.
std::vector<std::string> runtime_bases(const RuntimePlaces& places);
std::vector<std::string> runtime_bases();

// Candidate folders of the interface icons (assets/img/icons beside the program first).
std::vector<std::string> icon_dir_candidates(const RuntimePlaces& places);
std::vector<std::string> icon_dir_candidates();
// The PNG file of an icon base name, or nullopt.
std::optional<std::string> find_icon_file(std::string_view png_base_name);

// The window icon: "icon.png" and "icon.ico" candidates and the first that exists.
std::vector<std::string> icon_candidates(const RuntimePlaces& places);
std::vector<std::string> ico_candidates(const RuntimePlaces& places);
std::vector<std::string> data_candidates(const RuntimePlaces& places, std::string_view filename);
std::optional<std::string> find_window_icon();
std::optional<std::string> find_window_icon_ico();

// The first entry naming an existing regular file (links followed).
std::optional<std::string> first_existing_file(const std::vector<std::string>& candidates);

}  // namespace tess::ui::platform
