// Change lines for the reference list.
#include <gtest/gtest.h>

#include "engine/fixer/formatters/reference_numbering.hpp"
#include "preview_fixture.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::Severity;
using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using testing::Lines;
using testing::lines_for;
using testing::open_lines;

// Starts with an unmeasured indent and then gives it values nearer to and further from the target,
// so the test covers the unknown, equal and different cases of one comparison.
TEST(PreviewReferenceLines, HangingIndent) {
  DocumentProfile prof;
  TargetProfile target;
  // Only the indent is set on the target, so every line expected below comes from that one value.
  target.reference_hanging_indent_in = 0.5;
  // Without a located reference list the reference step has nothing to change.
  EXPECT_EQ(open_lines(prof, target), Lines{});
  prof.reference_entries = {"Alder, T. (2020). Parsing references. North Press."};
  // The list is located but its indent was never measured, so the old side of the arrow reads
  // "unrecognized" in place of a number.
  EXPECT_EQ(open_lines(prof, target), Lines{"Reference hanging indent: unrecognized → 0.5\""});
  EXPECT_EQ(open_lines(prof, target, "zh"), Lines{"参考文献悬挂缩进: 未识别 → 0.5\""});
  // This is off by 0.0000005 in, which must count as equal, while the 0.01 in gap of 0.49 further
  // down is a real change.
  prof.reference_hanging_indent_in = 0.5000005;
  EXPECT_EQ(open_lines(prof, target), Lines{});
  prof.reference_hanging_indent_in = 0.49;
  EXPECT_EQ(open_lines(prof, target), Lines{"Reference hanging indent: 0.49\" → 0.5\""});
  // The indent still differs here, but lines_for is asked for the font dimension alone and the
  // target names no font, so nothing may come out.
  EXPECT_EQ(lines_for({"reference_font"}, prof, target), Lines{});
}

TEST(PreviewReferenceLines, NumberingRemovalMarkersAndAdditions) {
  DocumentProfile prof;
  TargetProfile target;
  target.reference_style = "APA";
  target.reference_numbered = false;
  // Three entries carry a mark in three spellings, including one with spaces inside the brackets
  // and one glued to the name. The unmarked entry and the blank one must not be counted, which
  // gives 3.
  prof.reference_entries = {"[1] Smith, J. (2020).", "[ 2 ]Lee, K.", "3. Wong, A.", "Brown, T.", "   "};
  EXPECT_EQ(
      open_lines(prof, target),
      Lines{
          "Reference numbering: remove the leading list number from 3 entries (APA does not number entries; "
          "entry text untouched)"});
  EXPECT_EQ(open_lines(prof, target, "zh"),
            Lines{"参考文献编号：去掉 3 条条目开头的序号（APA 不加编号；条目正文不动）"});

  target.reference_style = "IEEE";
  target.reference_numbered = true;
  // Both "1." and "2)" count as plain marks to convert, which gives 2. "[3]" is already right, the
  // year in brackets inside the Brown entry is no mark, so that entry is the 1 to number, and the
  // white space entry is skipped.
  prof.reference_entries = {"1. Smith", "2) Lee", "[3] Wong", "Brown, T. (2019). Title.", " \t"};
  // The extra parentheses are needed because the macro would otherwise split its arguments at the
  // comma between the two strings; braces do not protect it.
  EXPECT_EQ(
      open_lines(prof, target),
      (Lines{
          "Reference numbering: change 2 list marker(s) from \"1.\" to \"[n]\" (IEEE; entry text untouched)",
          "Reference numbering: add [n] sequential code to 1 unnumbered entry (IEEE)"}));
  EXPECT_EQ(open_lines(prof, target, "zh"),
            (Lines{"参考文献编号：把 2 条条目的「1.」式列表符号换成 [n]（IEEE；条目文字不动）",
                   "参考文献编号：为 1 条未编号条目补 [n] 顺序编码（IEEE）"}));
  // Unregulated numbering: the fix leaves every mark as it is.
  target.reference_numbered.reset();
  // An empty reference_numbered differs from false: false asks for marks to be removed, empty asks
  // for nothing, even with plain and missing marks in the list.
  EXPECT_EQ(open_lines(prof, target), Lines{});
}

