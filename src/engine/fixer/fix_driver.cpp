#include "engine/fixer/fix_driver.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>

#include "core/absorb.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/unicode.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/decide/finding_gates.hpp"
#include "engine/fixer/formatters/text_width.hpp"
#include "engine/fixer/output_paths.hpp"
#include "engine/fixer/paragraph_sets.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/fixer/saved_state.hpp"
#include "engine/fixer/soft_errors.hpp"
#include "engine/fixer/summary_text.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/blocks/soft_breaks.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/reader/profile_builder.hpp"
#include "engine/reader/read_docx.hpp"
#include "engine/reader/strict.hpp"
#include "engine/report/comments.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/read_memo.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::run_check;
using reader::build_document_profile;
using reader::DocumentProfile;
using reader::DocxReadError;
using reader::find_reference_section;
using reader::normalize_strict_ooxml;
using reader::open_docx;
using reader::OpenedDocx;
using reader::ReferenceSection;
using reader::split_paragraph_on_soft_breaks;
using reader::split_paragraphs_on_soft_breaks;
using reader::STRICT_BASE;
using reader::TitlePageStructure;
using report::add_comment;
using report::strip_our_comments;
using targets::resolve_spec;
using targets::StyleSpec;
using targets::TargetProfile;

namespace {

using core::Value;

constexpr std::string_view SAME_PATH_MESSAGE =
    "The output path must differ from the input path (the original is not overwritten)";

// The main document still in a Strict namespace: a package whose relationships the object model could read
// although its parts are Strict. Editing it would mix Transitional elements into Strict XML.
bool main_part_is_strict(const ooxml::Document& doc) {
  const xmlNode* root = doc.element();
  return root != nullptr && root->ns != nullptr && root->ns->href != nullptr &&
         std::string_view(reinterpret_cast<const char*>(root->ns->href)).starts_with(STRICT_BASE);
}

}  // namespace

namespace {

// The document `opened` as the reader opens the file at `path`, made what open_for_fixing gives;
// `converted` tells whether the package had to be converted here, after the reader's own open had accepted
// it as it stands.
OpenedDocx for_fixing(OpenedDocx opened, const std::string& path, bool& converted) {
  converted = false;
  if (!main_part_is_strict(*opened.document)) return opened;
  converted = true;
  std::optional<std::string> rewritten = normalize_strict_ooxml(path);
  try {
    if (!rewritten) throw core::ValueError("the Strict package could not be converted");
    OpenedDocx converted;
    converted.package = ooxml::Package::open_memory(std::move(*rewritten));
    converted.document = std::make_unique<ooxml::Document>(*converted.package);
    return converted;
  } catch (const std::exception& e) {
    std::throw_with_nested(
        DocxReadError("Cannot read the Word document: " + std::string(e.what()) +
                      " (make sure it is a .docx file, not corrupted, and not encrypted)"));
  }
}

OpenedDocx open_converted(const std::string& path, bool& converted) {
  return for_fixing(open_docx(path), path, converted);
}

// The handed-over document when there is one (taken from its holder), else the file opened.
OpenedDocx take_or_open(const std::string& path, std::optional<OpenedDocx>* handed, bool& converted) {
  if (handed == nullptr || !*handed) return open_converted(path, converted);
  OpenedDocx opened = std::move(**handed);
  handed->reset();
  return for_fixing(std::move(opened), path, converted);
}

}  // namespace

// The input opened for fixing, always in the Transitional flavour: a Strict package is converted in memory
// exactly as the reader converts it, so the copy is written Transitional throughout.
OpenedDocx open_for_fixing(const std::string& path) {
  bool converted = false;
  return open_converted(path, converted);
}

// Splits every body paragraph at its soft line breaks, all of them or none: when one paragraph cannot be
// split, the caller starts again from the file, so that no paragraph index ever refers to a half-split body.
// Returns the number of paragraphs added; throws what the failing split threw.
int split_body_all_or_nothing(ooxml::Document& doc) {
  std::vector<xmlNode*> paragraphs;
  for (const auto& p : doc.paragraphs()) paragraphs.push_back(p.element());
  int added = 0;
  const ooxml::Styles* styles = reader::styles_or_none(doc);
  for (xmlNode* p : paragraphs) added += split_paragraph_on_soft_breaks(p, styles);
  if (added > 0) doc.mark_dirty();
  return added;
}

