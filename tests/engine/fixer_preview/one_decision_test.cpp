// One decision per step feeds every list of changes: on built papers with one deviation each, the lines of
// `fix --preview`, the lines of "Applied this run" and the lines of the window's confirmation name exactly
// the steps that changed the document when the fix ran in memory. Both directions: every listed step changed
// the document, and every step that changed it has its line. Papers whose one deviation no step can change (a
// caption inside a hyperlink, a typed page break, numbers inside a citation manager's bibliography) get no
// line at all, and no copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/fix_command.hpp"
#include "core/value_json.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/targets/merge.hpp"
#include "support/docx_builder.hpp"
#include "window_confirmation.hpp"

namespace tess::engine::fixer {
namespace {

namespace tt = tess::testing;
using Lines = std::vector<std::string>;

// A short paper in the builder's styles (Times New Roman 12 pt, double spaced, flush left, no indent).
std::string plain_body() {
  return tt::heading(1, "Introduction") +
         tt::p("Sleep shapes memory in ways that students rarely notice during a busy term.") +
         tt::p("This paper reports a small study of sleep and recall among first-year students.") +
         tt::p("The results suggest that regular sleep helps more than extra hours of study.");
}

struct Row {
  std::string name;
  std::string body;           // the paper's body
  std::string questionnaire;  // the one regulated value, as the questionnaire gives it (JSON members)
  // The one step that changes the paper, the start of its preview line, and the start of its line in
  // "Applied this run". An empty step: nothing can change.
  std::string step, preview, applied;
};

std::vector<Row> rows() {
  const std::string ruled =
      R"(<w:tblBorders><w:top w:val="single" w:sz="4"/><w:left w:val="single" w:sz="4"/>)"
      R"(<w:bottom w:val="single" w:sz="4"/><w:right w:val="single" w:sz="4"/>)"
      R"(<w:insideH w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/></w:tblBorders>)";
  const std::string table = tt::table({{"Group", "Mean"}, {"Rested", "12"}}, ruled);
  // Entries with the hanging indent APA asks for, so that their numbers are the one deviation.
  const std::string hanging = R"(<w:ind w:left="720" w:hanging="720"/>)";
  const std::string references =
      tt::p("References") + tt::p("1. Alder, T. (2020). Parsing references. North Press.", hanging) +
      tt::p("2. Birch, R. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45-67.", hanging) +
      tt::p("3. Cedar, F. (2018). Reading lists. South Press.", hanging);
  // Word's typed page break: a run holding only <w:br w:type="page"/>, written by the author.
  const std::string title_then_typed_break =
      tt::p("Sleep and Memory in First-Year Students", R"(<w:jc w:val="center"/>)", "<w:b/>") +
      tt::p("Jane Doe", R"(<w:jc w:val="center"/>)") + tt::p("Some University", R"(<w:jc w:val="center"/>)") +
      R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)";
  // A bibliography that a citation manager wrote as one field result over several paragraphs.
  const std::string fld = R"(<w:r><w:fldChar w:fldCharType=")";
  const std::string zotero =
      tt::p("References") + "<w:p><w:pPr>" + hanging + "</w:pPr>" + fld + R"(begin"/></w:r>)" +
      R"(<w:r><w:instrText xml:space="preserve"> ADDIN ZOTERO_BIBL {"uncited":[]} CSL_BIBLIOGRAPHY </w:instrText></w:r>)" +
      fld + R"(separate"/></w:r>)" + tt::run("1. Alder, T. (2020). Parsing references. North Press.") +
      "</w:p>" +
      tt::p("2. Birch, R. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45-67.", hanging) +
      "<w:p><w:pPr>" + hanging + "</w:pPr>" + tt::run("3. Cedar, F. (2018). Reading lists. South Press.") +
      fld + R"(end"/></w:r></w:p>)";
  const std::string caption_in_link = R"(<w:p><w:hyperlink w:anchor="table1">)" +
                                      tt::run("Table 1. Mean recall by group") + "</w:hyperlink></w:p>";
  return {
      {"line spacing", plain_body(), R"("line_spacing": 1.5)", "line_spacing",
       "Line spacing: ", "Line spacing → "},
      {"body alignment", plain_body(), R"("body_alignment": "justify")", "alignment",
       "Body alignment: ", "Body alignment → "},
      {"first-line indent", plain_body(), R"("first_line_indent_in": 0.5)", "first_line_indent",
       "First-line indent: ", "Body first-line indent → "},
      {"space after", plain_body(), R"("space_after_pt": 12)", "space_after",
       "Space after paragraph: ", "Space after paragraph → "},
      {"space before", plain_body(), R"("space_before_pt": 6)", "space_before",
       "Space before paragraph: ", "Space before paragraph: "},
      {"left margin", plain_body(), R"("margin_left_in": 1.5)", "margins", "Left margin: ", "Margins → "},
      {"body font", plain_body(), R"("font_family": "Arial")", "font_and_size",
       "Body font: ", "Body font → "},
      {"three-line tables", plain_body() + table + tt::p("The table shows the means."),
       R"("table_lines": "three_line")", "table_lines", "Table rules (three-line): ", "Table rules → "},
      {"caption size", plain_body() + tt::p("Table 1. Mean recall by group") + table + tt::p("After."),
       R"("caption_font_size_pt": 10)", "caption_size", "Caption font size: ", "Caption font size: "},
      {"reference numbers", plain_body() + references,
       R"("reference_style": "APA", "reference_numbered": false)", "references",
       "Reference numbering: ", "References → "},
      // A title page that already meets its rules is left alone by the title-page step: only the body's line
      // spacing changes.
      {"a title page that passes", title_then_typed_break + plain_body(),
       R"("title_page_title_centered": true, "title_page_title_bold": true, )"
       R"("title_page_author_centered": true, "line_spacing": 1.5)",
       "line_spacing", "Line spacing: ", "Line spacing → "},
      // Nothing a step can change.
      {"a caption inside a hyperlink", plain_body() + caption_in_link + table + tt::p("After."),
       R"("caption_font_size_pt": 10)", "", "", ""},
      {"a typed page break after the title page", title_then_typed_break + plain_body(),
       R"("title_page_new_page": false)", "", "", ""},
      {"a citation manager's bibliography", plain_body() + zotero,
       R"("reference_style": "APA", "reference_numbered": false)", "", "", ""},
  };
}

