// The frame of the change list: language, the line convention, gates, the shared tests on findings, the
// soft-break line, notes and the no-change message.
#include <gtest/gtest.h>

#include "core/pyformat.hpp"
#include "engine/fixer/decide/finding_gates.hpp"
#include "engine/fixer/preview/preview_texts.hpp"
#include "preview_fixture.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::Severity;
using reader::DocumentProfile;
using targets::TargetProfile;
namespace {

using core::Value;
using testing::finding;
using testing::Lines;

// Each row gives a current value, a target and the exact line expected. An absent target gives no
// line, while an absent current value switches to the "set to" wording. Numbers are compared with
// a small tolerance: 1.0000005 against 1.0 differs by 5e-7 and gives nothing, but 1.00001 differs
// by 1e-5 and is printed. Numeric text counts as a number, even with spaces around it, so " 12 "
// equals 12.0.
TEST(PreviewLineConvention, DiffLineTable) {
  struct Case {
    const char* label;
    Value cur, exp;
    const char* unit;
    const char* lang;
    // An empty optional means that no line at all is produced, which is different from an empty
    // string.
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"Line spacing", Value(), 2.0, "x", "en", "Line spacing: set to 2.0x"},
      {"行距", Value(), 2.0, "x", "zh", "行距：将设为 2.0x"},
      {"Line spacing", 1.15, 2.0, "x", "en", "Line spacing: 1.15x → 2.0x"},
      {"行距", 1.15, 2.0, "x", "zh", "行距：1.15x → 2.0x"},
      {"Line spacing", 1.0, Value(), "x", "en", std::nullopt},
      {"Line spacing", Value(), Value(), "x", "en", std::nullopt},
      {"Line spacing", 1.0000005, 1.0, "x", "en", std::nullopt},
      {"Line spacing", 1.00001, 1.0, "x", "en", "Line spacing: 1.00001x → 1.0x"},
      {"Font size", "12", 12, "pt", "en", std::nullopt},
      {"Font size", " 12 ", 12.0, "pt", "en", std::nullopt},
      {"Body font", "Arial", "Times New Roman", "", "en", "Body font: Arial → Times New Roman"},
      {"Body font", "Arial", "Arial", "", "en", std::nullopt},
      // Python's number texts: whole decimals keep ".0", tiny ones use the exponent form.
      {"Top margin", 1, 1.5, "\"", "en", "Top margin: 1\" → 1.5\""},
      {"Space after paragraph", 0.00001, 12.0, "pt", "en", "Space after paragraph: 1e-05pt → 12.0pt"},
      {"Line spacing", 1.0, 2.0, "x", "fr", "Line spacing: 1.0x → 2.0x"},
  };
  for (const Case& c : cases) {
    // Several rows share a label, so the current value and language are added to tell failures
    // apart; py_str also gives an absent value a printable form.
    SCOPED_TRACE(c.label + std::string(" ") + core::py_str(c.cur) + " " + c.lang);
    EXPECT_EQ(diff_line(c.label, c.cur, c.exp, c.unit, c.lang), c.want);
  }
}

// Only the exact code "zh" selects Chinese; "zh-TW", "de" and an empty code fall back to English.
// Unknown keys and alignment names come back unchanged, so a missing translation shows its raw
// name rather than failing.
TEST(PreviewLineConvention, LanguageLabelsAndAlignmentNames) {
  EXPECT_EQ(lang_of("zh"), "zh");
  EXPECT_EQ(lang_of("zh-TW"), "en");
  EXPECT_EQ(lang_of(""), "en");
  EXPECT_EQ(dim_label("en", "font_size"), "Font size");
  EXPECT_EQ(dim_label("zh", "font_size"), "正文字号");
  EXPECT_EQ(dim_label("zh", "no_such_key"), "no_such_key");
  EXPECT_EQ(dim_label("de", "margin_top"), "Top margin");
  EXPECT_EQ(align_text("en", Value()), "unknown");
  EXPECT_EQ(align_text("zh", Value()), "未知");
  EXPECT_EQ(align_text("en", Value("justify")), "Justified");
  EXPECT_EQ(align_text("zh", Value("justify")), "两端对齐");
  EXPECT_EQ(align_text("zh", Value("both")), "both");
  // This label is a template: the level has to be filled in through py_format before it is shown.
  EXPECT_EQ(core::py_format(dim_label("en", "heading_lvl"), {Value(2)}), "Level 2 heading");
  EXPECT_EQ(core::py_format(dim_label("zh", "heading_lvl"), {Value(2)}), "第 2 级标题");
}

// Severity plays no part here: the passing font_size finding contributes its fix action, while the
// failing margins finding has none and leaves its gate closed.
TEST(PreviewGates, FixDimensionsComeFromFixActionsOfEverySeverity) {
  const std::vector<Finding> findings = {finding("font_size", Severity::Pass, "font_size"),
                                         finding("margins", Severity::Fail),
                                         finding("reference", Severity::Warn, "reference_numbered")};
  const FixDims dims = fix_dimensions(&findings);
  // Stops the test here if the optional is empty, since the next line dereferences it.
  ASSERT_TRUE(dims);
  EXPECT_EQ(*dims, (std::set<std::string, std::less<>>{"font_size", "reference_numbered"}));
  // One matching name is enough to open a gate: "font" is not in the set, but "font_size" is.
  EXPECT_TRUE(gate_open(dims, {"font", "font_size"}));
  EXPECT_FALSE(gate_open(dims, {"margins"}));
  // A null list means no restriction, so every gate asked about is open; an empty list means
  // nothing was asked for and closes them. Callers must not swap the two.
  EXPECT_TRUE(gate_open(fix_dimensions(nullptr), {"margins"}));
  const std::vector<Finding> none;
  EXPECT_FALSE(gate_open(fix_dimensions(&none), {"margins"}));
}

