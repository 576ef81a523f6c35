// Fixtures for the front-matter and page-layout samplers: documents from XML fragments.
#pragma once

#include <string>
#include <string_view>

#include "engine/reader/format/format_fixture.hpp"

namespace tess::engine::reader::test {

// A paragraph with its own alignment and one run.
inline std::string aligned(std::string_view jc, std::string_view text, std::string_view rpr = "") {
  return testing::p(text, "<w:jc w:val=\"" + std::string(jc) + "\"/>", rpr);
}

// A header or footer paragraph: pPr children, then raw run markup.
inline std::string hf_para(std::string_view ppr, std::string_view runs) {
  return para_xml(ppr, runs);
}

// A default Normal style (its own w:rPr children given) and a level-1 heading style found by outline level.
inline std::string normal_and_heading1(std::string_view normal_rpr = "") {
  return pstyle("Normal", "Normal",
                normal_rpr.empty() ? "" : "<w:rPr>" + std::string(normal_rpr) + "</w:rPr>", true) +
         pstyle("Heading1", "heading 1", "<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr>");
}

}  // namespace tess::engine::reader::test
