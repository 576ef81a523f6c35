/*
 * Computes the polygon points of a rounded rectangle by walking a quarter circle around each
 * corner's centre.
 */
#include "ui/widgets/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tess::ui::widgets {

std::vector<double> rounded_points(double x0, double y0, double x1, double y1, double r, double steps_in) {
  // At most half the shorter side, so the arcs never overlap: 100 x 40 with r = 30 gives 20.
  r = std::max(0.0, std::min({r, (x1 - x0) / 2.0, (y1 - y0) / 2.0}));
  const int steps = std::max(1, static_cast<int>(std::trunc(steps_in)));
  if (r <= 0.5) return {x0, y0, x1, y0, x1, y1, x0, y1};
  // Centre and start angle of each arc; y grows downward, so 0 to 90 degrees runs from the right
  // edge to the bottom.
  const double corners[4][3] = {
      {x1 - r, y1 - r, 0.0}, {x0 + r, y1 - r, 90.0}, {x0 + r, y0 + r, 180.0}, {x1 - r, y0 + r, 270.0}};
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(8 * (steps + 1)));
  for (const auto& c : corners) {
    for (int i = 0; i <= steps; ++i) {
      const double a = (c[2] + 90.0 * i / steps) * std::numbers::pi / 180.0;
      out.push_back(c[0] + r * std::cos(a));
      out.push_back(c[1] + r * std::sin(a));
    }
  }
  return out;
}

}  // namespace tess::ui::widgets
