// Which rule each heading level follows, the generic fallback rules, reading a level's rule from a plain
// mapping, the one-line English description of a rule, and the size an allowed font requires.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/value.hpp"
#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::targets {

// Accepted alignment words and numbering forms of a heading rule.
inline constexpr std::array<std::string_view, 4> HEADING_ALIGN = {"left", "center", "right", "justify"};
inline constexpr std::array<std::string_view, 6> HEADING_PREFIX = {
    "number", "roman", "upper_letter", "lower_letter", "lower_roman", "number_paren"};
// Alignment word -> the label used in descriptions.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> HEADING_ALIGN_LABELS = {{
    {"left", "flush-left"},
    {"center", "centered"},
    {"right", "flush-right"},
    {"justify", "justified"},
}};

// The most levels the generic rules are ever generated for: a level count from outside input can be
// arbitrarily large, and no document uses more heading levels than Word offers.
inline constexpr std::int64_t MAX_GENERIC_HEADING_LEVELS = 9;

// The rule of every level. Explicit rules (school template, questionnaire, AI form) win and are used
// alone: the result holds exactly their levels from 1 upwards, nothing is filled in from the
// specification. Else the specification's rules; else the generic rules for `level_count` levels.
// Callers pass the specification's rules only when the target is a baseline (spec_is_baseline).
HeadingFormatTable resolve_heading_formats(const HeadingFormatMap& explicit_rules,
                                           const HeadingFormatTable& spec_rules,
                                           std::optional<std::int64_t> level_count);

// The conservative rules used when nobody states any: level 1 centred bold, level 2 flush-left bold,
// deeper levels flush-left bold italic; at least one level, at most MAX_GENERIC_HEADING_LEVELS.
HeadingFormatTable generic_heading_formats(std::optional<std::int64_t> level_count);

// One level's rule from a mapping of field names to values, read leniently: what cannot be read is
// dropped (unset, false or the default), never guessed. A value that is not a mapping reads as empty.
HeadingLevelFormat heading_level_format_from_dict(const core::Value& raw);
HeadingLevelFormat heading_level_format_from_dict(const core::Dict& raw);

// The origin tag of the target's heading rules: the source that decided them, else the target's source
// ("school" when it has none).
std::string heading_rules_origin(const TargetProfile& target);

// Whether levels deeper than the target's rules take its deepest rule: not under a school template, whose
// rules are the levels it shows.
bool deeper_levels_take_deepest_rule(const TargetProfile& target);

// The rule a heading of `level` follows, as the fix applies the table: its own level's, else the deepest
// level's, for a gap and (while `deeper` holds) a level deeper than the table defines alike. None for any
// other level of a one-level table, nor for a level below a numbered deepest level: a head set below the
// numbered ones (a template's unnumbered "Acknowledgment", say) stands outside the numbering. Heads
// without a rule keep the look they have.
const HeadingLevelFormat* rule_for_level(const HeadingFormatTable& rules, std::int64_t level,
                                         bool deeper = true);

// The rule a level asks of one of its headings that heads the stand-alone levels `standalone_below` (bit n
// for level n; 0 for one run in with its text): a run-in rule would set it below those that keep to lines of
// their own (their level having no rule or no run-in one), so its line keeps to itself then, with no
// separator, no indent and no italic turned on, the rest of the level's look staying. Else `rule` itself.
// `deeper` as for rule_for_level.
HeadingLevelFormat rule_over_sections(const HeadingFormatTable& rules, const HeadingLevelFormat& rule,
                                      std::uint64_t standalone_below, bool deeper = true);

// The English one-line description ("centered, bold, 12 pt, ..."), or "format not specified".
std::string describe_heading(const HeadingLevelFormat& rule);

// The size the table requires for a font, matching names without quotes, white space or case; unset for
// an unset or empty name, an empty table, or a font that is not listed.
std::optional<double> size_for_font(const std::optional<std::string>& font, const FontSizeTable& table);

}  // namespace tess::engine::targets
