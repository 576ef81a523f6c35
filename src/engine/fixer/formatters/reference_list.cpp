#include "engine/fixer/formatters/reference_list.hpp"

#include <cmath>
#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "core/value.hpp"
#include "engine/fixer/decide/finding_gates.hpp"
#include "engine/fixer/formatters/body_text.hpp"
#include "engine/fixer/formatters/ieee_rewrite.hpp"
#include "engine/fixer/formatters/reference_numbering.hpp"
#include "engine/fixer/formatters/spacing.hpp"
#include "engine/fixer/formatters/title_page.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/blocks/table_gaps.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/units.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/edit_run.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/wml/lengths.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using reader::find_reference_section;
using reader::ReferenceSection;
using targets::TargetProfile;

namespace {

namespace x = ooxml::xml;

// Spacing read in effect is rounded to a tenth of a point.
constexpr double SAME_SPACING_PT = 0.05;

// The entries whose text is not the result of a field spanning paragraphs. A citation manager writes its
// bibliography as one field over many paragraphs: the field owns that text (a refresh writes it again), so
// its numbers are neither stripped nor added, and never for some entries only.
std::vector<ooxml::Paragraph> outside_field_results(const ooxml::Document& doc,
                                                    const std::vector<ooxml::Paragraph>& entries) {
  std::vector<xmlNode*> all;
  for (const ooxml::Paragraph& p : doc.paragraphs()) all.push_back(p.element());
  const std::unordered_set<const xmlNode*> in_field = ooxml::paragraphs_in_spanning_fields(all);
  std::vector<ooxml::Paragraph> out;
  for (const ooxml::Paragraph& p : entries)
    if (!in_field.contains(p.element())) out.push_back(p);
  return out;
}

// An entry's first paragraph hangs; a paragraph that continues the entry starts at the entry's indent, so
// that it does not read as a new entry.
bool set_hanging_indent(ooxml::Paragraph para, double inches, bool continuation) {
  bool changed = ooxml::update_left_indent(para, ooxml::Length::inches(inches));
  changed |= ooxml::update_first_line_indent(para, ooxml::Length::inches(continuation ? 0.0 : -inches));
  return changed;
}

bool is_link_style(const ooxml::Run& run) {
  const std::optional<std::string> id = run.properties().style_id();
  return id && core::py_lower(*id) == "hyperlink";
}

// The wanted line spacing, unless what is there cannot be read: then it is written over.
bool set_line_spacing(ooxml::Paragraph para, double multiple) {
  std::optional<bool> updated;
  core::absorb("a line spacing that cannot be read is written over",
               [&] { updated = ooxml::update_line_spacing_multiple(para, multiple); });
  if (updated) return *updated;
  return core::absorb_or("a paragraph that cannot take the line spacing keeps its own", false, [&]() -> bool {
    para.set_line_spacing_multiple(multiple);
    return true;
  });
}

// A link takes its entry's Latin font in the Latin slots and the entry's own East Asian font, if it names
// one. The other slots stay: without an entry's East Asian face, a link's Chinese text keeps one that has
// its glyphs, and on a Latin URL they show nothing to change. A run whose font cannot be read or written
// keeps it.
bool set_link_font(ooxml::Run run, const std::string& latin, const std::optional<std::string>& east_asia) {
  return core::absorb_or("a run whose font cannot be written keeps its own", false, [&] {
    bool changed = ooxml::update_font_slot(run, ooxml::FontSlot::Ascii, latin);
    changed |= ooxml::update_font_slot(run, ooxml::FontSlot::HAnsi, latin);
    if (east_asia) changed |= ooxml::update_font_slot(run, ooxml::FontSlot::EastAsia, *east_asia);
    return changed;
  });
}

// The target's font value, each face in its own slots.
bool set_run_font_value(ooxml::Run run, const std::string& font, const ooxml::FontPairing& inherited) {
  return core::absorb_or("a run whose font cannot be written keeps its own", false,
                         [&] { return write_font_value(run, font, inherited); });
}

bool regulated(const std::optional<std::string>& s) {
  return s && !s->empty();
}
bool regulated(const std::optional<double>& v) {
  return v && *v > 0;
}

// The heading's page break before and the page-break runs that would start a page a second time.
bool format_heading_page_break(ooxml::Paragraph heading, bool wanted, const ooxml::Styles& styles,
                               EmptyLinesTakenOut& lines) {
  if (wanted) return start_new_page(heading, &styles, lines);
  bool changed = set_page_break_before(heading, false, &styles);
  x::Graveyard removed;
  for (const ooxml::Run& run : heading.runs()) {
    if (!is_page_break_only(run)) continue;
    removed.bury(run.element());
    changed = true;
  }
  return changed;
}

bool format_heading_emphasis(ooxml::Paragraph heading, const TargetProfile& target) {
  bool changed = false;
  if (target.reference_heading_bold) {
    // Every direct run, comment-reference runs included: the heading reads as one piece.
    for (const ooxml::Run& run : heading.runs())
      changed |= ooxml::update_on_off(run, "w:b", *target.reference_heading_bold);
  }
  if (target.reference_heading_centered) {
    const auto a = *target.reference_heading_centered ? ooxml::Alignment::Center : ooxml::Alignment::Left;
    changed |= ooxml::update_alignment(heading, a);
  }
  return changed;
}

}  // namespace

