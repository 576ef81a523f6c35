#pragma once
// Makes the document model create new header, footer, settings, styles and comments parts from the
// template files shipped beside the program (the `docx/templates` folder), found once at start-up,
// and answers the self-check with what it found and did.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tess::cli::docx_boot {

// A verification read: the byte count of the header template, or "error: Kind('message')".
using ReadCheck = std::variant<std::int64_t, std::string>;

// What the last apply() found and did.
struct LastRun {
  std::string templates_dir;         // empty when none was found
  std::vector<std::string> patched;  // "HeaderPart._default_header_xml", ... in table order
  std::vector<std::string> reasons;  // what was not done, in order
  std::optional<ReadCheck> ok;       // the verification read after replacing the readers
  std::optional<int> count;          // readers replaced; unset until apply() has run
};

// The state for the self-check.
struct TemplatesReport {
  std::vector<std::string> program_dirs;
  std::string templates_dir;
  std::vector<std::string> patched;
  std::vector<std::string> reasons;
  ReadCheck templates_ok;

  nlohmann::ordered_json to_json() const;
};

// Finds the templates folder and installs a caching file reader for each of the five templates;
// returns how many readers were installed (0 to 5). Without `base_dir` it runs once per process
// (later calls return the first count); with it, only that folder is searched (the program folders
// when it is empty) and the once-only rule does not hold. Never fails: trouble goes into reasons.
int apply(const std::optional<std::string>& base_dir = std::nullopt);

// The program folders searched, a fresh copy of the last run and a fresh verification read.
TemplatesReport report();

const LastRun& last_run();

// The folders searched when no base folder is given: the folder of the running executable (never
// the working folder or a name the caller chose as argv[0]).
std::vector<std::string> program_dirs();

// True when both the header and the footer template are regular files directly in `dir`.
bool looks_like_templates(const std::string& dir);

// Each base's docx/templates first; then a walk below each base, at most 5 levels deep, not
// following symbolic links, for a folder named exactly "templates" that looks like one. Empty when
// nothing is found.
std::string find_templates_dir(const std::vector<std::string>& bases);

// Forgets every run and restores the model's own readers (tests only).
void reset_for_tests();

}  // namespace tess::cli::docx_boot
