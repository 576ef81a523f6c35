// The preview and the fix decide alike: on built papers with known deviations, every line the preview lists
// for a built fix step is gone from the preview of the fixed copy (the fix changed that property), every
// change a step reports was listed beforehand, and lines of steps not built yet stay as they were.
//
// Formatter groups extend this file: a row per paper and target, and an entry in STEP_LINES per step key.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/checker/run_check.hpp"
#include "engine/fixer/decide/running_head.hpp"
#include "engine/fixer/fix_steps.hpp"
#include "engine/reader/blocks/blocks_fixture.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/targets/merge.hpp"
#include "engine/targets/specs.hpp"
#include "preview_fixture.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer {

using checker::CheckResult;
using checker::run_check;
using reader::reference_paragraph_indices;
using targets::resolve_spec;
using targets::TargetProfile;
namespace {

using testing::Lines;
namespace tt = tess::testing;
namespace bt = tess::engine::reader::test;

// A step's record in `applied` (or in the reference, heading or title-page result), and the label that starts
// its preview line. `listed`: every change of the step was previewed. The heading and title-page steps also
// write a value that the paragraph only inherited from its style as its own, which changes the document but
// not what a reader sees, so the preview need not list it.
struct StepLine {
  std::string_view key;
  std::string_view label;
  bool listed = true;
  std::string_view also_by = {};  // another step that writes the same property, earlier in the fix
};
constexpr StepLine STEP_LINES[] = {
    {"abstract", "Abstract body format: "},
    {"abstract_first_line_indent_in", "Abstract first-line indent: "},
    // The page break after the title page is the one before the abstract heading.
    {"abstract_new_page", "Abstract on new page: ", true, "title_page_new_page"},
    {"abstract_space_before_pt", "Abstract space before: "},
    {"abstract_space_after_pt", "Abstract space after: "},
    {"caption_font_size_pt", "Caption font size: "},
    {"caption_line_spacing", "Caption line spacing: "},
    {"caption_space_before_pt", "Caption space before: "},
    {"caption_space_after_pt", "Caption space after: "},
    {"caption_typography", "Caption label and title: "},
    {"mla_title_format", "Paper title: "},
    {"table_space_before_pt", "Table cell space before: "},
    {"table_space_after_pt", "Table cell space after: "},
    {"table_lines", "Table rules (three-line): "},
    {"table_gap_pt", "Spacing between tables and the text: "},
    {"equation_alignment", "Equation alignment: "},
    {"equation_size_pt", "Equation font size: "},
    {"equation_space_before_pt", "Equation space before: "},
    {"equation_space_after_pt", "Equation space after: "},
    {"equation_line_spacing", "Equation line spacing: "},
    {"equation_number_position", "Equation numbers: "},
    {"toc_heading_space_before_pt", "Contents heading space before: "},
    {"toc_heading_space_after_pt", "Contents heading space after: "},
    {"ref:numbering", "Reference numbering: "},
    {"ref:rewrite", "Reference entry format: "},
    {"ref:entry_format", "Reference entry font"},
    {"ref:entry_line_spacing", "Reference entry line spacing: "},
    {"ref:entry_spacing", "Reference entry space "},
    {"ref:new_page", "References on new page: "},
    {"ref:heading", "Reference heading format: "},
    {"title_page_new_page", "Title page on its own page: "},
    {"title_page_layout", "Title page position and spacing: "},
    {"text_new_page", "Body starts on a new page: "},
    {"abstract_heading", "Abstract heading: "},
    {"keywords", "Keywords line: "},
    // Only a fix run in memory knows what the reflowed copy keeps together.
    {"kept_with_next", "Keep with next: ", false},
    {"trailing_empty_lines", "Empty lines at the end: ", false},
    {"running_head", "Running head written into the header: "},
    // A running head brings its page number: the page-number line is then the running head's doing.
    {"page_number", "Page number: ", true, "running_head"},
    {"title_page", "Title page: ", false},
    {"heading", "Level ", false},
};

const StepLine* step_of_line(const std::string& line) {
  for (const StepLine& s : STEP_LINES)
    if (line.starts_with(s.label)) return &s;
  return nullptr;
}

// The running-head text the preview shows, taken as preview_fix takes it.
std::string previewed_running_head(const std::string& path, const TargetProfile& target,
                                   const std::vector<checker::Finding>& findings) {
  for (const checker::Finding& f : findings)
    if (f.fix && f.fix->dimension == "running_head") return running_head_text(path, target);
  return "";
}

struct Outcome {
  Lines before, after;               // preview of the input and of the fixed copy
  std::vector<std::string> changed;  // keys of the steps that reported a change
};

// Checks the paper, previews it, runs every built step of the fix on it as the driver does, saves the copy
// and previews the copy.
Outcome preview_fix_preview(const tt::DocxBuilder& b, const TargetProfile& target) {
  const std::string in = tt::test_temp_dir().file("pmf-in.docx");
  const std::string out = tt::test_temp_dir().file("pmf-out.docx");
  b.write(in);
  Outcome o;
  const CheckResult check = run_check(in, target);
  o.before = compute_changes(check.profile, target, "en", &check.findings,
                             previewed_running_head(in, target, check.findings));

  auto pkg = ooxml::Package::open(in);
  ooxml::Document doc(*pkg);
  FixContext ctx(doc, target, resolve_spec(target), check.findings);
  ctx.prof = check.profile;
  ctx.fix_dims = *fix_dimensions(&check.findings);
  ctx.heading_reported = heading_problems_reported(&check.findings);
  ctx.ref_reported = reference_problems_reported(&check.findings);
  if (auto levels = heading_scope(&check.findings)) ctx.heading_only_levels = *levels;
  // Located first: locating splits entries glued by soft breaks.
  std::vector<std::size_t> entries = reference_paragraph_indices(doc);
  ctx.set_ref_entries(std::move(entries), doc.paragraphs());
  // The heading levels as the driver assigns them: never the title page's lines nor the reference entries.
  ParaSet exclude;
  const auto paras = doc.paragraphs();
  if (const auto tp = reader::detect_title_page(doc)) {
    exclude.insert(paras.at(static_cast<std::size_t>(tp->title)).element());
    for (int i : tp->authors) exclude.insert(paras.at(static_cast<std::size_t>(i)).element());
  }
  for (std::size_t i : ctx.ref_indices) exclude.insert(paras.at(i).element());
  ctx.level_map = default_fix_hooks().assign_heading_levels(ctx, exclude);
  for (const FixStep& step : default_fix_steps())
    if (step.run != nullptr) step.run(ctx);
  pkg->save(out);

  for (const auto& [k, v] : ctx.applied) o.changed.push_back(core::py_str(k));
  if (const auto& r = ctx.ref_info) {
    if (r->numbering_added + r->numbering_normalized + r->numbering_stripped > 0)
      o.changed.emplace_back("ref:numbering");
    if (r->rewritten > 0) o.changed.emplace_back("ref:rewrite");
    if (r->entry_spacing_applied > 0) o.changed.emplace_back("ref:entry_spacing");
    if (r->new_page_applied) o.changed.emplace_back("ref:new_page");
    if (r->heading_formatted > 0) o.changed.emplace_back("ref:heading");
  }
  if (ctx.head_info.formatted > 0) o.changed.emplace_back("heading");
  if (ctx.tp_info.title_formatted > 0) o.changed.emplace_back("title_page");
  const CheckResult recheck = run_check(out, target);
  o.after = compute_changes(recheck.profile, target, "en", &recheck.findings,
                            previewed_running_head(out, target, recheck.findings));
  return o;
}

void expect_preview_matches_fix(const Outcome& o) {
  // Every line of a built step names a change the fix made, and the copy no longer needs it.
  for (const std::string& line : o.before) {
    SCOPED_TRACE(line);
    const StepLine* step = step_of_line(line);
    const bool built =
        step != nullptr &&
        (std::string_view(step->key).starts_with("ref:entry_") ||
         std::ranges::count(o.changed, std::string(step->key)) > 0 ||
         (!step->also_by.empty() && std::ranges::count(o.changed, std::string(step->also_by)) > 0));
    if (step == nullptr) {
      // A step that is not part of the fix yet: the copy still needs it.
      EXPECT_EQ(std::ranges::count(o.after, line), 1) << "a line without a fix step changed";
      continue;
    }
    EXPECT_TRUE(built) << "the preview listed a change the fix did not make";
    EXPECT_EQ(std::ranges::count(o.after, line), 0) << "the fixed copy still previews it";
  }
  // Every change the fix made was listed.
  for (const std::string& key : o.changed) {
    SCOPED_TRACE(key);
    std::string_view label;
    bool listed = true;
    for (const StepLine& s : STEP_LINES)
      if (s.key == key) {
        label = s.label;
        listed = s.listed;
      }
    ASSERT_FALSE(label.empty()) << "a step key without its preview line in STEP_LINES";
    if (!listed) continue;
    EXPECT_TRUE(std::ranges::any_of(o.before, [&](const std::string& l) { return l.starts_with(label); }))
        << "the fix changed something the preview did not list";
  }
  // Nothing the fix does is left for a second fix.
  for (const std::string& line : o.after) {
    SCOPED_TRACE(line);
    EXPECT_EQ(step_of_line(line), nullptr) << "the fixed copy still previews a change of a built step";
  }
}

// --- Papers
// -------------------------------------------------------------------------------------------------

std::string math_para(std::string_view jc, std::string_view after = "") {
  return R"(<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr><m:oMathPara><m:oMathParaPr><m:jc m:val=")" +
         std::string(jc) +
         R"("/></m:oMathParaPr><m:oMath><m:r><w:rPr><w:sz w:val="20"/></w:rPr><m:t>x=1</m:t></m:r>)"
         "</m:oMath></m:oMathPara>" +
         std::string(after) + "</w:p>";
}

