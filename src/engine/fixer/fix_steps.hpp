// The formatting steps of a fix, in the one order in which fix_docx runs them, and the two preparation
// hooks that the formatter groups provide (heading levels, paragraph selection).
//
// A step is a function of the fix's working values (FixContext). It tests its gate (ctx.wants("margins"),
// plus any further condition of its own), takes its values from the target, the specification, the profile
// or the findings, calls its formatter on ctx.doc, and only when the formatter reports a real change records
// the step's key with ctx.record(key, value). It catches nothing: an error ends the fix before anything is
// saved. A step never records a key that it did not change.
//
// How a formatter group plugs a step in: declare `void step_margins(FixContext&)` in the group's own header,
// include that header in fix_steps.cpp and replace the nullptr of the step's entry in FIX_STEP_TABLE with the
// function. That is the one line to change. An entry left at nullptr is a step whose formatter is not
// built yet: fix_docx skips it, so it changes nothing and is never reported as applied. The preparation
// hooks plug in the same way, in default_fix_hooks().
//
// The summary keys of the reference, heading and title-page steps are written by fix_docx from
// ctx.ref_info, ctx.head_info and ctx.tp_info: those steps only set the records (the reference step sets
// ctx.ref_info whenever it runs, whatever it changed).
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/fixer/fix_context.hpp"

namespace tess::engine::fixer {

using StepFn = void (*)(FixContext&);

struct FixStep {
  std::string_view name;  // the step's name, as the fix driver's documentation names it
  StepFn run = nullptr;   // nullptr: not built yet, skipped
};

// Every step, in the order fix_docx runs them: page set-up, body text and page furniture; front matter,
// captions, tables and equations; contents heading, references, headings, title page and table gap.
const std::vector<FixStep>& default_fix_steps();

// The preparation that formatter groups provide.
struct FixHooks {
  // The heading paragraphs with their levels, never a paragraph of `exclude`. Unset: an empty map, so the
  // paragraph selection falls back to the generic heading test.
  std::function<LevelMap(FixContext&, const ParaSet& exclude)> assign_heading_levels;
  // Fills no_heading, body_only, align_targets, indent_targets and quote_ps from the working values made
  // before it. Unset: the sets stay empty, so the body steps touch nothing.
  std::function<void(FixContext&)> select_paragraphs;
};

const FixHooks& default_fix_hooks();

}  // namespace tess::engine::fixer
