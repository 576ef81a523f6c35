// Observations about the author's own wording, numbering and order (IEEE front matter and captions for IEEE
// targets; citation ranges, name suffixes, equation-number styles and leftover template text for every
// target), and the author block's size. Text is never rewritten, so none of these carries a fix action.
#include <algorithm>
#include <cmath>

#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/checker/phases.hpp"

namespace tess::engine::checker {

using reader::BoilerplateHit;
using reader::DocumentProfile;
using reader::IeeeAbstractRef;
using reader::IeeeCaptionLabel;
using reader::NumberedBodyHead;
using reader::TextStyleNote;

namespace {

// Collects fn's text for the first n items in list order, so a finding quotes a few examples and
// stays short. The bound is the smaller of n and the list's size: a list of 2 with n = 4 gives 2
// strings, and an empty list gives none. Callers that also want the full total print list.size()
// themselves.
template <typename List, typename Fn>
std::vector<std::string> first_n(const List& list, std::size_t n, Fn fn) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < std::min(n, list.size()); ++i) out.push_back(fn(list[i]));
  return out;
}

// Quotes the text the way Python's repr does, then adds its paragraph, as in '[1]-[4]' (paragraph
// 12). Passed to first_n for both the citation ranges and the name suffixes.
std::string note_entry(const TextStyleNote& note) {
  return core::py_repr_str(note.text) + " (paragraph " + std::to_string(note.para) + ")";
}

// Runs only when check_ieee_observations finds an IEEE target. Each test stands alone and adds at
// most one finding, so one document can collect several notes; all are Info.
void ieee_observations(CheckContext& ctx) {
  const DocumentProfile& p = ctx.prof;
  // Fixes the severity to Info and the origin to "spec" for every note in this function, so no
  // branch below can grade a document down.
  const auto add = [&](std::string dim, std::string message, std::string expected, std::string actual) {
    ctx.add(std::move(dim), Severity::Info, std::move(message), std::move(expected), std::move(actual),
            "spec");
  };
  if (!p.ieee.caption_labels.empty()) {
    std::vector<std::string> problems;
    // Points into the profile's caption list instead of copying it; the list is not changed while
    // these pointers are in use.
    std::vector<const IeeeCaptionLabel*> periods;
    for (const IeeeCaptionLabel& rec : p.ieee.caption_labels) {
      if (rec.kind == "table") {
        // A table label must pass both tests: a Roman numeral in lower case is reported just like
        // an Arabic number.
        if (rec.numeral != "roman" || !rec.uppercase)
          problems.push_back(core::py_repr_str(rec.label) +
                             " (IEEE table captions use Roman numerals, e.g. 'TABLE I')");
        // Collected apart from the label problems, because a correctly numbered table caption can
        // still end with a period; one caption may therefore appear in both findings.
        if (rec.ends_with_period) periods.push_back(&rec);
      } else if (rec.numeral != "arabic") {
        // Reached for every kind other than "table"; only the numeral is tested here, not the
        // wording before it.
        problems.push_back(core::py_repr_str(rec.label) + " (IEEE figure captions use 'Fig. N.')");
      }
    }
    if (!problems.empty()) {
      // Keeps the first four problems and gives no total: with six bad labels the finding lists
      // four. The explicit size type lets std::min accept the literal 4 beside size().
      problems.resize(std::min<std::size_t>(4, problems.size()));
      add("ieee_caption_label", "Table/figure caption labels",
          "Tables: 'TABLE I' (Roman numerals); figures: 'Fig. 1.'", core::join(problems, "; "));
    }
    // The count covers every table caption that ends with a period, while only the first three are
    // quoted: five such captions give "5 table caption(s)" and three texts.
    if (!periods.empty())
      add("ieee_caption_period", "Table caption punctuation",
          "No full stop at the end of an IEEE table caption",
          std::to_string(periods.size()) + " table caption(s) end with a period: " +
              core::join(
                  first_n(periods, 3, [](const IeeeCaptionLabel* r) { return core::py_repr_str(r->text); }),
                  ", "));
  }
  // Reports only when the entry exists and holds false; without a recorded order there is nothing
  // to judge, and the check stays silent.
  if (const auto* ok = p.ieee_caption_position.get("figure_ref_order_ok"); ok && *ok == false)
    add("ieee_figure_ref_order", "Order of first references to figures",
        "Figures are first mentioned in ascending number order", "First mentions are not in ascending order");
  if (p.ieee.first_footnote)
    add("ieee_first_footnote", "First footnote", "The first footnote carries an unnumbered marker",
        p.ieee.first_footnote->numbered ? "The first footnote is numbered"
                                        : "The first footnote marker is not numbered");
  if (p.ieee.acknowledgment)
    add("ieee_acknowledgment", "Acknowledgment heading", "IEEE uses 'Acknowledgment' (US spelling)",
        "Found " + core::py_repr_str(p.ieee.acknowledgment->spelling));
  if (p.ieee.coi)
    add("ieee_coi", "Conflict of interest statement",
        "A conflict-of-interest statement, placed near the end matter",
        "Found a conflict-of-interest statement (paragraph " + std::to_string(p.ieee.coi->para) + ")");
  // An explicit false is required, so a biography whose name was not found to be non-bold adds
  // nothing.
  if (p.ieee.biography && p.ieee.biography->name_bold == false)
    add("ieee_biography", "Biography entry", "The author's name in a biography entry is bold",
        "The name after the biography heading is not bold");
  // A missing paragraph and a misplaced one share one dimension and exclude each other. The second
  // test reads the paragraph's data, so it must come after the presence test.
  if (!p.ieee.index_terms)
    add("ieee_index_terms", "Index Terms placement", "Index Terms as the last paragraph of the abstract",
        "No Index Terms paragraph was detected");
  else if (!p.ieee.index_terms->is_last_in_abstract)
    add("ieee_index_terms", "Index Terms placement", "Index Terms form the last paragraph of the abstract",
        "The Index Terms paragraph is not the last one in the abstract");
  // The number before "found" is the full total; at most four of the references are quoted after
  // it.
  if (!p.ieee.abstract_numbered_refs.empty())
    add("ieee_abstract_numbered_refs", "Numbered citations or equations in the abstract",
        "The abstract carries no numbered citations or numbered equations",
        std::to_string(p.ieee.abstract_numbered_refs.size()) + " found: " +
            core::join(first_n(p.ieee.abstract_numbered_refs, 4,
                               [](const IeeeAbstractRef& r) { return core::py_repr_str(r.text); }),
                       ", "));
  if (!p.ieee.numbered_singular_heads.empty())
    add("ieee_singular_heads", "Plural section headings",
        "IEEE uses plural headings (e.g. 'Introduction', 'References')",
        "Numbered singular heading(s): " +
            core::join(first_n(p.ieee.numbered_singular_heads, 4,
                               [](const NumberedBodyHead& r) { return core::py_repr_str(r.text); }),
                       ", "));
}

