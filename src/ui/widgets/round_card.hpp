// A card: a rounded rectangle with a thin solid or dashed border and an optional light shadow,
// drawn on a canvas, holding its content in the frame `inner()`. Callers fill `inner()` and call
// refresh() after changing it; the card's requested size follows the content (width capped at
// CARD_REQ_W) and its drawing follows the size it is given.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ui/tk/interp.hpp"
#include "ui/widgets/theme.hpp"

namespace tess::ui::widgets {

struct CardOptions {
  double radius = theme::CARD_RADIUS;
  std::string fill{theme::SURFACE};
  std::string border{theme::BORDER};
  bool shadow = true;
  double padx = theme::CARD_PAD_X;
  double pady = theme::CARD_PAD_Y;
  std::string bg;  // empty: the parent's background
  double min_height = 0;
  bool dashed = false;
};

class RoundCard {
 public:
  // Creates the card as the frame `path` (its parent must exist).
  static std::shared_ptr<RoundCard> create(const std::string& path, const CardOptions& options = {});

  // The live card made as the window `path`, or nullptr.
  static std::shared_ptr<RoundCard> at(const std::string& path);

  const std::string& path() const { return path_; }
  const std::string& inner() const { return inner_; }
  const std::string& canvas() const { return cv_; }
  void refresh();

  std::pair<int, int> requested() const { return req_; }
  std::optional<std::pair<int, int>> last_draw() const { return last_draw_; }

  // Event handlers (public for the bindings).
  void sync_request();
  void relayout(std::optional<std::pair<int, int>> size = std::nullopt);
  void draw(int w, int h);
  void settle_inner();

 private:
  RoundCard() = default;

  std::string path_, cv_, inner_, win_;
  int radius_ = 0, padx_ = 0, pady_ = 0, min_h_ = 0;
  std::string fill_, border_, bg_;
  bool shadow_ = true, dashed_ = false, settle_pending_ = false;
  std::pair<int, int> req_{0, 0};
  std::optional<std::pair<int, int>> last_draw_;
};

}  // namespace tess::ui::widgets
