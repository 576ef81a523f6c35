// Turning soft line breaks (Shift+Enter) into real paragraph boundaries, so that every rule that works
// paragraph by paragraph sees a glued title line or reference entry as a paragraph of its own. Only the
// paragraph structure changes: no character of text is added, removed or altered.
#pragma once

#include <libxml/tree.h>

#include <vector>

namespace tess::ooxml {
class Document;
class Styles;
}  // namespace tess::ooxml

namespace tess::engine::reader {

// A w:cr, or a w:br whose w:type is absent or "textWrapping". Page and column breaks are layout, not lines.
bool is_soft_break(const xmlNode* node);

// Splits one w:p at the soft breaks among its own children and among the children of its own w:r children
// (breaks inside hyperlinks, fields or other containers are left alone). The first piece stays in the given
// element; the others follow it as new sibling paragraphs carrying a copy of its properties. A section break
// in the properties stays with the last piece only, where the original paragraph mark ended the section.
// Returns the number of paragraphs added (0 when nothing was split; the paragraph is then untouched).
// The pieces keep the block's look: its space before above the first only, its space after under the last
// only, whether the paragraph sets that spacing itself or, given `styles`, inherits it (its style, the
// default style, the document defaults).
// Errors of the tree operations reach the caller.
int split_paragraph_on_soft_breaks(xmlNode* p, const ooxml::Styles* styles = nullptr);

// Splits each of the given paragraphs (a list taken before any split, so the added paragraphs are not
// visited again); a paragraph whose split fails is skipped. Returns the total number of paragraphs added.
int split_paragraphs_on_soft_breaks(const std::vector<xmlNode*>& paragraphs,
                                    const ooxml::Styles* styles = nullptr);

// Splits every paragraph that stands directly in the document body (an in-memory edit; the main part is
// marked changed when a paragraph was split). Never fails: when the paragraph list cannot be taken the result
// is 0, and a paragraph whose split fails is skipped.
int split_body_soft_breaks(ooxml::Document& doc);

// Whether two neighbouring paragraphs face each other as the lines of one block split at its line break
// do: same style, and no space of their own between them (the upper's w:after and the lower's w:before
// both "0"). Other elements, and paragraphs that cannot be read, are not. Never fails.
bool lines_set_tight(const xmlNode* upper, const xmlNode* lower);
// The same for the paragraph and its neighbour above, or below.
bool set_tight_above(const xmlNode* p);
bool set_tight_below(const xmlNode* p);

// The document's styles for the splits above, or null when they cannot be read.
const ooxml::Styles* styles_or_none(const ooxml::Document& doc);

}  // namespace tess::engine::reader
