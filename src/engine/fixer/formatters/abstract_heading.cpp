/*
 * Formats the labels of the front matter: the abstract heading, the labels that share its look,
 * and the Keywords line. Each step tests its gate, settles its values from the target or the
 * specification, writes through the helpers and records its key only after a real change. To set
 * the italic of a Keywords label alone, the run that holds the label's end is cut in two, so that
 * label and text carry separate properties. Answers from FixReads go stale with the first edit, so
 * whatever is needed after a write is copied beforehand.
 */
#include "engine/fixer/formatters/abstract_heading.hpp"

#include <cmath>
#include <exception>
#include <vector>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/fixer_tables.hpp"
#include "engine/fixer/formatters/headings.hpp"
#include "engine/fixer/paragraph_sets.hpp"
#include "engine/reader/format/section_numbers.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "engine/report/comments.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using core::Value;
using ooxml::Paragraph;
using ooxml::Run;
namespace x = ooxml::xml;

namespace {

constexpr double INDENT_TOL_IN = 0.001;

// The characters a child of a run adds to the run's text (as Run::text reads it).
std::int64_t text_length(const xmlNode* c) {
  // Elements outside the main namespace count nothing. The lengths have to add up to the length of
  // the run's text, since split_run checks its offset against that text but finds the cut with
  // these lengths.
  if (x::namespace_uri(c) != x::ns::W) return 0;
  const std::string_view name = x::local_name(c);
  if (name == "t") return static_cast<std::int64_t>(core::cp_len(x::text(c)));
  if (name == "tab" || name == "ptab" || name == "cr" || name == "noBreakHyphen") return 1;
  // A break without a type is a line break and counts 1; a page or column break counts 0.
  if (name == "br") {
    const auto type = x::attr(c, "w:type");
    return !type || *type == "textWrapping" ? 1 : 0;
  }
  return 0;
}

// The target's own value wins. The specification fills a gap only when `baseline` is true;
// otherwise the gap stays: own unset, specification true and baseline false give unset.
template <class T>
std::optional<T> with_spec(bool baseline, const std::optional<T>& own, const std::optional<T>& spec_value) {
  return own || !baseline ? own : spec_value;
}

}  // namespace

namespace {

// The alignment goes on the paragraph, bold and italic on its runs. An alignment that cannot be
// written is absorbed and the emphasis still follows, while an error in the emphasis passes to the
// caller. The alignment word is looked up exactly as given, and an unknown one is ignored.
bool format_label(Paragraph para, const std::optional<std::string>& alignment, std::optional<bool> bold,
                  std::optional<bool> italic) {
  bool changed = false;
  if (alignment && !alignment->empty()) {
    if (const std::optional<ooxml::Alignment> a = align_enum(*alignment)) {
      core::absorb("a heading whose alignment cannot be written keeps it",
                   [&] { changed = ooxml::update_alignment(para, *a) || changed; });
    }
  }
  std::vector<Run> runs;
  // Runs of white space alone are left out, so they cannot make a label that already looks right
  // count as changed.
  for (const Run& r : para.runs())
    if (!core::py_strip(r.text()).empty()) runs.push_back(r);
  for (const Run& run : runs) {
    // The call stands before || so that it is made for each run, also after an earlier one has
    // changed.
    changed = apply_tri_state(run, "w:b", bold) || changed;
    changed = apply_tri_state(run, "w:i", italic) || changed;
  }
  return changed;
}

}  // namespace

