/*
 * Answers questions about the whole document by handing a reader call to a Kept slot, which runs
 * it only when the slot is empty or the edit count has moved. The reads build on one another
 * inside those calls: asking for the heading look-alikes also fills the paragraph and contents
 * slots, and the abstract body starts from the abstract section.
 */
#include "engine/fixer/fix_reads.hpp"

#include "core/absorb.hpp"
#include "engine/fixer/paragraph_sets.hpp"

namespace tess::engine::fixer {

const std::vector<ooxml::Paragraph>& FixReads::paragraphs() {
  return paragraphs_.get([&] { return doc_.paragraphs(); });
}

const ParaSet& FixReads::generated_lists() {
  return generated_.get([&] {
    // The contents entries are the paragraphs the contents test accepts: when the contents can be located,
    // its entries stand for that test instead of running it on every paragraph again.
    const std::optional<reader::TocLocation>* located = nullptr;
    core::absorb("contents that cannot be located are tested paragraph by paragraph",
                 [&] { located = &toc(); });
    // The pointer is still null only when toc() failed. A search that worked but found no contents
    // leaves it pointing at an empty optional, and the empty list NONE then stands for "no
    // entries".
    if (located == nullptr) return generated_list_paragraphs(doc_, paragraphs());
    static const std::vector<std::size_t> NONE;
    return generated_list_paragraphs(paragraphs(), *located ? (*located)->entries : NONE);
  });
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

const std::optional<reader::TocLocation>& FixReads::toc() {
  return toc_.get([&] { return reader::detect_toc(doc_); });
}

const reader::HeadingLookalikes& FixReads::heading_lookalikes() {
  return lookalikes_.get([&] {
    reader::HeadingLookalikes out;
    // The failure is absorbed inside the read, so the empty result is kept like any other answer
    // and the search is not repeated until an edit moves the count.
    core::absorb("a body that cannot be read has no heading look-alikes",
                 [&] { out = reader::heading_lookalikes_over(doc_, paragraphs(), toc()); });
    return out;
  });
}

const xmlNode* FixReads::toc_heading() {
  const ooxml::Paragraph* heading = reader::contents_heading_of(paragraphs(), toc());
  return heading != nullptr ? heading->element() : nullptr;
}

}  // namespace tess::engine::fixer
