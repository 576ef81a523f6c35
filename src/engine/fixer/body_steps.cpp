#include "engine/fixer/body_steps.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <variant>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/checker/grading.hpp"
#include "engine/fixer/formatters/abstract_heading.hpp"
#include "engine/fixer/formatters/body_text.hpp"
#include "engine/fixer/formatters/captions.hpp"
#include "engine/fixer/formatters/contents_quotes.hpp"
#include "engine/fixer/formatters/mla_title.hpp"
#include "engine/fixer/formatters/page_breaks.hpp"
#include "engine/fixer/formatters/page_setup.hpp"
#include "engine/fixer/paragraph_sets.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

using reader::is_caption_paragraph;
using targets::PageMap;

namespace {

using core::Value;
using ooxml::Paragraph;

// The page-settings steps do nothing for a target without page settings, whatever the findings ask.
bool page_step(const FixContext& ctx, std::string_view dim) {
  return !ctx.page().empty() && ctx.wants(dim);
}

void record_page_value(FixContext& ctx, std::string_view key, std::string_view page_key) {
  ctx.record(key, page_get(ctx.page(), page_key));
}

// The body dimensions that a kind of paragraph may have a rule of its own for.
enum class BodyDim { Font, Size, LineSpacing, Alignment, FirstLineIndent, SpaceBefore, SpaceAfter };

template <class T>
bool has_rule(const FixContext& ctx, const std::optional<T>& own, const std::optional<T>& spec_value) {
  return own.has_value() || (spec_value.has_value() && targets::spec_is_baseline(ctx.target));
}

void add_index(ParaSet& out, const std::vector<Paragraph>& paras, std::int64_t i) {
  if (i >= 0 && static_cast<std::size_t>(i) < paras.size())
    out.insert(paras[static_cast<std::size_t>(i)].element());
}

// The paragraphs whose own step writes `dim` because the target gives their kind a rule for it (captions,
// reference entries and heading, display equations, the abstract heading and body, the keywords line, the
// title): a body step writing the body's value too would undo a compliant paragraph whose own step does not
// run, or flip it on every fix.
ParaSet own_rule_paragraphs(const FixContext& ctx, BodyDim dim) {
  const targets::TargetProfile& t = ctx.target;
  const targets::StyleSpec& sp = ctx.spec;
  ParaSet out;
  core::absorb("paragraphs whose kind cannot be read are left to the body steps", [&] {
    const std::vector<Paragraph>& paras = ctx.reads.paragraphs();
    bool captions = dim == BodyDim::FirstLineIndent;  // a caption is never indented as body text
    bool equations = false;
    bool entries = false;
    switch (dim) {
      case BodyDim::Font:
        equations = t.equation_font_family && !t.equation_font_family->empty();
        entries = t.reference_font_family && !t.reference_font_family->empty();
        break;
      case BodyDim::Size:
        equations = t.equation_size_pt.has_value();
        entries = has_rule(ctx, t.reference_size_pt, sp.reference_font_size_pt);
        break;
      case BodyDim::LineSpacing:
        captions = has_rule(ctx, t.caption_line_spacing, sp.caption_line_spacing);
        equations = t.equation_line_spacing.has_value();
        entries = t.reference_line_spacing.has_value();
        break;
      case BodyDim::SpaceBefore:
        captions = t.caption_space_before_pt.has_value();
        equations = t.equation_space_before_pt.has_value();
        break;
      case BodyDim::SpaceAfter:
        captions = t.caption_space_after_pt.has_value();
        equations = t.equation_space_after_pt.has_value();
        break;
      default:
        break;
    }
    if (entries)
      for (std::size_t i : ctx.ref_indices) add_index(out, paras, static_cast<std::int64_t>(i));
    if (captions || equations) {
      for (const Paragraph& p : ctx.no_heading) {
        core::absorb("a paragraph whose kind cannot be read is body text", [&] {
          if ((captions && is_caption_paragraph(ctx.doc, p)) || (equations && ooxml::is_display_equation(p)))
            out.insert(p.element());
        });
      }
    }
    // The front-matter labels take the abstract heading's look: no body alignment, no indent under it.
    if ((dim == BodyDim::Alignment || dim == BodyDim::FirstLineIndent) &&
        has_rule(ctx, t.abstract_heading_alignment, sp.abstract_heading_alignment))
      for (const Paragraph& label : front_matter_labels(ctx)) out.insert(label.element());
    if (dim == BodyDim::Alignment) {
      if (has_rule(ctx, t.reference_heading_centered, sp.reference_heading_centered))
        for (std::size_t i : ctx.ref_set)
          if (std::find(ctx.ref_indices.begin(), ctx.ref_indices.end(), i) == ctx.ref_indices.end())
            add_index(out, paras, static_cast<std::int64_t>(i));
      std::optional<int> head = ctx.reads.abstract_section().head;
      if (!head && targets::own_abstract_heading_rule(t))
        head = reader::find_lone_abstract_heading(ctx.doc.styles(), paras);
      if (head && has_rule(ctx, t.abstract_heading_alignment, sp.abstract_heading_alignment))
        add_index(out, paras, *head);
      if (has_rule(ctx, t.abstract_alignment, sp.abstract_alignment))
        for (int i : ctx.reads.abstract_body_style_indices()) add_index(out, paras, i);
    }
    if (dim == BodyDim::FirstLineIndent && has_rule(ctx, t.keywords_indent_in, sp.keywords_indent_in)) {
      for (int i : ctx.reads.abstract_section().body)
        if (i >= 0 && static_cast<std::size_t>(i) < paras.size() &&
            reader::is_keywords_line(paras[static_cast<std::size_t>(i)]))
          add_index(out, paras, i);
    }
    if (dim == BodyDim::Font && t.title_page_title_font && !t.title_page_title_font->empty())
      out.insert(ctx.tp_ps.begin(), ctx.tp_ps.end());
  });
  return out;
}

std::vector<Paragraph> without(const std::vector<Paragraph>& paras, const ParaSet& skip) {
  if (skip.empty()) return paras;
  std::vector<Paragraph> out;
  for (const Paragraph& p : paras)
    if (!skip.contains(p.element())) out.push_back(p);
  return out;
}

// Blank lines keep the spacing they have: given the body's double spacing, a run of them fills whole pages,
// and a line holding only a page break no longer fits at the foot of the page it ends. So does the empty
// paragraph that ends a section: spaced like the body it only grows the blank line before the break.
std::vector<Paragraph> without_empty_lines(std::vector<Paragraph> paras) {
  std::erase_if(paras, [](const Paragraph& p) {
    return reader::para_is_empty_line(p) || reader::para_is_empty_section_end(p) ||
           is_page_break_line(p.element());
  });
  return paras;
}

// A paragraph with nothing to print, a blank line or the empty paragraph that ends a section, shows no
// alignment or indent: writing them would report a change nobody sees.
std::vector<Paragraph> without_unprinted(std::vector<Paragraph> paras) {
  std::erase_if(paras, [](const Paragraph& p) {
    if (reader::para_is_empty_line(p)) return true;
    if (!core::py_strip(p.text()).empty()) return false;
    for (const xmlNode* r : ooxml::xml::descendants(p.element(), "w:r"))
      for (const char* shown : {"w:drawing", "w:pict", "w:object", "w:fldChar", "w:sym", "w:tab", "w:ptab"})
        if (ooxml::xml::first_child(r, shown) != nullptr) return false;
    for (const char* shown : {"m:oMath", "w:fldSimple"})
      if (!ooxml::xml::descendants(p.element(), shown).empty()) return false;
    return true;
  });
  return paras;
}

std::vector<Paragraph> without_own(const FixContext& ctx, const std::vector<Paragraph>& paras, BodyDim dim) {
  return without(paras, own_rule_paragraphs(ctx, dim));
}

// Captions, the abstract body, the title page, lines set apart like headings and reference entries with a
// size of their own take their size from their own steps: the body size would make a compliant 9 pt abstract
// or 10 pt caption wrong.
std::vector<Paragraph> body_size_targets(const FixContext& ctx) {
  ParaSet own_size = ctx.tp_ps;
  // A sub-heading set apart by its larger type keeps it: the body size would flatten the paper's hierarchy.
  own_size.insert(ctx.set_apart_ps.begin(), ctx.set_apart_ps.end());
  const std::vector<Paragraph>& paras = ctx.reads.paragraphs();
  for (int i : ctx.reads.abstract_body_style_indices())
    if (i >= 0 && static_cast<std::size_t>(i) < paras.size())
      own_size.insert(paras[static_cast<std::size_t>(i)].element());
  own_size.merge(own_rule_paragraphs(ctx, BodyDim::Size));
  std::vector<Paragraph> out;
  for (const Paragraph& p : ctx.no_heading) {
    if (own_size.contains(p.element())) continue;
    bool caption = false;
    core::absorb("a paragraph whose caption test cannot be read counts as body text",
                 [&] { caption = is_caption_paragraph(ctx.doc, p); });
    if (!caption) out.push_back(p);
  }
  return out;
}

// A first-line indent counted in characters (w:firstLineChars, w:hangingChars) is as wide as the paragraph's
// type, so a new body size would move it: two characters print 0.44" at 16 pt but 0.33" at 12 pt, and the
// check of the copy would read an indent that neither the input nor the fix set. The size step keeps the
// width each one printed at, in twips.
struct CharIndent {
  Paragraph para;
  double width_pt;
};

// The width an indent in characters prints at, in points; nullopt for one in twips.
std::optional<double> char_indent_pt(const ooxml::Styles& styles, const Paragraph& p) {
  const std::optional<double> chars = reader::first_line_indent_chars(styles, p);
  if (!chars) return std::nullopt;
  return *chars * reader::font_size_hint(styles, p).value_or(12.0);
}

std::vector<CharIndent> own_char_indents(const FixContext& ctx, const std::vector<Paragraph>& paras) {
  std::vector<CharIndent> out;
  const ooxml::Styles& styles = ctx.doc.styles();
  for (const Paragraph& p : paras) {
    core::absorb("an indent that cannot be read is left as it is", [&] {
      // Only the paragraph's own: a twips value written over a style's count in characters would not win.
      const xmlNode* ind = ooxml::xml::child_path(p.element(), {"w:pPr", "w:ind"});
      if (ind == nullptr ||
          !(ooxml::xml::attr(ind, "w:firstLineChars") || ooxml::xml::attr(ind, "w:hangingChars")))
        return;
      if (const std::optional<double> w = char_indent_pt(styles, p)) out.push_back({p, *w});
    });
  }
  return out;
}

void keep_indent_widths(const FixContext& ctx, const std::vector<CharIndent>& indents) {
  const ooxml::Styles& styles = ctx.doc.styles();
  for (const CharIndent& c : indents) {
    core::absorb("an indent that cannot be written stays in characters", [&] {
      const std::optional<double> now = char_indent_pt(styles, c.para);
      if (now && std::fabs(*now - c.width_pt) < 1e-9) return;
      ooxml::update_first_line_indent(c.para, ooxml::Length::points(c.width_pt));
    });
  }
}

// The lines of a cover page keep their own spacing where the target's would carry them past the page's end (a
// cover of large type, double-spaced, runs onto page 2): the paragraphs of [begin, end), measured as they stand
// and at the wanted multiple. Gives the paragraphs to keep.
ParaSet overflowing_cover(const FixContext& ctx, const ParaSet& targets, std::size_t begin, std::size_t end,
                          double want) {
  const std::vector<Paragraph>& paras = ctx.reads.paragraphs();
  const ooxml::Styles& styles = ctx.doc.styles();
  const double width = reader::first_text_width_pt(ctx.doc), page = reader::first_text_height_pt(ctx.doc);
  double now = 0, wanted = 0;
  ParaSet cover;
  for (std::size_t i = begin; i < end && i < paras.size(); ++i) {
    const double h = reader::paragraph_height_pt(styles, paras[i], width);
    now += h;
    if (!targets.contains(paras[i].element())) {
      wanted += h;
      continue;
    }
    cover.insert(paras[i].element());
    // Measured on a detached copy: the paper itself is not touched here.
    const std::unique_ptr<xmlNode, decltype(&xmlFreeNode)> copy(xmlCopyNode(paras[i].element(), 1),
                                                                &xmlFreeNode);
    if (!copy) return {};
    ooxml::Paragraph spaced(copy.get());
    ooxml::update_line_spacing_multiple(spaced, want);
    wanted += reader::paragraph_height_pt(styles, spaced, width);
  }
  if (wanted > now && wanted * reader::PRINTED_LINE_FACTOR > page) return cover;
  return {};
}

// The pages of the front matter that a break ends and whose every printed line is centred, a second title
// page inside the cover: [begin, end) of each, up to the first heading.
std::vector<std::pair<std::size_t, std::size_t>> centred_front_pages(const FixContext& ctx) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  const std::vector<Paragraph>& paras = ctx.reads.paragraphs();
  const ooxml::Styles& styles = ctx.doc.styles();
  std::size_t begin = 0;
  bool centred = true, printed = false;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const Paragraph& p = paras[i];
    if (i > begin && (reader::para_begins_page(p) || reader::para_page_break_before(p, &styles))) {
      if (centred && printed) out.emplace_back(begin, i);
      begin = i;
      centred = true;
      printed = false;
    }
    if (ctx.heading_ps ? ctx.heading_ps->contains(p.element()) : reader::is_heading(styles, p)) break;
    if (reader::para_is_empty_line(p) || core::py_strip(p.text()).empty()) continue;
    printed = true;
    centred = centred && reader::effective_para_alignment(styles, p) == "center";
  }
  return out;
}

