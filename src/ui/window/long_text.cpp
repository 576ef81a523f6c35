#include "ui/window/long_text.hpp"

#include <memory>
#include <optional>

#include "ui/widgets/round_card.hpp"
#include "ui/widgets/scroll_area.hpp"
#include "ui/widgets/wheel.hpp"
#include "ui/widgets/widget.hpp"

namespace tess::ui::window {

std::string scroll_frame(const std::string& parent, std::string_view bg_view) {
  static int serial = 0;
  auto& ip = tk::interp();
  const std::string bg(bg_view);
  const std::string base = (parent == "." ? std::string() : parent) + ".scroll" + std::to_string(++serial);
  const std::string canvas = base + "_cv", bar = base + "_sb";
  ip.call({"canvas", canvas, "-background", bg, "-highlightthickness", 0, "-yscrollincrement", 1});
  ip.call(
      {"ttk::scrollbar", bar, "-orient", "vertical", "-command", std::vector<std::string>{canvas, "yview"}});
  const std::string content = canvas + ".content";
  ip.call({"frame", content, "-background", bg});
  const std::string item = ip.call({canvas, "create", "window", 0, 0, "-anchor", "nw", "-window", content});
  ip.bind(content, "<Configure>", [canvas](const tk::Event&) {
    auto& tcl = tk::interp();
    try {
      tcl.call({canvas, "configure", "-scrollregion", tcl.call({canvas, "bbox", "all"})});
    } catch (const std::exception&) {
    }
    return tk::Flow::Continue;
  });
  ip.bind(canvas, "<Configure>", [canvas, item](const tk::Event& e) {
    tk::interp().try_call({canvas, "itemconfigure", item, "-width", e.width});
    return tk::Flow::Continue;
  });
  ip.call({canvas, "configure", "-yscrollcommand", std::vector<std::string>{bar, "set"}});
  ip.call({"pack", canvas, "-side", "left", "-fill", "both", "-expand", 1});
  ip.call({"pack", bar, "-side", "right", "-fill", "y"});
  try {
    // The binding lives with the toplevel; it only names the canvas, so a frame destroyed first
    // leaves a handler that finds nothing mapped and does nothing.
    const std::string top = ip.call({"winfo", "toplevel", canvas});
    widgets::bind_wheel(
        top,
        [canvas](const tk::Event& e) {
          try {
            auto& tcl = tk::interp();
            if (tcl.call({"winfo", "ismapped", canvas}) != "1") return tk::Flow::Continue;
            const int px = widgets::wheel_pixels(e);
            if (px != 0) tcl.call({canvas, "yview", "scroll", px, "units"});
          } catch (const std::exception&) {
          }
          return tk::Flow::Continue;
        },
        top);
  } catch (const std::exception&) {
  }
  return content;
}

void refresh_enclosing(const std::string& widget) {
  std::shared_ptr<widgets::RoundCard> card;
  std::shared_ptr<widgets::ScrollArea> area;
  try {
    for (std::string w = widget; !w.empty();) {
      if (!card && (card = widgets::RoundCard::at(w))) {
      } else if (!area) {
        area = widgets::ScrollArea::at(w);
      }
      if ((card && area) || w == ".") break;
      w = widgets::parent_of(w);
    }
  } catch (const std::exception&) {
  }
  if (card) try {
      card->refresh();
    } catch (const std::exception&) {
    }
  if (area) try {
      area->refresh_layout();
    } catch (const std::exception&) {
    }
}

namespace {

struct WrapState {
  std::optional<int> wl;
  bool busy = false;
};

void apply_wrap(const std::shared_ptr<WrapState>& st, const std::string& label, const std::string& container,
                int padx) {
  if (st->busy) return;
  auto& ip = tk::interp();
  try {
    if (ip.call({"winfo", "viewable", container}) != "1") return;
  } catch (const std::exception&) {
  }
  try {
    const int w = static_cast<int>(ip.call_int({"winfo", "width", container})) - 2 * padx;
    if (w <= 80 || st->wl == w) return;
    st->wl = w;
    ip.call({label, "configure", "-wraplength", w});
  } catch (const std::exception&) {
    return;
  }
  st->busy = true;
  struct Clear {
    WrapState* s;
    ~Clear() { s->busy = false; }
  } clear{st.get()};
  refresh_enclosing(label);
}

}  // namespace

void auto_wrap(const std::string& label, const std::string& container, int padx) {
  auto& ip = tk::interp();
  auto st = std::make_shared<WrapState>();
  // The container's bindings stay as long as the container; the first pass belongs to the
  // label, so destroying the label cancels it. A container's first <Configure> comes before it is
  // mapped (and so is skipped), and on a busy machine the first pass may come even earlier: its
  // <Map> is the first moment it can be measured.
  for (const char* sequence : {"<Configure>", "<Map>"})
    ip.bind(
        container, sequence,
        [st, label, container, padx](const tk::Event&) {
          apply_wrap(st, label, container, padx);
          return tk::Flow::Continue;
        },
        true, container);
  ip.after(
      30, [st, label, container, padx] { apply_wrap(st, label, container, padx); }, label);
}

}  // namespace tess::ui::window
