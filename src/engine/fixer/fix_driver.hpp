// The one operation that writes a corrected copy of a document: fix_docx opens the input (never for
// writing), removes the program's comments of an earlier fix, splits paragraphs glued by soft line breaks,
// measures the document, works out from the findings which formatting steps are wanted, runs them in their
// fixed order, attaches a summary comment and saves the copy atomically. Nothing is written before the
// final save, and a failure anywhere leaves no output file.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/value.hpp"
#include "engine/checker/finding.hpp"
#include "engine/fixer/fix_context.hpp"
#include "engine/fixer/fix_steps.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::ooxml {
class Package;
}

namespace tess::engine::fixer {

// The result of a fix: an insertion-ordered map whose keys always come in this order (absent ones simply
// missing): "page" (a copy of the target's page settings, when it has any); the ten reference keys
// "reference_style" ... "reference_entry_count" (when the reference step ran); "headings_formatted",
// "headings_pseudo_formatted", "headings_hierarchy_inferred", "title_page_formatted", "comments_added",
// "applied", "headings_preserved" (always); "soft_errors" (the contained failures of this fix, when any).
using FixSummary = core::Dict;

// Writes the saved package to `path`.
using SaveFn = std::function<void(ooxml::Package& package, const std::string& path)>;

struct FixOptions {
  // Save without replacing anything at the output path: a name derived by unique_output_path is created
  // only while it is still free (a file that appeared there meanwhile makes the save fail, untouched).
  bool exclusive_output = false;
  // The steps and preparation hooks; tests replace them with fakes.
  const std::vector<FixStep>* steps = nullptr;  // nullptr: default_fix_steps()
  const FixHooks* hooks = nullptr;              // nullptr: default_fix_hooks()
  // The final save; tests replace it to simulate a failing disk. Unset: the atomic save.
  SaveFn save;
  // The profile a check of the same input file measured (with the findings): while the fix has stripped
  // and split nothing, it stands in for measuring the document again. nullptr: always measured here.
  const reader::DocumentProfile* input_profile = nullptr;
  // The document a check of the same input file opened and left as it was (run_check's keep_untouched):
  // the fix takes it, leaving it unset, in place of opening the file again. nullptr or unset: opened here.
  std::optional<reader::OpenedDocx>* input_document = nullptr;
};

// The input opened as a fix opens it: a Strict package converted in memory to the Transitional flavour.
// DocxReadError when it cannot be read.
reader::OpenedDocx open_for_fixing(const std::string& path);

// Splits every body paragraph at its soft line breaks, all of them or none (on a failure the caller starts
// again from the file). Returns the number of paragraphs added; throws what the failing split threw.
int split_body_all_or_nothing(ooxml::Document& doc);

// Corrects the formatting of the .docx at `input_path` and writes the copy to `output_path`.
// `findings`: those of a check of the input against `target` (nullptr: the check is run here). `spec`: the
// specification in force (nullptr: resolved from the target).
// Throws core::ValueError "The output path must differ from the input path (the original is not
// overwritten)" before anything is read when `output_path` is empty or names the input; DocxReadError when
// the input cannot be opened; core::OSError "Could not write output file: <reason>" when the copy cannot be
// written; and any error of a formatting step. The input file is never written.
FixSummary fix_docx(const std::string& input_path, const std::string& output_path,
                    const targets::TargetProfile& target,
                    const std::vector<checker::Finding>* findings = nullptr,
                    const targets::StyleSpec* spec = nullptr, const FixOptions& options = {});

// One change line of a fix, with the step that made the change and the part of it the line speaks of (the
// `applied` key it reads, or a narrower name where one step makes changes of several kinds).
struct StepLine {
  std::string step;
  std::string aspect;
  std::string line;
};

// A fix carried out in memory: the corrected document and the result record, nothing written yet.
struct PlannedFix {
  reader::OpenedDocx opened;
  FixSummary summary;
  // The formatting steps that changed the document, by name, in the order they ran. A step that changed
  // nothing has no key in `applied` and no result in the summary, whatever its formatter reported.
  std::vector<std::string> changed_steps;
  // The reference step's record, when it ran and changed the document.
  std::optional<ReferenceFormatResult> references;
  // The heading step's record (its "not run" record when it changed nothing).
  HeadingFormatResult headings = HeadingFormatResult::not_run();
  // The title-page step's record (all unset when it changed nothing).
  TitlePageFormatResult title_page;
  // Each `applied` key with the step that recorded it.
  std::map<std::string, std::string, std::less<>> key_steps;
  // The English change line of every change the fix made (a step with no line of its own has a line
  // naming it), as the copy's summary comment and "Applied this run" take them where they have none.
  std::vector<StepLine> change_lines;
  // The reference line of the fix summary ("References → style (hanging indent, kind)") is true of the
  // copy: the hanging indent or the numbering was written, and the entries are numbered as it says.
  bool reference_summary_holds = true;
  // Saving would write every part as the input holds it: there is no copy worth writing.
  bool unchanged = false;
};

// What a fix of the document would do, without writing anything: the whole fix runs on the document in
// memory (its result record's `applied` map names every step that changed something). Throws what fix_docx
// throws before its save. Of `options`, only the steps, hooks and input profile count here.
PlannedFix plan_fix(const std::string& input_path, const targets::TargetProfile& target,
                    const std::vector<checker::Finding>* findings = nullptr,
                    const targets::StyleSpec* spec = nullptr, const FixOptions& options = {});

// Writes a planned fix of the document at `input_path` to `output_path` exactly as fix_docx would have
// written it (the same refusal of the input's path, the same save and errors) and returns its result record.
FixSummary save_planned_fix(PlannedFix&& fixed, const std::string& input_path, const std::string& output_path,
                            const FixOptions& options = {});

}  // namespace tess::engine::fixer
