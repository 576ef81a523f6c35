// Loads packages built from XML fragments and hands out their paragraphs and styles.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::reader::test {

struct Loaded {
  std::unique_ptr<ooxml::Package> pkg;
  std::unique_ptr<ooxml::Document> doc;

  const ooxml::Styles& styles() const { return doc->styles(); }
  std::vector<ooxml::Paragraph> paras() const { return doc->paragraphs(); }
  ooxml::Paragraph para(std::size_t i = 0) const { return doc->paragraphs().at(i); }
  std::vector<ooxml::Run> runs(std::size_t i = 0) const { return para(i).runs(); }
};

inline Loaded load(const testing::DocxBuilder& b) {
  Loaded l;
  l.pkg = ooxml::Package::open_memory(b.bytes());
  l.doc = std::make_unique<ooxml::Document>(*l.pkg);
  return l;
}

// A document whose body is `body` and whose styles part holds `styles` (none when both styles and defaults
// are empty) with `doc_defaults` as its w:docDefaults children.
inline Loaded load_body(std::string_view body, std::string styles = "", std::string doc_defaults = "") {
  testing::DocxBuilder b;
  b.body(body);
  if (!styles.empty()) b.styles(std::move(styles));
  if (!doc_defaults.empty()) b.doc_defaults(std::move(doc_defaults));
  return load(b);
}

// A paragraph style; `inner` holds its children after w:name (w:basedOn, w:pPr, w:rPr …).
inline std::string pstyle(std::string_view id, std::string_view name, std::string_view inner = "",
                          bool is_default = false) {
  return "<w:style w:type=\"paragraph\"" + std::string(is_default ? " w:default=\"1\"" : "") +
         " w:styleId=\"" + std::string(id) + "\"><w:name w:val=\"" + std::string(name) + "\"/>" +
         std::string(inner) + "</w:style>";
}

inline std::string cstyle(std::string_view id, std::string_view inner) {
  return "<w:style w:type=\"character\" w:styleId=\"" + std::string(id) + "\"><w:name w:val=\"" +
         std::string(id) + "\"/>" + std::string(inner) + "</w:style>";
}

// A paragraph in a style with optional further pPr children and a sequence of runs.
inline std::string para_xml(std::string_view ppr, std::string_view runs) {
  std::string out = "<w:p>";
  if (!ppr.empty()) out += "<w:pPr>" + std::string(ppr) + "</w:pPr>";
  return out + std::string(runs) + "</w:p>";
}

inline std::string style_ref(std::string_view id) {
  return "<w:pStyle w:val=\"" + std::string(id) + "\"/>";
}

}  // namespace tess::engine::reader::test
