// The headers and footers a document shows, their paragraphs (page numbers wrapped in content controls
// included), the page-number field test, a paragraph's visible text without field results, and typed page
// numbers ("Page 3", "- 7 -", "第 1 页"). Shared by the page-number reading, the boilerplate scan and the
// page-number and running-head formatters; nothing here changes the document.
#pragma once

#include <libxml/tree.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::reader {

struct HeaderFooterEntry {
  ooxml::HeaderFooter part;  // as the section shows it; may have no part (an empty header or footer)
  std::string kind;          // header or footer
  std::string scope;         // main, first or even
};

// Calls fn for every header and footer the document shows, section by section: header main, first, even,
// then footer main, first, even; first-page ones only where the section has w:titlePg on, even-page ones only
// when the settings hold w:evenAndOddHeaders. A definition several sections show is given once per section.
// fn returns false to stop early. A failure to obtain a section's header or footer (a dangling reference)
// reaches the caller after the entries before it were given.
void for_each_header_footer(const ooxml::Document& doc,
                            const std::function<bool(const HeaderFooterEntry&)>& fn);

// The paragraphs of a header or footer root (w:hdr / w:ftr), content controls seen through, in document
// order; tables are not entered.
std::vector<ooxml::Paragraph> part_paragraphs(const xmlNode* root);
std::vector<ooxml::Paragraph> part_paragraphs(const ooxml::HeaderFooter& part);

// Every paragraph of a header or footer root that can show a page number: the part's own paragraphs, those
// of its layout tables in their place, and after each paragraph those of the text boxes anchored in it (a
// box's fallback picture included, so that an edit reaches both).
std::vector<ooxml::Paragraph> number_paragraphs(const xmlNode* root);

// The text-box content (w:txbxContent) that holds the node, or null when it lies in no text box.
xmlNode* enclosing_text_box(const xmlNode* n);

// A field inside the paragraph whose instruction's first word is PAGE (not NUMPAGES, PAGEREF or
// SECTIONPAGES). A field inside a text box anchored in the paragraph belongs to the box's own paragraph.
bool para_has_page_field(const ooxml::Paragraph& para);

// The paragraph's w:t texts outside field results (complex and simple fields), joined and stripped. The
// paragraph is not modified.
std::string para_text_excl_fields(const ooxml::Paragraph& para);

// A typed page number split around its digits; prefix + number + suffix is the stripped text.
struct StaticPageNumber {
  std::string prefix;
  std::string number;
  std::string suffix;
  bool operator==(const StaticPageNumber&) const = default;
};

inline constexpr std::string_view STATIC_PAGE_RE =
    R"(^[\s\u00a0]*(?P<pre>(?:(?:page|p\.|第)\s*)?[-–—]?\s*)(?P<num>\d{1,3})(?P<suf>\s*(?:页|of|/)?\s*[-–—]?)[\s\u00a0]*$)";

// The text when it is nothing but a page number of one to three digits with an optional "page", "p." or "第"
// and dash before, and "页", "of" or "/" and dash after; nullopt otherwise. Never fails.
std::optional<StaticPageNumber> detect_static_page_number(std::optional<std::string_view> text);

}  // namespace tess::engine::reader