TEST(PreviewReferenceLines, NumberingCountsWhatTheNumberingStepChanges) {
  // A plain mark glued to the text is converted to a bracket mark and then needs no new number; a bracket
  // mark glued to the text already numbers the entry.
  DocumentProfile prof;
  // "1.Smith" and "(2) Wong" are the 2 to convert, "[4]Lee" stays, and the last two entries are
  // the 2 that get a number.
  prof.reference_entries = {"1.Smith", "[4]Lee", "(2) Wong", "Brown, T. (2019).", "Chen, L. (2021)."};
  TargetProfile target;
  target.reference_style = "IEEE";
  target.reference_numbered = true;
  EXPECT_EQ(
      open_lines(prof, target),
      (Lines{
          "Reference numbering: change 2 list marker(s) from \"1.\" to \"[n]\" (IEEE; entry text untouched)",
          "Reference numbering: add [n] sequential code to 2 unnumbered entries (IEEE)"}));
  // The style name stays IEEE, so the removal is decided by the flag and the name only fills in
  // the sentence. The bracket mark now goes as well, hence 3 and not 2.
  target.reference_numbered = false;
  EXPECT_EQ(open_lines(prof, target),
            Lines{"Reference numbering: remove the leading list number from 3 entries (IEEE does not number "
                  "entries; entry text untouched)"});
}

TEST(PreviewReferenceLines, FontSizeSpacingNewPageAndHeading) {
  DocumentProfile prof;
  prof.reference_entries = {"Alder, T. (2020). Parsing references. North Press."};
  prof.reference_size_pt = 11.0;
  prof.reference_line_spacing = 1.0;
  // This equals the target's space after, so that side gets no line, while the space before is
  // left unmeasured and is announced as "set to" without an old value.
  prof.reference_space_after_pt = 6.0;
  prof.reference_new_page = false;
  TargetProfile target;
  target.reference_font_family = "Times New Roman";
  target.reference_size_pt = 12.0;
  target.reference_space_before_pt = 0.0;
  target.reference_space_after_pt = 6.0;
  target.reference_line_spacing = 2.0;
  target.reference_new_page = true;
  target.reference_heading_bold = true;
  target.reference_heading_centered = true;
  EXPECT_EQ(
      open_lines(prof, target),
      (Lines{"Reference entry font: unknown → Times New Roman", "Reference entry font size: 11.0pt → 12.0pt",
             "Reference entry space before: set to 0.0pt", "Reference entry line spacing: 1.0x → 2.0x",
             "References on new page: on the same page → new page",
             "Reference heading format: bold, centered"}));
  EXPECT_EQ(open_lines(prof, target, "zh"),
            (Lines{"参考文献条目字体: 未知 → Times New Roman", "参考文献条目字号：11.0pt → 12.0pt",
                   "参考文献条目段前：将设为 0.0pt", "参考文献条目行距：1.0x → 2.0x",
                   "参考文献另起一页：上一页接排 → 另起一页", "参考文献标题格式：加粗、居中"}));
  // Font names are compared without regard to case, so this spelling already matches "Times New
  // Roman" and gives no font line.
  prof.reference_font_family = "TIMES new roman";
  prof.reference_new_page = true;
  target.reference_new_page = false;
  prof.reference_heading_bold = true;
  // The document's centring is still unknown here. A target that wants no centring then asks for
  // no change, and bold already matches, so the heading line disappears altogether.
  target.reference_heading_centered = false;
  EXPECT_EQ(lines_for({"reference_font", "reference_new_page", "reference_heading"}, prof, target),
            (Lines{"References on new page: new page → same page"}));
  // With the page position unknown, the line says what will be set and shows no old state.
  prof.reference_new_page.reset();
  target.reference_new_page = true;
  target.reference_heading_bold = false;
  // Now the centring is known and unwanted, so unlike the case above it is reported, as left
  // alignment, together with the bold that has to go.
  prof.reference_heading_centered = true;
  EXPECT_EQ(lines_for({"reference_new_page", "reference_heading"}, prof, target, "zh"),
            (Lines{"参考文献另起一页: 将设为另起一页", "参考文献标题格式：不加粗、左对齐"}));
}

