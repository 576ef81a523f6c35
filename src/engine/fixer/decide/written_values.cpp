/*
 * Converts a wanted value to the unit it is stored in and back, so that it can be compared with
 * what a document reads as; a conversion that throws yields the value unchanged.
 */
#include "engine/fixer/decide/written_values.hpp"

#include <exception>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/lengths.hpp"

namespace tess::engine::fixer {

double as_written(double value, WrittenAs kind) {
  using ooxml::Length;
  return core::absorb_or("a value no document can hold is compared as given", value, [&]() -> double {
    switch (kind) {
      case WrittenAs::Exact:
        return value;
      case WrittenAs::TwipsInches:
        return ooxml::as_written_twips(Length::inches(value)).in();
      case WrittenAs::TwipsPoints:
        return ooxml::as_written_twips(Length::points(value)).pt();
      case WrittenAs::HalfPoints:
        return ooxml::as_written_half_points(Length::points(value)).pt();
      case WrittenAs::RoundedHalfPoints:
        // Ties go to the even half-point count: 11.25 gives 22.5, then 22, so 11 pt; 11.75 gives
        // 23.5, then 24, so 12 pt.
        return core::round_half_even(value * 2.0) / 2.0;
      case WrittenAs::LineMultiple:
        return static_cast<double>(ooxml::line_value_of_multiple(value)) / 240.0;
    }
    return value;
  });
}

}  // namespace tess::engine::fixer