// Spells out "body" for the reader and passes any other place through unchanged, so a hit reads
// "body paragraph 7: 'text'".
std::string place_word(const std::string& where) {
  return where == "body" ? "body paragraph" : where;
}

}  // namespace

// Two parts: the IEEE-only notes behind the gate, then checks that run for every target. The
// template text check comes last because one of its branches returns from the function; a check
// added after it would be skipped in that case.
void check_ieee_observations(CheckContext& ctx) {
  // Either condition is enough. Upper-casing the key first lets it match in any letter case, and
  // the prefix test accepts longer keys that begin with IEEE.
  if (ctx.spec.expect_index_terms || core::py_upper(ctx.spec_key).starts_with("IEEE")) ieee_observations(ctx);

  const DocumentProfile& p = ctx.prof;
  if (!p.text_style.citation_range_en_dash.empty())
    ctx.add("citation_range_style", Severity::Info, "Citation ranges in text",
            "IEEE no longer uses an en dash for a range of references: write [1], [2], [3], [4] instead of "
            "[1]-[4]",
            std::to_string(p.text_style.citation_range_en_dash.size()) + " range(s) with a dash: " +
                core::join(first_n(p.text_style.citation_range_en_dash, 4, note_entry), "; "),
            "spec");
  if (!p.text_style.suffix_name_comma.empty())
    ctx.add("name_suffix_style", Severity::Info, "Name suffixes (Jr., Sr., III)",
            "No comma before Jr., Sr., or III (e.g. 'Michael Smith Jr.')",
            std::to_string(p.text_style.suffix_name_comma.size()) + " occurrence(s) with a comma: " +
                core::join(first_n(p.text_style.suffix_name_comma, 4, note_entry), "; "),
            "spec");
  // One style, or none when there are no numbered equations, is consistent; only two or more
  // distinct entries are reported, and all of them are listed.
  if (p.text_style.equation_number_styles.size() > 1)
    ctx.add("equation_number_style", Severity::Info, "Equation numbering style",
            "One consistent style for all equation numbers",
            "Mixed styles found: " + core::join(p.text_style.equation_number_styles, ", ") +
                " (IEEE asks for consistency, not one form)",
            "spec");
  const auto& hits = p.boilerplate_hits;
  // Every call adds exactly one template_boilerplate finding: Info or Fail when there are hits,
  // Pass when there are none.
  if (!hits.empty()) {
    std::string entries = core::join(first_n(hits, 6,
                                             [](const BoilerplateHit& h) {
                                               return place_word(h.where) + " " + std::to_string(h.index) +
                                                      ": " + core::py_repr_str(h.text);
                                             }),
                                     "; ");
    // Says how many hits were left out, so the list does not look complete: with eight hits, six
    // are quoted and the text ends with "…and 2 more".
    if (hits.size() > 6) entries += "; \u2026and " + std::to_string(hits.size() - 6) + " more";
    // A school template, form or questionnaire with no built-in style is the whole requirement: it states
    // no publishing rule against guidance text (a template's own guidance cannot deviate from it), so the
    // text is only pointed out.
    const bool own_requirement = !ctx.baseline && !ctx.target.source.empty() &&
                                 ctx.target.source != "custom" && ctx.target.source != "spec";
    if (own_requirement) {
      ctx.add("template_boilerplate", Severity::Info, "Template guidance text still in the document",
              "No template placeholder or guidance text",
              std::to_string(hits.size()) + " place(s): " + entries, "spec");
      return;
    }
    ctx.add("template_boilerplate", Severity::Fail, "Template guidance text still in the document",
            "No template placeholder or guidance text (IEEE: 'Failure to remove template text \u2026 may "
            "result in "
            "your paper not being published')",
            std::to_string(hits.size()) + " place(s): " + entries, "spec");
  } else {
    ctx.add("template_boilerplate", Severity::Pass, "Template guidance text still in the document",
            "No template placeholder or guidance text", "None found", "spec");
  }
}

