/*
 * Builds one formatting target from a baseline and up to three explicit sources. build_target
 * converts the present sources first and only then overlays them, so a conversion that throws
 * leaves no half-merged result. overlay_one walks the page map, the named fields, the heading
 * rules and the notes, writing each value together with its origin into the merged target. That
 * origin record is the shared state: register_conflict reads it to tell a baseline value from one
 * an earlier source set, so it has to run before the value and tag are overwritten.
 */
#include "engine/targets/merge.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "core/errors.hpp"
#include "engine/comment_rules/parse_comments.hpp"
#include "engine/targets/ai_form.hpp"
#include "engine/targets/answers.hpp"
#include "engine/targets/target_from_spec.hpp"

namespace tess::engine::targets {

using comment_rules::parse_comments;
using reader::DocumentProfile;
using reader::TemplateComment;
namespace {

using core::Value;

// The origin of a value carried from `extra`: its own resolution entry, else its normalised source.
std::string origin_in(const TargetProfile& extra, const std::string& dim) {
  if (const std::string* tag = extra.resolution.get(dim); tag && !tag->empty()) return *tag;
  return origin_of_source(extra.source);
}

// Records a conflict when an explicit source had already set a different value.
void register_conflict(const std::string& dim, const Value& earlier, const std::string* earlier_tag,
                       const Value& value, const std::string& tag, std::vector<SourceConflict>& conflicts) {
  // An untagged value or one tagged "spec" counts as baseline, so replacing it is no conflict. If
  // the baseline says 12, the questionnaire 11 and the template 10, only the step from 11 to 10 is
  // recorded.
  if (earlier.is_none() || !earlier_tag || earlier_tag->empty() || *earlier_tag == "spec") return;
  if (earlier == value) return;
  SourceConflict c;
  c.dim = dim;
  // The earlier entry comes first and the winning one second. Three sources that all differ give
  // two records, first against second and second against third, not one record of three.
  c.entries = {std::pair<std::string, Value>{*earlier_tag, earlier},
               std::pair<std::string, Value>{tag, value}};
  conflicts.push_back(std::move(c));
}

void carry_field(TargetProfile& merged, const TargetProfile& extra, std::string_view name,
                 std::vector<SourceConflict>& conflicts) {
  Value value = extra.get(name);
  // A source that is silent on a field must not erase what an earlier one set.
  if (value.is_none()) return;
  const std::string dim(name);
  const std::string tag = origin_in(extra, dim);
  // This must precede the two writes below, which replace the earlier value and tag it reads. The
  // tag moves to the later source even when both values are equal.
  register_conflict(dim, merged.get(name), merged.resolution.get(dim), value, tag, conflicts);
  merged.set(name, value);
  merged.resolution.set(dim, tag);
}

template <std::size_t N>
void carry_group(TargetProfile& merged, const TargetProfile& extra,
                 const std::array<std::string_view, N>& keys, std::vector<SourceConflict>& conflicts) {
  for (auto key : keys) carry_field(merged, extra, key, conflicts);
}

bool present(const std::optional<std::string>& s) {
  return s && !s->empty();
}

}  // namespace

// Returns a mutable reference to one instance that lives as long as the process, so a reader
// assigned through it serves later calls. It must be assigned before the first request that has a
// template path.
TemplateServices& template_services() {
  // The comment parser is part of the engine; the document reader is registered by the layer that owns it.
  static TemplateServices services{
      {}, [](const std::vector<TemplateComment>& comments) { return parse_comments(comments); }};
  return services;
}

TargetProfile& overlay_one(TargetProfile& merged, const TargetProfile& extra,
                           std::vector<SourceConflict>& conflicts) {
  for (const auto& [key, value] : extra.page) {
    const std::string tag = origin_in(extra, key);
    const Value* earlier = merged.page.get(key);
    // A key the merged page lacks is passed as None, which register_conflict takes as nothing to
    // conflict with.
    register_conflict(key, earlier ? *earlier : Value(), merged.resolution.get(key), value, tag, conflicts);
    merged.page.set(key, value);
    merged.resolution.set(key, tag);
  }
  for (auto name : {"heading_levels", "columns", "paper_size", "page_number_position"})
    carry_field(merged, extra, name, conflicts);
  carry_group(merged, extra, TargetProfile::TITLE_PAGE_KEYS, conflicts);
  carry_group(merged, extra, TargetProfile::ABSTRACT_KEYS, conflicts);
  carry_group(merged, extra, TargetProfile::RUNNING_HEAD_KEYS, conflicts);
  carry_group(merged, extra, TargetProfile::CAPTION_KEYS, conflicts);
  carry_group(merged, extra, TargetProfile::TABLE_KEYS, conflicts);
  carry_group(merged, extra, TargetProfile::TOC_KEYS, conflicts);
  carry_group(merged, extra, TargetProfile::ELEMENT_KEYS, conflicts);
  for (auto name : {"reference_style", "reference_hanging_indent_in", "reference_numbered"})
    carry_field(merged, extra, name, conflicts);
  // Heading rules are one coherent set: a later source replaces them whole and never conflicts.
  if (!extra.heading_formats.empty()) {
    merged.heading_formats = extra.heading_formats;
    merged.resolution.set("heading_formats", origin_in(extra, "heading_formats"));
  }
  carry_group(merged, extra, TargetProfile::REFERENCE_KEYS, conflicts);
  // Notes accumulate instead of replacing one another. An exact repeat is dropped and the first
  // occurrence keeps its place, so merging A, B with B, C gives A, B, C.
  for (const auto& note : extra.notes) {
    if (note.empty()) continue;
    if (std::find(merged.notes.begin(), merged.notes.end(), note) == merged.notes.end())
      merged.notes.push_back(note);
  }
  return merged;
}

TargetProfile& merge_school(TargetProfile& spec_target, const TargetProfile& school) {
  std::vector<SourceConflict> conflicts;
  overlay_one(spec_target, school, conflicts);
  // This replaces any conflict list the specification target already carried; only disagreements
  // found in this overlay remain.
  spec_target.conflicts = std::move(conflicts);
  spec_target.source = "spec+school";
  return spec_target;
}

TargetProfile build_target(const TargetSources& sources) {
  return build_target(sources, template_services());
}

TargetProfile build_target(const TargetSources& src, const TemplateServices& services) {
  // 1. Baseline.
  const bool with_spec = present(src.spec_key) && *src.spec_key != "Other";
  TargetProfile merged;
  std::optional<std::string> template_style;
  if (with_spec) {
    merged = target_from_spec(*src.spec_key);
  } else {
    merged.source = "";
    // A reference style is passed on only when there is no specification, and it is matched by
    // exact case: "apa" leaves template_style unset.
    if (src.reference_style &&
        (*src.reference_style == "APA" || *src.reference_style == "MLA" || *src.reference_style == "IEEE"))
      template_style = src.reference_style;
  }

  // 2. Convert every present source before merging anything.
  std::optional<TargetProfile> from_template, from_ai, from_questionnaire;
  if (present(src.template_path)) {
    // The missing reader matters only once a template path is given; requests without one never
    // get here.
    if (!services.read_docx)
      throw core::ValueError("reading a school template is not available in this build");
    DocumentProfile profile = services.read_docx(*src.template_path);
    from_template = target_from_template_docx(profile, template_style, services.parse_comments);
  }
  if (present(src.ai_path)) from_ai = target_from_ai(*src.ai_path);
  // An empty mapping is false here, so it counts as absent and adds nothing to the source label.
  if (core::py_truth(src.questionnaire)) from_questionnaire = target_from_dict(src.questionnaire, "user");

  // 3. Overlay in channel order: questionnaire, AI form, template (the last one wins).
  std::vector<SourceConflict> conflicts;
  std::string label = with_spec ? "spec" : "";
  // Pointers keep the profiles from being copied into the list. The order of this list decides
  // which source wins, so reordering it changes results.
  for (const auto* source : {&from_questionnaire, &from_ai, &from_template}) {
    if (!*source) continue;
    overlay_one(merged, **source, conflicts);
    // The separator is added only after a first part, so a target without a specification gets no
    // leading "+".
    if (!label.empty()) label += "+";
    label += origin_of_source((*source)->source);
  }

  // 4-6. Source label, conflicts; the notes are the baseline's followed by those the overlays added.
  merged.source = label.empty() ? "custom" : label;
  merged.conflicts = std::move(conflicts);
  return merged;
}

}  // namespace tess::engine::targets
