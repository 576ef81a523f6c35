#include "ooxml/xml/parse.hpp"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <cstdarg>
#include <cstdio>
#include <limits>
#include <mutex>

#include "ooxml/package/errors.hpp"

namespace tess::ooxml {

namespace {

// libxml2's generic error channel prints to stderr even with NOERROR; a variadic function is required.
void silent_generic_error(void*, const char*, ...) {}

// No external entity, DTD or XInclude is ever fetched, whatever options a caller might pass.
xmlParserInputPtr refuse_external_entity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;
}

struct ParseState {
  int max_depth = DEFAULT_XML_MAX_DEPTH;
  bool doctype = false;
  bool too_deep = false;
};

ParseState* state_of(void* ctx) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  return static_cast<ParseState*>(ctxt->_private);
}

void on_internal_subset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  state_of(ctx)->doctype = true;
  xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
}

void on_start_element(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                      int nb_namespaces, const xmlChar** namespaces, int nb_attributes, int nb_defaulted,
                      const xmlChar** attributes) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  ParseState* st = state_of(ctx);
  // nameNr counts the open ancestors of the element being started.
  if (ctxt->nameNr + 1 > st->max_depth) {
    st->too_deep = true;
    xmlStopParser(ctxt);
    return;
  }
  xmlSAX2StartElementNs(ctx, localname, prefix, uri, nb_namespaces, namespaces, nb_attributes, nb_defaulted,
                        attributes);
}

struct CtxtFree {
  void operator()(xmlParserCtxt* c) const noexcept { xmlFreeParserCtxt(c); }
};

std::string trim_message(const char* msg) {
  std::string s = msg ? msg : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s.empty() ? std::string("malformed XML") : s;
}

// Decodes one UTF-8 sequence at text[i]; returns the code point and advances i, or -1 when invalid.
long decode_utf8(std::string_view text, std::size_t& i) noexcept {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len;
  long cp;
  long min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  if (i + len > text.size()) return -1;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += len;
  return cp;
}

bool is_xml_char(long cp) noexcept {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

void check_content(const xmlChar* content) {
  if (content) check_xml_text(reinterpret_cast<const char*>(content));
}

}  // namespace

void init_xml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(refuse_external_entity);
    if (xmlParserMaxDepth < static_cast<unsigned>(DEFAULT_XML_MAX_DEPTH)) {
      xmlParserMaxDepth = DEFAULT_XML_MAX_DEPTH;
    }
  });
  // libxml2 keeps its error handler per thread: every thread that parses silences its own.
  thread_local bool silenced = false;
  if (!silenced) {
    xmlSetGenericErrorFunc(nullptr, silent_generic_error);
    silenced = true;
  }
}

XmlDocPtr parse_xml(std::string_view bytes, std::string_view partname, int max_depth) {
  init_xml();
  const std::string where(partname);
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw PackageError(where + ": part too large to parse");
  }
  // Our own depth check must fire before libxml2's global one.
  if (max_depth > 0 && xmlParserMaxDepth < static_cast<unsigned>(max_depth)) {
    xmlParserMaxDepth = static_cast<unsigned>(max_depth);
  }
  std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw PackageError(where + ": out of memory while parsing");
  ParseState st;
  st.max_depth = max_depth > 0 ? max_depth : DEFAULT_XML_MAX_DEPTH;
  ctxt->_private = &st;
  ctxt->sax->internalSubset = on_internal_subset;
  ctxt->sax->startElementNs = on_start_element;

  // Never NOENT, DTDLOAD, DTDATTR, HUGE or XINCLUDE. COMPACT keeps short texts (most attribute values of a
  // WordprocessingML part) inside their nodes: far fewer allocations to make and to free.
  XmlDocPtr doc(
      xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), where.c_str(), nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT));
  if (st.doctype) throw PackageError(where + ": a DOCTYPE declaration is not allowed in a package part");
  if (st.too_deep) {
    throw PackageError(where + ": elements nested deeper than " + std::to_string(st.max_depth) + " levels");
  }
  if (!doc || !ctxt->wellFormed) {
    const xmlError* err = xmlCtxtGetLastError(ctxt.get());
    std::string msg = where + ": XML syntax error";
    if (err) {
      if (err->line > 0) msg += " at line " + std::to_string(err->line);
      msg += ": " + trim_message(err->message);
    }
    throw PackageError(msg);
  }
  if (!xmlDocGetRootElement(doc.get())) throw PackageError(where + ": no root element");
  return doc;
}

bool is_xml_text(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size()) {
    const long cp = decode_utf8(text, i);
    if (cp < 0 || !is_xml_char(cp)) return false;
  }
  return true;
}

void check_xml_text(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const long cp = decode_utf8(text, i);
    if (cp < 0) throw ValueError("text is not valid UTF-8");
    if (!is_xml_char(cp)) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "U+%04lX", cp);
      throw ValueError(std::string("text holds a character that XML cannot carry (") + buf + ")");
    }
  }
}

void check_xml_tree(const xmlDoc* doc) {
  if (!doc) return;
  // Iterative walk: trees can be deep and the stack is not.
  const xmlNode* node = doc->children;
  while (node) {
    switch (node->type) {
      case XML_ELEMENT_NODE:
        for (const xmlAttr* a = node->properties; a; a = a->next) {
          for (const xmlNode* v = a->children; v; v = v->next) check_content(v->content);
        }
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        check_content(node->content);
        break;
      default:
        break;
    }
    if (node->type == XML_ELEMENT_NODE && node->children) {
      node = node->children;
      continue;
    }
    while (node && !node->next) {
      node = node->parent;
      if (node == reinterpret_cast<const xmlNode*>(doc)) node = nullptr;
    }
    if (node) node = node->next;
  }
}

std::string serialize_xml(xmlDoc* doc) {
  if (!doc) throw ValueError("no XML document to serialise");
  check_xml_tree(doc);
  doc->standalone = 1;
  xmlChar* mem = nullptr;
  int len = 0;
  xmlDocDumpMemoryEnc(doc, &mem, &len, "UTF-8");
  if (!mem) throw ValueError("XML serialisation failed");
  std::string out(reinterpret_cast<const char*>(mem), static_cast<std::size_t>(len));
  xmlFree(mem);
  return out;
}

}  // namespace tess::ooxml
