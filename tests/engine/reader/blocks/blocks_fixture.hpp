// Fragments for the block-structure tests (loading comes from the formatting tests' fixture).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/reader/format/format_fixture.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::reader::test {

inline std::string styled(std::string_view style_id, std::string_view text, std::string_view more_ppr = "") {
  return testing::p(text, "<w:pStyle w:val=\"" + std::string(style_id) + "\"/>" + std::string(more_ppr));
}

// space before / after in points as a w:spacing element.
inline std::string spacing(int before_pt, int after_pt) {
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
  return "<w:tc><w:tcPr>" + std::string(tc_pr) + "</w:tcPr>" + testing::p(text) + "</w:tc>";
}

inline std::string border(std::string_view side, std::string_view val = "single") {
  return "<w:" + std::string(side) + " w:val=\"" + std::string(val) + "\" w:sz=\"4\"/>";
}

}  // namespace tess::engine::reader::test
