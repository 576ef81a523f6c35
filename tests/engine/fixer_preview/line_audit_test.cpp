// What the fix changed and what its lines say, compared property by property: built papers are fixed, and
// tests/corpus/line_audit.py reads the input, the copy and "Applied this run" and names every change of a
// paragraph, run, table or section that no line names and every line whose change the copy does not show.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/fix_command.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/preview/preview.hpp"
#include "engine/targets/merge.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"
#include "tess_build_paths.hpp"

namespace tess::engine::fixer {
namespace {

namespace tt = tess::testing;
using Lines = std::vector<std::string>;

const std::string BODY_TEXT = "Sleep shapes memory in ways that students rarely notice during a busy term.";

// A heading style of the given level with its own run properties (and a base style, when named).
std::string heading_style(int level, std::string_view rpr, std::string_view based_on = "Normal") {
  const std::string n = std::to_string(level);
  return tt::style("paragraph", "Heading" + n, "heading " + n,
                   "<w:basedOn w:val=\"" + std::string(based_on) +
                       "\"/><w:next w:val=\"Normal\"/><w:qFormat/>" +
                       "<w:pPr><w:keepNext/><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"480\" " +
                       "w:lineRule=\"auto\"/><w:outlineLvl w:val=\"" + std::to_string(level - 1) +
                       "\"/></w:pPr><w:rPr>" + std::string(rpr) + "</w:rPr>");
}

std::string normal_style() {
  return tt::style("paragraph", "Normal", "Normal",
                   R"(<w:qFormat/><w:pPr><w:spacing w:after="0" w:line="480" w:lineRule="auto"/>)"
                   R"(</w:pPr><w:rPr><w:rFonts w:ascii="Times New Roman" )"
                   R"(w:hAnsi="Times New Roman"/><w:sz w:val="24"/></w:rPr>)",
                   true);
}

// A heading of the level; every paper's Level 1 is left-aligned where APA centres it, so that the heading
// step runs.
std::string heading_para(int level, std::string_view text, std::string_view ppr = "") {
  return tt::p(text, "<w:pStyle w:val=\"Heading" + std::to_string(level) + "\"/>" + std::string(ppr));
}

struct Row {
  std::string name;
  std::string styles;  // beside Normal (document defaults first, where a row has them)
  std::string body;
  std::string present;         // a line of "Applied this run" starts with this ("": none asked for)
  std::string absent;          // no line holds this ("": nothing ruled out)
  std::string audited;         // the audit's faults that hold this concern the row
  std::string unwritten = "";  // the copy's document part does not hold this
  std::string sect_pr = "";    // children of the final sectPr; empty: the builder's Letter page
};

// A drawing group 7.5" wide holding a text box: on a page of 0.5" margins it fits, under 1" margins the
// column scales it, and the text of its box with it.
std::string wide_group(std::string_view box_text) {
  const std::string ext = R"(cx="6858000" cy="914400")";
  return R"(<w:p><w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent )" + ext +
         R"(/><wp:docPr id="7" name="Group 7"/><a:graphic><a:graphicData )"
         R"(uri="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"><wpg:wgp )"
         R"(xmlns:wpg="http://schemas.microsoft.com/office/word/2010/wordprocessingGroup" )"
         R"(xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wpg:cNvGrpSpPr/>)"
         R"(<wpg:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext )" +
         ext + R"(/><a:chOff x="0" y="0"/><a:chExt )" + ext +
         R"(/></a:xfrm></wpg:grpSpPr><wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/>)"
         R"(<a:ext )" +
         ext + R"(/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx>)"
               R"(<w:txbxContent><w:p><w:pPr><w:spacing w:after="120"/></w:pPr>)" +
         tt::run(box_text) +
         R"(</w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></wpg:wgp></a:graphicData></a:graphic>)"
         R"(</wp:inline></w:drawing></w:r></w:p>)";
}

// A reference list as Zotero writes it: a Bibliography style with the hanging indent and double spacing,
// its space before and after left to the document defaults.
std::string zotero_styles(std::string_view after_twips) {
  return "<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:before=\"0\" w:after=\"" +
         std::string(after_twips) + "\"/></w:pPr></w:pPrDefault></w:docDefaults>" + heading_style(1, "") +
         tt::style("paragraph", "Bibliography", "Bibliography",
                   R"(<w:basedOn w:val="Normal"/><w:pPr><w:spacing w:line="480" w:lineRule="auto"/>)"
                   R"(<w:ind w:left="720" w:hanging="720"/></w:pPr>)");
}

std::string zotero_body() {
  const std::string entry = R"(<w:pStyle w:val="Bibliography"/>)";
  return tt::p(BODY_TEXT) + tt::p(BODY_TEXT) + heading_para(1, "References") +
         tt::p("Walker, M. P. (2017). Why we sleep: Unlocking the power of sleep and dreams. Scribner.",
               entry) +
         tt::p(
             "Diekelmann, S., & Born, J. (2010). The memory function of sleep. Nature Reviews Neuroscience, "
             "11(2), 114-126.",
             entry);
}

// A reference list with no hanging indent under the heading given.
std::string numbered_references(std::string_view heading) {
  return tt::p(BODY_TEXT) + tt::p(BODY_TEXT) + heading_para(1, heading) +
         tt::p("Walker, M. P. (2017). Why we sleep: Unlocking the power of sleep and dreams. Scribner.") +
         tt::p(
             "Diekelmann, S., & Born, J. (2010). The memory function of sleep. Nature Reviews Neuroscience, "
             "11(2), 114-126.");
}

std::string blank_lines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += tt::p("");
  return out;
}

// A student title page three blank lines down, without a page break: the given blank lines follow it, then
// the abstract.
std::string title_page(int blank_after) {
  const std::string centred = R"(<w:jc w:val="center"/>)";
  return blank_lines(3) + tt::p("Sleep and Memory in First-Year Students", centred) +
         tt::p("Jordan Lee", centred) + tt::p("Department of Psychology, Example University", centred) +
         tt::p("PSY 101: Introduction to Psychology", centred) + tt::p("Dr. Maria Santos", centred) +
         tt::p("October 14, 2024", centred) + blank_lines(blank_after) + tt::p("Abstract", centred);
}

std::vector<Row> rows() {
  const std::string b = "<w:b/>";
  const std::string bi = "<w:b/><w:i/>";
  const std::string body = tt::p(BODY_TEXT) + tt::p(BODY_TEXT);
  return {
      // APA's Level 3 is bold italic: a heading style that is only bold gets italic, and says so.
      {"italic added to a bold level 3", heading_style(1, b) + heading_style(2, b) + heading_style(3, b),
       heading_para(1, "Method") + body + heading_para(2, "Participants") + body +
           heading_para(3, "Recruitment", R"(<w:jc w:val="center"/>)") + body +
           heading_para(3, "Consent", R"(<w:jc w:val="center"/>)") + body,
       "Level 3 heading: Center → Left, italic", "", "heading"},
      // Nothing sets bold on these headings: the fix makes them bold, and says so.
      {"bold added where nothing set it", heading_style(1, "") + heading_style(2, ""),
       heading_para(1, "Method") + body + heading_para(2, "Participants") + body + heading_para(2, "Design") +
           body,
       "Level 1 heading: Left → Center, bold", "", "heading"},
      // Bold comes from the style the headings are based on: nothing changes a reader sees, no line says
      // bold.
      {"bold from the base style",
       tt::style("paragraph", "HeadingBase", "Heading Base",
                 "<w:basedOn w:val=\"Normal\"/><w:rPr>" + b + "</w:rPr>") +
           heading_style(1, "", "HeadingBase") + heading_style(2, "", "HeadingBase") +
           heading_style(3, "<w:i/>", "HeadingBase"),
       heading_para(1, "Method") + body + heading_para(2, "Participants") + body +
           heading_para(3, "Consent") + body,
       "Level 1 heading: Left → Center", "bold", "heading"},
      {"headings as the target asks", heading_style(1, b) + heading_style(2, b) + heading_style(3, bi),
       heading_para(1, "Method") + body + heading_para(2, "Participants") + body +
           heading_para(3, "Consent") + body,
       "Level 1 heading: Left → Center", "bold", "heading"},
      // A first-line indent on a centred heading is taken away, and said; APA's Level 4 is indented, and
      // gets its indent with a line.
      {"heading indent taken away", heading_style(1, b) + heading_style(2, b),
       heading_para(1, "Method", R"(<w:ind w:firstLine="720"/>)") + body + heading_para(2, "Participants") +
           body,
       "Level 1 heading: Left → Center, 0.5\" → 0\"", "", "heading"},
      {"level 4 indent added",
       heading_style(1, b) + heading_style(2, b) + heading_style(3, bi) + heading_style(4, b),
       heading_para(1, "Method") + body + heading_para(2, "Participants") + body +
           heading_para(3, "Consent") + body +
           heading_para(4, "Written consent.", R"(<w:jc w:val="center"/>)") + body +
           heading_para(4, "Spoken consent.", R"(<w:jc w:val="center"/>)") + body,
       "Level 4 heading: Center → Left, 0\" → 0.5\"", "", "heading"},
      // A chapter's number before its name, or "List of References", still heads the list: the entries'
      // hanging indent is the reference line's, not a body change.
      {"numbered reference heading", heading_style(1, b), numbered_references("8. References"),
       "References → APA", "", "Reference"},
      {"reference heading glued to its number", heading_style(1, b), numbered_references("4References"),
       "References → APA", "", "Reference"},
      {"list of references", heading_style(1, b), numbered_references("List of References"),
       "References → APA", "", "Reference"},
      // Blank lines above a heading that starts its page already are taken out: the line names what went,
      // though no page break is added.
      {"blank lines above a heading on a new page", heading_style(1, b) + heading_style(2, b),
       heading_para(1, "Method") + body + tt::p("") + tt::p("") +
           heading_para(1, "Results", R"(<w:pageBreakBefore/>)") + body,
       "Empty lines → 2 taken out", "", "Empty lines"},
      // A title page that blank lines fill down to the page's end keeps them, and no page break is added:
      // its changes are still the title page's.
      {"title page filled by blank lines", heading_style(1, b) + heading_style(2, b),
       title_page(15) + body + heading_para(1, "Method") + body,
       "Title page spacing → gap after the title set to 24 pt", "", "itle page"},
      // A title page pushed off by blank lines, with no page break: its changes are the title page's.
      {"title page ended by blank lines", heading_style(1, b) + heading_style(2, b),
       title_page(10) + body + heading_para(1, "Method") + body, "Title page", "", "itle page"},
      // A line set in the Title style (or a numbered one, "Title 2") past the title page is a Level 1
      // heading to the fix: its changes are the Level 1 line's.
      {"title styles as level 1 headings",
       heading_style(1, b) +
           tt::style("paragraph", "Title", "Title",
                     R"(<w:basedOn w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/></w:pPr>)") +
           tt::style("paragraph", "Title2", "Title 2", R"(<w:basedOn w:val="Title"/><w:qFormat/>)"),
       heading_para(1, "Method") + body + tt::p("Results", R"(<w:pStyle w:val="Title"/>)") + body +
           tt::p("Discussion", R"(<w:pStyle w:val="Title2"/>)") + body,
       "Level 1 heading: ", "", "e.g. \""},
      // A paragraph glued from three by line breaks is split: the pieces close the spacing between them
      // so that they print as the breaks did, which is the split's own line.
      {"glued paragraph split with its spacing closed", heading_style(1, b),
       heading_para(1, "Method") + body +
           R"(<w:p><w:pPr><w:spacing w:before="120" w:after="200"/></w:pPr>)" + tt::run(BODY_TEXT) +
           "<w:r><w:br/></w:r>" + tt::run("This paper reports a small study of sleep and recall.") +
           "<w:r><w:br/></w:r>" + tt::run("The results suggest that regular sleep helps.") + "</w:p>" + body,
       "Glued paragraphs split: ", "", "space"},
      // The column scales a group of drawings as a whole: its boxes' text and their spacing shrink with
      // it, which the pictures' line names.
      {"a group's box text scaled with the group", heading_style(1, b),
       heading_para(1, "Method") + body + wide_group("Node Logic") + tt::p("Figure 1. The layers.") + body,
       "Pictures → 1 scaled down", "", "Node Logic", "",
       R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="720" w:right="720" w:bottom="720" )"
       R"(w:left="720" w:header="720" w:footer="720" w:gutter="0"/>)"},
      // Entries that inherit the 0 pt the target asks for are left alone: no explicit 0 and no line.
      {"reference spacing in effect already", zotero_styles("0"), zotero_body(), "", "Reference list",
       "reference", R"(<w:pStyle w:val="Bibliography"/><w:spacing)"},
  };
}

