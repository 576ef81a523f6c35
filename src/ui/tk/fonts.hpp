// The main window's named Tk fonts, one per font role, whose sizes follow the window's width.
// A named font is shared by every widget that uses it, so one size change reaches them all.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tess::ui::tk {

inline constexpr int BASE_WIDTH = 1180;
inline constexpr double MIN_SCALE = 0.8;
inline constexpr double MAX_SCALE = 1.0;
inline constexpr int MIN_SIZE = 9;

class Fonts {
 public:
  // Builds the English set at once.
  explicit Fonts(std::string root = ".");
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // A fresh set for `lang` (English for an unknown code) at the current scale; the previous set
  // is deleted from Tk.
  void rebuild(std::string_view lang);
  // The named font of a role; F_BODY's for a name that is not a role.
  const std::string& operator[](std::string_view role) const;
  std::optional<std::string> get(std::string_view role) const;

  double scale_for_width(int width) const;
  void apply_scale(double factor);

  const std::string& lang() const noexcept { return lang_; }
  double scale() const noexcept { return scale_; }
  // The size of `base` points at `factor`: half-even rounding, never below MIN_SIZE.
  static int scaled_size(int base, double factor);
  // How many `font configure -size` writes the last apply_scale or rebuild made.
  int last_writes() const noexcept { return writes_; }

 private:
  void apply_size();

  std::string root_;
  std::string lang_ = "en";
  std::map<std::string, std::pair<std::string, int>, std::less<>> fonts_;
  double scale_ = 1.0;
  int generation_ = 0;
  int writes_ = 0;
};

}  // namespace tess::ui::tk
