// The abstract: the run size, bold, alignment and space after of its body, the body's first-line indent, the
// page break before its heading, and the body's space before and after. The paragraphs come from the reader's
// abstract locator, so the fix changes what the check judged; the Keywords line that closes the block is
// left out of the body (it follows its own rules) unless it is the whole block.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// The abstract body paragraphs, Keywords line excluded, in document order; empty without an abstract.
std::vector<ooxml::Paragraph> abstract_body_paragraphs(const ooxml::Document& doc);

// On the abstract body: the size of visible runs where their own size is unset or more than 0.5 pt off, their
// own bold (unset counting as off), the paragraph's own alignment ("left", "center", "right", "justify" in
// any letter case; another word does nothing), and the space after where unset or more than 0.5 pt off (a
// space after in lines removed first). Each argument only when given; each single write guarded. False when
// the abstract cannot be located.
// `written`, when given, gets the parts that were written to some paragraph or run.
struct AbstractFormatWritten {
  bool size = false;
  bool bold = false;
  bool alignment = false;
  bool space_after = false;
};
bool apply_abstract_format(ooxml::Document& doc, std::optional<double> size_pt, std::optional<bool> bold,
                           std::optional<std::string> alignment, std::optional<double> space_after_pt,
                           AbstractFormatWritten* written = nullptr);

// The first-line indent in inches on every abstract body paragraph whose own indent is unset or more than
// 0.001 in off (a negative value is a hanging indent). Numbered paragraphs and those in `kept` keep theirs.
bool apply_abstract_indent(ooxml::Document& doc, double indent_in,
                           const std::unordered_set<const xmlNode*>* kept = nullptr);

// Sets or clears the abstract heading's own page break before; true only when that setting changed. A page
// break at the end of the paragraph above, or one its style gives, stays.
bool apply_abstract_new_page(ooxml::Document& doc, bool new_page);

// Space before and after in points on the abstract body; an unset side is not touched.
bool apply_abstract_spacing_pt(ooxml::Document& doc, std::optional<double> before_pt,
                               std::optional<double> after_pt);

}  // namespace tess::engine::fixer
