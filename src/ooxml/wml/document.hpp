#pragma once
// The main document of a package as python-docx presents it: the body's paragraphs and tables, its sections
// with their page set-up and the headers and footers they show, and the styles, numbering, settings,
// comments and notes parts reached through the main part's relationships. Reading never creates a part or a
// reference; the editing helpers that do say so.
#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ooxml/wml/lengths.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/styles.hpp"
#include "ooxml/wml/table.hpp"
#include "ooxml/wml/values.hpp"
#include "ooxml/xml/names.hpp"

namespace tess::ooxml {

class Package;
class Part;
class Document;

// The section properties of a body in order: each w:sectPr in the w:pPr of a body paragraph (content controls
// seen through), then the body's own w:sectPr.
std::vector<xmlNode*> section_elements(const xmlNode* body);


enum class HeaderFooterType { Default, First, Even };
std::string_view header_footer_type_xml(HeaderFooterType t);  // "default", "first", "even"

// A header or footer part (root w:hdr or w:ftr), or none: a section that no definition reaches shows an
// empty one, which has no part and no paragraphs.
// A body block: a paragraph or a table.
using Block = std::variant<Paragraph, Table>;

class HeaderFooter {
 public:
  HeaderFooter() = default;
  explicit HeaderFooter(Part* part) : part_(part) {}
  Part* part() const { return part_; }
  bool exists() const { return part_ != nullptr; }
  xmlNode* root() const;  // w:hdr / w:ftr, null when none

  // The part's own paragraphs and tables, content controls seen through (see content_controls.hpp); the
  // paragraphs of its tables are not among them.
  std::vector<Paragraph> paragraphs() const;
  std::vector<Table> tables() const;
  std::vector<Block> blocks() const;  // both, in document order
  // Appends an empty paragraph (marks the part changed).
  Paragraph add_paragraph();

  bool operator==(const HeaderFooter& o) const { return part_ == o.part_; }

 private:
  Part* part_ = nullptr;
};

class Section {
 public:
  // sect_pr: one of the main document part's section properties, index its position among them.
  Section(Part& main_part, xmlNode* sect_pr, std::size_t index)
      : main_(&main_part), sect_pr_(sect_pr), index_(index) {}
  xmlNode* element() const { return sect_pr_; }
  std::size_t index() const { return index_; }  // position among the document's sections

  // Page set-up, read as python-docx reads it (unreadable values throw ValueError).
  std::optional<Length> page_width() const;   // w:pgSz/@w:w
  std::optional<Length> page_height() const;  // w:pgSz/@w:h
  Orientation orientation() const;            // w:pgSz/@w:orient, portrait when absent
  std::optional<Length> top_margin() const;
  std::optional<Length> bottom_margin() const;
  std::optional<Length> left_margin() const;
  std::optional<Length> right_margin() const;
  std::optional<Length> header_distance() const;  // w:pgMar/@w:header
  std::optional<Length> footer_distance() const;  // w:pgMar/@w:footer
  std::optional<Length> gutter() const;
  // The raw text of an attribute of a child ("w:pgMar", "top"), and all attributes of a child keyed by local
  // name (a later duplicate wins).
  std::optional<std::string> attr(const xml::QName& child, std::string_view local) const;
  std::vector<std::pair<std::string, std::string>> attrs(const xml::QName& child) const;
  std::optional<std::string> columns_raw() const;  // w:cols/@w:num as written
  std::optional<std::string> start_type() const;   // w:type/@w:val as written
  // w:titlePg (strict on/off; absent is false).
  bool title_page() const;

  // The section's own reference of that type: its r:id, or nullopt ("linked to previous").
  std::optional<std::string> header_reference(HeaderFooterType t = HeaderFooterType::Default) const;
  std::optional<std::string> footer_reference(HeaderFooterType t = HeaderFooterType::Default) const;
  bool header_linked_to_previous(HeaderFooterType t = HeaderFooterType::Default) const {
    return !header_reference(t);
  }
  bool footer_linked_to_previous(HeaderFooterType t = HeaderFooterType::Default) const {
    return !footer_reference(t);
  }
  // The header or footer as the section shows it: its own definition of that type, else that of the nearest
  // earlier section that has one, else none. Creates nothing. A reference whose r:id leads to no part throws
  // KeyError.
  HeaderFooter header(HeaderFooterType t = HeaderFooterType::Default) const;
  HeaderFooter footer(HeaderFooterType t = HeaderFooterType::Default) const;

