/*
 * Converts between EMU, twips, half-points and measure texts. The parsers for attributes first
 * look for a letter that occurs in the unit names and hand such texts to
 * parse_universal_measure(); other texts count in the attribute's own unit. Results are 64-bit EMU
 * counts, so the decimal factories and the twips parsers test the range before they build a
 * Length.
 */
#include "ooxml/wml/lengths.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "ooxml/wml/values.hpp"

namespace tess::ooxml {

namespace {

Length truncated(double v, std::int64_t per) {
  double emu = v * static_cast<double>(per);
  // The bound lies just under the largest 64-bit integer, about 9.22e18; casting a larger or
  // non-finite double would be undefined.
  if (!std::isfinite(emu) || std::fabs(emu) >= 9.2e18) throw ValueError("length out of range");
  return Length::emu(static_cast<std::int64_t>(std::trunc(emu)));
}

bool has_any(std::string_view text, std::string_view chars) {
  return text.find_first_of(chars) != std::string_view::npos;
}

}  // namespace

Length Length::points(double v) {
  return truncated(v, EMU_PER_PT);
}
Length Length::inches(double v) {
  return truncated(v, EMU_PER_INCH);
}
Length Length::cm(double v) {
  return truncated(v, EMU_PER_CM);
}
Length Length::mm(double v) {
  return truncated(v, EMU_PER_MM);
}

std::int64_t Length::to_twips() const {
  // 127254 EMU (10.02 pt) is 200.4 twips and gives 200.
  return round_to_int(static_cast<double>(emu_) / static_cast<double>(EMU_PER_TWIP));
}

std::int64_t Length::to_half_points() const {
  // 11.3 pt is 22.6 half-points and gives 22, where rounding would give 23.
  return static_cast<std::int64_t>(std::trunc(pt() * 2));
}

Length parse_universal_measure(std::string_view text) {
  // Must come before the substr calls: size() is unsigned, so size() - 2 would wrap for a shorter
  // text.
  if (text.size() < 2) throw ValueError("'" + std::string(text) + "' is not a universal measure");
  std::string_view number = text.substr(0, text.size() - 2);
  std::string_view unit = text.substr(text.size() - 2);
  std::int64_t per = 0;
  if (unit == "mm")
    per = 36000;
  else if (unit == "cm")
    per = 360000;
  else if (unit == "in")
    per = 914400;
  else if (unit == "pt")
    per = 12700;
  else if (unit == "pc" || unit == "pi")
    per = 152400;
  else
    throw ValueError("'" + std::string(text) + "' is not a universal measure");
  double quantity = parse_float(number);
  // "2.5cm" gives 2.5 x 360000 = 900000 EMU.
  return Length::emu(round_to_int(quantity * static_cast<double>(per)));
}

Length parse_hps_measure(std::string_view text) {
  if (has_any(text, "mnp")) return parse_universal_measure(text);
  std::int64_t hps = parse_whole_units(text);
  // Pt(int / 2.0): exact for every size a document can hold.
  return Length::points(static_cast<double>(hps) / 2.0);
}

Length parse_twips_measure(std::string_view text) {
  if (has_any(text, "imp")) return parse_universal_measure(text);
  std::int64_t twips = parse_whole_units(text);
  // Tested beforehand because Length::twips() multiplies by 635 with no test of its own, and
  // signed overflow is undefined.
  if (twips > INT64_MAX / Length::EMU_PER_TWIP || twips < INT64_MIN / Length::EMU_PER_TWIP)
    throw ValueError("length out of range");
  return Length::twips(twips);
}

Length parse_signed_twips_measure(std::string_view text) {
  if (has_any(text, "imp")) return parse_universal_measure(text);
  std::int64_t twips = round_to_int(parse_float(text));
  if (twips > INT64_MAX / Length::EMU_PER_TWIP || twips < INT64_MIN / Length::EMU_PER_TWIP)
    throw ValueError("length out of range");
  return Length::twips(twips);
}

}  // namespace tess::ooxml
