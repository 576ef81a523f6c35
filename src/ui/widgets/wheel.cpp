/*
 * Reads a wheel event's button number first and its delta second, and attaches one handler to the
 * three event sequences that carry them.
 */
#include "ui/widgets/wheel.hpp"

#include <algorithm>
#include <cmath>

#include "core/number.hpp"
#include "core/unicode.hpp"

namespace tess::ui::widgets {

int wheel_pixels(const std::optional<std::string>& num, const std::optional<std::string>& delta) {
  if (num) {
    if (const auto n = tk::Event::number(*num)) {
      if (*n == 4) return -NOTCH_PX;
      // Other button numbers fall through to the delta.
      if (*n == 5) return NOTCH_PX;
    }
  }
  if (!delta || delta->empty()) return 0;
  const auto value = core::py_parse_float(*delta);
  if (!value || *value == 0.0) return 0;
  double d = *value;
  // Small touch-pad deltas count as a full notch: 3 becomes 120.
  if (std::fabs(d) < 10.0) d = d > 0 ? NOTCH_PX : -NOTCH_PX;
  d = std::max(-1e9, std::min(1e9, d));  // no wheel turns that far; keeps the cast defined
  // Tk's positive delta means up, so the sign flips: -120 returns 120.
  return -static_cast<int>(core::round_half_even(d));
}

int wheel_pixels(const tk::Event& e) {
  return wheel_pixels(e.num, e.delta);
}

int bind_wheel(const std::string& widget, tk::EventFn handler, std::string_view owner) {
  auto& ip = tk::interp();
  for (const char* seq : {"<MouseWheel>", "<Button-4>", "<Button-5>"})
    ip.bind(widget, seq, handler, true, owner);
  return 3;
}

}  // namespace tess::ui::widgets
