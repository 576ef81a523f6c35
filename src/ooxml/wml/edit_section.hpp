#pragma once
// Edits of a section's page set-up (w:pgMar, w:pgSz, w:cols) that report whether they changed the
// document. Lengths are written in whole twips and compared as they will be written; w:pgMar and w:pgSz are
// created at their schema positions inside w:sectPr, holding only the attributes written. Reading a present
// value that cannot be read throws ValueError.
#include <cstdint>

#include "ooxml/wml/document.hpp"
#include "ooxml/wml/lengths.hpp"

namespace tess::ooxml {

enum class PageMargin { Top, Bottom, Left, Right, Header, Footer, Gutter };
std::string_view page_margin_attr(PageMargin side);  // "top", "bottom", "left", "right", "header", …
// The section's present value of that w:pgMar attribute (nullopt when absent).
std::optional<Length> page_margin(const Section& s, PageMargin side);

// w:pgMar/@side set to v unless it already reads as v in whole twips.
bool update_page_margin(Section& s, PageMargin side, Length v);

// w:pgSz/@w:w and @w:h set (width first) unless both already read as the written values. When the size
// changes, w:code (the printer's paper code, which would name the old paper) goes; w:orient stays.
bool update_page_size(Section& s, Length width, Length height);

// The column count as w:cols/@w:num reads (absent or not an integer: 1).
std::int64_t column_count(const Section& s);
// w:cols/@w:num set to n (n <= 1 removes it: one column is the default) unless the count already reads as
// n. w:cols is created at its schema position when something is written; its other attributes and w:col
// children stay.
bool update_column_count(Section& s, std::int64_t n);

}  // namespace tess::ooxml
