/*
 * Turns one check into an ordered JSON object for programs to read. It runs build_report for the
 * metadata, labels, conflicts and counts, and takes notes, findings and the measured profile
 * straight from its arguments. Key order in the output is the order of the assignments here.
 */
#include "engine/report/json_report.hpp"

#include <nlohmann/json.hpp>

#include "core/json_optional.hpp"
#include "engine/report/report.hpp"

namespace tess::engine::report {

nlohmann::ordered_json report_to_json(const std::string& docx_path, const targets::TargetProfile& target,
                                      const reader::DocumentProfile& prof,
                                      const std::vector<checker::Finding>& findings) {
  const Report rep = build_report(docx_path, target, prof, findings);
  nlohmann::ordered_json j;
  // Created as an object, and the lists below as arrays, so that an empty one is written as {} or
  // [] and not as null.
  nlohmann::ordered_json meta = nlohmann::ordered_json::object();
  for (const auto& [k, v] : rep.meta) meta[k] = v;
  j["meta"] = std::move(meta);
  j["summary"] = checker::to_json(rep.summary);
  j["resolution"] = nlohmann::ordered_json::array();
  // One object per dimension, in resolution order; the grouping by source belongs to the text
  // reports.
  for (const auto& [dim, source] : rep.resolution)
    j["resolution"].push_back(nlohmann::ordered_json{{"dimension", dim}, {"source", source}});
  j["conflicts"] = nlohmann::ordered_json::array();
  for (const auto& row : rep.conflicts)
    j["conflicts"].push_back(
        nlohmann::ordered_json{{"dimension", row.dimension}, {"from", row.from}, {"to", row.to}});
  j["notes"] = nlohmann::ordered_json(target.notes);
  j["findings"] = nlohmann::ordered_json::array();
  // Findings keep the order of the check and are not sorted by severity.
  for (const auto& f : findings) j["findings"].push_back(f.to_json());
  nlohmann::ordered_json p;
  nlohmann::ordered_json margins = nlohmann::ordered_json::object();
  for (const char* side : {"top", "bottom", "left", "right"}) {
    const auto* v = prof.margins.get(side);
    // A side the profile does not hold still gets its key, with null, so a reader finds all four
    // sides.
    margins[side] = v ? core::json_or_null(*v) : nlohmann::ordered_json(nullptr);
  }
  p["margins"] = std::move(margins);
  p["margins_inconsistent"] = prof.margins_inconsistent;
  p["font_family"] = core::json_or_null(prof.font_family);
  p["font_size_pt"] = core::json_or_null(prof.font_size_pt);
  p["line_spacing"] = core::json_or_null(prof.line_spacing);
  p["body_alignment"] = core::json_or_null(prof.body_alignment);
  p["first_line_indent_in"] = core::json_or_null(prof.first_line_indent_in);
  p["space_after_pt"] = core::json_or_null(prof.space_after_pt);
  p["table_paragraph_count"] = prof.table_paragraph_count;
  p["heading_levels_used"] = prof.heading_levels_used;
  // Only the number of reference entries is exported, not their text.
  p["reference_entries"] = prof.reference_entries.size();
  p["reference_hanging_indent_in"] = core::json_or_null(prof.reference_hanging_indent_in);
  j["profile"] = std::move(p);
  return j;
}

}  // namespace tess::engine::report
