// A vertical scroll area: content goes into `inner()`, which is pinned to the view's width and
// to at least its height. An overlay scrollbar, placed over the right edge, shows while the
// content overflows and something happens, and hides 1400 ms after the last activity. The area
// binds no wheel event: the window hands every wheel event to handle_wheel().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ui/tk/interp.hpp"
#include "ui/widgets/theme.hpp"

namespace tess::ui::widgets {

inline constexpr int SCROLLBAR_HIDE_MS = 1400;
inline constexpr int OVERLAY_SCROLLBAR_WIDTH = 9;

class ScrollArea {
 public:
  static std::shared_ptr<ScrollArea> create(const std::string& path, std::string_view bg = theme::BG);

  // The live area made as the window `path`, or nullptr.
  static std::shared_ptr<ScrollArea> at(const std::string& path);

  const std::string& path() const { return path_; }
  const std::string& inner() const { return inner_; }
  const std::string& canvas() const { return cv_; }
  const std::string& scrollbar() const { return vsb_; }
  bool bar_shown() const { return bar_shown_; }
  bool bar_needed() const { return bar_needed_; }
  bool hide_pending() const;

  void handle_wheel(const tk::Event& e);
  void scroll_to_top();
  void refresh_layout();

  // Handlers (public for the bindings).
  void relayout(std::optional<std::pair<int, int>> size = std::nullopt);
  void sync_region();
  void on_scroll(const std::string& first, const std::string& last);
  void reveal_bar();
  void schedule_hide();
  void hide_bar();
  void cancel_hide();
  bool in_area(const tk::Event& e);

 private:
  ScrollArea() = default;

  std::string path_, cv_, vsb_, inner_, win_;
  bool bar_shown_ = false;
  bool bar_needed_ = false;
  std::optional<tk::TimerId> hide_timer_;
};

}  // namespace tess::ui::widgets
