// Layout of display equations (a paragraph with a direct m:oMathPara child), in the body and in table cells:
// the equation's own alignment (m:jc, never the paragraph's w:jc), the size of its math runs (never their
// fonts: a replaced math font can leave symbols without glyphs), the paragraph's spacing and line spacing,
// and a right tab stop that carries a number already separated by a tab to the margin (no character is ever
// inserted). Each operation finds the paragraphs afresh and returns how many paragraphs it really changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// The display-equation paragraphs in the order of the reader's equation walk: body paragraphs first, then
// the paragraphs of table cells (nested tables included, a merged cell once). Inline-only paragraphs are not
// among them.
std::vector<ooxml::Paragraph> eq_display_paras(const ooxml::Document& doc);

// Sets m:jc to `want` ("center" or "left", exactly; anything else changes nothing) on every display equation
// whose alignment reads otherwise; "centerGroup" counts as centred. Errors while editing reach the caller.
int apply_equation_alignment(ooxml::Document& doc, std::string_view want);

// The half-points written for a math size: twice the points rounded half to even; nullopt when that is not
// above 0 or the size is not finite.
std::optional<std::int64_t> equation_half_points(double size_pt);

// Writes w:sz and w:szCs (half-points) on every math run of every display-equation paragraph, inline maths of
// the same paragraph included. Errors while editing reach the caller.
int apply_equation_size(ooxml::Document& doc, double size_pt);

// The width of one text column of the last section in whole twips (page width less the side margins, divided
// by the column count); nullopt when a value is missing or unreadable or the width is not above 0.
std::optional<std::int64_t> eq_text_width_twips(const ooxml::Document& doc);

// Adds a right tab stop at the text width to every display-equation paragraph that holds a tab (a character
// or a stop) and has no right stop at 90 % of the width or more.
int apply_equation_number_right(ooxml::Document& doc);

// Space before and after in points on every display-equation paragraph; an unset side is not touched, and a
// failure on one side of one paragraph leaves that side alone.
int apply_equation_spacing(ooxml::Document& doc, std::optional<double> before_pt,
                           std::optional<double> after_pt);

// Sets the line-spacing multiple (w:line = sp x 240, rule auto) of every display-equation paragraph that does
// not hold it yet; a value that is not above 0 changes nothing.
int apply_equation_line_spacing(ooxml::Document& doc, double sp);

}  // namespace tess::engine::fixer
