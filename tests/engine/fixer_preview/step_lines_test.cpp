// Lines for fix steps that have no comparison section of their own: listed for warnings and failures whose
// step would change something, never for info findings, never without findings.
#include <gtest/gtest.h>

#include "preview_fixture.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::Severity;
using reader::DocumentProfile;
using reader::EquationSample;
using targets::TargetProfile;
namespace {

using core::Value;
using testing::finding;
using testing::Lines;

// Puts the wanted value into a finding's fix. The finding must already hold a fix, because it is
// dereferenced here; the finding is taken by value, so the caller's own object is not changed.
Finding with_value(Finding f, Value v) {
  f.fix->value = std::move(v);
  return f;
}

// Runs the same document and findings through four situations: values that differ, findings
// lowered to info, no findings, and values already right.
TEST(PreviewStepLines, AbstractBodyHeadingAndKeywords) {
  DocumentProfile prof;
  prof.abstract_font_size_pt = 11.0;
  prof.abstract_bold = true;
  prof.abstract_alignment = "justify";
  // This equals the wanted 12 pt in the fix value below, so the expected abstract line says
  // nothing about spacing.
  prof.abstract_space_after_pt = 12.0;
  prof.abstract_heading_alignment = "left";
  prof.abstract_heading_bold = false;
  prof.keywords_label_italic = false;
  prof.keywords_indent_in = 0.0;
  TargetProfile target;
  target.abstract_heading_alignment = "center";
  target.abstract_heading_bold = true;
  target.keywords_label_italic = true;
  target.keywords_indent_in = 0.5;
  // The wanted abstract body values travel in the finding's fix and not in the target, which only
  // holds the heading and keywords values.
  const core::Dict body{{"size_pt", 12.0}, {"bold", false}, {"alignment", "left"}, {"space_after_pt", 12.0}};
  const std::vector<Finding> findings = {
      with_value(finding("abstract", Severity::Warn, "abstract"), Value(body)),
      finding("abstract_heading", Severity::Warn, "abstract_heading"),
      finding("keywords", Severity::Fail, "keywords")};
  // Each step joins its differing properties into one line. For the abstract body these are size
  // 11 to 12, bold switched off and justified to left.
  EXPECT_EQ(
      compute_changes(prof, target, "en", &findings),
      (Lines{"Abstract body format: 11pt → 12pt, not bold, Justified → Left",
             "Abstract heading: Left → Center, bold", "Keywords line: label italic, indent 0\" → 0.5\""}));
  EXPECT_EQ(compute_changes(prof, target, "zh", &findings),
            (Lines{"摘要正文格式：11pt → 12pt，取消加粗，两端对齐 → 左对齐", "摘要标题：左对齐 → 居中，加粗",
                   "关键词行：标签斜体，缩进 0\" → 0.5\""}));
  // Info findings never ask for a line, and no findings mean no such lines either.
  std::vector<Finding> info = findings;
  // Only the severity is changed, so the empty result that follows cannot come from matching
  // values.
  for (Finding& f : info) f.severity = Severity::Info;
  EXPECT_EQ(compute_changes(prof, target, "en", &info), Lines{});
  EXPECT_EQ(testing::open_lines(prof, target), Lines{});
  // A step whose values are already right changes nothing.
  prof.abstract_font_size_pt = 12.0;
  // From here the document is brought to the wanted values while the findings stay at warning and
  // failure. The empty result then shows that a finding alone is not enough for a line.
  prof.abstract_bold = false;
  prof.abstract_alignment = "left";
  prof.abstract_heading_alignment = "center";
  prof.abstract_heading_bold = true;
  prof.keywords_label_italic = true;
  prof.keywords_indent_in = 0.5;
  EXPECT_EQ(compute_changes(prof, target, "en", &findings), Lines{});
}

// The wanted values do not come from the target, which is empty in both calls; the document's
// flags and the findings are enough to produce the lines.
TEST(PreviewStepLines, CaptionTypographyAndMlaTitle) {
  DocumentProfile prof;
  prof.caption_typography.caption_label_bold = false;
  prof.caption_typography.caption_title_italic = false;
  prof.mla_title.bold = true;
  prof.mla_title.italic = true;
  // The two caption findings share one line. The title's italic is wrong as well, but its finding
  // is only info, so the title line mentions bold alone.
  const std::vector<Finding> findings = {
      finding("caption_label_bold", Severity::Warn, "caption_label_bold"),
      finding("caption_title_italic", Severity::Warn, "caption_title_italic"),
      finding("mla_title_bold", Severity::Warn, "mla_title_bold"),
      finding("mla_title_italic", Severity::Info, "mla_title_italic")};
  EXPECT_EQ(compute_changes(prof, TargetProfile{}, "en", &findings),
            (Lines{"Caption label and title: label bold, title italic", "Paper title: not bold"}));
  EXPECT_EQ(compute_changes(prof, TargetProfile{}, "zh", &findings),
            (Lines{"图表标题编号与题名：编号加粗，题名斜体", "论文题目：取消加粗"}));
}

TEST(PreviewStepLines, DisplayEquationsCountedAgainstTheTarget) {
  DocumentProfile prof;
  // Sample a is wrong in alignment and number position but has the right size.
  EquationSample a;
  a.display = true;
  a.alignment = "left";
  a.size_pt = 12.0;
  a.number_text = "(1)";
  a.number_by_tab = true;
  // Sample b starts as a copy of a and is wrong only in size: 10 pt against the wanted 12 pt. Each
  // property is therefore wrong in exactly one of the two display equations.
  EquationSample b = a;
  b.alignment = "center";
  b.size_pt = 10.0;
  b.number_at_right = true;
  // This one is left aligned and would be a second alignment error, but display is not set, so it
  // counts neither as wrong nor in the total of 2.
  EquationSample inline_only;
  inline_only.alignment = "left";
  prof.equation_samples = {a, b, inline_only};
  TargetProfile target;
  target.equation_alignment = "center";
  target.equation_size_pt = 12.0;
  target.equation_number_position = "right";
  const std::vector<Finding> findings = {
      finding("equation_alignment", Severity::Warn, "equation_alignment"),
      finding("equation_number_position", Severity::Warn, "equation_number_position"),
      finding("equation_size", Severity::Warn, "equation_size")};
  EXPECT_EQ(compute_changes(prof, target, "en", &findings),
            (Lines{"Equation alignment: 1 of 2 display equation(s) → Center",
                   "Equation numbers: 1 of 2 display equation(s) → number at the right margin",
                   "Equation font size: 1 of 2 display equation(s) → 12 pt"}));
  EXPECT_EQ(compute_changes(prof, target, "zh", &findings),
            (Lines{"公式对齐：1/2 个行间公式 → 居中", "公式编号：1/2 个行间公式 → 编号推到右边距",
                   "公式字号：1/2 个行间公式 → 12 pt"}));
}

}  // namespace
}  // namespace tess::engine::fixer
