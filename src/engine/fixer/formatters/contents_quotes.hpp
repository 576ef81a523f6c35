// The contents heading and block quotes. The contents heading is found through the reader's contents
// locator, so that check and fix speak of one paragraph; only its own spacing is set, never that of the
// entries, which the word processor rebuilds from its contents styles. A block quote is a paragraph in a
// quote style (or one the driver picks from the reader's long quoted paragraphs) and is set 0.5 in from the
// left margin with no first-line indent of its own.
#pragma once

#include <optional>
#include <vector>

#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// The contents heading: the heading index of the reader's contents location, when it lies in the body
// paragraph list. Errors of the locator reach the caller.
std::optional<ooxml::Paragraph> toc_heading_paragraph(const ooxml::Document& doc);

// Space before and after in points on the contents heading; an unset side is not touched. False at once when
// both are unset, and when the document has no contents heading.
bool apply_toc_heading_spacing_pt(ooxml::Document& doc, std::optional<double> before_pt,
                                  std::optional<double> after_pt);

// A paragraph whose own style's name (the default paragraph style standing in for a missing or unknown one)
// contains "quote" in any letter case. False on any error.
bool is_block_quote(const ooxml::Document& doc, const ooxml::Paragraph& para);

// The left indent of 0.5 in exactly (720 twips), and an explicit first-line indent of 0 where the first line
// reads otherwise (a hanging indent removed); the character-unit forms of what is written go too, since Word
// would let them override it. True when any paragraph changed. Errors reach the caller.
bool apply_block_quote_indent(ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras);

}  // namespace tess::engine::fixer
