/*
 * Resolves an interface icon name to a PNG, decodes and scales it with ImageMagick, and copies the
 * pixels into a Tk photo image whose name the caller receives. load_icon ties the steps together:
 * name table, file lookup, default size, cache, and load_png_photo on a miss. The cache and the
 * serial behind the photo names are plain process-wide statics, so calls belong on the thread that
 * runs the interpreter.
 */
#include "ui/tk/icons.hpp"

#include <tcl.h>
#include <tk.h>

#include <Magick++.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include "core/files.hpp"
#include "core/number.hpp"
#include "ui/platform/resource_paths.hpp"
#include "ui/tk/interp.hpp"

namespace tess::ui::tk {

// Several caller names may share one PNG: "doc" and "your_documents" lead to the same base name,
// and so to the same cached photo at equal sizes.
const std::vector<std::pair<std::string, std::string>>& ICON_NAME_MAP() {
  static const std::vector<std::pair<std::string, std::string>> m = {
      {"doc", "your_documents"},
      {"your_documents", "your_documents"},
      {"paper", "paper"},
      {"quote", "citation_style"},
      {"citation", "citation_style"},
      {"bank", "university_template"},
      {"university", "university_template"},
      {"gear", "advanced_options"},
      {"sliders", "review_and_fix"},
      {"thesis_local_privacy", "thesis_local_privacy"},
      {"built_academic", "built_academic"},
      {"questionnaire", "questionnaire"},
      {"import_config", "import_config"},
      {"search", "btn_check_formatting"},
      {"wrench", "btn_fix_issues"},
  };
  return m;
}

// Keyed by PNG base name, not by caller name, so the lookup must come after the name has been
// mapped. A PNG with no entry here keeps its own size.
const std::vector<std::pair<std::string, int>>& ICON_DEFAULT_SIZE() {
  static const std::vector<std::pair<std::string, int>> m = {
      {"your_documents", 30},       {"paper", 26},
      {"citation_style", 26},       {"advanced_options", 26},
      {"university_template", 26},  {"questionnaire", 26},
      {"import_config", 26},        {"thesis_local_privacy", 22},
      {"built_academic", 26},       {"review_and_fix", 26},
      {"btn_check_formatting", 18}, {"btn_fix_issues", 18},
  };
  return m;
}

namespace {

std::map<std::pair<std::string, std::optional<int>>, std::string>& cache() {
  static std::map<std::pair<std::string, std::optional<int>>, std::string> c;
  return c;
}

std::optional<std::string> png_base_of(std::string_view name) {
  for (const auto& [caller, png] : ICON_NAME_MAP())
    if (caller == name) return png;
  return std::nullopt;
}

std::optional<int> default_size(std::string_view png) {
  for (const auto& [base, size] : ICON_DEFAULT_SIZE())
    if (base == png) return size;
  return std::nullopt;
}

int round_even(double x) {
  return static_cast<int>(core::round_half_even(x));
}

}  // namespace

// The longer edge becomes `size` and the other is scaled by the same ratio. A 40x10 image at size
// 26 gives 10 / 40 * 26 = 6.5, which rounds half-even to 6. A very flat image can yield 0 for the
// short edge, so the caller must clamp.
std::pair<int, int> fit_size(int width, int height, int size) {
  if (width > height) return {size, round_even(static_cast<double>(height) / width * size)};
  if (height > width) return {round_even(static_cast<double>(width) / height * size), size};
  return {size, size};
}

std::pair<int, int> load_png_photo(const std::string& path, const std::string& photo, int size) {
  static std::once_flag magick_once;
  std::call_once(magick_once, [] { Magick::InitializeMagick(nullptr); });
  if (size < 0) throw std::invalid_argument("negative icon size");

  // Only PNG data is handed to the image library, and only to its PNG reader: a file of another
  // kind under a .png name never reaches another decoder.
  const std::string bytes = core::read_file_bytes(path, 16u << 20);
  static const char SIGNATURE[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 8 || std::memcmp(bytes.data(), SIGNATURE, 8) != 0)
    throw std::runtime_error("not a PNG file");
  Magick::Blob blob(bytes.data(), bytes.size());
  Magick::Image image;
  image.magick("PNG");
  image.read(blob);
  int w = static_cast<int>(image.columns());
  int h = static_cast<int>(image.rows());
  // With size 0 no scaling follows, so these limits also bound the pixel buffer below: 4096 * 4096
  // * 4 bytes is 64 MiB.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) throw std::runtime_error("bad icon dimensions");
  if (size > 0) {
    const auto [fw, fh] = fit_size(w, h, size);
    // A 100x1 image at size 26 gives a height of 0.26, rounded to 0; the clamp makes it one pixel.
    Magick::Geometry g(static_cast<unsigned>(std::max(1, fw)), static_cast<unsigned>(std::max(1, fh)));
    // In Magick++ this means the geometry is taken exactly, ignoring the image's ratio. fit_size
    // has already applied the ratio, and a second fit could change the rounded edge.
    g.aspect(true);
    image.filterType(Magick::LanczosFilter);
    image.resize(g);
    w = static_cast<int>(image.columns());
    h = static_cast<int>(image.rows());
  }
  // The factors are widened before multiplying so that the product is not computed in int.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  image.write(0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), "RGBA", Magick::CharPixel,
              rgba.data());

