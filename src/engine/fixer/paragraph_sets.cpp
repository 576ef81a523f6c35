#include "engine/fixer/paragraph_sets.hpp"

#include "engine/reader/front/designed_pages.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/formatters/contents_quotes.hpp"
#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/format/block_paragraphs.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/typed_indent.hpp"
#include "engine/reader/front/byline.hpp"
#include "engine/reader/front/designed_pages.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using reader::AbstractSection;
using reader::BlockQuoteCandidate;
using reader::is_byline_style_name;
using reader::is_heading;
using reader::is_section_heading_line;
using reader::TitlePageStructure;

namespace {

using ooxml::Paragraph;

std::vector<Paragraph> without(const std::vector<Paragraph>& paras, const ParaSet& out) {
  std::vector<Paragraph> kept;
  for (const Paragraph& p : paras)
    if (!out.contains(p.element())) kept.push_back(p);
  return kept;
}

}  // namespace

namespace {

// The generated-list lines; `is_toc_entry` tells a contents line built by a field or a style.
template <class TocEntry>
ParaSet generated_lines(const std::vector<Paragraph>& paras, TocEntry&& is_toc_entry) {
  ParaSet out;
  core::absorb("a body whose fields cannot be walked has no generated lists", [&] {
    std::vector<xmlNode*> elements;
    elements.reserve(paras.size());
    for (const Paragraph& p : paras) elements.push_back(p.element());
    out = ooxml::paragraphs_in_spanning_fields(elements);
  });
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const Paragraph& p = paras[i];
    if (out.contains(p.element())) continue;
    // Contents lines, whether a field built them or they were typed by hand, keep the layout they have.
    if (reader::is_contents_line(p) || is_toc_entry(i)) out.insert(p.element());
  }
  return out;
}

}  // namespace

ParaSet generated_list_paragraphs(const ooxml::Document& doc, const std::vector<Paragraph>& paras) {
  const ooxml::Styles& styles = doc.styles();
  return generated_lines(
      paras, [&](std::size_t i) { return reader::toc_entry_level(styles, paras[i]).has_value(); });
}

ParaSet generated_list_paragraphs(const std::vector<Paragraph>& paras,
                                  const std::vector<std::size_t>& toc_entries) {
  std::vector<bool> entry(paras.size(), false);
  for (std::size_t i : toc_entries)
    if (i < entry.size()) entry[i] = true;
  return generated_lines(paras, [&](std::size_t i) -> bool { return entry[i]; });
}

ParaSet byline_paragraph_elements(FixReads& reads) {
  ParaSet out;
  const std::vector<Paragraph>* paras = nullptr;
  core::absorb("the pass keeps what it collected", [&] {
    paras = &reads.paragraphs();
    const ooxml::Document& doc = reads.document();
    for (const Paragraph& p : *paras) {
      if (core::py_strip(p.text()).empty()) continue;
      std::string name;
      if (!core::absorb("a paragraph whose style cannot be read counts as unstyled", [&] {
            std::optional<ooxml::Style> s = doc.paragraph_style(p);
            name = core::py_lower(core::py_strip(s ? s->name().value_or("") : ""));
          })) {
        continue;
      }
      if (is_byline_style_name(name)) out.insert(p.element());
    }
  });
  if (!out.empty()) return out;
  core::absorb("without a readable title page no author lines are exempt", [&] {
    if (const std::optional<TitlePageStructure>& tp = reads.title_page()) {
      for (int i : tp->authors)
        if (paras != nullptr && i >= 0 && static_cast<std::size_t>(i) < paras->size())
          out.insert((*paras)[static_cast<std::size_t>(i)].element());
    }
  });
  return out;
}

ParaSet byline_paragraph_elements(const ooxml::Document& doc) {
  FixReads reads(doc);
  return byline_paragraph_elements(reads);
}

