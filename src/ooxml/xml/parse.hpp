#pragma once
// Hardened parsing of package parts and their serialisation back to bytes.
//
// Every part comes from outside: a DOCTYPE is refused outright (no package part may carry one), the network
// is never touched, entities are never expanded and nesting is bounded. Serialisation refuses text that
// XML 1.0 cannot carry, because libxml2 would otherwise write an ill-formed part without complaint.
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

#include "ooxml/xml/value_error.hpp"

namespace tess::ooxml {

// Nesting deeper than this is refused (deeply nested tables stay well inside it).
inline constexpr int DEFAULT_XML_MAX_DEPTH = 1024;

struct XmlDocFree {
  void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Sets up libxml2's process-wide state once (parser init, silenced generic errors, no external entity
// loading). Called by parse_xml; safe to call again.
void init_xml();

// Parses the bytes of one part. Throws PackageError ("<partname>: <what is wrong> (line N)") for a syntax
// error, a DOCTYPE, or nesting beyond max_depth. Blank text nodes are kept.
XmlDocPtr parse_xml(std::string_view bytes, std::string_view partname, int max_depth = DEFAULT_XML_MAX_DEPTH);

// True when `text` is valid UTF-8 made only of characters XML 1.0 can carry.
bool is_xml_text(std::string_view text) noexcept;

// Throws ValueError when `text` holds a character XML 1.0 cannot carry (a control character, U+FFFE, a lone
// surrogate, invalid UTF-8). Call before putting outside text into a tree.
void check_xml_text(std::string_view text);

// Checks every text, attribute value, comment and processing instruction of the tree (check_xml_text).
void check_xml_tree(const xmlDoc* doc);

// The declaration every part we write starts with.
inline constexpr std::string_view XML_DECLARATION =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The document as UTF-8 bytes, starting with XML_DECLARATION.
// Throws ValueError (nothing is produced) when the tree holds text XML cannot carry.
std::string serialize_xml(xmlDoc* doc);

}  // namespace tess::ooxml
