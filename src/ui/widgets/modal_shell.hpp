// The frame of the styled dialogs: a toplevel centred on its parent with a drawn rounded surface
// and shadow, a title, a content frame that scrolls, and an action bar (inside the scrolling
// area, or pinned to the bottom). It grabs nothing and waits for nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/widgets/round_button.hpp"
#include "ui/widgets/widget.hpp"

namespace tess::ui::widgets {

struct ModalOptions {
  double width = 600;
  std::optional<double> height;  // absent or 0: 400 px, a quarter down the parent
  bool sticky_actions = false;
  std::string bg;            // empty: BG
  Options toplevel_options;  // passed on to the toplevel
};

class ModalShell {
 public:
  static std::shared_ptr<ModalShell> create(const std::string& path, const std::string& parent,
                                            const std::string& title, const ModalOptions& options = {});

  const std::string& path() const { return path_; }
  const std::string& content() const { return content_; }
  const std::string& inner() const { return inner_; }
  const std::string& canvas() const { return cv_; }
  const std::string& scrollbar() const { return sb_; }
  const std::string& button_bar() const { return button_bar_; }
  const std::string& bar_pad() const { return bar_pad_; }
  const std::string& separator() const { return separator_; }
  bool sticky() const { return sticky_; }

  std::shared_ptr<RoundButton> add_primary_action(const std::string& text, RoundButton::Action command = {});
  std::shared_ptr<RoundButton> add_secondary_action(const std::string& text,
                                                    RoundButton::Action command = {});
  std::shared_ptr<RoundButton> add_cancel_action(const std::string& text, RoundButton::Action command = {});
  void show_separator();
  void refresh_layout();

  // Handlers (public for the bindings).
  void draw(std::optional<std::pair<int, int>> size = std::nullopt);
  void sync_scroll(int w, int h);
  void on_scroll(const std::string& first, const std::string& last);

  // The geometry text of a dialog `width` x `height` centred on a parent at (px, py) of pw x ph.
  static std::string centred_geometry(int width, std::optional<double> height, int pw, int ph, int px,
                                      int py);

 private:
  ModalShell() = default;
  void center();
  std::shared_ptr<RoundButton> add_button(const std::string& text, RoundButton::Action command,
                                          const char* style, const char* font_role, int left_pad);

  std::string path_, parent_, cv_, sb_, inner_, win_, title_lbl_, separator_, content_, button_bar_, bar_pad_;
  bool sticky_ = false;
  int width_ = 600;
  std::optional<double> height_;
  bool relaying_ = false;
  bool has_primary_ = false;
  int buttons_ = 0;
};

}  // namespace tess::ui::widgets
