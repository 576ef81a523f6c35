// The working values of one fix: what the preparation of fix_docx works out once (the gates from the
// findings, the reference list, the title page, the heading levels, the paragraph sets) and what the
// formatting steps fill (`summary`, `applied`, the reference, heading and title-page results). Everything
// here lives for one call of fix_docx; nothing outlives it.
//
// Paragraph identity is the w:p element: the object model builds new Paragraph wrappers on every read of
// the paragraph list, so sets and maps hold xmlNode pointers. A paragraph index is a position in
// doc.paragraphs() after every soft-break split of the document being fixed; an index outside the list is
// skipped without a message.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ordered_map.hpp"
#include "core/value.hpp"
#include "engine/checker/finding.hpp"
#include "engine/fixer/empty_lines.hpp"
#include "engine/fixer/fix_reads.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

// One heading paragraph's level and whether it was recognised without a heading style.
// One section's widths in twips: the text between the margins (where headers and footers end) and one
// column of it (where body lines end).
struct TextWidth {
  std::int64_t page = 0;
  std::int64_t column = 0;
  bool operator==(const TextWidth&) const = default;
};

struct HeadingLevel {
  int level = 0;
  bool pseudo = false;
  bool keep_look = false;  // its look-alikes disagree on its rank: the heading step leaves it as it is
  bool operator==(const HeadingLevel&) const = default;
};
// Heading paragraph element -> its level, in document order.
using LevelMap = core::OrderedMap<const xmlNode*, HeadingLevel>;

// What the reference formatter did. Every count starts at 0.
struct ReferenceFormatResult {
  bool hanging_applied = false;   // the hanging indent was written
  int numbering_added = 0;        // entries that received a number prefix
  int numbering_normalized = 0;   // list markers changed to the bracket form
  int numbering_stripped = 0;     // entries whose leading number was removed
  int rewritten = 0;              // entries rewritten to the IEEE form
  int entry_reformatted = 0;      // entries whose font, size or line spacing was set
  int entry_spacing_applied = 0;  // entries whose space before or after was set
  int entry_space_before_applied = 0;  // of those, entries whose space before was set
  int entry_space_after_applied = 0;   // of those, entries whose space after was set
  int heading_formatted = 0;      // 1 when the heading's bold or alignment changed
  bool new_page_applied = false;  // the heading's page break before was written
  int links_matched = 0;          // entries whose links took the entry's font and size
  bool operator==(const ReferenceFormatResult&) const = default;
};

// What the heading formatter did. `hierarchy_inferred` is a truth value from the formatter (true unless the
// level map held a pseudo heading); the record of a heading step that did not run holds the integer 0 there.
// Run-in headings of one level that got a separator after their text.
struct SeparatorsAdded {
  std::string separator;
  int count = 0;
};

struct HeadingFormatResult {
  int formatted = 0;         // headings really changed
  int comments = 0;          // comments added, one per formatted heading
  int pseudo_formatted = 0;  // of the formatted headings, those recognised without a style
  core::Value hierarchy_inferred = true;
  std::map<int, SeparatorsAdded> separators_added;  // by level
  std::set<int> indents_changed;                    // the levels whose indents a heading's change moved
  std::set<int> bold_changed;                       // the levels whose bold in effect a change turned
  std::set<int> italic_changed;                     // the same for italic
  std::set<int> page_breaks_changed;  // the levels where a heading gained or lost its page break
  int kept_with_next = 0;             // headings that now keep with the next paragraph
  // The alignments a heading's change moved, by level: (a section label set in the Level 1 look, from, to).
  std::map<int, std::set<std::tuple<bool, std::string, std::string>>> alignments_moved;
  // The space before (false) and after (true) a heading's change moved, by level, in points: from, to.
  std::map<int, std::set<std::tuple<bool, double, double>>> spaces_moved;
  // The size of a heading's text a change moved, by level, in points: from, to.
  std::map<int, std::set<std::pair<double, double>>> sizes_moved;
  std::set<int> indents_moved;     // of indents_changed, the levels where an indent in effect moved
  std::set<int> outlines_written;  // the levels where a heading known by its look took an outline level
  std::set<int> line_spacing_changed;  // the levels where a heading's line spacing in effect moved

  // The record of a heading step that did not run.
  static HeadingFormatResult not_run() {
    HeadingFormatResult r;
    r.hierarchy_inferred = core::Value(0);
    return r;
  }
};

// What the title-page formatter did: both counts 0, or both 1 when the title page changed; and which of its
// parts it changed, so that its line names those and no others.
struct TitlePageFormatResult {
  int title_formatted = 0;
  int comments = 0;
  bool title_alignment = false;
  bool title_bold = false;
  bool author_alignment = false;
  bool space_before = false;
  bool space_after = false;
  bool size = false;
  bool font = false;
  bool keep = false;
};

