/*
 * Wraps the process's single Tcl/Tk interpreter and routes Tcl's C callbacks to C++ functions.
 * Calls go out through call_obj, which turns a Tcl failure into TclError; callbacks come in
 * through the static procs of Impl, where exceptions from the C++ functions are caught before they
 * can unwind through Tcl's C frames. Impl keeps one OwnerRec per window path, made on first use by
 * owner() and emptied by release() when Tk reports the window destroyed. g_current links the C
 * callbacks to the live Interp, so it must stay set until the destructor has destroyed the main
 * window.
 */
#include "ui/tk/interp.hpp"

#include <tcl.h>
#include <tk.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <unordered_map>
#include <utility>

#include "core/paths.hpp"

namespace tess::ui::tk {

// --- Obj / Arg ----------------------------------------------------------------------------------

Obj::Obj(Tcl_Obj* obj) : obj_(obj) {
  if (obj_) Tcl_IncrRefCount(obj_);
}
Obj::Obj(const Obj& other) : Obj(other.obj_) {}
// The reference moves with the pointer, so the count is unchanged and the source is left empty.
Obj::Obj(Obj&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}
// The parameter is taken by value, so the swap hands the old reference to `other`, which drops it
// on return. Self-assignment works for the same reason.
Obj& Obj::operator=(Obj other) noexcept {
  std::swap(obj_, other.obj_);
  return *this;
}
Obj::~Obj() {
  if (obj_) Tcl_DecrRefCount(obj_);
}
std::string Obj::str() const {
  if (!obj_) return {};
  int len = 0;
  const char* s = Tcl_GetStringFromObj(obj_, &len);
  // The explicit length spares a second scan; the bytes are copied because they belong to the Tcl
  // value and may go with it.
  return std::string(s, static_cast<std::size_t>(len));
}

namespace {
// The new value has a reference count of zero. It must be handed at once to an owner that counts
// it, such as Obj, a Tcl list or the interpreter's result.
Tcl_Obj* new_string(std::string_view s) {
  return Tcl_NewStringObj(s.data(), static_cast<int>(s.size()));
}
}  // namespace

Arg::Arg(std::string_view text) : obj_(new_string(text)) {}
Arg::Arg(const char* text) : obj_(new_string(text)) {}
Arg::Arg(const std::string& text) : obj_(new_string(text)) {}
Arg::Arg(int value) : obj_(Tcl_NewWideIntObj(value)) {}
Arg::Arg(long value) : obj_(Tcl_NewWideIntObj(value)) {}
Arg::Arg(long long value) : obj_(Tcl_NewWideIntObj(value)) {}
Arg::Arg(double value) : obj_(Tcl_NewDoubleObj(value)) {}
Arg::Arg(const std::vector<std::string>& list) : obj_(Tcl_NewListObj(0, nullptr)) {
  // The list takes its own reference to each new element. Elements are added as values, so spaces
  // or brackets in an item need no quoting.
  for (const auto& item : list) Tcl_ListObjAppendElement(nullptr, obj_.get(), new_string(item));
}
Arg::Arg(const std::vector<double>& list) : obj_(Tcl_NewListObj(0, nullptr)) {
  for (double v : list) Tcl_ListObjAppendElement(nullptr, obj_.get(), Tcl_NewDoubleObj(v));
}
Arg::Arg(Obj obj) : obj_(std::move(obj)) {}

std::optional<long> Event::number(const std::string& field) {
  if (field.empty() || field == "??") return std::nullopt;
  char* end = nullptr;
  const long v = std::strtol(field.c_str(), &end, 10);
  if (end == field.c_str() || *end != '\0') return std::nullopt;
  return v;
}

// --- Impl ---------------------------------------------------------------------------------------

namespace {

using RawFn = std::function<int(Tcl_Interp*, int, Tcl_Obj* const*)>;

// Client data of one Tcl command, owned by Tcl and freed in command_delete. The function is held
// by shared_ptr so that a running call can outlive this record.
struct CommandRec {
  std::shared_ptr<RawFn> fn;
};

// Set once Tk has started and cleared by the destructor. structure_proc relies on it, since its
// client data carries only a window path.
Interp* g_current = nullptr;

}  // namespace

struct Interp::Impl {
  Interp* self = nullptr;
  Tcl_Interp* interp = nullptr;
  // One counter serves command names, variable names and timer ids, so a number is not shared
  // between them.
  std::uint64_t next_id = 1;
  ErrorSink sink;

