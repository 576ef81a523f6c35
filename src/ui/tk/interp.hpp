// The Tcl/Tk interpreter of the window, reached from C++.
//
// Every Tcl command is called as an argument vector (Tcl_EvalObjv): no script is ever put
// together from text, so a file name such as "[exec touch x].docx" always stays a plain word.
// C++ callbacks (commands, event bindings, timers, variable traces) are registered here and tied
// to the Tk window that owns them: when that window is destroyed its callbacks, timers, traces,
// variables, images and fonts go with it, so a late timer never acts on a destroyed widget.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"

struct Tcl_Interp;
struct Tcl_Obj;

namespace tess::ui::tk {

// An error reported by Tcl or Tk ("TclError" in messages, as the window reports its failures).
using BaseError = core::Error;
TESS_DEFINE_ERROR(TclError, BaseError);

// A reference-counted Tcl value.
class Obj {
 public:
  Obj() = default;
  explicit Obj(Tcl_Obj* obj);  // takes a new reference
  Obj(const Obj& other);
  Obj(Obj&& other) noexcept;
  Obj& operator=(Obj other) noexcept;
  ~Obj();

  Tcl_Obj* get() const noexcept { return obj_; }
  explicit operator bool() const noexcept { return obj_ != nullptr; }
  std::string str() const;

 private:
  Tcl_Obj* obj_ = nullptr;
};

// One word of a command: a text, a number or a list of texts, each a single Tcl value.
class Arg {
 public:
  Arg(std::string_view text);
  Arg(const char* text);
  Arg(const std::string& text);
  Arg(int value);
  Arg(long value);
  Arg(long long value);
  Arg(double value);
  Arg(const std::vector<std::string>& list);  // a proper Tcl list, each element one word
  Arg(const std::vector<double>& list);       // a list of numbers (canvas coordinates)
  Arg(Obj obj);

  Tcl_Obj* get() const noexcept { return obj_.get(); }

 private:
  Obj obj_;
};

using Args = std::vector<Arg>;

// The fields of a Tk event as a binding receives them. Fields that do not apply to the event
// arrive as Tk's placeholder "??" and read as absent numbers.
struct Event {
  std::string widget;  // %W
  std::string x, y;    // %x %y
  std::string x_root;  // %X
  std::string y_root;  // %Y
  std::string width;   // %w
  std::string height;  // %h
  std::string num;     // %b (button number)
  std::string delta;   // %D (wheel delta)
  std::string keysym;  // %K
  std::string data;    // %d (detail / user data)

  static std::optional<long> number(const std::string& field);
};

// What a callback asks Tk to do after it returns.
enum class Flow { Continue, Break };

using CommandFn = std::function<std::string(const std::vector<std::string>& args)>;
using EventFn = std::function<Flow(const Event& e)>;
using Callback = std::function<void()>;
using TimerId = std::uint64_t;

struct InterpOptions {
  std::string app_name = "tessaline";   // the Tk application name
  std::string app_class = "Tessaline";  // the X11 class of the main window
  bool withdrawn = false;               // keep "." unmapped until the caller shows it
};

class Interp {
 public:
  // Creates the interpreter, loads Tcl and Tk (TclError when Tk cannot start, for example
  // without a display) and installs the background-error reporter. One per process and thread.
  explicit Interp(const InterpOptions& options = {});
  ~Interp();
  Interp(const Interp&) = delete;
  Interp& operator=(const Interp&) = delete;

  // The interpreter of this process, or nullptr before one exists.
  static Interp* current() noexcept;

  Tcl_Interp* raw() const noexcept { return interp_; }

  // Runs one command given as an argument vector and returns its result (TclError on failure).
  std::string call(std::initializer_list<Arg> argv);
  std::string call(const Args& argv);
  Obj call_obj(const Args& argv);
  long call_int(std::initializer_list<Arg> argv);
  double call_double(std::initializer_list<Arg> argv);
  std::vector<std::string> call_list(std::initializer_list<Arg> argv);
  // The same, with every failure swallowed: false when the command failed.
  bool try_call(std::initializer_list<Arg> argv) noexcept;
  bool try_call(const Args& argv) noexcept;

  // Splits a Tcl list (TclError when the text is not a list).
  std::vector<std::string> split_list(std::string_view list);

  // Registers a C++ command under a fresh name in the ::tess namespace and returns the name. With
  // an owner window the command is deleted when that window is destroyed. An exception thrown by
  // the command becomes a Tcl error with the message "Kind: message".
  std::string command(CommandFn fn, std::string_view owner = {});
  // Deletes a command made by command().
  void delete_command(const std::string& name) noexcept;

  // Binds `fn` to `sequence` on the bind tag `tag` (a widget path or a class), added to what is
  // already bound when `add` is true. The owner of the callback is `owner`, or the tag itself
  // when the tag names a window. Returns the script that was bound.
  std::string bind(const std::string& tag, const std::string& sequence, EventFn fn, bool add = true,
                   std::string_view owner = {});

  // One-shot timers and idle callbacks. With an owner window they are cancelled when it is
  // destroyed. cancel() of an id that has fired or was cancelled does nothing.
  TimerId after(int ms, Callback fn, std::string_view owner = {});
  TimerId after_idle(Callback fn, std::string_view owner = {});
  void cancel(TimerId id) noexcept;
  bool pending(TimerId id) const noexcept;
  // Timers and idle callbacks still waiting (all, or those of one owner).
  std::size_t pending_count(std::string_view owner = {}) const noexcept;

  // A global variable of a fresh name, unset when its owner is destroyed.
  std::string variable(std::string_view owner, std::string_view initial = {});
  std::string get_var(const std::string& name);
  void set_var(const std::string& name, std::string_view value);
  // Calls `fn` after every write of the global variable `name` until the owner is destroyed.
  void trace_write(const std::string& name, Callback fn, std::string_view owner);
  std::size_t trace_count(std::string_view owner = {}) const noexcept;

  // Runs `fn` when the window `path` is destroyed (before the resources of that window are
  // released). Windows that do not exist are ignored.
  void on_destroy(const std::string& path, Callback fn);
  // Images and named fonts deleted with their owner window.
  void own_image(const std::string& owner, const std::string& image);
  void own_font(const std::string& owner, const std::string& font);

  bool exists(const std::string& path) noexcept;
  // Gives the window `path` this geometry within its parent at once, as its geometry manager
  // would; false when there is no such window.
  bool move_resize(const std::string& path, int x, int y, int width, int height) noexcept;
  // Processes pending events: all of them, or only idle work.
  void update(bool idle_only = false);
  // Waits for the next event (a timer included) and handles it.
  void do_one_event();
  // Runs the event loop until every window is closed.
  void main_loop();

  // Background errors are written to this stream (standard error unless a test captures them).
  using ErrorSink = std::function<void(const std::string& text)>;
  void set_error_sink(ErrorSink sink);
  void report_error(const std::string& text) noexcept;

  struct Impl;

 private:
  Tcl_Interp* interp_ = nullptr;
  std::unique_ptr<Impl> impl_;
};

// The current interpreter; TclError when there is none yet.
Interp& interp();

}  // namespace tess::ui::tk
