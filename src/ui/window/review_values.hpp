// How the review dialog turns target values into the texts it shows, and its column choices back
// into the text the target's page overrides take.
#pragma once

#include <string>

#include "core/value.hpp"

namespace tess::ui::window {

// The columns list's text for a column count: the dash when it has no whole-number reading, the
// one- or two-column text, else the count itself (so that three or four columns are kept).
std::string columns_display_value(const core::Value& columns, const std::string& none_txt,
                                  const std::string& one_txt, const std::string& two_txt);
// The raw columns value for the page overrides: "" for the dash (no change), "2", a shown count,
// else "1".
std::string columns_edit_value(const std::string& display, const std::string& none_txt,
                               const std::string& two_txt);
// What a page entry shows: nothing when unset, a text as it is, a number as Python prints it.
std::string page_value_text(const core::Value& v);
// A number in the general format followed by its unit; the dash when unset.
std::string num_txt(const core::Value& v, const std::string& unit, const std::string& none_txt);

}  // namespace tess::ui::window
