// The check report: labels, value texts, conflict rows, and the Markdown text compared line by line with
// golden files.

#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/report/report.hpp"
#include "report_fixture.hpp"
#include "support/docx_builder.hpp"
#include "support/gcc_false_warnings.hpp"

namespace {

using namespace tess::engine::report;

using tess::core::Value;
using tess::engine::checker::Finding;
using tess::engine::checker::Severity;
using tess::engine::reader::DocumentProfile;
using tess::engine::targets::SourceConflict;
using tess::engine::targets::TargetProfile;
using test::finding;

// Tests the report record, its Markdown text, the label and value helpers and the rows of source
// conflicts. Markdown is split into lines and compared with golden files, so a failure names the
// line that differs, while the smaller rules are checked by searching the text or calling the
// helpers directly. Targets are filled by hand: page holds the values, resolution says which
// source decided each key, and conflicts lists the sources that disagreed.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (true) {
    const auto nl = text.find('\n', start);
    // The text after the last line break is a line of its own: "a\nb\n" gives "a", "b" and an
    // empty string, and an empty text gives one empty line.
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string golden(const std::string& name) {
  return tess::testing::read_file(std::filesystem::path(TESS_SOURCE_DIR) / "tests/engine/report/golden" /
                                  name);
}

void expect_same_lines(const std::string& actual, const std::string& expected) {
  const auto a = split_lines(actual);
  const auto e = split_lines(expected);
  // Walks the lines both texts have and reports each difference with its number counted from 1;
  // the size check after it catches missing or extra lines.
  for (std::size_t i = 0; i < std::min(a.size(), e.size()); ++i) EXPECT_EQ(a[i], e[i]) << "line " << i + 1;
  EXPECT_EQ(a.size(), e.size());
  EXPECT_EQ(actual, expected);
}

TargetProfile full_target() {
  TargetProfile t;
  t.spec_key = "APA-Professional";
  // The school's 11.0 differs from the 12.0pt of the spec.
  t.page.set("font_size_pt", 11.0);
  t.page.set("margin_top_in", 1.0);
  t.page.set("body_alignment", "justify");
  t.reference_style = "APA";
  t.resolution.set("font_size_pt", "school");
  t.resolution.set("margin_top_in", "school");
  // This key has a source but no value on the page.
  t.resolution.set("title_page_title_size_pt", "school");
  t.resolution.set("reference_style", "spec");
  t.resolution.set("body_alignment", "user");
  t.conflicts.push_back(SourceConflict{"font_size_pt", {{{"user", 12.0}, {"school", 11.0}}}});
  // The second note has a pipe and a line break, which the Markdown must escape while the record
  // keeps them.
  t.notes = {"Student edition note.", "Template note with a | pipe and a\nline break."};
  return t;
}

// Findings in check order, not in order of severity, with an unranked word, quotes, pipes and a CR
// LF pair inside the texts.
std::vector<Finding> mixed_findings() {
  return {finding("columns", Severity::Pass, "Column layout", "1 column", "1 column"),
          finding("margins", Severity::Fail, "Top margin", "1.0\"", "1.5\""),
          finding("custom", Severity::from_word("custom"), "Unranked severity"),
          finding("line_spacing", Severity::Warn, "Line spacing"),
          finding("running_head", Severity::Fail, "Running head text | \"A\r\nB\"", "", "RUNNING | HEAD"),
          finding("heading", Severity::Info, "Heading numbering is text", "1.", "")};
}

TEST(MarkdownReport, SmallestReportIsTheTwentyNineGoldenLines) {
  const Report rep = build_report("paper.docx", TargetProfile{}, DocumentProfile{}, {});
  expect_same_lines(rep.markdown, golden("minimal.md"));
  EXPECT_EQ(split_lines(rep.markdown).size(), 29u);
  EXPECT_EQ(rep.meta.at("spec_key"), "Other");
  EXPECT_EQ(rep.meta.at("source"), "Not set");
  EXPECT_TRUE(rep.resolution.empty());
  // The four known severities are present in the summary even when there are no findings.
  EXPECT_EQ(rep.summary.size(), 4u);
}

TEST(MarkdownReport, FullReportWithNotesConflictsRunningHeadAndEscapedDocumentText) {
  const auto findings = mixed_findings();
  const Report rep =
      build_report("C:\\Users\\Ann\\thesis draft.docx", full_target(), DocumentProfile{}, findings);
  expect_same_lines(rep.markdown, golden("full.md"));
  // The record keeps the texts as they came and the findings in check order.
  EXPECT_EQ(rep.findings, findings);
  EXPECT_EQ(rep.notes.at(1), "Template note with a | pipe and a\nline break.");
  // A severity word outside the known four gets a counter of its own.
  EXPECT_EQ(*rep.summary.get("custom"), 1);
}

TEST(MarkdownReport, SectionNumbersCloseUpWhenNotesOrConflictsAreMissing) {
  TargetProfile notes_only;
  notes_only.notes = {"n"};
  const std::string a = build_report("p", notes_only, {}, {}).markdown;
  EXPECT_NE(a.find("## 2. Notes"), std::string::npos);
  // Without conflicts the order is resolution 1, notes 2, limitations 3, findings 4.
  EXPECT_NE(a.find("## 4. Detailed Findings\n\n"), std::string::npos);

  TargetProfile conflicts_only;
  // An empty Value stands for a source that gave nothing; it is printed as a dash below.
  conflicts_only.conflicts.push_back(SourceConflict{"columns", {{{"user", 1}, {"ai_import", Value()}}}});
  const std::string b = build_report("p", conflicts_only, {}, {}).markdown;
  EXPECT_NE(b.find("## 2. Spec vs School Template / Inter-source Conflicts"), std::string::npos);
  EXPECT_NE(b.find("- **Column layout**: Source conflict \u2192 Questionnaire 1 \u2192 AI Import \u2014"),
            std::string::npos);
  // Without notes the conflicts take number 2, and the limitations follow as 3.
  EXPECT_NE(b.find("## 3. Capability Boundary"), std::string::npos);
}

TEST(MarkdownReport, RunningHeadLimitationOnlyForABaselineSpecWithARunningHead) {
  // Returns the first limitation of the report for one spec key, which stands four lines below its
  // heading, or an empty string when the heading is not found.
  const auto first_limitation = [](const char* key) {
    TargetProfile t;
    t.spec_key = key;
    const auto lines = split_lines(build_report("p", t, {}, {}).markdown);
    for (std::size_t i = 0; i + 2 < lines.size(); ++i)
      if (lines[i].rfind("## ", 0) == 0 && lines[i].find("Known Limitations") != std::string::npos)
        return lines[i + 4];
    return std::string();
  };
  // The running-head line comes before the general limitations.
  EXPECT_EQ(first_limitation("APA-Professional"), "- " + std::string(RUNNING_HEAD_LIMITATION));
  EXPECT_EQ(first_limitation("APA-Student"), "- " + std::string(KNOWN_LIMITATIONS[0]));
  EXPECT_EQ(first_limitation("Other"), "- " + std::string(KNOWN_LIMITATIONS[0]));
}

TEST(ReportLabels, ValueTextsWithTheirUnits) {
  struct Case {
    const char* key;
    Value v;
    const char* text;
  };
  // The unit depends on the key itself and not on its ending: font_size_pt gets "pt", but
  // caption_font_size_pt stays a bare number. An integer keeps its form, 12 against 12.0. Words
  // and booleans without a label of their own pass through as "distribute" or "True", and an empty
  // value gives a dash.
  const std::vector<Case> cases = {
      {"margin_top_in", 1.0, "1.0\""},
      {"font_size_pt", 12, "12pt"},
      {"font_size_pt", 12.0, "12.0pt"},
      {"line_spacing", 2.0, "2.0x"},
      {"space_after_pt", 0.0, "0.0pt"},
      {"caption_font_size_pt", 10.0, "10.0"},
      {"equation_space_before_pt", 6.0, "6.0"},
      {"abstract_first_line_indent_in", 0.5, "0.5"},
      {"body_alignment", "justify", "Justified"},
      {"body_alignment", "distribute", "distribute"},
      {"reference_numbered", true, "Numbered"},
      {"reference_numbered", false, "Author-Year"},
      {"reference_numbered", Value(), "\u2014"},
      {"reference_style", "APA", "APA"},
      {"title_page_title_bold", true, "True"},
      {"reference_hanging_indent_in", 1.25, "1.25\""},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt_val(c.key, c.v), c.text) << c.key;
}

TEST(ReportLabels, SourceLabelsAndTheFriendlySourceList) {
  EXPECT_EQ(source_label("school-default"), "General default (template silent)");
  EXPECT_EQ(source_label("ai"), "AI Import");
  EXPECT_EQ(source_label("ai_import"), "AI Import");
  // An unknown source word is its own label, and the same holds for an unknown dimension key.
  EXPECT_EQ(source_label("mystery"), "mystery");
  EXPECT_EQ(dim_label("title_page_title_size_pt"), "title_page_title_size_pt");
  EXPECT_EQ(DIM_LABEL.size(), 53u);

  TargetProfile t;
  EXPECT_EQ(friendly_source(t), "Not set");
  // An empty source word counts as no source at all.
  t.resolution.set("a", "");
  EXPECT_EQ(friendly_source(t), "Not set");
  t.resolution.set("b", "user");
  t.resolution.set("c", "spec");
  t.resolution.set("d", "school");
  t.resolution.set("e", "user");
  // The keys were set as user, spec, school, user. The list drops the repeat and does not follow
  // that order.
  EXPECT_EQ(friendly_source(t), "School Template + General Spec + Questionnaire");
  t.resolution.set("f", "template");
  t.resolution.set("g", "ai_import");
  // Repeats are removed by source word, not by label: "school" and "template" are two words with
  // one label, so School Template appears twice. The order matches the sorted words ai_import,
  // school, spec, template, user.
  EXPECT_EQ(friendly_source(t),
            "AI Import + School Template + General Spec + School Template + Questionnaire");
}

// Opens a region that TESS_GCC_FALSE_UNINIT_END closes after this test; the two must stay paired.
TESS_GCC_FALSE_UNINIT_BEGIN
TEST(ConflictRows, SpecAgainstExplicitSourcesThenSourceConflicts) {
  TargetProfile t;
  t.spec_key = "APA-Student";
  t.page.set("font_size_pt", 11.0);
  t.page.set("line_spacing", 1.5);
  t.page.set("margin_left_in", 1.0);             // equal to the spec: no row
  t.page.set("font_family", "Times New Roman");  // decided by the spec: no row
  t.resolution.set("font_size_pt", "school");
  t.resolution.set("line_spacing", "ai_import");
  t.resolution.set("margin_left_in", "user");
  t.resolution.set("font_family", "spec");
  t.resolution.set("margin_right_in", "user");  // absent from page: no row
  t.resolution.set("columns", "user");          // never compared with the spec
  t.columns = 2;
  // Heading levels and reference numbering are fields of the target rather than page keys, yet
  // they are compared with the spec too.
  t.heading_levels = 3;
  // A general default counts as a source that can differ from the spec, so this gives the row with
  // 5 against 3.
  t.resolution.set("heading_levels", "school-default");
  t.reference_numbered = true;
  t.resolution.set("reference_numbered", "user");
  // Adds a second row for the font size, next to the one that comes from comparing 11.0 with the
  // spec.
  t.conflicts.push_back(SourceConflict{"font_size_pt", {{{"user", 12.0}, {"school", 11.0}}}});
  const auto rows = collect_conflicts(t);
  // Rows against the spec come first and the conflicts between sources last. The "from" values
  // 12.0pt, 2.0x, 5 and Author-Year belong to the spec and are not set in this test.
  const std::vector<ConflictRow> want = {
      {"Body font size", "General Spec 12.0pt", "School Template 11.0pt"},
      {"Line spacing", "General Spec 2.0x", "AI Import 1.5x"},
      {"Heading levels", "General Spec 5", "General default (template silent) 3"},
      {"Reference numbering", "General Spec Author-Year", "Questionnaire Numbered"},
      {"Body font size", "Source conflict", "Questionnaire 12.0pt \u2192 School Template 11.0pt"},
  };
  EXPECT_EQ(rows, want);

  // This key has no baseline to compare with, so the four rows against the spec vanish and the
  // recorded conflict remains.
  t.spec_key = "Other";
  ASSERT_EQ(collect_conflicts(t).size(), 1u);
  EXPECT_EQ(collect_conflicts(t)[0].from, "Source conflict");
}
TESS_GCC_FALSE_UNINIT_END

TEST(ConflictRows, IntegerAndDecimalOfOneValueAreEqual) {
  TargetProfile t;
  t.spec_key = "APA-Student";
  // An integer 12 against the spec's 12.0: the comparison goes by value, not by number type or
  // printed text.
  t.page.set("font_size_pt", 12);
  t.resolution.set("font_size_pt", "user");
  EXPECT_TRUE(collect_conflicts(t).empty());
}

TEST(ReportText, PipesAndLineBreaksAreEscaped) {
  // Each kind of break becomes one blank, and CR LF counts as a single break: "c\r\nd" gives "c
  // d". U+2028, the Unicode line separator, is treated the same way.
  EXPECT_EQ(escape_report_text("a|b\nc\r\nd\re\u2028f"), "a\\|b c d e f");
  // The dash is not ASCII and must come through unchanged.
  EXPECT_EQ(escape_report_text("plain — text"), "plain — text");
}

}  // namespace
