// A slim progress indicator on a canvas: a rounded track, a fill growing from its left end, one
// dot per step from end to end and an optional label under each dot.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/widget.hpp"

namespace tess::ui::widgets {

struct ProgressOptions {
  int steps = 3;
  std::string bg;    // empty: the parent's background
  std::string font;  // empty: no labels are drawn
  int height = 34;
  std::string track;  // empty: HAIRLINE
  std::string fill;   // empty: PRIMARY
  Options canvas_options;
};

class ProgressBar {
 public:
  static std::shared_ptr<ProgressBar> create(const std::string& path, const ProgressOptions& options = {});

  const std::string& path() const { return path_; }
  double frac() const { return frac_; }
  double set_fraction(double f);
  void set_step(double index);
  void set_labels(const std::vector<std::string>& labels);
  void draw();

 private:
  ProgressBar() = default;
  void fit_labels();
  std::string path_;
  int base_height_ = 34;
  int steps_ = 3;
  double frac_ = 0.0;
  std::vector<std::string> labels_;
  std::string font_, track_, fill_;
};

}  // namespace tess::ui::widgets
