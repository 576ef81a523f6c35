// Reads of the whole document that several parts of one fix ask for (the paragraph list, the lines of
// generated lists, the abstract, the title, the contents heading, the heading look-alikes): each is worked
// out on first use and served again for as long as nothing has been edited since. The edit counter tells:
// an answer is kept with the count read just before it was worked out, and a step that writes anything
// moves the count, so the next ask reads the document afresh. A read that fails is not kept: asking again
// reads again and fails the same way.
//
// Owned by one fix (its FixContext) and used by one thread; nothing here outlives the fix.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "engine/reader/front/title_page.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/read_memo.hpp"
#include "ooxml/xml/edits.hpp"

namespace tess::engine::fixer {

// A set of paragraphs, by element.
using ParaSet = std::unordered_set<const xmlNode*>;

class FixReads {
 public:
  explicit FixReads(const ooxml::Document& doc) : doc_(doc) {}
  FixReads(const FixReads&) = delete;
  FixReads& operator=(const FixReads&) = delete;

  const ooxml::Document& document() const { return doc_; }

  // What each read gives; the same throws as the read itself. A reference stays valid until the next edit
  // of any document.
  const std::vector<ooxml::Paragraph>& paragraphs();  // doc.paragraphs()
  const ParaSet& generated_lists();                   // generated_list_paragraphs over paragraphs()
  std::optional<int> doc_title_index();               // reader::doc_title_index
  const std::optional<reader::TitlePageStructure>& title_page();  // reader::detect_title_page
  const ParaSet& bylines();                                       // byline_paragraph_elements
  const reader::AbstractSection& abstract_section();  // reader::find_abstract_section over paragraphs()
  // The abstract body without its Keywords line, as abstract_body_style_indices of the document.
  const std::vector<int>& abstract_body_style_indices();
  const std::optional<reader::TocLocation>& toc();  // reader::detect_toc
  // As reader::heading_lookalikes, on the contents located by toc().
  const reader::HeadingLookalikes& heading_lookalikes();
  // The contents heading's element, as toc_heading_paragraph gives it; null without one.
  const xmlNode* toc_heading();

 private:
  // One answer and the edit count it was read at.
  template <class T>
  class Kept {
   public:
    template <class Read>
    const T& get(Read&& read) {
      const std::uint64_t now = ooxml::edit_count();
      if (!value_ || at_ != now) {
        value_.reset();
        // A read edits nothing: where no memo is open (inside a step), one of its own serves the texts,
        // runs and heading tests it asks of the same paragraphs more than once.
        std::optional<ooxml::ReadMemo> memo;
        if (ooxml::ReadMemo::active() == nullptr) memo.emplace();
        value_.emplace(read());
        at_ = now;
      }
      return *value_;
    }

   private:
    std::optional<T> value_;
    std::uint64_t at_ = 0;
  };

  const ooxml::Document& doc_;
  Kept<std::vector<ooxml::Paragraph>> paragraphs_;
  Kept<ParaSet> generated_;
  Kept<std::optional<int>> title_index_;
  Kept<std::optional<reader::TitlePageStructure>> title_page_;
  Kept<ParaSet> bylines_;
  Kept<reader::AbstractSection> abstract_;
  Kept<std::vector<int>> abstract_body_;
  Kept<std::optional<reader::TocLocation>> toc_;
  Kept<reader::HeadingLookalikes> lookalikes_;
};

}  // namespace tess::engine::fixer
