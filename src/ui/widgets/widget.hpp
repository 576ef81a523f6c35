// What the drawn widgets share: a C++ object that lives exactly as long as its Tk window, and
// callbacks that reach the object only while it is alive.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/errors.hpp"
#include "ui/tk/interp.hpp"

namespace tess::ui::widgets {

using BaseError = core::Error;
TESS_DEFINE_ERROR(RuntimeError, BaseError);

// Tk options as name/value pairs, in order ("-width", "10", ...).
using Options = std::vector<std::pair<std::string, std::string>>;

// Ties `object` to the window `path`: the object is released when the window is destroyed.
void keep_with_window(const std::string& path, std::shared_ptr<void> object);

// The background colour of `widget` (its -background option). TclError when it has none.
std::string background_of(const std::string& widget);

// A callback that calls `fn(*self, args...)` while the object lives and does nothing after.
template <class T, class F>
auto guarded(const std::shared_ptr<T>& self, F fn) {
  return [weak = std::weak_ptr<T>(self), fn](auto&&... args) {
    if (auto strong = weak.lock()) fn(*strong, std::forward<decltype(args)>(args)...);
  };
}

// An event handler that calls `fn(object, event)` while the object lives. `fn` may return a
// tk::Flow (Break ends the event's processing) or nothing.
template <class T, class F>
tk::EventFn on_event(const std::shared_ptr<T>& self, F fn) {
  return [weak = std::weak_ptr<T>(self), fn](const tk::Event& e) -> tk::Flow {
    auto strong = weak.lock();
    if (!strong) return tk::Flow::Continue;
    if constexpr (std::is_same_v<decltype(fn(*strong, e)), tk::Flow>) {
      return fn(*strong, e);
    } else {
      fn(*strong, e);
      return tk::Flow::Continue;
    }
  };
}

// A Tcl command for a canvas's -yscrollcommand that hands (first, last) to `self->on_scroll`
// while the object lives; deleted with the window `owner`.
template <class T>
std::string scroll_command(const std::shared_ptr<T>& self, const std::string& owner) {
  return tk::interp().command(
      [weak = std::weak_ptr<T>(self)](const std::vector<std::string>& args) {
        if (auto s = weak.lock(); s && args.size() >= 2) s->on_scroll(args[0], args[1]);
        return std::string();
      },
      owner);
}

// The parent path of a window path (".a.b" -> ".a", ".a" -> ".").
std::string parent_of(const std::string& path);

// The event's width and height (a <Configure>), when both are numbers.
std::optional<std::pair<int, int>> event_size(const tk::Event& e);

// `given` when set, else the widget's current width and height; nullopt when they cannot be read.
std::optional<std::pair<int, int>> size_of(const std::string& widget,
                                           std::optional<std::pair<int, int>> given = std::nullopt);

// Appends option pairs to a command.
void append_options(tk::Args& argv, const Options& options);

}  // namespace tess::ui::widgets
