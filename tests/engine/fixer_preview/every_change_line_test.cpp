// Every change has its line, every line is a change: on built papers with one deviation each, the XML of
// the copy differs from the input exactly when the step that made the difference has its line in the
// preview, under "Applied this run" (the `--json` changes are the same lines), in the window's confirmation
// in English and Chinese, and in the summary comment written into the copy; and the copy settles (a second
// fix has nothing to change).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/fix_command.hpp"
#include "core/value_json.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/targets/merge.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "window_confirmation.hpp"

namespace tess::engine::fixer {
namespace {

namespace tt = tess::testing;
using Lines = std::vector<std::string>;

// The XML parts of the package with the program's comments taken out of them: what the fix changed in the
// paper itself.
std::vector<std::pair<std::string, std::string>> paper_parts(const std::string& path) {
  static const std::regex anchors(
      R"(<w:commentRange(Start|End) [^>]*/>|<w:r><w:rPr><w:rStyle w:val="CommentReference"/></w:rPr><w:commentReference [^>]*/></w:r>|<w:r>(<w:rPr>.*?</w:rPr>)?<w:commentReference [^>]*/></w:r>)");
  const std::string bytes = tt::read_file(path);
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& name : tt::zip_entry_names(bytes)) {
    if (!name.starts_with("word/") || !name.ends_with(".xml") || name.find("comments") != std::string::npos)
      continue;
    out.emplace_back(name, std::regex_replace(tt::read_zip_entry(bytes, name).value_or(""), anchors, ""));
  }
  return out;
}

bool starts_any(const Lines& lines, const std::string& prefix) {
  return std::ranges::any_of(lines, [&](const std::string& l) { return l.starts_with(prefix); });
}

// The summary comment the fix wrote into the copy ("" when none).
std::string summary_comment(const std::string& copy) {
  for (const tt::CommentSeen& c : tt::comments_in(copy))
    if (c.text.find("Format adjustments applied") != std::string::npos) return c.text;
  return "";
}

// APA's Level 4: a run-in heading, bold and indented, its paragraph going on after a period.
std::string heading4_style() {
  return tt::style("paragraph", "Heading4", "heading 4",
                   R"(<w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/>)"
                   R"(<w:pPr><w:keepNext/><w:outlineLvl w:val="3"/></w:pPr><w:rPr><w:b/></w:rPr>)");
}

std::string plain_body() {
  return tt::p("Sleep shapes memory in ways that students rarely notice during a busy term.") +
         tt::p("This paper reports a small study of sleep and recall among first-year students.") +
         tt::p("The results suggest that regular sleep helps more than extra hours of study.");
}

struct Row {
  std::string name;
  std::string body;
  std::string sect_pr;  // children of the final sectPr; empty: the builder's Letter page
  std::string spec;     // the built-in specification; the questionnaire is laid over it
  std::string questionnaire;
  // The start of the line of the deviation's step: in the preview and under "Applied this run" (English),
  // in the window's Chinese confirmation, and in the summary comment. An empty preview: nothing can change.
  std::string preview, applied, zh, comment;
};

std::vector<Row> rows() {
  std::string cover_lines;
  for (int i = 0; i < 16; ++i)
    cover_lines += tt::p("封面第 " + std::to_string(i + 1) + " 行", R"(<w:jc w:val="center"/>)");
  const std::string table = tt::table({{"Group", "Mean"}, {"Rested", "12"}});
  const std::string hanging = R"(<w:ind w:left="720" w:hanging="720"/>)";
  const std::string refs_unnumbered =
      tt::p("Alder, T. (2020). Parsing references. North Press.", hanging) +
      tt::p("Birch, R. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45-67.", hanging);
  const std::string refs_numbered =
      tt::p("1. Alder, T. (2020). Parsing references. North Press.", hanging) +
      tt::p("2. Birch, R. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45-67.", hanging) +
      tt::p("3. Cedar, F. (2018). Reading lists. South Press.", hanging);
  const std::string a4 =
      R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" )"
      R"(w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>)";
  const std::string high_header =
      R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" )"
      R"(w:left="1440" w:header="1440" w:footer="720" w:gutter="0"/>)";
  const std::string spaced = R"(<w:spacing w:before="240"/>)";
  const std::string glued =
      R"(<w:p><w:r><w:t>Sleep shapes memory in ways students rarely notice.</w:t></w:r><w:r><w:br/></w:r>)"
      R"(<w:r><w:t>This paper reports a small study of sleep and recall.</w:t></w:r></w:p>)";
  const std::string caption_in_link = R"(<w:p><w:hyperlink w:anchor="table1">)" +
                                      tt::run("Table 1. Mean recall by group") + "</w:hyperlink></w:p>";
  const std::string centred = R"(<w:jc w:val="center"/>)";
  const std::string title_page = tt::p("Sleep and Memory in First-Year Students", centred) +
                                 tt::p("Jane Doe", centred) + tt::p("Some University", centred) +
                                 R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)";
  // The body as the builder's styles make it, so that the deviation of the row is the step's own.
  const std::string apa_body_as_built = R"("line_spacing": 2.0, "first_line_indent_in": 0.0)";
  return {
      {"paper size A4 to Letter", plain_body(), a4, "Other", R"("paper_size": "Letter")",
       "Paper size: ", "Paper size: ", "纸张大小", "Paper size: "},
      {"header distance", plain_body(), high_header, "Other", R"("header_distance_in": 0.5)",
       "Header distance from top: ", "Header distance from top: ", "页眉距页顶",
       "Header distance from top: "},
      {"space before set to 0",
       tt::p("Sleep shapes memory in ways students rarely notice.", spaced) +
           tt::p("This paper reports a small study of sleep and recall.", spaced),
       "", "Other", R"("space_before_pt": 0)",
       "Space before paragraph: ", "Space before paragraph: ", "段前间距", "Space before paragraph: "},
      {"soft-break split", glued, "", "Other", R"("line_spacing": 2.0)",
       "Glued paragraphs split: ", "Glued paragraphs split: ", "拆分粘连段落", "Paragraph structure: "},
      {"body font", plain_body(), "", "Other", R"("font_family": "Arial")", "Body font: ", "Body font → ",
       "正文字体", "Body font: "},
      {"table gap", plain_body() + table + tt::p("The table shows the means."), "", "Other",
       R"("table_gap_pt": 24)", "Spacing between tables and the text: ",
       "Spacing between tables and the text: ", "表格与正文的间距", "Spacing between tables and the text: "},
      {"three-line tables", plain_body() + table + tt::p("After."), "", "Other",
       R"("table_lines": "three_line")", "Table rules (three-line): ", "Table rules → ", "表格线",
       "Table rules (three-line): "},
      {"reference numbers removed", plain_body() + tt::p("References") + refs_numbered, "", "Other",
       R"("reference_style": "APA", "reference_numbered": false)",
       "Reference numbering: ", "Reference numbering: ", "参考文献编号", "Reference list (APA): "},
      {"references on a new page", plain_body() + tt::p("References") + refs_unnumbered, "", "Other",
       R"("reference_style": "APA", "reference_new_page": true)",
       "References on new page: ", "References on new page: ", "参考文献另起一页", "Reference list (APA): "},
      {"reference heading centred", plain_body() + tt::p("References") + refs_unnumbered, "", "Other",
       R"("reference_style": "APA", "reference_heading_centered": true)", "Reference heading format: ",
       "Reference heading format: ", "参考文献标题格式", "Reference list (APA): "},
      {"page number", plain_body(), "", "Other", R"("page_number_position": "top-right")",
       "Page number: ", "Page number → ", "页码位置", "Page number: "},
      {"heading alignment", tt::heading(1, "Method") + plain_body(), "", "APA-Student",
       R"("line_spacing": 2.0, "first_line_indent_in": 0.0)",
       "Level 1 heading: ", "Level 1 heading: ", "第 1 级标题", "Section headings formatted per APA-Student"},
      {"run-in separator",
       tt::heading(1, "Method") +
           tt::p("Recall Test", R"(<w:pStyle w:val="Heading4"/><w:jc w:val="center"/>)") + plain_body(),
       "", "APA-Student", R"("line_spacing": 2.0, "first_line_indent_in": 0.0)",
       "Level 4 heading: run-in separator \".\" added after 1 heading(s)",
       "Level 4 heading: run-in separator \".\" added after 1 heading(s)", "第 4 级标题：1 个段内标题",
       "Level 4 heading: run-in separator"},
      {"title made bold", title_page + plain_body(), "", "APA-Student", apa_body_as_built,
       "Title page: ", "Title page: ", "标题页", "Title page: "},
      {"running head", title_page + plain_body(), "", "APA-Professional", apa_body_as_built,
       "Running head written into the header: ", "Running head → ", "页眉写入 running head",
       "Running head: the header now reads"},
      {"blank lines above a list started on a new page",
       plain_body() + tt::p("") + tt::p("") + tt::p("") + tt::p("References") + refs_unnumbered, "", "Other",
       R"("reference_style": "APA", "reference_new_page": true)",
       "Empty lines: 3 taken out above \"References\"", "Empty lines → 3 taken out above \"References\"",
       "空行：删去“References”前的 3 个空行", "Empty lines: 3 taken out above \"References\""},
      // A Chinese abstract heading read alone (the abstract's end is not marked below it): the form's
      // own heading rule formats it.
      {"a lone abstract heading made bold, the keywords above it",
       tt::p("题    目   睡眠与记忆", R"(<w:jc w:val="center"/>)") +
           tt::p("关 键 词   睡眠，记忆", R"(<w:jc w:val="center"/>)") +
           tt::p("摘       要：", R"(<w:jc w:val="center"/>)") + tt::p("本文研究睡眠如何影响记忆。") +
           plain_body(),
       "", "Other", R"("abstract_heading_alignment": "center", "abstract_heading_bold": true)",
       "Abstract heading: bold", "Abstract heading: bold", "摘要标题", "Abstract heading: bold"},
      {"a lone abstract heading centred, after a cover",
       cover_lines + tt::p("摘要：", "", "<w:b/>") + tt::p("本文研究睡眠如何影响记忆。") +
           tt::p("关键词：睡眠；记忆") + plain_body(),
       "", "Other", R"("abstract_heading_alignment": "center", "abstract_heading_bold": true)",
       "Abstract heading: Left \u2192 Center", "Abstract heading: Left \u2192 Center", "摘要标题",
       "Abstract heading: Left \u2192 Center"},
      // The body's alignment leaves the heading to its own step, in this fix and the next.
      {"a lone abstract heading centred in a justified body",
       tt::p("摘  要", R"(<w:jc w:val="left"/>)") + tt::p("本文研究睡眠如何影响记忆。") + plain_body(), "",
       "Other",
       R"("abstract_heading_alignment": "center", "abstract_heading_bold": true, "body_alignment": "justify")",
       "Abstract heading: Left \u2192 Center", "Abstract heading: Left \u2192 Center", "摘要标题",
       "Abstract heading: Left \u2192 Center"},
      {"a caption inside a hyperlink", plain_body() + caption_in_link + table + tt::p("After."), "", "Other",
       R"("caption_font_size_pt": 10)", "", "", "", ""},
  };
}

