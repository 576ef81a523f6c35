// Text-level evidence that no formatting fix may touch: guidance text left from an official conference
// template (in the body, headers and footers), and three habits of the body text (dashed citation ranges,
// a comma before a name suffix, the styles of parenthesised equation numbers). Read only; reported only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reader/format/boilerplate_cues.hpp"
#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

inline constexpr std::string_view CITATION_RANGE_RE = R"(\[\s*\d+\s*\]\s*[\u2013\u2014-]\s*\[\s*\d+\s*\])";
inline constexpr std::string_view SUFFIX_COMMA_RE = R"(,\s+(?:Jr|Sr|II|III|IV|V)\.?(?=\s|$|[),.;]))";
// Tried in this order; a paragraph contributes the first that is found.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> EQ_NUM_STYLE_RES{{
    {"plain", R"(\(\s*\d+\s*\))"},
    {"letter_suffix", R"(\(\s*\d+\s*[a-z]\s*\))"},
    {"dotted", R"(\(\s*\d+(?:\.\d+)+\s*\))"},
    {"hyphenated", R"(\(\s*\d+-\d+[a-z]?\s*\))"},
    {"appendix", R"(\(\s*[A-Z]\d+[a-z]?\s*\))"},
}};

// The stripped text cut to `limit` code points, with "…" when it was longer; nullopt when blank.
std::optional<std::string> excerpt(std::string_view text, std::size_t limit);

// Every body paragraph, then every paragraph of the headers and footers shown, that holds guidance text. A
// failure in the header and footer walk ends that walk and keeps the hits found; a body failure reaches the
// caller.
std::vector<BoilerplateHit> sample_template_boilerplate(const ooxml::Document& doc);

TextStyleNotes sample_text_style_notes(const ooxml::Document& doc);

// A school template's instruction line: guidance text, or text set wholly in red (each text run's own
// colour, else its paragraph style chain's), as templates mark what a student replaces or deletes. Such a
// line is no sample of the template's rules. False for a blank paragraph or any failure.
bool is_guidance_line(const ooxml::Styles& styles, const ooxml::Paragraph& para);

}  // namespace tess::engine::reader
