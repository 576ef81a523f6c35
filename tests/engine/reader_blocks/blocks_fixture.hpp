// Loads packages built from XML fragments for the block-structure tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::test {

// Turns small WordprocessingML fragments into an opened document for tests. The string helpers
// write styles, paragraphs, tables and borders as raw XML; load_body hands a body and optional
// styles to a DocxBuilder, and load opens the built bytes in memory and wraps a Document around
// the package. The result owns both objects, and because pkg is declared before doc, the document
// is destroyed before the package it was built on.
struct Loaded {
  std::unique_ptr<ooxml::Package> pkg;
  std::unique_ptr<ooxml::Document> doc;
  std::vector<ooxml::Paragraph> paras() const { return doc->paragraphs(); }
  ooxml::Paragraph para(std::size_t i) const { return doc->paragraphs().at(i); }
};

inline Loaded load(const testing::DocxBuilder& b) {
  Loaded l;
  l.pkg = ooxml::Package::open_memory(b.bytes());
  // The package sits on the heap, so its address stays the same when the result is returned or
  // moved.
  l.doc = std::make_unique<ooxml::Document>(*l.pkg);
  return l;
}

inline Loaded load_body(std::string_view body, std::string styles = "") {
  testing::DocxBuilder b;
  b.body(body);
  // An empty string leaves the builder's styles untouched.
  if (!styles.empty()) b.styles(std::move(styles));
  return load(b);
}

inline std::string pstyle(std::string_view id, std::string_view name, std::string_view inner = "",
                          bool is_default = false) {
  return "<w:style w:type=\"paragraph\"" + std::string(is_default ? " w:default=\"1\"" : "") +
         " w:styleId=\"" + std::string(id) + "\"><w:name w:val=\"" + std::string(name) + "\"/>" +
         std::string(inner) + "</w:style>";
}

inline std::string styled(std::string_view style_id, std::string_view text, std::string_view more_ppr = "") {
  return testing::p(text, "<w:pStyle w:val=\"" + std::string(style_id) + "\"/>" + std::string(more_ppr));
}

// space before / after in points as a w:spacing element.
inline std::string spacing(int before_pt, int after_pt) {
  // Word counts these attributes in twentieths of a point: 12 pt is written as 240.
  return "<w:spacing w:before=\"" + std::to_string(before_pt * 20) + "\" w:after=\"" +
         std::to_string(after_pt * 20) + "\"/>";
}

// A table whose rows are given as raw <w:tc> fragments, with tblPr children.
inline std::string raw_table(const std::vector<std::string>& rows, std::string_view tbl_pr = "") {
  std::string out = "<w:tbl><w:tblPr>" + std::string(tbl_pr) + "</w:tblPr><w:tblGrid/>";
  for (const auto& r : rows) out += "<w:tr>" + r + "</w:tr>";
  return out + "</w:tbl>";
}

inline std::string tc(std::string_view text, std::string_view tc_pr = "") {
  // The cell's properties must stand before its paragraph, and a cell needs at least one
  // paragraph.
  return "<w:tc><w:tcPr>" + std::string(tc_pr) + "</w:tcPr>" + testing::p(text) + "</w:tc>";
}

inline std::string border(std::string_view side, std::string_view val = "single") {
  return "<w:" + std::string(side) + " w:val=\"" + std::string(val) + "\" w:sz=\"4\"/>";
}

}  // namespace tess::engine::test
