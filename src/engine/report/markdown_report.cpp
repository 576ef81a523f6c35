/*
 * Builds the Report record for a check and renders its Markdown text. The record's data fields are
 * filled first, and the Markdown lines are then written largely from them, with document and
 * source text passed through escape_report_text. The other renderings start from the same record,
 * so a change to its labels or counts shows in them too.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "engine/report/report.hpp"
#include "engine/report/report_order.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::report {

using checker::Finding;
using checker::Severity;
using checker::SeverityCounts;
using checker::summarize;
using reader::DocumentProfile;
using targets::resolve_spec;
using targets::spec_display;
using targets::spec_is_baseline;
using targets::TargetProfile;

namespace {

// A severity outside the four known levels leaves the switch and gets a plain bullet.
std::string_view severity_icon(const Severity& severity) {
  switch (severity.level()) {
    case Severity::Pass:
      return "\u2705";
    case Severity::Warn:
      return "\u26a0\ufe0f";
    case Severity::Fail:
      return "\u274c";
    case Severity::Info:
      return "\u2139\ufe0f";
    case Severity::Other:
      break;
  }
  return "\u2022";
}

std::string count_of(const SeverityCounts& summary, const std::string& key) {
  // A word that was never counted has no entry and is shown as 0.
  const auto* n = summary.get(key);
  return std::to_string(n ? *n : 0);
}

}  // namespace

Report build_report(const std::string& docx_path, const TargetProfile& target,
                    const DocumentProfile& /*prof*/, const std::vector<Finding>& findings) {
  Report rep;
  rep.meta.set("docx", docx_path);
  rep.meta.set("source", friendly_source(target));
  // An unset key and an empty one both become "Other", so the entry is always there for the at()
  // call further down.
  rep.meta.set("spec_key", target.spec_key && !target.spec_key->empty() ? *target.spec_key : "Other");
  // Keys and tags become labels here, and later grouping compares labels: the tags "school" and
  // "template" both read "School Template" and so share one group.
  for (const auto& [key, origin] : target.resolution)
    rep.resolution.emplace_back(dim_label(key), source_label(origin));
  rep.conflicts = collect_conflicts(target);
  // The record holds its own copy, so the findings remain usable after the caller's vector is
  // gone.
  rep.findings = findings;
  rep.summary = summarize(findings);
  rep.notes = target.notes;

  const auto esc = escape_report_text;
  std::vector<std::string> lines;
  int sec = 0;
  // Writes the heading and the blank line that parts it from the section's body. Numbers are given
  // on use, so a report without notes and conflicts runs 1, 2, 3 and one with both runs 1 to 5.
  const auto heading = [&](std::string_view title) {
    lines.push_back("## " + std::to_string(++sec) + ". " + std::string(title));
    lines.emplace_back();
  };

  lines.emplace_back("# Tessaline Pro \u00b7 Format Check Report");
  lines.emplace_back();
  lines.push_back("- Document: `" + esc(docx_path) + "`");
  lines.push_back("- Spec: " + esc(spec_display(rep.meta.at("spec_key"))) +
                  "  \u00b7  Source: " + esc(rep.meta.at("source")));
  lines.push_back("- Summary: Pass " + count_of(rep.summary, "pass") + " \u00b7 Info " +
                  count_of(rep.summary, "info") + " \u00b7 Warning " + count_of(rep.summary, "warn") +
                  " \u00b7 Fail " + count_of(rep.summary, "fail"));
  lines.emplace_back();

  heading(RESOLUTION_TITLE);
  if (!rep.resolution.empty()) {
    // For a source "Questionnaire" with the dimensions "Top margin" and "Body font" the line is "-
    // **Questionnaire** (2 items): Top margin, Body font".
    for (const auto& [source, dims] : group_resolution(rep.resolution)) {
      std::string joined;
      for (const auto& d : dims) joined += (joined.empty() ? "" : ", ") + esc(d);
      lines.push_back("- **" + esc(source) + "** (" + std::to_string(dims.size()) + " items): " + joined);
    }
  } else {
    lines.push_back("- " + std::string(NO_TARGET_LINE));
  }
  // The blank line ends the list; without it the quote marker would directly follow the last item.
  lines.emplace_back();
  lines.push_back("> " + std::string(RESOLUTION_NOTE));
  lines.emplace_back();

  if (!rep.notes.empty()) {
    heading(NOTES_TITLE);
    for (const auto& note : rep.notes) lines.push_back("- " + esc(note));
    lines.emplace_back();
  }

  if (!rep.conflicts.empty()) {
    heading(CONFLICTS_TITLE);
    lines.push_back("> " + std::string(CONFLICTS_INTRO));
    lines.emplace_back();
    for (const auto& row : rep.conflicts)
      lines.push_back("- **" + esc(row.dimension) + "**: " + esc(row.from) + " \u2192 " + esc(row.to));
    lines.emplace_back();
  }

  heading(LIMITATIONS_TITLE);
  lines.push_back("> " + std::string(LIMITATIONS_INTRO));
  lines.emplace_back();
  // The specification is looked up only when the target has a baseline one, as the && stops before
  // resolve_spec otherwise.
  if (spec_is_baseline(target) && resolve_spec(target).running_head)
    lines.push_back("- " + std::string(RUNNING_HEAD_LIMITATION));
  for (const auto& text : KNOWN_LIMITATIONS) lines.push_back("- " + std::string(text));
  lines.emplace_back();

  heading(FINDINGS_TITLE);
  // The sorted list holds pointers into rep.findings, so that vector must not change during the
  // loop.
  for (const Finding* f : sorted_by_severity(rep.findings)) {
    std::string line = "- " + std::string(severity_icon(f->severity)) + " **[" + esc(f->dimension) + "]** " +
                       esc(f->message);
    // The bracket appears when at least one side has text, and the empty side shows a dash.
    if (!f->expected.empty() || !f->actual.empty())
      line += "  (Expected: " + (f->expected.empty() ? std::string("\u2014") : esc(f->expected)) +
              " | Actual: " + (f->actual.empty() ? std::string("\u2014") : esc(f->actual)) + ")";
    lines.push_back(std::move(line));
  }
  lines.emplace_back();

  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Feeds go between lines, not after each one: "a", "" and "b" join to "a", a blank line and
    // "b".
    if (i) text += '\n';
    text += lines[i];
  }
  // Paths and document texts may carry bytes that are not UTF-8; the report is always valid UTF-8.
  rep.markdown = core::utf8_replace_invalid(text);
  return rep;
}

}  // namespace tess::engine::report