  // --- edits ---
  // A child of the sectPr, created at its schema position.
  xmlNode* get_or_add(const xml::QName& child);
  // A new header (footer) part from the default template, related from the main document, with a reference of
  // that type in this section. The main document part is marked changed.
  HeaderFooter add_header(HeaderFooterType t = HeaderFooterType::Default);
  HeaderFooter add_footer(HeaderFooterType t = HeaderFooterType::Default);
  // For writing: the header (footer) as shown; when no section up to this one defines that type, a new part
  // referenced from the document's first section (never from a later one).
  HeaderFooter get_or_add_header(HeaderFooterType t = HeaderFooterType::Default);
  HeaderFooter get_or_add_footer(HeaderFooterType t = HeaderFooterType::Default);

 private:
  std::optional<Length> measure(const xml::QName& child, std::string_view local, bool signed_twips) const;
  HeaderFooter shown(bool header, HeaderFooterType t) const;
  HeaderFooter add(bool header, HeaderFooterType t);
  HeaderFooter get_or_add(bool header, HeaderFooterType t);

  Part* main_;
  xmlNode* sect_pr_;
  std::size_t index_;
};

class Document {
 public:
  // The package's main document part (PackageError when it has none).
  explicit Document(Package& package);
  Package& package() const { return *package_; }
  Part& part() const { return *part_; }
  xmlNode* element() const;  // w:document
  xmlNode* body() const;     // w:body, null when missing

  // The body's paragraphs and tables, content controls seen through: the blocks of a block-level w:sdt are
  // body blocks in its place (see content_controls.hpp).
  std::vector<Paragraph> paragraphs() const;
  std::vector<Table> tables() const;
  std::vector<Block> blocks() const;  // both, in document order
  xmlNode* final_section_properties() const;  // the body's own w:sectPr
  // Sections in order: each w:sectPr in the w:pPr of a body paragraph, then the body's w:sectPr.
  std::vector<Section> sections() const;

  // Parts related from the main document by type (nullptr when there is none; the first when several).
  Part* styles_part() const;
  Part* numbering_part() const;
  Part* settings_part() const;
  Part* comments_part() const;
  std::vector<Part*> footnotes_parts() const;
  std::vector<Part*> endnotes_parts() const;
  Part* related_part(std::string_view reltype) const;

  // The styles of the styles part; without one, those of the default styles template (held in memory, never
  // added to the package).
  const Styles& styles() const;
  bool has_styles_part() const { return styles_part() != nullptr; }
  // A paragraph's style (see Styles::paragraph_style); a w:pStyle without w:val throws ValueError.
  std::optional<Style> paragraph_style(const Paragraph& p) const;

  // The settings part's root (w:settings), null when there is none.
  xmlNode* settings_element() const;
  // Whether the settings hold w:evenAndOddHeaders (its presence decides).
  bool even_and_odd_headers() const;

  // --- edits ---
  // The settings part, added from the default template (and related) when missing.
  Part& get_or_add_settings_part();
  // A new paragraph at the end of the body, before its w:sectPr.
  Paragraph add_paragraph(std::string_view text = "",
                          std::optional<std::string_view> style_id = std::nullopt);
  // Records that the main document's tree was edited.
  void mark_dirty();

  // What the comment writer remembers between its calls on this document (and on every copy of this view):
  // the last comment it appended and that comment's id.
  struct CommentMemo {
    const xmlNode* comment = nullptr;
    std::int64_t id = 0;
  };
  CommentMemo& comment_memo() const;

 private:
  struct Cache;
  Package* package_;
  Part* part_;
  std::shared_ptr<Cache> cache_;
};

}  // namespace tess::ooxml