  // Its address is the client data given to Tcl, so the record lives on the heap and stays put
  // when its unique_ptr moves into the map.
  struct TimerRec {
    Impl* impl = nullptr;
    TimerId id = 0;
    std::shared_ptr<Callback> fn;
    std::string owner;
    Tcl_TimerToken token = nullptr;
    bool idle = false;
  };
  std::map<TimerId, std::unique_ptr<TimerRec>> timers;

  struct TraceRec {
    Impl* impl = nullptr;
    std::string var;
    std::shared_ptr<Callback> fn;
  };

  // Everything that must go when one window goes. Entries may name things already deleted by other
  // means; release() tolerates that.
  struct OwnerRec {
    std::unique_ptr<std::string> path;  // client data of the destroy handler
    std::vector<std::string> commands;
    std::vector<std::string> destroy_commands;  // of <Destroy> bindings
    std::vector<TimerId> timers;
    std::vector<std::unique_ptr<TraceRec>> traces;
    std::vector<std::string> vars;
    std::vector<std::string> images;
    std::vector<std::string> fonts;
    std::vector<Callback> on_destroy;
  };
  std::unordered_map<std::string, OwnerRec> owners;

  std::string fresh_name(const char* prefix) {
    return std::string("::tess::") + prefix + std::to_string(next_id++);
  }

  // The window of a path, or nullptr.
  Tk_Window window(const std::string& path) {
    // Once the main window is destroyed there is nothing to resolve a path against, and every
    // lookup ends here.
    Tk_Window main = Tk_MainWindow(interp);
    if (main == nullptr) return nullptr;
    Tk_Window win = Tk_NameToWindow(interp, path.c_str(), main);
    // Tk leaves an error message in the interpreter when the name is unknown. It is cleared
    // because a missing window is an ordinary answer here, for example when a bind tag is a class
    // name.
    if (win == nullptr) Tcl_ResetResult(interp);
    return win;
  }

  // The record of an existing window, with its destroy handler installed; nullptr when no window
  // of that path exists.
  OwnerRec* owner(std::string_view path) {
    if (path.empty()) return nullptr;
    const std::string key(path);
    auto it = owners.find(key);
    if (it != owners.end()) return &it->second;
    Tk_Window win = window(key);
    if (win == nullptr) return nullptr;
    // References to elements of an unordered_map survive a rehash, so the pointer returned below
    // stays valid until release() erases the entry.
    OwnerRec& rec = owners[key];
    // The handler receives the address of this heap string, which does not change when the
    // OwnerRec itself is moved.
    rec.path = std::make_unique<std::string>(key);
    Tk_CreateEventHandler(win, StructureNotifyMask, &Impl::structure_proc, rec.path.get());
    return &rec;
  }

  static void structure_proc(ClientData cd, XEvent* event) {
    // StructureNotifyMask also delivers moves, resizes and map changes, which are ignored.
    if (event->type != DestroyNotify || g_current == nullptr) return;
    // Copied because release() frees the string behind `cd` together with the record.
    const std::string path = *static_cast<std::string*>(cd);
    g_current->impl_->release(path);
  }

  void release(const std::string& path) {
    auto it = owners.find(path);
    if (it == owners.end()) return;
    // The record leaves the map before any callback runs. A nested release() of this path then
    // finds nothing, and cancel() below cannot edit the timer list being walked, because
    // forget_timer no longer finds this owner.
    OwnerRec rec = std::move(it->second);
    owners.erase(it);
    // These run first, while the window's variables, commands, images and fonts are still
    // registered.
    for (auto& fn : rec.on_destroy) guarded(fn);
    for (TimerId id : rec.timers) cancel(id);
    for (auto& tr : rec.traces) {
      // Tcl finds the trace by flags, procedure and client data together, so all three must match
      // those in trace_write. It has to be removed before `rec` goes out of scope and frees the
      // TraceRec.
      Tcl_UntraceVar2(interp, tr->var.c_str(), nullptr, TCL_TRACE_WRITES | TCL_GLOBAL_ONLY, &Impl::trace_proc,
                      tr.get());
    }
    for (const auto& v : rec.vars) Tcl_UnsetVar2(interp, v.c_str(), nullptr, TCL_GLOBAL_ONLY);
    for (const auto& c : rec.commands) Tcl_DeleteCommand(interp, c.c_str());
    // Tk runs a window's own event handlers before its bindings, so the window's <Destroy>
    // bindings are still to come and must find their commands: those go at the next idle moment.
    if (!rec.destroy_commands.empty()) {
      // Scheduled only when the list was empty, so several windows destroyed in a row share one
      // idle call.
      if (doomed_commands.empty()) Tcl_DoWhenIdle(&Impl::delete_doomed, this);
      doomed_commands.insert(doomed_commands.end(), rec.destroy_commands.begin(), rec.destroy_commands.end());
    }
    for (const auto& img : rec.images) self->try_call({"image", "delete", img});
    for (const auto& f : rec.fonts) self->try_call({"font", "delete", f});
    Tcl_ResetResult(interp);
  }

