/*
 * Keeps an outer frame, a canvas filling it and a content frame embedded in that canvas in step.
 * Sizes flow both ways: when the content frame changes, sync_request() asks for a canvas that fits
 * it, and when the canvas changes, relayout() repaints the shape and stretches the content to the
 * size granted. The last size requested and the last size drawn are remembered, so repeated events
 * cause no needless work. A registry keyed by window path lets at() find a living card.
 */
#include "ui/widgets/round_card.hpp"

#include <algorithm>
#include <unordered_map>

#include "ui/widgets/geometry.hpp"
#include "ui/widgets/widget.hpp"

namespace tess::ui::widgets {

namespace {
// Weak pointers keep the registry from prolonging a card's life; the window's destroy callback
// holds the owning reference. Expired entries are removed when at() meets them.
std::unordered_map<std::string, std::weak_ptr<RoundCard>>& live_cards() {
  static std::unordered_map<std::string, std::weak_ptr<RoundCard>> map;
  return map;
}
}  // namespace

std::shared_ptr<RoundCard> RoundCard::at(const std::string& path) {
  auto& map = live_cards();
  auto it = map.find(path);
  if (it == map.end()) return nullptr;
  auto obj = it->second.lock();
  if (!obj) map.erase(it);
  return obj;
}

std::shared_ptr<RoundCard> RoundCard::create(const std::string& path, const CardOptions& o) {
  auto& ip = tk::interp();
  std::shared_ptr<RoundCard> card(new RoundCard());
  card->bg_ = !o.bg.empty() ? o.bg : background_of(parent_of(path));
  ip.call({"frame", path, "-background", card->bg_, "-highlightthickness", 0, "-borderwidth", 0});
  card->path_ = path;
  card->radius_ = static_cast<int>(o.radius);
  card->fill_ = o.fill;
  card->border_ = o.border;
  card->shadow_ = o.shadow;
  card->dashed_ = o.dashed;
  card->padx_ = static_cast<int>(o.padx);
  card->pady_ = static_cast<int>(o.pady);
  card->min_h_ = static_cast<int>(o.min_height);
  card->cv_ = path + ".cv";
  // The explicit 1 by 1 size replaces Tk's much larger default canvas request until the content
  // has been measured.
  ip.call({"canvas", card->cv_, "-background", card->bg_, "-highlightthickness", 0, "-borderwidth", 0,
           "-width", 1, "-height", 1});
  ip.call({"pack", card->cv_, "-fill", "both", "-expand", 1});
  card->inner_ = card->cv_ + ".inner";
  ip.call({"frame", card->inner_, "-background", card->fill_});
  // win_ is the canvas item id of the embedded frame, which relayout() and settle_inner() use to
  // size it.
  card->win_ = ip.call(
      {card->cv_, "create", "window", card->padx_, card->pady_, "-anchor", "nw", "-window", card->inner_});
  ip.bind(card->cv_, "<Configure>",
          on_event(card, [](RoundCard& c, const tk::Event& e) { c.relayout(event_size(e)); }));
  ip.bind(card->inner_, "<Configure>",
          on_event(card, [](RoundCard& c, const tk::Event&) { c.sync_request(); }));
  // The first size request waits for the idle moment; it is cancelled with the card.
  ip.after_idle(guarded(card, [](RoundCard& c) { c.sync_request(); }), path);
  keep_with_window(path, card);
  live_cards()[path] = card;
  return card;
}

// Adds the padding on both sides to the content's own request. With the default padding of 22 and
// 12, content of 380 by 100 gives 424 by 124, and the cap makes that 420 by 124.
void RoundCard::sync_request() {
  auto& ip = tk::interp();
  int w = 0, h = 0;
  try {
    w = static_cast<int>(ip.call_int({"winfo", "reqwidth", inner_})) + 2 * padx_;
    h = std::max(static_cast<int>(ip.call_int({"winfo", "reqheight", inner_})) + 2 * pady_, min_h_);
  } catch (const std::exception&) {
    return;
  }
  // The cap limits only what is asked for; a wider canvas is still used in full by relayout().
  w = std::min(w, theme::CARD_REQ_W);
  // Stopping on an unchanged request keeps configure events and requests from feeding each other.
  if (std::make_pair(w, h) == req_) return;
  req_ = {w, h};
  ip.try_call({cv_, "configure", "-width", w, "-height", h});
}

void RoundCard::relayout(std::optional<std::pair<int, int>> size) {
  auto& ip = tk::interp();
  const auto got = size_of(cv_, size);
  if (!got) return;
  const auto [w, h] = *got;
  if (w <= 2) return;
  // A height of 2 or less skips just the drawing. The content must still get its width, because
  // its natural height can depend on it.
  if (h > 2 && last_draw_ != std::make_pair(w, h)) {
    draw(w, h);
    last_draw_ = std::make_pair(w, h);
  }
  try {
    const int natural = static_cast<int>(ip.call_int({"winfo", "reqheight", inner_}));
    // A 400 by 200 card with padding 22 and 12 gives the content 356 by 176, or more height if its
    // natural height is greater.
    ip.call({cv_, "itemconfigure", win_, "-width", std::max(1, w - 2 * padx_), "-height",
             std::max(natural, h - 2 * pady_)});
    // A new item size does not always reach the embedded frame: after the window grew, the frame
    // kept its old height and covered the card's bottom edge. It is checked once things settle.
    if (!settle_pending_) {
      // at() supplies the shared pointer that guarded() takes; the flag allows one check to be
      // queued at a time.
      if (auto self = at(path_)) {
        settle_pending_ = true;
        ip.after_idle(guarded(self, [](RoundCard& c) { c.settle_inner(); }), path_);
      }
    }
  } catch (const std::exception&) {
  }
}

void RoundCard::settle_inner() {
  // Cleared before the Tk calls, so that a failure below cannot block later checks.
  settle_pending_ = false;
  auto& ip = tk::interp();
  try {
    const long item_w = ip.call_int({cv_, "itemcget", win_, "-width"});
    const long item_h = ip.call_int({cv_, "itemcget", win_, "-height"});
    if (ip.call_int({"winfo", "width", inner_}) != item_w ||
        ip.call_int({"winfo", "height", inner_}) != item_h)
      ip.move_resize(inner_, padx_, pady_, static_cast<int>(item_w), static_cast<int>(item_h));
  } catch (const std::exception&) {
  }
}

void RoundCard::draw(int w, int h) {
  auto& ip = tk::interp();
  // Deleting by tag spares the window item that holds the content.
  if (!ip.try_call({cv_, "delete", "card"})) return;
  const double r = radius_;
  if (shadow_) {
    // Drawn first so that it lies beneath. It sits 2 pixels lower than the card: at h = 100 it
    // spans 3 to 101 while the card ends at 99, which leaves a strip at the bottom.
    ip.call({cv_, "create", "polygon", rounded_points(1, 3, w - 1, h + 1, r), "-fill",
             std::string(theme::SHADOW), "-outline", std::string(theme::SHADOW), "-tags", "card"});
  }
  if (dashed_) {
    auto pts = rounded_points(1.5, 1.5, w - 1.5, h - 1.5, r);
    ip.call({cv_, "create", "polygon", pts, "-fill", fill_, "-outline", "", "-tags", "card"});
    // A line item does not close itself, so the first point (x, then y) is repeated at the end.
    pts.push_back(pts[0]);
    pts.push_back(pts[1]);
    ip.call({cv_, "create", "line", pts, "-fill", border_, "-dash", std::vector<std::string>{"5", "4"},
             "-width", 1, "-tags", "card"});
  } else {
    ip.call(
        {cv_, "create", "polygon", rounded_points(1, 1, w - 1, h - 1, r), "-fill", border_, "-tags", "card"});
    // The smaller polygon leaves a 2-pixel ring of border colour, its radius reduced by 2 to
    // match. The minimum of 4 keeps the far corner beyond the near one at 3 on tiny cards.
    ip.call({cv_, "create", "polygon",
             rounded_points(3, 3, std::max(w - 3, 4), std::max(h - 3, 4), std::max(r - 2, 1.0)), "-fill",
             fill_, "-tags", "card"});
  }
  ip.call({cv_, "lower", "card"});
}

void RoundCard::refresh() {
  auto& ip = tk::interp();
  // Pending geometry work is run first, since both steps below read the content's requested size.
  // A hidden card skips this.
  if (ip.call({"winfo", "viewable", path_}) == "1") ip.try_call({"update", "idletasks"});
  try {
    sync_request();
  } catch (const std::exception&) {
  }
  try {
    relayout();
  } catch (const std::exception&) {
  }
}

}  // namespace tess::ui::widgets
