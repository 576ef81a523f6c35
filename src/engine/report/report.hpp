// The check report: one record that carries the result of a check from its builder to the Markdown text,
// the Word document, the JSON check report and the window, plus the tables and helpers that turn dimension
// keys and origin tags into the report's English wording.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ordered_map.hpp"
#include "core/value.hpp"
#include "engine/checker/finding.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/target_profile.hpp"

namespace tess::engine::report {

// One row of the conflicts section: the dimension label, where the value came from, where it went.
struct ConflictRow {
  std::string dimension;
  std::string from;
  std::string to;
  bool operator==(const ConflictRow&) const = default;
};

struct Report {
  core::OrderedMap<std::string, std::string> meta;              // "docx", "source", "spec_key"
  std::vector<std::pair<std::string, std::string>> resolution;  // (dimension label, source label)
  std::vector<ConflictRow> conflicts;
  std::vector<checker::Finding> findings;  // in the order the check produced them
  checker::SeverityCounts summary;
  std::vector<std::string> notes;
  std::string markdown;  // the English Markdown text, no line feed at the end
};

// Origin tag -> source label.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 8> ORIGIN_LABEL = {{
    {"spec", "General Spec"},
    {"school", "School Template"},
    {"school-comment", "School Template (comments)"},
    {"school-default", "General default (template silent)"},
    {"template", "School Template"},
    {"user", "Questionnaire"},
    {"ai_import", "AI Import"},
    {"ai", "AI Import"},
}};

// Dimension key -> the label the report shows.
extern const std::array<std::pair<std::string_view, std::string_view>, 53> DIM_LABEL;

// What the tool leaves alone, in the order the report lists it.
extern const std::array<std::string_view, 9> KNOWN_LIMITATIONS;
// Listed first by the Markdown report when the chosen built-in style asks for a running head.
extern const std::string_view RUNNING_HEAD_LIMITATION;

// DIM_LABEL of a key, or the key itself.
std::string dim_label(std::string_view key);
// ORIGIN_LABEL of a tag, or the tag itself.
std::string source_label(std::string_view origin);
// A dimension value as report text with the unit of its key ("1.0\"", "12pt", "2.0x", "Justified", "—").
std::string fmt_val(std::string_view key, const core::Value& v);
// The labels of the distinct origins of the target's resolution, sorted by tag, joined by " + ";
// "Not set" when there are none.
std::string friendly_source(const targets::TargetProfile& target);

// Where the explicit sources differ from the chosen specification, then the conflicts between explicit
// sources, in resolution order and then conflict order.
std::vector<ConflictRow> collect_conflicts(const targets::TargetProfile& target);

// The report of one check; `prof` is accepted for symmetry with the other renderings and not read.
Report build_report(const std::string& docx_path, const targets::TargetProfile& target,
                    const reader::DocumentProfile& prof, const std::vector<checker::Finding>& findings);

// Text from a document or a requirement source made safe for one report line: a pipe is escaped and
// every line break becomes one space, so a table or list item cannot be split or widened by it.
std::string escape_report_text(std::string_view text);

// The report as a Word document saved at `out_path` (written over, atomically). Returns `out_path`.
// Errors of the file system reach the caller.
std::string build_docx_report(const Report& rep, const std::string& out_path);

}  // namespace tess::engine::report
