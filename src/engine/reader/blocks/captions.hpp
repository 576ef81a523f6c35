// Figure and table captions: the one caption test of the system, the caption measurements of a document,
// the caption block above a table (which paragraph carries the gap above it), table notes, and whether
// label-only captions are bold and their title lines italic. Only reads.
#pragma once

#include <libxml/tree.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

// Lower-case substrings of a caption style's name.
inline constexpr std::array<std::string_view, 8> CAPTION_STYLE_KEYWORDS{
    "caption", "图注", "表注", "图表标题", "captions", "tablehead", "table head", "table title"};
// A caption's text starts with a label and a token holding a digit (case-insensitive).
inline constexpr std::string_view CAPTION_PREFIX_RE =
    R"(^(?:table|figure|fig\.|tab\.|表|图)\s*(?=[0-9a-z]*\d)[0-9a-z]+\b)";
// A sentence that only mentions a table or figure ("Table 1 shows …"), case-insensitive.
inline constexpr std::string_view CAPTION_MENTION_RE =
    R"(^\s*(?:table|figure|fig\.|tab\.|表|图)\s*\d+\s*(?:below|above|shows?|lists?|presents?|summari[sz]es?|reports?|displays?|provides?|illustrates?|contains?|gives?)\b)";
// The opening of a sentence with a table or figure as its subject ("Figure 3 demonstrates …", "Table 2 and
// Table 3 compare …"): a lower-case word straight after the number, where a caption puts a separator or its
// title. Case-sensitive; only a paragraph that also reads as a sentence (see is_caption_paragraph) is one.
inline constexpr std::string_view CAPTION_SUBJECT_RE =
    R"(^\s*(?:[Tt]able|[Ff]igure|[Ff]ig\.|[Tt]ab\.)\s*\d+(?:\.\d+)*\s+[a-z]{2,}\b)";
// A label-only caption line ("Table 1", "Fig. 2."), case-insensitive, matched against the trimmed text.
// Shared with the fixer's caption typography step.
inline constexpr std::string_view CAPTION_PURE_LABEL_RE = R"(^\s*(?:Table|Figure|Fig\.?)\s*\d+\s*\.?\s*$)";

// True for a caption: a caption keyword in the lower-cased style name (an unreadable style counts as none),
// else a trimmed text that starts like a caption and is no mere mention, nor a sentence of eight words or
// more, ended by a full stop, whose subject is the table or figure. Never fails.
bool is_caption_paragraph(const ooxml::Styles& styles, const ooxml::Paragraph& para);
bool is_caption_paragraph(const ooxml::Document& doc, const ooxml::Paragraph& para);

// A caption as Chinese theses number them, which names no label first: a line numbered like a section whose
// name ends in 表 or 图 ("4.5 各实验组的平均值表"), or a continued table ("续表", "续表 4.5"). Only a
// paragraph standing at a table or a picture is such a caption. Never fails.
bool is_section_numbered_caption(const ooxml::Paragraph& para);
// A caption whose label Word draws from the paragraph's list numbering ("图 %1 " in a custom caption style,
// the text holding only the title): the label with its number, then the text, reads as a caption.
bool is_list_labelled_caption(const ooxml::Document& doc, const ooxml::Paragraph& para);

// Caption count, most common size, line spacing and spacing, and the caption/table positions ("top" when a
// table follows the caption, "bottom" when one precedes it). Failures of the measurements reach the caller; a
// failure of the position walk leaves the positions empty.
CaptionSample sample_captions(const ooxml::Document& doc);

// The direct w:p and w:tbl children of w:body, in order (nothing else: no w:sectPr, no content controls).
std::vector<xmlNode*> body_block_sequence(const ooxml::Document& doc);

// For the element at j directly above a table: the top of the caption block ending at j (a run of caption
// paragraphs, or one short title line under such a run), else j. Never fails on document content.
std::size_t caption_block_top(const std::vector<xmlNode*>& seq, std::size_t j, const ooxml::Document& doc);

// A short paragraph under a table that starts with "Note." and white space. False when unreadable.
bool is_table_note(const ooxml::Paragraph& para);

// True exactly when el is the w:p the paragraph wraps.
bool same_p(const xmlNode* el, const ooxml::Paragraph& para);

// Whether label-only caption paragraphs are bold and the title line after each is italic (a majority, ties
// counting as yes). The title is the next element of the body block sequence when that is a paragraph; a
// table directly under the label ends the pairing. Failures other than listing the body reach the caller.
CaptionTypographySample sample_caption_typography(const ooxml::Document& doc);

}  // namespace tess::engine::reader
