// The small interface icons: PNG files beside the program turned into Tk photo images of a fixed
// size (aspect kept, Lanczos), read once and cached for the life of the process. Every failure
// gives nullopt and the caller draws its line icon instead.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tess::ui::tk {

// Caller icon name -> PNG base name, in table order.
const std::vector<std::pair<std::string, std::string>>& ICON_NAME_MAP();
// PNG base name -> default edge in pixels.
const std::vector<std::pair<std::string, int>>& ICON_DEFAULT_SIZE();

// The size of a w x h image fitted into a size x size square (aspect kept, half-even rounding).
std::pair<int, int> fit_size(int width, int height, int size);

// The photo image (its Tk name) of an icon, by caller icon name or PNG base name; `size` 0 keeps
// the image's own size, nullopt takes the default size of the PNG.
std::optional<std::string> load_icon(std::string_view name, std::optional<int> size = std::nullopt);
std::optional<std::string> load_icon_for(std::string_view name, int size);
// Every icon of ICON_NAME_MAP at its default size, keyed by PNG base name.
std::map<std::string, std::string> preload_all();
// How many images the cache holds.
std::size_t icon_cache_size();

// Reads a PNG file (checked to be one) into a new photo image `photo`, fitted into size x size
// when size > 0. TclError or another error on failure. Returns the image's width and height.
std::pair<int, int> load_png_photo(const std::string& path, const std::string& photo, int size);

}  // namespace tess::ui::tk