TEST(EveryChangeHasItsLine, InEveryListAndLanguageExactlyWhenTheCopyDiffers) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    const std::string path = tt::test_temp_dir().file("every-change.docx");
    const std::string copy = tt::test_temp_dir().file("every-change-copy.docx");
    std::filesystem::remove(copy);
    tt::DocxBuilder b;
    b.styles(tt::basic_styles() + heading4_style()).body(row.body);
    if (!row.sect_pr.empty()) b.sect_pr(row.sect_pr);
    b.write(path);
    const std::string sources =
        R"({"spec_key": ")" + row.spec + R"(", "questionnaire": {)" + row.questionnaire + "}}";
    targets::TargetSources src;
    src.spec_key = row.spec;
    src.questionnaire = core::parse_json_text("{" + row.questionnaire + "}");
    const targets::TargetProfile target = targets::build_target(src);

    const checker::CheckResult check = checker::run_check(path, target);
    std::optional<PlannedFix> plan;
    const Lines preview = fix_change_lines(path, target, check, "en", &plan);
    ASSERT_TRUE(plan.has_value());
    const Lines applied = cli::applied_lines(plan->summary, &*plan);
    const Lines en = window_confirmation(path, sources, "en");
    const Lines zh = window_confirmation(path, sources, "zh");
    fix_docx(path, copy, target, &check.findings);
    const bool differs = paper_parts(path) != paper_parts(copy);

    // No change without its line, no line without a change.
    EXPECT_EQ(differs, !row.preview.empty());
    EXPECT_EQ(preview.empty(), !differs);
    EXPECT_EQ(en, preview);
    EXPECT_EQ(zh.size(), preview.size());
    EXPECT_EQ(summary_comment(copy).empty(), !differs);
    if (!differs) {
      EXPECT_EQ(applied, Lines{});
      continue;
    }
    EXPECT_TRUE(starts_any(preview, row.preview)) << ::testing::PrintToString(preview);
    EXPECT_TRUE(starts_any(applied, row.applied)) << ::testing::PrintToString(applied);
    // Named once: a step's own line and a stand-in for it (the same words after ": " where the own line
    // has an arrow) never both stand.
    std::set<std::string> said_once;
    for (std::string l : applied) {
      if (const std::size_t arrow = l.find(" \u2192 "); arrow != std::string::npos)
        l.replace(arrow, std::string(" \u2192 ").size(), ": ");
      EXPECT_TRUE(said_once.insert(l).second) << l;
    }
    EXPECT_TRUE(starts_any(zh, row.zh)) << ::testing::PrintToString(zh);
    EXPECT_NE(summary_comment(copy).find("\u2022 " + row.comment), std::string::npos)
        << summary_comment(copy);

    // Every step that changed the copy has its line under "Applied this run" too.
    for (const std::string& step : plan->changed_steps) {
      const bool said =
          std::ranges::any_of(plan->change_lines, [&](const StepLine& l) { return l.step == step; });
      EXPECT_TRUE(said) << step;
    }
    // The copy settles: what the lines claim is what the copy now reads.
    const checker::CheckResult again = checker::run_check(copy, target);
    EXPECT_EQ(fix_change_lines(copy, target, again, "en"), Lines{});
  }
}

