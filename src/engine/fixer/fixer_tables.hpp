// Tables the fixer's formatters share, built once and only read afterwards: the alignment words a target
// uses and the justification each writes, the headings that are never numbered, the matter titles a
// heading step may format, and the pattern of a Keywords label. (A numbered reference entry is the checker's
// HAS_LEADING_NUMBER_RE, one pattern for both sides.)
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ooxml/wml/values.hpp"

namespace tess::core {
class Regex;
}

namespace tess::engine::fixer {

// Alignment word -> the paragraph alignment it writes ("justify" writes w:jc "both"). Looked up exactly:
// any other word ("distribute", "Left") has no entry.
inline constexpr std::array<std::pair<std::string_view, ooxml::Alignment>, 4> ALIGN_ENUM{{
    {"left", ooxml::Alignment::Left},
    {"center", ooxml::Alignment::Center},
    {"right", ooxml::Alignment::Right},
    {"justify", ooxml::Alignment::Both},
}};
std::optional<ooxml::Alignment> align_enum(std::string_view word);

// Heading texts (trimmed, lower-cased, inner spaces kept) that are never given a number prefix.
inline constexpr std::array<std::string_view, 12> NON_NUMBERED_HEADINGS{
    "references",     "reference",       "works cited",     "bibliography",     "appendix", "appendices",
    "acknowledgment", "acknowledgments", "acknowledgement", "acknowledgements", "abstract", "keywords"};
bool is_non_numbered_heading(std::string_view text);

// The reader's matter titles without those of the abstract and the Keywords line, in the reader's order:
// the normalised titles a heading step formats as level-1 headings.
const std::vector<std::string_view>& FORMATTABLE_MATTER_TITLES();

// A Keywords label up to its colon: "Keywords:", "Key words：", "关键词：" (case ignored).
const core::Regex& KEYWORDS_LABEL_RE();

}  // namespace tess::engine::fixer
