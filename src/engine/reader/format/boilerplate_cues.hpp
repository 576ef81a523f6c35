// Guidance text of the official IEEE conference template, recognised wherever a sampler must keep it apart
// from a paper's own text.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tess::engine::reader {

// Lower-case guidance phrases, whole phrases only.
inline constexpr std::array<std::string_view, 9> TEMPLATE_BOILERPLATE_CUES{
    "this electronic document is a", "given name surname",
    "dept. name of organization",    "identify applicable funding agency",
    "name of organization",          "ieee conference templates contain guidance text",
    "xxx-x-xxxx-xxxx-x/xx",          "use style: paper title",
    "are not captured in xplore"};

// True when the trimmed, lower-cased text holds one of the cues; false for none, empty text or any failure.
bool is_template_boilerplate_text(std::optional<std::string_view> text);

}  // namespace tess::engine::reader
