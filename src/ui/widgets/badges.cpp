/*
 * Draws two square canvas widgets that show a picture and can be redrawn at any time. Each create
 * makes the canvas through square_canvas, stores its settings, ties the object to the window path
 * with keep_with_window and then draws. A drawing starts by clearing the canvas and stops there if
 * that fails. Where no picture loads, BrandMark leaves its square blank, while IconBadge falls
 * back to a disc with a line icon.
 */
#include "ui/widgets/badges.hpp"

#include "ui/platform/resource_paths.hpp"
#include "ui/tk/icons.hpp"
#include "ui/widgets/line_icons.hpp"

namespace tess::ui::widgets {

namespace {

std::string square_canvas(const std::string& path, int size, const std::string& bg_in, const Options& extra) {
  auto& ip = tk::interp();
  const std::string bg = !bg_in.empty() ? bg_in : background_of(parent_of(path));
  // Refuses the options this helper sets itself, before the canvas exists, so a clash leaves no
  // window behind.
  for (const auto& [name, value] : extra)
    for (const char* own : {"-width", "-height", "-background", "-highlightthickness", "-borderwidth"})
      if (name == own) throw tk::TclError("option \"" + name + "\" given twice");
  tk::Args argv{
      "canvas", path,           "-width", size, "-height", size, "-background", bg, "-highlightthickness",
      0,        "-borderwidth", 0};
  append_options(argv, extra);
  ip.call(argv);
  return bg;
}

}  // namespace

std::shared_ptr<BrandMark> BrandMark::create(const std::string& path, int size, const std::string& bg,
                                             const Options& canvas_options) {
  std::shared_ptr<BrandMark> m(new BrandMark());
  square_canvas(path, size, bg, canvas_options);
  m->path_ = path;
  m->size_ = size;
  keep_with_window(path, m);
  m->draw();
  return m;
}

void BrandMark::draw() {
  auto& ip = tk::interp();
  if (!ip.try_call({path_, "delete", "all"})) return;
  try {
    const auto file = platform::find_window_icon();
    if (!file) return;
    const std::string photo = path_ + ".mark";  // one image per mark, replaced on each drawing
    ip.try_call({"image", "delete", photo});
    // Cut to whole pixels: a 40 px mark gets a 37 px picture.
    tk::load_png_photo(*file, photo, static_cast<int>(size_ * 0.94));
    ip.own_image(path_, photo);
    img_ = photo;
    ip.call({path_, "create", "image", size_ / 2, size_ / 2, "-anchor", "center", "-image", photo});
  } catch (const std::exception&) {
    // The mark stays an empty square.
  }
}

std::shared_ptr<IconBadge> IconBadge::create(const std::string& path, const std::string& icon,
                                             const BadgeOptions& o) {
  std::shared_ptr<IconBadge> b(new IconBadge());
  square_canvas(path, o.size, o.bg, o.canvas_options);
  b->path_ = path;
  b->icon_ = icon;
  b->size_ = o.size;
  b->fill_ = o.fill;
  b->fg_ = o.fg;
  keep_with_window(path, b);
  b->draw();
  return b;
}

void IconBadge::draw() {
  auto& ip = tk::interp();
  if (!ip.try_call({path_, "delete", "all"})) return;
  const double s = size_;
  try {
    // A loaded picture ends the drawing here; an empty result or an exception goes on to the disc
    // below.
    if (auto photo = tk::load_icon(icon_, size_)) {
      photo_ = photo;
      ip.call(
          {path_, "create", "image", s / 2, s / 2, "-anchor", "center", "-tags", "img", "-image", *photo});
      return;
    }
  } catch (const std::exception&) {
  }
  // Half a pixel of inset keeps the 1 px outline inside the canvas.
  ip.call(
      {path_, "create", "oval", 0.5, 0.5, s - 0.5, s - 0.5, "-fill", fill_, "-outline", fill_, "-width", 1});
  // The icon takes 62 % of the side: 24.8 px in a 40 px badge.
  draw_icon(path_, icon_, s / 2, s / 2, s * 0.62, fg_, 2);
}

}  // namespace tess::ui::widgets
