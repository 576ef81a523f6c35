#pragma once
// Parses an XML fragment for object-model tests: the fragment's root gets the usual WordprocessingML
// namespace declarations unless it declares its own.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tess::testing {

inline constexpr std::string_view WML_NAMESPACES =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")";

struct XmlDocDeleter {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocDeleter>;

// "<w:p>…</w:p>" -> a document whose root is that w:p, with the namespaces declared on it.
inline XmlDocPtr parse_fragment(std::string_view xml) {
  std::string s(xml);
  if (s.find("xmlns:w=") == std::string::npos) {
    size_t end = s.find_first_of(" />", 1);
    s.insert(end, WML_NAMESPACES);
  }
  xmlDoc* d = xmlReadMemory(s.data(), static_cast<int>(s.size()), "fragment.xml", nullptr, XML_PARSE_NONET);
  if (d == nullptr) throw std::runtime_error("fixture XML does not parse: " + s);
  return XmlDocPtr(d);
}

inline xmlNode* root(const XmlDocPtr& d) {
  return xmlDocGetRootElement(d.get());
}

// The element serialised without namespace declarations noise: the whole node as XML text.
inline std::string to_xml(const xmlNode* n) {
  xmlBuffer* buf = xmlBufferCreate();
  xmlNodeDump(buf, n->doc, const_cast<xmlNode*>(n), 0, 0);
  std::string out(reinterpret_cast<const char*>(xmlBufferContent(buf)));
  xmlBufferFree(buf);
  return out;
}

// Child element local names in order, joined with ",".
inline std::string child_names(const xmlNode* n) {
  std::string out;
  for (const xmlNode* c = n->children; c != nullptr; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (!out.empty()) out += ',';
    out += reinterpret_cast<const char*>(c->name);
  }
  return out;
}

}  // namespace tess::testing