  std::vector<std::string> doomed_commands;

  static void delete_doomed(ClientData cd) { static_cast<Impl*>(cd)->delete_doomed_now(); }
  void delete_doomed_now() {
    // When called directly by the destructor this removes the idle call still waiting; when run
    // from the idle call itself it has nothing to cancel.
    Tcl_CancelIdleCall(&Impl::delete_doomed, this);
    // The names are moved out first, so the walk does not touch the member list.
    const auto names = std::move(doomed_commands);
    doomed_commands.clear();
    for (const auto& c : names) Tcl_DeleteCommand(interp, c.c_str());
  }

  // Used for callbacks that have no Tcl caller to receive an error: timers, traces and destroy
  // hooks. Failures go to report_error and the event loop carries on.
  void guarded(const Callback& fn) {
    try {
      if (fn) fn();
    } catch (const std::exception& e) {
      self->report_error(std::string("Exception in Tk callback\n") + core::describe_error(e) + "\n");
    } catch (...) {
      self->report_error("Exception in Tk callback\nunknown error\n");
    }
  }

  // --- commands ---

  static int command_proc(ClientData cd, Tcl_Interp* ip, int objc, Tcl_Obj* const objv[]) {
    // A command may delete itself or destroy its owner window while running, which frees the
    // CommandRec; this copy keeps the function valid until it returns.
    std::shared_ptr<RawFn> fn = static_cast<CommandRec*>(cd)->fn;  // alive while running
    try {
      return (*fn)(ip, objc, objv);
    } catch (const std::exception& e) {
      Tcl_SetObjResult(ip, new_string(core::describe_error(e)));
      const std::string kind = core::error_kind(e);
      // The error code {TESS kind} carries the C++ error kind through Tcl, and bgerror() reads it
      // back if no script catches the error.
      Tcl_SetObjErrorCode(
          ip, Tcl_NewListObj(2, std::array<Tcl_Obj*, 2>{new_string("TESS"), new_string(kind)}.data()));
      return TCL_ERROR;
    } catch (...) {
      Tcl_SetObjResult(ip, new_string("unknown error"));
      return TCL_ERROR;
    }
  }
  static void command_delete(ClientData cd) { delete static_cast<CommandRec*>(cd); }

  // If owner_path is empty or names no window, the command is recorded nowhere and lasts until
  // delete_command() or the end of the interpreter. Destroy bindings go to their own list because
  // release() must delete them later than the others.
  std::string raw_command(RawFn fn, std::string_view owner_path, bool destroy_binding = false) {
    const std::string name = fresh_name("c");
    auto* rec = new CommandRec{std::make_shared<RawFn>(std::move(fn))};
    Tcl_CreateObjCommand(interp, name.c_str(), &Impl::command_proc, rec, &Impl::command_delete);
    if (OwnerRec* o = owner(owner_path))
      (destroy_binding ? o->destroy_commands : o->commands).push_back(name);
    return name;
  }

  // --- timers ---

  static void timer_proc(ClientData cd) {
    auto* rec = static_cast<TimerRec*>(cd);
    Impl* impl = rec->impl;
    std::shared_ptr<Callback> fn = rec->fn;
    // Forgetting comes before running, so pending() is already false inside the callback, and the
    // callback may cancel its own id or destroy its window without touching a live record.
    impl->forget_timer(rec->id);  // rec is gone from here on
    impl->guarded(*fn);
  }

