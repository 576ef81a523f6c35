#pragma once
// Lengths in English Metric Units, the conversions python-docx applies, and the measure texts of
// WordprocessingML attributes (twips, half-points, universal measures such as "12pt" or "2.5cm").
#include <compare>
#include <cstdint>
#include <string_view>

namespace tess::ooxml {

class Length {
 public:
  static constexpr std::int64_t EMU_PER_INCH = 914400;
  static constexpr std::int64_t EMU_PER_CM = 360000;
  static constexpr std::int64_t EMU_PER_MM = 36000;
  static constexpr std::int64_t EMU_PER_PT = 12700;
  static constexpr std::int64_t EMU_PER_TWIP = 635;
  static constexpr std::int64_t EMU_PER_HALF_POINT = 6350;

  constexpr Length() = default;
  static constexpr Length emu(std::int64_t v) { return Length(v); }
  static constexpr Length twips(std::int64_t v) { return Length(v * EMU_PER_TWIP); }
  static constexpr Length half_points(std::int64_t v) { return Length(v * EMU_PER_HALF_POINT); }
  // From a decimal count, truncated toward zero to a whole EMU (python-docx Pt(), Inches(), Cm(), Mm()).
  // Throw ValueError for a value that is not finite or out of range.
  static Length points(double v);
  static Length inches(double v);
  static Length cm(double v);
  static Length mm(double v);

  constexpr std::int64_t emu() const { return emu_; }
  double in() const { return static_cast<double>(emu_) / static_cast<double>(EMU_PER_INCH); }
  double pt() const { return static_cast<double>(emu_) / static_cast<double>(EMU_PER_PT); }
  double cm_value() const { return static_cast<double>(emu_) / static_cast<double>(EMU_PER_CM); }
  double mm_value() const { return static_cast<double>(emu_) / static_cast<double>(EMU_PER_MM); }
  // Whole twips, rounded half to even as Python's round() (the value written to twips attributes).
  std::int64_t to_twips() const;
  // Whole half-points, truncated (the value written to w:sz).
  std::int64_t to_half_points() const;

  constexpr auto operator<=>(const Length&) const = default;

 private:
  constexpr explicit Length(std::int64_t v) : emu_(v) {}
  std::int64_t emu_ = 0;
};

// The length a value reads back as once written: in whole twips (rounded half to even, as to_twips) and in
// whole half-points (truncated, as to_half_points). Edits compare the present value with these, so that a
// value the document cannot hold exactly (10.02 pt, 1.18 in, 11.3 pt) is not rewritten at every fix.
inline Length as_written_twips(Length v) {
  return Length::twips(v.to_twips());
}
inline Length as_written_half_points(Length v) {
  return Length::half_points(v.to_half_points());
}

// ST_UniversalMeasure: a decimal number followed by exactly one of mm, cm, in, pt, pc, pi (case as written),
// rounded half to even to a whole EMU. Anything else throws ValueError.
Length parse_universal_measure(std::string_view text);
// A bare number of units may be decimal and is rounded half to even to a whole unit ("276.5" twips is 276,
// "21.5" half-points is 22); text that is no number throws ValueError.
// ST_HpsMeasure (font sizes): a universal measure when the text holds m, n or p; else half-points.
Length parse_hps_measure(std::string_view text);
// ST_TwipsMeasure: a universal measure when the text holds i, m or p; else twips.
Length parse_twips_measure(std::string_view text);
// ST_SignedTwipsMeasure: as ST_TwipsMeasure, negative values allowed.
Length parse_signed_twips_measure(std::string_view text);

}  // namespace tess::ooxml
