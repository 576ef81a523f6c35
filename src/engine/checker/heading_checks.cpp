// The document-title notice, the number of heading levels and each level's heading format.
#include <algorithm>
#include <cmath>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/targets/heading_rules.hpp"
#include "engine/targets/policy.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using reader::HeadingFormatSample;
using targets::describe_heading;
using targets::HeadingFormatTable;
using targets::HeadingLevelFormat;
using targets::resolve_heading_formats;
using targets::TEXT_IS_LOCKED;

void check_doc_title_notice(CheckContext& ctx) {
  const DocumentProfile& prof = ctx.prof;
  if (!prof.doc_title_index || prof.title_page.title_page_detected) return;
  const std::string size =
      prof.doc_title_size_pt && *prof.doc_title_size_pt != 0.0 ? g_text(*prof.doc_title_size_pt) : "?";
  ctx.add("doc_title", Severity::Info, "Document title", "",
          "Found on page 1 (" + size +
              "pt, centered, bold) \u2014 it is the paper title, so it was not counted as a heading level",
          "document");
}

void check_heading_levels(CheckContext& ctx) {
  const std::optional<std::int64_t>& want = ctx.target.heading_levels;
  if (!want || *want <= 0) return;
  const std::string origin = ctx.origin("heading_levels", "spec");
  const DocumentProfile& prof = ctx.prof;
  std::size_t pseudo_levels = prof.heading_formats_are_pseudo ? prof.heading_formats.size() : 0;
  const std::string want_text = std::to_string(*want);
  std::string actual;
  Severity sev;
  if (prof.heading_levels_used == 0 && pseudo_levels == 0) {
    actual = "No Heading styles detected (manual bold may be used instead of styles)";
    sev = ctx.soften(Severity::Warn, origin, "heading");
  } else if (prof.heading_levels_used == 0) {
    // Levels inferred from bold lines and section numbers: the document is not faulted for lacking styles.
    actual = "No Heading styles; " + std::to_string(pseudo_levels) + " level" +
             (pseudo_levels == 1 ? "" : "s") +
             " recognised from manual bold headings and section numbering (levels are inferred)";
    sev = Severity::Info;
  } else if (prof.heading_levels_used > *want) {
    actual =
        "Detected " + std::to_string(prof.heading_levels_used) + " levels (exceeds \u2264" + want_text + ")";
    sev = ctx.soften(Severity::Warn, origin, "heading");
  } else {
    // A heading style without a name has nothing to show in the list.
    std::vector<std::string> names;
    for (const std::string& name : prof.heading_styles)
      if (!name.empty()) names.push_back(name);
    const std::string joined = core::join(names, ", ");
    actual = "Detected " + std::to_string(prof.heading_levels_used) +
             " levels (styles: " + (joined.empty() ? "none" : joined) + ")";
    sev = ctx.soften(Severity::Pass, origin, "heading");
  }
  ctx.add("heading", sev, "Heading levels", "\u2264" + want_text + " levels", actual, origin);
}

namespace {

// The texts of one level's comparison: what differs (expected and measured, in step) and what could not
// be read.
struct LevelComparison {
  std::vector<std::string> exp_bits;
  std::vector<std::string> act_bits;
  std::vector<std::string> unreadable;

  void differ(std::string expected, std::string actual) {
    exp_bits.push_back(std::move(expected));
    act_bits.push_back(std::move(actual));
  }

  void num_diff(std::string_view label, std::optional<double> want, std::optional<double> got,
                std::string_view unit = {}) {
    if (!want) return;
    if (!got) {
      unreadable.emplace_back(label);
      return;
    }
    if (std::fabs(*want - *got) <= 1e-06) return;
    const std::string head = std::string(label) + " ";
    differ(head + g_text(*want) + std::string(unit), head + g_text(*got) + std::string(unit));
  }

