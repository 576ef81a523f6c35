// A thesis fixed to a target in two columns prints its cover and its front-matter pages as it did: the
// cover keeps every line on page 1 and the contents lines are not broken inside narrow columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer {
namespace {

using testing::p;

// Each printed page's lines, their words joined by single spaces.
std::vector<std::vector<std::string>> printed_lines(const std::string& docx, const testing::TempDir& dir) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  auto end_line = [&] {
    std::string joined;
    for (const std::string& w : core::py_split(line)) joined += (joined.empty() ? "" : " ") + w;
    if (!joined.empty()) pages.back().push_back(joined);
    line.clear();
  };
  for (char c : testing::printed_text(docx, dir.path().string())) {
    if (c == '\n' || c == '\f') end_line();
    if (c == '\f')
      pages.emplace_back();
    else if (c != '\n')
      line += c;
  }
  end_line();
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

TEST(InteropFrontColumns, ACoverAndContentsPagesPrintTheirLinesWholeUnderTwoColumns) {
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  // A4 with the narrow margins of a page exported from a PDF: the cover fills page 1 to its foot.
  const std::string page = R"(<w:pgSz w:w="11906" w:h="16838"/>)"
                           R"(<w:pgMar w:top="1120" w:right="141" w:bottom="280" w:left="141" w:header="720"
                              w:footer="720" w:gutter="0"/>)";
  const std::string centred = R"(<w:spacing w:before="160" w:after="0" w:line="240" w:lineRule="auto"/>)"
                              R"(<w:jc w:val="center"/>)";
  const std::string big = R"(<w:b/><w:sz w:val="28"/>)";
  // Lines that fit the wide page but not one narrowed to the target's margins.
  std::vector<std::string> cover_lines = {"A", "Project Report", "on",
                                          "VIRTUAL FASHION ADVISOR: AN AI-BASED OCCASION-ORIENTED DRESS"};
  for (int i = 10; i < 32; ++i)
    cover_lines.push_back("Student " + std::to_string(i) + " (22002901000" + std::to_string(i) +
                          ") of the Department of Computer Science");
  cover_lines.push_back("Dr. A.P.J. Abdul Kalam Technical University, Lucknow");
  std::string body;
  for (const std::string& l : cover_lines) body += p(l, centred, big);
  body += testing::section_break(page);
  const std::string long_text =
      "We hereby declare that the project report submitted for the award of the degree is our original work, "
      "carried out by us under the supervision of the faculty guide and not submitted before for any degree.";
  body +=
      p("DECLARATION", R"(<w:jc w:val="center"/>)", "<w:b/>") + p(long_text) + testing::section_break(page);
  const std::vector<std::string> entries = {
      "2.3 Occasion-Oriented Dress Recommendation with Cultural Filters",
      "3.4 Weighted Rule Mapping of Attire for Gender, Time of Day and Comfort",
      "4.2 Evaluation of the Prototype against the Expectations of Surveyed Users"};
  const std::string leader = R"(<w:tabs><w:tab w:val="right" w:leader="dot" w:pos="11500"/></w:tabs>)"
                             R"(<w:spacing w:after="0" w:line="240" w:lineRule="auto"/>)";
  body += p("TABLE OF CONTENTS", R"(<w:jc w:val="center"/>)", "<w:b/>");
  for (std::size_t i = 0; i < entries.size(); ++i)
    body += p(entries[i] + "\t" + std::to_string(10 + i), leader);
  body += testing::section_break(page);
  body += testing::heading(1, "CHAPTER 1 INTRODUCTION");
  for (int i = 0; i < 40; ++i) body += p(long_text);
  body += "<w:sectPr>" + page + "</w:sectPr>";
  testing::DocxBuilder b;
  b.styles(testing::basic_styles()).body(body).no_sect_pr();
  testing::TempDir dir;
  const std::string in = dir.file("thesis.docx"), out = dir.file("thesis_fixed.docx");
  b.write(in);
  const targets::TargetProfile target = targets::target_from_spec("IEEE-Conference");
  const FixSummary summary = fix_docx(in, out, target);
  const core::Value* applied = summary.find(core::Value("applied"));
  ASSERT_NE(applied, nullptr);
  EXPECT_NE(applied->as_dict().find(core::Value("columns")), nullptr);  // the chapters go into two columns

  const auto before = printed_lines(in, dir), after = printed_lines(out, dir);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], before[0]);  // the cover's lines, each wrapped as it was, all on page 1
  for (const std::string& entry : entries) {
    bool whole = false;
    for (const auto& lines : after)
      for (const std::string& l : lines) whole |= l.starts_with(entry);
    EXPECT_TRUE(whole) << entry;
  }
  EXPECT_TRUE(plan_fix(out, target).changed_steps.empty());
}

}  // namespace
}  // namespace tess::engine::fixer
