// Profiles, targets and findings built in code for the change-preview tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fixer/preview/preview.hpp"

namespace tess::engine::fixer::testing {

using checker::Finding;
using checker::FixAction;
using checker::Severity;
using reader::DocumentProfile;
using targets::TargetProfile;

// A finding of `dimension` with `severity` and, unless `fix_dim` is empty, a fix action of `fix_dim`.
inline Finding finding(std::string dimension, Severity severity, std::string fix_dim = "",
                       std::vector<int> levels = {}) {
  Finding f{.dimension = std::move(dimension), .severity = std::move(severity)};
  if (!fix_dim.empty()) f.fix = FixAction{.dimension = std::move(fix_dim), .levels = std::move(levels)};
  return f;
}

// Findings that open exactly the gates named: one failing finding per dimension, each with its fix action.
inline std::vector<Finding> asking_for(std::initializer_list<const char*> dims) {
  std::vector<Finding> out;
  for (const char* d : dims) out.push_back(finding(d, Severity::Fail, d));
  return out;
}

using Lines = std::vector<std::string>;

// The change lines with every gate open (no findings).
inline Lines open_lines(const DocumentProfile& prof, const TargetProfile& target,
                        std::string_view lang = "en", std::string_view rh_text = {}) {
  return compute_changes(prof, target, lang, nullptr, rh_text);
}

// The change lines with only the gates of `dims` open.
inline Lines lines_for(std::initializer_list<const char*> dims, const DocumentProfile& prof,
                       const TargetProfile& target, std::string_view lang = "en") {
  const std::vector<Finding> f = asking_for(dims);
  return compute_changes(prof, target, lang, &f);
}

}  // namespace tess::engine::fixer::testing