struct FixContext {
  FixContext(ooxml::Document& d, const targets::TargetProfile& t, const targets::StyleSpec& s,
             const std::vector<checker::Finding>& f)
      : doc(d), target(t), spec(s), findings(f), reads(d) {}

  // --- Made by the preparation, read by the steps ---
  ooxml::Document& doc;                  // the document being fixed; the steps change only this
  const targets::TargetProfile& target;  // the formatting target
  const targets::StyleSpec& spec;        // the specification in force (given, or resolved from the target)
  const std::vector<checker::Finding>& findings;  // the findings the fix acts on
  mutable FixReads reads;                       // whole-document reads of doc, each kept until the next edit
  std::optional<reader::DocumentProfile> prof;  // measured before any formatting step; unset when unreadable
  int split_count = 0;                          // paragraphs added by the soft-break split of the body
  std::vector<std::optional<TextWidth>> widths_before;  // each section's text width before any step

  std::set<std::string, std::less<>> fix_dims;  // dimensions named by the findings' fix actions
  std::set<int> heading_only_levels;            // heading levels named by non-passing heading findings
  bool heading_reported = false;                // a "heading" finding that does not pass exists
  bool ref_reported = false;                    // a "reference" finding that does not pass exists

  std::vector<std::size_t> ref_indices;  // reference entries, in document order, as the preparation read them
  // The entries' paragraphs: steps that take out or add paragraphs move the positions above, so a step that
  // runs after others locates the entries again from these (ref_positions_now).
  std::vector<const xmlNode*> ref_elements;
  std::set<std::size_t> ref_set;  // the entries and the reference headings
  ParaSet tp_ps;        // the title-page title and author lines, or a recognised title opening the paper
  ParaSet designed_ps;  // paragraphs and tables of a designed cover, forms, task books: left as they are
  LevelMap level_map;   // heading paragraphs with their levels
  std::optional<ParaSet> heading_ps;  // the keys of level_map; unset when the map is empty
  // MLA: the short lines above the first body paragraph, which keep their first line and their centring.
  ParaSet mla_opening_ps;

  // --- Paragraph sets, filled by the paragraph selection, read by the body steps ---
  std::vector<ooxml::Paragraph> no_heading;      // open to body formatting, reference list included
  std::vector<ooxml::Paragraph> body_only;       // no_heading without the reference list
  std::vector<ooxml::Paragraph> align_targets;   // no_heading without the title page
  std::vector<ooxml::Paragraph> indent_targets;  // body_only without the exempt paragraphs
  ParaSet quote_ps;                              // block quotes
  ParaSet set_apart_ps;     // short lines set apart like headings: they keep alignment, indent and size
  ParaSet first_line_held;  // indent targets whose first line the input places (typed, centred, set apart)
  ParaSet
      indent_kept;  // lists, typed outline items, block and hanging indents, code: indents stay as they are
  ParaSet code_ps;  // code listing lines: they keep their spacing too

  // --- Filled by the steps ---
  core::Dict summary;  // the fix result under construction; its layout is fixed by fix_docx
  core::Dict applied;  // step key -> what the step applied, only for real changes, in step order
  std::optional<ReferenceFormatResult> ref_info;  // set when the reference step ran
  HeadingFormatResult head_info = HeadingFormatResult::not_run();
  // Blank lines the steps took out above the paragraphs they started on a new page.
  EmptyLinesTakenOut taken_out;
  TitlePageFormatResult tp_info;

  // The target's page settings (empty when it regulates none). The page-settings steps do nothing when
  // this is empty, whatever the findings ask for.
  const targets::PageMap& page() const { return target.page; }
  // A fix action of some finding names this dimension.
  bool wants(std::string_view dim) const { return fix_dims.find(dim) != fix_dims.end(); }
  // Records a real change of a step (the first write of a key fixes its position).
  void record(std::string_view key, core::Value value) { applied.set(core::Value(key), std::move(value)); }
  // Records every blank line taken out so far, each paragraph they stood above named.
  void record_empty_lines() {
    if (!taken_out.empty()) record("empty_lines_taken_out", taken_out.to_value());
  }
  // Sets the reference entries from their positions in `paras` (the body's paragraphs as read).
  void set_ref_entries(std::vector<std::size_t> indices, const std::vector<ooxml::Paragraph>& paras) {
    ref_elements.clear();
    for (std::size_t i : indices)
      if (i < paras.size()) ref_elements.push_back(paras[i].element());
    ref_indices = std::move(indices);
  }
  // The positions of the reference entries in `paras` (the body's paragraphs now), in document order;
  // entries no longer in the body are left out.
  std::vector<std::size_t> ref_positions_now(const std::vector<ooxml::Paragraph>& paras) const {
    std::unordered_set<const xmlNode*> wanted(ref_elements.begin(), ref_elements.end());
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < paras.size() && out.size() < wanted.size(); ++i)
      if (wanted.contains(paras[i].element())) out.push_back(i);
    return out;
  }
};

}  // namespace tess::engine::fixer
