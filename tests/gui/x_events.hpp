// Events sent to a window from outside it, on a connection of their own, as a window manager and
// a pointer send them: the title-bar close, and clicks that arrive while the window is busy.
// (Xlib's macros stay in the source file.)
#pragma once

#include <string>
#include <vector>

namespace tess::gui_test {

// The title-bar close: WM_DELETE_WINDOW sent to a toplevel's frame (`wm frame` of it).
void send_close(unsigned long frame);

// A left click at (x, y) of an X window (`winfo id` of a widget).
struct Click {
  unsigned long window = 0;
  int x = 0, y = 0;
};
void send_clicks(const std::vector<Click>& clicks);

// A key (an X keysym name such as "Escape") pressed and released in an X window (`winfo id` of
// the widget that has the focus).
void send_key(unsigned long window, const char* keysym);

// An X window id as Tk writes it ("0x2a0001c").
unsigned long window_id(const std::string& text);

}  // namespace tess::gui_test
