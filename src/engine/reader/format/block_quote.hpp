// Whether a long body paragraph is a quotation typed as an ordinary paragraph.
#pragma once

#include <optional>
#include <string_view>

namespace tess::engine::reader {

// True when the stripped text opens with a quotation mark (" ' “ ‘ « 「) and a closing mark (" ' ” ’ » 」)
// follows anywhere after it. An apostrophe inside prose never qualifies: the first character decides.
bool is_quoted_paragraph(std::optional<std::string_view> text);

}  // namespace tess::engine::reader
