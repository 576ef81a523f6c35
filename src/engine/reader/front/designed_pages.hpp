// The designed pages at the front of a thesis, laid out by hand and printed as they stand: a cover (a crest,
// centred lines, a table) that is no title page, and the forms, declarations and task books before the
// abstract or the first chapter (fill-in lines, exact line heights, signatures). Spacing, indents or a
// heading's look written over them push their lines apart and onto the next page.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

#include "engine/reader/front/front_matter.hpp"
#include "engine/reader/front/title_page.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::reader {

// Where the front matter that the fix formats begins: the first of the abstract heading, the contents
// heading and a first chapter's heading ("第一章", "Chapter 1", "1 Introduction", "绪论", "引言"), as an
// index into paras; nullopt when none of them is found.
std::optional<std::size_t> front_matter_start(const std::vector<ooxml::Paragraph>& paras,
                                              std::optional<std::size_t> abstract_head,
                                              std::optional<std::size_t> contents_head);

// front_matter_start with the abstract's heading of `abstract` and the contents heading `contents` (a
// paragraph element of paras, or null), as a fix finds them.
std::optional<std::size_t> front_matter_start(const std::vector<ooxml::Paragraph>& paras,
                                              const AbstractSection& abstract, const xmlNode* contents);

struct DesignedPages {
  std::set<std::size_t> paras;         // indices into the body's paragraphs
  std::vector<const xmlNode*> tables;  // the body tables on those pages
  // The tables of a first page laid out as a cover that holds title-page lines: that page is the title page
  // and stays out of paras and tables.
  std::vector<const xmlNode*> title_cover_tables;
};

// The designed pages' paragraphs (indices into paras, the body's paragraphs, doc.paragraphs()) and tables:
// - the first page, up to the first page or section break, when it is laid out as a cover (a picture, a
//   table under a centred line, or mostly centred lines) and holds no paragraph of body length and none of
//   the title page's lines (`title_page`);
// - with a `front_start`, each later page before it that reads as a form: a table, a line at an exact
//   height, a fill-in line (underlined blanks or "____"), a signature, or a declaration's, task book's or
//   review form's title at its top;
// - without a `front_start`, every paragraph but the title page's of a form written in its tables (an
//   opening report): past its first table text of body length, only tables hold any, and they hold four
//   times the text of the paragraphs around them.
// Nothing is found in a document without a page or section break. Never throws.
DesignedPages designed_front_pages(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras,
                                   std::optional<std::size_t> front_start,
                                   const std::set<std::size_t>& title_page);

// Whether the first page, as the file last laid it out, reads as a cover: it ends at the first page or
// section break or at the first paragraph that a rendered page break puts at the top of a page (a table
// whose first line is so placed starts the next page), holds no paragraph of body length and is laid out as
// a cover (see designed_front_pages) or as a cover's form (a fill-in line under a centred line). False when
// the file records no end of its first page, or a table runs across it. Never throws.
bool first_page_reads_as_cover(const ooxml::Document& doc);

// The body tables on the designed front pages, as a fix leaves them: `kept` under a school template or a
// form, where a designed cover keeps its look whatever it holds; `title_cover`, of those, the tables of a
// cover that holds the title page's lines (`title_page`, and those of an MLA first page), which a fix to a
// built-in style formats as its title page and spaces. Never throws.
struct DesignedFrontTables {
  std::unordered_set<const xmlNode*> kept;
  std::unordered_set<const xmlNode*> title_cover;
};
DesignedFrontTables designed_front_tables(const ooxml::Document& doc,
                                          const std::optional<TitlePageStructure>& title_page);

}  // namespace tess::engine::reader
