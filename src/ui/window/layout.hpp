// The main window's geometry arithmetic, free of Tk: the start size and place for a screen, the
// header's placement for a width, the pinned column width, where a popup goes over the window,
// how a styled dialog is fitted to its content and the screen, and a caption's width in button
// units.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess::ui::window {

// The preferred window width in pixels.
inline constexpr int BASE_W = 1180;
// Height kept free for the taskbar below the window.
inline constexpr int TASKBAR_RESERVE = 64;

struct StartGeometry {
  int w = 0, h = 0, x = 0, y = 0;
  int min_w = 0, min_h = 0;
  // "WxH+X+Y"
  std::string text() const;
};

// Size, position and minimum size of the window on a screen of `sw` x `sh` pixels.
StartGeometry start_geometry(int sw, int sh);

// Requested sizes of the header's three groups.
struct HeaderSizes {
  int brand_w = 0, brand_h = 0;
  int nav_w = 0, nav_h = 0;
  int privacy_w = 0, privacy_h = 0;
};

struct HeaderPlacement {
  int brand_x = 0, brand_y = 0;
  int nav_x = 0, nav_y = 0;  // top-right corner of the navigation
  int privacy_x = 0, privacy_y = 0;
  bool privacy_shown = false;
  int divider_x = 0, divider_y0 = 0, divider_y1 = 0;
};

inline constexpr int FALLBACK_HEADER_HEIGHT = 56;
inline constexpr int PRIVACY_OFFSET = 34;
inline constexpr int PRIVACY_CLEARANCE = 16;
inline constexpr int DIVIDER_OFFSET = 18;
inline constexpr int DIVIDER_INSET = 2;

// Where the header's items stand in a window `w` pixels wide; nullopt while w <= 1.
std::optional<HeaderPlacement> place_header_items(int w, const HeaderSizes& s);
// The height the body keeps free above itself for a header `header_height` tall.
int top_gap(int header_height);

// The minimum width of each of the two body columns for a frame `w` wide; nullopt while w <= 2.
std::optional<int> column_minsize(int w);

// Geometry of a `w` x `h` popup over a window whose client area is at (rx, ry), rw x rh:
// centred across, a quarter of the free height down, never left of or above the window.
std::string popup_geometry(int w, int h, int rx, int ry, int rw, int rh);

// A packer or grid padding with different space before and after: {"before", "after"}.
std::vector<std::string> pack_pad(int before, int after);

// Fitting a styled dialog: its requested content height (plus a pinned action bar), the screen
// height, the title-bar height and the dialog's current outer position.
struct ModalFit {
  int need = 0;  // content height + 6 (+ the pinned bar)
  int screen_h = 0;
  int title_h = 0;   // client y - outer y, at least 0
  int x = 0, y = 0;  // outer position now
};
std::string fit_modal_geometry(int width, const ModalFit& fit);

// The display's scale factor from its pixels per inch: 1.0 at 96 and never below.
double ui_scale_for(double pixels_per_inch);

// A caption's display width in the width unit of a themed button, East Asian wide characters
// counting twice; at least 8.
int btn_display_width(std::string_view text, int pad = 2);

}  // namespace tess::ui::window