  // Drops the bookkeeping only. Tcl must already have fired the timer or been told to cancel it,
  // since it holds a pointer to the record freed here.
  void forget_timer(TimerId id) {
    auto it = timers.find(id);
    if (it == timers.end()) return;
    if (!it->second->owner.empty()) {
      auto o = owners.find(it->second->owner);
      if (o != owners.end()) std::erase(o->second.timers, id);
    }
    timers.erase(it);
  }

  TimerId add_timer(int ms, Callback fn, std::string_view owner_path, bool idle) {
    auto rec = std::make_unique<TimerRec>();
    rec->impl = this;
    rec->id = next_id++;
    rec->fn = std::make_shared<Callback>(std::move(fn));
    rec->idle = idle;
    // Without an existing owner window the timer still runs, but only cancel() or the destructor
    // can stop it early.
    if (OwnerRec* o = owner(owner_path)) {
      rec->owner = std::string(owner_path);
      o->timers.push_back(rec->id);
    }
    if (idle)
      Tcl_DoWhenIdle(&Impl::timer_proc, rec.get());
    else
      rec->token = Tcl_CreateTimerHandler(ms < 0 ? 0 : ms, &Impl::timer_proc, rec.get());
    const TimerId id = rec->id;
    timers.emplace(id, std::move(rec));
    return id;
  }

  void cancel(TimerId id) {
    auto it = timers.find(id);
    if (it == timers.end()) return;
    // Tcl identifies an idle call by procedure and client data, and a timer by its token, so each
    // kind needs its own cancel function.
    if (it->second->idle)
      Tcl_CancelIdleCall(&Impl::timer_proc, it->second.get());
    else
      Tcl_DeleteTimerHandler(it->second->token);
    forget_timer(id);
  }

  // --- traces ---

  static char* trace_proc(ClientData cd, Tcl_Interp*, const char*, const char*, int flags) {
    if (flags & TCL_INTERP_DESTROYED) return nullptr;
    auto* rec = static_cast<TraceRec*>(cd);
    // The callback may destroy the window that owns the trace and so free `rec`; the copy keeps
    // the function alive.
    std::shared_ptr<Callback> fn = rec->fn;
    rec->impl->guarded(*fn);
    // A null result tells Tcl the trace succeeded, so a failing callback is reported but does not
    // make the variable write fail.
    return nullptr;
  }

  // --- background errors ---

