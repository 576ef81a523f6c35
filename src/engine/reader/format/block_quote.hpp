// Whether a long body paragraph is a quotation typed as an ordinary paragraph.
#pragma once

#include <optional>
#include <string_view>

namespace tess::engine::reader {

// True when the stripped text opens with a quotation mark (" ' “ ‘ « 「) and ends with a closing mark
// (" ' ” ’ » 」), a parenthetical citation and closing punctuation after it allowed. A paragraph that opens
// with a quotation and goes on in the writer's own words is no quotation.
bool is_quoted_paragraph(std::optional<std::string_view> text);

}  // namespace tess::engine::reader
