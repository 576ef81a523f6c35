// The push button of the interface, drawn on its own canvas: a rounded shape in one of three
// styles, a centred caption and an optional icon, with hover and disabled looks. Activated by
// mouse button 1, Return or space; the action's errors are dropped.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/tk/interp.hpp"
#include "ui/widgets/widget.hpp"

namespace tess::ui::widgets {

// Fill, text colour, border, hover fill; an empty colour means that part is not drawn.
struct ButtonStyle {
  std::string fill, text, border, hover;
};
const std::map<std::string, ButtonStyle, std::less<>>& BUTTON_STYLES();

struct ButtonOptions {
  std::string style = "primary";
  std::string font;  // a Tk font (named font or description); empty: Tk's default font
  double radius = 9;
  double height = 52;
  double padx = 20;
  std::string bg;    // empty: the parent's background
  std::string icon;  // empty: no icon
};

class RoundButton {
 public:
  using Action = std::function<void()>;

  static std::shared_ptr<RoundButton> create(const std::string& path, std::string text, Action command = {},
                                             const ButtonOptions& options = {});

  const std::string& path() const { return path_; }
  const std::string& canvas() const { return cv_; }
  const std::string& text() const { return text_; }
  bool enabled() const { return enabled_; }
  bool visible() const { return visible_; }
  const std::string& style() const { return style_; }
  const Options& pack_options() const { return pack_opts_; }
  // The image shown as icon, when one is.
  const std::optional<std::string>& photo() const { return photo_; }

  void pack(const Options& options);
  void pack_anchor(const std::optional<std::string>& widget);
  void draw();
  void set_text(const std::string& text);
  void set_action(Action command) { command_ = std::move(command); }
  void set_enabled(bool enabled);
  void set_visible(bool visible);
  int fit_width() const;

  void on_enter();
  void on_leave();
  void on_click();

 private:
  RoundButton() = default;
  double measure() const;

  std::string path_, cv_;
  std::string style_, font_, text_, icon_;
  int radius_ = 9, h_ = 52, padx_ = 20;
  std::optional<std::string> photo_;
  Action command_;
  bool enabled_ = true, hover_ = false, visible_ = true;
  Options pack_opts_{{"-fill", "x"}};
};

}  // namespace tess::ui::widgets