namespace {

// Both selections of select_paragraphs in one pass: with the reference entries and without them.
void select_both(FixReads& reads, const std::set<std::size_t>& ref_set,
                 const std::optional<ParaSet>& heading_ps, std::vector<Paragraph>* with_refs,
                 std::vector<Paragraph>* without_refs) {
  const ParaSet& bylines = reads.bylines();
  const ooxml::Styles& styles = reads.document().styles();
  const ParaSet& generated = reads.generated_lists();
  const std::vector<Paragraph>& paras = reads.paragraphs();
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const Paragraph& p = paras[i];
    if (bylines.contains(p.element())) continue;
    if (heading_ps ? heading_ps->contains(p.element()) : is_heading(styles, p)) continue;
    const bool in_refs = ref_set.contains(i);
    if (!in_refs && generated.contains(p.element())) continue;
    if (with_refs != nullptr) with_refs->push_back(p);
    if (without_refs != nullptr && !in_refs) without_refs->push_back(p);
  }
}

}  // namespace

std::vector<Paragraph> select_paragraphs(const ooxml::Document& doc, const std::set<std::size_t>& ref_set,
                                         bool include_reference, const std::optional<ParaSet>& heading_ps) {
  std::vector<Paragraph> out;
  FixReads reads(doc);
  select_both(reads, ref_set, heading_ps, include_reference ? &out : nullptr,
              include_reference ? nullptr : &out);
  return out;
}

std::pair<std::optional<int>, std::vector<int>> abstract_section(const ooxml::Document& doc) {
  FixReads reads(doc);
  const AbstractSection& s = reads.abstract_section();
  return {s.head, s.body};
}

std::vector<int> abstract_body_style_indices(const ooxml::Document& doc) {
  FixReads reads(doc);
  return reads.abstract_body_style_indices();
}

std::set<int> abstract_body_indices(const ooxml::Document& doc) {
  std::vector<int> v = abstract_body_style_indices(doc);
  return {v.begin(), v.end()};
}

namespace {

// A line that holds nothing but a typed tab (a blank line of the input): an indent before it moves the tab.
bool holds_only_typed_blanks(const Paragraph& p) {
  return core::absorb_or("a paragraph whose text cannot be read is no tab line", false, [&] {
    const std::string text = p.text();
    return text.find('\t') != std::string::npos && core::py_strip(text).empty();
  });
}

// A display line too long for a heading, a cover's title over two lines in bold 14 pt among 12 pt text: bold
// or underlined throughout, larger than the body and not ended like a sentence. The body size would shrink it
// to a body line, and an indent would push it off its place.
bool is_display_line(const ooxml::Styles& styles, const Paragraph& p, std::optional<double> body_size) {
  return core::absorb_or("a line whose look cannot be read is body text", false, [&] {
    if (!body_size) return false;
    const std::string all = p.text();
    const std::string_view text = core::py_strip(all);
    if (text.empty() || core::cp_len(text) > 2 * reader::PSEUDO_HEADING_MAX_LEN) return false;
    for (std::string_view end : {".", "!", ":", "\u3002"})
      if (text.ends_with(end)) return false;
    const std::optional<double> size = reader::font_size_hint(styles, p);
    return size && *size > *body_size + 0.25 && reader::is_emphasised_throughout(styles, p);
  });
}

// Lines set apart like headings (a student's own sub-headings, centred labels) keep their alignment, indent
// and size; a paragraph whose typed tab or spaces make its indent gets no first-line indent on top. Read from
// the input, before any step changes a paragraph.
void hold_placed_lines(FixContext& ctx) {
  const ooxml::Styles& styles = ctx.doc.styles();
  const std::optional<double> body_size = ctx.prof ? ctx.prof->font_size_pt : std::nullopt;
  ParaSet& set_apart = ctx.set_apart_ps;
  set_apart.clear();
  ctx.first_line_held.clear();
  for (const Paragraph& p : ctx.no_heading) {
    if (reader::is_set_apart_line(styles, p, body_size) || is_display_line(styles, p, body_size)) {
      set_apart.insert(p.element());
      ctx.first_line_held.insert(p.element());
    } else if (reader::opens_with_typed_indent(p) || holds_only_typed_blanks(p)) {
      ctx.first_line_held.insert(p.element());
    }
  }
  if (!set_apart.empty()) ctx.align_targets = without(ctx.align_targets, set_apart);
}

// Paragraphs whose indents place them and stay as the input has them: Word lists, items of an outline typed
// by hand (a label among others like it), blocks indented past the body's left edge (a List Paragraph
// without numbering, a quotation, annotations), hanging indents and code listings, which keep their spacing
// as well. Read from the input, before any step changes a paragraph.
void hold_blocks(FixContext& ctx) {
  const ooxml::Styles& styles = ctx.doc.styles();
  const std::vector<Paragraph>& paras = ctx.no_heading;
  ctx.indent_kept.clear();
  reader::BlockLooks looks(styles);
  ctx.code_ps = reader::code_lines(looks, paras);
  std::vector<char> blank(paras.size(), 1), listed(paras.size(), 0), labelled(paras.size(), 0);
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const Paragraph& p = paras[i];
    core::absorb("a paragraph that cannot be read keeps the body steps", [&] {
      const std::string text = p.text();
      blank[i] = core::py_strip(text).empty();
      if (blank[i]) return;
      listed[i] = ooxml::is_numbered(p, styles);
      labelled[i] = reader::opens_with_list_label(text);
    });
  }
  const double body_left = reader::common_left_indent_in(looks, paras, &ctx.code_ps);