// The lines of the centred cover pages of the front matter that the target's line spacing would carry onto
// the next page; with inner_only, those of the pages after page 1 and the title page. Such an inner page has
// no spacing steps of its own: its lines keep their line spacing and the space above and below them, as the
// paper has them.
ParaSet cover_page_lines(const FixContext& ctx, const ParaSet& targets, double want, bool inner_only) {
  ParaSet keep;
  core::absorb("a cover page that cannot be measured takes the target's spacing", [&] {
    const std::optional<reader::TitlePageStructure>& tp = ctx.reads.title_page();
    const std::size_t title_end = tp && tp->page_end ? static_cast<std::size_t>(*tp->page_end) + 1 : 0;
    for (const auto& [begin, end] : centred_front_pages(ctx))
      if (!inner_only || (begin > 0 && begin >= title_end))
        keep.merge(overflowing_cover(ctx, targets, begin, end, want));
  });
  return keep;
}

// The title page's lines, and those of any other cover page of the front matter, keep their own spacing where
// the target's would carry them onto the next page.
void keep_cover_spacing(const FixContext& ctx, std::vector<Paragraph>& out, double want) {
  core::absorb("a first page that cannot be measured takes the target's spacing", [&] {
    ParaSet targets;
    for (const Paragraph& p : out) targets.insert(p.element());
    ParaSet keep = cover_page_lines(ctx, targets, want, false);
    const std::optional<reader::TitlePageStructure>& tp = ctx.reads.title_page();
    if (tp && tp->page_end)
      keep.merge(overflowing_cover(ctx, targets, 0, static_cast<std::size_t>(*tp->page_end) + 1, want));
    if (!keep.empty()) out = without(out, keep);
  });
}

