/*
 * Builds a push button from a Tk frame with one canvas packed inside, and repaints that canvas
 * from scratch when its size, caption, hover or enabled state changes. Events on the canvas reach
 * the on_ handlers, which update a flag and call draw(); draw() works out the colours from those
 * flags, so no finished look is kept between paints. create() has to fill the fields before it
 * makes the canvas, because the requested width is measured from caption, font, icon and padding.
 */
#include "ui/widgets/round_button.hpp"

#include <algorithm>
#include <cmath>

#include "core/unicode.hpp"
#include "ui/tk/icons.hpp"
#include "ui/widgets/geometry.hpp"
#include "ui/widgets/line_icons.hpp"
#include "ui/widgets/theme.hpp"

namespace tess::ui::widgets {

// The values of a row follow ButtonStyle's order: fill, text, border, hover. The "primary" row
// must stay, since create() falls back to it for names not listed here.
const std::map<std::string, ButtonStyle, std::less<>>& BUTTON_STYLES() {
  static const std::map<std::string, ButtonStyle, std::less<>> styles = {
      {"primary",
       {std::string(theme::PRIMARY), "#FFFFFF", std::string(theme::PRIMARY),
        std::string(theme::PRIMARY_HOVER)}},
      {"secondary",
       {std::string(theme::PRIMARY_SOFT), std::string(theme::PRIMARY), std::string(theme::PRIMARY_SOFT),
        std::string(theme::SURFACE_SOFT)}},
      {"ghost", {"", std::string(theme::PRIMARY), "", std::string(theme::PRIMARY_SOFT)}},
  };
  return styles;
}

std::shared_ptr<RoundButton> RoundButton::create(const std::string& path, std::string text, Action command,
                                                 const ButtonOptions& o) {
  auto& ip = tk::interp();
  std::shared_ptr<RoundButton> b(new RoundButton());
  const std::string bg = !o.bg.empty() ? o.bg : background_of(parent_of(path));
  ip.call({"frame", path, "-background", bg, "-highlightthickness", 0, "-borderwidth", 0});
  b->path_ = path;
  // Replacing an unknown name here keeps the at() lookup in draw() from throwing; that lookup
  // stands outside draw()'s try block.
  b->style_ = BUTTON_STYLES().count(o.style) ? o.style : "primary";
  b->radius_ = static_cast<int>(o.radius);
  b->h_ = static_cast<int>(o.height);
  b->padx_ = static_cast<int>(o.padx);
  b->font_ = o.font;
  b->text_ = std::move(text);
  b->icon_ = o.icon;
  b->command_ = std::move(command);
  b->cv_ = path + ".cv";
  ip.call({"canvas", b->cv_, "-background", bg, "-highlightthickness", 0, "-borderwidth", 0, "-height", b->h_,
           "-width", b->fit_width(), "-takefocus", 1});
  ip.call({"pack", b->cv_, "-fill", "both", "-expand", 1});
  ip.bind(b->cv_, "<Configure>", on_event(b, [](RoundButton& s, const tk::Event&) { s.draw(); }));
  ip.bind(b->cv_, "<Enter>", on_event(b, [](RoundButton& s, const tk::Event&) { s.on_enter(); }));
  ip.bind(b->cv_, "<Leave>", on_event(b, [](RoundButton& s, const tk::Event&) { s.on_leave(); }));
  for (const char* seq : {"<Button-1>", "<Return>", "<space>"})
    ip.bind(b->cv_, seq, on_event(b, [](RoundButton& s, const tk::Event&) { s.on_click(); }));
  // The window now holds a reference to the button, so a caller may drop its own pointer without
  // ending it.
  keep_with_window(path, b);
  // Tk reports an unmapped canvas as 1 by 1, so this call normally paints nothing and the first
  // <Configure> does the work.
  b->draw();
  return b;
}

// Asks Tk for the caption's width in pixels. If that fails, for instance on a bad font, it
// estimates 8 pixels per code point: "Save" counts as 32.
double RoundButton::measure() const {
  try {
    return static_cast<double>(tk::interp().call_int(
        {"font", "measure", font_.empty() ? std::string("TkDefaultFont") : font_, text_}));
  } catch (const std::exception&) {
    return 8.0 * static_cast<double>(core::cp_len(text_));
  }
}

// A 60-pixel caption with padding 20 asks for 60 + 2 * 20 = 100 pixels, or 126 with an icon. The
// result never falls below 24.
int RoundButton::fit_width() const {
  const int n = static_cast<int>(measure());
  return std::max(24, n + (icon_.empty() ? 0 : 26) + 2 * padx_);
}

void RoundButton::draw() {
  auto& ip = tk::interp();
  // A failed delete means the canvas cannot be drawn on, for example after its destruction, so
  // nothing further is tried.
  if (!ip.try_call({cv_, "delete", "all"})) return;
  const auto got = size_of(cv_);
  if (!got) return;
  const auto [w, h] = *got;
  if (w <= 2 || h <= 2) return;

  ButtonStyle c = BUTTON_STYLES().at(style_);
  if (!enabled_) {
    // Disabled is tested before hover and therefore wins while the pointer is over the button. The
    // empty border makes the outline take the fill colour.
    c = {std::string(theme::BTN_DISABLED_BG), std::string(theme::BTN_DISABLED_FG), "", c.hover};
  } else if (hover_ && !c.hover.empty()) {
    c.fill = c.hover;
    if (style_ == "secondary") c.text = std::string(theme::PRIMARY);
  }
  // Computed after the hover change: a hovered ghost button gets an outline in its hover colour,
  // while a primary one keeps its own border colour.
  const std::string outline = !c.border.empty() ? c.border : c.fill;
  // The half-pixel inset keeps the 1-pixel outline inside the canvas.
  const auto pts = rounded_points(0.5, 0.5, w - 0.5, h - 0.5, radius_);
  try {
    // A ghost button at rest has neither fill nor border, so both branches are skipped and only
    // icon and caption appear.
    if (!c.fill.empty())
      ip.call({cv_, "create", "polygon", pts, "-fill", c.fill, "-outline", outline, "-width", 1});
    else if (!c.border.empty())
      ip.call({cv_, "create", "polygon", pts, "-fill", "", "-outline", c.border, "-width", 1});
    double cx = w / 2.0;
    const double cy = h / 2.0;
    if (!icon_.empty()) {
      // The icon goes left of the caption and the caption shifts right to balance it. With w = 200
      // and a 60-pixel caption, an image is centred at 100 - 30 - 12 = 58 and the caption at 106;
      // a line-drawn icon is centred at 55 and the caption at 108.
      const double tw = measure();
      photo_ = tk::load_icon(icon_);
      if (photo_) {
        ip.call({cv_, "create", "image", cx - tw / 2 - 12, cy, "-image", *photo_, "-anchor", "center",
                 "-tags", "icon"});
        cx += 6;
      } else {
        draw_icon(cv_, icon_, cx - tw / 2 - 15, cy, 16, c.text, 2);
        cx += 8;
      }
    }
    const int n = static_cast<int>(measure());
    int wrap = w - 2 * padx_;
    // A caption that fits the button may run into the padding rather than wrap. With w = 100,
    // padding 20 and n = 70, wrap rises from 60 to 72; at w = 72 it stays at 32 and the floor of
    // 40 applies.
    if (w >= n + 4) wrap = std::max(wrap, n + 2);
    tk::Args text{cv_,      "create",          "text", cx, cy, "-text", text_, "-fill", c.text,
                  "-width", std::max(40, wrap)};
    if (!font_.empty()) {
      text.emplace_back("-font");
      text.emplace_back(font_);
    }
    ip.call(text);
  } catch (const std::exception&) {
    // Drawing ends where it failed.
  }
}

void RoundButton::pack(const Options& options) {
  // Kept because set_visible() must pass the same options again after "pack forget".
  pack_opts_ = options;
  tk::Args argv{"pack", path_};
  append_options(argv, pack_opts_);
  tk::interp().call(argv);
}

// Takes effect at the next packing by set_visible(). Tk would otherwise put the button back at the
// end of its parent's packing list; an earlier "-before" is dropped so that one anchor remains.
void RoundButton::pack_anchor(const std::optional<std::string>& widget) {
  if (!widget) return;
  std::erase_if(pack_opts_, [](const auto& kv) { return kv.first == "-before"; });
  pack_opts_.emplace_back("-before", *widget);
}

void RoundButton::set_text(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  // If the new request changes the real width, <Configure> paints again; the draw() below covers a
  // caption change that leaves the size alone.
  tk::interp().try_call({cv_, "configure", "-width", fit_width()});
  draw();
}

void RoundButton::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // A button enabled again under a resting pointer shows its normal colours until the next
  // <Enter>.
  hover_ = false;
  tk::interp().try_call({cv_, "configure", "-cursor", enabled ? "hand2" : "arrow"});
  draw();
}

void RoundButton::set_visible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  auto& ip = tk::interp();
  if (visible) {
    tk::Args argv{"pack", path_};
    append_options(argv, pack_opts_);
    ip.try_call(argv);
  } else {
    ip.try_call({"pack", "forget", path_});
  }
  try {
    ip.after_idle([path = path_] { tk::interp().try_call({"update", "idletasks"}); }, path_);
  } catch (const std::exception&) {
  }
}

void RoundButton::on_enter() {
  hover_ = true;
  tk::interp().try_call({cv_, "configure", "-cursor", enabled_ ? "hand2" : "arrow"});
  draw();
}

void RoundButton::on_leave() {
  hover_ = false;
  draw();
}

void RoundButton::on_click() {
  // The bindings stay active on a disabled button, so clicks and keys are stopped here.
  if (!enabled_ || !command_) return;
  tk::interp().try_call({"focus", cv_});
  try {
    Action command = command_;  // the action may replace itself or destroy the button
    command();
  } catch (const std::exception&) {
    // The button reports nothing; an action that wants its failures seen reports them itself.
  }
}

}  // namespace tess::ui::widgets
