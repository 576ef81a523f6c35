/*
 * Records a window's geometry, Tk scaling and pixel density, and can later compare them with the
 * live values and put the window back. The order is snapshot() first, then restore_if_drifted()
 * with its result, which reaches repair_display() only when IS_WINDOWS is set. Whatever Tk cannot
 * tell is kept as an empty optional, and a comparison that lacks either side is skipped. The
 * awareness code is fixed at -1 here, so the pin stores "N/A".
 */
#include "ui/platform/dpi.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/number.hpp"
#include "ui/tk/interp.hpp"

namespace tess::ui::platform {

std::string LAST_PIN = "N/A";

std::string pin_process_dpi_awareness() {
  LAST_PIN = awareness_name();
  return LAST_PIN;
}

int awareness_code() {
  return -1;
}

std::string awareness_name() {
  switch (awareness_code()) {
    case 0:
      return "UNAWARE";
    case 1:
      return "SYSTEM_AWARE";
    case 2:
      return "PER_MONITOR_AWARE";
    default:
      return "N/A";
  }
}

namespace {

// One failing query drops all four numbers, so a geometry is either complete or absent.
std::optional<std::array<int, 4>> read_geo(tk::Interp& ip, const std::string& w) {
  try {
    return std::array<int, 4>{static_cast<int>(ip.call_int({"winfo", "width", w})),
                              static_cast<int>(ip.call_int({"winfo", "height", w})),
                              static_cast<int>(ip.call_int({"winfo", "x", w})),
                              static_cast<int>(ip.call_int({"winfo", "y", w}))};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Turns a query that throws into an empty optional, so one unreadable value does not cost the
// snapshot the others.
template <class F>
std::optional<double> read_double(F&& f) {
  try {
    return f();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A negative position keeps its plus sign: (800, 600, -5, 20) gives "800x600+-5+20", which Tk
// reads as 5 pixels beyond the left edge.
std::string geometry(int w, int h, int x, int y) {
  return std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

}  // namespace

DisplaySnapshot snapshot(const std::string& window) {
  DisplaySnapshot s;
  tk::Interp& ip = tk::interp();
  s.geo = read_geo(ip, window);
  s.scaling = read_double([&] { return ip.call_double({"tk", "scaling"}); });
  s.fpixels = read_double([&] { return ip.call_double({"winfo", "fpixels", window, "1i"}); });
  s.awareness = awareness_code();
  return s;
}

std::vector<std::string> restore_if_drifted(const std::string& window,
                                            const std::optional<DisplaySnapshot>& snap) {
  if (!snap || !IS_WINDOWS) return {};
  return repair_display(window, *snap);
}

std::vector<std::string> repair_display(const std::string& window, const DisplaySnapshot& snap) {
  std::vector<std::string> actions;
  tk::Interp& ip = tk::interp();
  const auto fpix = read_double([&] { return ip.call_double({"winfo", "fpixels", window, "1i"}); });
  const auto scaling = read_double([&] { return ip.call_double({"tk", "scaling"}); });

  // When the density changed by more than half a pixel per inch, the saved size is scaled: 96 to
  // 144 gives a ratio of 1.5, so 800x600 becomes 1200x900. Zero is ruled out because the ratio
  // divides by it.
  if (snap.fpixels && fpix && *snap.fpixels != 0 && *fpix != 0 && std::fabs(*fpix - *snap.fpixels) > 0.5 &&
      snap.geo) {
    try {
      const double ratio = *fpix / *snap.fpixels;
      const int sw = static_cast<int>(ip.call_int({"winfo", "screenwidth", window}));
      const int sh = static_cast<int>(ip.call_int({"winfo", "screenheight", window}));
      const auto [w0, h0, x0, y0] = *snap.geo;
      // The floors of 320 and 240 apply to the screen limit, not to the window, so a small window
      // stays small.
      const int w = std::min(static_cast<int>(core::round_half_even(w0 * ratio)), std::max(320, sw - 16));
      const int h = std::min(static_cast<int>(core::round_half_even(h0 * ratio)), std::max(240, sh - 64));
      // The limit uses the new size: at width 1200 on a 1920 screen, a saved x of 900 becomes 720.
      const int x = std::min(std::max(x0, 0), std::max(0, sw - w));
      const int y = std::min(std::max(y0, 0), std::max(0, sh - h - 40));
      ip.call({"wm", "geometry", window, geometry(w, h, x, y)});
      ip.call({"update", "idletasks"});
      char buf[64];
      std::snprintf(buf, sizeof buf, "geometry x%s", core::fmt_fixed(ratio, 3).c_str());
      actions.emplace_back(buf);
    } catch (const std::exception&) {
    }
    // Ends here even after a failure, since the plain restore below would bring back a size meant
    // for the old density.
    return actions;
  }
  if (snap.geo) {
    try {
      const auto now = read_geo(ip, window);
      if (!now) throw tk::TclError("geometry unreadable");
      bool drift = false;
      // A difference of one pixel is tolerated in each of the four numbers.
      for (int i = 0; i < 4; ++i) drift = drift || std::abs((*now)[i] - (*snap.geo)[i]) > 1;
      if (drift) {
        const auto [w0, h0, x0, y0] = *snap.geo;
        ip.call({"wm", "geometry", window, geometry(w0, h0, x0, y0)});
        ip.call({"update", "idletasks"});
        actions.emplace_back("geometry");
      }
    } catch (const std::exception&) {
    }
  }
  if (snap.scaling && scaling && *snap.scaling != 0 && *scaling != 0 &&
      std::fabs(*scaling - *snap.scaling) > 0.000001) {
    try {
      ip.call({"tk", "scaling", *snap.scaling});
      // Reached only when the call above succeeded, so the answer lists just the repairs that were
      // made.
      actions.emplace_back("tk scaling");
    } catch (const std::exception&) {
    }
  }
  return actions;
}

}  // namespace tess::ui::platform