// Paragraphs open to the line-spacing step before any cover keeps its spacing.
std::vector<Paragraph> line_spacing_open(const FixContext& ctx);

// The lines of inner cover pages that keep their spacing, for the space steps.
ParaSet inner_cover_held(const FixContext& ctx) {
  const Value want = page_get(ctx.page(), "line_spacing");
  if (want.is_none()) return {};
  ParaSet targets;
  for (const Paragraph& p : line_spacing_open(ctx)) targets.insert(p.element());
  return cover_page_lines(ctx, targets, checker::as_float(want), true);
}

std::vector<Paragraph> line_spacing_open(const FixContext& ctx) {
  std::vector<Paragraph> out = ctx.no_heading;
  ParaSet seen;
  for (const Paragraph& p : out) seen.insert(p.element());
  const std::vector<Paragraph>& paras = ctx.reads.paragraphs();
  std::unordered_map<const xmlNode*, std::size_t> index_of;
  for (std::size_t i = 0; i < paras.size(); ++i) index_of.emplace(paras[i].element(), i);
  std::vector<std::size_t> extra;
  for (const xmlNode* el : ctx.tp_ps)
    if (auto it = index_of.find(el); it != index_of.end()) extra.push_back(it->second);
  std::sort(extra.begin(), extra.end());
  if (ctx.prof && ctx.prof->doc_title_index) {
    const int i = *ctx.prof->doc_title_index;
    if (i >= 0 && static_cast<std::size_t>(i) < paras.size()) extra.push_back(static_cast<std::size_t>(i));
  }
  // A designed cover keeps its own spacing, its title page's lines included.
  for (std::size_t i : extra)
    if (!ctx.designed_ps.contains(paras[i].element()) && seen.insert(paras[i].element()).second)
      out.push_back(paras[i]);
  // A code listing keeps its spacing: double-spaced code doubles its pages. A paragraph that holds only a
  // picture keeps its own single spacing or more: a multiple stretches the picture's line by the picture's
  // height, so 1.5 lines pushes its caption onto the next page (an exact height, which cuts the picture,
  // takes the body's). One that holds a picture beside text is never given less than single spacing (IEEE's
  // 0.95 lines): it prints the picture with its top cut off.
  out = without_empty_lines(without(without_own(ctx, out, BodyDim::LineSpacing), ctx.code_ps));
  const ooxml::Styles& styles = ctx.doc.styles();
  std::erase_if(out, [&](const Paragraph& p) {
    if (!ooxml::is_drawing_only(p)) return false;
    const LineSpacing own = effective_line_spacing(styles, p);
    const double* m = std::get_if<double>(&own);
    return std::holds_alternative<std::monostate>(own) || (m && *m >= 1.0);
  });
  const Value want = page_get(ctx.page(), "line_spacing");
  if (!want.is_none() && checker::as_float(want) < 1.0)
    std::erase_if(out, [](const Paragraph& p) { return ooxml::holds_picture(p); });
  return out;
}

}  // namespace

