/*
 * Paints a progress track with its filled part and, for more than one step, a dot per step with
 * optional labels, all on one canvas. The setters change the state and then call draw, and
 * <Configure> calls it too, so each drawing starts from an empty canvas and the current size. draw
 * first lets fit_labels adjust the height; a change there brings a new <Configure> and with it
 * another drawing.
 */
#include "ui/widgets/progress_bar.hpp"

#include <algorithm>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "ui/widgets/geometry.hpp"
#include "ui/widgets/theme.hpp"

namespace tess::ui::widgets {

namespace {
constexpr double INSET = 14;
constexpr int LABEL_TOP = 27;
}  // namespace

void ProgressBar::fit_labels() {
  // The labels' font grows with the display's scale: the bar grows with it, never cutting them.
  if (labels_.empty() || font_.empty()) return;
  auto& ip = tk::interp();
  try {
    const int need = LABEL_TOP + static_cast<int>(ip.call_int({"font", "metrics", font_, "-linespace"})) + 2;
    // Starts from the configured height, not the present one, so the bar can shrink again. With a
    // line height of 20, need is 49.
    const int want = std::max(base_height_, need);
    // Left alone when already right, since a change of height triggers another draw.
    if (ip.call_int({path_, "cget", "-height"}) != want) ip.call({path_, "configure", "-height", want});
  } catch (const std::exception&) {
  }
}

std::shared_ptr<ProgressBar> ProgressBar::create(const std::string& path, const ProgressOptions& o) {
  auto& ip = tk::interp();
  const std::string bg = !o.bg.empty() ? o.bg : background_of(parent_of(path));
  std::shared_ptr<ProgressBar> p(new ProgressBar());
  p->path_ = path;
  // At least 1, as set_step divides by it.
  p->steps_ = std::max(1, o.steps);
  p->font_ = o.font;
  p->track_ = !o.track.empty() ? o.track : std::string(theme::HAIRLINE);
  p->fill_ = !o.fill.empty() ? o.fill : std::string(theme::PRIMARY);
  p->base_height_ = o.height;
  tk::Args argv{"canvas", path,           "-height", o.height, "-background", bg, "-highlightthickness",
                0,        "-borderwidth", 0};
  append_options(argv, o.canvas_options);
  ip.call(argv);
  ip.bind(path, "<Configure>", on_event(p, [](ProgressBar& b, const tk::Event&) { b.draw(); }));
  keep_with_window(path, p);
  p->draw();
  return p;
}

double ProgressBar::set_fraction(double f) {
  frac_ = std::max(0.0, std::min(1.0, f));  // NaN gives 1.0, as min() then max() do
  draw();
  return frac_;
}

void ProgressBar::set_step(double index) {
  set_fraction(index / steps_);
}

void ProgressBar::set_labels(const std::vector<std::string>& labels) {
  labels_ = labels;
  draw();
}

void ProgressBar::draw() {
  auto& ip = tk::interp();
  if (!ip.try_call({path_, "delete", "all"})) return;
  fit_labels();
  const auto got = size_of(path_);
  if (!got) return;
  const double w = got->first, h = got->second;
  if (w <= 2 || h <= 2) return;
  const double run = w - 2 * INSET;
  ip.call({path_, "create", "polygon", rounded_points(INSET, 9, w - INSET, 14, 2.5), "-fill", track_,
           "-outline", track_, "-tags", "bar"});
  const double fx = INSET + run * frac_;
  if (fx > INSET + 0.5) {
    ip.call({path_, "create", "polygon", rounded_points(INSET, 9, fx, 14, 2.5), "-fill", fill_, "-outline",
             fill_, "-tags", "bar"});
  }
  const int n = steps_;
  // A single step gets no dots, and n - 1 would be a zero divisor below.
  if (n <= 1) return;
  // Rounded because index / steps times steps can fall just under a whole number, and cutting it
  // would lose a dot. Step 3 of 5 colours the first three dots.
  const int k = static_cast<int>(core::round_half_even(frac_ * n));
  for (int i = 0; i < n; ++i) {
    // The dots run evenly from end to end: w = 428 and 5 steps give x = 14, 114, 214, 314 and 414.
    const double cx = INSET + run * i / (n - 1);
    const std::string& colour = i + 1 <= k ? fill_ : track_;
    ip.call({path_, "create", "oval", cx - 4, 7.5, cx + 4, 15.5, "-fill", colour, "-outline", colour, "-tags",
             "bar"});
    if (!labels_.empty() && !font_.empty() && i < static_cast<int>(labels_.size())) {
      const std::string& label = labels_[static_cast<std::size_t>(i)];
      double tw = 0;
      try {
        tw = static_cast<double>(ip.call_int({"font", "measure", font_, label}));
      } catch (const std::exception&) {
        tw = 7.0 * static_cast<double>(core::cp_len(label));
      }
      // Keeps the text 2 px inside both edges: a 60 px label at the first dot moves from 14 to 32.
      // The left limit is applied last, so it wins when a label is wider than the bar.
      const double x = std::max(tw / 2 + 2, std::min(w - tw / 2 - 2, cx));
      ip.call({path_, "create", "text", x, LABEL_TOP, "-anchor", "n", "-text", label, "-fill", colour,
               "-font", font_, "-tags", "bar"});
    }
  }
}

}  // namespace tess::ui::widgets
