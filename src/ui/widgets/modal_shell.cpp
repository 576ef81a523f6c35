/*
 * Builds a dialog window around a scrolling canvas that holds one inner frame with the title, the
 * content and, unless sticky, the buttons. create makes the widgets and binds the canvas's
 * <Configure> to draw, which repaints the rounded background and then has sync_scroll fit the
 * inner frame, the scroll region and the scrollbar. Buttons go into bar_pad_, which create points
 * either at a frame pinned to the bottom or at one inside the scrolled area.
 */
#include "ui/widgets/modal_shell.hpp"

#include <algorithm>
#include <cmath>

#include "ui/texts/font_roles.hpp"
#include "ui/texts/language_file.hpp"
#include "ui/widgets/geometry.hpp"
#include "ui/widgets/theme.hpp"
#include "ui/widgets/wheel.hpp"

namespace tess::ui::widgets {

namespace {

constexpr int SIDE = 24;
constexpr double SURFACE_RADIUS = 14;

// Python's floor division.
int floor_div(int a, int b) {
  // Rounds down for negative values too: -99 / 2 gives -50, where C++ integer division gives -49.
  // This matters when the dialog is larger than its parent.
  return static_cast<int>(std::floor(static_cast<double>(a) / b));
}

std::vector<std::string> font_description(std::string_view role) {
  // The triple lives in the spec: keep the spec alive while it is read.
  const FontSpec spec = resolve_font_spec(detect_lang());
  const FontTriple& f = font_of(spec, role);
  return {f.family, std::to_string(f.size), f.weight};
}

std::vector<std::string> pads(int a, int b) {
  return {std::to_string(a), std::to_string(b)};
}

}  // namespace

// A parent of 1000 x 800 at (100, 50) and a width of 600 give 600x400+300+250 without a height,
// and 600x500+300+200 with a height of 500. A negative position comes out as +-20, which Tk reads
// as 20 px beyond the left or top screen edge.
std::string ModalShell::centred_geometry(int width, std::optional<double> height, int pw, int ph, int px,
                                         int py) {
  const bool has_height = height && *height != 0;
  const int x = px + floor_div(pw - width, 2);
  const int h = has_height ? static_cast<int>(*height) : 400;
  const int y = has_height ? py + floor_div(ph - h, 2) : py + floor_div(ph, 4);
  return std::to_string(width) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

std::shared_ptr<ModalShell> ModalShell::create(const std::string& path, const std::string& parent,
                                               const std::string& title, const ModalOptions& o) {
  auto& ip = tk::interp();
  const std::string bg = o.bg.empty() ? std::string(theme::BG) : o.bg;
  std::shared_ptr<ModalShell> m(new ModalShell());
  tk::Args top{"toplevel", path, "-background", bg};
  append_options(top, o.toplevel_options);
  ip.call(top);
  m->path_ = path;
  m->parent_ = parent;
  m->sticky_ = o.sticky_actions;
  m->width_ = static_cast<int>(o.width);
  m->height_ = o.height;
  keep_with_window(path, m);
  // Set again so that a -background among toplevel_options does not win over bg.
  ip.call({path, "configure", "-background", bg});
  m->center();
  ip.call({"wm", "resizable", path, 0, 0});
  ip.call({"wm", "title", path, title});

  const std::string surface(theme::SURFACE);
  if (m->sticky_) {
    // Packed before the canvas, because pack gives out space in order: the bar keeps its strip and
    // the canvas takes what is left.
    m->button_bar_ = path + ".bar";
    ip.call({"frame", m->button_bar_, "-background", surface, "-borderwidth", 0});
    ip.call({"pack", m->button_bar_, "-side", "bottom", "-fill", "x"});
    ip.call({"frame", m->button_bar_ + ".line", "-background", std::string(theme::BORDER), "-height", 1,
             "-borderwidth", 0});
    ip.call({"pack", m->button_bar_ + ".line", "-fill", "x"});
    m->bar_pad_ = m->button_bar_ + ".pad";
    ip.call({"frame", m->bar_pad_, "-background", surface, "-borderwidth", 0});
    ip.call({"pack", m->bar_pad_, "-fill", "x", "-padx", SIDE, "-pady", pads(10, 16)});
  }

  m->cv_ = path + ".cv";
  m->sb_ = path + ".sb";
  const std::string scroll_cmd = scroll_command(m, path);
  // With a scroll increment of 1 a unit is one pixel, so the wheel handler below can pass its
  // pixel count straight on.
  ip.call({"canvas", m->cv_, "-background", bg, "-highlightthickness", 0, "-borderwidth", 0,
           "-yscrollincrement", 1, "-yscrollcommand", scroll_cmd});
  ip.call({"pack", m->cv_, "-side", "left", "-fill", "both", "-expand", 1});
  ip.call({"ttk::scrollbar", m->sb_, "-orient", "vertical", "-command",
           std::vector<std::string>{m->cv_, "yview"}});
  ip.bind(m->cv_, "<Configure>",
          on_event(m, [](ModalShell& s, const tk::Event& e) { s.draw(event_size(e)); }));
  bind_wheel(path, on_event(m, [](ModalShell& s, const tk::Event& e) {
               const int px = wheel_pixels(e);
               if (px != 0) tk::interp().try_call({s.cv_, "yview", "scroll", px, "units"});
               return tk::Flow::Break;
             }));

  m->inner_ = m->cv_ + ".inner";
  ip.call({"frame", m->inner_, "-background", surface, "-borderwidth", 0});
  m->win_ = ip.call({m->cv_, "create", "window", 0, 0, "-anchor", "nw", "-window", m->inner_});

  m->title_lbl_ = m->inner_ + ".title";
  ip.call({"label", m->title_lbl_, "-text", title, "-background", surface, "-foreground",
           std::string(theme::TEXT), "-font", font_description("F_DIALOG_TITLE"), "-anchor", "w"});
  ip.call({"pack", m->title_lbl_, "-fill", "x", "-padx", SIDE, "-pady", pads(24, 0)});
  // Not packed here, so it takes no room until show_separator is called.
  m->separator_ = m->inner_ + ".sep";
  ip.call(
      {"frame", m->separator_, "-background", std::string(theme::BORDER), "-height", 1, "-borderwidth", 0});
  m->content_ = m->inner_ + ".content";
  ip.call({"frame", m->content_, "-background", surface, "-borderwidth", 0});
  ip.call({"pack", m->content_, "-fill", "both", "-expand", 1, "-padx", SIDE, "-pady", 16});
  if (!m->sticky_) {
    // Both names mean the same frame here, while the sticky bar has a padded frame inside it.
    m->button_bar_ = m->bar_pad_ = m->inner_ + ".bar";
    ip.call({"frame", m->button_bar_, "-background", surface, "-borderwidth", 0});
    ip.call({"pack", m->button_bar_, "-fill", "x", "-padx", SIDE, "-pady", pads(0, 24)});
  }
  ip.call({"update", "idletasks"});
  return m;
}

void ModalShell::center() {
  auto& ip = tk::interp();
  // Hidden first, so the window does not show at a default place during the idle update, which
  // brings the parent's size up to date before it is read.
  ip.call({"wm", "withdraw", path_});
  ip.call({"update", "idletasks"});
  const int pw = static_cast<int>(ip.call_int({"winfo", "width", parent_}));
  const int ph = static_cast<int>(ip.call_int({"winfo", "height", parent_}));
  const int px = static_cast<int>(ip.call_int({"winfo", "rootx", parent_}));
  const int py = static_cast<int>(ip.call_int({"winfo", "rooty", parent_}));
  ip.call({"wm", "geometry", path_, centred_geometry(width_, height_, pw, ph, px, py)});
  ip.call({"wm", "deiconify", path_});
}

std::shared_ptr<RoundButton> ModalShell::add_button(const std::string& text, RoundButton::Action command,
                                                    const char* style, const char* font_role, int left_pad) {
  ButtonOptions o;
  o.style = style;
  o.height = 52;
  const auto font = font_description(font_role);
  // Tcl's list command quotes as needed, so a family name with spaces stays one element.
  o.font = tk::interp().call({"list", font[0], font[1], font[2]});
  // The counter only rises, which keeps widget paths unique. Packing from the right puts each new
  // button left of the earlier ones, and left_pad is the gap to the button added next.
  auto b = RoundButton::create(bar_pad_ + ".b" + std::to_string(++buttons_), text, std::move(command), o);
  b->pack({{"-side", "right"}, {"-padx", std::to_string(left_pad) + " 0"}});
  return b;
}

std::shared_ptr<RoundButton> ModalShell::add_primary_action(const std::string& text,
                                                            RoundButton::Action command) {
  if (has_primary_) throw RuntimeError("Modal already has a primary action");
  auto b = add_button(text, std::move(command), "primary", "F_BTN", 0);
  // Set only once the button exists, so a failed creation leaves the place free.
  has_primary_ = true;
  return b;
}

std::shared_ptr<RoundButton> ModalShell::add_secondary_action(const std::string& text,
                                                              RoundButton::Action command) {
  return add_button(text, std::move(command), "secondary", "F_BTN_S", 12);
}

std::shared_ptr<RoundButton> ModalShell::add_cancel_action(const std::string& text,
                                                           RoundButton::Action command) {
  // Captures the path and not the shell, so the button does not keep the shell alive.
  if (!command) command = [path = path_] { tk::interp().try_call({"destroy", path}); };
  return add_button(text, std::move(command), "ghost", "F_BTN_S", 12);
}

void ModalShell::show_separator() {
  tk::interp().call({"pack", separator_, "-fill", "x", "-padx", SIDE, "-pady", pads(16, 0)});
}

// For use after the content has changed: the canvas gets no <Configure> when only the inner
// frame's needed height changes. Errors, such as those from a destroyed window, are dropped.
void ModalShell::refresh_layout() {
  auto& ip = tk::interp();
  try {
    ip.call({"update", "idletasks"});
    sync_scroll(static_cast<int>(ip.call_int({"winfo", "width", cv_})),
                static_cast<int>(ip.call_int({"winfo", "height", cv_})));
  } catch (const std::exception&) {
  }
}

void ModalShell::draw(std::optional<std::pair<int, int>> size) {
  auto& ip = tk::interp();
  const auto got = size_of(cv_, size);
  if (!got) return;
  const auto [w, h] = *got;
  if (w <= 2 || h <= 2) return;
  ip.try_call({cv_, "delete", "modal"});
  const std::string shadow(theme::SHADOW), surface(theme::SURFACE);
  ip.call({cv_, "create", "polygon", rounded_points(2, 3, w - 2, h + 1, SURFACE_RADIUS), "-fill", shadow,
           "-outline", shadow, "-tags", "modal"});
  ip.call({cv_, "create", "polygon", rounded_points(1, 1, w - 1, h - 1, SURFACE_RADIUS), "-fill", surface,
           "-outline", std::string(theme::BORDER), "-width", 1, "-tags", "modal"});
  // Squares off the lower corners against the pinned bar: 16 px covers the whole 14 px radius.
  if (sticky_)
    ip.call({cv_, "create", "rectangle", 0, h - 16, w, h, "-fill", surface, "-outline", surface, "-tags",
             "modal"});
  ip.call({cv_, "lower", "modal"});
  sync_scroll(w, h);
}

void ModalShell::sync_scroll(int w, int h) {
  // The idle update and the packing below can change the canvas size and lead back here through
  // draw; the flag makes a nested call return at once. It has to be cleared after an error too, so
  // the reset stands behind the catch.
  if (relaying_) return;
  relaying_ = true;
  auto& ip = tk::interp();
  try {
    ip.call({"update", "idletasks"});
    // The requested height is what the content needs; it does not follow the height forced on the
    // window item below.
    const int ih = static_cast<int>(ip.call_int({"winfo", "reqheight", inner_}));
    const int inner_w = std::max(1, w - 2);
    const int inner_h = std::max(ih, h - 2);
    ip.call({cv_, "itemconfigure", win_, "-width", inner_w, "-height", inner_h});
    ip.call({cv_, "configure", "-scrollregion",
             std::vector<std::string>{"0", "0", std::to_string(inner_w), std::to_string(inner_h)}});
    const bool packed = ip.call({"winfo", "manager", sb_}) == "pack";
    // Two limits with a gap between them keep the scrollbar from flipping on and off, as showing
    // it narrows the canvas and can change the content's height. With h = 400 it appears above
    // 402, goes below 394 and stays as it is in between.
    if (ih > h + 2) {
      if (!packed) ip.call({"pack", sb_, "-side", "right", "-fill", "y"});
    } else if (ih < h - 6) {
      if (packed) ip.call({"pack", "forget", sb_});
    }
  } catch (const std::exception&) {
  }
  relaying_ = false;
}

void ModalShell::on_scroll(const std::string& first, const std::string& last) {
  tk::interp().try_call({sb_, "set", first, last});
}

}  // namespace tess::ui::widgets