namespace {

// The profile of the document being fixed, measured on an in-memory copy of it as it stands after every
// split, so that its paragraph indices address the same list as the fixer's. The formatting it measures is
// that of the input: nothing but the paragraph structure and our old comments has changed yet. Unset when it
// cannot be read or measured. `as_read`: the profile the check measured on the very bytes this package would
// save, which a second measurement would only repeat.
std::optional<DocumentProfile> measure(ooxml::Package& package, const DocumentProfile* as_read) {
  return core::absorb_or("a copy that cannot be read or measured gives no profile", std::nullopt,
                         [&]() -> std::optional<DocumentProfile> {
                           DocumentProfile prof;
                           if (as_read != nullptr) {
                             prof = *as_read;
                           } else {
                             // Stored, not deflated: the copy is only read back here. Its entries are
                             // still capped as inflated entries; the archive's own size is not.
                             std::string bytes = package.save_to_memory(/*deflate=*/false);
                             ooxml::Limits limits;
                             limits.max_file_size =
                                 std::max<std::uint64_t>(limits.max_file_size, bytes.size());
                             auto copy = ooxml::Package::open_memory(std::move(bytes), limits);
                             ooxml::Document copy_doc(*copy);
                             prof = build_document_profile(copy_doc);
                           }
                           if (prof.soft_break_splits != 0) {
                             // The reader split what the fixer could not: its indices would point elsewhere
                             // in this document.
                             prof.doc_title_index.reset();
                             prof.mla_title.index.reset();
                             prof.mla_title.certain = false;
                             prof.block_quote_candidates.clear();
                           }
                           return prof;
                         });
}

// The reference section after its entries were split at their soft line breaks. An error of the locator
// reaches the caller.
ReferenceSection located_reference_section(ooxml::Document& doc) {
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  ReferenceSection section = find_reference_section(doc, paras);
  std::vector<xmlNode*> entries;
  for (std::size_t i : section.entries)
    if (i < paras.size()) entries.push_back(paras[i].element());
  if (entries.empty() || split_paragraphs_on_soft_breaks(entries) == 0) return section;
  doc.mark_dirty();
  return find_reference_section(doc, doc.paragraphs());
}

void save_copy(ooxml::Package& package, const std::string& path, bool exclusive) {
  const std::string bytes = package.save_to_memory();
  if (exclusive)
    core::create_file_atomic(path, bytes);
  else
    core::write_file_atomic(path, bytes);
}

Value reference_summary_value(const std::optional<double>& v) {
  return core::opt_value(v);
}

// Whether the entry rules the fix wrote (hanging indent, numbering) are the reference style's own: the
// source that named the style decided them. A form or template whose references follow the school's own
// rules over a built-in specification sets them itself, and the entries then follow it, not the style.
bool reference_rules_of_style(const TargetProfile& target) {
  const std::string* style = target.resolution.get("reference_style");
  const std::string from = style != nullptr ? targets::origin_of_source(*style) : "spec";
  for (const char* field : {"reference_hanging_indent_in", "reference_numbered"}) {
    const std::string* origin = target.resolution.get(field);
    if (origin == nullptr) continue;
    // A built-in style's own values (APA's numbering under a form that names APA) are the style's too.
    const std::string by = targets::origin_of_source(*origin);
    if (by != from && by != "spec") return false;
  }
  return true;
}

}  // namespace