  auto labelled_beside = [&](std::size_t i) {
    for (std::size_t j = i; j-- > 0;)
      if (!blank[j]) {
        if (labelled[j]) return true;
        break;
      }
    for (std::size_t j = i + 1; j < paras.size(); ++j)
      if (!blank[j]) return labelled[j] != 0;
    return false;
  };
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (blank[i]) continue;
    const Paragraph& p = paras[i];
    const bool kept = listed[i] || (labelled[i] && labelled_beside(i)) ||
                      reader::is_indented_block(looks, p, body_left) || looks.hanging(p);
    if (kept) ctx.indent_kept.insert(p.element());
  }
  ctx.indent_kept.insert(ctx.code_ps.begin(), ctx.code_ps.end());
  ctx.first_line_held.insert(ctx.indent_kept.begin(), ctx.indent_kept.end());
}

}  // namespace

ParaSet designed_front_elements(FixContext& ctx) {
  ParaSet out;
  core::absorb("a front that cannot be read is left to the steps", [&] {
    const std::vector<Paragraph>& paras = ctx.reads.paragraphs();
    std::unordered_map<const xmlNode*, std::size_t> index_of;
    for (std::size_t i = 0; i < paras.size(); ++i) index_of.emplace(paras[i].element(), i);
    auto index = [&](const xmlNode* el) -> std::optional<std::size_t> {
      auto it = index_of.find(el);
      return it == index_of.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    };
    const reader::AbstractSection& abstract = ctx.reads.abstract_section();
    const xmlNode* contents = nullptr;
    core::absorb("without a readable contents heading the front ends elsewhere",
                 [&] { contents = ctx.reads.toc_heading(); });
    // Under a chosen built-in style a cover that reads as its title page takes that style's title page;
    // a school template or a form asks nothing of a designed cover's lines beyond its own title-page
    // rules, so the body and heading steps leave the whole cover as it is.
    std::set<std::size_t> title_page;
    if (targets::spec_is_baseline(ctx.target))
      for (const xmlNode* el : ctx.tp_ps)
        if (const std::optional<std::size_t> i = index(el)) title_page.insert(*i);
    const std::optional<std::size_t> start = reader::front_matter_start(paras, abstract, contents);
    const reader::DesignedPages pages = reader::designed_front_pages(ctx.doc, paras, start, title_page);
    for (std::size_t i : pages.paras) out.insert(paras[i].element());
    out.insert(pages.tables.begin(), pages.tables.end());
  });
  return out;
}

