// Heuristic rules over the whole reference list (never entry by entry, never on meaning): which rules run is
// data, the check tokens of the style's reference rule; the worst result becomes one "reference" finding.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/checker/finding.hpp"

namespace tess::engine::targets {
struct StyleSpec;
}  // namespace tess::engine::targets

namespace tess::engine::checker {

// A rule's result: severity (pass, info or warn) and message.
struct RuleResult {
  Severity severity;
  std::string message;
  bool operator==(const RuleResult&) const = default;
};

// A rule takes the entries, the display style (printed as "[S] ") and, per entry, whether Word's list
// numbering draws its number (a list "[%1]" is numbered though its text starts with the author).
using ReferenceRuleFn = RuleResult (*)(const std::vector<std::string>& entries, std::string_view style,
                                       const std::vector<bool>& drawn);

RuleResult chk_has_year_paren(const std::vector<std::string>& entries, std::string_view style,
                              const std::vector<bool>& drawn = {});
RuleResult chk_author_year_order(const std::vector<std::string>& entries, std::string_view style,
                                 const std::vector<bool>& drawn = {});
RuleResult chk_author_title_order(const std::vector<std::string>& entries, std::string_view style,
                                  const std::vector<bool>& drawn = {});
RuleResult chk_author_title_place_order(const std::vector<std::string>& entries, std::string_view style,
                                        const std::vector<bool>& drawn = {});
RuleResult chk_numbered_ref(const std::vector<std::string>& entries, std::string_view style,
                            const std::vector<bool>& drawn = {});

// Check token -> rule, in this order.
inline constexpr std::array<std::pair<std::string_view, ReferenceRuleFn>, 5> REF_CHECKS = {{
    {"has_year_paren", chk_has_year_paren},
    {"author_year_order", chk_author_year_order},
    {"author_title_order", chk_author_title_order},
    {"author_title_place_order", chk_author_title_place_order},
    {"numbered_ref", chk_numbered_ref},
}};

// Runs the rules the specification lists for the entries and turns the worst result into one "reference"
// finding with `source` and no fix action. `style` is the reference style the target chose; `drawn` as for
// the rules.
Finding check_reference(const std::optional<std::string>& style, const std::vector<std::string>& entries,
                        const targets::StyleSpec* spec, std::string_view source = "spec",
                        const std::vector<bool>& drawn = {});

// At most two advisory APA findings: no italics anywhere in a list with years, and "and" before the last
// author. `italics` holds one flag per entry: some run of it is set italic directly.
std::vector<Finding> apa_reference_content_hints(const std::vector<std::string>& entries,
                                                 const std::vector<bool>& italics);

// The entries are in alphabetical order as a reader sorts them: leading numbering, punctuation and quotes
// left out, case folded, accents removed.
bool is_sorted_alphabetically(const std::vector<std::string>& entries);

}  // namespace tess::engine::checker
