/*
 * Computes window, header, column and dialog placement as pure functions: sizes go in, and numbers
 * or Tk geometry strings come out, with no widget touched and no state kept. Where a width shows
 * that the window is not laid out yet, the result is nullopt and the caller has nothing to apply.
 * Lower bounds are applied last, so on a very small screen a minimum size or margin wins over
 * fitting in.
 */
#include "ui/window/layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/unicode.hpp"
#include "ui/widgets/theme.hpp"

namespace tess::ui::window {

namespace {

std::string geometry(int w, int h, int x, int y) {
  char buf[96];
  // A negative offset comes out as "+-5", which Tk reads as 5 px beyond the left or top edge.
  std::snprintf(buf, sizeof buf, "%dx%d+%d+%d", w, h, x, y);
  return buf;
}

// Floor division, as the window's arithmetic rounds down also for negative values.
int floor_div(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::vector<std::string> pack_pad(int before, int after) {
  return {std::to_string(before), std::to_string(after)};
}

std::string StartGeometry::text() const {
  return geometry(w, h, x, y);
}

// With 1100 px above the taskbar the height is 1020 and y is 40; with 700 px they are 684 and 8.
// At the floor of 360 px the height stays 480 and y stays 8.
StartGeometry start_geometry(int sw, int sh) {
  StartGeometry g;
  const int avail = std::max(360, sh - TASKBAR_RESERVE);
  g.w = std::min(BASE_W, static_cast<int>(std::floor(sw * 0.88)));
  g.h = std::max(480, std::min(1020, avail - 16));
  g.x = std::max(8, floor_div(sw - g.w, 2));
  // Centred in the height left above the taskbar, not in the whole screen.
  g.y = std::max(8, floor_div(avail - g.h, 2));
  g.min_w = std::max(720, std::min(theme::WIN_MIN_W, sw - 60));
  g.min_h = std::max(480, std::min(theme::WIN_MIN_H, sh - 120));
  return g;
}

std::optional<HeaderPlacement> place_header_items(int w, const HeaderSizes& s) {
  if (w <= 1) return std::nullopt;
  const int pad = theme::PAGE_PAD;
  const int top = theme::HEADER_PAD_Y;
  HeaderPlacement p;
  p.brand_x = pad;
  p.brand_y = top;
  p.nav_x = w - pad;
  // Centres the navigation on the brand: 20 px shorter puts it 10 px lower, while a taller one
  // stays at the top edge.
  p.nav_y = top + std::max(0, floor_div(s.brand_h - s.nav_h, 2));
  const int px = pad + s.brand_w + PRIVACY_OFFSET;
  const int nav_left = w - pad - s.nav_w;
  // The privacy item gives way when it would come too close to the navigation; its coordinates are
  // filled in either way, so check this flag first.
  p.privacy_shown = px + s.privacy_w + PRIVACY_CLEARANCE <= nav_left;
  p.privacy_x = px;
  p.privacy_y = top + std::max(0, floor_div(s.brand_h - s.privacy_h, 2));
  p.divider_x = px - DIVIDER_OFFSET;
  p.divider_y0 = top + DIVIDER_INSET;
  p.divider_y1 = top + s.brand_h - DIVIDER_INSET;
  return p;
}

int top_gap(int header_height) {
  return theme::HEADER_PAD_Y + header_height + theme::HEADER_GAP;
}

std::optional<int> column_minsize(int w) {
  if (w <= 2) return std::nullopt;
  return std::max(300, floor_div(w - theme::CARD_GAP, 2));
}

std::string popup_geometry(int w, int h, int rx, int ry, int rw, int rh) {
  const int x = rx + std::max(0, floor_div(rw - w, 2));
  // A quarter of the spare height goes above: a popup 400 high over an 800 high window sits 100 px
  // down.
  const int y = ry + std::max(0, floor_div(rh - h, 4));
  return geometry(w, h, x, y);
}

// Caps the height first, then moves the dialog up until it ends above the limit. With a screen of
// 900, a title of 30, a need of 1000 and y at 100, the limit is 844, the height 806 and y 8.
std::string fit_modal_geometry(int width, const ModalFit& fit) {
  const int bottom_limit = fit.screen_h - 56;
  const int dy = std::max(0, fit.title_h);
  const int cap = std::max(320, bottom_limit - 8 - dy);
  const int height = std::min(std::max(fit.need, 1), cap);
  int y = std::min(fit.y, bottom_limit - height - dy);
  y = std::max(8, y);
  return geometry(width, height, fit.x, y);
}

double ui_scale_for(double pixels_per_inch) {
  if (!std::isfinite(pixels_per_inch)) return 1.0;
  // 144 pixels per inch give 1.5; below 96 the scale stays 1.0.
  return std::max(1.0, pixels_per_inch / 96.0);
}

int btn_display_width(std::string_view text, int pad) {
  static constexpr std::array<std::pair<char32_t, char32_t>, 8> WIDE = {{
      {0x1100, 0x115F},
      {0x2E80, 0xA4CF},
      {0xAC00, 0xD7A3},
      {0xF900, 0xFAFF},
      {0xFE30, 0xFE6F},
      {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},
      {0x20000, 0x3FFFD},
  }};
  int w = 0;
  for (char32_t c : core::utf8_to_u32(text)) {
    const bool wide =
        std::any_of(WIDE.begin(), WIDE.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
    w += wide ? 2 : 1;
  }
  // "OK" with a pad of 4 would be 6 and is raised to 8.
  return std::max(8, w + pad);
}

}  // namespace tess::ui::window