namespace {

// The step reads the abstract through the fix's own reads, which the next reads share while nothing
// changed; `reads` reads `doc`. With `lone`, a heading that reads "摘要" alone serves where the abstract is
// not located.
bool format_abstract_heading(FixReads& reads, ooxml::Document& doc,
                             const std::optional<std::string>& alignment, std::optional<bool> bold,
                             std::optional<bool> italic, bool lone) {
  const std::vector<Paragraph>& paras = reads.paragraphs();
  std::optional<int> head = reads.abstract_section().head;
  if (!head && lone) head = reader::find_lone_abstract_heading(doc.styles(), paras);
  if (!head || *head < 0 || static_cast<std::size_t>(*head) >= paras.size()) return false;
  // The handle is passed by value and `paras` is not used afterwards: the first write in
  // format_label makes that reference stale.
  const bool changed = format_label(paras[static_cast<std::size_t>(*head)], alignment, bold, italic);
  if (changed) doc.mark_dirty();
  return changed;
}

}  // namespace

bool apply_abstract_heading(ooxml::Document& doc, const std::optional<std::string>& alignment,
                            std::optional<bool> bold, std::optional<bool> italic) {
  // A call from outside a step has no shared reads, so it makes its own for the length of the
  // call.
  FixReads reads(doc);
  return format_abstract_heading(reads, doc, alignment, bold, italic, false);
}

// Collects the contents heading and the titles of figure and table lists, in document order. The
// abstract heading itself and paragraphs in level_map or tp_ps are passed over. If a read fails
// halfway, the labels found so far are still returned.
std::vector<Paragraph> front_matter_labels(const FixContext& ctx) {
  std::vector<Paragraph> out;
  core::absorb("front-matter labels that cannot be read keep their look", [&] {
    const reader::AbstractSection& abstract = ctx.reads.abstract_section();
    if (!abstract.head) return;  // with no abstract heading there is no look to share
    const std::vector<Paragraph>& paras = ctx.reads.paragraphs();
    // An index out of range throws here, and the surrounding absorb turns that into an empty list.
    const xmlNode* abstract_el = paras.at(static_cast<std::size_t>(*abstract.head)).element();
    // Only the contents heading is wanted here, not the captions and list items of the look-alikes.
    const xmlNode* contents = nullptr;
    // Absorbed on its own, so that a failed contents search costs only that heading and the figure
    // and table lists are still found.
    core::absorb("contents that cannot be located have no heading",
                 [&] { contents = ctx.reads.toc_heading(); });
    for (const Paragraph& p : paras) {
      const xmlNode* el = p.element();
      if (el == abstract_el || ctx.level_map.contains(el) || ctx.tp_ps.contains(el)) continue;
      if (el == contents) {
        out.push_back(p);
        continue;
      }
      const std::string text = p.text();
      // A longer text is taken for prose and dropped before it is normalised; "List of Figures"
      // has 15 characters.
      if (core::cp_len(text) > 40) continue;
      const std::string norm = reader::norm_matter_title(text);
      if (norm == "listoffigures" || norm == "tableoffigures" || norm == "listoftables") out.push_back(p);
    }
  });
  return out;
}

// Cuts a run at an offset counted in characters. The old element keeps the text before the offset;
// a new run right after it takes the rest and is returned. Nothing is touched and nullopt comes
// back when one half would be empty or the run holds a break or a tab.
std::optional<Run> split_run(Paragraph /*para*/, Run run, std::int64_t offset) {
  const std::string text = run.text();
  if (offset <= 0 || offset >= static_cast<std::int64_t>(core::cp_len(text))) return std::nullopt;
  if (run.has_child("w:br") || run.has_child("w:tab")) return std::nullopt;

  xmlNode* old_el = run.element();
  xmlNode* new_el = x::new_element(old_el, "w:r");
  // The properties must be the first child of a run, so they are added before any text. A deep
  // copy lets the two halves be formatted apart.
  if (xmlNode* rpr = x::first_child(old_el, "w:rPr")) x::append_child(new_el, x::deep_copy(rpr));
  std::int64_t pos = 0;
  for (xmlNode* c : x::children(old_el)) {
    if (x::is(c, "w:rPr")) continue;
    const std::int64_t len = text_length(c);
    // Example with the children "Key" and "words: a" and offset 9: "Key" ends at 3 and stays; the
    // second runs from 3 to 11, so it is cut after 6 characters into "words:" and " a". A child of
    // length 0 sitting exactly at the cut stays in the old run.
    if (pos + len <= offset) {
      pos += len;
      continue;
    }
    if (pos >= offset) {
      x::append_child(new_el, x::detach(c));
      pos += len;
      continue;
    }
    // A w:t across the offset: its tail goes into a w:t of the new run.
    const std::string own = x::text(c);
    // Only a w:t can get here, because a child that counts 1 cannot lie across a whole-number
    // offset.
    const std::int64_t keep = offset - pos;
    xmlNode* tail = x::new_element(new_el, "w:t");
    x::set_text(tail, core::cp_slice(own, keep));
    // The cut may leave a space at the edge of either half, which would be dropped on reading
    // without this attribute.
    x::set_space_preserve(tail, true);
    x::append_child(new_el, tail);
    x::set_text(c, core::cp_slice(own, 0, keep));
    x::set_space_preserve(c, true);
    pos += len;
  }
  x::insert_after(old_el, new_el);
  return Run(new_el);
}