bool is_page_break_only(const ooxml::Run& run) {
  return core::absorb_or("a run that cannot be read is no page-break run", false, [&]() -> bool {
    if (!core::py_strip(run.text()).empty()) return false;
    bool page_break = false;
    for (xmlNode* c = x::first_element_child(run.element()); c != nullptr; c = x::next_element(c)) {
      if (x::is(c, "w:drawing") || x::is(c, "w:pict") || x::is(c, "w:object") ||
          x::is(c, "mc:AlternateContent") || x::is(c, "w:fldChar") || x::is(c, "w:instrText") ||
          x::is(c, "w:sym") || x::is(c, "w:footnoteReference") || x::is(c, "w:endnoteReference") ||
          x::is(c, "w:commentReference"))
        return false;
      if (x::is(c, "w:br") && x::attr(c, "w:type") == "page") page_break = true;
    }
    return page_break;
  });
}

bool format_reference_entry(const ooxml::Document& doc, ooxml::Paragraph para,
                            const std::optional<std::string>& font, std::optional<double> size_pt,
                            std::optional<double> line_spacing) {
  bool changed = false;
  if (regulated(line_spacing)) changed |= set_line_spacing(para, *line_spacing);
  const bool want_font = regulated(font);
  const bool want_size = regulated(size_pt);
  if (!want_font && !want_size) return changed;
  ooxml::FontPairing inherited;
  if (want_font) {
    core::absorb("a style that cannot be read leaves every slot open: the run's own slots decide alone",
                 [&] { inherited = ooxml::inherited_font_pairing(doc.styles(), para.style_id()); });
  }
  // The runs of links too: a URL must not keep another face or size than its entry.
  for (const ooxml::Run& run : para.text_runs()) {
    if (run.is_comment_reference()) continue;
    if (want_font) changed |= set_run_font_value(run, *font, inherited);
    if (want_size) changed |= ooxml::update_size(run, ooxml::Length::points(*size_pt));
  }
  return changed;
}

bool match_link_runs(ooxml::Paragraph para) {
  return core::absorb_or("an entry whose runs cannot be read keeps its links as they are", false, [&] {
    std::unordered_set<const xmlNode*> plain;
    std::optional<std::string> font, east_asia_font;
    std::optional<ooxml::Length> size;
    bool seen = false;
    for (const ooxml::Run& run : para.runs()) {
      if (is_link_style(run)) continue;
      plain.insert(run.element());
      if (seen || run.is_comment_reference() || core::py_strip(run.text()).empty()) continue;
      seen = true;
      const ooxml::RunProperties rp = run.properties();
      font = rp.font_attr("ascii");
      if (!font) font = rp.font_attr("hAnsi");
      east_asia_font = rp.font_attr("eastAsia");
      size = rp.size();
    }
    if (!font && !size) return false;
    bool changed = false;
    for (const ooxml::Run& run : para.text_runs()) {
      if (plain.contains(run.element()) || run.is_comment_reference()) continue;
      if (font) changed |= set_link_font(run, *font, east_asia_font);
      if (size) changed |= ooxml::update_size(run, *size);
    }
    return changed;
  });
}

