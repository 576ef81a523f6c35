// Mouse-wheel events in every form Tk reports them (X11 buttons 4 and 5, <MouseWheel> with a
// delta of about 120 per notch, or a few units on a touch pad) as one signed pixel count,
// positive meaning down, one notch being 120 pixels.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/tk/interp.hpp"

namespace tess::ui::widgets {

inline constexpr int NOTCH_PX = 120;

// `num` is the button number field (absent or Tk's "??" for wheel events), `delta` the delta.
int wheel_pixels(const std::optional<std::string>& num, const std::optional<std::string>& delta);
int wheel_pixels(const tk::Event& e);

// Binds `handler` to <MouseWheel>, <Button-4> and <Button-5> of `widget`, each added to what is
// bound already; returns 3. Tk errors reach the caller.
int bind_wheel(const std::string& widget, tk::EventFn handler, std::string_view owner = {});

}  // namespace tess::ui::widgets
