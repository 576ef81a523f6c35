#include <memory>

#include "cli/selfcheck.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/package/part_templates.hpp"
#include "ooxml/xml/names.hpp"

namespace tess::cli::selfcheck {

DocumentProbe probe_document() {
  DocumentProbe probe;
  std::unique_ptr<ooxml::Package> doc;
  try {
    doc = ooxml::Package::create_default();
    probe.blank_doc = "ok";
  } catch (const std::exception& e) {
    probe.blank_doc = failure_text(e);
    return probe;
  }
  try {
    // A blank document has no header: make one for it the way the model does for a section without
    // one, from the header template (through the reader installed at start-up, when there is one).
    ooxml::Part& main = doc->main_document_part();
    ooxml::Part& header =
        doc->add_part(doc->next_partname("/word/header%d.xml"), ooxml::xml::content_type::HEADER,
                      ooxml::part_template_xml(ooxml::PartTemplate::Header));
    main.add_relationship(ooxml::xml::reltype::HEADER, header);
    probe.header_create = "ok";
  } catch (const std::exception& e) {
    probe.header_create = failure_text(e);
  }
  return probe;
}

}  // namespace tess::cli::selfcheck
