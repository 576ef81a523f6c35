// The paper's title: the title page of a journal article (title and author lines, located on an Abstract or
// Keywords cue), the big centred bold title of a document without one, and the measurements of the title
// page for the checks. The locators are the single source of these paragraphs for reader, checker and fixer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

// A printed line is taller than its font size times its spacing: about 1.15 times for the usual text faces.
inline constexpr double PRINTED_LINE_FACTOR = 1.15;

// What ends the first page: a page break (or a section that starts a new page), a section break whose next
// section continues on the same page, or empty lines that fill the page and carry the next text to page 2.
enum class PageEndBy { Break, Section, Fill };

struct PageEnd {
  int index = 0;  // the last paragraph of the first page
  PageEndBy by = PageEndBy::Break;
};

struct TitlePageStructure {
  int title = 0;  // body-paragraph index of the title
  // Ascending: each within title + 1 .. title + 7, or up to page_end; on an MLA first page, the heading-block
  // lines above the title.
  std::vector<int> authors;
  // The last paragraph of the title page when a page or section break, or empty lines filling the page, end
  // it within TITLE_PAGE_BREAK_WINDOW non-empty lines; nullopt otherwise.
  std::optional<int> page_end = std::nullopt;
  PageEndBy page_end_by = PageEndBy::Break;
  // The last line of a title typed over several lines of one look; nullopt for a one-line title.
  std::optional<int> title_end = std::nullopt;
  // A paragraph that only draws a rule (a thin line shape, or an empty paragraph's own border) typed right
  // under the block's last line when no break ends the page: it closes the title page and prints with it.
  std::optional<int> rule_below = std::nullopt;
  bool operator==(const TitlePageStructure&) const = default;
};

// A hand-made first heading starting like "1." or "2.3)" is a section heading, not a title.
inline constexpr std::string_view TITLE_SECTION_NUMBER_RE = R"(^\s*\d+(\.\d+)*\s*[\.\)])";
inline constexpr std::string_view TITLE_PAGE_CUE_RE = R"((?i)\babstract\b|\bkeywords\b)";
inline constexpr std::string_view AUTHOR_STOP_RE = R"((?i)\b(abstract|keywords)\b)";
inline constexpr int TITLE_CUE_WINDOW = 60;
inline constexpr int AUTHOR_WINDOW = 8;
inline constexpr std::size_t AUTHOR_LINE_MAX = 90;
// A page or section break after this many non-empty lines of the first page, at most, ends the title page.
inline constexpr int TITLE_PAGE_BREAK_WINDOW = 15;

// The title page, or nullopt. Failures of the reads reach the caller (the cue's table walk and the style key
// are contained). A first page of short centred lines ended by a page or section break (a student title page)
// needs no Abstract or Keywords cue, and its first line may have any style.
// On an MLA first page (a heading block of three to seven short flush-left lines followed by a centred title)
// the title is the centred line and the block's lines are the author lines.
std::optional<TitlePageStructure> detect_title_page(const ooxml::Document& doc);

// An MLA first page, found by its layout alone (no Abstract cue): an upper-left heading block of three to
// seven short lines, in any order, and a centred title under it; the block's lines are the author lines.
std::optional<TitlePageStructure> mla_first_page(const ooxml::Document& doc);

// Whether lines of the page stand above the title (a school's name, the author's): the title's place on the
// page is then theirs as much as its own space before, which neither tells nor sets it.
bool lines_above_title(const TitlePageStructure& tp);

// The last line of the title: title_end when the title runs over several lines, else the title.
int last_title_line(const TitlePageStructure& tp);

// The last paragraph of the title page: page_end when a break ends it, else the rule below the block, the
// last author line or the title.
int title_page_last_index(const TitlePageStructure& tp);

// Whether the paragraph holds no text and only draws a horizontal rule: a border above or below set on the
// paragraph itself, or pictures that are all thin lines across the page (DrawingML shapes at most
// RULE_MAX_HEIGHT_PT tall and at least RULE_MIN_WIDTH_PT wide, or VML lines and horizontal rules).
inline constexpr double RULE_MAX_HEIGHT_PT = 3.0;
inline constexpr double RULE_MIN_WIDTH_PT = 144.0;
bool rule_only_paragraph(const ooxml::Paragraph& para);

