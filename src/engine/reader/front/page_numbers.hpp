// Page-number and running-head reading over the headers and footers a document shows: whether a page
// number is present (a PAGE field or a typed number), where it sits (a header's decides over a footer's),
// how it is aligned (a field pushed to the right margin by a tab counts as right-aligned, as in the APA
// header "SHORT TITLE<tab>PAGE"), and the running-head text of the main headers without field results.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/reader/front/title_page.hpp"
#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::reader {

// The w:tab stops of an element's w:pPr/w:tabs (a w:p or a w:style), in order.
std::vector<xmlNode*> tabs_in(const xmlNode* el);

// True when the paragraph's first field-begin marker comes after a tab while a "right" tab stop is defined
// (on the paragraph or up its style chain), or after two or more tabs.
bool page_field_pushed_right_by_tab(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// Where a frame or a text box places the paragraph, whatever the paragraph's own alignment: the frame's
// w:xAlign (its own w:framePr, else its style chain's), or for a paragraph in a text box the box's
// horizontal alignment (an anchored box's wp:align, a VML box's mso-position-horizontal, an inline box the
// alignment of the paragraph that holds it). "left", "center" or "right"; nullopt when nothing places it so.
// A frame or box placed by an offset from the margin stands where its middle falls across `text_width_pt`
// (the left, centre or right third).
std::optional<std::string> placed_alignment(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                            std::optional<double> text_width_pt = std::nullopt);

// The effective alignment of a paragraph holding a page field ("left", "center", "right", "both"): the
// frame's or text box's alignment, else that of a right or centre positional tab (w:ptab) before the PAGE
// field, else the paragraph's own, "right" when the field is pushed right by a tab.
std::string page_number_alignment(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                  std::optional<double> text_width_pt = std::nullopt);

// The page-number reading over every header and footer shown (all scopes), the paragraphs of their tables
// and text boxes included. A failure (a dangling header
// reference, an unreadable paragraph) reaches the caller.
PageNumberInfo read_page_number_info(const ooxml::Document& doc);

struct HeaderSummary {
  std::string running_head_text;
  bool page_number_present = false;
  std::optional<bool> page_number_right_aligned;  // unset when no page number is present
  bool operator==(const HeaderSummary&) const = default;
};

// The visible text of the main headers, their layout tables included and text boxes left out (each header
// part once, however many sections show it), joined with single spaces, and the page number's presence and
// right alignment.
HeaderSummary read_header_footer_info(const ooxml::Document& doc);

// The longest running head that one page shows: of the main header parts, the text of the one with the
// most characters, its paragraphs joined as above. "" when no main header holds text.
std::string longest_running_head(const ooxml::Document& doc);

// Fills header_text and the six page-number fields of the profile; a failure of either reading leaves all
// seven at their defaults.
void sample_page_numbers(const ooxml::Document& doc, DocumentProfile& prof);

// Whether a line reads as a person's name: two to five words of letters (initials, apostrophes and hyphens
// allowed), each capitalised or a name particle ("van", "de"), none a word of a heading, a course or a
// title ("Overview", "Introduction", "Professor", "The"), no digit, no roman numeral in front ("I.",
// "IV"); or two to four CJK ideographs. A "By:", "Name:" or "Author:" label and bracketed parts (a student
// number) are left out first.
bool reads_as_person_name(std::string_view line);

// The surname a line gives: labels and bracketed parts dropped, the last word (letters of any script,
// apostrophes and hyphens kept), or a name of CJK ideographs whole. "" when the line has no word.
std::string surname_of_line(std::string_view line);

// The lines of the first-page block: the author lines of a title page that opens with its title; else on
// an MLA first page the short flush-left lines at the top (at least three, the student's name first, in
// whatever order the student set the rest); else the title page's author lines. Empty when the paper has
// none of them.
std::vector<std::string> first_page_block_lines(const ooxml::Document& doc,
                                                const std::vector<ooxml::Paragraph>& paras,
                                                const std::optional<TitlePageStructure>& title_page);

// The surname the paper's name line gives: the first line of the first-page block that has a word, when it
// reads as a person's name; "" otherwise (no heading, outline number or title ever stands in for it).
std::string name_line_surname(const std::vector<std::string>& block_lines);

}  // namespace tess::engine::reader