bool apply_entry_spacing(ooxml::Paragraph para, std::optional<double> before_pt,
                         std::optional<double> after_pt) {
  bool changed = false;
  if (before_pt) changed |= write_one_spacing(para, ooxml::SpacingSide::Before, core::Value(*before_pt));
  if (after_pt) changed |= write_one_spacing(para, ooxml::SpacingSide::After, core::Value(*after_pt));
  return changed;
}

ReferenceFormatResult apply_reference_format(ooxml::Document& doc, const TargetProfile& target,
                                             const std::vector<std::size_t>& ref_indices,
                                             const ReferenceFixSwitches& sw, EmptyLinesTakenOut* lines) {
  ReferenceFormatResult res;
  EmptyLinesTakenOut own_lines;
  if (ref_indices.empty()) return res;
  bool dirty = false;
  std::vector<ooxml::Paragraph> entries;
  std::vector<bool> continues;
  // The first paragraph of each entry: the one that is numbered, and whose number Word may draw.
  std::vector<ooxml::Paragraph> firsts;
  // Per first paragraph, the whole entry's text: whether it is an entry to number is read from all its lines.
  std::unordered_map<const xmlNode*, std::string> entry_texts;
  {
    const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
    for (std::size_t i : ref_indices) entries.push_back(paras.at(i));
    continues = reader::entry_continuations(doc.styles(), paras, ref_indices);
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const std::string text(core::py_strip(entries[k].text()));
      if (continues[k] && !firsts.empty()) {
        entry_texts[firsts.back().element()] += " " + text;
        continue;
      }
      firsts.push_back(entries[k]);
      entry_texts[entries[k].element()] = text;
    }
  }

  if (sw.rewrite && target.reference_style == "IEEE" && target.reference_rewrite) {
    res.rewritten = reformat_ieee_reference_entries(doc, ref_indices);
    dirty |= res.rewritten > 0;
  }

  if (sw.hang && target.reference_hanging_indent_in) {
    for (std::size_t k = 0; k < entries.size(); ++k)
      dirty |= set_hanging_indent(entries[k], *target.reference_hanging_indent_in, continues[k]);
    res.hanging_applied = true;
  }

  if (sw.number && target.reference_numbered.has_value()) {
    std::vector<ooxml::Paragraph> own = outside_field_results(doc, firsts);
    if (*target.reference_numbered) {
      // An entry whose list numbering draws its number is numbered: a typed one would print twice. A note,
      // the template's guidance or prose among the entries is no entry and takes no number.
      std::erase_if(own, [&](const ooxml::Paragraph& p) {
        return reader::list_number_drawn(doc, p) || !reader::takes_entry_number(entry_texts[p.element()]);
      });
      res.numbering_normalized = normalize_number_markers(own);
      res.numbering_added = apply_reference_numbering(own);
    } else if (!sw.cited_by_number) {
      res.numbering_stripped = strip_reference_numbering(own);
    }
  }
  dirty |= res.numbering_normalized + res.numbering_added + res.numbering_stripped > 0;

  const std::optional<std::string> font = sw.font ? target.reference_font_family : std::nullopt;
  const std::optional<double> size = sw.size ? target.reference_size_pt : std::nullopt;
  const std::optional<double> line = sw.spacing ? target.reference_line_spacing : std::nullopt;
  if (regulated(font) || regulated(size) || regulated(line)) {
    for (const ooxml::Paragraph& p : entries)
      if (format_reference_entry(doc, p, font, size, line)) ++res.entry_reformatted;
  }
  for (const ooxml::Paragraph& p : entries)
    if (match_link_runs(p)) ++res.links_matched;
  dirty |= res.links_matched > 0;

  const std::optional<double> before =
      target.reference_space_before_pt ? (sw.space_before ? target.reference_space_before_pt : std::nullopt)
                                       : sw.body_space_before_pt;
  const std::optional<double> after = target.reference_space_after_pt
                                          ? (sw.space_after ? target.reference_space_after_pt : std::nullopt)
                                          : sw.body_space_after_pt;
  if (before || after) {
    // The side of a paragraph next to a table carries the table's gap, which the table-gap step writes: the
    // body's spacing there would undo it on every other fix.
    reader::TableGapSides gap_sides;
    core::absorb("tables whose gaps cannot be read hold no side",
                 [&] { gap_sides = reader::table_gap_sides(doc); });
    const bool body_before = !target.reference_space_before_pt, body_after = !target.reference_space_after_pt;
    for (const ooxml::Paragraph& p : entries) {
      const bool held_before = gap_sides.before.contains(p.element());
      const bool held_after = gap_sides.after.contains(p.element());
      // The body's spacing only closes a wider gap: a list set tighter than the body (a template's small
      // entries) keeps its own, which the body's would spread over more pages. A side whose value in effect
      // is the target's already stays as it is: writing the inherited value out changes nothing a reader
      // sees.
      std::optional<double> want_before = held_before ? std::nullopt : before;
      std::optional<double> want_after = held_after ? std::nullopt : after;
      core::absorb("spacing that cannot be read is written as the target states it", [&] {
        const auto [own_before, own_after] =
            reader::spacing_pair_of_para(doc.styles(), p, reader::max_run_size_pt(p).value_or(0.0));
        if (want_before && ((body_before && own_before < *want_before) ||
                            std::fabs(own_before - *want_before) < SAME_SPACING_PT))
          want_before.reset();
        if (want_after &&
            ((body_after && own_after < *want_after) || std::fabs(own_after - *want_after) < SAME_SPACING_PT))
          want_after.reset();
      });
      const bool wrote_before = want_before && apply_entry_spacing(p, want_before, std::nullopt);
      const bool wrote_after = want_after && apply_entry_spacing(p, std::nullopt, want_after);
      res.entry_space_before_applied += wrote_before ? 1 : 0;
      res.entry_space_after_applied += wrote_after ? 1 : 0;
      if (wrote_before || wrote_after) ++res.entry_spacing_applied;
    }
  }
  dirty |= res.entry_reformatted + res.entry_spacing_applied > 0;

  if (sw.new_page || sw.heading) {
    const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
    const ReferenceSection section = find_reference_section(doc, paras);
    if (section.heading) {
      const ooxml::Paragraph heading = paras.at(*section.heading);
      if (sw.new_page && target.reference_new_page)
        res.new_page_applied = format_heading_page_break(heading, *target.reference_new_page, doc.styles(),
                                                         lines != nullptr ? *lines : own_lines);
      if (sw.heading && format_heading_emphasis(heading, target)) res.heading_formatted = 1;
      dirty |= res.new_page_applied || res.heading_formatted > 0;
    }
  }

  if (dirty) doc.mark_dirty();
  return res;
}

