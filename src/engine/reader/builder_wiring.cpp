// The samplers the profile builder calls: the block, front-matter and page units of the reader, each result
// copied into the profile fields it stands for.
#include <memory>

#include "engine/reader/profile_builder.hpp"
#include "ooxml/wml/document.hpp"

#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/blocks/equations.hpp"
#include "engine/reader/blocks/notes.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/blocks/table_gaps.hpp"
#include "engine/reader/blocks/tables.hpp"
#include "engine/reader/front/boilerplate.hpp"
#include "engine/reader/front/byline.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "engine/reader/front/ieee_observations.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/reader/front/page_numbers.hpp"
#include "engine/reader/front/section_layout.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"

namespace tess::engine::reader {

namespace {

void wire_front(BuilderSamplers& s) {
  s.section_columns = [](const ooxml::Section& sec) { return section_columns(sec); };
  s.section_paper_size = [](const ooxml::Section& sec) { return section_paper_size(sec); };
  s.body_section = [](const ooxml::Document& doc) { return body_section(doc); };
  s.body_section_values = body_section_values;
  s.body_section_count = [](const ooxml::Document& doc) {
    return static_cast<int>(body_sections(doc).size());
  };

  s.detect_title_page = detect_title_page;
  s.sample_title_page = [](const ooxml::Document& doc, DocumentProfile& p) { sample_title_page(doc, p); };
  s.doc_title_index = [](const ooxml::Document& doc) { return doc_title_index(doc); };

  s.sample_byline = [](const ooxml::Document& doc, DocumentProfile& p) {
    BylineSample b = sample_byline(doc);
    p.byline_size_pt = b.byline_size_pt;
    p.byline_line_count = b.byline_line_count;
  };

  s.sample_template_boilerplate = [](const ooxml::Document& doc, DocumentProfile& p) {
    p.boilerplate_hits = sample_template_boilerplate(doc);
  };
  s.sample_text_style_notes = [](const ooxml::Document& doc, DocumentProfile& p) {
    TextStyleNotes n = sample_text_style_notes(doc);
    p.citation_range_en_dash = std::move(n.citation_range_en_dash);
    p.suffix_name_comma = std::move(n.suffix_name_comma);
    p.equation_number_styles = std::move(n.equation_number_styles);
  };
  s.sample_ieee_extras = [](const ooxml::Document& doc, DocumentProfile& p) {
    IeeeObservations o = sample_ieee_extras(doc);
    p.ieee_caption_labels = std::move(o.caption_labels);
    // Only the two reference-order verdicts are kept of the caption positions.
    p.ieee_caption_position.clear();
    p.ieee_caption_position.set("figure_ref_order_ok", o.figure_ref_order_ok);
    p.ieee_caption_position.set("table_ref_order_ok", o.table_ref_order_ok);
    p.ieee_figure_ref_order = std::move(o.figure_ref_order);
    p.ieee_first_footnote = o.first_footnote;
    p.ieee_acknowledgment = o.acknowledgment;
    p.ieee_coi = o.coi;
    p.ieee_biography = o.biography;
    p.ieee_index_terms = o.index_terms;
    p.ieee_abstract_numbered_refs = std::move(o.abstract_numbered_refs);
    p.ieee_numbered_singular_heads = std::move(o.numbered_singular_heads);
  };
  s.sample_mla_apa_extras = [](const ooxml::Document& doc, DocumentProfile& p) {
    MlaApaObservations o = sample_mla_apa_extras(doc);
    p.body_title_repeat = o.body_title_repeat;
    p.numbered_body_heads = std::move(o.numbered_body_heads);
    p.author_note_index = o.author_note_index;
    p.author_note_has_superscript = o.author_note_has_superscript;
    p.first_page_left_texts = std::move(o.first_page_left_texts);
  };
  s.sample_mla_title = [](const ooxml::Document& doc, DocumentProfile& p) {
    MlaTitleSample t = sample_mla_title(doc);
    p.mla_title_index = t.index;
    p.mla_title_alignment = t.alignment;
    p.mla_title_bold = t.bold;
    p.mla_title_italic = t.italic;
    p.mla_title_certain = t.certain;
  };

  s.read_header_footer_info = read_header_footer_info;
  s.read_page_number_info = [](const ooxml::Document& doc) { return read_page_number_info(doc); };
  s.reference_starts_new_page = [](const ooxml::Styles& styles, const std::optional<ooxml::Paragraph>& prev,
                                   const std::optional<ooxml::Paragraph>& cur) {
    return reference_starts_new_page(prev, cur, &styles);
  };
  s.scan_front_matter = scan_front_matter;

  s.find_abstract_section = find_abstract_section;
  s.abstract_body_style_indices = [](const std::vector<ooxml::Paragraph>& paras,
                                     const std::vector<int>& body) {
    return abstract_body_style_indices(paras, body);
  };
  s.is_keywords_line = [](const ooxml::Paragraph& p) { return is_keywords_line(p); };
}

void wire_blocks(BuilderSamplers& s) {
  s.split_reference_soft_breaks = [](ooxml::Document& doc) { return split_reference_soft_breaks(doc); };
  s.find_reference_section = [](const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras) {
    return find_reference_section(doc, paras);
  };
  s.is_real_ref_entry = [](const std::vector<ooxml::Paragraph>& paras, std::size_t i) {
    return is_real_ref_entry(paras, i);
  };
  s.toc_entry_level = [](const ooxml::Styles& styles, const ooxml::Paragraph& p) {
    return toc_entry_level(styles, p);
  };
  s.is_toc_heading = [](const ooxml::Styles& styles, const ooxml::Paragraph& p) {
    return is_toc_heading(styles, p);
  };
  s.table_gap_samples = table_gap_samples;
  s.iter_table_paragraphs = [](const ooxml::Document& doc) { return iter_table_paragraphs(doc); };
  s.sample_table_lines = [](const ooxml::Document& doc, DocumentProfile& p) {
    p.table_line_states = sample_table_lines(doc);
  };
  s.sample_equations = [](const ooxml::Document& doc, DocumentProfile& p) {
    p.equation_samples = sample_equations(doc);
  };
  s.sample_caption_typography = [](const ooxml::Document& doc, DocumentProfile& p) {
    CaptionTypographySample c = sample_caption_typography(doc);
    p.caption_label_bold = c.caption_label_bold;
    p.caption_title_italic = c.caption_title_italic;
    p.caption_typography_count = c.count;
  };
  s.sample_captions = [](const ooxml::Document& doc, DocumentProfile& p) { sample_captions(doc, p); };
  s.sample_toc = [](const ooxml::Document& doc, DocumentProfile& p) { sample_toc(doc, p); };
  s.sample_notes = [](const ooxml::Document& doc, DocumentProfile& p) { sample_notes(doc, p); };
}

BuilderSamplers make_default_samplers() {
  BuilderSamplers s;
  wire_front(s);
  wire_blocks(s);
  return s;
}

}  // namespace

const BuilderSamplers& default_builder_samplers() {
  static const BuilderSamplers samplers = make_default_samplers();
  return samplers;
}

}  // namespace tess::engine::reader