// A heading that reads "摘要" alone, with the abstract's end unmarked, is formatted under a target's own
// heading rule only: under a built-in style alone the check and the fix leave it as it is.
TEST(EveryChangeHasItsLine, ALoneAbstractHeadingAnswersOnlyToTheTargetsOwnRule) {
  const std::string path = tt::test_temp_dir().file("lone-abstract.docx");
  const std::string copy = tt::test_temp_dir().file("lone-abstract-copy.docx");
  tt::DocxBuilder b;
  b.styles(tt::basic_styles())
      .body(tt::p("摘 要") + tt::p("本文研究睡眠如何影响记忆。") + tt::heading(1, "Method") + plain_body());
  b.write(path);
  static const std::regex heading_para(R"(<w:p>(?:(?!</w:p>).)*摘 要(?:(?!</w:p>).)*</w:p>)");
  auto heading_xml = [&](const std::string& docx) {
    std::smatch m;
    const std::string xml = tt::read_zip_entry(tt::read_file(docx), "word/document.xml").value_or("");
    return std::regex_search(xml, m, heading_para) ? m.str() : std::string("<none>");
  };
  for (const char* spec : {"APA-Student", "Other"}) {
    SCOPED_TRACE(spec);
    targets::TargetSources src;
    src.spec_key = spec;
    if (std::string_view(spec) == "Other")
      src.questionnaire =
          core::parse_json_text(R"({"abstract_heading_alignment": "center", "abstract_heading_bold": true})");
    const targets::TargetProfile target = targets::build_target(src);
    const checker::CheckResult check = checker::run_check(path, target);
    const auto finding = std::ranges::find_if(
        check.findings, [](const checker::Finding& f) { return f.dimension == "abstract_heading"; });
    ASSERT_NE(finding, check.findings.end());
    std::filesystem::remove(copy);
    fix_docx(path, copy, target, &check.findings);
    const std::string head = heading_xml(copy);
    if (std::string_view(spec) == "APA-Student") {
      EXPECT_EQ(finding->severity, checker::Severity::Info);
      EXPECT_EQ(head.find("<w:b/>"), std::string::npos) << head;
      EXPECT_EQ(head.find(R"(<w:jc w:val="center"/>)"), std::string::npos) << head;
    } else {
      EXPECT_EQ(finding->severity, checker::Severity::Warn);
      EXPECT_NE(head.find("<w:b/>"), std::string::npos) << head;
      EXPECT_NE(head.find(R"(<w:jc w:val="center"/>)"), std::string::npos) << head;
    }
  }
}