std::vector<Paragraph> line_spacing_targets(const FixContext& ctx) {
  std::vector<Paragraph> out = line_spacing_open(ctx);
  const Value want = page_get(ctx.page(), "line_spacing");
  if (!want.is_none()) keep_cover_spacing(ctx, out, checker::as_float(want));
  return out;
}

void step_margins(FixContext& ctx) {
  if (!page_step(ctx, "margins")) return;
  const bool columns = ctx.wants("columns") && ctx.target.columns.value_or(1) >= 2;
  MarginsKept kept;
  if (!apply_margins(ctx.doc, ctx.page(), columns, &kept)) return;
  record_page_value(ctx, "margins", "margin_top_in");
  // The line must not say the whole paper took the target's margins when its cover or front pages kept
  // theirs.
  if (kept.any()) {
    std::string key;
    for (const auto& [on, part] : {std::pair{kept.cover, "cover"}, std::pair{kept.front_pages, "front_pages"},
                                   std::pair{kept.drawn_pages, "drawn_pages"}})
      if (on) key += (key.empty() ? "" : "_and_") + std::string(part);
    ctx.record("margins_kept", Value(key));
  }
}

void step_font_and_size(FixContext& ctx) {
  if (ctx.page().empty() || !(ctx.wants("font") || ctx.wants("font_size"))) return;
  const Value want_font = ctx.wants("font") ? page_get(ctx.page(), "font_family") : Value();
  const Value want_size = ctx.wants("font_size") ? page_get(ctx.page(), "font_size_pt") : Value();
  if (!core::py_truth(want_font) && want_size.is_none()) return;
  bool changed = false;
  if (core::py_truth(want_font)) {
    PageMap fonts;
    fonts.set("font_family", want_font);
    // Code keeps its typewriter face, and a contents heading set apart by its type (a 16 pt 黑体 "目录")
    // keeps the face a heading has: the body's would set it as a body line.
    ParaSet own_face = ctx.code_ps;
    core::absorb("without a readable contents heading none keeps its face", [&] {
      if (const xmlNode* toc = ctx.reads.toc_heading(); toc != nullptr && ctx.set_apart_ps.contains(toc))
        own_face.insert(toc);
    });
    changed |= apply_font_and_size(
        fonts, without(without_own(ctx, ctx.no_heading, BodyDim::Font), own_face), &ctx.doc.styles());
  }
  if (!want_size.is_none()) {
    PageMap sizes;
    sizes.set("font_size_pt", want_size);
    const std::vector<Paragraph> sized = body_size_targets(ctx);
    const std::vector<CharIndent> indents = own_char_indents(ctx, sized);
    changed |= apply_font_and_size(sizes, sized);
    keep_indent_widths(ctx, indents);
  }
  if (!changed) return;
  ctx.doc.mark_dirty();
  if (core::py_truth(want_font)) ctx.record("font_family", want_font);
  if (!want_size.is_none()) ctx.record("font_size_pt", want_size);
}

