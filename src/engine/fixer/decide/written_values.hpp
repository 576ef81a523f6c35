// A wanted value as the document will hold it once a fix writes it: lengths in whole twips, font sizes in
// whole half-points, line spacing in 240ths of a line. A fix leaves a value alone that already reads as
// this, so the preview compares with it too: a value the document cannot hold exactly (0.63 in, 11.3 pt,
// 1.14 lines) is listed once, not again for the fixed copy.
#pragma once

namespace tess::engine::fixer {

enum class WrittenAs {
  Exact,              // compared as given
  TwipsInches,        // an inch value written in twips
  TwipsPoints,        // a point value written in twips
  HalfPoints,         // a font size written in half-points (truncated, as run sizes are)
  RoundedHalfPoints,  // a font size written in half-points rounded half to even (equation sizes)
  LineMultiple        // a line-spacing multiple written in 240ths
};

// The value read back after writing `value` as `kind`; the value itself when it cannot be written (out of
// range) or for Exact.
double as_written(double value, WrittenAs kind);

}  // namespace tess::engine::fixer
