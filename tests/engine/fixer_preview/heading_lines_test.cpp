// Change lines for headings.
#include <gtest/gtest.h>

#include "preview_fixture.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::Severity;
using reader::DocumentProfile;
using reader::HeadingFormatSample;
using targets::TargetProfile;
namespace {

using core::Value;
using testing::finding;
using testing::Lines;

core::Dict rule(std::initializer_list<std::pair<Value, Value>> fields) {
  return core::Dict(fields);
}

TEST(PreviewHeadingLines, GenericRulesAndLevelsWithoutHeadings) {
  DocumentProfile prof;
  prof.heading_formats[1].alignment = "left";
  prof.heading_formats[1].bold = true;
  TargetProfile target;
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt), Lines{});
  target.heading_levels = 2;
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt), Lines{"Level 1 heading: Left → Center"});
  target.heading_formats.set(3, rule({{"bold", true}}));
  prof.heading_formats[3].bold = false;
  // Explicit rules are used alone: only level 3.
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt), Lines{"Level 3 heading: bold"});
}

TEST(PreviewHeadingLines, NoLineWhenTheFixRunInMemoryChangesNoHeading) {
  DocumentProfile prof;
  prof.heading_formats[1].alignment = "left";
  TargetProfile target;
  target.heading_levels = 2;
  const std::vector<Finding> f = {finding("heading", Severity::Warn, "heading", {1})};
  EXPECT_EQ(compute_changes(prof, target, "en", &f), Lines{"Level 1 heading: Left → Center"});
  PlannedFix plan;
  plan.summary.set(Value("applied"), Value(core::Dict{}));
  plan.summary.set(Value("headings_formatted"), Value(0));
  EXPECT_EQ(compute_changes(prof, target, "en", &f, {}, &plan), Lines{});
  plan.summary.set(Value("headings_formatted"), Value(1));
  plan.changed_steps = {"headings"};
  EXPECT_EQ(compute_changes(prof, target, "en", &f, {}, &plan), Lines{"Level 1 heading: Left → Center"});
}

TEST(PreviewHeadingLines, PartsInOrderWithTolerancesAndTheTextLock) {
  DocumentProfile prof;
  HeadingFormatSample& s = prof.heading_formats[2];
  s.bold = false;
  s.italic = true;
  s.indent_in = 0.0;
  s.font_family = "times new roman ";
  s.size_pt = 14.0;
  s.uppercase = false;
  s.page_break_before = true;
  s.space_before_pt = 0.0;
  s.space_after_pt = 11.95;
  s.line_spacing = 1.0;
  TargetProfile target;
  target.heading_formats.set(2, rule({{"font_family", "Times New Roman"},
                                      {"size_pt", 12},
                                      {"alignment", "center"},
                                      {"indent", true},
                                      {"bold", true},
                                      {"italic", false},
                                      {"page_break_before", false},
                                      {"number_prefix", "roman"},
                                      {"uppercase", true},
                                      {"space_before_pt", 12},
                                      {"space_after_pt", 12},
                                      {"line_spacing", 2}}));
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt),
            Lines{"Level 2 heading: 14pt → 12pt, Left → Center, 0\" → 0.5\", bold, not italic, no page break "
                  "before, space before 0pt → 12pt, line spacing 1x → 2x"});
  EXPECT_EQ(heading_change_lines(prof, target, "zh", std::nullopt),
            Lines{"第 2 级标题：14pt → 12pt，左对齐 → 居中，0\" → 0.5\"，加粗，取消斜体，取消段前分页，段前 "
                  "0pt → 12pt，行距 1x → 2x"});
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::set<int>{1}), Lines{});
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::set<int>{}), Lines{});
  // Numbering and capitals are text: never listed.
  prof.heading_formats[2] = HeadingFormatSample{};
  prof.heading_formats[2].uppercase = false;
  target.heading_formats.set(2, rule({{"number_prefix", "roman"}, {"uppercase", true}, {"bold", true}}));
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt), Lines{});
}

