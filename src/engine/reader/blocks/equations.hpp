// The layout of every paragraph that holds Office Math: display and inline counts, the display alignment,
// math size, spacing, line spacing, and the equation number and where it sits. Only reads.
#pragma once

#include <libxml/tree.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

// Lower-cased m:jc values and the alignment they mean.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> MATH_JC_ALIASES{{
    {"center", "center"},
    {"centergroup", "center"},
    {"left", "left"},
    {"right", "right"},
}};
// A paragraph text that is only an equation number: "(2.1)", "[4a]", "( 1 – 2 )".
inline constexpr std::string_view EQ_NUMBER_ONLY_RE =
    R"(^[\s\u00a0]*[\(\[]\s*\d+(?:\s*[.\-\u2013]\s*\d+)*\s*[a-zA-Z]?\s*[\)\]][\s\u00a0]*$)";

// One record per paragraph with a direct m:oMathPara or m:oMath, in the order of iter_all_paragraphs (table
// equations after all body ones). A failure of the size fallbacks reaches the caller.
std::vector<EquationSample> sample_equations(const ooxml::Document& doc);

// The first non-empty m:oMathParaPr/m:jc/@m:val of the display equations (through MATH_JC_ALIASES), else the
// paragraph's own w:jc: left/start "left", right/end "right", anything else "center".
std::string eq_display_alignment(const xmlNode* p);
// A right or end tab stop in the paragraph's own w:tabs.
bool eq_has_right_tab_stop(const xmlNode* p);
// The most common explicit w:sz of the paragraph's math runs (m:r/w:rPr/w:sz), in points to 1 place.
std::optional<double> eq_math_size_pt(const xmlNode* p);

}  // namespace tess::engine::reader
