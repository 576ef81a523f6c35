// Evidence in a document's XML that a paragraph starts a new page: its page-break-before (its own, else its
// style chain's, else the document defaults'), a page break in a run ahead of its first text, a last-rendered
// page break mark ahead of its first visible text, or a page break anywhere in the paragraph before it. None
// of the tests fails or changes anything.
#pragma once

#include <optional>

#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/styles.hpp"

namespace tess::engine::reader {

// The paragraph's own w:pageBreakBefore is on; unreadable values give false. With styles, a paragraph
// without its own setting takes the first one up its style chain, then the document defaults', as Word lays
// it out (a section title whose style breaks the page); an unreadable chain gives false.
bool para_page_break_before(const ooxml::Paragraph& para, const ooxml::Styles* styles = nullptr);
// A run ahead of the first run with text (white space counts as text) holds a w:br of type "page".
bool para_starts_with_page_break(const ooxml::Paragraph& para);
// A w:lastRenderedPageBreak among the runs' direct children before the first non-blank w:t.
bool para_rendered_at_page_top(const ooxml::Paragraph& para);
// A w:br of type "page" anywhere in the paragraph.
bool para_ends_with_page_break(const ooxml::Paragraph& para);

// Nothing that shows on the page (text, a picture, a table) stands ahead of the paragraph in the document
// body: it opens the document, and so begins a page.
bool para_opens_document(const ooxml::Paragraph& para);

// The w:sectPr of the section a body paragraph belongs to: its own, else the next one after it (the body's
// final one last); null when there is none or it cannot be read.
const xmlNode* section_properties_of(const ooxml::Paragraph& para);

// prev ends a section with its own w:sectPr, and the section after it starts on a new page by the type on
// that section's own w:sectPr (the next one; absent means a new page; continuous and new-column do not).
bool section_break_starts_page(const ooxml::Paragraph& prev_para);

// A blank line a writer typed: no text, picture, table, equation, field, bookmark, page break or section
// break. Spaced like the body, a run of them can fill a page.
bool para_is_empty_line(const ooxml::Paragraph& para);
// The empty paragraph that ends a section: its own section break and, like an empty line, nothing else that
// prints. It still prints as a line of its own.
bool para_is_empty_section_end(const ooxml::Paragraph& para);

// The paragraph begins a page whatever its own page-break setting says: it opens the document, a run ahead
// of its text breaks the page, or the body paragraph right before it holds a page break or ends a section
// after which a new page starts. A page break asked of such a paragraph would print a blank page.
bool para_begins_page(const ooxml::Paragraph& para);

// What a reader of the print sees: the paragraph begins a page (para_begins_page), its own or its style's
// page break puts it there, or blank lines typed above it filled the page before it, as the last layout
// that the file records shows (a rendered page break ahead of its text).
bool para_prints_at_page_top(const ooxml::Paragraph& para, const ooxml::Styles* styles);

// cur starts a new page by its own evidence (opening the document included) (its style's page break included
// when styles are given), or prev holds a page break or ends a section after which a new page starts.
bool reference_starts_new_page(const std::optional<ooxml::Paragraph>& prev_para,
                               const std::optional<ooxml::Paragraph>& cur_para,
                               const ooxml::Styles* styles = nullptr);

}  // namespace tess::engine::reader
