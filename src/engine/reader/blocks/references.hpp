// The one locator of a document's reference list (references, bibliography, works cited): the heading and
// the entry paragraphs under it, shared by the profile builder, the soft-break splitting of entries and the
// fixer, so that the entries measured are the entries formatted.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

// Substrings of a lower-cased reference heading, the Chinese ones in both scripts.
inline constexpr std::array<std::string_view, 9> REF_HEADING_MARKERS{
    "references", "bibliography", "works cited", "reference list", "参考文献",
    "参考资料",   "引用文献",     "參考文獻",    "參考資料"};
// Whole lower-cased headings that name the list too (a chapter number may stand before them).
inline constexpr std::array<std::string_view, 3> REF_HEADING_WORDS{"reference", "citations", "参考书目"};
// Longest heading candidate, in code points after trimming.
inline constexpr std::size_t REF_HEADING_MAX_LEN = 40;

struct ReferenceSection {
  std::optional<std::size_t> heading;  // index into the paragraph list
  std::vector<std::size_t> entries;    // ascending, all after the heading; never empty with a heading
  // The headings of the lists of later parts (a paper in several parts, each with its own list): their
  // entries are among `entries`, the headings themselves are no entry. Ascending, after `heading`.
  std::vector<std::size_t> later_headings = {};
  bool operator==(const ReferenceSection&) const = default;
};

// The first short paragraph holding a marker that is a styled heading or is followed by an entry-like
// paragraph, with its non-empty paragraphs up to the next paragraph with a heading level, an appendix title
// or a part's opening: after an entry, a short line bold or underlined throughout that reads as no entry,
// above a paragraph that opens like no entry. A later part's own list joins the section. paras: the body
// paragraphs in order. Catches nothing: a failing read reaches the caller.
ReferenceSection find_reference_section(const ooxml::Styles& styles,
                                        const std::vector<ooxml::Paragraph>& paras);
ReferenceSection find_reference_section(const ooxml::Document& doc,
                                        const std::vector<ooxml::Paragraph>& paras);

// Whether a text reads like a bibliography entry (bracketed number, year, DOI or URL, or a sentence-like
// citation).
bool looks_like_reference_entry(std::string_view text);

// For each entry paragraph (positions in paras, in order), whether it continues the entry before it rather
// than opening one: an entry typed over several paragraphs is one entry. A continuation opens with no list
// mark, list numbering or author "Surname, X"; it is a "Retrieved from" or link line, starts in lower case,
// is indented beyond the entries' first lines, or follows a line that ends mid-sentence without opening
// like an entry itself. The first entry never continues.
std::vector<bool> entry_continuations(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras,
                                      const std::vector<std::size_t>& entries);

// Whether a whole text is an appendix title ("Appendix", "Appendix A: Survey Items", "Appendices", "附录 A").
bool is_appendix_title(std::string_view text);

// Whether a paragraph of the list is an entry that may take a typed number: it carries what entries carry (a
// typed list mark, a year, an author "Surname, X" or "J. K. Author", a document-type code such as "[M]" or
// "[J]"). A note ("注：", "Note:"), a remark wholly in parentheses, a placeholder with no letters, the
// template's guidance and a paragraph of prose without those cues are no entry to number.
bool takes_entry_number(std::string_view text);

// False for template guidance text and for an i outside the list; every other paragraph is a real entry.
bool is_real_ref_entry(const std::vector<ooxml::Paragraph>& paras, std::size_t i);

// Splits every entry paragraph of the reference list at its soft line breaks (entries selected before any
// split; a paragraph whose split fails is left as it was). Returns the number of paragraphs added, 0 without
// a reference list. An error of the locator reaches the caller.
int split_reference_soft_breaks(ooxml::Document& doc);

// The body-paragraph indices of the reference entries after splitting them at soft line breaks: the fixer's
// way of drawing the same line between body and references as the reader. Changes the document (the split);
// errors of the locator reach the caller.
std::vector<std::size_t> reference_paragraph_indices(ooxml::Document& doc);

}  // namespace tess::engine::reader