  int bgerror(int objc, Tcl_Obj* const objv[]) {
    std::string message = objc > 1 ? Tcl_GetString(objv[1]) : "";
    std::string info;
    std::string kind = "TclError";
    if (objc > 2) {
      Tcl_Obj* value = nullptr;
      Tcl_Obj* key = Tcl_NewStringObj("-errorinfo", -1);
      // The lookup does not take over the key, so it is held here and released afterwards.
      Tcl_IncrRefCount(key);
      if (Tcl_DictObjGet(nullptr, objv[2], key, &value) == TCL_OK && value) info = Tcl_GetString(value);
      Tcl_DecrRefCount(key);
      key = Tcl_NewStringObj("-errorcode", -1);
      Tcl_IncrRefCount(key);
      if (Tcl_DictObjGet(nullptr, objv[2], key, &value) == TCL_OK && value) {
        int n = 0;
        Tcl_Obj** elems = nullptr;
        if (Tcl_ListObjGetElements(nullptr, value, &n, &elems) == TCL_OK && n == 2 &&
            std::string_view(Tcl_GetString(elems[0])) == "TESS")
          kind = Tcl_GetString(elems[1]);
      }
      Tcl_DecrRefCount(key);
    }
    std::string text = "Exception in Tk callback\n";
    text += info.empty() ? message : info;
    text += "\n";
    // The kind is added only where the trace does not already contain it, which avoids naming it
    // twice.
    if (kind != "TclError" && info.find(kind) == std::string::npos) text += "(" + kind + ")\n";
    self->report_error(text);
    return TCL_OK;
  }
};

// --- Interp -------------------------------------------------------------------------------------

Interp::Interp(const InterpOptions& options) : impl_(std::make_unique<Impl>()) {
  // Checked before any Tcl call, so a second attempt leaves the running interpreter untouched.
  if (g_current != nullptr) throw TclError("a Tcl interpreter already exists in this process");
  std::string exe;
  // The program path is optional here: if it cannot be found, `exe` stays empty and startup
  // continues.
  try {
    exe = core::program_path();
  } catch (const std::exception&) {
  }
  Tcl_FindExecutable(exe.empty() ? nullptr : exe.c_str());
  interp_ = Tcl_CreateInterp();
  impl_->self = this;
  impl_->interp = interp_;

  // Tk_Init reads argv for the application name and class, so these variables must be set before
  // it runs. argc is 4 for the two options and their two values.
  Tcl_SetVar2Ex(interp_, "argv0", nullptr, new_string(options.app_name), TCL_GLOBAL_ONLY);
  Arg argv(std::vector<std::string>{"-name", options.app_name, "-class", options.app_class});
  Tcl_SetVar2Ex(interp_, "argv", nullptr, argv.get(), TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp_, "argc", nullptr, Tcl_NewIntObj(4), TCL_GLOBAL_ONLY);

  auto fail = [this]() {
    // The message is copied before the interpreter that holds it is deleted. The destructor does
    // not run for a constructor that throws, so the interpreter is deleted here.
    const std::string message = Tcl_GetStringResult(interp_);
    Tcl_DeleteInterp(interp_);
    interp_ = nullptr;
    throw TclError(message);
  };
  if (Tcl_Init(interp_) != TCL_OK) fail();
  if (Tk_Init(interp_) != TCL_OK) fail();
  // Set only after both libraries have started, so a failed start leaves the slot empty and
  // another Interp can be tried.
  g_current = this;

  // Tcl refuses to create a variable in a namespace that does not exist, so ::tess must come
  // before the first variable().
  call({"namespace", "eval", "::tess", ""});
  if (options.withdrawn) call({"wm", "withdraw", "."});
  const std::string bg = impl_->raw_command(
      [this](Tcl_Interp*, int objc, Tcl_Obj* const objv[]) { return impl_->bgerror(objc, objv); }, {});
  call({"interp", "bgerror", "", bg});
}

Interp::~Interp() {
  if (interp_ != nullptr) {
    // Destroying "." releases every owned resource through the destroy handlers.
    try_call({"destroy", "."});
    while (!impl_->timers.empty()) impl_->cancel(impl_->timers.begin()->first);
    // No event loop will run the idle call any more, so the postponed deletions are done now,
    // while the interpreter still exists.
    impl_->delete_doomed_now();
    Tcl_DeleteInterp(interp_);
  }
  if (g_current == this) g_current = nullptr;
}

Interp* Interp::current() noexcept {
  return g_current;
}

Interp& interp() {
  if (g_current == nullptr) throw TclError("no Tk interpreter yet");
  return *g_current;
}

Obj Interp::call_obj(const Args& argv) {
  std::vector<Tcl_Obj*> objv;
  objv.reserve(argv.size());
  // These pointers are borrowed; `argv` holds the references and outlives the evaluation.
  for (const auto& a : argv) objv.push_back(a.get());
  const int rc = Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
  if (rc == TCL_ERROR) {
    const std::string message = Tcl_GetStringResult(interp_);
    Tcl_ResetResult(interp_);
    throw TclError(message);
  }
  // Obj takes its reference before the reset below, which drops the interpreter's own.
  Obj result(Tcl_GetObjResult(interp_));
  Tcl_ResetResult(interp_);
  return result;
}

std::string Interp::call(const Args& argv) {
  return call_obj(argv).str();
}
std::string Interp::call(std::initializer_list<Arg> argv) {
  return call(Args(argv));
}

long Interp::call_int(std::initializer_list<Arg> argv) {
  Obj r = call_obj(Args(argv));
  long v = 0;
  // Tk may answer with a floating-point text where a whole number is wanted. The fallback cuts the
  // fraction toward zero, so "12.7" gives 12 and "-3.5" gives -3.
  if (Tcl_GetLongFromObj(interp_, r.get(), &v) != TCL_OK) {
    double d = 0;
    Tcl_ResetResult(interp_);
    if (Tcl_GetDoubleFromObj(interp_, r.get(), &d) != TCL_OK) {
      Tcl_ResetResult(interp_);
      throw TclError("expected integer but got \"" + r.str() + "\"");
    }
    v = static_cast<long>(d);
  }
  return v;
}

double Interp::call_double(std::initializer_list<Arg> argv) {
  Obj r = call_obj(Args(argv));
  double v = 0;
  if (Tcl_GetDoubleFromObj(interp_, r.get(), &v) != TCL_OK) {
    Tcl_ResetResult(interp_);
    throw TclError("expected floating-point number but got \"" + r.str() + "\"");
  }
  return v;
}

std::vector<std::string> Interp::call_list(std::initializer_list<Arg> argv) {
  Obj r = call_obj(Args(argv));
  int n = 0;
  Tcl_Obj** elems = nullptr;
  if (Tcl_ListObjGetElements(interp_, r.get(), &n, &elems) != TCL_OK) {
    Tcl_ResetResult(interp_);
    throw TclError("not a list: " + r.str());
  }
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(n));
  // The element array belongs to the value held by `r`, so the texts are copied out before it is
  // released.
  for (int i = 0; i < n; ++i) out.emplace_back(Tcl_GetString(elems[i]));
  return out;
}

