// The change preview: what a fix would change, one short line per change, in English or Chinese, decided by
// the same findings that decide the fix. Nothing here writes a file; an empty change list means that a fix
// has nothing to do.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checker/finding.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/decide/finding_gates.hpp"
#include "engine/fixer/decide/written_values.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::fixer {

// Checks the document against the target and returns its change lines only (no notes, no no-change
// message), as fix_change_lines decides them. A DocxReadError of the check passes through unchanged.
std::vector<std::string> compute_changes(const std::string& input_path, const targets::TargetProfile& target,
                                         std::string_view lang = "en");

// The change lines from a check that has already run: `prof` and `findings` as the check gave them
// (`findings` unset opens every gate), `rh_text` the running-head text a fix would write into the header
// (its line is listed only with it), `plan` the same fix run in memory (set, every line is listed only for
// a step that it shows changing the document, and a count the line gives is the fix's own). Opens no
// document. Errors of a section reach the caller; no partial list is returned.
std::vector<std::string> compute_changes(const reader::DocumentProfile& prof,
                                         const targets::TargetProfile& target, std::string_view lang,
                                         FindingList findings, std::string_view rh_text = {},
                                         const PlannedFix* plan = nullptr);

// Fills the change lines of a fix run in memory (`outcome`, whose document is not needed) in English, each
// with its step: `prof` and `findings` those the fix worked with. Also decides whether the fix summary's
// reference line is true of the copy.
void tag_change_lines(const reader::DocumentProfile& prof, const targets::TargetProfile& target,
                      FindingList findings, PlannedFix& outcome);

// The change lines a fix of the document at `input_path` would make after `check` against `target`: the
// findings open the gates, the running head the fix would write has its line, and a page or body step is
// listed only when the fix, run in memory first, changes something with it. What the fix command and the
// window both decide by: an empty list means there is nothing to fix (also when the fix would leave the
// document as it was read: no copy is worth writing then). Writes nothing. With `keep_plan`, the
// fix run in memory is handed over there (unset when it failed), ready to be saved. `check_is_fresh`: the
// check read the file just before, in this same command, so the fix may take its profile instead of
// measuring the same bytes again (not so for a check the window made earlier: the file may have changed).
// `checked_document`: the document that fresh check kept untouched (run_check's keep_untouched), which the
// fix in memory takes instead of opening the file again.
std::vector<std::string> fix_change_lines(const std::string& input_path, const targets::TargetProfile& target,
                                          const checker::CheckResult& check, std::string_view lang = "en",
                                          std::optional<PlannedFix>* keep_plan = nullptr,
                                          bool check_is_fresh = false,
                                          std::optional<reader::OpenedDocx>* checked_document = nullptr);

// The whole preview of the fix command: checks the document, then the change lines followed by the notes,
// or the no-change message followed by the notes. Writes nothing.
std::vector<std::string> preview_fix(const std::string& input_path, const targets::TargetProfile& target,
                                     std::string_view lang = "en");

// The notes that follow a preview: the table-text note when the document has paragraphs inside tables. A
// note is no change.
std::vector<std::string> preview_notes(const reader::DocumentProfile& prof, std::string_view lang = "en");

// The no-change message in the language.
std::string no_change_text(std::string_view lang = "en");

// The findings a fix leaves to the user: those that fail or warn.
int manual_edit_count(const std::vector<checker::Finding>& findings);
// What to say when a fix has nothing to change: the no-change message when no finding fails or warns,
// otherwise that nothing more can be fixed automatically and how many findings need a manual edit.
std::string nothing_to_fix_text(const std::vector<checker::Finding>& findings, std::string_view lang = "en");

// One change line "label: cur → exp" with the unit right after each value, or unset when there is nothing
// to change: `exp` unset, or the values equal (within 1e-6 as numbers, else as texts). `cur` unset gives
// "label: set to exp".
std::optional<std::string> diff_line(std::string_view label, const core::Value& cur, const core::Value& exp,
                                     std::string_view unit, std::string_view lang = "en");
// The same, with the numbers compared against `exp` as the fix will write it (the line still shows `exp`).
std::optional<std::string> diff_line(std::string_view label, const core::Value& cur, const core::Value& exp,
                                     std::string_view unit, std::string_view lang, WrittenAs written);

// The heading lines: one per level of the target's rules that the document has headings of and that
// `only_levels` (unset: every level) contains, in ascending level order. With the record of the fix's
// heading step, a level's indent, bold and italic are named exactly when the fix moved them.
std::vector<std::string> heading_change_lines(const reader::DocumentProfile& prof,
                                              const targets::TargetProfile& target, std::string_view L,
                                              const std::optional<std::set<int>>& only_levels,
                                              const HeadingFormatResult* moves = nullptr);

}  // namespace tess::engine::fixer
