// Reference-list fixtures: entry paragraphs from text or raw runs, loaded as a document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/reader/format/format_fixture.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer::test {

// The paragraph and table builders of the reader tests.
using namespace reader::test;

// An entry paragraph: raw run XML when it starts with '<', else one plain run of that text.
inline std::string entry_xml(std::string_view e, std::string_view ppr = "") {
  if (!e.empty() && e.front() == '<') {
    if (e.substr(0, 4) == "<w:p") return std::string(e);
    return para_xml(ppr, e);
  }
  return testing::p(e, ppr);
}

inline Loaded load_entries(const std::vector<std::string>& entries) {
  std::string body;
  for (const auto& e : entries) body += entry_xml(e);
  return load_body(body);
}

inline std::vector<std::string> texts(const std::vector<ooxml::Paragraph>& paras) {
  std::vector<std::string> out;
  for (const auto& p : paras) out.push_back(p.text());
  return out;
}

// The concatenated w:t text of a paragraph (what a reader of the XML sees, tabs and breaks left out).
inline std::string t_text(const ooxml::Paragraph& p) {
  std::string out;
  for (xmlNode* t : ooxml::xml::descendants(p.element(), "w:t")) out += ooxml::xml::text(t);
  return out;
}

}  // namespace tess::engine::fixer::test