namespace {

PlannedFix fix_in_memory(const std::string& input_path, const TargetProfile& target,
                         const std::vector<Finding>* findings, const StyleSpec* spec,
                         const FixOptions& options) {
  const std::size_t soft_errors_before = soft_error_count();

  // Open, remove the comments of an earlier fix, split glued paragraphs (all or nothing).
  bool converted = false;
  OpenedDocx opened = take_or_open(input_path, options.input_document, converted);
  SavedState state;
  std::uint64_t as_read = state.of(*opened.package);
  strip_our_comments(*opened.document);
  const std::size_t paragraphs_before = opened.document->paragraphs().size();
  if (!core::absorb("a body whose soft breaks cannot all be split is reopened and fixed unsplit",
                    [&] { split_body_all_or_nothing(*opened.document); })) {
    opened = open_converted(input_path, converted);
    state = SavedState{};
    as_read = state.of(*opened.package);
    strip_our_comments(*opened.document);
  }
  ooxml::Document& doc = *opened.document;

  // The reference list with the heading above it; its entries are split at soft breaks too, and located
  // again only when that split added paragraphs.
  const ReferenceSection refs = located_reference_section(doc);
  std::vector<std::size_t> ref_indices = refs.entries;
  std::set<std::size_t> ref_set(ref_indices.begin(), ref_indices.end());
  if (refs.heading) ref_set.insert(*refs.heading);
  // A later part's list heading is left as it is: no body step and no entry step touches it.
  ref_set.insert(refs.later_headings.begin(), refs.later_headings.end());
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  const int split_count = static_cast<int>(paras.size() - paragraphs_before);

  // The specification and the findings.
  const StyleSpec& the_spec = spec != nullptr ? *spec : resolve_spec(target);
  std::vector<Finding> own_findings;
  if (findings == nullptr) own_findings = run_check(input_path, target).findings;
  const std::vector<Finding>& the_findings = findings != nullptr ? *findings : own_findings;

  FixContext ctx(doc, target, the_spec, the_findings);
  ctx.split_count = split_count;
  // While nothing was stripped or split, the copy would save the very bytes the check measured.
  const bool as_checked = options.input_profile != nullptr && !converted && !opened.package->edited();
  ctx.prof = measure(*opened.package, as_checked ? options.input_profile : nullptr);
  ctx.set_ref_entries(std::move(ref_indices), paras);
  ctx.ref_set = std::move(ref_set);

  // Gates from the findings.
  ctx.fix_dims = fix_dimensions(&the_findings).value_or(std::set<std::string, std::less<>>{});
  ctx.heading_only_levels = heading_scope(&the_findings).value_or(std::set<int>{});
  ctx.heading_reported = heading_problems_reported(&the_findings);
  ctx.ref_reported = reference_problems_reported(&the_findings);

  // Nothing from here to the first step edits the document: the texts of its paragraphs and its paragraph
  // list are read once for the title page, the heading levels and the paragraph selection.
  std::optional<ooxml::ReadMemo> memo(std::in_place);

  // The title page, and what heading levels must leave alone.
  auto element_at = [&](std::int64_t i) -> const xmlNode* {
    return i >= 0 && i < static_cast<std::int64_t>(paras.size())
               ? paras[static_cast<std::size_t>(i)].element()
               : nullptr;
  };
  if (const std::optional<TitlePageStructure>& tp = ctx.reads.title_page()) {
    // The centred lines of the cover below the block keep their look as its lines do.
    for (int i : reader::title_page_lines(doc.styles(), *tp, paras))
      if (const xmlNode* el = element_at(i)) ctx.tp_ps.insert(el);
  }
  // An MLA first page: the short lines of its heading block, in the student's own order, and the centred
  // title under them keep flush left and centred; the body steps leave them alone.
  if (the_spec.key.starts_with("MLA") || the_spec.reference.style_key == "MLA") {
    core::absorb("an MLA heading block that cannot be read is left to the body steps", [&] {
      if (const std::optional<TitlePageStructure> mla = reader::mla_first_page(doc)) {
        if (const xmlNode* el = element_at(mla->title)) ctx.tp_ps.insert(el);
        for (int i : mla->authors)
          if (const xmlNode* el = element_at(i)) ctx.tp_ps.insert(el);
      }
      // However the block is ordered, and whatever stands between it and the body (a topic or thesis line),
      // an indent or the body's alignment would move those lines off the left edge or the centre.
      for (int i : reader::mla_opening_lines(doc))
        if (const xmlNode* el = element_at(i)) ctx.mla_opening_ps.insert(el);
    });
  }
  // A designed cover and the forms before the front matter keep their look: no heading or body step.
  ctx.designed_ps = designed_front_elements(ctx);
  ParaSet heading_exclude = ctx.tp_ps;
  heading_exclude.insert(ctx.designed_ps.begin(), ctx.designed_ps.end());
  if (!ctx.ref_indices.empty()) {
    for (std::size_t i : ctx.ref_indices)
      if (const xmlNode* el = element_at(static_cast<std::int64_t>(i))) heading_exclude.insert(el);
    if (target.reference_heading_bold || target.reference_heading_centered)
      if (const xmlNode* el = element_at(static_cast<std::int64_t>(ctx.ref_indices.front()) - 1))
        heading_exclude.insert(el);
  }
  // Nor is a later part's list heading a heading of the paper: the check reads it as neither.
  for (std::size_t i : refs.later_headings)
    if (const xmlNode* el = element_at(static_cast<std::int64_t>(i))) heading_exclude.insert(el);
  const FixHooks& hooks = options.hooks != nullptr ? *options.hooks : default_fix_hooks();
  if (hooks.assign_heading_levels) ctx.level_map = hooks.assign_heading_levels(ctx, heading_exclude);
  if (!ctx.level_map.empty()) {
    ParaSet keys;
    for (const auto& [el, level] : ctx.level_map) keys.insert(el);
    ctx.heading_ps = std::move(keys);
  }
  if (hooks.select_paragraphs) hooks.select_paragraphs(ctx);
  memo.reset();

  // The result record starts with the page settings the fix worked with; `applied` with the split count.
  if (!target.page.empty()) {
    core::Dict page;
    for (const auto& [k, v] : target.page) page.set(Value(k), v);
    ctx.summary.set(Value("page"), Value(std::move(page)));
  }
  if (split_count != 0) ctx.record("paragraphs_split", split_count);

  // The formatting steps, in their fixed order; one not built yet is skipped.
  // A step counts as a change only when the document it leaves would be saved differently: what it
  // recorded without changing anything is withdrawn, so that every list of changes names exactly the steps
  // that changed the copy.
  const std::vector<FixStep>& steps = options.steps != nullptr ? *options.steps : default_fix_steps();
  ctx.widths_before = text_widths(ctx.doc);
  std::vector<std::string> changed_steps;
  std::map<std::string, std::string, std::less<>> key_steps;
  std::uint64_t current = state.of(*opened.package);
  for (const FixStep& step : steps) {
    if (step.run == nullptr) continue;
    const core::Dict applied_before = ctx.applied;
    const std::optional<ReferenceFormatResult> ref_before = ctx.ref_info;
    const HeadingFormatResult head_before = ctx.head_info;
    const TitlePageFormatResult tp_before = ctx.tp_info;
    step.run(ctx);
    const std::uint64_t after = state.of(*opened.package);
    if (after != current) {
      changed_steps.emplace_back(step.name);
      for (const auto& [k, v] : ctx.applied)
        if (k.is_str() && applied_before.find(k) == nullptr) key_steps.emplace(k.as_str(), step.name);
      current = after;
      continue;
    }
    ctx.applied = applied_before;
    ctx.ref_info = ref_before;
    ctx.head_info = head_before;
    ctx.tp_info = tp_before;
  }

  // The result of the reference, heading and title-page steps.
  if (const auto& r = ctx.ref_info) {
    auto& s = ctx.summary;
    // The style is named only where the entries were set to its rules.
    s.set(Value("reference_style"),
          reference_rules_of_style(target) ? core::opt_value(target.reference_style) : Value());
    s.set(Value("reference_hanging_indent_in"), reference_summary_value(target.reference_hanging_indent_in));
    s.set(Value("reference_numbered"), core::opt_value(target.reference_numbered));
    s.set(Value("reference_numbering_added"), r->numbering_added);
    s.set(Value("reference_numbering_normalized"), r->numbering_normalized);
    s.set(Value("reference_numbering_stripped"), r->numbering_stripped);
    s.set(Value("reference_entries_reformatted"), r->entry_reformatted);
    s.set(Value("reference_heading_formatted"), r->heading_formatted);
    s.set(Value("reference_new_page_applied"), r->new_page_applied);
    s.set(Value("reference_entry_count"), ctx.ref_indices.size());
  }
  ctx.summary.set(Value("headings_formatted"), ctx.head_info.formatted);
  ctx.summary.set(Value("headings_pseudo_formatted"), ctx.head_info.pseudo_formatted);
  ctx.summary.set(Value("headings_hierarchy_inferred"), ctx.head_info.hierarchy_inferred);
  ctx.summary.set(Value("title_page_formatted"), ctx.tp_info.title_formatted);

  // Every change with its line: the change list of this very fix, in English.
  PlannedFix outcome{.opened = {},
                     .summary = ctx.summary,
                     .changed_steps = changed_steps,
                     .references = ctx.ref_info,
                     .headings = ctx.head_info,
                     .title_page = ctx.tp_info,
                     .key_steps = std::move(key_steps),
                     .change_lines = {},
                     .reference_summary_holds = true,
                     .unchanged = false};
  outcome.summary.set(Value("applied"), Value(ctx.applied));
  if (ctx.prof && ctx.prof->soft_break_splits == split_count) {
    tag_change_lines(*ctx.prof, target, &the_findings, outcome);
  } else {
    // The profile was measured after the split: the split line takes the fix's own count.
    DocumentProfile said = ctx.prof ? *ctx.prof : DocumentProfile{};
    said.soft_break_splits = split_count;
    tag_change_lines(said, target, &the_findings, outcome);
  }

  // The summary comment at both ends of the document; it reports every step that changed something.
  const DocumentProfile* prof = ctx.prof ? &*ctx.prof : nullptr;
  const ReferenceFormatResult* ref_info = ctx.ref_info ? &*ctx.ref_info : nullptr;
  const std::string summary_text =
      build_summary_text(target, ctx.applied, &the_spec, ref_info, prof, &ctx.head_info, &outcome);
  std::int64_t comments_added = ctx.head_info.comments + ctx.tp_info.comments;
  const std::vector<ooxml::Paragraph> final_paras = doc.paragraphs();
  if (!summary_text.empty() && !final_paras.empty()) {
    const ooxml::Paragraph& first = final_paras.front();
    add_comment(doc, first, summary_text);
    ++comments_added;
    const std::optional<ooxml::Paragraph> last = last_meaningful_paragraph(doc);
    if (last && last->element() != first.element()) {
      add_comment(doc, *last, summary_text);
      ++comments_added;
    }
  }

  // The reference comment on the paragraph just above the first entry.
  const std::vector<std::size_t> ref_now = ctx.ref_positions_now(final_paras);
  if (target.reference_style && !target.reference_style->empty() && !ref_now.empty() && ref_info &&
      (ref_info->hanging_applied || ref_info->numbering_added != 0 || ref_info->numbering_normalized != 0 ||
       ref_info->numbering_stripped != 0)) {
    const std::int64_t heading_idx = static_cast<std::int64_t>(ref_now.front()) - 1;
    if (heading_idx >= 0 && heading_idx < static_cast<std::int64_t>(final_paras.size())) {
      std::vector<std::string> parts;
      if (ref_info->hanging_applied) parts.emplace_back("hanging indent applied");
      if (ref_info->numbering_added != 0)
        parts.push_back(std::to_string(ref_info->numbering_added) + " entries numbered [1]..");
      if (ref_info->numbering_normalized != 0)
        parts.push_back(std::to_string(ref_info->numbering_normalized) + " list markers changed to [n]");
      if (ref_info->numbering_stripped != 0)
        parts.push_back(std::to_string(ref_info->numbering_stripped) + " leading numbers removed");
      std::string rc = "References formatted per " + *target.reference_style + ": ";
      for (std::size_t i = 0; i < parts.size(); ++i) rc += (i > 0 ? "; " : "") + parts[i];
      add_comment(doc, final_paras[static_cast<std::size_t>(heading_idx)], rc);
      ++comments_added;
    }
  }

  ctx.summary.set(Value("comments_added"), comments_added);
  ctx.summary.set(Value("applied"), Value(ctx.applied));
  ctx.summary.set(Value("headings_preserved"), true);
  // Only this fix's own contained failures: those of earlier fixes belong to their own results.
  if (std::vector<std::string> own = soft_errors_since(soft_errors_before); !own.empty()) {
    core::List list;
    for (auto& e : own) list.emplace_back(std::move(e));
    ctx.summary.set(Value("soft_errors"), Value(std::move(list)));
  }

  const bool unchanged = state.of(*opened.package) == as_read;
  outcome.opened = std::move(opened);
  outcome.summary = std::move(ctx.summary);
  outcome.unchanged = unchanged;
  return outcome;
}

}  // namespace

