#pragma once
// The hidden `selfcheck` command: one JSON object of facts about the running installation.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tess::cli::selfcheck {

// For argv0 and the executable (each when not empty): its folder and the three folders above,
// absolute and normalised, each once, in that order.
std::vector<std::string> program_dirs(const std::string& argv0, const std::string& executable);

// Up to 4 paths of "default-header.xml" files directly inside folders named "templates" below each
// of `dirs` (5 levels deep at most, symbolic links and other file systems left out, and never into
// /proc, /sys or /dev). Every match of a walk counts; the limit is tested before each walk.
std::vector<std::string> find_header_templates(const std::vector<std::string>& dirs);

// What the document probe met: "ok" or a failure text for the blank document, and for the header
// (unset when the blank document failed).
struct DocumentProbe {
  std::string blank_doc;
  std::optional<std::string> header_create;
};
// Creates a blank document from the model's own defaults and asks for its first section's primary
// header, which makes the model create a header part from the header template.
DocumentProbe probe_document();

// "Kind: message\n": a contained failure as the report shows it (no call sites are recorded).
std::string failure_text(const std::exception& e);

// The whole report, keys in their fixed order.
nlohmann::ordered_json build_report();

}  // namespace tess::cli::selfcheck