// The line of "Applied this run" that names no step: it follows every change of the body.
constexpr std::string_view HEADINGS_KEPT =
    "Headings excluded from body-text formatting (hierarchy preserved)";
// What follows any change that reflows the paper: a title kept with its table, a heading with its text.
constexpr std::string_view KEPT_WITH_NEXT = "Keep with next: ";

TEST(OneDecisionPerStep, EveryListNamesExactlyTheStepsThatChangedThePaper) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    const std::string path = tt::test_temp_dir().file("one-decision.docx");
    tt::DocxBuilder b;
    b.styles(tt::basic_styles()).body(row.body);
    b.write(path);
    const std::string sources = R"({"spec_key": "Other", "questionnaire": {)" + row.questionnaire + "}}";
    targets::TargetSources src;
    src.spec_key = "Other";
    src.questionnaire = core::parse_json_text("{" + row.questionnaire + "}");
    const targets::TargetProfile target = targets::build_target(src);

    const checker::CheckResult check = checker::run_check(path, target);
    std::optional<PlannedFix> plan;
    const Lines preview = fix_change_lines(path, target, check, "en", &plan);
    ASSERT_TRUE(plan.has_value());
    const Lines applied = cli::applied_lines(plan->summary, &*plan);

    // The fix changed exactly the one step of the row, or nothing.
    const std::vector<std::string> expected_steps =
        row.step.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.step};
    std::vector<std::string> changed = plan->changed_steps;
    std::erase(changed, std::string("page_flow"));
    EXPECT_EQ(changed, expected_steps);
    EXPECT_EQ(plan->unchanged, row.step.empty()) << "a fix that changes nothing writes no copy";

    // The preview: every line is that step's, and the step has its line.
    for (const std::string& line : preview)
      EXPECT_TRUE(line.starts_with(row.preview) || line.starts_with(KEPT_WITH_NEXT)) << line;
    EXPECT_EQ(preview.empty(), row.step.empty()) << (preview.empty() ? "" : preview.front());

    // "Applied this run": every line is that step's, in its own wording or the preview's (or the one that
    // follows any change), and the step has its line.
    for (const std::string& line : applied)
      EXPECT_TRUE(line == HEADINGS_KEPT || line.starts_with(KEPT_WITH_NEXT) ||
                  (!row.applied.empty() && line.starts_with(row.applied)) ||
                  (!row.preview.empty() && line.starts_with(row.preview)))
          << line;
    if (!row.applied.empty()) {
      EXPECT_TRUE(
          std::ranges::any_of(applied, [&](const std::string& l) { return l.starts_with(row.applied); }));
    }
    if (row.step.empty()) {
      EXPECT_EQ(applied, Lines{});
    }

    // The window's confirmation: the same decision, in each language.
    EXPECT_EQ(window_confirmation(path, sources, "en"), preview);
    const Lines zh = window_confirmation(path, sources, "zh");
    EXPECT_EQ(zh.size(), preview.size());
    EXPECT_EQ(zh, fix_change_lines(path, target, check, "zh"));
  }
}

}  // namespace
}  // namespace tess::engine::fixer
