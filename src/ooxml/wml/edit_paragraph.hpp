#pragma once
// Edits of a paragraph's own properties (w:pPr) that report whether they changed the document, and the
// paragraph tests the formatters share. Each update compares the paragraph's own value with the value as it
// will be written (whole twips, 240ths of a line) and writes only when they differ, creating w:pPr and its
// children at their schema positions. Styles and document defaults are never written.
//
// Reading a present value that cannot be read (a w:before of "abc") throws ValueError, as the readers in
// properties.hpp do, except where a function says otherwise; the caller decides whether to contain it.
#include <optional>

#include "ooxml/wml/lengths.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/styles.hpp"
#include "ooxml/wml/values.hpp"
#include "ooxml/xml/names.hpp"

namespace tess::ooxml {

enum class SpacingSide { Before, After };

// Removes w:beforeLines (w:afterLines) from the paragraph's own w:spacing and turns its own automatic
// spacing of that side off: where present, Word lets either override the point value of that side. True
// when one was removed or turned off.
bool drop_lines_spacing(Paragraph p, SpacingSide side);

// w:spacing/@w:before (@w:after) set to v in whole twips unless it already reads as that.
bool update_space(Paragraph p, SpacingSide side, Length v);

// w:spacing/@w:line = round(multiple x 240) with w:lineRule "auto" (an absent rule reads as auto), unless
// the paragraph already holds exactly that. The other w:spacing attributes stay.
bool update_line_spacing_multiple(Paragraph p, double multiple);
// The w:line value a multiple is written as (half to even).
std::int64_t line_value_of_multiple(double multiple);

// w:jc set to a's value unless it already reads as a ("start" reads as left, "end" as right). A w:jc that
// cannot be read counts as different and is overwritten.
bool update_alignment(Paragraph p, Alignment a);

// The first-line indent: v >= 0 as w:firstLine, v < 0 as w:hanging (the other one removed), unless the
// indent already reads as v. The character-unit form of the indent (w:firstLineChars / w:hangingChars)
// goes too when it is written, since Word lets it override the twips value.
bool update_first_line_indent(Paragraph p, Length v);
// w:ind/@w:left (@w:right) likewise; w:leftChars (w:rightChars) goes when it is written.
bool update_left_indent(Paragraph p, Length v);
bool update_right_indent(Paragraph p, Length v);

// An on/off property (w:pageBreakBefore, w:keepNext, …): nullopt removes it; true is written without
// w:val, false with w:val="0". Unchanged when the element already reads as wanted (an unreadable value
// counts as different).
bool update_on_off(Paragraph p, const xml::QName& child, std::optional<bool> value);

// --- tests -----------------------------------------------------------------------------------------------

// Numbered or bulleted: the paragraph's own w:numPr, else the first w:numPr along its style chain, decides;
// a w:numId of 0 switches numbering off. Never throws (an unreadable style counts as no numbering).
bool is_numbered(const Paragraph& p, const Styles& styles);
// Holds a picture (w:drawing, w:pict, w:object, mc:AlternateContent in a direct or hyperlink run) and no
// text besides white space.
bool is_drawing_only(const Paragraph& p);
// Holds a picture, chart, drawing or embedded object anywhere inside it, text or not.
bool holds_picture(const Paragraph& p);
// Holds a display equation (a direct m:oMathPara).
bool is_display_equation(const Paragraph& p);

}  // namespace tess::ooxml