// An IEEE conference paper whose abstract, contents heading, caption, table and equation all deviate.
tt::DocxBuilder ieee_blocks_paper() {
  const std::string ruled = "<w:tblBorders>" + bt::border("top") + bt::border("left") + bt::border("bottom") +
                            bt::border("right") + bt::border("insideH") + bt::border("insideV") +
                            "</w:tblBorders>";
  const std::string cell = R"(<w:spacing w:before="120" w:after="120"/>)";
  tt::DocxBuilder b;
  b.styles(tt::basic_styles() + bt::pstyle("TOC1", "toc 1") + bt::pstyle("TOCHeading", "TOC Heading"))
      .body(
          tt::p("Effects of Sleep", R"(<w:pStyle w:val="Title"/>)") + tt::heading(1, "Abstract") +
          bt::para_xml(
              R"(<w:spacing w:before="240" w:after="240"/><w:ind w:firstLine="720"/><w:jc w:val="left"/>)",
              tt::run("We studied sleep.", R"(<w:sz w:val="24"/>)")) +
          tt::p("Keywords: sleep, memory") +
          tt::p("Contents", bt::style_ref("TOCHeading") + R"(<w:spacing w:before="0" w:after="0"/>)") +
          tt::p("Introduction\t1", bt::style_ref("TOC1")) + tt::heading(1, "Introduction") +
          tt::p("Body text before the table.", R"(<w:spacing w:after="0"/>)") +
          tt::p("Table 1", R"(<w:spacing w:before="0" w:after="0"/>)", R"(<w:sz w:val="24"/>)") +
          bt::raw_table({"<w:tc>" + tt::p("Group", cell) + "</w:tc><w:tc>" + tt::p("Mean", cell) + "</w:tc>",
                         "<w:tc>" + tt::p("a", cell) + "</w:tc><w:tc>" + tt::p("1", cell) + "</w:tc>"},
                        ruled) +
          tt::p("Body text after the table.", R"(<w:spacing w:before="0"/>)") +
          math_para("left", "<w:r><w:tab/></w:r><w:r><w:t>(1)</w:t></w:r>") + tt::p("Closing text."));
  return b;
}

