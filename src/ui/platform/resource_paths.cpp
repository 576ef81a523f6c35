/*
 * Builds ordered lists of paths where shipped icons and data may lie, and picks the first that
 * exists. runtime_places() gathers the process facts, the candidate functions join them to fixed
 * subfolders, first under the program tree and then under each runtime base, and
 * normalised_unique() drops repeats. Order is priority throughout. The find functions gather the
 * facts afresh on each call, so no state is kept between them.
 */
#include "ui/platform/resource_paths.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>

#include "core/files.hpp"
#include "core/paths.hpp"

namespace tess::ui::platform {

namespace {

// The kernel separates the arguments in this file with NUL bytes, so reading up to the first one
// gives argv[0] without main() having to pass it on.
std::string first_argument() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  if (in) std::getline(in, arg, '\0');
  return arg;
}

std::string working_dir() {
  std::string buf(4096, '\0');
  if (::getcwd(buf.data(), buf.size()) == nullptr) return {};
  // getcwd() ends the path with a NUL inside the buffer; without the cut, the padding would stay
  // in the string and no comparison with another path would match.
  buf.resize(buf.find('\0'));
  return buf;
}

// The first occurrence keeps its place, so a repeat never changes the priority. Empty paths are
// dropped.
void add_unique(std::vector<std::string>& list, const std::string& path) {
  if (path.empty()) return;
  if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

// Paths are normalised before they are compared, so two spellings of one place, such as
// "/opt/app/src/ui/../../assets" and "/opt/app/assets", count as one.
std::vector<std::string> normalised_unique(const std::vector<std::string>& raw) {
  std::vector<std::string> out;
  for (const auto& p : raw) add_unique(out, norm(p));
  return out;
}

// An anchor for the relative candidates: for "/opt/app" it is "/opt/app/src/ui", from which
// "../../assets" leads to "/opt/app/assets". The folder itself need not exist, as the dots are
// resolved in the text of the path.
std::string module_dir(const RuntimePlaces& places) {
  return norm(core::py_join({places.program_dir, "src", "ui"}));
}

}  // namespace

RuntimePlaces runtime_places() {
  RuntimePlaces places;
  places.start_path = first_argument();
  // A failure leaves the fields not yet set empty, and the lists are then built from the remaining
  // facts.
  try {
    places.executable = core::program_path();
    places.program_dir = core::program_dir();
  } catch (const std::exception&) {
  }
  places.cwd = working_dir();
  return places;
}

std::string norm(std::string_view path) {
  try {
    return core::py_abspath(path);
  } catch (const std::exception&) {
    return std::string(path);
  }
}

std::vector<std::string> runtime_bases(const RuntimePlaces& places) {
  std::vector<std::string> out;
  for (const std::string& raw : {places.start_path, places.executable}) {
    if (raw.empty()) continue;
    // Made absolute before the folder is taken: "bin/app" started in "/home/u" gives
    // "/home/u/bin".
    add_unique(out, core::py_dirname(norm(raw)));
  }
  add_unique(out, places.cwd);
  return out;
}
std::vector<std::string> runtime_bases() {
  return runtime_bases(runtime_places());
}

// For a program in "/opt/app" the order begins "/opt/app/assets/img/icons",
// "/opt/app/src/data/img/icons". The base "/opt/app" then repeats the first, which is dropped, and
// adds "/opt/app/img/icons" and "/opt/assets/img/icons".
std::vector<std::string> icon_dir_candidates(const RuntimePlaces& places) {
  const std::string m = module_dir(places);
  std::vector<std::string> raw = {core::py_join({m, "..", "..", "assets", "img", "icons"}),
                                  core::py_join({m, "..", "data", "img", "icons"})};
  for (const auto& b : runtime_bases(places)) {
    raw.push_back(core::py_join({b, "assets", "img", "icons"}));
    raw.push_back(core::py_join({b, "img", "icons"}));
    raw.push_back(core::py_join({b, "..", "assets", "img", "icons"}));
  }
  return normalised_unique(raw);
}
std::vector<std::string> icon_dir_candidates() {
  return icon_dir_candidates(runtime_places());
}

std::optional<std::string> find_icon_file(std::string_view png_base_name) {
  std::vector<std::string> files;
  for (const auto& dir : icon_dir_candidates())
    files.push_back(core::py_join(dir, std::string(png_base_name) + ".png"));
  return first_existing_file(files);
}

std::vector<std::string> icon_candidates(const RuntimePlaces& places) {
  const std::string m = module_dir(places);
  std::vector<std::string> raw = {core::py_join({m, "..", "data", "icon.png"}),
                                  core::py_join({m, "data", "icon.png"})};
  for (const auto& b : runtime_bases(places)) {
    raw.push_back(core::py_join({b, "assets", "icon.png"}));
    raw.push_back(core::py_join({b, "icon.png"}));
    raw.push_back(core::py_join({b, "src", "data", "icon.png"}));
  }
  return normalised_unique(raw);
}

// Unlike the PNG list, which starts in "src/data", this one starts in the program's "assets"
// folder.
std::vector<std::string> ico_candidates(const RuntimePlaces& places) {
  const std::string m = module_dir(places);
  std::vector<std::string> raw = {core::py_join({m, "..", "..", "assets", "icon.ico"}),
                                  core::py_join({m, "data", "icon.ico"})};
  for (const auto& b : runtime_bases(places)) {
    raw.push_back(core::py_join({b, "assets", "icon.ico"}));
    raw.push_back(core::py_join({b, "icon.ico"}));
  }
  return normalised_unique(raw);
}

// Only builds the paths; whether one exists is left to the caller, for example through
// first_existing_file().
std::vector<std::string> data_candidates(const RuntimePlaces& places, std::string_view filename) {
  const std::string m = module_dir(places);
  std::vector<std::string> raw = {core::py_join({m, "..", "data", filename}),
                                  core::py_join({m, "data", filename}),
                                  core::py_join({m, "..", "..", "assets", filename})};
  for (const auto& b : runtime_bases(places)) {
    raw.push_back(core::py_join({b, "assets", filename}));
    raw.push_back(core::py_join({b, filename}));
    raw.push_back(core::py_join({b, "src", "data", filename}));
  }
  return normalised_unique(raw);
}

std::optional<std::string> find_window_icon() {
  return first_existing_file(icon_candidates(runtime_places()));
}
std::optional<std::string> find_window_icon_ico() {
  return first_existing_file(ico_candidates(runtime_places()));
}

std::optional<std::string> first_existing_file(const std::vector<std::string>& candidates) {
  for (const auto& c : candidates) {
    // Caught per entry, so a candidate that cannot be examined is passed over and the search goes
    // on.
    try {
      if (core::is_regular_file(c)) return c;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

}  // namespace tess::ui::platform
