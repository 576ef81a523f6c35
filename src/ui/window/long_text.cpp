#include "ui/window/long_text.hpp"

#include <map>
#include <memory>
#include <optional>

#include "ui/texts/line_break.hpp"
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

// A wrapped label: the text it was given (its source) and the broken text it shows.
struct WrapState {
  std::optional<int> wl;
  bool busy = false;
  std::string source, shown;
};

std::map<std::string, std::weak_ptr<WrapState>>& wrapped() {
  static std::map<std::string, std::weak_ptr<WrapState>> labels;
  return labels;
}

std::string font_of(const std::string& label) {
  auto& ip = tk::interp();
  std::string font = ip.call({label, "cget", "-font"});
  if (font.empty()) {
    // A themed label without a font of its own draws in its style's.
    font = ip.call({"ttk::style", "lookup", ip.call({"winfo", "class", label}), "-font"});
    if (font.empty()) font = "TkDefaultFont";
  }
  return font;
}

// Shows the label's source text broken into lines of at most `width` pixels; true when the
// label's text changed.
bool show_broken(WrapState& st, const std::string& label, int width) {
  auto& ip = tk::interp();
  const std::string current = ip.call({label, "cget", "-text"});
  if (current != st.shown) st.source = current;
  std::string text = st.source;
  if (has_cjk(text)) {
    const std::string font = font_of(label);
    text = break_text(st.source, width, [&ip, &font](std::string_view line) {
      return static_cast<int>(ip.call_int({"font", "measure", font, std::string(line)}));
    });
  }
  st.shown = text;
  ip.call({label, "configure", "-wraplength", width});
  if (text == current) return false;
  ip.call({label, "configure", "-text", text});
  return true;
}

std::shared_ptr<WrapState> state_for(const std::string& label) {
  auto& labels = wrapped();
  if (auto it = labels.find(label); it != labels.end())
    if (auto st = it->second.lock()) return st;
  auto st = std::make_shared<WrapState>();
  labels[label] = st;
  // The state lives as long as the label.
  tk::interp().bind(
      label, "<Destroy>",
      [st, label](const tk::Event& e) {
        if (e.widget == label) {
          auto& all = wrapped();
          if (auto it = all.find(label); it != all.end() && it->second.lock() == st) all.erase(it);
        }
        return tk::Flow::Continue;
      },
      true, label);
  return st;
}

void apply_wrap(const std::shared_ptr<WrapState>& st, const std::string& label, const std::string& container,
                int padx) {
  if (st->busy) return;
  auto& ip = tk::interp();
  try {
    if (ip.call({"winfo", "viewable", container}) != "1") return;
  } catch (const std::exception&) {
  }
  try {
    // The text's own width: the label's padding and border take their share of the container.
    int inset = 0;
    for (const char* o : {"-padx", "-borderwidth", "-highlightthickness"}) {
      try {
        inset += static_cast<int>(ip.call_int({label, "cget", o}));
      } catch (const std::exception&) {
        // A themed label has no such option: its style's padding is not the label's to add.
      }
    }
    const int w = static_cast<int>(ip.call_int({"winfo", "width", container})) - 2 * padx - 2 * inset;
    if (w <= 80) return;
    const bool text_same = ip.call({label, "cget", "-text"}) == st->shown;
    if (st->wl == w && text_same) return;
    st->wl = w;
    show_broken(*st, label, w);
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
  auto st = state_for(label);
  // The container's bindings stay as long as the container; the first pass belongs to the
  // label, so destroying the label cancels it. A container's first <Configure> comes before it is
  // mapped (and so is skipped), and on a busy machine the first pass may come even earlier: its
  // <Map> is the first moment it can be measured.
  std::weak_ptr<WrapState> weak = st;
  for (const char* sequence : {"<Configure>", "<Map>"})
    ip.bind(
        container, sequence,
        [weak, label, container, padx](const tk::Event&) {
          if (auto s = weak.lock()) apply_wrap(s, label, container, padx);
          return tk::Flow::Continue;
        },
        true, container);
  ip.after(
      30,
      [weak, label, container, padx] {
        if (auto s = weak.lock()) apply_wrap(s, label, container, padx);
      },
      label);
}

void wrap_to(const std::string& label, int width) {
  try {
    auto st = state_for(label);
    st->wl = width;
    show_broken(*st, label, width);
  } catch (const std::exception&) {
  }
}

std::string wrapped_source(const std::string& label) {
  const auto it = wrapped().find(label);
  if (it == wrapped().end()) return {};
  const auto st = it->second.lock();
  return st ? st->source : std::string();
}

void rewrap(const std::string& label) {
  auto& labels = wrapped();
  const auto it = labels.find(label);
  if (it == labels.end()) return;
  auto st = it->second.lock();
  if (!st || !st->wl) return;
  try {
    if (show_broken(*st, label, *st->wl)) refresh_enclosing(label);
  } catch (const std::exception&) {
  }
}

}  // namespace tess::ui::window
