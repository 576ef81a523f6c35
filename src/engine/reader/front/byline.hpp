// The byline: the author, affiliation and address lines under the title, found by paragraph style (a style
// name starting with author, affiliation, byline or authors), else the title page's author lines; its size is
// taken from the paragraph style before the runs, because template author blocks hold placeholder runs in
// their own small size.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

inline constexpr std::array<std::string_view, 4> BYLINE_STYLE_KEYWORDS{"author", "affiliation", "byline",
                                                                       "authors"};

// A paragraph style name (stripped, lower-cased) that marks a byline paragraph.
bool is_byline_style_name(std::string_view name);

// The byline's most frequent size (style sizes first, else run sizes) and number of paragraphs. Failures
// outside the contained steps reach the caller.
BylineSample sample_byline(const ooxml::Document& doc);

}  // namespace tess::engine::reader