TEST(PreviewHeadingLines, WithTheFixsRecordEmphasisAndIndentAreNamedWhereTheFixMovedThem) {
  // The sample reads emphasis from the runs and the heading's own style only, and no indent where there is
  // none: the fix's record says which levels really turned bold or italic and which indents moved.
  DocumentProfile prof;
  prof.heading_formats[1] = HeadingFormatSample{};
  prof.heading_formats[3].bold = true;
  prof.heading_formats[4].bold = true;
  TargetProfile target;
  target.heading_formats.set(1, rule({{"bold", true}, {"italic", false}}));
  target.heading_formats.set(3, rule({{"bold", true}, {"italic", true}}));
  target.heading_formats.set(4, rule({{"bold", true}, {"indent", true}, {"indent_in", 0.5}}));
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt), Lines{});
  HeadingFormatResult moves;
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves), Lines{});
  moves.bold_changed = {1};
  moves.italic_changed = {3};
  moves.indents_changed = {4};
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves),
            (Lines{"Level 1 heading: bold", "Level 3 heading: italic", "Level 4 heading: 0\" → 0.5\""}));
  EXPECT_EQ(heading_change_lines(prof, target, "zh", std::nullopt, &moves),
            (Lines{"第 1 级标题：加粗", "第 3 级标题：斜体", "第 4 级标题：0\" → 0.5\""}));
  // A level the rule leaves without an indent loses the one it had; a sample that differs from the rule
  // names nothing the fix did not move.
  prof.heading_formats[1].indent_in = 0.5;
  prof.heading_formats[1].italic = true;
  moves = HeadingFormatResult{};
  moves.indents_changed = {1};
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves),
            Lines{"Level 1 heading: 0.5\" → 0\""});
}

TEST(PreviewHeadingLines, AlignmentAndSpacingAreNamedWhereTheFixMovedThemPastTheSample) {
  // The level's first heading stands as the rule asks; the fix's record says later ones moved: the line
  // names the rule's value, and an alignment from the one the first moved heading had. A sample that
  // differs names its own change once.
  DocumentProfile prof;
  HeadingFormatSample& s = prof.heading_formats[2];
  s.alignment = "left";
  s.space_before_pt = 10.0;
  s.space_after_pt = 6.0;
  s.line_spacing = 1.0;
  TargetProfile target;
  target.heading_formats.set(2, rule({{"alignment", "left"},
                                      {"space_before_pt", 10},
                                      {"space_after_pt", 10},
                                      {"line_spacing", 1}}));
  // A record that says nothing moved names nothing: the sample's own difference was not the fix's.
  HeadingFormatResult moves;
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves), Lines{});
  moves.alignments_moved[2] = {{false, "center", "left"}};
  moves.spaces_moved[2] = {{false, 12.0, 10.0}, {true, 6.0, 10.0}};
  moves.line_spacing_changed = {2};
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves),
            Lines{"Level 2 heading: Center → Left, space before 12pt → 10pt, space after 6pt → 10pt, line spacing 1x"});
  EXPECT_EQ(heading_change_lines(prof, target, "zh", std::nullopt, &moves),
            Lines{"第 2 级标题：居中 → 左对齐，段前 12pt → 10pt，段后 6pt → 10pt，行距 1x"});
  // Without a record (a preview) only the sample speaks.
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt),
            Lines{"Level 2 heading: space after 6pt → 10pt"});
}

TEST(PreviewHeadingLines, MovesTheSampleDoesNotShowAreNamedFromTheFixsRecord) {
  // The sample is the level's usual look: a heading set apart from it, a section label given the Level 1
  // look, a hanging indent that reads as none and an outline level written are named from what the fix did.
  DocumentProfile prof;
  prof.heading_formats[1].alignment = "center";
  prof.heading_formats[2].alignment = "left";
  TargetProfile target;
  target.heading_formats.set(1, rule({{"alignment", "center"}}));
  target.heading_formats.set(2, rule({{"alignment", "left"}}));
  HeadingFormatResult moves;
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves), Lines{});
  moves.alignments_moved[1] = {{false, "justify", "center"}};
  moves.alignments_moved[2] = {{true, "left", "center"}};
  moves.indents_changed = {1, 2};
  moves.indents_moved = {1};  // level 2's indent was only written another way
  moves.outlines_written = {2};
  moves.spaces_moved[2] = {{true, 18.0, 0.0}};
  EXPECT_EQ(
      heading_change_lines(prof, target, "en", std::nullopt, &moves),
      (Lines{"Level 1 heading: Justified → Center, indent → 0\"",
             "Level 2 heading: section labels Left → Center, space after 18pt → 0pt, outline level 2"}));
  EXPECT_EQ(heading_change_lines(prof, target, "zh", std::nullopt, &moves),
            (Lines{"第 1 级标题：两端对齐 → 居中，缩进 → 0\"",
                   "第 2 级标题：章节标签 左对齐 → 居中，段后 18pt → 0pt，大纲级别 2"}));
  // A move the sample names already is not said twice.
  prof.heading_formats[1].alignment = "justify";
  moves.indents_moved.clear();
  moves.alignments_moved.erase(2);
  moves.outlines_written.clear();
  // Spacing the sample names already is named by the sample alone.
  prof.heading_formats[1].space_after_pt = 12.0;
  target.heading_formats.set(1, rule({{"alignment", "center"}, {"space_after_pt", 0}}));
  moves.spaces_moved = {{1, {{true, 18.0, 0.0}}}};
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves),
            Lines{"Level 1 heading: Justified → Center, space after 12pt → 0pt"});
}

