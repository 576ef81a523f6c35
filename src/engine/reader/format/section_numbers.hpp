// Section numbers at the start of heading texts and front- and back-matter titles. Plain text in, plain
// values out; nothing here touches a document or fails on text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tess::engine::reader {

// A section number: (3) for "3 Results", (3, 2) for "3.2 Sample"; its length is the numbering depth. Numbers
// beyond the int64 range saturate.
using SectionNumber = std::vector<std::int64_t>;

// Values of the single Chinese numerals.
inline constexpr std::array<std::pair<std::string_view, int>, 10> ORD_CN{{{"一", 1},
                                                                          {"二", 2},
                                                                          {"三", 3},
                                                                          {"四", 4},
                                                                          {"五", 5},
                                                                          {"六", 6},
                                                                          {"七", 7},
                                                                          {"八", 8},
                                                                          {"九", 9},
                                                                          {"十", 10}}};

// Normalised front- and back-matter titles (see norm_matter_title).
inline constexpr std::array<std::string_view, 21> MATTER_TITLES{"abstract",
                                                                "abstractpage",
                                                                "keywords",
                                                                "contents",
                                                                "tableofcontents",
                                                                "references",
                                                                "reference",
                                                                "bibliography",
                                                                "workscited",
                                                                "appendix",
                                                                "appendices",
                                                                "acknowledgment",
                                                                "acknowledgments",
                                                                "acknowledgement",
                                                                "acknowledgements",
                                                                "摘要",
                                                                "关键词",
                                                                "目录",
                                                                "参考文献",
                                                                "附录",
                                                                "致谢"};
bool is_matter_title(std::string_view normalized);
// The titles of MATTER_TITLES that the abstract and keyword steps format, never the heading step.
inline constexpr std::array<std::string_view, 5> ABSTRACT_MATTER_TITLES{"abstract", "abstractpage",
                                                                        "keywords", "摘要", "关键词"};
bool is_abstract_matter_title(std::string_view normalized);
// False when norm_matter_title(text) cannot be any of MATTER_TITLES, told by length alone: lower-casing
// never shortens a text in code points and the normalising drops nothing but spaces and colons, so a text
// with more other characters than the longest title is none. Spares normalising every paragraph.
bool may_be_matter_title(std::string_view text);

// Subtractive Roman numeral value, not checked for well-formedness ("IIX" is 8); 0 for empty text or any
// character that is no Roman digit.
std::int64_t roman_to_int(std::optional<std::string_view> s);
// Chinese numeral value ("十二" 12, "二十三" 23); nullopt for empty text or a form this rule does not know.
std::optional<std::int64_t> cn_to_int(std::optional<std::string_view> s);
// The numbering at the start of a heading text: "2.1.3 Results", "Chapter IV", "III. Results", "A. Methods",
// "三、引言"; nullopt when the text carries none.
std::optional<SectionNumber> parse_section_number(std::optional<std::string_view> text);
// The number of a chapter head: "第3章 方法", "第十二章", "Chapter 3", "CHAPTER IV"; nullopt for any other
// text. Kept apart from parse_section_number, which reads no "第…章".
std::optional<std::int64_t> chapter_number(std::optional<std::string_view> text);
// A single number closed by a full stop ("1. Problem", "2．方法", "3.问题"), not a dotted number ("1.2").
bool is_full_stop_number(std::optional<std::string_view> text);
// Stripped, lower-cased, trailing colons (ASCII and full-width) removed, ASCII spaces deleted.
std::string norm_matter_title(std::optional<std::string_view> text);

}  // namespace tess::engine::reader
