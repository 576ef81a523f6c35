/*
 * Builds X client-message, button and key events by hand and hands them to the server with
 * XSendEvent. The three senders share no state: they open a display, fill in and send their
 * events, flush and close. When no display can be opened they return silently, so a caller sees no
 * error. Window ids come in as numbers, which window_id parses from text.
 */
#include "x_events.hpp"

#include <X11/Xlib.h>

namespace tess::gui_test {

unsigned long window_id(const std::string& text) {
  // Base 0 lets the prefix pick the radix, so "0x2a" gives 42; text with no number throws
  // std::invalid_argument.
  return std::stoul(text, nullptr, 0);
}

void send_close(unsigned long frame) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = frame;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // An empty event mask delivers the event to the client that created the window, whatever events
  // it selected.
  XSendEvent(d, frame, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
}

void send_clicks(const std::vector<Click>& clicks) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  const Window root = DefaultRootWindow(d);
  for (const auto& c : clicks) {
    for (int type : {ButtonPress, ButtonRelease}) {
      XEvent e{};
      e.xbutton.type = type;
      e.xbutton.display = d;
      e.xbutton.window = c.window;
      e.xbutton.root = root;
      e.xbutton.x = c.x;
      e.xbutton.y = c.y;
      e.xbutton.button = Button1;
      // X reports the button state from just before the event, so Button1 counts as held only on
      // the release.
      e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
      e.xbutton.same_screen = True;
      e.xbutton.time = CurrentTime;
      XSendEvent(d, c.window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
  }
  XFlush(d);
  XCloseDisplay(d);
}

void send_key(unsigned long window, const char* keysym) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  for (int type : {KeyPress, KeyRelease}) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = d;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.keycode = XKeysymToKeycode(d, XStringToKeysym(keysym));
    e.xkey.same_screen = True;
    e.xkey.time = CurrentTime;
    XSendEvent(d, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }
  XFlush(d);
  XCloseDisplay(d);
}

}  // namespace tess::gui_test
