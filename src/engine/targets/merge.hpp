// The one entry through which every check and fix obtains its formatting target: a built-in baseline and
// up to three explicit sources (questionnaire, AI form, school template), converted, then laid over one
// another so that every dimension remembers its origin and disagreements between explicit sources are kept.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/school_template.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::targets {

// How a school template reaches the converter: the document reader, and the parser of its Word comments.
// The process-wide services start with the engine's comment parser and no reader: the document reader is
// registered here once at start-up (template_services().read_docx = ...); tests pass their own. Without a
// reader, a template source is refused with an invalid-value error.
struct TemplateServices {
  std::function<reader::DocumentProfile(const std::string& path)> read_docx;
  CommentParser parse_comments;
};

// The process-wide services used by build_target when none are passed.
TemplateServices& template_services();

// The sources of one request. Unset or empty means absent.
struct TargetSources {
  std::optional<std::string> spec_key;         // a built-in specification key, or "Other"
  std::optional<std::string> template_path;    // a school template .docx
  std::optional<std::string> ai_path;          // an AI-filled form (YAML or JSON)
  core::Value questionnaire;                   // the questionnaire's answers: a mapping, None when absent
  std::optional<std::string> reference_style;  // "APA", "MLA" or "IEEE" for a template without a baseline
};

// Converts every present source (template, then AI form, then questionnaire: the first failure ends the
// call and nothing is merged), then overlays them on the baseline in the order questionnaire, AI form,
// template. Errors of the conversions pass through unchanged: DocxReadError from the template reader,
// core::ValueError / core::OSError from the forms.
TargetProfile build_target(const TargetSources& sources);
TargetProfile build_target(const TargetSources& sources, const TemplateServices& services);

// Overlays `extra` onto `merged` dimension by dimension; appends a SourceConflict for each dimension that
// two explicit sources set differently. `extra` is not changed.
TargetProfile& overlay_one(TargetProfile& merged, const TargetProfile& extra,
                           std::vector<SourceConflict>& conflicts);

// Overlays a school template's target onto a specification's target; source becomes "spec+school".
TargetProfile& merge_school(TargetProfile& spec_target, const TargetProfile& school);

}  // namespace tess::engine::targets
