// Heading recognition: levels from style names and outline levels, the document-title style test, pseudo
// headings (hand-made bold, large headings), numbered section lines and heading-shaped lines. Everything here
// only reads; every test keeps its own containment (listed per function).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/styles.hpp"

namespace tess::engine::reader {

// --- levels from styles and outline levels
// ------------------------------------------------------------------

// Heading-style name prefixes (normalised: no white space, lower case), tried in this order.
inline constexpr std::array<std::string_view, 17> HEADING_KEYWORDS{
    "heading", "título", "titulo", "titre", "überschrift", "titel",    "标题",      "標題",        "题目",
    "題目",    "見出し", "제목",   "kop",   "nagłówek",    "naglowek", "заголовок", "intestazione"};
// Whole-title style name prefixes (level 1).
inline constexpr std::array<std::string_view, 13> TITLE_STYLE_KEYWORDS{
    "title", "subtitle", "标题",   "標題",   "题目",  "題目",     "見出し",
    "제목",  "titel",    "título", "titulo", "titre", "заголовок"};
// The title keywords that name the document's own title (every one without "sub").
const std::array<std::string_view, 12>& DOC_TITLE_STYLE_KEYS();

// A style name with all white space removed, lower-cased.
std::string normalize_style_name(std::string_view name);

// 1-9 from a heading style name ("Heading 2", "标题 ２", "Überschrift 3"), 1 for a title style name, else
// nullopt.
std::optional<int> heading_level_from_name(std::optional<std::string_view> name);
// The level the name of the paragraph's style says (heading_level_from_name), as against an outline level
// alone; nullopt for none or an unreadable style. Never fails.
std::optional<int> level_from_style_name(const ooxml::Styles& styles, const ooxml::Paragraph& para);
// True for a document-title style name ("Title", "Titel", "题目"); false for "Subtitle".
bool is_doc_title_style_name(std::optional<std::string_view> name);

// The outline level of the paragraph's style's own w:outlineLvl plus one; outline levels 9 and above (body
// text) and unreadable values give nullopt. Base styles are not followed. Never fails.
std::optional<int> style_outline_level(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// The styled heading level of a paragraph: from its style's name first, then from its own w:outlineLvl, then
// from its style's outline level. Outline levels 9 and above give no level. Never fails on readable
// documents.
std::optional<int> heading_level(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// --- pseudo headings and heading lines
// ----------------------------------------------------------------------

// Longest heading text (code points) the shape tests accept.
inline constexpr std::size_t PSEUDO_HEADING_MAX_LEN = 80;
// Default size floor of is_pseudo_heading.
inline constexpr double PSEUDO_HEADING_MIN_PT = 13.0;
// Closing marks that end a sentence rather than a heading line (the ASCII colon is not among them).
inline constexpr std::array<std::string_view, 11> SENTENCE_END{".", "。", "?", "？", "!", "！",
                                                               ";", "；", ",", "，", "："};
// A numbered section line: "2.1 Methods", "IV. Results", "A. Framework", "一、引言", "Chapter 3", "第3章
// 方法", and a short number running straight into CJK text ("1.2问题提出"; a year such as "2020年" is no
// number).
inline constexpr std::string_view SECTION_HEADING_RE =
    R"(^\s*(?:\d+(?:\.\d+)*\.?\s+\S|\d{1,2}(?:(?:\.\d+)+\.?|[.．])[\p{Han}\p{Hiragana}\p{Katakana}\p{Hangul}]|[IVXLC]+\.\s+\S|[A-Z]\.\s+\S|[一二三四五六七八九十]+[、.．]\s*\S|(?i:chapter|section|part)\s+(?:\d+|[IVXLC]+)\b|第\s*(?:\d+|[一二三四五六七八九十]+)\s*章))";

// A line of a contents page typed by hand: entry text, then a leader (a tab, or at least three dots, an
// ellipsis counting three, middle dots counting one) and a page number in Arabic or Roman digits. Never a
// heading, whatever its weight or numbering.
bool is_contents_line(std::string_view text);
bool is_contents_line(const ooxml::Paragraph& para);
// A contents entry typed by hand whose page number may be missing or a placeholder ("1.1 背景……×"): a
// contents line, or text holding a leader of two ellipses or four dots. A heading style on it heads nothing.
bool is_typed_contents_entry(std::string_view text);
// A short unstyled heading: no closing punctuation, every text run directly bold, no symbol font, not an
// equation, and a largest explicit run size of at least min_pt (default PSEUDO_HEADING_MIN_PT). Read failures
// give false.
bool is_pseudo_heading(const ooxml::Paragraph& para, std::optional<double> min_pt = std::nullopt);
// A styled or outline heading, or a pseudo heading at the default floor.
bool is_heading(const ooxml::Styles& styles, const ooxml::Paragraph& para);
// A short numbered section line recognised by its text alone. Read failures give false.
bool is_section_heading_line(const ooxml::Paragraph& para);
// A short line without closing punctuation. Read failures give false.
bool is_standalone_heading_shape(const ooxml::Paragraph& para);
// A short line set apart like a heading though no style makes it one: at most PSEUDO_HEADING_MAX_LEN
// characters, not ending like a sentence (SENTENCE_END), no contents line nor equation, and bold or
// underlined throughout (directly or through its styles), centred, or larger than `body_size_pt`. Such a
// line keeps the alignment and indent it has when the body is formatted. Read failures give false.
bool is_set_apart_line(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                       std::optional<double> body_size_pt);
// Every text run of `para` bold, or every one underlined, directly or through its styles (a line set apart
// by its centring or size alone is not). Read failures give false.
bool is_emphasised_throughout(const ooxml::Styles& styles, const ooxml::Paragraph& para);
// How much of a heading paragraph is the heading's own text, in code points of its direct runs' text:
// unset for the whole paragraph (a heading line); the end of a run-in head (its separator, at a run
// boundary) when body text follows it in the paragraph; 0 when the paragraph reads as body text or as a
// reference entry though its style makes it a heading (longer than a heading line and ending like a
// sentence). Never throws.
std::optional<std::int64_t> heading_reach(const ooxml::Paragraph& para);

// A heading in document order: its level and whether it stands on a line of its own (no body text run in
// after it, heading_reach unset).
struct HeadingLine {
  int level = 0;
  bool alone = false;
};
// For each heading, the levels (bit n for level n, levels 1-63) of the stand-alone headings under it: those
// after it and before the next heading of its level or above.
std::vector<std::uint64_t> standalone_levels_below(const std::vector<HeadingLine>& lines);
// The same over paragraphs, for each stand-alone heading that heads any, keyed by its w:p. `level_of` gives a
// paragraph's heading level (unset: no heading); blank headings and body text in a heading style
// (heading_reach 0) are left out.
std::unordered_map<const xmlNode*, std::uint64_t> standalone_levels_under(
    const std::vector<ooxml::Paragraph>& paras,
    const std::function<std::optional<int>(std::size_t, const ooxml::Paragraph&)>& level_of);

// A formula typed as text: an equals sign and a Greek letter.
bool looks_like_equation(std::string_view text);

}  // namespace tess::engine::reader