// A step added to the table later, which knows nothing of change lines and records nothing: its change
// still has a line, in both languages, under "Applied this run" and in the copy's comment.
void step_widow_control(FixContext& ctx) {
  for (const ooxml::Paragraph& p : ctx.doc.paragraphs()) {
    xmlNode* ppr = xmlNewChild(p.element(), p.element()->ns, BAD_CAST "pPr", nullptr);
    xmlNewChild(ppr, p.element()->ns, BAD_CAST "widowControl", nullptr);
    xmlUnlinkNode(ppr);
    xmlAddPrevSibling(p.element()->children, ppr);
    break;
  }
  ctx.doc.mark_dirty();
}

TEST(EveryChangeHasItsLine, AStepWithoutLinesOfItsOwnIsNamed) {
  const std::string path = tt::test_temp_dir().file("new-step.docx");
  tt::DocxBuilder b;
  b.styles(tt::basic_styles()).body(plain_body());
  b.write(path);
  targets::TargetSources src;
  src.spec_key = "Other";
  src.questionnaire = core::parse_json_text(R"({"line_spacing": 2.0})");
  const targets::TargetProfile target = targets::build_target(src);
  const checker::CheckResult check = checker::run_check(path, target);
  std::vector<FixStep> steps = default_fix_steps();
  steps.push_back({"widow_control", step_widow_control});
  FixOptions options;
  options.steps = &steps;
  PlannedFix plan = plan_fix(path, target, &check.findings, nullptr, options);
  ASSERT_EQ(plan.changed_steps, std::vector<std::string>{"widow_control"});
  ASSERT_EQ(plan.change_lines.size(), 1u);
  EXPECT_EQ(plan.change_lines[0].line, "Widow control: formatted to the target");
  EXPECT_EQ(cli::applied_lines(plan.summary, &plan), Lines{"Widow control: formatted to the target"});
  const Lines zh = compute_changes(check.profile, target, "zh", &check.findings, {}, &plan);
  EXPECT_EQ(zh, Lines{"Widow control：已按目标格式调整"});
  const std::string copy = tt::test_temp_dir().file("new-step-copy.docx");
  save_planned_fix(std::move(plan), path, copy);
  EXPECT_NE(summary_comment(copy).find("\u2022 Widow control: formatted to the target"), std::string::npos);
}