TEST(PreviewHeadingLines, SizesAreNamedWhereTheFixMovedThemPastTheSample) {
  // The sample stands at the rule's size; the record says two headings of the level had others.
  DocumentProfile prof;
  prof.heading_formats[1].size_pt = 16.0;
  TargetProfile target;
  target.heading_formats.set(1, rule({{"size_pt", 16}}));
  HeadingFormatResult moves;
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves), Lines{});
  moves.sizes_moved[1] = {{10.5, 16.0}, {22.0, 16.0}};
  EXPECT_EQ(heading_change_lines(prof, target, "zh", std::nullopt, &moves),
            Lines{"第 1 级标题：10.5pt → 16pt，22pt → 16pt"});
  // A size the sample names already is named by the sample alone.
  prof.heading_formats[1].size_pt = 14.0;
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves),
            Lines{"Level 1 heading: 14pt → 16pt"});
}

TEST(PreviewHeadingLines, APageBreakIsNamedWhereTheFixGaveOrTookIt) {
  // The sample reads only the heading's own break: a level whose headings had none written reads unset.
  DocumentProfile prof;
  prof.heading_formats[1] = HeadingFormatSample{};
  prof.heading_formats[2].page_break_before = true;
  TargetProfile target;
  target.heading_formats.set(1, rule({{"page_break_before", true}}));
  target.heading_formats.set(2, rule({{"page_break_before", false}}));
  HeadingFormatResult moves;
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves), Lines{});
  moves.page_breaks_changed = {1, 2};
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves),
            (Lines{"Level 1 heading: page break before", "Level 2 heading: no page break before"}));
  EXPECT_EQ(heading_change_lines(prof, target, "zh", std::nullopt, &moves),
            (Lines{"第 1 级标题：段前分页", "第 2 级标题：取消段前分页"}));
}

TEST(PreviewHeadingLines, SpacingAndOutlineLevelsAreNamedWhereTheFixMovedThem) {
  // The sample's spacing differs from the rule, but the fix left it (the lines of a two-line heading face
  // each other): without the record the sample decides, with it only what moved is named.
  DocumentProfile prof;
  prof.heading_formats[1].space_before_pt = 4.8;
  prof.heading_formats[1].space_after_pt = 0.0;
  TargetProfile target;
  target.heading_formats.set(1, rule({{"space_before_pt", 8.0}, {"space_after_pt", 4.0}}));
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt),
            Lines{"Level 1 heading: space before 4.8pt → 8pt, space after 0pt → 4pt"});
  HeadingFormatResult moves;
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves), Lines{});
  moves.spaces_moved[1] = {{false, 4.8, 8.0}};
  moves.outlines_written = {1};
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves),
            Lines{"Level 1 heading: space before 4.8pt → 8pt, outline level 1"});
  EXPECT_EQ(heading_change_lines(prof, target, "zh", std::nullopt, &moves),
            Lines{"第 1 级标题：段前 4.8pt → 8pt，大纲级别 1"});
  // The level's first heading is a run-in head with no alignment of its own; the stand-alone ones the fix
  // moved were justified by their style.
  prof.heading_formats[3] = HeadingFormatSample{};
  target.heading_formats.set(3, rule({{"alignment", "left"}}));
  moves = HeadingFormatResult{};
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves), Lines{});
  moves.alignments_moved[3] = {{false, "justify", "left"}};
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt, &moves),
            Lines{"Level 3 heading: Justified → Left"});
}

TEST(PreviewHeadingLines, AscendingLevelsAndTheSectionGate) {
  DocumentProfile prof;
  prof.heading_formats[1].size_pt = 14.0;
  prof.heading_formats[2].size_pt = 13.0;
  TargetProfile target;
  target.heading_formats.set(2, rule({{"size_pt", 12.0}}));
  target.heading_formats.set(1, rule({{"size_pt", 12.0000005}}));
  target.heading_formats.set(1, rule({{"size_pt", 16.0}}));
  EXPECT_EQ(heading_change_lines(prof, target, "en", std::nullopt),
            (Lines{"Level 1 heading: 14pt → 16pt", "Level 2 heading: 13pt → 12pt"}));
  // Without findings the section adds nothing; a failing heading finding limits it to its levels.
  EXPECT_EQ(testing::open_lines(prof, target), Lines{});
  const std::vector<Finding> passing = {finding("heading", Severity::Pass, "heading", {1, 2})};
  EXPECT_EQ(compute_changes(prof, target, "en", &passing), Lines{});
  const std::vector<Finding> failing = {finding("heading", Severity::Pass, "heading", {1}),
                                        finding("heading", Severity::Fail, "heading", {2})};
  EXPECT_EQ(compute_changes(prof, target, "en", &failing), Lines{"Level 2 heading: 13pt → 12pt"});
}

}  // namespace
}  // namespace tess::engine::fixer
