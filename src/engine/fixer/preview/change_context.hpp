// The working state of one change-list computation, shared by its sections.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fixer/decide/finding_gates.hpp"
#include "engine/fixer/decide/written_values.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/preview/preview_texts.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::fixer {

struct ChangeContext {
  const reader::DocumentProfile& prof;
  const targets::TargetProfile& target;
  std::string L;  // "en" or "zh"
  FindingList findings;
  FixDims fix_dims;
  std::string_view rh_text;
  // The same fix run in memory, when there was one: a step it does not name as having changed the
  // document has no line.
  const PlannedFix* plan = nullptr;
  std::vector<std::string> lines;
  // Each line with the step and the part of it that it speaks of. A section asks whether the fix changed
  // something before it adds a line about it: the question names the step and the part for the next lines.
  std::vector<StepLine> tagged;
  mutable std::string step;
  mutable std::string aspect;

  // The step and part the next lines speak of.
  void about(std::string_view s, std::string_view a) const {
    step = s;
    aspect = a;
  }
  // The step that recorded an `applied` key in the fix run in memory (empty when none did).
  std::string step_of(std::string_view applied_key) const {
    if (plan == nullptr) return {};
    const auto it = plan->key_steps.find(applied_key);
    return it != plan->key_steps.end() ? it->second : std::string();
  }

  // The page value of a key; None when absent.
  core::Value page(std::string_view key) const { return target.page_value(key); }
  bool gate(std::initializer_list<std::string_view> dims) const { return gate_open(fix_dims, dims); }
  // Whether the fix's step that records `applied_key` in `applied` changes something (true without a plan).
  bool step_changes(std::string_view applied_key) const {
    about(step_of(applied_key), applied_key);
    if (plan == nullptr) return true;
    const core::Value* applied = plan->summary.find(core::Value("applied"));
    return applied != nullptr && applied->is_dict() && applied->as_dict().contains(core::Value(applied_key));
  }
  // What the fix's step recorded under `applied_key`: null without a plan or when nothing was recorded.
  const core::Value* recorded(std::string_view applied_key) const {
    if (plan == nullptr) return nullptr;
    const core::Value* applied = plan->summary.find(core::Value("applied"));
    return applied != nullptr && applied->is_dict() ? applied->as_dict().find(core::Value(applied_key)) : nullptr;
  }
  // Whether the fix's step of this summary count (headings_formatted, title_page_formatted) changes
  // something (true without a plan).
  bool summary_count_changes(std::string_view summary_key) const {
    about(summary_key == "headings_formatted" ? "headings" : "title_page_format", summary_key);
    if (plan == nullptr) return true;
    const core::Value* n = plan->summary.find(core::Value(summary_key));
    return n != nullptr && core::py_truth(*n);
  }
  bool headings_change() const { return summary_count_changes("headings_formatted"); }
  // What the fix's reference step changed: unset without a plan (every reference line stands), an empty
  // record when the step changed nothing.
  std::optional<ReferenceFormatResult> reference_changes() const {
    about("references", "reference_format");
    if (plan == nullptr) return std::nullopt;
    return plan->references.value_or(ReferenceFormatResult{});
  }
  std::string label(std::string_view key) const { return dim_label(L, key); }
  std::string_view text(const LangText& t) const { return t.in(L); }
  void add(std::string line) {
    tagged.push_back(StepLine{.step = step, .aspect = aspect, .line = line});
    lines.push_back(std::move(line));
  }
  void add(std::optional<std::string> line) {
    if (line) add(std::move(*line));
  }
};

// The sections, in the order the change list runs them.
void add_page_body_lines(ChangeContext& cx);
void add_block_lines(ChangeContext& cx);
void add_front_matter_lines(ChangeContext& cx);
void add_reference_layout_lines(ChangeContext& cx);
void add_heading_lines(ChangeContext& cx);
void add_reference_rewrite_line(ChangeContext& cx);
// Lines for fix steps without a comparison section, placed beside the sections of their blocks.
void add_abstract_step_lines(ChangeContext& cx);
void add_caption_step_lines(ChangeContext& cx);
void add_equation_step_lines(ChangeContext& cx);
void add_mla_title_step_lines(ChangeContext& cx);
void add_text_width_step_lines(ChangeContext& cx);
void add_empty_lines_step_lines(ChangeContext& cx);
void add_page_flow_step_lines(ChangeContext& cx);

// The plain text form of a value.
std::string plain(const core::Value& v);

}  // namespace tess::engine::fixer
