#include <memory>

#include "cli/selfcheck.hpp"
#include "core/errors.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/main_part.hpp"

namespace tess::cli::selfcheck {

DocumentProbe probe_document() {
  DocumentProbe probe;
  std::unique_ptr<ooxml::Package> doc;
  try {
    doc = ooxml::new_document_package();
    probe.blank_doc = "ok";
  } catch (const std::exception& e) {
    probe.blank_doc = failure_text(e);
    return probe;
  }
  try {
    // A blank document has no header: asking for the paragraphs of its first section's primary header
    // makes the model create one from the header template, by the very path the fixer takes (through
    // the reader installed at start-up, when there is one).
    ooxml::Document document(*doc);
    const auto sections = document.sections();
    if (sections.empty()) throw core::ValueError("the blank document has no section");
    ooxml::Section first = sections.front();
    (void)first.get_or_add_header(ooxml::HeaderFooterType::Default).paragraphs();
    probe.header_create = "ok";
  } catch (const std::exception& e) {
    probe.header_create = failure_text(e);
  }
  return probe;
}

}  // namespace tess::cli::selfcheck