  std::string actual_text() const {
    std::vector<std::string> parts = act_bits;
    if (!unreadable.empty()) parts.push_back("could not read: " + core::join(unreadable, ", "));
    return parts.empty() ? "Matches" : core::join(parts, ", ");
  }
};

std::string bold_word(bool on, std::string_view word) {
  return on ? std::string(word) : "not " + std::string(word);
}

std::string page_break_words(bool on) {
  return on ? "page break before" : "no page break before";
}

bool non_empty(const std::optional<std::string>& s) {
  return s && !s->empty();
}

void compare_flag(LevelComparison& cmp, std::string_view word, std::optional<bool> want,
                  std::optional<bool> got) {
  if (!want) return;
  if (!got) {
    cmp.unreadable.emplace_back(word);
  } else if (*got != *want) {
    cmp.differ(bold_word(*want, word), bold_word(*got, word));
  }
}

void compare_space(LevelComparison& cmp, std::string_view label, std::optional<double> want,
                   std::optional<double> got) {
  if (!want) return;
  if (!got) {
    cmp.unreadable.emplace_back(label);
  } else if (std::fabs(*got - *want) > 0.1) {
    const std::string head = std::string(label) + " ";
    cmp.differ(head + g_text(*want) + " pt", head + g_text(*got) + " pt");
  }
}

// One level's measurement against the rule it follows, property by property; the numbering and capitals
// that the text lock keeps out of the comparison go to `text_bits`.
LevelComparison compare_level(const CheckContext& ctx, int lvl, const HeadingLevelFormat& want,
                              const HeadingFormatSample& got, std::vector<std::string>& text_bits) {
  // A side that tables' gaps hold for every heading of the level is judged as the table gap, not here.
  std::pair<bool, bool> at_tables{false, false};
  if (auto it = ctx.prof.heading_spacing_at_tables.find(lvl); it != ctx.prof.heading_spacing_at_tables.end())
    at_tables = it->second;
  LevelComparison cmp;

  if (non_empty(want.alignment)) {
    if (!got.alignment) {
      cmp.unreadable.emplace_back("alignment");
    } else if (*got.alignment != *want.alignment) {
      cmp.differ(align_label(*want.alignment), align_label(*got.alignment));
    }
  }
  if (non_empty(want.font_family)) {
    if (!got.font_family) {
      cmp.unreadable.emplace_back("font");
    } else if (!reader::font_value_accepts(*want.font_family, *got.font_family)) {
      cmp.differ(*want.font_family, *got.font_family);
    }
  }
  cmp.num_diff("size", want.size_pt, got.size_pt, "pt");
  std::optional<double> indent_want = want.indent_in;
  if (!indent_want && want.indent) indent_want = 0.5;
  cmp.num_diff("indent", indent_want, got.indent_in, "\u2033");
  compare_flag(cmp, "bold", want.bold, got.bold);
  compare_flag(cmp, "italic", want.italic, got.italic);
  // Numbering and capitals change characters: while text is locked they are reported in a note instead.
  if (non_empty(want.number_prefix) && !got.number_prefix) {
    std::string expected = "numbering (" + number_prefix_hint(*want.number_prefix) + ")";
    if (TEXT_IS_LOCKED)
      text_bits.push_back(std::move(expected));
    else
      cmp.differ(std::move(expected), "no numbering");
  }
  if (want.uppercase && got.uppercase == false) {
    if (TEXT_IS_LOCKED)
      text_bits.emplace_back("uppercase");
    else
      cmp.differ("uppercase", "not uppercased");
  }
  // A heading that a break, a section or the blank lines above it already put at a page's top needs no
  // break of its own (one would print a blank page); every heading of the level must print there.
  const bool on_new_pages =
      want.page_break_before == true && ctx.prof.heading_levels_on_new_pages.contains(lvl);
  if (want.page_break_before && !on_new_pages) {
    if (!got.page_break_before) {
      cmp.unreadable.emplace_back("page break before");
    } else if (*got.page_break_before != *want.page_break_before) {
      cmp.differ(page_break_words(*want.page_break_before), page_break_words(*got.page_break_before));
    }
  }
  if (!at_tables.first) compare_space(cmp, "space before", want.space_before_pt, got.space_before_pt);
  if (!at_tables.second) compare_space(cmp, "space after", want.space_after_pt, got.space_after_pt);
  if (want.line_spacing) {
    if (!got.line_spacing) {
      cmp.unreadable.emplace_back("line spacing");
    } else if (std::fabs(*got.line_spacing - *want.line_spacing) > 0.01) {
      cmp.differ("line spacing " + g_text(*want.line_spacing) + "x",
                 "line spacing " + g_text(*got.line_spacing) + "x");
    }
  }
  return cmp;
}

// One declared level against its measurement; appends its finding and its text-lock note.
void check_level(CheckContext& ctx, int lvl, const HeadingLevelFormat& want, const HeadingFormatSample& got,
                 const std::string& hf_origin) {
  std::vector<std::string> text_bits;
  const LevelComparison cmp = compare_level(ctx, lvl, want, got, text_bits);
  const std::string message = heading_level_message(lvl, "heading format");
  if (!cmp.unreadable.empty() && cmp.exp_bits.empty()) {
    ctx.add("heading", ctx.soften(Severity::Info, hf_origin, "heading"), message, describe_heading(want),
            "Could not read: " + core::join(cmp.unreadable, ", "), hf_origin);
  } else {
    const Severity sev =
        ctx.soften(cmp.exp_bits.empty() ? Severity::Pass : Severity::Fail, hf_origin, "heading");
    ctx.add("heading", sev, message,
            cmp.exp_bits.empty() ? describe_heading(want) : core::join(cmp.exp_bits, ", "), cmp.actual_text(),
            hf_origin);
  }
  append_text_lock_note(ctx.findings, lvl, text_bits, hf_origin);
}

}  // namespace

