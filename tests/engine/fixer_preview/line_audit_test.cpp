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
};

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
  const std::string face = R"(<w:rFonts w:ascii="Lucida Fax" w:hAnsi="Lucida Fax"/>)";
  const std::string lucida = tt::p(BODY_TEXT, "", face);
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
      // APA sets its section labels centred at any level: an appendix under a Level 2 style is centred,
      // and its level's line says so beside the level's own rule.
      {"appendix label at level 2", heading_style(1, b) + heading_style(2, b),
       heading_para(1, "Method") + body + heading_para(2, "Participants", R"(<w:jc w:val="center"/>)") +
           body + heading_para(2, "Design", R"(<w:jc w:val="center"/>)") + body +
           heading_para(2, "Appendix A: Survey Items") + body,
       "Level 2 heading: Center → Left, section labels Left → Center", "", "heading"},
      // One heading set apart from the rest of its level: the level's sample shows the others, the line
      // names what the fix moved on the one.
      {"one level 1 heading off the others", heading_style(1, b) + heading_style(2, b),
       heading_para(1, "Method") + body + heading_para(1, "Results") + body +
           heading_para(1, "Discussion", R"(<w:jc w:val="both"/>)") + body,
       "Level 1 heading: Left → Center, Justified → Center", "", "heading"},
      // One heading keeps the space after that the others of its level have not: its line names it.
      {"space after on one heading", heading_style(1, b) + heading_style(2, b),
       heading_para(1, "Method") + body + heading_para(2, "Participants", R"(<w:jc w:val="center"/>)") +
           body + heading_para(2, "Design", R"(<w:jc w:val="center"/>)") + body +
           heading_para(2, "Materials", R"(<w:jc w:val="center"/><w:spacing w:after="360"/>)") + body,
       "Level 2 heading: Center → Left, space after 18pt → 0pt", "", "heading"},
      // A hanging indent that starts the first line at the margin reads as no indent, yet the fix takes it
      // away: the line names it.
      {"hanging indent taken from headings",
       tt::style("paragraph", "Heading1", "heading 1",
                 R"(<w:basedOn w:val="Normal"/><w:pPr><w:keepNext/><w:ind w:left="432" w:hanging="432"/>)"
                 R"(<w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/></w:rPr>)") +
           heading_style(2, b),
       heading_para(1, "Method") + body + heading_para(1, "Results") + body,
       "Level 1 heading: Left → Center, indent → 0\"", "", "heading"},
      // A heading glued to its first sentence: split, the sentence keeps the heading's outline level but is
      // formatted, and read, as the body text it is.
      {"sentence split off a heading", heading_style(1, b) + heading_style(2, b),
       R"(<w:p><w:pPr><w:keepNext/><w:outlineLvl w:val="0"/></w:pPr>)" + tt::run("Method", b) +
           "<w:r><w:br/></w:r>" + tt::run(BODY_TEXT + " " + BODY_TEXT) + "</w:p>" + body +
           heading_para(1, "Results") + body,
       "Glued paragraphs split: 1", "", "heading"},
      // The body's face reaches the section labels that are no headings: the body font line names them.
      {"reference heading in the body face", heading_style(1, b),
       heading_para(1, "Method") + lucida + lucida + lucida + lucida + lucida + lucida + lucida + lucida +
           lucida + lucida + lucida + lucida + lucida + lucida + lucida + lucida + lucida +
           tt::p("References", R"(<w:jc w:val="center"/>)", "<w:b/>" + face) +
           tt::p("Walker, M. P. (2017). Why we sleep: Unlocking the power of sleep and dreams. Scribner.",
                 R"(<w:ind w:left="720" w:hanging="720"/>)", face),
       "Body font → Times New Roman", "", "reference heading"},
      // Of two blank lines above a chapter's page break, the plain one is taken out: the one left, in the
      // heading style and holding the break, is read against itself.
      {"blank line taken out beside a styled one", heading_style(1, b) + heading_style(2, b),
       heading_para(1, "Method") + body + tt::p("") +
           "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:br w:type=\"page\"/></w:r></w:p>" +
           heading_para(1, "Results") + body,
       "", "", "empty"},
      // Two blank lines of one style, the plain one taken out above a chapter's page break: the centred one
      // left is known by its revision marks.
      {"blank line taken out beside a centred one", heading_style(1, b) + heading_style(2, b),
       heading_para(1, "Method") + body +
           R"(<w:p w:rsidR="00A10001" w:rsidP="00A10001"><w:pPr><w:jc w:val="center"/></w:pPr></w:p>)" +
           R"(<w:p w:rsidR="00A10002" w:rsidP="00A10002"><w:r><w:br w:type="page"/></w:r></w:p>)" +
           heading_para(1, "Results") + body,
       "", "", "empty"},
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