// Walks the runs with a running character position and sets italic up to `end`, just past the
// label's colon. For "Key" and "words: a, b", `end` is 9: the first run (0 to 3) lies inside the
// label, the second (3 to 14) is split at 6, and " a, b" keeps its own emphasis. Text without a
// label is left alone.
bool set_keywords_label_italic(Paragraph para, bool want) {
  const std::string text = para.text();
  const std::optional<core::Match> m = KEYWORDS_LABEL_RE().match(text);
  if (!m) return false;
  const std::int64_t end = static_cast<std::int64_t>(m->cp_end());
  bool changed = false;
  std::int64_t pos = 0;
  for (const Run& run : para.runs()) {
    const std::int64_t start = pos;
    const std::int64_t stop = start + static_cast<std::int64_t>(core::cp_len(run.text()));
    pos = stop;
    if (stop == start) continue;
    if (start >= end) break;
    if (stop <= end) {
      changed = apply_tri_state(run, "w:i", want) || changed;
      continue;
    }
    // The split comes before the italic is written; otherwise the new run would copy the label's
    // italic along with the other properties.
    const std::optional<Run> rest = split_run(para, run, end - start);
    changed = apply_tri_state(run, "w:i", want) || changed;
    if (!rest) {
      // The run holds a break or a tab: the whole line takes the label's italic.
      for (const Run& r : para.runs()) changed = apply_tri_state(r, "w:i", want) || changed;
    }
    break;
  }
  return changed;
}

namespace {

// What the Keywords step wrote, part by part: its line names only these.
struct KeywordsWritten {
  bool indent = false;
  bool label = false;
  bool any() const { return indent || label; }
};

KeywordsWritten format_keywords_line(FixReads& reads, ooxml::Document& doc, std::optional<bool> label_italic,
                                     const Value& indent_in) {
  KeywordsWritten written;
  const reader::AbstractSection& found = reads.abstract_section();
  // The line is looked for only inside a located abstract, so without a heading or a body nothing
  // is written.
  if (!found.head || found.body.empty()) return written;
  // Copied: the edits below make the reads stale.
  const std::vector<int> body = found.body;
  const std::vector<Paragraph> paras = reads.paragraphs();
  std::optional<Paragraph> line;
  for (int i : body) {
    if (i < 0 || static_cast<std::size_t>(i) >= paras.size()) continue;
    if (reader::is_keywords_line(paras[static_cast<std::size_t>(i)])) {
      line = paras[static_cast<std::size_t>(i)];
      break;
    }
  }
  if (!line) return written;

  const std::optional<double> indent = core::py_float(indent_in);
  // A missing, non-numeric or non-finite indent leaves the paragraph's indent alone. Indent and
  // label are guarded separately, so a failure in one does not hold back the other.
  if (!indent_in.is_none() && indent && std::isfinite(*indent)) {
    core::absorb("a Keywords line whose indent cannot be read or written keeps it", [&] {
      const std::optional<ooxml::Length> own = line->properties().first_line_indent();
      if (!own || std::fabs(own->in() - *indent) > INDENT_TOL_IN)
        written.indent = ooxml::update_first_line_indent(*line, ooxml::Length::inches(*indent));
    });
  }
  if (label_italic) {
    core::absorb("a Keywords label whose runs cannot be split or written keeps its emphasis",
                 [&] { written.label = set_keywords_label_italic(*line, *label_italic); });
  }
  if (!written.any()) return written;
  doc.mark_dirty();

  // The note names only the parts written. With both and 0.5 in it reads "Keywords line formatted:
  // label italic, first-line indent 0.5 in."
  std::vector<std::string> parts;
  if (written.label) parts.emplace_back(*label_italic ? "label italic" : "label not italic");
  if (written.indent) parts.push_back("first-line indent " + core::fmt_g(*indent) + " in");
  std::string text = "Keywords line formatted: ";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? ", " : "") + parts[i];
  text += ".";
  core::absorb("a comment that cannot be added leaves the formatting without its note",
               [&] { report::add_comment(doc, *line, text); });
  return written;
}

}  // namespace

