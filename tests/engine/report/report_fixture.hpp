// Findings for the report tests.
#pragma once

#include <string>
#include <utility>

#include "engine/checker/finding.hpp"

namespace tess::engine::report::test {

using checker::Finding;

// Builds a Finding from the texts a test cares about; source, fix and other fields stay at their
// defaults, and expected and actual may be left out as empty strings.
inline Finding finding(std::string dim, checker::Severity sev, std::string msg, std::string exp = "",
                       std::string act = "") {
  return Finding{.dimension = std::move(dim),
                 .severity = std::move(sev),
                 .message = std::move(msg),
                 .expected = std::move(exp),
                 .actual = std::move(act)};
}

}  // namespace tess::engine::report::test
