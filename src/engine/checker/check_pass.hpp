// The check pass: a document profile compared with a target in one fixed sequence of phases. Each phase
// reads the profile and the target, decides whether its dimension is regulated and appends findings to the
// one list; the fix binding runs last. The pass never changes the document, the profile or the target.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value.hpp"
#include "engine/checker/finding.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::checker {

// The working state of one pass, handed to every phase.
struct CheckContext {
  CheckContext(const reader::DocumentProfile& prof, const targets::TargetProfile& target);

  const reader::DocumentProfile& prof;
  const targets::TargetProfile& target;
  const targets::StyleSpec& spec;  // resolve_spec of the target
  bool baseline;                   // spec_is_baseline of the target: the user chose a built-in style
  std::string spec_key;            // the target's spec_key, "" when unset

  // Every finding so far, in phase order. Phases only append.
  std::vector<Finding> findings;

  // Values a phase computes for the fix binding.
  core::Dict title_page_expectation;          // title-page format: the wanted values by target field name
  targets::HeadingFormatMap heading_targets;  // per-level heading format: the target's heading_formats
  std::optional<std::string> page_number_position;  // page number: the wanted position
  bool page_number_explicit = false;                // ... and whether an explicit source set it

  // The raw resolution entry of a target field or page key, `fallback` when the target has none.
  std::string origin(std::string_view field, std::string_view fallback) const;
  // The normalised resolution entry is "user", "school" or "ai_import".
  bool is_explicit(std::string_view field) const;
  // The severity policy for a page-layout or heading dimension, with the target's spec key.
  Severity soften(Severity sev, std::string_view origin, std::string_view dim) const;
  // The page value of a key; None when absent.
  core::Value page(std::string_view key) const;

  void add(Finding f) { findings.push_back(std::move(f)); }
  void add(std::string dimension, Severity severity, std::string message, std::string expected,
           std::string actual, std::string source, std::optional<FixAction> fix = std::nullopt);
};

// A space before or after (pt) that a school template may set for one part of the paper.
struct SpacingRow {
  std::string_view field, dim, message;  // target field, finding dimension, finding message
  std::optional<double> want, cur;       // the target's value, the paper's
};

// The gap wanted between a table and the text around it: the target's, else the built-in specification's
// when the target follows one; unset when no gap is regulated.
std::optional<double> table_gap_want(const CheckContext& ctx);

// Grades one SpacingRow with the spacing tolerances, softened by its origin; nothing when the target sets no
// value. When the part is not `found` or its value could not be read, an info finding says which
// (`not_found` or `unread`).
void check_spacing_row(CheckContext& ctx, const SpacingRow& row, bool found, std::string_view not_found,
                       std::string_view unread);

using CheckPhaseFn = void (*)(CheckContext&);

struct CheckPhase {
  std::string_view name;
  CheckPhaseFn run;
};

// The phases in the one order of the pass; the findings list follows this order.
const std::vector<CheckPhase>& CHECK_PHASES();

// Runs every phase of CHECK_PHASES in order, then the fix binding, and returns the findings. Pure: the
// profile and the target are only read. An error in a phase ends the pass and reaches the caller.
std::vector<Finding> check_profile(const reader::DocumentProfile& prof, const targets::TargetProfile& target);

}  // namespace tess::engine::checker
