// Long texts in cards and dialogs: a vertically scrolling frame, and labels whose wrap length
// follows the width of their container (making their card and scroll area measure themselves
// again, since those pin the size of their content).
#pragma once

#include <string>
#include <string_view>

#include "ui/window/app.hpp"

namespace tess::ui::window {

// Packs a canvas and a themed vertical scrollbar into `parent` and returns the frame that holds
// the content; the wheel scrolls it wherever the pointer is inside its toplevel.
std::string scroll_frame(const std::string& parent, std::string_view bg = PAPER);

// Keeps `label`'s text broken into lines (as wrap_to does) at the width of `container` less `padx` on each
// side (from the container's next <Configure>, or 30 ms from now), and has the nearest enclosing card and
// scroll area re-measured after every change.
void auto_wrap(const std::string& label, const std::string& container, int padx);

// Breaks `label`'s text into lines of at most `width` pixels by the interface's line rules (Chinese
// lines never start with a closing mark, Latin words stay whole) and keeps it so.
void wrap_to(const std::string& label, int width);

// The text a wrapped label was last given, before its lines were broken ("" for another label).
std::string wrapped_source(const std::string& label);

// Breaks a wrapped label's text again after it was given a new one.
void rewrap(const std::string& label);

// Refreshes the nearest card, then the nearest scroll area, that encloses `widget`.
void refresh_enclosing(const std::string& widget);

}  // namespace tess::ui::window