std::vector<std::string> Interp::split_list(std::string_view list) {
  // Only parses the text as a list; nothing in it is evaluated.
  Obj o(new_string(list));
  int n = 0;
  Tcl_Obj** elems = nullptr;
  if (Tcl_ListObjGetElements(interp_, o.get(), &n, &elems) != TCL_OK) {
    const std::string message = Tcl_GetStringResult(interp_);
    Tcl_ResetResult(interp_);
    throw TclError(message);
  }
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(Tcl_GetString(elems[i]));
  return out;
}

bool Interp::try_call(std::initializer_list<Arg> argv) noexcept {
  return try_call(Args(argv));
}
bool Interp::try_call(const Args& argv) noexcept {
  try {
    call_obj(argv);
    return true;
  } catch (...) {
    return false;
  }
}

std::string Interp::command(CommandFn fn, std::string_view owner) {
  return impl_->raw_command(
      [fn = std::move(fn)](Tcl_Interp* ip, int objc, Tcl_Obj* const objv[]) {
        std::vector<std::string> args;
        args.reserve(static_cast<std::size_t>(objc > 0 ? objc - 1 : 0));
        // objv[0] is the command's own name, so arguments start at 1.
        for (int i = 1; i < objc; ++i) args.emplace_back(Tcl_GetString(objv[i]));
        // The function may itself call into Tcl and change the interpreter's result, so the result
        // is set only after it returns.
        const std::string result = fn(args);
        Tcl_SetObjResult(ip, new_string(result));
        return TCL_OK;
      },
      owner);
}

void Interp::delete_command(const std::string& name) noexcept {
  Tcl_DeleteCommand(interp_, name.c_str());
}

std::string Interp::bind(const std::string& tag, const std::string& sequence, EventFn fn, bool add,
                         std::string_view owner) {
  const std::string name = impl_->raw_command(
      [fn = std::move(fn)](Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
        Event e;
        // The order must match the %-fields in the script below: the first argument fills
        // `widget`, the eleventh `data`.
        std::string* fields[] = {&e.widget, &e.x,   &e.y,     &e.x_root, &e.y_root, &e.width,
                                 &e.height, &e.num, &e.delta, &e.keysym, &e.data};
        for (int i = 1; i < objc && i <= 11; ++i) *fields[i - 1] = Tcl_GetString(objv[i]);
        // TCL_BREAK stops Tk from running the scripts of the window's remaining bind tags for this
        // event.
        return fn(e) == Flow::Break ? TCL_BREAK : TCL_OK;
      },
      owner.empty() ? std::string_view(tag) : owner, sequence == "<Destroy>");
  // Only our own command name and Tk's %-fields go into the script; %-substitution quotes each
  // field as a list element, so event data cannot become code either.
  const std::string script = name + " %W %x %y %X %Y %w %h %b %D %K %d";
  // The leading "+" makes Tk append to the existing binding instead of replacing it; the returned
  // script does not include it.
  call({"bind", tag, sequence, add ? "+" + script : script});
  return script;
}

TimerId Interp::after(int ms, Callback fn, std::string_view owner) {
  return impl_->add_timer(ms, std::move(fn), owner, false);
}
TimerId Interp::after_idle(Callback fn, std::string_view owner) {
  return impl_->add_timer(0, std::move(fn), owner, true);
}
void Interp::cancel(TimerId id) noexcept {
  impl_->cancel(id);
}
bool Interp::pending(TimerId id) const noexcept {
  return impl_->timers.count(id) != 0;
}
std::size_t Interp::pending_count(std::string_view owner) const noexcept {
  // An empty owner means all timers, including those that have no owner window.
  if (owner.empty()) return impl_->timers.size();
  std::size_t n = 0;
  for (const auto& [id, rec] : impl_->timers)
    if (rec->owner == owner) ++n;
  return n;
}

