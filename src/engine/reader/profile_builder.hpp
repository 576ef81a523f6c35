// The profile builder: one pass over an opened document that fills a new DocumentProfile.
//
// The pass measures the body itself and calls the block, front-matter and page samplers through a table of
// injectable steps (BuilderSamplers), so that a test can make any one of them fail and see how far the
// failure reaches. A sampler returns its own record, which the profile holds as one member; an empty step
// counts as "nothing found": its record keeps its defaults.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <libxml/tree.h>

#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/blocks/table_gaps.hpp"
#include "engine/reader/front/designed_pages.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "engine/reader/front/page_numbers.hpp"
#include "engine/reader/front/section_layout.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/reader/profile.hpp"

namespace tess::ooxml {
class Document;
class Paragraph;
class Section;
class Styles;
}  // namespace tess::ooxml

namespace tess::engine::reader {

// A sampler that measures one record of the profile.
template <class Record>
using Sampler = std::function<Record(const ooxml::Document&)>;

// The samplers and locators of the other reader units, as the pass calls them.
struct BuilderSamplers {
  // Page set-up
  std::function<int(const ooxml::Section&)> section_columns;
  std::function<std::optional<std::string>(const ooxml::Section&)> section_paper_size;
  std::function<xmlNode*(const ooxml::Document&)> body_section;
  std::function<BodySectionValues(const xmlNode*)> body_section_values;
  std::function<int(const ooxml::Document&)> body_section_count;

  // Reference list: the in-memory split of entries that hold soft line breaks (returns paragraphs added),
  // then the locator over the paragraphs listed after it.
  std::function<int(ooxml::Document&)> split_reference_soft_breaks;
  std::function<ReferenceSection(const ooxml::Document&, const std::vector<ooxml::Paragraph>&)>
      find_reference_section;
  std::function<bool(const std::vector<ooxml::Paragraph>&, std::size_t)> is_real_ref_entry;

  // Title page and document title
  std::function<std::optional<TitlePageStructure>(const ooxml::Document&)> detect_title_page;
  Sampler<TitlePageSample> sample_title_page;
  std::function<std::optional<int>(const ooxml::Document&)> doc_title_index;

  // Contents lines (body selection)
  std::function<std::optional<int>(const ooxml::Styles&, const ooxml::Paragraph&)> toc_entry_level;
  std::function<bool(const ooxml::Styles&, const ooxml::Paragraph&)> is_toc_heading;
  // Captions: the fix never indents them, so they do not speak for the body's first-line indent
  std::function<bool(const ooxml::Styles&, const ooxml::Paragraph&)> is_caption_paragraph;
  // The contents heading and the captions, never heading candidates (heading formats)
  std::function<HeadingLookalikes(const ooxml::Document&)> heading_lookalikes;

  // Tables
  std::function<TableGapResult(const ooxml::Document&)> table_gap_samples;
  // The tables of the designed front pages, with the title page the body selection found
  std::function<DesignedFrontTables(const ooxml::Document&, const std::optional<TitlePageStructure>&)>
      designed_front_tables;
  std::function<std::vector<ooxml::Paragraph>(const ooxml::Document&)> iter_table_paragraphs;

  // The nine guarded samplers, in the order they run; each measures its own record.
  Sampler<std::vector<TableLineState>> sample_table_lines;
  Sampler<std::vector<EquationSample>> sample_equations;
  Sampler<BylineSample> sample_byline;
  Sampler<std::vector<BoilerplateHit>> sample_template_boilerplate;
  Sampler<TextStyleNotes> sample_text_style_notes;
  Sampler<IeeeObservations> sample_ieee_extras;
  Sampler<MlaApaObservations> sample_mla_apa_extras;
  Sampler<MlaTitleSample> sample_mla_title;
  Sampler<CaptionTypographySample> sample_caption_typography;

  // Running head, page number, new-page evidence, front-matter labels
  std::function<HeaderSummary(const ooxml::Document&)> read_header_footer_info;
  std::function<PageNumberInfo(const ooxml::Document&)> read_page_number_info;
  std::function<bool(const ooxml::Styles&, const std::optional<ooxml::Paragraph>&,
                     const std::optional<ooxml::Paragraph>&)>
      reference_starts_new_page;
  std::function<FrontMatterLabels(const ooxml::Styles&, const std::vector<ooxml::Paragraph>&)>
      scan_front_matter;

  // Abstract and keywords
  std::function<AbstractSection(const ooxml::Styles&, const std::vector<ooxml::Paragraph>&)>
      find_abstract_section;
  std::function<std::vector<int>(const std::vector<ooxml::Paragraph>&, const std::vector<int>&)>
      abstract_body_style_indices;
  std::function<bool(const ooxml::Paragraph&)> is_keywords_line;
  std::function<std::optional<int>(const ooxml::Styles&, const std::vector<ooxml::Paragraph>&)>
      find_lone_abstract_heading;

  // Captions, contents, notes
  Sampler<CaptionSample> sample_captions;
  Sampler<ContentsSample> sample_toc;
  Sampler<NoteCounts> sample_notes;
};

// The samplers of this build of the reader.
const BuilderSamplers& default_builder_samplers();

// Splits the body's soft line breaks first (an in-memory edit that is never saved), reads the comments, and
// then measures the document. A step that fails inside its own guard leaves its record or fields at their
// defaults; an unguarded step lets its error through to the caller.
DocumentProfile build_document_profile(ooxml::Document& doc);
// The same pass over the given samplers (tests use it to make one of them fail).
DocumentProfile build_document_profile(ooxml::Document& doc, const BuilderSamplers& samplers);

}  // namespace tess::engine::reader
