// The table of contents: its entries (by contents styles, _Toc hyperlinks and contents or page-reference
// fields, never by look), its heading just above the first entry, and their spacing. Only reads.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

// Style id of a contents entry; group 1 is the level.
inline constexpr std::string_view TOC_STYLE_ID_RE = R"((?i)^toc\s*(\d)$)";
// Lower-cased style ids of a contents heading.
inline constexpr std::string_view TOC_HEADING_STYLE_IDS[] = {"tocheading"};
// The whole trimmed text of a contents heading.
inline constexpr std::string_view TOC_TITLE_RE =
    R"((?i)^\s*(table\s+of\s+contents|contents|目\s*录|目\s*次|目\s*錄)\s*$)";

struct TocLocation {
  std::optional<std::size_t> heading;  // body-paragraph index of the contents heading
  std::vector<std::size_t> entries;    // ascending, never empty
  bool operator==(const TocLocation&) const = default;
};

// The contents heading among the document's paragraphs `paras`, by the located contents `toc`; null without
// one.
const ooxml::Paragraph* contents_heading_of(const std::vector<ooxml::Paragraph>& paras,
                                            const std::optional<TocLocation>& toc);

// The paragraph's style id, trimmed and lower-cased; empty when there is none. Never fails.
std::string toc_style_id_of(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// The contents level of an entry paragraph ("toc0" gives 0, which is a level); nullopt for any other
// paragraph. Never fails.
std::optional<int> toc_entry_level(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// A contents-heading style id, else (when the paragraph is no entry) a contents title as the whole text.
bool is_toc_heading(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// Every body paragraph with an entry level, and the heading among the four paragraphs above the first entry
// (nearest first); nullopt without entries or when the body cannot be read.
std::optional<TocLocation> detect_toc(const ooxml::Document& doc);

// Paragraphs that look like headings but never are heading candidates, whatever their look: the heading of
// the detected contents (its own rule places it) and, among paragraphs without a heading level of their
// own, every caption (a bold "Table 1" label is no heading; at a table or picture also a line numbered like
// a section that names a table or figure, "4.5 各组平均值表", and a "续表" line) and every item of a list
// typed by hand ("iii. Model Training" beside "ii. …"). Unreadable content gives fewer or none.
struct HeadingLookalikes {
  const xmlNode* contents_heading = nullptr;
  std::unordered_set<const xmlNode*> captions;    // captions without a heading level of their own
  std::unordered_set<const xmlNode*> list_items;  // typed list items without a heading level of their own
  bool contains(const xmlNode* el) const {
    return el == contents_heading || captions.contains(el) || list_items.contains(el);
  }
};
HeadingLookalikes heading_lookalikes(const ooxml::Document& doc);
// The same over the document's paragraphs `paras`, with its contents already located (detect_toc).
HeadingLookalikes heading_lookalikes_over(const ooxml::Document& doc,
                                          const std::vector<ooxml::Paragraph>& paras,
                                          const std::optional<TocLocation>& toc);

// The contents entries, their heading and their spacing. A failure of the spacing reads reaches the caller.
ContentsSample sample_toc(const ooxml::Document& doc);

}  // namespace tess::engine::reader