TargetProfile ieee_blocks_target() {
  TargetProfile t;
  t.spec_key = "IEEE-Conference";
  t.abstract_first_line_indent_in = 0.0;
  t.abstract_space_before_pt = 6.0;
  t.caption_font_size_pt = 8.0;
  t.caption_space_after_pt = 6.0;
  t.table_space_before_pt = 0.0;
  t.table_space_after_pt = 0.0;
  t.table_lines = "three_line";
  t.table_gap_pt = 12.0;
  t.equation_alignment = "center";
  t.equation_size_pt = 12.0;
  t.equation_space_before_pt = 6.0;
  t.equation_space_after_pt = 6.0;
  t.equation_line_spacing = 1.0;
  t.equation_number_position = "right";
  t.toc_heading_space_before_pt = 12.0;
  t.toc_heading_space_after_pt = 12.0;
  for (const char* f : {"abstract_first_line_indent_in", "abstract_space_before_pt", "caption_font_size_pt",
                        "caption_space_after_pt", "table_space_before_pt", "table_space_after_pt",
                        "toc_heading_space_before_pt", "toc_heading_space_after_pt"})
    t.resolution.set(f, "user");
  return t;
}

// A paper whose reference list is unnumbered, single spaced and without hanging indent, under a heading that
// is neither bold nor centred.
tt::DocxBuilder reference_paper(std::string_view heading_ppr = "") {
  tt::DocxBuilder b;
  b.styles(tt::basic_styles())
      .body(
          tt::p("Introduction", R"(<w:pStyle w:val="Heading1"/>)") +
          tt::p("Body text of the paper, cited as [1] and [2].") + tt::p("References", heading_ppr) +
          tt::p("1. Alder, T. (2020). Parsing references. North Press.",
                R"(<w:spacing w:line="240" w:lineRule="auto"/>)") +
          tt::p(
              "Birch, R., & Cedar, F. (2019). Deep parsing of entries. Journal of Tests, 12(3), 45\u201367.",
              R"(<w:spacing w:line="240" w:lineRule="auto"/>)"));
  return b;
}