namespace {

void refuse_the_input(const std::string& input_path, const std::string& output_path) {
  if (output_path.empty() || same_file(output_path, input_path))
    throw core::ValueError(std::string(SAME_PATH_MESSAGE));
}

FixSummary save_fixed(PlannedFix& fixed, const std::string& output_path, const FixOptions& options) {
  // The one write of the whole fix.
  try {
    if (options.save)
      options.save(*fixed.opened.package, output_path);
    else
      save_copy(*fixed.opened.package, output_path, options.exclusive_output);
  } catch (const std::exception& e) {
    std::throw_with_nested(core::OSError("Could not write output file: " + std::string(e.what())));
  }
  return std::move(fixed.summary);
}

}  // namespace

FixSummary fix_docx(const std::string& input_path, const std::string& output_path,
                    const TargetProfile& target, const std::vector<Finding>* findings, const StyleSpec* spec,
                    const FixOptions& options) {
  // The output path: refused before anything is read.
  refuse_the_input(input_path, output_path);
  PlannedFix fixed = fix_in_memory(input_path, target, findings, spec, options);
  return save_fixed(fixed, output_path, options);
}

PlannedFix plan_fix(const std::string& input_path, const TargetProfile& target,
                    const std::vector<Finding>* findings, const StyleSpec* spec, const FixOptions& options) {
  return fix_in_memory(input_path, target, findings, spec, options);
}

FixSummary save_planned_fix(PlannedFix&& fixed, const std::string& input_path, const std::string& output_path,
                            const FixOptions& options) {
  refuse_the_input(input_path, output_path);
  return save_fixed(fixed, output_path, options);
}

}  // namespace tess::engine::fixer
