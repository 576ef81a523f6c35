/*
 * Finds and checks the main document part, and builds a blank package. new_document_package() adds
 * the document part first and then ties styles, settings and numbering to it by relationships,
 * which is how readers of the format find them. The styles and settings texts come from
 * part_template_xml(), where a registered reader may replace them; the document and numbering
 * texts are built here.
 */
#include "ooxml/wml/main_part.hpp"

#include <string>

#include "core/unicode.hpp"
#include "ooxml/wml/part_templates.hpp"
#include "ooxml/xml/names.hpp"
#include "ooxml/xml/parse.hpp"

namespace tess::ooxml {

namespace {

std::string main_document_xml() {
  // Lengths are in twips, 1440 to the inch: 12240 / 1440 = 8.5 and 15840 / 1440 = 11. The default
  // Header and Footer styles place their tab stops for the 9360 twips between these margins.
  std::string x(XML_DECLARATION);
  x += "<w:document xmlns:w=\"" + std::string(xml::ns::W) + "\" xmlns:r=\"" + std::string(xml::ns::R) +
       "\" xmlns:m=\"" + std::string(xml::ns::M) + "\">";
  // US Letter, one-inch margins, half-inch header and footer distance.
  x += "<w:body><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
       "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/><w:cols "
       "w:space=\"720\"/><w:docGrid w:linePitch=\"360\"/></w:sectPr></w:body></w:document>";
  return x;
}

// One bullet list (numId 1), which the default "List Bullet" style uses.
std::string numbering_xml() {
  std::string x(XML_DECLARATION);
  // The schema wants w:abstractNum before w:num. The two kinds of id count separately: w:num 1
  // refers to w:abstractNum 0.
  x += "<w:numbering xmlns:w=\"" + std::string(xml::ns::W) + "\"><w:abstractNum w:abstractNumId=\"0\">";
  x += "<w:multiLevelType w:val=\"singleLevel\"/>";
  x += "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText "
       "w:val=\"\xE2\x80\xA2\"/>"
       "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"360\" w:hanging=\"360\"/></w:pPr></w:lvl>";
  x += "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
  return x;
}

}  // namespace

Part& main_document_part(const Package& package) {
  Part& main = package.office_document_part();
  // Content types compare without regard to case, so both sides are lowered.
  if (core::ascii_lower(main.content_type()) != core::ascii_lower(xml::content_type::DOCUMENT_MAIN)) {
    throw PackageError("the main part is not a Word document (content type '" + main.content_type() + "')");
  }
  return main;
}

std::unique_ptr<Package> new_document_package() {
  std::unique_ptr<Package> pkg = Package::create_empty();
  // doc is still used after further parts are added, so add_part() must not move the parts already
  // in the package.
  Part& doc = pkg->add_part("/word/document.xml", xml::content_type::DOCUMENT_MAIN, main_document_xml());
  pkg->add_relationship(xml::reltype::OFFICE_DOCUMENT, doc);
  Part& styles =
      pkg->add_part("/word/styles.xml", xml::content_type::STYLES, part_template_xml(PartTemplate::Styles));
  doc.add_relationship(xml::reltype::STYLES, styles);
  Part& settings = pkg->add_part("/word/settings.xml", xml::content_type::SETTINGS,
                                 part_template_xml(PartTemplate::Settings));
  doc.add_relationship(xml::reltype::SETTINGS, settings);
  Part& numbering = pkg->add_part("/word/numbering.xml", xml::content_type::NUMBERING, numbering_xml());
  doc.add_relationship(xml::reltype::NUMBERING, numbering);
  return pkg;
}

}  // namespace tess::ooxml
