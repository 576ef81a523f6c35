/*
 * Gives access to the main document part: body content, sections with their headers and footers,
 * styles and settings. Document hands out Paragraph, Table and Section objects that wrap nodes of
 * the part's tree, found by walking through content controls; the lists of sections and body
 * paragraphs are reused from the active ReadMemo when there is one. A header or footer is resolved
 * by searching back through the sections, and adding one takes a new part, a relationship from the
 * main part and a reference in the section properties. Methods that insert content mark the
 * changed part dirty after the edit.
 */
#include "ooxml/wml/document.hpp"

#include <algorithm>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/main_part.hpp"
#include "ooxml/wml/part_templates.hpp"
#include "ooxml/wml/read_memo.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"
#include "ooxml/xml/parse.hpp"

namespace tess::ooxml {

namespace {

constexpr xml::QName W_HEADER_REFERENCE = xml::qn("w:headerReference");
constexpr xml::QName W_FOOTER_REFERENCE = xml::qn("w:footerReference");

xml::QName w_attr(std::string_view local) {
  return xml::QName(xml::ns::W, local, "w");
}

// Returns the w:body element itself, not something inside it.
xmlNode* first_in_body(const Part& main) {
  return xml::first_child(main.root(), "w:body");
}

}  // namespace

std::string_view header_footer_type_xml(HeaderFooterType t) {
  switch (t) {
    case HeaderFooterType::First:
      return "first";
    case HeaderFooterType::Even:
      return "even";
    case HeaderFooterType::Default:
      break;
  }
  // Reached for Default and also for a value outside the enumeration.
  return "default";
}

// Section properties sit in the w:pPr of the paragraph that ends a section, except for the last
// section, whose w:sectPr is a child of the body. Taking both in one walk therefore gives the
// sections in order. Paragraphs inside tables are not searched.
std::vector<xmlNode*> section_elements(const xmlNode* body) {
  ReadMemo* memo = ReadMemo::active();
  // The remembered list is copied out, so a caller may alter its own, as shown() does when it cuts
  // the chain.
  if (memo != nullptr)
    if (const std::vector<xmlNode*>* known = memo->body_sections(body)) return *known;
  std::vector<xmlNode*> out;
  for (xmlNode* c : children_through_controls(body)) {
    if (xml::is(c, "w:p")) {
      if (xmlNode* s = xml::child_path(c, {"w:pPr", "w:sectPr"})) out.push_back(s);
    } else if (xml::is(c, "w:sectPr")) {
      out.push_back(c);
    }
  }
  if (memo != nullptr) memo->add_body_sections(body, out);
  return out;
}

// --- HeaderFooter -----------------------------------------------------------------------------------------

xmlNode* HeaderFooter::root() const {
  // Null when no part was found, which is what shown() returns if no section has a matching
  // reference.
  return part_ == nullptr ? nullptr : part_->root();
}

std::vector<Paragraph> HeaderFooter::paragraphs() const {
  std::vector<Paragraph> out;
  for (xmlNode* p : children_through_controls(root(), "w:p")) out.emplace_back(p);
  return out;
}

std::vector<Table> HeaderFooter::tables() const {
  std::vector<Table> out;
  for (xmlNode* t : children_through_controls(root(), "w:tbl")) out.emplace_back(t);
  return out;
}

std::vector<Block> HeaderFooter::blocks() const {
  std::vector<Block> out;
  for (xmlNode* c : block_elements(root())) {
    // block_elements yields only w:p and w:tbl, so whatever is not a paragraph is a table.
    if (xml::is(c, "w:p"))
      out.emplace_back(Paragraph(c));
    else
      out.emplace_back(Table(c));
  }
  return out;
}

Paragraph HeaderFooter::add_paragraph() {
  if (part_ == nullptr) throw std::logic_error("no header or footer part to add a paragraph to");
  Paragraph p(xml::add_child(root(), "w:p"));
  // The header or footer part holds the new paragraph, not the main part, so this is the one to
  // mark.
  part_->mark_dirty();
  return p;
}

// --- Section ----------------------------------------------------------------------------------------------

std::optional<Length> Section::measure(const xml::QName& child, std::string_view local,
                                       bool signed_twips) const {
  auto raw = attr(child, local);
  if (!raw) return std::nullopt;
  // Only the top and bottom margins ask for the signed form, since WordprocessingML lets just
  // those two page measures be negative: a w:top of -1440 twips is minus one inch.
  return signed_twips ? parse_signed_twips_measure(*raw) : parse_twips_measure(*raw);
}

std::optional<Length> Section::page_width() const {
  return measure("w:pgSz", "w", false);
}
std::optional<Length> Section::page_height() const {
  return measure("w:pgSz", "h", false);
}

Orientation Section::orientation() const {
  auto raw = attr("w:pgSz", "orient");
  // A missing w:orient means portrait, the format's default.
  return raw ? parse_orientation(*raw) : Orientation::Portrait;
}

std::optional<Length> Section::top_margin() const {
  return measure("w:pgMar", "top", true);
}
std::optional<Length> Section::bottom_margin() const {
  return measure("w:pgMar", "bottom", true);
}
std::optional<Length> Section::left_margin() const {
  return measure("w:pgMar", "left", false);
}
std::optional<Length> Section::right_margin() const {
  return measure("w:pgMar", "right", false);
}
std::optional<Length> Section::header_distance() const {
  return measure("w:pgMar", "header", false);
}
std::optional<Length> Section::footer_distance() const {
  return measure("w:pgMar", "footer", false);
}
std::optional<Length> Section::gutter() const {
  return measure("w:pgMar", "gutter", false);
}

// A missing child element and a missing attribute both give nullopt, so callers cannot tell the
// two apart.
std::optional<std::string> Section::attr(const xml::QName& child, std::string_view local) const {
  xmlNode* c = xml::first_child(sect_pr_, child);
  if (c == nullptr) return std::nullopt;
  return xml::attr(c, w_attr(local));
}

std::vector<std::pair<std::string, std::string>> Section::attrs(const xml::QName& child) const {
  return xml::attrs_by_local(xml::first_child(sect_pr_, child));
}

std::optional<std::string> Section::columns_raw() const {
  return attr("w:cols", "num");
}
std::optional<std::string> Section::start_type() const {
  return attr("w:type", "val");
}

bool Section::title_page() const {
  // When read_on_off has no answer the flag counts as off.
  return read_on_off(xml::first_child(sect_pr_, "w:titlePg")).value_or(false);
}

namespace {

// The first reference of the wanted type wins. One without w:type compares as empty text and
// matches no type. One without r:id yields an empty id instead of nullopt, so it still counts as
// present and ends the search in shown().
std::optional<std::string> reference(const xmlNode* sect_pr, bool header, HeaderFooterType t) {
  std::string_view want = header_footer_type_xml(t);
  for (xmlNode* ref : xml::children(sect_pr, header ? W_HEADER_REFERENCE : W_FOOTER_REFERENCE)) {
    if (xml::attr(ref, "w:type").value_or("") != want) continue;
    return xml::attr(ref, "r:id").value_or("");
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Section::header_reference(HeaderFooterType t) const {
  return reference(sect_pr_, true, t);
}
std::optional<std::string> Section::footer_reference(HeaderFooterType t) const {
  return reference(sect_pr_, false, t);
}

// A section without its own reference inherits the nearest earlier one of the same type: if only
// the first of three sections has a default header, the third tries itself, the second, then the
// first. title_page and even_and_odd_headers are not consulted, so the caller decides which type
// applies.
HeaderFooter Section::shown(bool header, HeaderFooterType t) const {
  // Only sections up to this one matter; walk back from it. A section outside the body's list (the document
  // changed since it was listed) counts alone.
  std::vector<xmlNode*> chain = section_elements(first_in_body(*main_));
  auto self = std::find(chain.begin(), chain.end(), sect_pr_);
  if (self == chain.end())
    chain.assign(1, sect_pr_);
  else
    chain.erase(self + 1, chain.end());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    auto rid = reference(*it, header, t);
    if (!rid) continue;
    Part* part = main_->related(*rid);
    // A reference whose relationship leads nowhere is an error; the search does not fall back to
    // an earlier section.
    if (part == nullptr)
      throw KeyError("no " + std::string(header ? "header" : "footer") + " part for relationship '" + *rid +
                     "'");
    return HeaderFooter(part);
  }
  return HeaderFooter();
}

HeaderFooter Section::header(HeaderFooterType t) const {
  return shown(true, t);
}
HeaderFooter Section::footer(HeaderFooterType t) const {
  return shown(false, t);
}

// Nothing is marked dirty here, so that is left to the caller.
xmlNode* Section::get_or_add(const xml::QName& child) {
  return xml::get_or_add(sect_pr_, child);
}

// Does not check whether the section already shows a header or footer of this type; get_or_add
// does that before calling it.
HeaderFooter Section::add(bool header, HeaderFooterType t) {
  Package& pkg = main_->package();
  std::string partname = pkg.next_partname(header ? "/word/header%d.xml" : "/word/footer%d.xml");
  Part& part = pkg.add_part(partname, header ? xml::content_type::HEADER : xml::content_type::FOOTER,
                            part_template_xml(header ? PartTemplate::Header : PartTemplate::Footer));
  std::string rid = main_->add_relationship(header ? xml::reltype::HEADER : xml::reltype::FOOTER, part);
  xmlNode* ref = xml::new_element(sect_pr_, header ? W_HEADER_REFERENCE : W_FOOTER_REFERENCE);
  xml::set_attr(ref, "w:type", header_footer_type_xml(t));
  xml::set_attr(ref, "r:id", rid);
  // The schema fixes the order of children in w:sectPr, with the references ahead of page size and
  // margins, so the new one cannot simply be appended.
  xml::insert_in_order(sect_pr_, ref);
  main_->mark_dirty();
  return HeaderFooter(&part);
}

HeaderFooter Section::get_or_add(bool header, HeaderFooterType t) {
  // What is returned may be inherited, in which case editing it changes every section that shows
  // the same part.
  HeaderFooter shown_part = shown(header, t);
  if (shown_part.exists()) return shown_part;
  std::vector<xmlNode*> all = section_elements(first_in_body(*main_));
  // The reference goes into the first section so that later ones inherit it. Called on the third
  // of three sections with no headers, this adds one to the first, and shown() on the third then
  // finds it by walking back. This section's own properties serve when the body lists none.
  Section first(*main_, all.empty() ? sect_pr_ : all.front(), 0);
  return first.add(header, t);
}

HeaderFooter Section::get_or_add_header(HeaderFooterType t) {
  return get_or_add(true, t);
}
HeaderFooter Section::get_or_add_footer(HeaderFooterType t) {
  return get_or_add(false, t);
}

HeaderFooter Section::add_header(HeaderFooterType t) {
  return add(true, t);
}
HeaderFooter Section::add_footer(HeaderFooterType t) {
  return add(false, t);
}

// --- Document ---------------------------------------------------------------------------------------------

struct Document::Cache {
  XmlDocPtr default_styles;  // the template's styles when the package has no styles part
  // Filled by the first styles() call. Declared after default_styles, so it is destroyed before
  // the tree it may have been built on.
  std::optional<Styles> styles;
  CommentMemo comment_memo;
};

// The package is held by address and must outlive the document.
Document::Document(Package& package)
    : package_(&package), part_(&main_document_part(package)), cache_(std::make_shared<Cache>()) {}

Document::CommentMemo& Document::comment_memo() const {
  return cache_->comment_memo;
}

xmlNode* Document::element() const {
  return part_->root();
}
xmlNode* Document::body() const {
  return first_in_body(*part_);
}

std::vector<Paragraph> Document::paragraphs() const {
  const xmlNode* b = body();
  ReadMemo* memo = ReadMemo::active();
  if (memo == nullptr) {
    const std::vector<xmlNode*> elements = children_through_controls(b, "w:p");
    return std::vector<Paragraph>(elements.begin(), elements.end());
  }
  // The memo keeps node pointers only; the Paragraph objects are built anew on each call.
  const std::vector<xmlNode*>* known = memo->body_paragraphs(b);
  // The address of the returned reference is kept, so add_body_paragraphs has to return the memo's
  // stored list and not a temporary.
  if (known == nullptr) known = &memo->add_body_paragraphs(b, children_through_controls(b, "w:p"));
  return std::vector<Paragraph>(known->begin(), known->end());
}

std::vector<Table> Document::tables() const {
  std::vector<Table> out;
  for (xmlNode* t : children_through_controls(body(), "w:tbl")) out.emplace_back(t);
  return out;
}

std::vector<Block> Document::blocks() const {
  std::vector<Block> out;
  for (xmlNode* c : block_elements(body())) {
    if (xml::is(c, "w:p"))
      out.emplace_back(Paragraph(c));
    else
      out.emplace_back(Table(c));
  }
  return out;
}

// Looks at the body's own child, not at the w:sectPr held in paragraphs, so it is null when the
// body does not end with section properties.
xmlNode* Document::final_section_properties() const {
  return xml::first_child(body(), "w:sectPr");
}

std::vector<Section> Document::sections() const {
  std::vector<Section> out;
  std::vector<xmlNode*> all = section_elements(body());
  for (std::size_t i = 0; i < all.size(); ++i) out.emplace_back(*part_, all[i], i);
  return out;
}

// When several parts share the type the first one is used; footnotes_parts and endnotes_parts
// return them all instead.
Part* Document::related_part(std::string_view reltype) const {
  auto parts = part_->related_by_type(reltype);
  return parts.empty() ? nullptr : parts.front();
}

Part* Document::styles_part() const {
  return related_part(xml::reltype::STYLES);
}
Part* Document::numbering_part() const {
  return related_part(xml::reltype::NUMBERING);
}
Part* Document::settings_part() const {
  return related_part(xml::reltype::SETTINGS);
}
Part* Document::comments_part() const {
  return related_part(xml::reltype::COMMENTS);
}
std::vector<Part*> Document::footnotes_parts() const {
  return part_->related_by_type(xml::reltype::FOOTNOTES);
}
std::vector<Part*> Document::endnotes_parts() const {
  return part_->related_by_type(xml::reltype::ENDNOTES);
}

// The first result is kept for good: a styles part added to the package after that call is not
// picked up here.
const Styles& Document::styles() const {
  if (!cache_->styles) {
    if (Part* sp = styles_part()) {
      cache_->styles.emplace(sp->root());
    } else {
      // The parsed template is stored in the cache because the Styles object is built on its root.
      // It is not added to the package.
      cache_->default_styles = parse_xml(part_template_xml(PartTemplate::Styles), "/word/styles.xml");
      cache_->styles.emplace(xmlDocGetRootElement(cache_->default_styles.get()));
    }
  }
  return *cache_->styles;
}

std::optional<Style> Document::paragraph_style(const Paragraph& p) const {
  return styles().paragraph_style(p.style_id());
}

xmlNode* Document::settings_element() const {
  Part* sp = settings_part();
  return sp == nullptr ? nullptr : sp->root();
}

bool Document::even_and_odd_headers() const {
  return xml::first_child(settings_element(), "w:evenAndOddHeaders") != nullptr;
}

Part& Document::get_or_add_settings_part() {
  if (Part* sp = settings_part()) return *sp;
  std::string partname = package_->next_partname("/word/settings%d.xml");
  // The usual name when it is free.
  if (package_->part("/word/settings.xml") == nullptr) partname = "/word/settings.xml";
  Part& part =
      package_->add_part(partname, xml::content_type::SETTINGS, part_template_xml(PartTemplate::Settings));
  // settings_part() finds the part through this relationship; without it the next call would add
  // another settings part.
  part_->add_relationship(xml::reltype::SETTINGS, part);
  return part;
}

Paragraph Document::add_paragraph(std::string_view text, std::optional<std::string_view> style_id) {
  xmlNode* b = body();
  if (b == nullptr) throw ValueError("the document has no body");
  xml::check_xml_text(text);  // before anything is inserted
  xmlNode* p = xml::new_element(b, "w:p");
  // The body's w:sectPr has to stay its last child, so a new paragraph goes just before it.
  if (xmlNode* sect = final_section_properties())
    xml::insert_before(sect, p);
  else
    xml::append_child(b, p);
  Paragraph para(p);
  if (style_id) para.set_style_id(*style_id);
  // Empty text leaves a paragraph without any run.
  if (!text.empty()) para.add_run(text);
  part_->mark_dirty();
  return para;
}

void Document::mark_dirty() {
  part_->mark_dirty();
}

}  // namespace tess::ooxml