TEST(PreviewGates, HeadingScopeAndReportedProblems) {
  // No list gives an empty optional, whereas a list without heading problems gives an empty set,
  // as the passing finding below shows.
  EXPECT_EQ(heading_scope(nullptr), std::nullopt);
  const std::vector<Finding> passing = {finding("heading", Severity::Pass, "heading", {1, 2})};
  EXPECT_EQ(heading_scope(&passing), std::set<int>{});
  EXPECT_FALSE(heading_problems_reported(&passing));
  // Levels are merged across the Fail and Warn findings: 3 from the first and 2 from the second,
  // with 0 dropped. The third has no levels and adds nothing, and the 5 of the last one, which has
  // another action and no recognised severity, stays out.
  const std::vector<Finding> mixed = {finding("heading", Severity::Fail, "heading", {3}),
                                      finding("heading", Severity::Warn, "heading", {0, 2}),
                                      finding("heading", Severity::Fail, "heading"),
                                      finding("heading", Severity::from_word(""), "margins", {5})};
  EXPECT_EQ(heading_scope(&mixed), (std::set<int>{2, 3}));
  EXPECT_TRUE(heading_problems_reported(&mixed));
  EXPECT_FALSE(heading_problems_reported(nullptr));
  // Only the finding's own dimension counts, and only "reference" itself.
  const std::vector<Finding> refs = {finding("reference_hanging_indent", Severity::Fail, "reference"),
                                     finding("x", Severity::Fail, "reference")};
  EXPECT_FALSE(reference_problems_reported(&refs));
  // Info is already enough for a reference finding to count as reported.
  const std::vector<Finding> ref = {finding("reference", Severity::Info)};
  EXPECT_TRUE(reference_problems_reported(&ref));
  EXPECT_FALSE(reference_problems_reported(nullptr));
}

// The same profile is run twice. With an empty findings list the margin gate is closed and only
// the split count remains; with a null list the margin change from 0.5 to 1.0 follows it.
TEST(PreviewFrame, SoftBreakLineComesFirstAndPassesNoGate) {
  DocumentProfile prof;
  prof.soft_break_splits = 3;
  prof.margins.set("top", 0.5);
  TargetProfile target;
  target.page.set("margin_top_in", Value(1.0));
  const std::vector<Finding> nothing_asked;
  EXPECT_EQ(compute_changes(prof, target, "en", &nothing_asked),
            Lines{"Glued paragraphs split: 3 (Shift+Enter line breaks become real paragraphs)"});
  // The extra parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(compute_changes(prof, target, "zh", nullptr),
            (Lines{"拆分粘连段落：3 处（Shift+Enter 软换行拆成真正的段落）", "上页边距：0.5\" → 1.0\""}));
}

// The table note depends on the paragraph count alone and is left out at zero. Language defaults
// to English when omitted.
TEST(PreviewFrame, NotesAndNoChangeText) {
  DocumentProfile prof;
  EXPECT_TRUE(preview_notes(prof).empty());
  prof.table_paragraph_count = 4;
  EXPECT_EQ(
      preview_notes(prof),
      Lines{"Note: text inside tables (4 paragraph(s)) is not modified; only body paragraph formatting is "
            "fixed this run."});
  EXPECT_EQ(preview_notes(prof, "zh"),
            Lines{"说明：表格内的文字（共 4 段）不会被修改；本遍仅修正正文段落格式。"});
  EXPECT_EQ(no_change_text(), "This document already matches the target format — no changes needed.");
  EXPECT_EQ(no_change_text("zh"), "当前文档已符合目标格式，无需修正。");
}

// Pass and Info findings leave the document counted as matching, even when they carry a fix
// action.
TEST(PreviewFrame, AlreadyMatchesOnlyWithoutFailOrWarnFindings) {
  const std::vector<Finding> clean = {finding("margins", Severity::Pass, "margins"),
                                      finding("heading", Severity::Info, "heading", {1})};
  EXPECT_EQ(nothing_to_fix_text(clean), no_change_text());
  EXPECT_EQ(nothing_to_fix_text(clean, "zh"), no_change_text("zh"));
  const std::vector<Finding> left = {finding("reference", Severity::Warn), finding("margins", Severity::Pass),
                                     finding("columns", Severity::Fail, "columns"),
                                     finding("heading", Severity::Info)};
  // The Warn and the Fail are counted, giving 2; the fix action on "columns" does not take it out
  // of the count.
  EXPECT_EQ(manual_edit_count(left), 2);
  EXPECT_EQ(nothing_to_fix_text(left),
            "Nothing more can be fixed automatically: 2 finding(s) need a manual edit.");
  EXPECT_EQ(nothing_to_fix_text(left, "zh"), "已没有可以自动修正的内容：还有 2 项问题需要手动修改。");
}

// A margin target that is not a number raises ValueError out of compute_changes, so the caller
// gets no partial list. The null findings list keeps the margin gate open, so the bad value is
// actually reached.
TEST(PreviewFrame, SectionErrorsEndTheComputation) {
  DocumentProfile prof;
  TargetProfile target;
  target.page.set("margin_top_in", Value("wide"));
  EXPECT_THROW(compute_changes(prof, target, "en", nullptr), core::ValueError);
}

}  // namespace
}  // namespace tess::engine::fixer