// "References → APA (hanging indent 0.5″, Author-Year)" is a claim about the copy: on entries the fix left
// numbered it would be false, and the lines of what the step did change stand in for it.
TEST(EveryChangeHasItsLine, TheReferenceLineStandsOnlyWhereTheCopyBearsItOut) {
  reader::DocumentProfile prof;
  prof.reference_entries = {"1. Alder, T. (2020). Parsing references.", "2. Birch, R. (2019). Deep parsing."};
  prof.reference_entries_numbered = {true, true};
  prof.reference_hanging_indent_in = 0.0;
  targets::TargetProfile target;
  target.reference_style = "APA";
  target.reference_numbered = false;
  target.reference_hanging_indent_in = 0.5;
  auto fix_with = [&](const ReferenceFormatResult& r) {
    PlannedFix fix;
    fix.changed_steps = {"references"};
    fix.references = r;
    fix.summary.set(core::Value("reference_style"), core::Value("APA"));
    fix.summary.set(core::Value("reference_hanging_indent_in"), core::Value(0.5));
    fix.summary.set(core::Value("reference_numbered"), core::Value(false));
    fix.summary.set(core::Value("reference_numbering_added"), core::Value(0));
    fix.summary.set(core::Value("applied"), core::Value(core::Dict{}));
    tag_change_lines(prof, target, nullptr, fix);
    return fix;
  };
  const std::string hanging_line = "Reference hanging indent: 0.0\" → 0.5\"";
  const std::string kind_line = "References → APA (hanging indent 0.5″, Author-Year)";

  ReferenceFormatResult hung_only;
  hung_only.hanging_applied = true;
  const PlannedFix left_numbered = fix_with(hung_only);
  EXPECT_FALSE(left_numbered.reference_summary_holds);
  EXPECT_EQ(cli::applied_lines(left_numbered.summary, &left_numbered), Lines{hanging_line});

  ReferenceFormatResult stripped = hung_only;
  stripped.numbering_stripped = 2;
  const PlannedFix unnumbered = fix_with(stripped);
  EXPECT_TRUE(unnumbered.reference_summary_holds);
  EXPECT_EQ(cli::applied_lines(unnumbered.summary, &unnumbered),
            (Lines{kind_line,
                   "Reference numbering: remove the leading list number from 2 entries (APA does not number "
                   "entries; entry text untouched)"}));

  // Under a numbered target, entries the fix could not number (a citation manager's) keep the line away.
  target.reference_numbered = true;
  prof.reference_entries_numbered = {false, false};
  auto numbered_fix = [&](int added) {
    ReferenceFormatResult r = hung_only;
    r.numbering_added = added;
    PlannedFix fix = fix_with(r);
    fix.summary.set(core::Value("reference_numbered"), core::Value(true));
    fix.summary.set(core::Value("reference_numbering_added"), core::Value(added));
    return fix;
  };
  EXPECT_FALSE(numbered_fix(1).reference_summary_holds);
  const PlannedFix all_numbered = numbered_fix(2);
  EXPECT_TRUE(all_numbered.reference_summary_holds);
  EXPECT_TRUE(starts_any(cli::applied_lines(all_numbered.summary, &all_numbered),
                         "References → APA (hanging indent 0.5″, Numbered [n])"));
  target.reference_numbered = false;
  prof.reference_entries_numbered = {true, true};

  // A step that only set the entries' font leaves the hanging indent and the numbers as they were.
  ReferenceFormatResult font_only;
  font_only.entry_reformatted = 2;
  target.reference_font_family = "Times New Roman";
  prof.reference_font_family = "Arial";
  const PlannedFix font = fix_with(font_only);
  EXPECT_EQ(cli::applied_lines(font.summary, &font), Lines{"Reference entry font: Arial → Times New Roman"});
}