// Every non-empty paragraph of the title page: the title, the author lines and, when the page's end is known,
// the other lines above it (an author note), ascending.
std::vector<int> title_page_paragraphs(const TitlePageStructure& tp,
                                       const std::vector<ooxml::Paragraph>& paras);

// Whether a page break before the paragraph would split the first page's block of short lines (a title page
// or a cover): everything above it in the body is short lines with no page or section break, and a page break
// or a section break (of any kind) ends the block within TITLE_PAGE_BREAK_WINDOW non-empty lines, none of
// them longer than FIRST_PAGE_LINE_MAX characters (a title over a line and a half) or opening an abstract.
// Empty paragraphs do not count; a table on the way, or anything unreadable, gives false.
inline constexpr std::size_t FIRST_PAGE_LINE_MAX = 120;
bool inside_first_page_block(const ooxml::Paragraph& para, const ooxml::Styles* styles);

// Whether the paragraph is a centred line with text that is no heading, section label or abstract: a line
// of a cover or title page by its look.
bool plain_centred_line(const ooxml::Paragraph& para, const ooxml::Styles& styles);

// Whether the paragraph is a centred line of a cover or title page that surely prints on page 1: no heading
// or section label, and above it only short lines with no break, not enough of them to fill the page. A page
// break before it would send the rest of the cover to page 2.
bool cover_line_on_first_page(const ooxml::Paragraph& para, const ooxml::Styles* styles);

// The cover lines (as above) that follow the title-page block, up to the first line that is none: a
// statement too long for an author line ("A dissertation submitted in partial fulfilment of ...") ends the
// block, yet it is still a line of the cover.
// Whether `para` is a centred line typed right under `above` (no empty line between) in the same size and
// weight, and no heading or section label: the two are lines of one block, which a page break would split.
bool continues_cover_line(const ooxml::Document& doc, const ooxml::Paragraph& above,
                          const ooxml::Paragraph& para);

std::vector<int> cover_lines_after_block(const ooxml::Styles& styles, const TitlePageStructure& tp,
                                         const std::vector<ooxml::Paragraph>& paras);

// The lines that a built-in style formats as its title page: title_page_paragraphs and, after them, the
// cover lines below the block (none of those when they cannot be read). Failures of the first reach the
// caller.
std::vector<int> title_page_lines(const ooxml::Styles& styles, const TitlePageStructure& tp,
                                  const std::vector<ooxml::Paragraph>& paras);

// How much of the page a paragraph takes, in points (see title_page.cpp); an empty one is a single line.
double paragraph_height_pt(const ooxml::Styles& styles, const ooxml::Paragraph& p, double width_pt);

// The text height of the document's first section in points (page height less the top and bottom margins);
// 9 in when it cannot be read.
double first_text_height_pt(const ooxml::Document& doc);

// The first paragraph of the page that the paragraph at `index` prints on, as far as breaks and sections
// tell: the nearest paragraph at or above it that a break or a section puts at the top of a page, else 0.
int top_of_page_above(const std::vector<ooxml::Paragraph>& paras, int index);

// How far down the empty paragraphs above the title on its page push it, in points: each one's line height
// (its size times its line spacing, or its exact height) and its space before and after. 0 when a line of
// text or a picture stands above the title on that page: the title's place is then not the empty lines'
// doing.
double empty_lines_above_pt(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras,
                            int title);

// Whether the reader can tell the title page's title for certain: it is set in a title style, or it is set
// apart (no line of the page larger, or bold and centred) and reads as no address, Chinese school name,
// labelled line ("Topic: ...") or section label, nor as the line under a school's line that goes on naming
// it. Failures reach the caller.
bool title_is_certain(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras,
                      const TitlePageStructure& tp);

// Whether the paragraph is set in a document-title style ("Title", IEEE's "paper title").
bool in_title_style(const ooxml::Document& doc, const ooxml::Paragraph& p);

// The index of a centred bold first paragraph strictly larger than every later paragraph of known size
// (at least two of them), or nullopt. Failures reach the caller.
std::optional<int> doc_title_index(const ooxml::Document& doc);

// The paragraph's size: largest explicit run size, else its style chain's.
std::optional<double> title_size_of(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// The title page's measurements. Any failure leaves all of them at their defaults.
TitlePageSample sample_title_page(const ooxml::Document& doc);

}  // namespace tess::engine::reader
