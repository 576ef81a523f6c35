// The indent a student types at the start of a paragraph: tabs and spaces before its first other character
// move the first line right as a first-line indent would. Only reads.
#pragma once

#include <optional>

#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/properties.hpp"
#include "ooxml/wml/styles.hpp"

namespace tess::engine::reader {

// Word's tab stop every half inch from the margin, where no stop of the paragraph's own comes first.
inline constexpr double DEFAULT_TAB_STOP_IN = 0.5;

// How far the leading tabs and spaces of the paragraph's text move its first line, in inches, when the first
// line would otherwise start `first_line_start_in` from the margin: a tab goes to the next tab stop (the
// paragraph's own stops, else every DEFAULT_TAB_STOP_IN), a space takes a quarter of `size_pt`, an
// ideographic space all of it. Unset when the text opens with neither, or holds nothing else, or when the
// blanks move the line less than 0.15″ (a space or two is no indent). Never fails.
std::optional<double> typed_indent_in(const ooxml::Paragraph& para, double first_line_start_in,
                                      double size_pt);

// Whether the text opens with a tab, or with blanks of at least one em (four spaces), before other text.
// Never fails.
bool opens_with_typed_indent(const ooxml::Paragraph& para);

// The first-line indent the reader sees, in inches rounded to three places: the paragraph format's (as
// pf_length resolves it, 0 when unset) plus what its typed tabs or spaces add. A read failure of the
// paragraph format reaches the caller.
double seen_first_line_indent_in(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                 const ooxml::ParagraphProperties& doc_pf);

}  // namespace tess::engine::reader
