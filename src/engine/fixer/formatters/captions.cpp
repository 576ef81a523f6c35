/*
 * Brings captions to a target's size, line spacing, side spacing and label-and-title look. The
 * three measure fixes share one list of caption paragraphs, compare what a paragraph already
 * shows, directly or through its style, with the value as it would be stored, and write on a
 * difference. The typography fix walks the body blocks in order instead, because it must know what
 * directly follows a label. All four mark the document dirty only after a real change and report
 * that change to the caller.
 */
#include "engine/fixer/formatters/captions.hpp"

#include <cmath>
#include <exception>
#include <string>
#include <tuple>
#include <unordered_set>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/formatters/block_common.hpp"
#include "engine/fixer/formatters/spacing.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/blocks/table_gaps.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/edit_run.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using reader::body_block_sequence;
using reader::CAPTION_PURE_LABEL_RE;
using reader::is_caption_paragraph;
using reader::line_spacing_of_para;
using reader::spacing_pair_of_para;
using reader::style_chain_size_pt;
using reader::table_gap_captions;

namespace xml = ooxml::xml;

namespace {

const core::Regex& pure_label_re() {
  // Compiled on the first call and kept for the life of the program, so the caption loop does not
  // rebuild the pattern.
  static const core::Regex re(CAPTION_PURE_LABEL_RE, core::Regex::IGNORECASE);
  return re;
}

bool finish(ooxml::Document& doc, bool changed) {
  if (changed) doc.mark_dirty();
  return changed;
}

// Switches bold (or italic) on for each visible run whose own property is not on; returns the runs written.
int switch_on(const ooxml::Paragraph& para, const char* property) {
  int written = 0;
  for (const ooxml::Run& run : formattable_runs(para)) {
    // The guard sits inside the loop, so a run that fails is not counted and the runs after it
    // still get their turn.
    core::absorb("a run that cannot take the property keeps its own", [&] {
      if (ooxml::update_on_off(run, property, true)) ++written;
    });
  }
  return written;
}

}  // namespace

std::vector<ooxml::Paragraph> caption_paragraphs(const ooxml::Document& doc) {
  std::vector<ooxml::Paragraph> out;
  for (const ooxml::Paragraph& p : doc.paragraphs())
    if (is_caption_paragraph(doc, p)) out.push_back(p);
  return out;
}

bool apply_caption_size(ooxml::Document& doc, double size_pt) {
  if (!std::isfinite(size_pt) || size_pt <= 0 || size_pt > 1e6) return false;
  const ooxml::Length want = ooxml::Length::points(size_pt);
  // Style sizes are compared with the size as stored, not as asked for. Otherwise a target between
  // two half-points would never match and would be written again at each fix.
  const ooxml::Length written = ooxml::as_written_half_points(want);
  if (written.emu() <= 0) return false;
  const ooxml::Styles& styles = doc.styles();
  bool changed = false;
  for (const ooxml::Paragraph& para : caption_paragraphs(doc)) {
    // A run without a size of its own that shows the wanted one through the paragraph's style complies.
    const std::optional<double> inherited = style_chain_size_pt(styles, para);
    const bool style_complies = inherited && std::fabs(*inherited - written.pt()) < 0.05;
    for (const ooxml::Run& run : para.runs()) {
      if (is_comment_run(run)) continue;
      core::absorb("a run whose size cannot be written keeps its own", [&] {
        // Skipping here avoids adding direct formatting that repeats the style. A run with a size
        // of its own goes on to the update even when the style complies, since its own size
        // overrides the style.
        if (!run.properties().size() && style_complies) return;
        // The update stands left of the || on purpose: with the operands swapped, the first change
        // would short-circuit the rest and leave later runs unwritten.
        changed = ooxml::update_size(run, want) || changed;
      });
    }
  }
  return finish(doc, changed);
}

bool apply_caption_spacing(ooxml::Document& doc, double spacing) {
  if (!std::isfinite(spacing) || spacing <= 0 || spacing > 1e6) return false;
  const ooxml::Styles& styles = doc.styles();
  const std::int64_t written = ooxml::line_value_of_multiple(spacing);
  bool changed = false;
  for (const ooxml::Paragraph& para : caption_paragraphs(doc)) {
    if (!para.properties().spacing_attr("line")) {
      // No line spacing of its own: one that its style gives as wanted complies.
      const std::optional<double> inherited = line_spacing_of_para(styles, para);
      // Both sides are compared as whole 240ths of a line. A target of 1.5 is 360, so a style that
      // gives 1.5 passes and the caption gets no direct spacing.
      if (inherited && ooxml::line_value_of_multiple(*inherited) == written) continue;
    }
    changed = ooxml::update_line_spacing_multiple(para, spacing) || changed;
  }
  return finish(doc, changed);
}