TEST(LineAudit, EveryPropertyAFixChangesOnBuiltPapersHasItsLine) {
  const std::string script = std::string(TESS_SOURCE_DIR) + "/tests/corpus/line_audit.py";
  if (tt::run_command(std::string(tt::SYSTEM_PYTHON) + " -c 'import lxml' 2>&1").status != 0)
    GTEST_SKIP() << "no lxml for the system python";
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    const std::string path = tt::test_temp_dir().file("line-audit.docx");
    const std::string copy = tt::test_temp_dir().file("line-audit-copy.docx");
    const std::string said = tt::test_temp_dir().file("line-audit.json");
    std::filesystem::remove(copy);
    tt::DocxBuilder builder;
    std::string styles = row.styles;
    // The document defaults stand before every style.
    const std::size_t defaults_end = styles.find("</w:docDefaults>");
    const std::size_t cut = defaults_end == std::string::npos ? 0 : defaults_end + 16;
    styles.insert(cut, normal_style());
    builder.styles(styles).body(row.body);
    if (!row.sect_pr.empty()) builder.sect_pr(row.sect_pr);
    builder.write(path);
    targets::TargetSources src;
    src.spec_key = "APA-Student";
    const targets::TargetProfile target = targets::build_target(src);
    const checker::CheckResult check = checker::run_check(path, target);
    std::optional<PlannedFix> plan;
    fix_change_lines(path, target, check, "en", &plan);
    ASSERT_TRUE(plan.has_value());
    const Lines applied = cli::applied_lines(plan->summary, &*plan);
    fix_docx(path, copy, target, &check.findings);
    tt::write_file(said, nlohmann::json({{"changes", applied}}).dump());

    if (!row.present.empty()) {
      EXPECT_TRUE(std::ranges::any_of(applied, [&](const std::string& l) {
        return l.starts_with(row.present);
      })) << ::testing::PrintToString(applied);
    }
    if (!row.absent.empty()) {
      for (const std::string& l : applied) EXPECT_EQ(l.find(row.absent), std::string::npos) << l;
    }
    if (!std::filesystem::exists(copy)) continue;
    if (!row.unwritten.empty()) {
      EXPECT_EQ(tt::read_zip_entry_file(copy, "word/document.xml").value_or("").find(row.unwritten),
                std::string::npos);
    }
    const tt::CommandResult audit = tt::run_command(
        std::string(tt::SYSTEM_PYTHON) + " " + tt::shell_quote(script) + " " + tt::shell_quote(path) + " " +
        tt::shell_quote(copy) + " " + tt::shell_quote(said) + " 2>&1");
    // The audit's faults that concern the row; the other steps of these small papers are not at issue here.
    std::string faults;
    for (std::size_t at = 0, end; at < audit.output.size(); at = end + 1) {
      end = audit.output.find('\n', at);
      if (end == std::string::npos) end = audit.output.size();
      const std::string line = audit.output.substr(at, end - at);
      if (line.find(row.audited) != std::string::npos || line.find("Traceback") != std::string::npos)
        faults += line + "\n";
    }
    EXPECT_EQ(faults, "") << audit.output;
  }
}

}  // namespace
}  // namespace tess::engine::fixer
