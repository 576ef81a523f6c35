// The measured direct formatting of one heading paragraph (one per heading level in a profile), and the
// numbering form of a heading text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/reader/format/units.hpp"
#include "engine/reader/profile.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/properties.hpp"
#include "ooxml/wml/styles.hpp"

namespace tess::engine::reader {

// "number" (1. / 1.2), "number_paren" (1)), "roman" (IV.), "upper_letter" (A.), "lower_roman" (iv.),
// "lower_letter" (a) or (a)), or nullopt. Never fails.
std::optional<std::string> detect_number_prefix(std::optional<std::string_view> text);

// Samples one heading: alignment (never unset), bold and italic agreed by the text runs or else the style's
// own, size, font, indent, upper case, page break before, number prefix, spacing and line spacing. doc_pf
// stands for the document-wide paragraph format (the "Normal" style's; an empty view for none) and
// doc_default_font for the document's default font. Unreadable values of the paragraph itself (a malformed
// w:b on a text run, a w:jc outside the alignment values) reach the caller. `fonts` (the document's, or
// null) resolves theme fonts of an East Asian heading.
HeadingFormatSample sample_heading_format(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                          const ooxml::ParagraphProperties& doc_pf = {},
                                          std::optional<std::string_view> doc_default_font = std::nullopt,
                                          const LatinFonts* fonts = nullptr);

}  // namespace tess::engine::reader
