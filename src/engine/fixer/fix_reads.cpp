#include "engine/fixer/fix_reads.hpp"

#include "engine/fixer/formatters/contents_quotes.hpp"
#include "engine/fixer/paragraph_sets.hpp"

namespace tess::engine::fixer {

const std::vector<ooxml::Paragraph>& FixReads::paragraphs() {
  return paragraphs_.get([&] { return doc_.paragraphs(); });
}

const ParaSet& FixReads::generated_lists() {
  return generated_.get([&] { return generated_list_paragraphs(doc_, paragraphs()); });
}

std::optional<int> FixReads::doc_title_index() {
  return title_index_.get([&] { return reader::doc_title_index(doc_); });
}

const std::optional<reader::TitlePageStructure>& FixReads::title_page() {
  return title_page_.get([&] { return reader::detect_title_page(doc_); });
}

const ParaSet& FixReads::bylines() {
  return bylines_.get([&] { return byline_paragraph_elements(*this); });
}

const reader::AbstractSection& FixReads::abstract_section() {
  return abstract_.get([&] { return reader::find_abstract_section(doc_.styles(), paragraphs()); });
}

const std::vector<int>& FixReads::abstract_body_style_indices() {
  return abstract_body_.get([&]() -> std::vector<int> {
    const reader::AbstractSection& s = abstract_section();
    if (s.body.empty()) return {};
    return reader::abstract_body_style_indices(paragraphs(), s.body);
  });
}

const reader::HeadingLookalikes& FixReads::heading_lookalikes() {
  return lookalikes_.get([&] { return reader::heading_lookalikes(doc_); });
}

const xmlNode* FixReads::toc_heading() {
  return toc_heading_.get([&]() -> const xmlNode* {
    // The look-alikes, when read since the last edit, hold the very paragraph.
    if (const reader::HeadingLookalikes* known = lookalikes_.current()) return known->contents_heading;
    const std::optional<ooxml::Paragraph> heading = toc_heading_paragraph(doc_);
    return heading ? heading->element() : nullptr;
  });
}

}  // namespace tess::engine::fixer
