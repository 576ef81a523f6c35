/*
 * Runs the main window from its first geometry to its end. The constructor loads the language and
 * fonts, creates the input variables, restores the last session and only then builds the widgets.
 * Size events then drive the font scale, the top gap and a single first layout, while repaint is
 * held back by a nested counter that flush_frame() releases. A language switch destroys every
 * child of the root and builds them again, so values cached about old widgets must be reset with
 * them. Late callbacks are stopped by `closing` and by the `alive_` token.
 */
#include "ui/window/app.hpp"

#include <algorithm>
#include <cmath>

#include "core/unicode.hpp"
#include "ui/platform/resource_paths.hpp"
#include "ui/platform/window_icon.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/texts/strings.hpp"
#include "ui/tk/fonts.hpp"
#include "ui/tk/icons.hpp"
#include "ui/widgets/modal_shell.hpp"
#include "ui/widgets/round_card.hpp"
#include "ui/widgets/scroll_area.hpp"
#include "ui/widgets/wheel.hpp"
#include "ui/window/layout.hpp"

namespace tess::ui::window {

namespace {

constexpr const char* ICON_PHOTO = "tess_window_icon";

}  // namespace

// --- PausedPaint --------------------------------------------------------------------------------

PausedPaint::PausedPaint(App& app) : app_(&app) {
  // freeze_paint() raises the depth before it touches the window, so the block is counted even
  // when that call throws, and the destructor's decrement still has its partner.
  try {
    app_->freeze_paint(true);
  } catch (const std::exception&) {
  }
}

PausedPaint::~PausedPaint() {
  try {
    app_->freeze_paint(false);
  } catch (const std::exception&) {
    // An exception must not leave a destructor, as that would end the program. If the normal
    // release fails, the gate is forced open so that the depth cannot stay above zero.
    try {
      app_->thaw_paint();
    } catch (const std::exception&) {
    }
  }
}

// --- construction -------------------------------------------------------------------------------

App::App(std::string root_path, std::string version_text)
    : root(std::move(root_path)), version(std::move(version_text)) {
  tk::Interp& tcl = ip();
  lang = load_lang();
  fonts = std::make_unique<tk::Fonts>(root);
  fonts->rebuild(lang);

  // The inputs live in Tk variables owned by the root, so they survive every rebuild.
  spec_key = tcl.variable(root, "APA-Student");
  school_template = tcl.variable(root, "");
  ai_json = tcl.variable(root, "");
  docx_path = tcl.variable(root, "");
  // Unlike the other inputs this one is a C++ value, an empty dict until something is filled in;
  // as a member it survives a rebuild too.
  questionnaire_data = core::Value(core::Dict{});
  source_mode = tcl.variable(root, "src_apa_student");
  school_ref_style = tcl.variable(root, "");
  // Needs the variables above to exist, and comes before build() so that the widgets are created
  // with the restored inputs in place.
  restore_last_session();

  screen_w = static_cast<int>(tcl.call_int({"winfo", "screenwidth", root}));
  screen_h = static_cast<int>(tcl.call_int({"winfo", "screenheight", root}));
  tcl.call({"wm", "title", root, "Tessaline Pro"});
  // The qualifier is needed: inside the class the plain name means the member string, which hides
  // the function.
  const StartGeometry g = window::start_geometry(screen_w, screen_h);
  start_geometry = g.text();
  tcl.call({"wm", "geometry", root, start_geometry});
  tcl.call({"wm", "minsize", root, g.min_w, g.min_h});
  apply_window_icon();

  tcl.bind(root, "<Configure>", on_event([](App& a, const tk::Event&) { a.on_resize(); }), false);
  tcl.bind(root, "<Destroy>", on_event([](App& a, const tk::Event& e) { a.on_destroy(&e); }), true);
  try {
    tcl.bind(root, "<Map>", on_event([](App& a, const tk::Event& e) { a.on_window_mapped(&e); }), false);
  } catch (const std::exception&) {
  }
  // Errors that escape a Tk callback go to the interpreter's reporter: standard error, one block
  // per error, never a dialog (a modal box raised from a failing callback would hang the window).
  try {
    widgets::bind_wheel(root, on_event([](App& a, const tk::Event& e) { a.on_wheel(e); }), root);
  } catch (const std::exception&) {
  }

  build();
  // One more pass shortly after the start, in case the size was not final during the build. The id
  // is kept so that closing the window can cancel the timer.
  resize_after = tcl.after(120, guarded([](App& a) { a.on_resize(); }), root);
}

App::~App() {
  // Goes first: handlers that hold a weak reference to this token stop using the object from here
  // on.
  alive_.reset();
  // The interpreter may already be gone at this point, so it is asked for as a pointer and there
  // is nothing to undo when it is null.
  tk::Interp* tcl = tk::Interp::current();
  if (tcl == nullptr) return;
  closing = true;
  if (resize_after) tcl->cancel(*resize_after);
  // The root may outlive this object (a test's toplevel): its handlers must not call back.
  for (const char* seq : {"<Configure>", "<Destroy>", "<Map>", "<MouseWheel>", "<Button-4>", "<Button-5>"})
    tcl->try_call({"bind", root, seq, ""});
}

tk::Interp& App::ip() const {
  return tk::interp();
}

std::string App::tr(std::string_view key, const std::vector<core::Value>& args) const {
  return tt(lang, key, args);
}

std::string App::render(const TextSpec& spec) const {
  return tr(spec.key, spec.args);
}

std::string App::sep() const {
  return lang == "zh" ? "\xEF\xBD\x9C" : "|";
}

std::string App::child(std::string_view name) const {
  // The main window's path is itself a dot, so joining with another would give "..name". Root "."
  // gives ".name" and root ".top" gives ".top.name".
  return root == "." ? core::concat({".", name}) : core::concat({root, ".", name});
}

const std::string& App::font(std::string_view role) const {
  return (*fonts)[role];
}

// --- window-level events ------------------------------------------------------------------------

void App::on_destroy(const tk::Event* e) {
  // A binding on a toplevel also receives the events of the widgets inside it. Without this test,
  // destroying the children in set_lang() would mark the whole application as closing.
  if (e != nullptr && e->widget != root) return;
  closing = true;
  if (resize_after) {
    ip().cancel(*resize_after);
    resize_after.reset();
  }
}

void App::on_wheel(const tk::Event& e) {
  if (auto area = main_scroll.lock()) area->handle_wheel(e);
}

void App::on_resize() {
  if (closing) return;
  place_header();
  int w = 0;
  try {
    w = static_cast<int>(ip().call_int({"winfo", "width", root}));
  } catch (const std::exception&) {
    return;
  }
  // Tk reports a width of 1 until a window has been laid out, so a tiny value means there is no
  // real size yet.
  if (!first_layout_done && w > 2) {
    // Set before the layout, since the layout can cause new size events that lead back here.
    first_layout_done = true;
    try {
      relayout_all();
    } catch (const std::exception&) {
    }
  }
  const double factor = fonts->scale_for_width(w);
  // Compared with the last scale applied, not the last one seen, so small steps add up: from 1.00,
  // a factor of 1.015 is skipped and 1.03 is applied. An empty last_scale forces the update.
  if (!last_scale || std::fabs(factor - *last_scale) >= 0.02) {
    last_scale = factor;
    fonts->apply_scale(factor);
  }
  try {
    auto area = main_scroll.lock();
    if (!area) return;
    const int gap = top_gap();
    // Re-packing with the same padding changes nothing on screen but costs a pass of the packer;
    // this runs for every <Configure> inside the window.
    if (applied_top_gap_ == gap) return;
    ip().call(
        {"pack", "configure", area->path(), "-pady", std::vector<std::string>{std::to_string(gap), "0"}});
    // Recorded only after the call has succeeded, so a failed attempt is repeated at the next size
    // event.
    applied_top_gap_ = gap;
  } catch (const std::exception&) {
  }
}

void App::schedule_first_layout() {
  if (first_layout_flushed) return;
  int w = 0;
  try {
    w = static_cast<int>(ip().call_int({"winfo", "width", root}));
  } catch (const std::exception&) {
    w = 0;
  }
  // No usable width yet, or it could not be read: look again in 30 ms.
  if (w <= 2) {
    ip().after(30, guarded([](App& a) { a.schedule_first_layout(); }), root);
    return;
  }
  if (!first_layout_done) {
    first_layout_done = true;
    try {
      relayout_all();
    } catch (const std::exception&) {
    }
  }
  // Set before the flush, because the flush handles pending events and timers and could enter this
  // method again.
  first_layout_flushed = true;
  flush_frame();
  if (first_frame_cb) {
    // Taken out and cleared before the call, so it runs once and may itself register another. The
    // explicit null is needed because a moved-from std::function has no defined content.
    auto cb = std::move(first_frame_cb);
    first_frame_cb = nullptr;
    try {
      cb();
    } catch (const std::exception&) {
    }
  }
}

void App::on_first_frame_ready(std::function<void()> cb) {
  // A second registration replaces the first. It has to happen before the first layout is flushed,
  // since schedule_first_layout() returns at once after that.
  first_frame_cb = std::move(cb);
}

// --- layout convergence -------------------------------------------------------------------------

void App::relayout_all() {
  // One block covers both passes, so the state between them is not painted. The second pass runs
  // only if the first left the content short of height, and there is never a third.
  PausedPaint block(*this);
  relayout_pass();
  if (area_needs_more_height()) relayout_pass();
}

void App::relayout_pass() {
  // Works on a copy, so a card added to or removed from the list during a refresh cannot
  // invalidate the loop. Each refresh has its own try, so one failure does not keep the others
  // from being laid out.
  const auto cards = extra_cards;
  for (const auto& weak : cards) {
    if (auto card = weak.lock()) try {
        card->refresh();
      } catch (const std::exception&) {
      }
  }
  for (const auto* weak : {&left_card, &right_card}) {
    if (auto card = weak->lock()) try {
        card->refresh();
      } catch (const std::exception&) {
      }
  }
  // Comes last, so that the scroll area measures the cards at their new sizes.
  if (auto area = main_scroll.lock()) try {
      area->refresh_layout();
    } catch (const std::exception&) {
    }
}

bool App::area_needs_more_height() {
  auto area = main_scroll.lock();
  if (!area) return false;
  try {
    // Compares the height the content has now with the height it asks for. If either cannot be
    // read, the answer is no and the second pass is left out.
    const int pinned = static_cast<int>(ip().call_int({"winfo", "height", area->inner()}));
    const int natural = static_cast<int>(ip().call_int({"winfo", "reqheight", area->inner()}));
    return needs_more_height(pinned, natural);
  } catch (const std::exception&) {
    return false;
  }
}

// --- repaint gate -------------------------------------------------------------------------------
// X11 cannot hold back a toplevel's repaint, so the gate is the depth counter alone: blocks still
// nest and pair up, and the frame flush still settles geometry and drawing in one go.

void App::freeze_paint(bool freeze) {
  const int depth = paint_depth;
  if (freeze) {
    // Only the outermost block switches redraw: two nested blocks take the depth 0, 1, 2, 1, 0,
    // and the window is touched at the first and last step.
    paint_depth = depth + 1;
    if (depth > 0) return;
    paint_frozen = true;
    platform::set_redraw(root, false);
    return;
  }
  // flush_frame() inside an open block already sets the depth to 0. The block's own release then
  // stays at 0 instead of going negative, and thaws once more.
  paint_depth = std::max(0, depth - 1);
  if (paint_depth > 0) return;
  thaw_paint();
}

void App::thaw_paint() {
  paint_depth = 0;
  paint_frozen = false;
  platform::set_redraw(root, true);
}

void App::freeze_win_paint(const std::string& win, bool freeze, bool /*redraw*/) {
  // Has no depth counter: the last call decides, so nested use on one window does not pair up.
  platform::set_redraw(win, !freeze);
}

void App::flush_frame() {
  // The gate has to open before the updates, or the window would be told to draw while redraw is
  // off. The full update also handles waiting input, so callers must expect other handlers to run
  // inside this call.
  thaw_paint();
  ip().try_call({"update", "idletasks"});
  // Idle callbacks may have closed the window, so the flag is read again before events are
  // handled.
  if (closing) return;
  ip().try_call({"update"});
}

// --- busy flag and language switch --------------------------------------------------------------

void App::set_busy(bool value) {
  busy = value;
  if (closing) return;
  {
    // The braces end the block before flush_frame(), so the synchronised widgets appear in one
    // repaint.
    PausedPaint block(*this);
    sync_ui();
  }
  flush_frame();
}

void App::set_lang(const std::string& code) {
  if (code == lang || !is_lang(code)) return;
  // A click on the language link that was queued while a check or fix started reaches this
  // point inside the run's frame flush; rebuilding then would pull every widget from under it.
  if (refuse_while_busy()) return;
  save_lang(code);
  lang = code;
  fonts->rebuild(lang);
  close_popups();
  std::optional<std::string> geo;
  try {
    const long x = ip().call_int({"winfo", "x", root});
    const long y = ip().call_int({"winfo", "y", root});
    const long w = ip().call_int({"winfo", "width", root});
    const long h = ip().call_int({"winfo", "height", root});
    // Width, height, x and y in Tk's form, such as 1200x800+40+30. A negative x of -8 gives "+-8",
    // which Tk accepts as a place beyond the left edge.
    geo = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
  } catch (const std::exception&) {
  }
  for (const auto& w : ip().call_list({"winfo", "children", root})) ip().call({"destroy", w});
  // Both values describe widgets that no longer exist. If kept, on_resize() would find them
  // unchanged and leave the new scroll area without its top gap.
  last_scale.reset();
  applied_top_gap_.reset();
  build();
  on_resize();
  // on_resize() lays the cards out only the first time, so new widgets need this explicit call.
  relayout_all();
  try {
    sync_ui();
  } catch (const std::exception&) {
  }
  ip().try_call({"update", "idletasks"});
  if (geo) {
    try {
      ip().call({"wm", "geometry", root, *geo});
      on_resize();
    } catch (const std::exception&) {
    }
    try {
      // The geometry is set again once Tk is idle, after pending layout work. The text is copied
      // into the callback because the local is gone by then.
      ip().after_idle(guarded([g = *geo](App& a) {
                        try {
                          a.ip().call({"wm", "geometry", a.root, g});
                          a.on_resize();
                        } catch (const std::exception&) {
                        }
                      }),
                      root);
    } catch (const std::exception&) {
    }
  } else {
    try {
      on_resize();
    } catch (const std::exception&) {
    }
  }
}

void App::ignore_input_while_busy(const std::string& widget) {
  for (const char* sequence : {"<ButtonPress-1>", "<KeyPress>"})
    ip().bind(widget, sequence, [alive = std::weak_ptr<bool>(alive_), self = this](const tk::Event&) {
      return alive.lock() && self->busy ? tk::Flow::Break : tk::Flow::Continue;
    });
}

// --- popups -------------------------------------------------------------------------------------

void App::track(const std::string& win) {
  popups.push_back(win);
  // Closing from the title bar goes through close_one(), so the list of popups stays in step with
  // the windows.
  const std::string cmd = ip().command(
      [alive = std::weak_ptr<bool>(alive_), self = this, win](const std::vector<std::string>&) {
        if (alive.lock()) self->close_one(win);
        return std::string();
      },
      win);
  ip().call({"wm", "protocol", win, "WM_DELETE_WINDOW", cmd});
}

void App::close_one(const std::string& win) {
  if (auto it = std::find(popups.begin(), popups.end(), win); it != popups.end()) popups.erase(it);
  ip().try_call({"destroy", win});
}

void App::close_popups() {
  // close_one() erases from popups, which would invalidate a loop over the list itself.
  const auto copy = popups;
  for (const auto& win : copy) close_one(win);
}

void App::center(const std::string& win, int w, int h) {
  try {
    const int rx = static_cast<int>(ip().call_int({"winfo", "rootx", root}));
    const int ry = static_cast<int>(ip().call_int({"winfo", "rooty", root}));
    const int rw = static_cast<int>(ip().call_int({"winfo", "width", root}));
    const int rh = static_cast<int>(ip().call_int({"winfo", "height", root}));
    ip().call({"wm", "geometry", win, popup_geometry(w, h, rx, ry, rw, rh)});
  } catch (const std::exception&) {
    // Without the root's position the popup still gets its size, and its place is left to the
    // window manager.
    ip().call({"wm", "geometry", win, std::to_string(w) + "x" + std::to_string(h)});
  }
}

// --- window icon --------------------------------------------------------------------------------
// Only the portable route exists here: icon.png as the default icon photo of every toplevel.

void App::apply_window_icon() {
  try {
    if (const auto png = platform::find_window_icon()) {
      try {
        // Removes a photo left under this name so that the load starts fresh; on a first run there
        // is none, and the failure is ignored.
        ip().try_call({"image", "delete", ICON_PHOTO});
        tk::load_png_photo(*png, ICON_PHOTO, 0);
        window_icon = ICON_PHOTO;
        ip().call({"wm", "iconphoto", root, "-default", ICON_PHOTO});
      } catch (const std::exception&) {
        // An empty value tells reapply_window_icon() to load the photo again in one of the later
        // tries.
        window_icon.reset();
      }
    }
  } catch (const std::exception&) {
  }
  for (int ms : {0, 60, 300, 1200}) {
    try {
      ip().after(ms, guarded([](App& a) { a.reapply_window_icon(); }), root);
    } catch (const std::exception&) {
    }
  }
}

void App::reapply_window_icon() {
  if (closing) return;
  try {
    const auto png = platform::find_window_icon();
    if (!png) return;
    if (!window_icon) {
      tk::load_png_photo(*png, ICON_PHOTO, 0);
      window_icon = ICON_PHOTO;
    }
    ip().call({"wm", "iconphoto", root, "-default", *window_icon});
  } catch (const std::exception&) {
  }
}

void App::on_window_mapped(const tk::Event* e) {
  if (e != nullptr && e->widget != root) return;
  reapply_window_icon();
}

// --- display scale and dialog fitting -----------------------------------------------------------

double App::ui_scale() {
  try {
    return ui_scale_for(ip().call_double({"winfo", "fpixels", root, "1i"}));
  } catch (const std::exception&) {
    return 1.0;
  }
}

std::optional<platform::DisplaySnapshot> App::snap_display() {
  try {
    return platform::snapshot(root);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void App::heal_display(const std::optional<platform::DisplaySnapshot>& snap) {
  // Pairs with snap_display(): a snapshot that could not be taken arrives empty, and nothing is
  // restored.
  if (!snap) return;
  try {
    platform::restore_if_drifted(root, snap);
  } catch (const std::exception&) {
  }
}

void App::fit_modal(widgets::ModalShell& win, int width) {
  auto& tcl = ip();
  try {
    const std::string& w = win.path();
    // Requested sizes are only current after the pending geometry work is done, so this comes
    // before every measurement.
    tcl.call({"update", "idletasks"});
    ModalFit fit;
    fit.need = static_cast<int>(tcl.call_int({"winfo", "reqheight", win.inner()})) + 6;
    if (win.sticky()) {
      try {
        // The button bar is not part of the inner frame's height. With 300 inside and a bar of 50,
        // the need is 300 + 6 + 50 = 356; if the bar cannot be measured it stays at 306.
        fit.need += static_cast<int>(tcl.call_int({"winfo", "reqheight", win.button_bar()}));
      } catch (const std::exception&) {
      }
    }
    fit.screen_h = static_cast<int>(tcl.call_int({"winfo", "screenheight", root}));
    fit.x = static_cast<int>(tcl.call_int({"winfo", "x", w}));
    fit.y = static_cast<int>(tcl.call_int({"winfo", "y", w}));
    // One value is the top of the content and the other the top of the window's frame, so the
    // difference is the title bar: 130 - 100 gives 30.
    fit.title_h = static_cast<int>(tcl.call_int({"winfo", "rooty", w})) - fit.y;
    tcl.call({"wm", "geometry", w, fit_modal_geometry(width, fit)});
    win.refresh_layout();
  } catch (const std::exception&) {
  }
}

}  // namespace tess::ui::window
