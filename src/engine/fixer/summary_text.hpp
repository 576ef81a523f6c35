// The English summary comment that a fix attaches to both ends of the corrected copy: one line for each
// change it really made, with before and after values where the profile measured a before value, and the
// small labels that the summary and the formatters' own comments share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.hpp"
#include "engine/fixer/fix_context.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// The header, scope and IEEE-note texts of the summary comment.
inline constexpr std::string_view SUMMARY_SCOPE =
    "Scope: these changes apply to all body paragraphs. Headings, the reference list, and tables are handled "
    "separately (see their own comments). Footnotes and endnotes were left untouched. No body text content "
    "was added, deleted, or rewritten.";
// The scope in place of SUMMARY_SCOPE when the fix added or removed characters (reference numbers, run-in
// separators): "{what}" names them, and the copy must not claim that no text changed.
inline constexpr std::string_view SUMMARY_SCOPE_TEXT_CHANGED =
    "Scope: these changes apply to all body paragraphs. Headings, the reference list, and tables are handled "
    "separately (see their own comments). Footnotes and endnotes were left untouched. Apart from {what}, no "
    "body text content was added, deleted, or rewritten.";
inline constexpr std::string_view SUMMARY_IEEE_NOTE =
    "Note: for IEEE, reference entries were best-effort reformatted to IEEE citation style (author initials, "
    "quoted title, vol./no./pp., year). This is a heuristic content change \u2014 please verify each entry, "
    "as "
    "it covers only common journal/book APA patterns and may not match every source type.";

// The summary comment text; empty when there is nothing to report (then no comment is attached).
// `ref_info`: the reference step's result whenever that step ran, else nullptr. `prof`: the profile measured
// before the fix, nullptr when it could not be read. `head_info`: the heading step's result, nullptr when
// omitted. Throws core::ValueError when a recorded value that a line shows as a number is none.
// `outcome`: the fix's own change lines, which stand in for every change that no line here names (and
// whose run-in separators the scope names); nullptr when there are none.
std::string build_summary_text(const targets::TargetProfile& target, const core::Dict& applied,
                               const targets::StyleSpec* spec, const ReferenceFormatResult* ref_info,
                               const reader::DocumentProfile* prof,
                               const HeadingFormatResult* head_info = nullptr,
                               const PlannedFix* outcome = nullptr);

// A line of a summary with its own wording, and the parts of the fix's changes it speaks of (`applied` keys,
// or the narrower names the change lines use).
struct OwnLine {
  std::vector<std::string> aspects;
  std::string line;
};
// The own lines, followed by the fix's change lines that none of them covers: a change line is covered by
// an own line of its part, and a line naming a whole step by an own line of that step. Without `outcome`,
// the own lines alone.
std::vector<std::string> with_stand_ins(const std::vector<OwnLine>& own, const PlannedFix* outcome);

// The specification's key as comments name it: "Custom" for "Other", an empty key or no specification.
std::string spec_label(const targets::StyleSpec* spec);
// "single", "1.5 lines", "double" (within 1e-6), else the multiple in %g form and "x"; "" for a value that
// is not a number.
std::string line_spacing_label(const core::Value& v);
// The display word of an alignment key ("justify" -> "Justified"); "unknown" for None, else the value's
// own text.
std::string align_label_of(const core::Value& v);
// A field of the profile measured before the fix, by name, or `fallback` when there is no profile or the
// field holds nothing. Fields: font_family, font_size_pt, line_spacing, body_alignment, first_line_indent_in,
// space_before_pt, space_after_pt and the abstract, caption, table and contents-heading spacings. An unknown
// name gives `fallback`.
core::Value before_value(const reader::DocumentProfile* prof, std::string_view field,
                         const core::Value& fallback = core::Value("unknown"));
// "top 1.00\" / bottom 1.00\" / left 1.25\" / right 1.25\"", "n/a" for a side not measured.
std::string margins_before(const reader::DocumentProfile* prof);

// The pages that kept their own margins ("margins_kept": "cover", "front_pages" or "cover_and_front_pages")
// and why, in English or, for "zh", Chinese; empty when none did.
std::string margins_kept_phrase(const core::Dict& applied, std::string_view lang = "en");
// " (phrase)", or empty for an empty phrase.
std::string in_brackets(const std::string& phrase);
// The last body paragraph holding text (white space not counting), else the last body paragraph; unset
// when the body has no paragraph.
std::optional<ooxml::Paragraph> last_meaningful_paragraph(const ooxml::Document& doc);

}  // namespace tess::engine::fixer