TEST(PreviewMatchesFix, IeeePaperWithEveryBlockDeviation) {
  const Outcome o = preview_fix_preview(ieee_blocks_paper(), ieee_blocks_target());
  expect_preview_matches_fix(o);
  // The seventeen block steps, the title-page step that makes the title's centring and bold, which it
  // takes from the Title style, its own, and the table titles kept with their tables.
  EXPECT_EQ(o.changed.size(), 19u);
}

// Captions above a table, below a table and away from tables, none with space before; the tables ruled
// throughout and too close to the text.
tt::DocxBuilder captions_beside_tables_paper() {
  const std::string ruled = "<w:tblBorders>" + bt::border("top") + bt::border("left") + bt::border("bottom") +
                            bt::border("right") + bt::border("insideH") + bt::border("insideV") +
                            "</w:tblBorders>";
  const std::string zero = R"(<w:spacing w:before="0" w:after="0"/>)";
  const std::string table =
      bt::raw_table({bt::tc("Group") + bt::tc("Mean"), bt::tc("a") + bt::tc("1")}, ruled);
  tt::DocxBuilder b;
  b.styles(tt::basic_styles())
      .body(tt::heading(1, "Results") + tt::p("Text above the first table.", zero) + tt::p("Table 1", zero) +
            tt::p("Mean Scores by Group", zero) + table + tt::p("Text below the first table.", zero) +
            tt::p("Text above the second table.", zero) + table + tt::p("Table 2. Scores by year", zero) +
            tt::p("Text after the second caption.", zero) + tt::p("Fig. 1. A chart of the results", zero) +
            tt::p("Closing text.", zero));
  return b;
}

TEST(PreviewMatchesFix, CaptionsBesideTablesUnderCaptionSpacingAndATableGap) {
  TargetProfile t;
  t.spec_key = "IEEE-Conference";
  t.caption_space_before_pt = 6.0;
  t.caption_space_after_pt = 3.0;
  t.table_gap_pt = 12.0;
  t.table_lines = "three_line";
  for (const char* f : {"caption_space_before_pt", "caption_space_after_pt"}) t.resolution.set(f, "user");
  const Outcome o = preview_fix_preview(captions_beside_tables_paper(), t);
  expect_preview_matches_fix(o);
  for (const char* key : {"caption_space_before_pt", "caption_space_after_pt", "table_lines", "table_gap_pt"})
    EXPECT_EQ(std::ranges::count(o.changed, std::string(key)), 1) << key;
}

TEST(PreviewMatchesFix, ApaCaptionLabelAndTitle) {
  tt::DocxBuilder b;
  b.styles(tt::basic_styles())
      .body(tt::heading(1, "Results") + tt::p("Text above the table.") + tt::p("Table 1") +
            tt::p("Mean Scores by Group") +
            bt::raw_table({bt::tc("Group") + bt::tc("Mean"), bt::tc("a") + bt::tc("1")}) +
            tt::p("Text below the table."));
  TargetProfile t;
  t.spec_key = "APA-Student";
  const Outcome o = preview_fix_preview(b, t);
  expect_preview_matches_fix(o);
  EXPECT_EQ(std::ranges::count(o.changed, std::string("caption_typography")), 1);
}

TEST(PreviewMatchesFix, MlaTitleBoldAndItalic) {
  const std::string left = R"(<w:jc w:val="left"/>)";
  tt::DocxBuilder b;
  b.styles(tt::basic_styles())
      .body(tt::p("Jane Doe", left) + tt::p("Professor Smith", left) + tt::p("English 101", left) +
            tt::p("1 May 2024", left) +
            tt::p("Reading Closely", R"(<w:jc w:val="center"/>)", "<w:b/><w:i/>") +
            tt::p("The essay opens with a paragraph of ordinary text."));
  TargetProfile t;
  t.spec_key = "MLA";
  const Outcome o = preview_fix_preview(b, t);
  expect_preview_matches_fix(o);
  EXPECT_EQ(std::ranges::count(o.changed, std::string("mla_title_format")), 1);
}