  Interp& ip = interp();
  ip.call({"image", "create", "photo", photo, "-width", w, "-height", h});
  Tk_PhotoHandle handle = Tk_FindPhoto(ip.raw(), photo.c_str());
  if (handle == nullptr) throw TclError("image \"" + photo + "\" vanished");
  Tk_PhotoImageBlock block{};
  block.pixelPtr = rgba.data();
  block.width = w;
  block.height = h;
  // Bytes from one row to the next: rows are packed without padding, so a 26-pixel row takes 104
  // bytes.
  block.pitch = w * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  // COMPOSITE_SET replaces the photo's pixels, transparency included, instead of blending over
  // them. Tk copies the block, so `rgba` may go out of scope afterwards.
  if (Tk_PhotoPutBlock(ip.raw(), handle, &block, 0, 0, w, h, TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
    ip.try_call({"image", "delete", photo});
    throw TclError("cannot fill the icon image");
  }
  return {w, h};
}

// The name is first tried as a caller name; if the table has no such entry, it is used as the PNG
// base name itself. That is how "citation_style" works although it appears only on the PNG side of
// the table.
std::optional<std::string> load_icon(std::string_view name, std::optional<int> size) {
  std::string png = png_base_of(name).value_or("");
  if (png.empty()) png = std::string(name);
  const std::optional<std::string> path = platform::find_icon_file(png);
  if (!path) return std::nullopt;
  const std::optional<int> effective = size ? size : default_size(png);
  // The key holds the resolved size, so "doc" without a size and "your_documents" at 30 share one
  // entry. An absent size and an explicit 0 remain separate keys, though both load at the image's
  // own size.
  const auto key = std::make_pair(png, effective);
  if (auto it = cache().find(key); it != cache().end()) return it->second;
  if (Interp::current() == nullptr) return std::nullopt;
  static int serial = 0;
  // The number advances even when loading fails, so a later attempt never reuses the name of a
  // failed one.
  const std::string photo = "tess_icon_" + std::to_string(++serial);
  try {
    load_png_photo(*path, photo, effective.value_or(0));
  } catch (...) {
    // Nothing is cached on failure, so the next call for this icon tries the file again.
    return std::nullopt;
  }
  cache().emplace(key, photo);
  return photo;
}

std::optional<std::string> load_icon_for(std::string_view name, int size) {
  return load_icon(name, size);
}

std::map<std::string, std::string> preload_all() {
  std::map<std::string, std::string> out;
  for (const auto& [caller, png] : ICON_NAME_MAP()) {
    if (png.empty()) continue;
    // Callers sharing a PNG hit the cache the second time and write the same photo name under the
    // same key. Icons that fail to load are left out of the result.
    if (auto photo = load_icon(caller)) out[png] = *photo;
  }
  return out;
}

std::size_t icon_cache_size() {
  return cache().size();
}

}  // namespace tess::ui::tk