void check_heading_formats(CheckContext& ctx) {
  ctx.heading_targets = ctx.target.heading_formats;
  if (ctx.heading_targets.empty()) return;
  const std::string hf_origin = targets::heading_rules_origin(ctx.target);
  const bool deeper = targets::deeper_levels_take_deepest_rule(ctx.target);

  const HeadingFormatTable want_map =
      resolve_heading_formats(ctx.heading_targets, {}, ctx.target.heading_levels);
  const std::map<int, HeadingFormatSample>& have_map = ctx.prof.heading_formats;

  for (const auto& [lvl, want] : want_map) {
    const auto got = have_map.find(static_cast<int>(lvl));
    if (got == have_map.end()) continue;
    // A stand-alone heading over stand-alone sections of its own keeps to its line, as the fix sets it.
    check_level(ctx, static_cast<int>(lvl),
                targets::rule_over_sections(want_map, want, got->second.standalone_below, deeper),
                got->second, hf_origin);
  }

  // Measured levels deeper than the rules: the fixer applies the deepest declared rule to them.
  const std::int64_t declared = want_map.empty() ? 0 : want_map.rbegin()->first;
  if (declared < 1 || want_map.size() < 2) return;
  // A template's rules are the levels it shows; a deeper level has none to fall short of.
  if (!deeper) return;
  const HeadingLevelFormat& deep_want = want_map.rbegin()->second;
  const std::string falls_back =
      "Falls back to level " + std::to_string(declared) + " rules (" + describe_heading(deep_want) + ")";
  for (const auto& [lvl, got] : have_map) {
    if (want_map.count(lvl)) continue;
    const std::string message = heading_level_message(static_cast<int>(lvl), "heading format");
    // The fix gives the level the deepest rule: it is graded against that rule, as a declared level is.
    if (const HeadingLevelFormat* rule = targets::rule_for_level(want_map, lvl)) {
      std::vector<std::string> text_bits;
      const LevelComparison cmp = compare_level(
          ctx, lvl, targets::rule_over_sections(want_map, *rule, got.standalone_below), got, text_bits);
      if (!cmp.unreadable.empty() && cmp.exp_bits.empty()) {
        ctx.add("heading", ctx.soften(Severity::Info, hf_origin, "heading"), message, falls_back,
                "Could not read: " + core::join(cmp.unreadable, ", "), hf_origin);
      } else {
        const Severity sev = cmp.exp_bits.empty() ? Severity::Pass : Severity::Warn;
        ctx.add("heading", ctx.soften(sev, hf_origin, "heading"), message,
                cmp.exp_bits.empty() ? falls_back : falls_back + ": " + core::join(cmp.exp_bits, ", "),
                cmp.actual_text(), hf_origin);
      }
      continue;
    }
    // A level the fix leaves as it is: a notice of the rule it would follow, with its size and alignment.
    std::vector<std::string> cur;
    if (got.size_pt && *got.size_pt != 0.0) cur.push_back("size " + num_text(*got.size_pt) + "pt");
    if (non_empty(got.alignment)) cur.push_back("align " + *got.alignment);
    ctx.add("heading", ctx.soften(Severity::Warn, hf_origin, "heading"), message, falls_back,
            cur.empty() ? "Could not read" : core::join(cur, ", "), hf_origin);
  }
}

}  // namespace tess::engine::checker