std::string Interp::variable(std::string_view owner, std::string_view initial) {
  const std::string name = impl_->fresh_name("v");
  // Set before it is recorded, so a failed write leaves no name in the owner's list. With no such
  // owner window the variable stays until the interpreter ends.
  set_var(name, initial);
  if (auto* o = impl_->owner(owner)) o->vars.push_back(name);
  return name;
}

std::string Interp::get_var(const std::string& name) {
  Tcl_Obj* v = Tcl_GetVar2Ex(interp_, name.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  if (v == nullptr) {
    const std::string message = Tcl_GetStringResult(interp_);
    Tcl_ResetResult(interp_);
    throw TclError(message);
  }
  return Obj(v).str();
}

void Interp::set_var(const std::string& name, std::string_view value) {
  // Write traces run inside this call, so callbacks added by trace_write have finished when it
  // returns.
  if (Tcl_SetVar2Ex(interp_, name.c_str(), nullptr, new_string(value), TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG) ==
      nullptr) {
    const std::string message = Tcl_GetStringResult(interp_);
    Tcl_ResetResult(interp_);
    throw TclError(message);
  }
}

void Interp::trace_write(const std::string& name, Callback fn, std::string_view owner) {
  auto* o = impl_->owner(owner);
  // An owner is required here, because its record is what keeps the TraceRec alive and later
  // removes the trace.
  if (o == nullptr) throw TclError("bad window path name \"" + std::string(owner) + "\"");
  auto rec = std::make_unique<Impl::TraceRec>();
  rec->impl = impl_.get();
  rec->var = name;
  rec->fn = std::make_shared<Callback>(std::move(fn));
  if (Tcl_TraceVar2(interp_, name.c_str(), nullptr, TCL_TRACE_WRITES | TCL_GLOBAL_ONLY, &Impl::trace_proc,
                    rec.get()) != TCL_OK) {
    const std::string message = Tcl_GetStringResult(interp_);
    Tcl_ResetResult(interp_);
    throw TclError(message);
  }
  // Stored only once Tcl has accepted the trace; on failure the unique_ptr frees the record.
  o->traces.push_back(std::move(rec));
}

std::size_t Interp::trace_count(std::string_view owner) const noexcept {
  std::size_t n = 0;
  for (const auto& [path, rec] : impl_->owners)
    if (owner.empty() || path == owner) n += rec.traces.size();
  return n;
}

void Interp::on_destroy(const std::string& path, Callback fn) {
  if (auto* o = impl_->owner(path)) o->on_destroy.push_back(std::move(fn));
}
void Interp::own_image(const std::string& owner, const std::string& image) {
  // release() deletes images and fonts through try_call, so one that is already gone does no harm.
  if (auto* o = impl_->owner(owner)) o->images.push_back(image);
}
void Interp::own_font(const std::string& owner, const std::string& font) {
  if (auto* o = impl_->owner(owner)) o->fonts.push_back(font);
}

bool Interp::exists(const std::string& path) noexcept {
  try {
    // An error from winfo, as after the application is destroyed, counts as "does not exist".
    return call({"winfo", "exists", path}) == "1";
  } catch (...) {
    return false;
  }
}

bool Interp::move_resize(const std::string& path, int x, int y, int width, int height) noexcept {
  Tk_Window win = impl_->window(path);
  if (win == nullptr) return false;
  Tk_MoveResizeWindow(win, x, y, width, height);
  return true;
}

// A full update may run arbitrary callbacks, so windows and timers known before the call may be
// gone after it.
void Interp::update(bool idle_only) {
  if (idle_only)
    call({"update", "idletasks"});
  else
    call({"update"});
}

void Interp::do_one_event() {
  Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

void Interp::main_loop() {
  Tk_MainLoop();
}

// An empty sink restores output to standard error.
void Interp::set_error_sink(ErrorSink sink) {
  impl_->sink = std::move(sink);
}

// Called from within exception handlers, so it lets nothing escape. If the sink throws, the text
// is dropped and not written to standard error.
void Interp::report_error(const std::string& text) noexcept {
  try {
    if (impl_->sink) {
      impl_->sink(text);
      return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  } catch (...) {
  }
}

}  // namespace tess::ui::tk