void step_references(FixContext& ctx) {
  bool any_dim = false;
  for (std::string_view dim : REFERENCE_FIX_DIMS) any_dim |= ctx.wants(dim);
  if (ctx.target.reference_style.value_or("").empty() && !any_dim) return;
  const ReferenceFixSwitches sw{
      .hang = ctx.wants("reference_hanging_indent"),
      .number = ctx.wants("reference_numbered"),
      .font = ctx.wants("reference_font"),
      .size = ctx.wants("reference_size"),
      .spacing = ctx.wants("reference_spacing"),
      .new_page = ctx.wants("reference_new_page"),
      .heading = ctx.wants("reference_heading"),
      .rewrite = ctx.ref_reported,
      .space_before = ctx.wants("reference_space_before"),
      .space_after = ctx.wants("reference_space_after"),
      .body_space_before_pt = core::py_float(page_get(ctx.target.page, "space_before_pt")),
      .body_space_after_pt = core::py_float(page_get(ctx.target.page, "space_after_pt")),
      .cited_by_number = ctx.prof && ctx.prof->reference_cited_by_number,
  };
  // The steps before this one may have taken out or added paragraphs: the entries are where they are now.
  const std::vector<std::size_t> entries = ctx.ref_positions_now(ctx.doc.paragraphs());
  ctx.ref_info = apply_reference_format(ctx.doc, ctx.target, entries, sw, &ctx.taken_out);
  ctx.record_empty_lines();
}

}  // namespace tess::engine::fixer
