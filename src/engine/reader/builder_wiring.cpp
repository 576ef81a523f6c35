// The samplers the profile builder calls: the block, front-matter and page units of the reader.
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
#include "engine/reader/front/designed_pages.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "engine/reader/front/ieee_observations.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/reader/front/page_numbers.hpp"
#include "engine/reader/front/section_layout.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"

namespace tess::engine::reader {

namespace {

// Fills the front-matter and page slots of `s`, each with a function directly or with a lambda
// that captures nothing. A lambda passes just the arguments it lists, so any further parameter of
// the function keeps its default. The bare name inside a lambda, such as section_columns, finds
// the free function and not the slot being set, which is reachable only through `s`, so the call
// does not loop back on itself.
void wire_front(BuilderSamplers& s) {
  s.section_columns = [](const ooxml::Section& sec) { return section_columns(sec); };
  s.section_paper_size = [](const ooxml::Section& sec) { return section_paper_size(sec); };
  s.body_section = [](const ooxml::Document& doc) { return body_section(doc); };
  s.body_section_values = body_section_values;
  // The slot gives the length of the body_sections list as an int; the cast spells out the
  // narrowing from the container's size type.
  s.body_section_count = [](const ooxml::Document& doc) {
    return static_cast<int>(body_sections(doc).size());
  };

  s.detect_title_page = detect_title_page;
  s.sample_title_page = sample_title_page;
  s.doc_title_index = [](const ooxml::Document& doc) { return doc_title_index(doc); };

  s.sample_byline = sample_byline;
  s.sample_template_boilerplate = sample_template_boilerplate;
  s.sample_text_style_notes = sample_text_style_notes;
  s.sample_ieee_extras = sample_ieee_extras;
  s.sample_mla_apa_extras = sample_mla_apa_extras;
  s.sample_mla_title = sample_mla_title;

  s.read_header_footer_info = read_header_footer_info;
  s.read_page_number_info = [](const ooxml::Document& doc) { return read_page_number_info(doc); };
  // The argument order differs on the two sides: the slot takes the styles first and by reference,
  // the function takes them last and by pointer. Both paragraphs are optional and are passed on as
  // they come, absent or not, with the previous one before the current one.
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
  s.find_lone_abstract_heading = find_lone_abstract_heading;
}

// Fills the slots for references, contents, captions, tables, equations and notes. It sets no slot
// that wire_front sets, so neither function overwrites the other's work.
void wire_blocks(BuilderSamplers& s) {
  // This lambda takes the document by non-const reference, unlike the others here, so paragraph
  // lists or indices taken before the call should not be assumed to hold after it.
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
  s.is_caption_paragraph = [](const ooxml::Styles& styles, const ooxml::Paragraph& p) {
    return is_caption_paragraph(styles, p);
  };
  s.heading_lookalikes = heading_lookalikes;
  s.table_gap_samples = table_gap_samples;
  s.designed_front_tables = designed_front_tables;
  s.iter_table_paragraphs = [](const ooxml::Document& doc) { return iter_table_paragraphs(doc); };
  // Layout tables give no record but still count in the index: if the second of three body tables
  // is one, and the others have two or more rows, the records carry 1 and 3.
  s.sample_table_lines = sample_table_lines;
  s.sample_equations = sample_equations;
  s.sample_caption_typography = sample_caption_typography;
  s.sample_captions = sample_captions;
  s.sample_toc = sample_toc;
  s.sample_notes = sample_notes;
}

// Builds the set by value; the order of the two calls does not matter, since they fill different
// slots. A new slot must be assigned in one of them, or it keeps whatever its own default is.
BuilderSamplers make_default_samplers() {
  BuilderSamplers s;
  wire_front(s);
  wire_blocks(s);
  return s;
}

}  // namespace

const BuilderSamplers& default_builder_samplers() {
  // Built on the first call and then shared by every caller; the language makes this
  // initialisation run once even when threads race to it. The reference stays valid until static
  // objects are destroyed at program exit.
  static const BuilderSamplers samplers = make_default_samplers();
  return samplers;
}

}  // namespace tess::engine::reader
