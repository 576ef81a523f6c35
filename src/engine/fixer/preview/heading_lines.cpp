// Change lines for headings, one per level: the differences between the level's rule and the measured
// direct formatting of the document's headings of that level.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/number.hpp"
#include "core/pyformat.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/fixer/preview/change_context.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/targets/heading_rules.hpp"
#include "engine/targets/policy.hpp"

namespace tess::engine::fixer {

using checker::number_prefix_hint;
using reader::DocumentProfile;
using reader::HeadingFormatSample;
using targets::HeadingFormatTable;
using targets::HeadingLevelFormat;
using targets::resolve_heading_formats;
using targets::TargetProfile;
using targets::TEXT_IS_LOCKED;

namespace {

constexpr std::int64_t MAX_LEVEL = 1000;

// "%g<unit> → %g<unit>" when both values are set and differ by more than the tolerance.
void add_num(std::vector<std::string>& bits, std::string_view prefix, const std::optional<double>& cur,
             const std::optional<double>& exp, std::string_view unit, double tol,
             WrittenAs written = WrittenAs::Exact) {
  if (!cur || !exp || std::fabs(*cur - as_written(*exp, written)) <= tol) return;
  const std::string u(unit);
  bits.push_back(std::string(prefix) + core::fmt_g(*cur) + u + " → " + core::fmt_g(*exp) + u);
}

void add_toggle(std::vector<std::string>& bits, const std::optional<bool>& want,
                const std::optional<bool>& got, std::string_view on, std::string_view off) {
  if (want && got && *want != *got) bits.emplace_back(*want ? on : off);
}

// Bold, italic or a page break: named where the fix turned it (`turned` unset: not known, the sample
// decides).
void add_turned(std::vector<std::string>& bits, const std::optional<bool>& want,
                const std::optional<bool>& got, std::optional<bool> turned, std::string_view on,
                std::string_view off) {
  if (!turned) {
    add_toggle(bits, want, got, on, off);
  } else if (*turned && want) {
    bits.emplace_back(*want ? on : off);
  }
}

// What the fix did to the level's headings, when known.
struct LevelMoves {
  std::optional<bool> indent, bold, italic, page_break;
  bool indent_moved = false;  // an indent in effect moved, not only the way it is written
  std::set<std::tuple<bool, std::string, std::string>> alignments;  // (section label, from, to)
  std::set<std::tuple<bool, double, double>> spaces;                // (after, from pt, to pt)
  std::set<std::pair<double, double>> sizes;                        // (from pt, to pt)
  bool outline = false;
  int level = 0;
  std::optional<bool> line_spacing;  // the fix moved the level's line spacing (unset: not known)
  bool recorded = false;             // the fix's record of what it moved is at hand
};

// A value the fix set on some headings of the level where the sample already shows it: named alone
// ("space before 10pt"), as the rule gives it.
void add_set(std::vector<std::string>& bits, std::size_t named_before, std::optional<bool> moved,
             std::string_view prefix, const std::optional<double>& want, std::string_view unit) {
  if (moved != true || !want || bits.size() != named_before) return;
  bits.push_back(std::string(prefix) + core::fmt_g(*want) + std::string(unit));
}

std::optional<bool> moved(const HeadingFormatResult* moves, std::set<int> HeadingFormatResult::*levels,
                          std::int64_t level) {
  if (moves == nullptr) return std::nullopt;
  return (moves->*levels).contains(static_cast<int>(level));
}

std::set<std::tuple<bool, std::string, std::string>> alignments_of(const HeadingFormatResult* moves,
                                                                   std::int64_t level) {
  if (moves == nullptr) return {};
  const auto it = moves->alignments_moved.find(static_cast<int>(level));
  return it == moves->alignments_moved.end() ? std::set<std::tuple<bool, std::string, std::string>>{}
                                             : it->second;
}

std::set<std::pair<double, double>> sizes_of(const HeadingFormatResult* moves, std::int64_t level) {
  if (moves == nullptr) return {};
  const auto it = moves->sizes_moved.find(static_cast<int>(level));
  return it == moves->sizes_moved.end() ? std::set<std::pair<double, double>>{} : it->second;
}

std::set<std::tuple<bool, double, double>> spaces_of(const HeadingFormatResult* moves, std::int64_t level) {
  if (moves == nullptr) return {};
  const auto it = moves->spaces_moved.find(static_cast<int>(level));
  return it == moves->spaces_moved.end() ? std::set<std::tuple<bool, double, double>>{} : it->second;
}

bool outline_written(const HeadingFormatResult* moves, std::int64_t level) {
  return moves != nullptr && moves->outlines_written.contains(static_cast<int>(level));
}

// `moves`: whether the fix moved the level's indents and turned its emphasis (unset: not known, the sample
// alone decides).
std::vector<std::string> level_bits(const HeadingLevelFormat& want, const HeadingFormatSample& got,
                                    std::string_view L, const LevelMoves& moves) {
  const std::optional<bool> indent_moved = moves.indent;
  const bool zh = L == "zh";
  std::vector<std::string> bits;
  if (want.font_family && !want.font_family->empty() && got.font_family && !got.font_family->empty() &&
      core::py_lower(core::py_strip(*want.font_family)) != core::py_lower(core::py_strip(*got.font_family)))
    bits.push_back(*got.font_family + " → " + *want.font_family);
  const std::size_t named_size = bits.size();
  add_num(bits, "", got.size_pt, want.size_pt, "pt", 1e-6, WrittenAs::HalfPoints);
  // Sizes the sample does not show as moved: what the fix moved on the headings that had other.
  if (bits.size() == named_size)
    for (const auto& [from, to] : moves.sizes)
      bits.push_back(core::fmt_g(from) + "pt → " + core::fmt_g(to) + "pt");
  if (want.alignment && !want.alignment->empty()) {
    const std::string cur = got.alignment && !got.alignment->empty() ? *got.alignment : "left";
    if (cur != *want.alignment) bits.push_back(align_text(L, cur) + " → " + align_text(L, want.alignment));
  }
  // Headings the level's sample does not show: one set apart from the others, a section label centred.
  for (const auto& [label, from, to] : moves.alignments) {
    const std::string bit = std::string(label ? (zh ? "章节标签 " : "section labels ") : "") +
                            align_text(L, from) + " → " + align_text(L, to);
    if (std::find(bits.begin(), bits.end(), bit) == bits.end()) bits.push_back(bit);
  }
  std::optional<double> indent = want.indent_in;
  if (!indent && want.indent) indent = 0.5;
  if (indent_moved == true) {
    // The fix moved the indents: a rule without an indent asks for none, and a heading with no indent read
    // had none. A move the sample does not show (a hanging indent taken away) is named by what it set.
    const std::size_t named = bits.size();
    add_num(bits, "", got.indent_in.value_or(0.0), indent.value_or(0.0), "\"", 1e-6, WrittenAs::TwipsInches);
    if (bits.size() == named && moves.indent_moved)
      bits.push_back((zh ? "缩进 → " : "indent → ") + core::fmt_g(indent.value_or(0.0)) + "\"");
  } else if (!indent_moved) {
    add_num(bits, "", got.indent_in, indent, "\"", 1e-6, WrittenAs::TwipsInches);
  }
  add_turned(bits, want.bold, got.bold, moves.bold, zh ? "加粗" : "bold", zh ? "取消加粗" : "not bold");
  add_turned(bits, want.italic, got.italic, moves.italic, zh ? "斜体" : "italic",
             zh ? "取消斜体" : "not italic");
  add_turned(bits, want.page_break_before, got.page_break_before, moves.page_break,
             zh ? "段前分页" : "page break before", zh ? "取消段前分页" : "no page break before");
  if constexpr (!TEXT_IS_LOCKED) {
    if (want.number_prefix && !want.number_prefix->empty() && !got.number_prefix)
      bits.push_back(std::string(zh ? "加编号 " : "add numbering ") +
                     number_prefix_hint(*want.number_prefix));
    if (want.uppercase && got.uppercase == false) bits.emplace_back(zh ? "全大写" : "UPPERCASE");
  }
  const std::string before = zh ? "段前 " : "space before ";
  const std::string after = zh ? "段后 " : "space after ";
  const std::string spacing = zh ? "行距 " : "line spacing ";
  // Spacing the fix left as it was (held by a table or by the next line of the heading) is not named.
  const auto side_moved = [&](bool side) {
    return !moves.recorded || std::any_of(moves.spaces.begin(), moves.spaces.end(),
                                          [&](const auto& s) { return std::get<0>(s) == side; });
  };
  // Spacing the sample does not show as moved: what the fix moved on the headings that had other.
  for (const bool side : {false, true}) {
    const std::string& prefix = side ? after : before;
    const std::size_t named = bits.size();
    if (side_moved(side))
      add_num(bits, prefix, side ? got.space_after_pt : got.space_before_pt,
              side ? want.space_after_pt : want.space_before_pt, "pt", 0.1);
    if (bits.size() != named) continue;
    for (const auto& [is_after, from, to] : moves.spaces)
      if (is_after == side) {
        const std::string bit = prefix + core::fmt_g(from) + "pt → " + core::fmt_g(to) + "pt";
        if (std::find(bits.begin(), bits.end(), bit) == bits.end()) bits.push_back(bit);
      }
  }
  const std::size_t named = bits.size();
  add_num(bits, spacing, got.line_spacing, want.line_spacing, "x", 0.01);
  add_set(bits, named, moves.line_spacing, spacing, want.line_spacing, "x");
  // A heading known by its look keeps its level in the copy through an outline level of its own.
  if (moves.outline) bits.push_back((zh ? "大纲级别 " : "outline level ") + std::to_string(moves.level));
  return bits;
}

}  // namespace

std::vector<std::string> heading_change_lines(const DocumentProfile& prof, const TargetProfile& target,
                                              std::string_view L,
                                              const std::optional<std::set<int>>& only_levels,
                                              const HeadingFormatResult* moves) {
  // Without rules of its own and without a level count the target regulates no heading level.
  if (target.heading_formats.empty() && target.heading_levels.value_or(0) <= 0) return {};
  const HeadingFormatTable want_map =
      resolve_heading_formats(target.heading_formats, {}, target.heading_levels);
  std::vector<std::string> lines;
  const bool zh = L == "zh";
  // Each measured level under the rule the fix gives it: its own, else the deepest.
  const bool deeper = targets::deeper_levels_take_deepest_rule(target);
  for (const auto& [level, got] : prof.heading_formats) {
    if (level < 1 || level > MAX_LEVEL) continue;
    if (only_levels && !only_levels->contains(level)) continue;
    const HeadingLevelFormat* want = targets::rule_for_level(want_map, level, deeper);
    if (want == nullptr) continue;
    std::vector<std::string> bits =
        level_bits(targets::rule_over_sections(want_map, *want, got.standalone_below, deeper), got, L,
                   LevelMoves{moved(moves, &HeadingFormatResult::indents_changed, level),
                              moved(moves, &HeadingFormatResult::bold_changed, level),
                              moved(moves, &HeadingFormatResult::italic_changed, level),
                              moved(moves, &HeadingFormatResult::page_breaks_changed, level),
                              moved(moves, &HeadingFormatResult::indents_moved, level).value_or(false),
                              alignments_of(moves, level), spaces_of(moves, level), sizes_of(moves, level),
                              outline_written(moves, level), static_cast<int>(level),
                              moved(moves, &HeadingFormatResult::line_spacing_changed, level), moves != nullptr});
    if (bits.empty()) continue;
    const std::string label = core::py_format(dim_label(L, "heading_lvl"), {core::Value(level)});
    lines.push_back(label + (zh ? "：" : ": ") + core::join(bits, zh ? "，" : ", "));
  }
  return lines;
}

void add_heading_lines(ChangeContext& cx) {
  if (!cx.gate({"heading"}) || !heading_problems_reported(cx.findings) || !cx.headings_change()) return;
  for (std::string& line : heading_change_lines(cx.prof, cx.target, cx.L, heading_scope(cx.findings),
                                                cx.plan == nullptr ? nullptr : &cx.plan->headings))
    cx.add(std::move(line));
  // A run-in separator is text the copy gains: how many headings of which level got it.
  if (cx.plan == nullptr) return;
  cx.about("headings", "heading_separators");
  const bool zh = cx.L == "zh";
  for (const auto& [level, added] : cx.plan->headings.separators_added) {
    const std::string label = core::py_format(dim_label(cx.L, "heading_lvl"), {core::Value(level)});
    const std::string n = std::to_string(added.count);
    cx.add(zh ? label + "：" + n + " 个段内标题末尾加上分隔符「" + added.separator + "」"
              : label + ": run-in separator \"" + added.separator + "\" added after " + n + " heading(s)");
  }
}

}  // namespace tess::engine::fixer
