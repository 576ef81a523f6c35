/*
 * Embeds a content frame in a canvas and scrolls it through the canvas's yview. relayout()
 * compares the content's natural height with the view and records the answer in bar_needed_, which
 * the pointer, wheel and scroll handlers test before they reveal the bar or restart its countdown.
 * Revealing and hiding share one timer id, and an old timer is cancelled before a new one starts.
 * The canvas reports its position back through on_scroll(), which moves the scrollbar's thumb.
 */
#include "ui/widgets/scroll_area.hpp"

#include <algorithm>
#include <unordered_map>

#include "ui/widgets/wheel.hpp"
#include "ui/widgets/widget.hpp"

namespace tess::ui::widgets {

namespace {
// Holds no ownership: an area lives through the reference kept with its window, and at() erases an
// entry it finds expired.
std::unordered_map<std::string, std::weak_ptr<ScrollArea>>& live_areas() {
  static std::unordered_map<std::string, std::weak_ptr<ScrollArea>> map;
  return map;
}
}  // namespace

std::shared_ptr<ScrollArea> ScrollArea::at(const std::string& path) {
  auto& map = live_areas();
  auto it = map.find(path);
  if (it == map.end()) return nullptr;
  auto obj = it->second.lock();
  if (!obj) map.erase(it);
  return obj;
}

std::shared_ptr<ScrollArea> ScrollArea::create(const std::string& path, std::string_view bg_view) {
  auto& ip = tk::interp();
  const std::string bg(bg_view);
  std::shared_ptr<ScrollArea> a(new ScrollArea());
  ip.call({"frame", path, "-background", bg});
  a->path_ = path;
  a->cv_ = path + ".cv";
  a->vsb_ = path + ".vsb";
  const std::string scroll_cmd = scroll_command(a, path);
  // A scroll increment of 1 makes one Tk "unit" equal one pixel; handle_wheel() depends on this
  // when it passes pixels as units.
  ip.call({"canvas", a->cv_, "-background", bg, "-highlightthickness", 0, "-borderwidth", 0, "-width", 1,
           "-height", 1, "-yscrollincrement", 1, "-yscrollcommand", scroll_cmd});
  // The bar is created but not packed. reveal_bar() places it over the canvas, so showing it does
  // not narrow the content.
  ip.call({"ttk::scrollbar", a->vsb_, "-orient", "vertical", "-command",
           std::vector<std::string>{a->cv_, "yview"}});
  ip.call({"pack", a->cv_, "-side", "left", "-fill", "both", "-expand", 1});
  // Without this the frame would shrink to the canvas's 1 by 1 request.
  ip.call({"pack", "propagate", path, 0});
  a->inner_ = a->cv_ + ".inner";
  ip.call({"frame", a->inner_, "-background", bg});
  a->win_ = ip.call({a->cv_, "create", "window", 0, 0, "-anchor", "nw", "-window", a->inner_});
  ip.bind(a->inner_, "<Configure>", on_event(a, [](ScrollArea& s, const tk::Event&) { s.sync_region(); }));
  ip.bind(a->cv_, "<Configure>",
          on_event(a, [](ScrollArea& s, const tk::Event& e) { s.relayout(event_size(e)); }));
  ip.bind(path, "<Enter>", on_event(a, [](ScrollArea& s, const tk::Event&) {
            if (s.bar_needed_) s.reveal_bar();
          }));
  ip.bind(path, "<Leave>", on_event(a, [](ScrollArea& s, const tk::Event&) {
            if (s.bar_needed_) s.schedule_hide();
          }));
  keep_with_window(path, a);
  live_areas()[path] = a;
  return a;
}

bool ScrollArea::hide_pending() const {
  return hide_timer_ && tk::interp().pending(*hide_timer_);
}

void ScrollArea::relayout(std::optional<std::pair<int, int>> size) {
  auto& ip = tk::interp();
  const auto got = size_of(cv_, size);
  if (!got) return;
  const auto [w, h] = *got;
  // Tiny sizes are those of a canvas not laid out yet; judging overflow from them would show the
  // bar wrongly.
  if (w <= 2 || h <= 2) return;
  try {
    const int natural = static_cast<int>(ip.call_int({"winfo", "reqheight", inner_}));
    // In a 600-pixel view, content of 900 keeps 900 and needs the bar, while content of 400 is
    // stretched to 600 and does not.
    ip.call({cv_, "itemconfigure", win_, "-width", w, "-height", std::max(natural, h)});
    const bool was_needed = bar_needed_;
    bar_needed_ = natural > h;
    if (!bar_needed_ && bar_shown_) hide_bar();
    // Content that grows past the view shows the bar for a moment, so that the cut is seen to
    // scroll even when the pointer entered the area before.
    if (bar_needed_ && !was_needed) reveal_bar();
  } catch (const std::exception&) {
  }
  // Runs after the item was resized, so that the bounding box it reads is the new one.
  sync_region();
}

void ScrollArea::sync_region() {
  auto& ip = tk::interp();
  try {
    ip.call({cv_, "configure", "-scrollregion", ip.call({cv_, "bbox", "all"})});
  } catch (const std::exception&) {
  }
}

// Tk passes the visible part as two fractions from 0 to 1. The thumb is set even while the bar is
// hidden, so it is right when next revealed.
void ScrollArea::on_scroll(const std::string& first, const std::string& last) {
  tk::interp().try_call({vsb_, "set", first, last});
  if (bar_needed_) reveal_bar();
}

// On a bar already shown this merely restarts the countdown.
void ScrollArea::reveal_bar() {
  cancel_hide();
  if (!bar_shown_) {
    bar_shown_ = true;
    auto& ip = tk::interp();
    // relx 1.0 with anchor "ne" pins the bar to the right edge at any width.
    if (ip.try_call({"place", vsb_, "-relx", 1.0, "-rely", 0.0, "-relheight", 1.0, "-width",
                     OVERLAY_SCROLLBAR_WIDTH, "-anchor", "ne"}))
      ip.try_call({"raise", vsb_});
  }
  schedule_hide();
}

void ScrollArea::schedule_hide() {
  // Activity 1000 ms after the last reveal therefore moves the hiding to 2400 ms.
  cancel_hide();
  // The timer belongs to the area's frame: destroying the area cancels it.
  hide_timer_ = tk::interp().after(
      SCROLLBAR_HIDE_MS, [this] { hide_bar(); }, path_);
}

void ScrollArea::hide_bar() {
  // Also clears the stored id when the timer itself made this call.
  cancel_hide();
  if (bar_shown_) {
    bar_shown_ = false;
    tk::interp().try_call({"place", "forget", vsb_});
  }
}

void ScrollArea::cancel_hide() {
  if (hide_timer_) {
    tk::interp().cancel(*hide_timer_);
    hide_timer_.reset();
  }
}

// Climbs from the widget under the pointer through its parents until it meets the canvas; the
// parent of "." is empty, which ends the loop. The scrollbar is the canvas's sibling, so a pointer
// over it gives false.
bool ScrollArea::in_area(const tk::Event& e) {
  auto& ip = tk::interp();
  try {
    std::string w = ip.call({"winfo", "containing", e.x_root, e.y_root});
    while (!w.empty()) {
      if (w == cv_) return true;
      w = ip.call({"winfo", "parent", w});
    }
  } catch (const std::exception&) {
  }
  return false;
}

// The window may offer an event to an area the pointer is not over, hence the first test. One
// notch down gives 120, which scrolls 120 pixels.
void ScrollArea::handle_wheel(const tk::Event& e) {
  if (!in_area(e)) return;
  try {
    const int px = wheel_pixels(e);
    if (px == 0) return;
    if (bar_needed_) reveal_bar();
    tk::interp().call({cv_, "yview", "scroll", px, "units"});
  } catch (const std::exception&) {
  }
}

void ScrollArea::scroll_to_top() {
  tk::interp().try_call({cv_, "yview", "moveto", 0});
}

// To be called after the content changed: bar_needed_ is recomputed only in relayout(), which
// otherwise runs when the canvas is resized.
void ScrollArea::refresh_layout() {
  auto& ip = tk::interp();
  if (ip.call({"winfo", "viewable", path_}) == "1") ip.try_call({"update", "idletasks"});
  try {
    relayout();
  } catch (const std::exception&) {
  }
}

}  // namespace tess::ui::widgets
