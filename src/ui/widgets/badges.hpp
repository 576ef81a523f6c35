// The brand mark of the header (the window icon picture, fitted into 94 % of its square) and the
// small round icon badge (the raster icon when there is one, else a pale disc with the line
// icon).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/widgets/theme.hpp"
#include "ui/widgets/widget.hpp"

namespace tess::ui::widgets {

class BrandMark {
 public:
  static std::shared_ptr<BrandMark> create(const std::string& path, int size = theme::MARK_SIZE,
                                           const std::string& bg = "", const Options& canvas_options = {});
  void draw();
  const std::optional<std::string>& image() const { return img_; }

 private:
  BrandMark() = default;
  std::string path_;
  int size_ = theme::MARK_SIZE;
  std::optional<std::string> img_;
};

struct BadgeOptions {
  int size = theme::BADGE_SIZE;
  std::string bg;
  std::string fill{theme::PRIMARY_SOFT};
  std::string fg{theme::PRIMARY};
  Options canvas_options;
};

class IconBadge {
 public:
  static std::shared_ptr<IconBadge> create(const std::string& path, const std::string& icon,
                                           const BadgeOptions& options = {});
  void draw();
  const std::optional<std::string>& photo() const { return photo_; }

 private:
  IconBadge() = default;
  std::string path_, icon_, fill_, fg_;
  int size_ = theme::BADGE_SIZE;
  std::optional<std::string> photo_;
};

}  // namespace tess::ui::widgets