void step_line_spacing(FixContext& ctx) {
  if (!page_step(ctx, "line_spacing")) return;
  if (!apply_line_spacing(ctx.page(), line_spacing_targets(ctx), ctx.doc.styles())) return;
  ctx.doc.mark_dirty();
  record_page_value(ctx, "line_spacing", "line_spacing");
}

void step_alignment(FixContext& ctx) {
  if (!page_step(ctx, "alignment")) return;
  if (!apply_alignment(ctx.page(),
                       without_unprinted(without_own(ctx, ctx.align_targets, BodyDim::Alignment))))
    return;
  ctx.doc.mark_dirty();
  record_page_value(ctx, "body_alignment", "body_alignment");
}

namespace {

// A paragraph centred when the indent step runs (the alignment step has run) gets no first-line indent: it
// would sit off centre.
std::vector<Paragraph> without_centred(const FixContext& ctx, std::vector<Paragraph> paras) {
  const ooxml::Styles& styles = ctx.doc.styles();
  std::erase_if(paras,
                [&](const Paragraph& p) { return reader::effective_para_alignment(styles, p) == "center"; });
  return paras;
}

}  // namespace

void step_first_line_indent(FixContext& ctx) {
  if (!page_step(ctx, "first_line_indent")) return;
  if (!apply_first_line_indent(ctx.page(),
                               without_unprinted(without_centred(
                                   ctx, without_own(ctx, without(ctx.indent_targets, ctx.first_line_held),
                                                    BodyDim::FirstLineIndent))),
                               ctx.doc.styles()))
    return;
  ctx.doc.mark_dirty();
  record_page_value(ctx, "first_line_indent_in", "first_line_indent_in");
}

