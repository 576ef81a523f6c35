#pragma once
// Content controls (w:sdt) wrap body blocks, table rows, cells or runs without changing what they are: Word's
// bibliography, table of contents and template placeholders are paragraphs inside a control. The walks here
// see through them, so that every view of the object model (body blocks, header and footer blocks, cell
// blocks, table rows, row cells, paragraph runs) finds what a reader of the document sees, in document order.
// A control's w:sdtPr and w:sdtEndPr are not walked; only its w:sdtContent is. The controls themselves stay in
// the tree: an edit through these views writes inside them.
#include <libxml/tree.h>

#include <vector>

#include "ooxml/xml/names.hpp"

namespace tess::ooxml {

bool is_content_control(const xmlNode* n);  // w:sdt

// The element children of `parent`, where each content control stands for the children of its w:sdtContent
// (controls nested in controls included). Iterative: no recursion over the nesting depth.
std::vector<xmlNode*> children_through_controls(const xmlNode* parent);
// The same, only the children with that name.
std::vector<xmlNode*> children_through_controls(const xmlNode* parent, const xml::QName& name);

// Body blocks (w:p and w:tbl) of a body, header, footer, cell or control, in document order.
std::vector<xmlNode*> block_elements(const xmlNode* container);

// Every paragraph of a story (a body, header, footer or cell) in document order, those of its tables and of
// their nested tables in their place. Iterative.
std::vector<xmlNode*> paragraphs_with_tables(const xmlNode* container);

// The w:r of a paragraph (or hyperlink) that make its text: direct runs, runs of inline controls, and with
// `hyperlinks` the runs of hyperlinks (themselves directly in the paragraph or inside a control).
std::vector<xmlNode*> run_elements(const xmlNode* p, bool hyperlinks);

// The element that holds `n` once content controls are seen through: the nearest ancestor that is not a
// w:sdtContent or w:sdt (a row's table, a cell's row, a block's body or cell). Null at the root.
xmlNode* container_through_controls(const xmlNode* n);

}  // namespace tess::ooxml
