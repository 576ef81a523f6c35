// The built-in style specifications and the small tables that go with them. Every value of the six
// specifications lives in spec_tables.cpp, laid out field by field so that it can be read against the
// published style rules.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/targets/style_spec.hpp"

namespace tess::engine::targets {

// The keys offered to the user, in display order (the aliases "APA" and "IEEE" are not offered).
inline constexpr std::array<std::string_view, 6> SPEC_ORDER = {
    "APA-Student", "APA-Professional", "MLA", "IEEE-Conference", "IEEE-Journal", "Other"};

// Key -> the name shown in menus and reports. "Other" has no entry: its shown name is the key itself.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 7> SPEC_DISPLAY = {{
    {"APA", "APA 7th - Student (Word)"},
    {"APA-Student", "APA 7th - Student (Word)"},
    {"APA-Professional", "APA 7th - Professional (Word)"},
    {"MLA", "MLA 9th - Standard (Word)"},
    {"IEEE-Conference", "IEEE Conference (two-column)"},
    {"IEEE-Journal", "IEEE Journal (editorial rules)"},
    {"IEEE", "IEEE Conference (two-column)"},
}};

// Reference styles that have built-in entry rules.
inline constexpr std::array<std::string_view, 3> REFERENCE_STYLE_KEYS = {"APA", "MLA", "IEEE"};
// The choice meaning that the school's own reference rules apply.
inline constexpr std::string_view REFERENCE_STYLE_CUSTOM = "custom";
// The reference-style choices of the questionnaire and the window.
inline constexpr std::array<std::string_view, 4> REFERENCE_STYLE_CHOICES = {"custom", "APA", "MLA", "IEEE"};

// One margin: its page key, the side word under which measured margins are held, its English label.
struct MarginDim {
  std::string_view page_key;
  std::string_view side;
  std::string_view label;
};
inline constexpr std::array<MarginDim, 4> MARGIN_DIMS = {{
    {"margin_top_in", "top", "Top margin"},
    {"margin_bottom_in", "bottom", "Bottom margin"},
    {"margin_left_in", "left", "Left margin"},
    {"margin_right_in", "right", "Right margin"},
}};

// The four body-layout page fields.
inline constexpr std::array<std::string_view, 4> BODY_LAYOUT_KEYS = {"body_alignment", "first_line_indent_in",
                                                                     "space_before_pt", "space_after_pt"};

// The fonts APA allows for body text, each with the size (points) it requires, in this order.
inline constexpr std::array<std::pair<std::string_view, double>, 6> APA_FONT_SIZES = {{
    {"Times New Roman", 12.0},
    {"Calibri", 11.0},
    {"Arial", 11.0},
    {"Georgia", 11.0},
    {"Lucida Sans Unicode", 10.0},
    {"Computer Modern", 10.0},
}};

// The five APA heading levels and the four IEEE heading levels.
const HeadingFormatTable& APA_HEADING();
const HeadingFormatTable& IEEE_HEADING();

// One entry of the specification table: a key and the record it names. The aliases "APA" and "IEEE" point
// at the very records of "APA-Student" and "IEEE-Conference".
struct SpecEntry {
  std::string_view key;
  const StyleSpec* spec;
};

// The table in its load order: APA, APA-Student, APA-Professional, MLA, IEEE-Conference, IEEE-Journal,
// Other, IEEE. Built once; the records live for the whole process.
const std::array<SpecEntry, 8>& SPECS();

}  // namespace tess::engine::targets
