// What the input card shows for its inputs, worked out without a display: the source-mode table,
// shortened file names, the paper's size line, the questionnaire's field count, the fitting of a
// name into a label's pixels and the repair of dropped names.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/value.hpp"

namespace tess::ui::window {

// One format source: its mode key (also the text key of its display name) and the built-in spec
// key, empty for a source of the user's own.
struct SourceMode {
  std::string_view mode;
  std::string_view spec;
};
inline constexpr std::array<SourceMode, 8> SOURCE_MODES = {{
    {"src_apa_student", "APA-Student"},
    {"src_apa_pro", "APA-Professional"},
    {"src_mla", "MLA"},
    {"src_ieee", "IEEE-Conference"},
    {"src_ieee_journal", "IEEE-Journal"},
    {"src_school", ""},
    {"src_manual", ""},
    {"src_ai", ""},
}};
// The spec key of a mode; empty for an own source and for a key not in the table.
std::string_view spec_of_mode(std::string_view mode);

// The last component of a path, "\" and "/" both taken as separators.
std::string path_base_name(std::string_view path);
// A name of more than `limit` code points becomes its first `keep`, " … " and its last `keep`.
std::string middle_cut(std::string_view name, std::size_t limit, std::size_t keep);
// "12 KB" up to 1 MiB (no decimals), "1.50 MB" above; half-way values round to even.
std::string paper_size_text(std::uintmax_t bytes);
// ".docx" at the end, in any letter case.
bool is_docx_name(std::string_view path);
// Answers of a questionnaire, the heading table counted once per level.
std::size_t questionnaire_field_count(const core::Value& data);

// The longest text of the form "prefix…" (or `full` itself) that `width` says fits into `avail`
// pixels. `width` returns nullopt when a text cannot be measured; a whole text that cannot be
// measured is shown whole, an ellipsis that cannot counts 0 px, a prefix that cannot 8 px per
// character.
std::string fit_text(const std::string& full, int avail,
                     const std::function<std::optional<int>(const std::string&)>& width);

// `name` itself when `width` says it fits into `avail` pixels, else the longest middle cut of it
// (its first and last k code points around " … ") that does, or the ellipsis alone.
std::string middle_fit(const std::string& name, int avail,
                       const std::function<std::optional<int>(const std::string&)>& width);

// A dropped name whose UTF-8 bytes arrived one character per byte (a file manager sends names
// percent-encoded, and the drop library decodes each byte on its own) is put back together; any
// other name is returned as it came.
std::string repair_dropped_name(const std::string& name);

}  // namespace tess::ui::window
