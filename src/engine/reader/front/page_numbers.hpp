// Page-number and running-head reading over the headers and footers a document shows: whether a page
// number is present (a PAGE field or a typed number), where it sits (a header's decides over a footer's),
// how it is aligned (a field pushed to the right margin by a tab counts as right-aligned, as in the APA
// header "SHORT TITLE<tab>PAGE"), and the running-head text of the main headers without field results.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::reader {

// The w:tab stops of an element's w:pPr/w:tabs (a w:p or a w:style), in order.
std::vector<xmlNode*> tabs_in(const xmlNode* el);

// True when the paragraph's first field-begin marker comes after a tab while a "right" tab stop is defined
// (on the paragraph or up its style chain), or after two or more tabs.
bool page_field_pushed_right_by_tab(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// The effective alignment of a paragraph holding a page field ("left", "center", "right", "both"): the
// alignment of a right or centre positional tab (w:ptab) before the PAGE field, else the paragraph's own,
// "right" when the field is pushed right by a tab.
std::string page_number_alignment(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// The page-number reading over every header and footer shown (all scopes), the paragraphs of their tables
// included. A failure (a dangling header
// reference, an unreadable paragraph) reaches the caller.
PageNumberInfo read_page_number_info(const ooxml::Document& doc);

struct HeaderSummary {
  std::string running_head_text;
  bool page_number_present = false;
  std::optional<bool> page_number_right_aligned;  // unset when no page number is present
  bool operator==(const HeaderSummary&) const = default;
};

// The visible text of the main headers (each header part once, however many sections show it), joined
// with single spaces, and the page number's presence and right alignment.
HeaderSummary read_header_footer_info(const ooxml::Document& doc);

// Fills header_text and the six page-number fields of the profile; a failure of either reading leaves all
// seven at their defaults.
void sample_page_numbers(const ooxml::Document& doc, DocumentProfile& prof);

}  // namespace tess::engine::reader