// The target's own size wins over the built-in style's, and the style's counts only when a
// baseline is in force. With neither, the function returns before both findings, so the contents
// note also depends on a wanted size.
void check_byline(CheckContext& ctx) {
  std::optional<double> want = ctx.target.byline_size_pt;
  if (!want && ctx.baseline) want = ctx.spec.byline_size_pt;
  if (!want) return;
  // Tests the target again, not want, because want may by now hold the built-in style's size; that
  // case must be labelled "spec".
  const std::string origin = ctx.target.byline_size_pt ? ctx.origin("byline_size_pt", "school") : "spec";
  const std::optional<double> got = ctx.prof.byline.byline_size_pt;
  // An unmeasured size is Info, not a warning, since nothing was found that contradicts the rule.
  // A measured one may differ by up to 0.01 pt: with 10 wanted, 10.005 passes and 10.5 warns.
  if (!got)
    ctx.add("byline_size", Severity::Info, "Author block font size", g_text(*want) + " pt",
            "No author block detected (no Author/Affiliation style and no title-page author lines)", origin);
  else
    ctx.add("byline_size", std::fabs(*got - *want) > 0.01 ? Severity::Warn : Severity::Pass,
            "Author block font size", g_text(*want) + " pt", g_text(*got) + " pt", origin);
  // Independent of the size result, and skipped when no author lines were counted. It gives only
  // the number of lines and leaves checking the four parts to the user.
  if (ctx.prof.byline.byline_line_count != 0)
    ctx.add("byline_structure", Severity::Info, "Author block contents",
            "Name / affiliation / city and country / e-mail or ORCID (IEEE convention)",
            std::to_string(ctx.prof.byline.byline_line_count) +
                " author line(s) found; check that every author has all four parts",
            origin);
}

}  // namespace tess::engine::checker