TEST(PreviewMatchesFix, IeeeReferenceListNumberedAndRewritten) {
  TargetProfile t;
  t.spec_key = "IEEE-Conference";
  t.reference_style = "IEEE";
  t.reference_numbered = true;
  t.reference_rewrite = true;
  t.reference_line_spacing = 1.0;
  const Outcome o = preview_fix_preview(reference_paper(), t);
  expect_preview_matches_fix(o);
}

TEST(PreviewMatchesFix, ApaReferenceListUnnumberedWithItsHeading) {
  TargetProfile t;
  t.spec_key = "APA-Student";
  t.reference_style = "APA";
  t.reference_numbered = false;
  t.reference_heading_bold = true;
  t.reference_heading_centered = true;
  t.reference_space_after_pt = 0.0;
  for (const char* f : {"reference_heading_bold", "reference_heading_centered", "reference_space_after_pt"})
    t.resolution.set(f, "user");
  const Outcome o = preview_fix_preview(reference_paper(), t);
  expect_preview_matches_fix(o);
}

// An APA student paper whose title page, abstract heading, Keywords line and headings all deviate.
tt::DocxBuilder front_matter_paper() {
  tt::DocxBuilder b;
  b.styles(tt::basic_styles())
      .body(
          bt::para_xml(R"(<w:ind w:firstLine="720"/>)", tt::run("A Study of Sleep and Memory")) +
          bt::para_xml(R"(<w:spacing w:before="120" w:after="240"/><w:jc w:val="center"/>)",
                       tt::run("Jane Doe")) +
          bt::para_xml(R"(<w:jc w:val="center"/>)", tt::run("Some University")) +
          bt::para_xml(R"(<w:pStyle w:val="Heading1"/><w:jc w:val="left"/>)", tt::run("Abstract", "<w:i/>")) +
          tt::p("We studied sleep and memory in students over one term.") + tt::p("Keywords: sleep, memory") +
          bt::para_xml(R"(<w:pStyle w:val="Heading1"/><w:jc w:val="left"/>)", tt::run("Introduction")) +
          tt::p("Body text of the paper that runs on for a while.") +
          bt::para_xml(R"(<w:pStyle w:val="Heading2"/><w:jc w:val="center"/>)", tt::run("Method")) +
          tt::p("More body text of the paper."));
  return b;
}

TEST(PreviewMatchesFix, ApaFrontMatterAndHeadings) {
  targets::TargetSources sources;
  sources.spec_key = "APA-Student";
  TargetProfile t = targets::build_target(sources);
  core::Dict l1, l2;
  l1.set("alignment", "center");
  l1.set("bold", true);
  l2.set("alignment", "left");
  l2.set("bold", true);
  t.heading_formats.set(1, l1);
  t.heading_formats.set(2, l2);
  t.resolution.set("heading_formats", "user");
  const Outcome o = preview_fix_preview(front_matter_paper(), t);
  expect_preview_matches_fix(o);
  for (const char* key : {"title_page_new_page", "title_page_layout", "text_new_page", "abstract_heading",
                          "keywords", "heading", "title_page"})
    EXPECT_EQ(std::ranges::count(o.changed, std::string(key)), 1) << key;
}

// Papers without any page furniture, or with a number in the wrong place, for the styles with a running head.
TEST(PreviewMatchesFix, RunningHeadAndPageNumber) {
  const std::string title_page =
      tt::p("Sleep and Memory in Students") + tt::p("By: María García") + tt::p("Abstract") + tt::p("Text.");
  struct Case {
    std::string name, spec_key;
    tt::DocxBuilder paper;
  };
  std::vector<Case> cases;
  for (const char* key : {"APA-Professional", "MLA"}) {
    tt::DocxBuilder bare;
    bare.styles(tt::basic_styles()).body(title_page);
    cases.push_back({"no header", key, bare});
    tt::DocxBuilder footer;
    footer.styles(tt::basic_styles()).footer("footer1.xml", tt::p("Page 1")).body(title_page);
    cases.push_back({"a typed number in the footer", key, footer});
    tt::DocxBuilder taken;
    taken.styles(tt::basic_styles()).header("header1.xml", tt::p("Draft")).body(title_page);
    cases.push_back({"a header of the author's own", key, taken});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec_key + ": " + c.name);
    TargetProfile t;
    t.spec_key = c.spec_key;
    t.page_number_position = "top-right";
    const Outcome o = preview_fix_preview(c.paper, t);
    expect_preview_matches_fix(o);
    const bool written = std::ranges::count(o.changed, std::string("running_head")) > 0;
    EXPECT_EQ(written, c.name != "a header of the author's own");
  }
}

}  // namespace
}  // namespace tess::engine::fixer