void step_space_after(FixContext& ctx) {
  if (!page_step(ctx, "space_after")) return;
  if (!apply_space_after(ctx.page(),
                         without(without_empty_lines(without(
                                     without_own(ctx, ctx.indent_targets, BodyDim::SpaceAfter), ctx.code_ps)),
                                 inner_cover_held(ctx))))
    return;
  ctx.doc.mark_dirty();
  record_page_value(ctx, "space_after_pt", "space_after_pt");
}

void step_space_before(FixContext& ctx) {
  if (!page_step(ctx, "space_before")) return;
  if (!apply_space_before(ctx.page(),
                          without(without_empty_lines(without(
                                      without_own(ctx, ctx.indent_targets, BodyDim::SpaceBefore), ctx.code_ps)),
                                  inner_cover_held(ctx))))
    return;
  ctx.doc.mark_dirty();
  record_page_value(ctx, "space_before_pt", "space_before_pt");
}

void step_header_distance(FixContext& ctx) {
  if (!page_step(ctx, "header_distance")) return;
  if (apply_header_distance(ctx.doc, ctx.page()))
    record_page_value(ctx, "header_distance_in", "header_distance_in");
}

void step_block_quote(FixContext& ctx) {
  if (!page_step(ctx, "block_quote") || ctx.quote_ps.empty()) return;
  std::vector<Paragraph> quotes;
  for (const Paragraph& p : ctx.body_only)
    if (ctx.quote_ps.contains(p.element())) quotes.push_back(p);
  // The left indent the block-quote formatter writes, in inches.
  if (apply_block_quote_indent(ctx.doc, quotes)) ctx.record("block_quote_indent_in", 0.5);
}

void step_mla_title(FixContext& ctx) {
  const bool clear_bold = ctx.wants("mla_title_bold");
  const bool clear_italic = ctx.wants("mla_title_italic");
  if (!(clear_bold || clear_italic) || !ctx.prof || !ctx.prof->mla_title.index ||
      !ctx.prof->mla_title.certain)
    return;
  MlaTitleResult r = apply_mla_title_format(ctx.doc, *ctx.prof->mla_title.index, clear_bold, clear_italic);
  if (r.changed) ctx.record("mla_title_format", r.to_value());
}

void step_caption_typography(FixContext& ctx) {
  const bool label_bold = ctx.wants("caption_label_bold");
  const bool title_italic = ctx.wants("caption_title_italic");
  if (!(label_bold || title_italic)) return;
  CaptionTypographyResult r = apply_caption_typography(ctx.doc, label_bold, title_italic);
  if (r.changed) ctx.record("caption_typography", r.to_value());
}

void step_columns(FixContext& ctx) {
  if (!ctx.wants("columns")) return;
  if (apply_columns(ctx.doc, ctx.target)) ctx.record("columns", core::opt_value(ctx.target.columns));
}

void step_paper_size(FixContext& ctx) {
  if (!ctx.wants("paper_size")) return;
  if (apply_paper_size(ctx.doc, ctx.target)) ctx.record("paper_size", core::opt_value(ctx.target.paper_size));
}

}  // namespace tess::engine::fixer
