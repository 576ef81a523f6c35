// Headings: which body paragraphs a fix treats as headings and at which level, and the direct formatting
// that gives each one the look its level's rule asks for (alignment, indent, bold, italic, font, size,
// run-in separator, page break, spacing). Only the paragraph's and its runs' own properties are written,
// never a style, and only where the value in effect (own over styles over defaults) differs from the wanted
// one, so a heading already in line with its rule reports no change and gets no comment.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/fixer/fix_context.hpp"
#include "engine/targets/policy.hpp"
#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/run.hpp"

namespace tess::engine::fixer {

// The heading paragraphs of the body (tables not visited) with their levels. Empty when the target
// regulates neither heading levels nor heading rules. Excluded paragraphs, the paper's title and paragraphs
// holding fields, links or note references never enter the map (a bookmark alone does not exclude). A
// paragraph with a heading style or outline level keeps that level (the contents heading excepted: its own
// rule places it); among the rest, captions are never candidates, the structural
// recogniser's levels count as pseudo headings, and unstyled back-matter or contents titles become level-1
// pseudo headings. `exclude` is not changed. Errors of the reads reach the caller.
LevelMap assign_heading_levels(const ooxml::Document& doc, const targets::TargetProfile& target,
                               const ParaSet* exclude = nullptr);
LevelMap assign_heading_levels(FixReads& reads, const targets::TargetProfile& target,
                               const ParaSet* exclude = nullptr);

// Writes an explicit bold ("w:b") or italic ("w:i") on one run when `want` is set and the run's own value
// is not exactly it (unset counts as different). True only when it wrote; never throws.
bool apply_tri_state(ooxml::Run run, std::string_view child, std::optional<bool> want);

// The separator of a run-in heading: the rule's, "." when empty.
std::string run_in_sep(const targets::HeadingLevelFormat& f);

// Ends the paragraph with `sep` (". " when empty) and one space, written into its last direct run with text,
// and only when that run holds plain text and the text does not already end with the separator or with . : ?
// !. A text ending in spaces loses them first, and so do runs of spaces after it. True when it wrote.
bool ensure_trailing_period(ooxml::Paragraph para, std::string_view sep = ".");

// Spacing sides of a heading that another step owns (the gap of a table next to it): left unjudged.
struct HeldSides {
  bool before = false;
  bool after = false;
};

// w:keepNext as the paragraph reads it: its own setting, else its style chain's, else the document defaults'.
bool keeps_with_next(const ooxml::Paragraph& para, const ooxml::Styles* styles);

// Gives one paragraph the look of one rule through direct formatting, but for the held spacing sides. With
// `reach` (see reader::heading_reach) the runs after the heading's own text keep their look and no separator
// is added. With `styles`, a rule without indent outweighs an indent the paragraph's style gives, and a
// value the styles or the defaults already give is left as written. True when anything changed.
bool format_heading_one(ooxml::Paragraph para, const targets::HeadingLevelFormat& f,
                        const HeldSides& held = {}, std::optional<std::int64_t> reach = std::nullopt,
                        const ooxml::Styles* styles = nullptr);

// "<label> Level <n> heading: <desc>. Applied." and, with a prefix, the upper-case and numbering notes.
std::string heading_comment_text(const targets::StyleSpec* spec, int lvl,
                                 const targets::HeadingLevelFormat& f,
                                 const std::optional<std::string>& prefix = std::nullopt);

// Formats every heading of the level map whose level is in `only_levels` (every level when unset) by its
// level's rule (the deepest rule for levels without one, unless there is a single rule), counting numbered
// headings per level over all levels, and comments on each heading that changed. With `text_locked` off
// the heading text is also upper-cased and numbered as the rule says. Without a map the levels are
// assigned here, without exclusions.
HeadingFormatResult apply_heading_format(ooxml::Document& doc, const targets::TargetProfile& target,
                                         const targets::StyleSpec& spec, const LevelMap* level_map = nullptr,
                                         const std::optional<std::set<int>>& only_levels = std::nullopt,
                                         bool text_locked = targets::TEXT_IS_LOCKED,
                                         EmptyLinesTakenOut* taken_out = nullptr);

// The fix's heading level hook: assign_heading_levels on the document being fixed.
LevelMap heading_levels_for_fix(FixContext& ctx, const ParaSet& exclude);

// The heading step: runs when a heading fix action exists and some heading finding does not pass, on the
// fix's level map and the reported levels; sets ctx.head_info and records "headings_kept_with_next" (the
// headings that now keep with the next paragraph) when there are any.
void step_headings(FixContext& ctx);

}  // namespace tess::engine::fixer
