// The opt-in rewrite of APA reference entries into IEEE citation text: initials before surnames, the
// article title in quotation marks, vol., no. and pp., the year last. Best effort: an entry that does not
// parse, or in which any author cannot be read whole (a lower-case particle, a hyphenated or unpunctuated
// initial, a surname that does not start with A-Z, a suffix, "et al."), is left exactly as it is, so the
// rewrite never drops an author or part of a name.
//
// The text functions are pure and shared with the change preview, which counts what the rewrite will do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::fixer {

// The entry already reads as IEEE: after an optional leading "[n]", it holds "vol." or "no." followed by a
// digit or "pp." followed by white space (lower case, each starting a word), or it starts with an initial,
// a period, white space and more text.
bool looks_like_ieee(std::string_view text);

// "Alder, T. M., Birch, R., & Cedar, F." gives "T. M. Alder, R. Birch, and F. Cedar". Unset when no author
// is found, or when anything besides the authors, "&", "and", editor marks "(Ed.)"/"(Eds.)" and punctuation
// is left over.
std::optional<std::string> apa_authors_to_ieee(std::string_view authors);

// The IEEE form of an APA journal or book entry (plain text, no number prefix), or unset when the entry does
// not parse.
std::optional<std::string> apa_to_ieee(std::string_view text);

// The change preview's count: the entry texts that are not blank, do not read as IEEE and convert.
int count_ieee_rewrites(const std::vector<std::string>& texts);

// Holds a field, link, note reference or content control: a direct w:fldChar, w:instrText, w:hyperlink,
// w:sdt, w:fldSimple, w:footnoteReference or w:endnoteReference, or a direct run holding w:fldChar,
// w:instrText or w:hyperlink. A bookmark alone does not count. The IEEE rewrite leaves such an entry's text
// alone.
bool para_has_field(const ooxml::Paragraph& para);

// Rewrites the entries at these body-paragraph indices whose text lies in one run (comment-reference runs
// aside), holds no field or link, is not blank, does not already read as IEEE, and converts to a different
// text. The run keeps its properties. Returns the number rewritten. An index outside the body paragraph
// list throws std::out_of_range.
int reformat_ieee_reference_entries(ooxml::Document& doc, const std::vector<std::size_t>& ref_indices);

}  // namespace tess::engine::fixer
