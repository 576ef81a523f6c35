// What the Markdown and the Word renderings of a report share: the section titles and fixed texts, the
// grouping of the resolution by source and the order of the findings.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/report/report.hpp"

namespace tess::engine::report {

inline constexpr std::string_view REPORT_TITLE = "Tessaline Pro \u00b7 Format Check Report";
inline constexpr std::string_view RESOLUTION_TITLE = "Dimension Resolution (which source wins)";
inline constexpr std::string_view NOTES_TITLE = "Notes";
inline constexpr std::string_view CONFLICTS_TITLE = "Spec vs School Template / Inter-source Conflicts";
inline constexpr std::string_view LIMITATIONS_TITLE = "Capability Boundary / Known Limitations";
inline constexpr std::string_view FINDINGS_TITLE = "Detailed Findings";
inline constexpr std::string_view NO_TARGET_LINE =
    "No specific target values set (upload a school template or fill the questionnaire)";
inline constexpr std::string_view RESOLUTION_NOTE =
    "Note: Page-level dimensions labeled \"General Spec\" (margins, fonts, line spacing, etc.) are shown for "
    "reference only and do not force a Fail; page layout follows your school template / questionnaire. "
    "Reference formatting always follows the general spec.";
inline constexpr std::string_view CONFLICTS_INTRO =
    "The following dimensions have conflicting requirements from different sources; they were checked "
    "against the specific source (school / questionnaire / AI):";
inline constexpr std::string_view LIMITATIONS_INTRO =
    "The following are out of scope by design. Items the tool cannot fix are reported here so you can handle "
    "them manually.";

// Source label -> its dimension labels, sources in order of first appearance.
std::vector<std::pair<std::string, std::vector<std::string>>> group_resolution(
    const std::vector<std::pair<std::string, std::string>>& resolution);

// The findings by severity rank (fail, warn, info, pass, then any other), equal ranks in list order.
std::vector<const checker::Finding*> sorted_by_severity(const std::vector<checker::Finding>& findings);

}  // namespace tess::engine::report
