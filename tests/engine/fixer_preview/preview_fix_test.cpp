// The entry points that run their own check, on documents built in the test.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/fixer/fix_driver.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "preview_fixture.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer {

using reader::DocxReadError;
using targets::TargetProfile;
namespace {

using namespace tess::testing;
using testing::Lines;

// Nothing to change, but the check still warns (no reference list): the preview never says that the paper
// already matches, it says how many findings are left for a manual edit.
TEST(PreviewFix, NothingToChangeThenTheTableNote) {
  TempDir dir;
  DocxBuilder b;
  b.styles(basic_styles())
      .body(p("A plain paper with nothing the target regulates."))
      .body(table({{"a", "b"}, {"c", "d"}}))
      .body(p("The end."));
  const std::string path = dir.file("plain.docx");
  b.write(path);
  TargetProfile target;
  target.spec_key = "Other";
  EXPECT_EQ(compute_changes(path, target), Lines{});
  EXPECT_EQ(
      preview_fix(path, target),
      (Lines{"Nothing more can be fixed automatically: 1 finding(s) need a manual edit.",
             "Note: text inside tables (4 paragraph(s)) is not modified; only body paragraph formatting is "
             "fixed this run."}));
  EXPECT_EQ(preview_fix(path, target, "zh"),
            (Lines{"已没有可以自动修正的内容：还有 1 项问题需要手动修改。",
                   "说明：表格内的文字（共 4 段）不会被修改；本遍仅修正正文段落格式。"}));
}

TEST(PreviewFix, UnreadableDocumentPassesTheReadErrorOn) {
  TempDir dir;
  const std::string path = dir.file("broken.docx");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("not a zip", f);
    std::fclose(f);
  }
  EXPECT_THROW(preview_fix(path, TargetProfile{}), DocxReadError);
  EXPECT_THROW(compute_changes(path, TargetProfile{}), DocxReadError);
}

// The body and page lines name only what the fix will change. The check measures paragraphs the fix leaves
// alone (list items, paragraphs with links, text in tables), so comparing measured values alone would promise
// changes the fix never makes, and a fixed copy would never reach "nothing to change".
struct BodyCase {
  std::string name;
  std::string body;
  std::vector<std::string> first_preview;  // the body lines the original's preview lists
};

bool is_body_line(const std::string& line) {
  for (std::string_view label : {"Body font", "Font size", "Line spacing", "Body alignment",
                                 "First-line indent", "Space before paragraph", "Space after paragraph"})
    if (line.starts_with(label)) return true;
  return false;
}

Lines body_lines(const Lines& lines) {
  Lines out;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(out), is_body_line);
  return out;
}

constexpr std::string_view NUMBERING =
    R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>
  <w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>
  </w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)";

TEST(PreviewFix, BodyLinesOnlyForWhatTheFixChanges) {
  // Paragraphs already as APA wants them, but for the first-line indent where named.
  const std::string rpr =
      R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman"/><w:sz w:val="24"/>)";
  const std::string apa = R"(<w:spacing w:before="0" w:after="0" w:line="480" w:lineRule="auto"/>)";
  const std::string indented = apa + R"(<w:ind w:left="0" w:firstLine="720"/>)";
  const std::string item = R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)" + apa;
  const std::string text =
      "Sleep helps memory in many ways, as studies of students have shown over the years.";
  std::string list_body = p(text, indented, rpr);
  for (int i = 0; i < 4; ++i) list_body += p(text, item, rpr);
  std::string linked_body;
  for (int i = 0; i < 3; ++i)
    linked_body += R"(<w:p><w:pPr><w:spacing w:line="240" w:lineRule="auto"/></w:pPr>)" + run(text, rpr) +
                   R"(<w:hyperlink w:anchor="x">)" + run("link", rpr) + "</w:hyperlink></w:p>";
  const std::vector<BodyCase> cases = {
      {"text only in a table", table({{"Group", "Mean"}, {"A", "1"}, {"B", "2"}}), {}},
      // List items are measured at no indent, but the fix never indents a numbered paragraph.
      {"a body of list items", list_body, {}},
      // Paragraphs that hold a link are body text: measured and fixed like any other.
      {"paragraphs holding links",
       linked_body,
       {"Line spacing: 1.0x → 2.0x", "First-line indent: 0.0\" → 0.5\""}},
      {"plain paragraphs without indent",
       p(text, apa, rpr) + p(text, apa, rpr),
       {"First-line indent: 0.0\" → 0.5\""}},
  };
  const TargetProfile target = targets::target_from_spec("APA-Student");
  TempDir dir;
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    DocxBuilder b;
    b.styles(basic_styles()).numbering(std::string(NUMBERING)).body(c.body);
    const std::string path = dir.file("in.docx");
    b.write(path);
    EXPECT_EQ(body_lines(preview_fix(path, target)), c.first_preview);
    // Whatever the fix does, a fix of its copy has no body line left to list.
    const std::string copy = dir.file("copy.docx");
    fix_docx(path, copy, target);
    EXPECT_EQ(body_lines(preview_fix(copy, target)), Lines{});
  }
}

TEST(PreviewFix, TableRulesLineForATableWrittenWithoutProperties) {
  // A table written without table properties is measured as unruled, and the fix rules it: the line names it.
  const std::string bare = "<w:tbl><w:tblGrid/><w:tr>" +
                           std::string(R"(<w:tc><w:p><w:r><w:t>h</w:t></w:r></w:p></w:tc>)") +
                           "</w:tr><w:tr><w:tc><w:p><w:r><w:t>1</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
  TargetProfile target = targets::target_from_spec("Other");
  target.table_lines = "three_line";
  TempDir dir;
  const std::string path = dir.file("bare.docx");
  DocxBuilder b;
  b.styles(basic_styles()).body(p("Text above.") + bare + p("Text below."));
  b.write(path);
  EXPECT_EQ(preview_fix(path, target)[0],
            "Table rules (three-line): 1 of 1 table(s) not three-line → three lines "
            "only (top / under header / bottom)");
  DocxBuilder both;
  both.styles(basic_styles()).body(p("Text above.") + bare + table({{"h"}, {"1"}}) + p("Text below."));
  both.write(path);
  EXPECT_EQ(preview_fix(path, target)[0],
            "Table rules (three-line): 2 of 2 table(s) not three-line → three lines "
            "only (top / under header / bottom)");
}

}  // namespace
}  // namespace tess::engine::fixer
