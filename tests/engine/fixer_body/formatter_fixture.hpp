#pragma once
// An opened built document for formatter tests, and small readers of what a formatter wrote.
#include <memory>
#include <string>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer::testing {

struct Opened {
  std::unique_ptr<ooxml::Package> pkg;
  std::unique_ptr<ooxml::Document> doc;
  std::vector<ooxml::Paragraph> paras() const { return doc->paragraphs(); }
};

inline Opened open_built(const tess::testing::DocxBuilder& b) {
  Opened o;
  o.pkg = ooxml::Package::open_memory(b.bytes());
  o.doc = std::make_unique<ooxml::Document>(*o.pkg);
  return o;
}

// The serialisation of the element at `path` below `from` ("<none>" when there is none).
inline std::string xml_at(const xmlNode* from, std::initializer_list<ooxml::xml::QName> path) {
  const xmlNode* n = ooxml::xml::child_path(from, path);
  if (n == nullptr) return "<none>";
  xmlBuffer* buf = xmlBufferCreate();
  xmlNodeDump(buf, n->doc, const_cast<xmlNode*>(n), 0, 0);
  std::string out(reinterpret_cast<const char*>(xmlBufferContent(buf)));
  xmlBufferFree(buf);
  return out;
}

}  // namespace tess::engine::fixer::testing
