// The words of a heading: the number prefix of a numbered heading level and the transform that writes it
// and the upper case a rule asks for. Only the heading step uses them, and only while heading text may be
// changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/targets/style_spec.hpp"
#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::fixer {

// Upper-case Roman numeral; "0" for 0 or less; no upper bound (4000 is "MMMM").
std::string to_roman(std::int64_t n);

// The prefix of the n-th numbered heading of a level numbered by `kind` ("roman" "I. ", "upper_letter"
// "A. ", "number" "1. ", "number_paren" "1) ", "lower_letter" "a) ", "lower_roman" "i) "); unset for any
// other kind. Letters past the alphabet (n > 26) continue as "AA", "AB", … rather than running into
// punctuation.
std::optional<std::string> section_number_prefix(std::string_view kind, std::int64_t n);

// The text already starts with the prefix, case ignored (its trailing space included). False for empty
// text or prefix.
bool already_has_prefix(std::string_view text, std::string_view prefix);

// Upper-cases the heading's runs (comment marks aside) when the rule asks for it, then puts the prefix in
// front of the first run unless it is already there. Only w:t text is rewritten, so tabs, breaks, drawings
// and fields in those runs stay. True when any text was written.
bool apply_heading_text_transform(ooxml::Paragraph para, const targets::HeadingLevelFormat& f,
                                  const std::optional<std::string>& prefix);

}  // namespace tess::engine::fixer