bool apply_caption_spacing_pt(ooxml::Document& doc, std::optional<double> before_pt,
                              std::optional<double> after_pt, bool leave_table_gaps) {
  if (!before_pt && !after_pt) return false;
  const std::vector<ooxml::Paragraph> caps = caption_paragraphs(doc);
  if (caps.empty()) return false;
  const ooxml::Styles& styles = doc.styles();
  // The set holds node addresses, which match para.element() below because both come from the same
  // document tree. It is left empty when the before side is not being set, as that is the only
  // side it protects.
  const std::unordered_set<const xmlNode*> gap_holders =
      leave_table_gaps && before_pt ? table_gap_captions(doc) : std::unordered_set<const xmlNode*>{};
  bool changed = false;
  for (const ooxml::Paragraph& para : caps) {
    const auto [eff_before, eff_after] = spacing_pair_of_para(styles, para);
    const ooxml::ParagraphProperties pf = para.properties();
    const std::tuple<ooxml::SpacingSide, std::optional<double>, double, const char*, const char*> sides[] = {
        {ooxml::SpacingSide::Before, before_pt, eff_before, "before", "beforeLines"},
        {ooxml::SpacingSide::After, after_pt, eff_after, "after", "afterLines"}};
    for (const auto& [side, want, effective, own, lines] : sides) {
      if (!want) continue;
      // Only the before side is given up; the loop goes on to the after side of the same caption.
      if (side == ooxml::SpacingSide::Before && gap_holders.contains(para.element())) continue;
      // Nothing of its own on this side, and the style already gives the wanted space: it complies.
      if (!pf.spacing_attr(own) && !pf.spacing_attr(lines) &&
          std::fabs(effective - ooxml::as_written_twips(ooxml::Length::points(*want)).pt()) < 0.05)
        continue;
      // Reached when the side has its own value, in points or in lines, or when the inherited
      // space is 0.05 pt or more away from the target.
      changed = write_one_spacing(para, side, core::Value(*want)) || changed;
    }
  }
  return finish(doc, changed);
}

core::Value CaptionTypographyResult::to_value() const {
  core::Dict d;
  d.set(core::Value("changed"), core::Value(changed));
  d.set(core::Value("labels"), core::Value(labels));
  d.set(core::Value("titles"), core::Value(titles));
  return core::Value(std::move(d));
}

// Each label is paired with the block directly after it. For the blocks "Table 1", "Mean scores",
// table, the first turns bold and the second italic. For "Table 1", table, "Mean scores", only the
// label changes.
CaptionTypographyResult apply_caption_typography(ooxml::Document& doc, bool label_bold, bool title_italic) {
  CaptionTypographyResult result;
  std::vector<xmlNode*> seq;
  if (!core::absorb("a body that cannot be walked has no captions to fix",
                    [&] { seq = body_block_sequence(doc); })) {
    return result;
  }
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (!xml::is(seq[i], "w:p")) continue;
    const ooxml::Paragraph para(seq[i]);
    std::string text;
    bool caption = false;
    const bool read = core::absorb("a paragraph that cannot be read is no caption", [&] {
      caption = is_caption_paragraph(doc, para);
      if (caption) text = std::string(core::py_strip(para.text()));
    });
    if (!read || !caption) continue;
    if (!pure_label_re().match(text)) continue;
    if (label_bold) result.labels += switch_on(para, "w:b");
    // Italics do not depend on label_bold: a title is still handled when bold is switched off. The
    // index test keeps a label that ends the body from reading past the list.
    if (!title_italic || i + 1 >= seq.size() || !xml::is(seq[i + 1], "w:p")) continue;
    const ooxml::Paragraph title(seq[i + 1]);
    if (core::py_strip(title.text()).empty()) continue;
    bool title_is_caption = false;
    if (!core::absorb("a title whose caption test cannot be read counts as no caption",
                      [&] { title_is_caption = is_caption_paragraph(doc, title); })) {
      title_is_caption = false;
    }
    // The index is not advanced past the title, so a caption that follows a label directly is
    // judged as a label itself on the next turn.
    if (title_is_caption) continue;
    result.titles += switch_on(title, "w:i");
  }
  // The counts cover runs really switched, so a document whose labels and titles already comply
  // ends with both at 0 and stays unmarked.
  result.changed = result.labels > 0 || result.titles > 0;
  if (result.changed) doc.mark_dirty();
  return result;
}

}  // namespace tess::engine::fixer