// The reference line names a style only where the entries were set to that style's rules: a form whose
// references follow the school ("custom") sets its own hanging indent over APA's, and the line would be
// untrue of the copy; the change is named by the hanging indent's own line.
TEST(EveryChangeHasItsLine, TheReferenceLineNamesTheStyleOnlyForItsOwnRules) {
  const std::string path = tt::test_temp_dir().file("reference-style.docx");
  tt::DocxBuilder b;
  b.styles(tt::basic_styles())
      .body(plain_body() + tt::p("References", R"(<w:pStyle w:val="Heading1"/>)") +
            tt::p("Walker, M. P. (2017). Why we sleep: Unlocking the power of sleep and dreams. Scribner.") +
            tt::p("Diekelmann, S., & Born, J. (2010). The memory function of sleep. Nature Reviews "
                  "Neuroscience, 11(2), 114-126."));
  b.write(path);
  struct Case {
    std::string name;
    std::optional<std::string> spec;
    std::string answers;
    std::string said;     // the reference line ("": none)
    std::string hanging;  // the hanging indent's line ("": none)
  };
  const std::vector<Case> cases = {
      {"the style alone", "APA-Student", "", "References → APA (hanging indent 0.5″, Author-Year)", ""},
      {"the school's own rules over the style", "APA-Student",
       R"({"font_family": "Times New Roman", "reference_style": "custom", "reference_hanging_indent_in": 0.25})",
       "", "Reference hanging indent: 0.0\" → 0.25\""},
      {"a form naming the style and its indent", std::nullopt,
       R"({"font_family": "Times New Roman", "reference_style": "APA", "reference_hanging_indent_in": 0.3})",
       "References → APA (hanging indent 0.3″, Author-Year)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    targets::TargetSources src;
    src.spec_key = c.spec;
    if (!c.answers.empty()) src.questionnaire = core::parse_json_text(c.answers);
    const targets::TargetProfile target = targets::build_target(src);
    const checker::CheckResult check = checker::run_check(path, target);
    const PlannedFix plan = plan_fix(path, target, &check.findings);
    const Lines applied = cli::applied_lines(plan.summary, &plan);
    if (c.said.empty()) {
      EXPECT_FALSE(starts_any(applied, "References → ")) << ::testing::PrintToString(applied);
    } else {
      EXPECT_TRUE(starts_any(applied, c.said)) << ::testing::PrintToString(applied);
    }
    if (!c.hanging.empty()) {
      EXPECT_TRUE(starts_any(applied, c.hanging)) << ::testing::PrintToString(applied);
    }
  }
}

// A line names what the step wrote, not what the target asks: a part the paper already had is no change.
TEST(EveryChangeHasItsLine, AStepNamesOnlyThePartsItWrote) {
  const std::string sect_break =
      R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" )"
      R"(w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr></w:pPr>)" +
      tt::run("The results suggest that regular sleep helps.") + "</w:p>";
  const std::string refs =
      tt::p("Walker, M. P. (2017). Why we sleep: Unlocking the power of sleep and dreams. Scribner.") +
      tt::p("Diekelmann, S., & Born, J. (2010). The memory function of sleep. Nature Reviews Neuroscience, "
            "11(2), 114-126.");
  const std::string heading = R"(<w:pStyle w:val="Heading1"/>)";
  const std::string abstract = tt::heading(1, "Abstract") + tt::p("This study asks how sleep shapes memory.");
  const std::string keywords_indented =
      R"(<w:p><w:pPr><w:ind w:firstLine="720"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Keywords</w:t></w:r>)" +
      tt::run(": sleep, memory") + "</w:p>";
  struct Case {
    std::string name;
    std::string body;
    std::optional<bool> reference_new_page;  // as the check reads it
    Lines said;                              // lines of the steps looked at (or a part of one)
    Lines unsaid;                            // no line holds these
    std::string spec = "APA-Student";
    std::string styles = "";                 // beside the basic ones
  };
  const std::vector<Case> cases = {
      {"blank line at the top of a new section's page",
       plain_body() + sect_break + tt::p("") + tt::p("References", heading) + refs, true, {},
       {"References on new page: "}},
      {"blank line after a page break",
       plain_body() + R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)" + tt::p("") + tt::p("References", heading) +
           refs,
       true, {}, {"References on new page: "}},
      {"no break at all", plain_body() + tt::p("") + tt::p("References", heading) + refs, false,
       {"References on new page: on the same page → new page"}, {}},
      {"Keywords line already indented", abstract + keywords_indented + tt::heading(1, "Method") + plain_body(),
       std::nullopt, {"Keywords line → label set in italics"}, {}},
      {"Keywords line neither", abstract + tt::p("Keywords: sleep, memory") + tt::heading(1, "Method") +
           plain_body(),
       std::nullopt, {"Keywords line → label set in italics, 0.5″ indent"}, {}},
      // The abstract reads as justified from its first paragraph; the step justifies the second as well.
      {"abstract partly justified",
       tt::p("A Study of Sleep") + tt::heading(1, "Abstract") +
           tt::p("This study asks how sleep shapes memory in first-year students.", R"(<w:jc w:val="both"/>)") +
           tt::p("It finds that regular sleep helps more than extra hours of study.", R"(<w:jc w:val="both"/>)") +
           tt::p("Limitations and future work close the paper.") + tt::heading(1, "Introduction") + plain_body(),
       std::nullopt, {"Abstract body format: ", "Justified"}, {}, "IEEE-Conference"},
      // The style the abstract's paragraphs are based on gives them the justified 9 pt asked: nothing of it
      // is written, and the line names only the space after.
      {"abstract justified and sized by its style",
       tt::p("A Study of Sleep") + tt::heading(1, "Abstract") +
           tt::p("This study asks how sleep shapes memory in first-year students.",
                 R"(<w:pStyle w:val="AbstractText"/>)") +
           tt::p("It finds that regular sleep helps more than extra hours of study.",
                 R"(<w:pStyle w:val="AbstractMore"/>)") +
           tt::heading(1, "Introduction") + plain_body(),
       std::nullopt, {"Abstract body format: space after"}, {"Justified", "9pt"}, "IEEE-Conference",
       tt::style("paragraph", "AbstractText", "Abstract Text",
                 R"(<w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="both"/></w:pPr><w:rPr><w:sz w:val="18"/></w:rPr>)") +
           tt::style("paragraph", "AbstractMore", "Abstract More", R"(<w:basedOn w:val="AbstractText"/>)")},
      // The list reads as unspaced from most of its entries; the step closes the one set apart.
      {"one reference entry spaced apart",
       plain_body() + tt::p("References", heading) +
           tt::p("[1] T. Alder, Parsing References. North Press, 2020.") +
           tt::p("[2] R. Birch, \"Deep parsing of entries,\" J. Tests, vol. 12, pp. 45-67, 2019.",
                 R"(<w:spacing w:before="60"/>)") +
           tt::p("[3] F. Cedar, Reading Lists. South Press, 2018."),
       std::nullopt, {"Reference entry space before: 1 entry → 0pt"}, {}, "IEEE-Conference"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tt::test_temp_dir().file("named-parts.docx");
    tt::DocxBuilder b;
    b.styles(tt::basic_styles() + c.styles).body(c.body);
    b.write(path);
    targets::TargetSources src;
    src.spec_key = c.spec;
    const targets::TargetProfile target = targets::build_target(src);
    const checker::CheckResult check = checker::run_check(path, target);
    if (c.reference_new_page) {
      EXPECT_EQ(check.profile.reference_new_page, c.reference_new_page);
    }
    const PlannedFix plan = plan_fix(path, target, &check.findings);
    const Lines applied = cli::applied_lines(plan.summary, &plan);
    for (const std::string& said : c.said)
      EXPECT_TRUE(std::ranges::any_of(applied, [&](const std::string& l) { return l.find(said) != l.npos; }))
          << said << ::testing::PrintToString(applied);
    for (const std::string& unsaid : c.unsaid)
      EXPECT_FALSE(std::ranges::any_of(applied, [&](const std::string& l) { return l.find(unsaid) != l.npos; }))
          << unsaid << ::testing::PrintToString(applied);
  }
}

}  // namespace
}  // namespace tess::engine::fixer
