/*
 * Compares a document profile with a target by running a fixed table of phase functions over one
 * shared CheckContext. The context resolves the built-in style once, and the phases then ask it
 * for page values, origins and softened severities and append their findings to its list. Some
 * phases also leave computed values in the context, which is why the fix binding has to run after
 * the last of them. The finished list is moved out to the caller. Spacing rows that several phases
 * need are graded by one shared helper at the end.
 */
#include "engine/checker/check_pass.hpp"

#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"
#include "engine/targets/specs.hpp"

namespace tess::engine::checker {

using reader::DocumentProfile;
using targets::origin_of_source;
using targets::resolve_spec;
using targets::spec_is_baseline;
using targets::TargetProfile;

// The profile, the target and the resolved style are held by reference, so they must outlive the
// context. The spec key is copied, and an unset one becomes an empty string, so phases can test it
// without unwrapping an optional.
CheckContext::CheckContext(const DocumentProfile& prof_, const TargetProfile& target_)
    : prof(prof_),
      target(target_),
      spec(resolve_spec(target_)),
      baseline(spec_is_baseline(target_)),
      spec_key(target_.spec_key.value_or("")) {}

// The fallback is the caller's choice: page and built-in style checks pass "spec", template-only
// checks pass "school". The entry is returned unnormalised, so comparing it with "spec" tests the
// raw text.
std::string CheckContext::origin(std::string_view field, std::string_view fallback) const {
  const std::string* entry = target.resolution.get(std::string(field));
  return entry ? *entry : std::string(fallback);
}

// Unlike origin(), there is no fallback: a field without a resolution entry is not explicit. The
// entry is normalised before the comparison, so raw source text must not be compared with these
// three names directly.
bool CheckContext::is_explicit(std::string_view field) const {
  const std::string* entry = target.resolution.get(std::string(field));
  if (!entry) return false;
  const std::string o = origin_of_source(*entry);
  return o == "user" || o == "school" || o == "ai_import";
}

// Expects the same origin string that the finding will carry, fallback included, so a phase works
// out the origin first and then softens.
Severity CheckContext::soften(Severity sev, std::string_view origin_tag, std::string_view dim) const {
  return downgrade(sev, origin_tag, true, dim, spec_key);
}

core::Value CheckContext::page(std::string_view key) const {
  return target.page_value(key);
}

// The strings are taken by value and moved into the finding. The designated initialisers must stay
// in the declaration order of Finding's members, or the code does not compile.
void CheckContext::add(std::string dimension, Severity severity, std::string message, std::string expected,
                       std::string actual, std::string source, std::optional<FixAction> fix) {
  findings.push_back(Finding{.dimension = std::move(dimension),
                             .severity = std::move(severity),
                             .message = std::move(message),
                             .expected = std::move(expected),
                             .actual = std::move(actual),
                             .source = std::move(source),
                             .fix = std::move(fix)});
}

// Built on the first call and shared by later ones. Moving an entry moves its findings in the
// result, and a phase that fills a context value must stay ahead of any phase that reads it.
const std::vector<CheckPhase>& CHECK_PHASES() {
  static const std::vector<CheckPhase> phases = {
      {"page margins", check_margins},
      {"column layout", check_columns},
      {"paper size", check_paper_size},
      {"body font", check_body_font},
      {"body font size", check_body_font_size},
      {"line spacing", check_line_spacing},
      {"body alignment", check_body_alignment},
      {"first-line indent", check_first_line_indent},
      {"header distance", check_header_distance},
      {"space before and after paragraphs", check_paragraph_spacing},
      {"document title notice", check_doc_title_notice},
      {"heading levels", check_heading_levels},
      {"per-level heading format", check_heading_formats},
      {"title-page format", check_title_page_format},
      {"title page on its own page", check_title_page_new_page},
      {"title-page position and spacing", check_title_page_layout},
      {"text starts on a new page", check_text_new_page},
      {"title-page content", check_title_page_content},
      {"reference list", check_reference_list},
      {"reference hanging indent and entry typography", check_reference_layout},
      {"references on a new page, explicit requirement", check_reference_new_page_explicit},
      {"reference heading, explicit requirement", check_reference_heading_explicit},
      {"page number", check_page_number},
      {"references on a new page, built-in style", check_reference_new_page_spec},
      {"body font allow-list and size by font", check_font_allowlist},
      {"running head, built-in style", check_running_head_spec},
      {"abstract indent, new page and spacing", check_abstract_layout},
      {"abstract heading and keywords line", check_abstract_heading_keywords},
      {"running head, explicit requirement", check_running_head_explicit},
      {"caption font size", check_caption_size},
      {"MLA paper title", check_mla_title},
      {"APA caption label and title", check_caption_typography},
      {"MLA and APA observations", check_mla_apa_observations},
      {"IEEE observations and template text", check_ieee_observations},
      {"byline", check_byline},
      {"caption line spacing and spacing", check_caption_spacing},
      {"caption position", check_caption_position},
      {"table rules", check_table_lines},
      {"space between tables and text", check_table_gap},
      {"display equations", check_equations},
      {"table cell paragraph spacing", check_table_text_spacing},
      {"contents heading and entry spacing", check_contents_spacing},
      {"footnotes and endnotes notice", check_notes_notice},
      {"abstract presence and format", check_abstract_presence},
      {"author note", check_author_note},
      {"reference order", check_reference_order},
      {"reference heading, built-in style", check_reference_heading_spec},
      {"MLA title format", check_mla_title_format},
      {"MLA first-page heading block", check_mla_first_page_heading},
  };
  return phases;
}

// The context is local, so two calls share no findings. The explicit move is needed because a
// member of a local object is not moved implicitly on return; without it the whole list would be
// copied.
std::vector<Finding> check_profile(const DocumentProfile& prof, const TargetProfile& target) {
  CheckContext ctx(prof, target);
  for (const CheckPhase& phase : CHECK_PHASES()) phase.run(ctx);
  bind_fix_actions(ctx);
  return std::move(ctx.findings);
}

void check_spacing_row(CheckContext& ctx, const SpacingRow& row, bool found, std::string_view not_found,
                       std::string_view unread) {
  if (!row.want) return;
  const std::string origin = ctx.origin(row.field, "school");
  const std::string expected = g_text(*row.want) + " pt";
  // The missing part takes precedence over the missing value in the text. This info finding is
  // added as it is, without softening, and returning here means cmp_num is only reached with a
  // real measurement.
  if (!found || !row.cur) {
    ctx.add(std::string(row.dim), Severity::Info, std::string(row.message), expected,
            std::string(found ? unread : not_found), origin);
    return;
  }
  const Grade g = cmp_num(row.cur, *row.want, SPACE_TOL_FAIL, SPACE_TOL_WARN, "pt");
  ctx.add(std::string(row.dim), ctx.soften(g.severity, origin, row.dim), std::string(row.message), expected,
          g.actual, origin);
}

}  // namespace tess::engine::checker