// Where the target sets no spacing for the entries they take the body's, which only closes a wider gap: a
// list set tighter than the body keeps its own side, and no line says it changes.
TEST(PreviewReferenceLines, TheBodySpacingOnlyClosesAWiderGap) {
  DocumentProfile prof;
  prof.reference_entries = {"Alder, T. (2020). Parsing references. North Press."};
  TargetProfile target;
  // These are body values; the target's own reference spacing stays unset, which is what makes the
  // entries fall back to them.
  target.page.set("space_before_pt", core::Value(0.0));
  target.page.set("space_after_pt", core::Value(6.0));
  // The body's own lines are not at issue here.
  auto entry_lines = [&] {
    // The body spacing in the document is unmeasured and may yield lines of its own, so only lines
    // that start with "Reference" are kept.
    Lines out = open_lines(prof, target);
    std::erase_if(out, [](const std::string& l) { return !l.starts_with("Reference"); });
    return out;
  };
  // Before, 6 pt is wider than the body's 0 pt and is closed. After, 0 pt is tighter than the
  // body's 6 pt and stays, so one line is expected.
  prof.reference_space_before_pt = 6.0;
  prof.reference_space_after_pt = 0.0;
  EXPECT_EQ(entry_lines(), Lines{"Reference entry space before: 6.0pt → 0.0pt"});
  // At 12 pt the space after is wider than the body's 6 pt, so this side now gets its line too.
  prof.reference_space_after_pt = 12.0;
  EXPECT_EQ(entry_lines(), (Lines{"Reference entry space before: 6.0pt → 0.0pt",
                                  "Reference entry space after: 12.0pt → 6.0pt"}));
  prof.reference_space_before_pt = 0.0;
  prof.reference_space_after_pt = 6.0;
  EXPECT_EQ(entry_lines(), Lines{});
}

}  // namespace
}  // namespace tess::engine::fixer

namespace tess::engine::fixer {
namespace {

TEST(PreviewReferenceLines, RewriteCountNeedsReportedProblemsAnExactIeeeStyleAndTheOptIn) {
  DocumentProfile prof;
  // Only the first entry can be rewritten: the second is in IEEE form already, the third cannot be
  // parsed and the last is blank. No numbering line joins in, because reference_numbered is left
  // unset.
  prof.reference_entries = {"Alder, T. (2020). Parsing references. North Press.",
                            "[2] T. Alder, \"Old,\" J. Tests, vol. 3, pp. 1-2, 2019.",
                            "not a reference at all", " "};
  TargetProfile target;
  target.reference_style = "IEEE";
  target.reference_rewrite = true;
  // The rewrite line depends on a reported reference problem, so this finding is passed by hand in
  // each call that should be able to show it.
  const std::vector<Finding> reported = {testing::finding("reference", Severity::Warn)};
  EXPECT_EQ(
      compute_changes(prof, target, "en", &reported),
      Lines{"Reference entry format: rewrite 1 entry into IEEE style (initials, quoted title, vol./no./pp., "
            "year)"});
  EXPECT_EQ(
      compute_changes(prof, target, "zh", &reported),
      Lines{"参考文献条目格式：按 IEEE 规范改写 1 条条目（作者缩写 / 题名加引号 / vol. no. pp. / 年份）"});
  // A second convertible entry raises the count to 2 and switches the English wording from "entry"
  // to "entries".
  prof.reference_entries.push_back("Birch, R. (2021). More parsing. South Press.");
  EXPECT_EQ(
      compute_changes(prof, target, "en", &reported),
      Lines{
          "Reference entry format: rewrite 2 entries into IEEE style (initials, quoted title, vol./no./pp., "
          "year)"});
  EXPECT_EQ(open_lines(prof, target), Lines{});  // no findings: no reported problems
  // The style name is matched exactly, so lower case turns the rewrite off even though the problem
  // is reported and the opt-in is set.
  target.reference_style = "ieee";
  EXPECT_EQ(compute_changes(prof, target, "en", &reported), Lines{});
  target.reference_style = "IEEE";
  // Style and finding are right again, so the missing opt-in alone has to silence the line.
  target.reference_rewrite = false;
  EXPECT_EQ(compute_changes(prof, target, "en", &reported), Lines{});
}

}  // namespace
}  // namespace tess::engine::fixer
