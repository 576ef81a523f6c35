// Customer-readable descriptions of the abstract heading and the Keywords line, the judgement whether the
// document's reading contradicts the expectation, and the reason an abstract could not be located.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/value.hpp"

namespace tess::engine::reader {
struct DocumentProfile;
}  // namespace tess::engine::reader

namespace tess::engine::checker {

// A description and whether the reading is a mismatch.
struct Description {
  std::string text;
  bool mismatch = false;
  bool operator==(const Description&) const = default;
};

// What is expected of the abstract heading: "centered, bold"; "—" when nothing is regulated.
std::string describe_abstract_heading(const std::optional<std::string>& align, std::optional<bool> bold,
                                      std::optional<bool> italic);
// What the document shows for the items `want` regulates ("abstract_heading_alignment",
// "abstract_heading_bold", "abstract_heading_italic"). A flag the document does not set counts as off and an
// unset alignment as left.
Description describe_abstract_heading_actual(const reader::DocumentProfile& prof, const core::Dict& want);
// The same of a heading read as `align`, `bold` and `italic`.
Description describe_abstract_heading_actual(const std::optional<std::string>& align,
                                             std::optional<bool> bold, std::optional<bool> italic,
                                             const core::Dict& want);

// What is expected of the Keywords line: "label italic, indented 0.5 in", "flush left"; "—" when nothing.
// A non-numeric indent is left out.
std::string describe_keywords(std::optional<bool> italic, const core::Value& indent);
// What the document shows for "keywords_label_italic" and "keywords_indent_in" of `want`. An unreadable
// indent is never a mismatch.
Description describe_keywords_actual(const reader::DocumentProfile& prof, const core::Dict& want);

// Why the abstract section could not be located, followed by `suffix`.
std::string abstract_not_located(const reader::DocumentProfile& prof, std::string_view suffix = {});

}  // namespace tess::engine::checker