bool apply_keywords_format(ooxml::Document& doc, std::optional<bool> label_italic, const Value& indent_in) {
  FixReads reads(doc);
  return format_keywords_line(reads, doc, label_italic, indent_in).any();
}

void step_abstract_heading(FixContext& ctx) {
  if (!ctx.wants("abstract_heading")) return;
  const bool baseline = targets::spec_is_baseline(ctx.target);
  const std::optional<std::string> alignment =
      with_spec(baseline, ctx.target.abstract_heading_alignment, ctx.spec.abstract_heading_alignment);
  const std::optional<bool> bold =
      with_spec(baseline, ctx.target.abstract_heading_bold, ctx.spec.abstract_heading_bold);
  const std::optional<bool> italic =
      with_spec(baseline, ctx.target.abstract_heading_italic, ctx.spec.abstract_heading_italic);
  // A heading outside a located abstract is accepted only when own_abstract_heading_rule holds for
  // the target.
  bool changed = format_abstract_heading(ctx.reads, ctx.doc, alignment, bold, italic,
                                         targets::own_abstract_heading_rule(ctx.target));
  // The labels are gathered after the abstract heading was written, from reads refreshed by that
  // edit. They come as a separate list, so the writes in this loop do not disturb it.
  for (const Paragraph& label : front_matter_labels(ctx))
    changed = format_label(label, alignment, bold, italic) || changed;
  if (!changed) return;
  // format_label does not mark the document itself, so a change made only to the other labels is
  // marked here.
  ctx.doc.mark_dirty();
  core::Dict d;
  d.set("alignment", core::opt_value(alignment));
  d.set("bold", core::opt_value(bold));
  d.set("italic", core::opt_value(italic));
  ctx.record("abstract_heading", Value(std::move(d)));
}

void step_keywords(FixContext& ctx) {
  if (!ctx.wants("keywords")) return;
  const bool baseline = targets::spec_is_baseline(ctx.target);
  const std::optional<bool> italic =
      with_spec(baseline, ctx.target.keywords_label_italic, ctx.spec.keywords_label_italic);
  const std::optional<double> indent =
      with_spec(baseline, ctx.target.keywords_indent_in, ctx.spec.keywords_indent_in);
  const KeywordsWritten written = format_keywords_line(ctx.reads, ctx.doc, italic, core::opt_value(indent));
  if (!written.any()) return;
  core::Dict d;
  // Unlike the abstract heading's record, which holds the values asked for, this one leaves a part
  // empty when it was not written.
  d.set("label_italic", written.label ? core::opt_value(italic) : Value());
  d.set("indent_in", written.indent ? core::opt_value(indent) : Value());
  ctx.record("keywords", Value(std::move(d)));
}

}  // namespace tess::engine::fixer