namespace {

// The first line with text when it is set in a title style, and the lines in a title style right under it
// (the title's lines once split at its line breaks).
std::vector<std::size_t> styled_title_lines(const ooxml::Document& doc, const std::vector<Paragraph>& paras) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const bool empty = core::py_strip(paras[i].text()).empty();
    if (empty && out.empty()) continue;
    if (empty || !reader::in_title_style(doc, paras[i])) break;
    out.push_back(i);
  }
  return out;
}

// The empty paragraphs set in an author style: the spacers of an author block (IEEE's section break
// between the title and the authors' columns) space the block as its lines do, and no body step respaces
// them.
ParaSet author_block_spacers(const ooxml::Document& doc, const std::vector<Paragraph>& paras) {
  ParaSet out;
  for (const Paragraph& p : paras) {
    core::absorb("a paragraph whose style cannot be read is no spacer", [&] {
      if (!core::py_strip(p.text()).empty()) return;
      const std::optional<ooxml::Style> s = doc.paragraph_style(p);
      if (s && is_byline_style_name(core::py_lower(core::py_strip(s->name().value_or("")))))
        out.insert(p.element());
    });
  }
  return out;
}

}  // namespace

void select_fix_paragraphs(FixContext& ctx) {
  const ooxml::Document& doc = ctx.doc;
  // Nothing here edits the document: one paragraph list serves every lookup.
  const std::vector<Paragraph>& paras = ctx.reads.paragraphs();
  // A paper title recognised outside a title page keeps its own look, as the title-page block does: body
  // alignment, indent, spacing and size would make a centred 18 pt title a justified, indented body line.
  // A first line set in a title style is the title whatever its weight (IEEE's is not bold), and so are the
  // lines in that style under it.
  core::absorb("without a readable document title none is set apart", [&] {
    std::vector<std::size_t> lines;
    if (const std::optional<int> title = ctx.reads.doc_title_index()) {
      if (*title >= 0) lines.push_back(static_cast<std::size_t>(*title));
    } else {
      // One that took a heading level is the heading step's, as it was.
      lines = styled_title_lines(doc, paras);
      std::erase_if(lines, [&](std::size_t i) {
        return ctx.heading_ps ? ctx.heading_ps->contains(paras[i].element())
                              : is_heading(doc.styles(), paras[i]);
      });
    }
    for (std::size_t i : lines)
      if (i < paras.size() && !ctx.designed_ps.contains(paras[i].element()))
        ctx.tp_ps.insert(paras[i].element());
  });
  ctx.no_heading.clear();
  ctx.body_only.clear();
  select_both(ctx.reads, ctx.ref_set, ctx.heading_ps, &ctx.no_heading, &ctx.body_only);
  ctx.no_heading = without(ctx.no_heading, ctx.designed_ps);
  ctx.body_only = without(ctx.body_only, ctx.designed_ps);
  core::absorb("an author block that cannot be read is left to the body steps", [&] {
    const ParaSet spacers = author_block_spacers(doc, paras);
    ctx.no_heading = without(ctx.no_heading, spacers);
    ctx.body_only = without(ctx.body_only, spacers);
  });
  ctx.align_targets = without(ctx.no_heading, ctx.tp_ps);
  // A caption is placed by its own alignment: the body's would move a centred "Fig. 1." under a centred
  // figure flush left.
  core::absorb("without readable captions every paragraph takes the body alignment", [&] {
    ctx.align_targets = without(ctx.align_targets, ctx.reads.heading_lookalikes().captions);
  });
  // A reference heading whose centring the target sets is aligned by the reference step alone.
  if (ctx.target.reference_heading_centered) {
    ParaSet ref_heading;
    for (std::size_t i : ctx.ref_set)
      if (i < paras.size() &&
          std::find(ctx.ref_indices.begin(), ctx.ref_indices.end(), i) == ctx.ref_indices.end())
        ref_heading.insert(paras[i].element());
    ctx.align_targets = without(ctx.align_targets, ref_heading);
  }

  auto element_at = [&](std::int64_t i) -> const xmlNode* {
    return i >= 0 && static_cast<std::size_t>(i) < paras.size() ? paras[static_cast<std::size_t>(i)].element()
                                                                : nullptr;
  };
  // The abstract is located once: its body is exempt, and so is its heading when it can be read.
  const AbstractSection& abstract = ctx.reads.abstract_section();
  ParaSet abstract_ps;
  for (int i : ctx.reads.abstract_body_style_indices())
    if (const xmlNode* el = element_at(i)) abstract_ps.insert(el);

  ctx.quote_ps.clear();
  for (const Paragraph& p : ctx.body_only)
    if (is_block_quote(doc, p)) ctx.quote_ps.insert(p.element());
  if (ctx.prof) {
    for (const BlockQuoteCandidate& c : ctx.prof->block_quote_candidates) {
      if (!c.has_quote) continue;
      // A paragraph already about 0.5 in from the margin has its block-quote indent.
      if (c.left_indent_in && std::fabs(*c.left_indent_in - 0.5) <= 0.15) continue;
      if (c.idx)
        if (const xmlNode* el = element_at(*c.idx)) ctx.quote_ps.insert(el);
    }
  }

  ParaSet exempt = ctx.tp_ps;
  exempt.insert(abstract_ps.begin(), abstract_ps.end());
  exempt.insert(ctx.quote_ps.begin(), ctx.quote_ps.end());
  if (abstract.head)
    if (const xmlNode* el = element_at(*abstract.head)) exempt.insert(el);
  core::absorb("without a readable contents heading it is not exempt", [&] {
    if (const xmlNode* toc = ctx.reads.toc_heading()) exempt.insert(toc);
  });
  for (const Paragraph& p : ctx.body_only) {
    core::absorb("a paragraph whose heading shape cannot be read is not exempt", [&] {
      if (is_section_heading_line(p)) exempt.insert(p.element());
    });
  }
  ctx.indent_targets = without(ctx.body_only, exempt);
  hold_placed_lines(ctx);
  hold_blocks(ctx);
  if (!ctx.mla_opening_ps.empty()) {
    ctx.first_line_held.insert(ctx.mla_opening_ps.begin(), ctx.mla_opening_ps.end());
    std::erase_if(ctx.align_targets, [&](const Paragraph& p) {
      return ctx.mla_opening_ps.contains(p.element()) &&
             reader::effective_para_alignment(doc.styles(), p) == "center";
    });
  }

  // Paragraphs right before or after a body table keep their spacing and indent: the table gap and the
  // caption steps own them. So do the notes under a table ("Note. …", "注：…"), which keep their alignment
  // as well.
  core::absorb("a body that cannot be walked keeps every indent target", [&] {
    std::vector<xmlNode*> seq = ooxml::block_elements(doc.body());
    ParaSet adjacent;
    ParaSet notes;
    for (std::size_t i = 0; i < seq.size(); ++i) {
      if (!ooxml::xml::is(seq[i], "w:tbl")) continue;
      if (i > 0 && ooxml::xml::is(seq[i - 1], "w:p")) adjacent.insert(seq[i - 1]);
      if (i + 1 < seq.size() && ooxml::xml::is(seq[i + 1], "w:p")) adjacent.insert(seq[i + 1]);
      for (std::size_t j = i + 1; j < seq.size() && ooxml::xml::is(seq[j], "w:p"); ++j) {
        const std::string text = Paragraph(seq[j]).text();
        if (core::py_strip(text).empty()) continue;
        if (!reader::opens_with_table_note_label(text)) break;
        notes.insert(seq[j]);
      }
    }
    adjacent.insert(notes.begin(), notes.end());
    if (!adjacent.empty()) ctx.indent_targets = without(ctx.indent_targets, adjacent);
    if (!notes.empty()) ctx.align_targets = without(ctx.align_targets, notes);
  });
}

}  // namespace tess::engine::fixer
