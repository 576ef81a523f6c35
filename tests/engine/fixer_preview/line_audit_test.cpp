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

// A heading style of the given level with its own run properties (and a base style, when named); it keeps
// with the next paragraph as Word's own heading styles do, unless `keeps` is false.
std::string heading_style(int level, std::string_view rpr, std::string_view based_on = "Normal",
                          bool keeps = true) {
  const std::string n = std::to_string(level);
  return tt::style("paragraph", "Heading" + n, "heading " + n,
                   "<w:basedOn w:val=\"" + std::string(based_on) +
                       "\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr>" + (keeps ? "<w:keepNext/>" : "") +
                       "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"480\" " +
                       "w:lineRule=\"auto\"/><w:outlineLvl w:val=\"" + std::to_string(level - 1) +
                       "\"/></w:pPr><w:rPr>" + std::string(rpr) + "</w:rPr>");
}

// A heading style with its own space before and after (twips) and run properties.
std::string spaced_heading_style(int level, std::string_view before, std::string_view after,
                                 std::string_view rpr) {
  const std::string n = std::to_string(level);
  return tt::style("paragraph", "Heading" + n, "heading " + n,
                   "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/>"
                   "<w:spacing w:before=\"" +
                       std::string(before) + "\" w:after=\"" + std::string(after) +
                       "\"/><w:outlineLvl w:val=\"" + std::to_string(level - 1) + "\"/></w:pPr><w:rPr>" +
                       std::string(rpr) + "</w:rPr>");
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

// A Chinese thesis form: each heading level's face, size and place.
const std::string ZH_FORM =
    "font_family: 宋体, Times New Roman\nfont_size_pt: 12\nheading_formats:\n"
    "  1:\n    alignment: center\n    bold: true\n    size_pt: 16\n    font_family: 黑体, Times New Roman\n"
    "  2:\n    alignment: left\n    bold: true\n    size_pt: 14\n    font_family: 黑体, Times New Roman\n"
    "  3:\n    alignment: left\n    bold: true\n    size_pt: 12\n    font_family: 黑体, Times New Roman\n";

// Chinese heading styles: chapters at 16 pt 黑体 centred, levels 2 and 3 in 宋体 at the body's size.
std::string zh_heading_styles() {
  const auto level = [](int n, std::string_view ppr, std::string_view rpr) {
    const std::string id = "Heading" + std::to_string(n);
    return tt::style(
        "paragraph", id, "heading " + std::to_string(n),
        "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/>" +
            std::string(ppr) + "<w:outlineLvl w:val=\"" + std::to_string(n - 1) + "\"/></w:pPr><w:rPr>" +
            std::string(rpr) + "<w:b/></w:rPr>");
  };
  return level(1, R"(<w:pageBreakBefore/><w:jc w:val="center"/>)",
               R"(<w:rFonts w:ascii="Times New Roman" w:eastAsia="黑体" w:hAnsi="Times New Roman"/>)"
               R"(<w:sz w:val="32"/>)") +
         level(2, "", R"(<w:rFonts w:eastAsia="宋体"/><w:sz w:val="28"/>)") +
         level(3, "", R"(<w:rFonts w:eastAsia="宋体"/>)");
}

const std::string STRONG_14PT =
    tt::style("character", "Strong", "Strong", R"(<w:rPr><w:b/><w:sz w:val="28"/></w:rPr>)");

std::string zh_chapter(std::string_view text, std::string_view ppr = "") {
  return tt::p(text, R"(<w:pStyle w:val="Heading1"/>)" + std::string(ppr));
}

// A heading of the level centred where the form sets it left, so that the heading step runs.
std::string zh_section(int level, std::string_view text, std::string_view rpr = "") {
  return tt::p(text, "<w:pStyle w:val=\"Heading" + std::to_string(level) + "\"/><w:jc w:val=\"center\"/>",
               rpr);
}

std::string zh_body() {
  return tt::p("睡眠影响记忆的方式往往不为学生所察觉，本研究考察了大学一年级学生的作息与记忆成绩之间的关系。",
               R"(<w:jc w:val="both"/><w:ind w:firstLine="480"/>)",
               R"(<w:rFonts w:ascii="Times New Roman" w:eastAsia="宋体" w:hAnsi="Times New Roman"/>)");
}

struct Row {
  std::string name;
  std::string styles;  // beside Normal (document defaults first, where a row has them)
  std::string body;
  std::string present;         // a line of "Applied this run" starts with this ("": none asked for)
  std::string absent;          // no line holds this ("": nothing ruled out)
  std::string audited;         // the audit's faults that hold this concern the row
  std::string unwritten = "";  // the copy's document part does not hold this
  bool strict = false;         // written in the Strict flavour
  std::string spec = "APA-Student";
  std::string sect_pr = "";    // children of the final sectPr; empty: the builder's Letter page
  std::string form = "";       // an AI-filled form (YAML) in place of the spec, where a row has one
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

// A form as a Strict paper writes it, its widths in points: labels and the blank cells beside them, ruled.
// The table steps leave a form as it is.
std::string strict_table() {
  std::string cells;
  for (const char* row : {"Name:", "Student number:", "Signature:"}) {
    cells += std::string(R"(<w:tr><w:tc><w:tcPr><w:tcW w:w="72pt" w:type="dxa"/></w:tcPr>)") + tt::p(row) +
             R"(</w:tc><w:tc><w:tcPr><w:tcW w:w="144.05pt" w:type="dxa"/></w:tcPr>)" + tt::p("") +
             "</w:tc></w:tr>";
  }
  return R"(<w:tbl><w:tblPr><w:tblW w:w="216.05pt" w:type="dxa"/><w:tblInd w:w="5.40pt" w:type="dxa"/>)"
         R"(<w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
         R"(<w:start w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
         R"(<w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:tblBorders>)"
         R"(<w:tblLayout w:type="fixed"/></w:tblPr><w:tblGrid><w:gridCol w:w="1440"/><w:gridCol w:w="2881"/>)"
         R"(</w:tblGrid>)" +
         cells + "</w:tbl>";
}

// Body text set in Arial, every line of it given outline level 0 as some Chinese theses do, under a heading.
std::string outlined_body() {
  const std::string level = R"(<w:outlineLvl w:val="0"/>)";
  const std::string arial = R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial"/>)";
  std::string out = heading_para(1, "Method");
  for (int i = 0; i < 4; ++i) out += tt::p(BODY_TEXT, level, arial);
  return out;
}

// A student title page ended by a page break: the title plain, the author lines in the style given.
std::string broken_title_page(std::string_view author_ppr, std::string_view rpr = "",
                              std::string_view title_ppr = R"(<w:jc w:val="center"/>)") {
  std::string out = tt::p("Sleep and Memory in First-Year Students", title_ppr, rpr);
  for (const char* line : {"Jordan Lee", "Department of Psychology, Example University", "October 14, 2024"})
    out += tt::p(line, author_ppr, rpr);
  return out + tt::page_break();
}

std::vector<Row> rows() {
  const std::string b = "<w:b/>";
  const std::string bi = "<w:b/><w:i/>";
  const std::string body = tt::p(BODY_TEXT) + tt::p(BODY_TEXT);
  std::string arial_body;
  for (int i = 0; i < 4; ++i)
    arial_body += tt::p(BODY_TEXT, "", R"(<w:rFonts w:ascii="Papyrus" w:hAnsi="Papyrus"/>)");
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
      // The level's first heading has the spacing the rule asks; a later one is given it, and the line names
      // the value alone.
      {"space before set on a later heading", heading_style(1, b) + heading_style(2, b),
       heading_para(1, "Method") + body + heading_para(2, "Participants") + body +
           heading_para(1, "Results", R"(<w:spacing w:before="240"/>)") + body,
       "Level 1 heading: Left → Center, space before 12pt → 0pt", "", "heading"},
      // A chapter's number before its name, or "List of References", still heads the list: the entries'
      // hanging indent is the reference line's, not a body change.
      {"numbered reference heading", heading_style(1, b), numbered_references("8. References"),
       "References → APA", "", "Reference"},
      {"reference heading glued to its number", heading_style(1, b), numbered_references("4References"),
       "References → APA", "", "Reference"},
      {"list of references", heading_style(1, b), numbered_references("List of References"),
       "References → APA", "", "Reference"},
      {"reference heading after a Chinese ordinal", heading_style(1, b),
       numbered_references("\u516b\u3001\u53c2\u8003\u6587\u732e"), "References → APA", "", "Reference"},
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
      // Every keep the fix adds is counted in the one keep-with-next line, and only those: the heading step
      // keeps a heading whose style does not, and leaves one that keeps by its own setting.
      {"heading step's keep counted", heading_style(1, b, "Normal", false) + heading_style(2, b),
       heading_para(1, "Method") + body + heading_para(2, "Participants") + body +
           heading_para(1, "Results", "<w:keepNext/>") + body,
       "Keep with next: 1 ", "", "keep"},
      // The blank line under a heading that keeps already is kept with the text under it: that is the
      // line's change.
      {"blank line under a heading kept", heading_style(1, b) + heading_style(2, b),
       heading_para(1, "Method") + tt::p("") + body + heading_para(2, "Participants") + body,
       "Keep with next: 1 ", "", "Keep with next"},
      // An author block typed with line breaks is split into a paragraph a line: the pieces keep the
      // block's space above the first line and below the last, and no space between them, as it printed.
      {"author block split at its line breaks",
       heading_style(1, b) + tt::style("paragraph", "Author", "Author", R"(<w:basedOn w:val="Normal"/>)"),
       heading_para(1, "Method") + body +
           R"(<w:p><w:pPr><w:pStyle w:val="Author"/><w:spacing w:before="240" w:after="240"/></w:pPr>)"
           R"(<w:r><w:t>Jordan Lee</w:t><w:br/><w:t>Department of Psychology</w:t><w:br/>)"
           R"(<w:t>Example University</w:t></w:r></w:p>)" +
           body,
       "Glued paragraphs split: 2", "", "body: space"},
      // A paper whose body lines, like its headings, carry an outline level of their own: the body font the
      // fix sets is the body's and its line names it.
      {"outline level on every line", heading_style(1, b), outlined_body(), "Body font", "", "unnamed"},
      // A heading typed over two lines is split at its line break: the lines stay tight against each other,
      // as they were, and the heading's spacing stays outside them.
      {"a heading over two lines", heading_style(1, b) + spaced_heading_style(2, "240", "120", b),
       heading_para(1, "Method") + body +
           R"(<w:p><w:pPr><w:pStyle w:val="Heading2"/></w:pPr><w:r><w:t>Sleep and memory</w:t><w:br/>)"
           R"(<w:t>in first-year students</w:t></w:r></w:p>)" +
           body,
       "Glued paragraphs split: 1", "", "heading 2"},
      // IEEE heading styles give most of the look: the heading whose own space after differs is the one
      // formatted, and its level's line names what it changed.
      {"an IEEE heading style gives all but one heading's look",
       tt::style("paragraph", "Heading1", "heading 1",
                 R"(<w:basedOn w:val="Normal"/><w:pPr><w:keepNext/><w:spacing w:before="160" w:after="80"/>)"
                 R"(<w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:smallCaps/></w:rPr>)") +
           spaced_heading_style(2, "120", "60", "<w:i/>"),
       heading_para(1, "Introduction") + body + heading_para(2, "Related work") + body +
           heading_para(2, "Method", R"(<w:spacing w:after="0"/>)") + body,
       "Level 2 heading: space after 0pt → 3pt", "Section headings", "heading 2", "", false, "IEEE-Conference"},
      // Author lines centred by the title style their own style is based on: only the title's bold changes.
      {"author lines centred by a base style",
       tt::style(
           "paragraph", "Title", "Title",
           R"(<w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="center"/></w:pPr><w:rPr><w:sz w:val="28"/></w:rPr>)") +
           tt::style("paragraph", "Byline", "Byline",
                     R"(<w:basedOn w:val="Title"/><w:rPr><w:sz w:val="24"/></w:rPr>)"),
       broken_title_page(R"(<w:pStyle w:val="Byline"/>)", "", R"(<w:pStyle w:val="Title"/>)") +
           tt::p("Abstract", R"(<w:jc w:val="center"/>)", b) + tt::p(BODY_TEXT) + tt::page_break() +
           heading_para(1, "Method") + body,
       "Title page: bold", "author lines", "itle page"},
      // The whole paper typed in Papyrus: the body's font is the title page's too, under the body font line.
      {"title page in the body's font", heading_style(1, b),
       broken_title_page(R"(<w:jc w:val="center"/>)", R"(<w:rFonts w:ascii="Papyrus" w:hAnsi="Papyrus"/>)") +
           heading_para(1, "Method") + arial_body,
       "Body font → Times New Roman", "", "itle page"},
      // The title opens a page of body text before the first page break: the body lines are the body's.
      {"body text under the title on page 1", heading_style(1, b),
       tt::p("Sleep and Memory in First-Year Students", R"(<w:jc w:val="center"/>)", b) +
           tt::p(BODY_TEXT + " " + BODY_TEXT, R"(<w:jc w:val="both"/><w:ind w:firstLine="720"/>)") +
           tt::p(BODY_TEXT + " " + BODY_TEXT, R"(<w:jc w:val="both"/><w:ind w:firstLine="720"/>)") +
           tt::page_break() + heading_para(1, "Method") + body,
       "Body alignment → left", "", "itle page"},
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
       "Pictures → 1 scaled down", "", "Node Logic", "", false, "APA-Student",
       R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="720" w:right="720" w:bottom="720" )"
       R"(w:left="720" w:header="720" w:footer="720" w:gutter="0"/>)"},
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
      // A Chinese form sets each level's size. A heading whose size its character style gives (Strong at
      // 14 pt over a 12 pt heading style) reads as the rule's size, and a reference heading typed by hand at
      // 10.5 pt takes the Level 1 look beside chapters already at 16 pt: the lines name each size moved.
      {"heading size from a character style", zh_heading_styles() + STRONG_14PT,
       zh_chapter("第一章 绪论") + zh_body() + zh_section(3, "研究背景", R"(<w:rStyle w:val="Strong"/>)") +
           zh_body() + zh_section(3, "研究方法", R"(<w:rStyle w:val="Strong"/>)") + zh_body(),
       "Level 3 heading: 宋体 → 黑体, Times New Roman, 14pt → 12pt", "", "size", "", false, "", "",
       ZH_FORM},
      {"reference heading typed at another size", zh_heading_styles(),
       zh_chapter("第一章 绪论", R"(<w:jc w:val="left"/>)") + zh_body() + zh_chapter("第二章 方法") +
           zh_body() + tt::p("参考文献", R"(<w:pageBreakBefore/><w:jc w:val="center"/>)",
                 R"(<w:rFonts w:ascii="黑体" w:eastAsia="黑体" w:hAnsi="黑体"/><w:b/><w:sz w:val="21"/>)") +
           tt::p("[1] 张三. 睡眠与记忆[J]. 心理学报, 2020, 52(3): 1-10.") +
           tt::p("[2] 李四. 大学生的作息[J]. 教育研究, 2021, 42(1): 20-30."),
       "Level 1 heading: 10.5pt → 16pt", "", "size", "", false, "", "", ZH_FORM},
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
      // A question that opens with a line break, under a centred blank line and a plain one, in a file
      // without paragraph ids: the empty line split off is read beside its text, the centred line left is
      // read against itself.
      {"a leading line break split under blank lines", heading_style(1, b),
       heading_para(1, "Method") + body + R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr></w:p>)" + tt::p("") +
           "<w:p><w:r><w:br/><w:t>a. What is wrong with every philosopher taking the left chopstick "
           "first?</w:t></w:r></w:p>" +
           body + body + body,
       "Glued paragraphs split: 1", "", "empty"},
      // A blank line typed as two line breaks, spaced below, among paragraphs with ids: split into two
      // blank lines, the first new one sits tight on the second, as the lines did.
      {"a paragraph of line breaks split", heading_style(1, b),
       heading_para(1, "Method") + R"(<w:p w14:paraId="00000001">)" + tt::run(BODY_TEXT) + "</w:p>" +
           R"(<w:p w14:paraId="00000002"><w:pPr><w:spacing w:after="200"/></w:pPr>)"
           R"(<w:r><w:br/><w:br/></w:r></w:p>)" +
           R"(<w:p w14:paraId="00000003"/><w:p w14:paraId="00000004">)" + tt::run(BODY_TEXT) + "</w:p>",
       "Glued paragraphs split: 1", "", "empty"},
      // Blank lines above a line that holds the page break and the start of a bibliography field, spaced
      // and indented as the body: the blank lines go, and the line left is the break's, read against
      // itself.
      {"blank lines taken out above a field's page break", heading_style(1, b),
       heading_para(1, "Method") + body + tt::p("") + tt::p("") +
           R"(<w:p><w:pPr><w:spacing w:before="156"/><w:ind w:firstLine="480"/><w:jc w:val="both"/></w:pPr>)"
           R"(<w:r><w:br w:type="page"/></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
           R"(<w:r><w:instrText xml:space="preserve"> ADDIN NE.Bib</w:instrText></w:r>)"
           R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r></w:p>)" +
           heading_para(1, "References") +
           tt::p("Walker, M. P. (2017). Why we sleep: Unlocking the power of sleep and dreams. Scribner.") +
           R"(<w:p><w:r><w:t>Diekelmann, S., &amp; Born, J. (2010). The memory function of sleep.</w:t></w:r>)"
           R"(<w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)",
       "Empty lines → 2 taken out", "", "empty"},
      // Entries that inherit the 0 pt the target asks for are left alone: no explicit 0 and no line.
      {"reference spacing in effect already", zotero_styles("0"), zotero_body(), "", "Reference list",
       "reference", R"(<w:pStyle w:val="Bibliography"/><w:spacing)"},
      // A Strict paper's form comes out in Transitional twips under other namespaces: the same table, which
      // no
      // line need name.
      {"a Strict paper's table read as it stands", heading_style(1, b) + heading_style(2, b),
       heading_para(1, "Method") + body + strict_table() + body, "Level 1 heading: Left → Center", "Table",
       "table", "", true},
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
    builder.styles(styles).body(row.body).strict(row.strict);
    if (!row.sect_pr.empty()) builder.sect_pr(row.sect_pr);
    builder.write(path);
    targets::TargetSources src;
    if (row.form.empty()) {
      src.spec_key = row.spec;
    } else {
      src.ai_path = tt::test_temp_dir().file("line-audit-form.yaml");
      tt::write_file(*src.ai_path, row.form);
    }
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

// Copies made by hand of a block split at its line breaks: the audit reads a gap the split left between its
// lines, or a space above the block moved off its first line, as changes; the block's own edges kept are
// none.
TEST(LineAudit, ASplitBlockChangesOnlyWhereItsLinesPrintApart) {
  const std::string script = std::string(TESS_SOURCE_DIR) + "/tests/corpus/line_audit.py";
  if (tt::run_command(std::string(tt::SYSTEM_PYTHON) + " -c 'import lxml' 2>&1").status != 0)
    GTEST_SKIP() << "no lxml for the system python";
  auto line = [](std::string_view text, std::string_view spacing) {
    return "<w:p><w:pPr><w:spacing " + std::string(spacing) + "/></w:pPr><w:r><w:t>" + std::string(text) +
           "</w:t></w:r></w:p>";
  };
  const std::string block =
      R"(<w:p><w:pPr><w:spacing w:before="240" w:after="240"/></w:pPr><w:r><w:t>Jordan Lee</w:t><w:br/>)"
      R"(<w:t>Department of Psychology</w:t><w:br/><w:t>Example University</w:t></w:r></w:p>)";
  struct Case {
    std::string name;
    std::string pieces;
    std::string faults;
  };
  const std::vector<Case> cases = {
      {"edges kept",
       line("Jordan Lee", R"(w:before="240" w:after="0")") +
           line("Department of Psychology", R"(w:before="0" w:after="0")") +
           line("Example University", R"(w:before="0" w:after="240")"),
       ""},
      {"a gap between its lines",
       line("Jordan Lee", R"(w:before="240" w:after="0")") +
           line("Department of Psychology", R"(w:before="240" w:after="0")") +
           line("Example University", R"(w:before="0" w:after="240")"),
       "unnamed paper: body: space before: 1 (e.g. \"Department of Psychology\")\n"},
      {"the space above moved down a line",
       line("Jordan Lee", R"(w:before="0" w:after="240")") +
           line("Department of Psychology", R"(w:before="0" w:after="0")") +
           line("Example University", R"(w:before="0" w:after="240")"),
       "unnamed paper: body: space after: 1 (e.g. \"Jordan Lee\")\nunnamed paper: body: space before: 1 "
       "(e.g. "
       "\"Jordan Lee\")\n"},
  };
  const std::string body = tt::p(BODY_TEXT) + tt::p(BODY_TEXT);
  const std::string path = tt::test_temp_dir().file("split-block.docx");
  const std::string said = tt::test_temp_dir().file("split-block.json");
  tt::DocxBuilder().styles(normal_style()).body(body + block + body).write(path);
  tt::write_file(said, nlohmann::json({{"changes", {"Glued paragraphs split: 2"}}}).dump());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string copy = tt::test_temp_dir().file("split-block-copy.docx");
    tt::DocxBuilder().styles(normal_style()).body(body + c.pieces + body).write(copy);
    const tt::CommandResult audit = tt::run_command(
        std::string(tt::SYSTEM_PYTHON) + " " + tt::shell_quote(script) + " " + tt::shell_quote(path) + " " +
        tt::shell_quote(copy) + " " + tt::shell_quote(said) + " 2>&1");
    EXPECT_EQ(audit.output, c.faults);
  }
}

// The audit's faults over an input and a copy built by hand, with the lines given.
std::string audit_faults(const std::string& input_body, const std::string& copy_body, const Lines& lines) {
  const std::string script = std::string(TESS_SOURCE_DIR) + "/tests/corpus/line_audit.py";
  const std::string path = tt::test_temp_dir().file("split-input.docx");
  const std::string copy = tt::test_temp_dir().file("split-copy.docx");
  const std::string said = tt::test_temp_dir().file("split.json");
  tt::DocxBuilder().styles(normal_style()).body(input_body).write(path);
  tt::DocxBuilder().styles(normal_style()).body(copy_body).write(copy);
  tt::write_file(said, nlohmann::json({{"changes", lines}}).dump());
  return tt::run_command(std::string(tt::SYSTEM_PYTHON) + " " + tt::shell_quote(script) + " " +
                         tt::shell_quote(path) + " " + tt::shell_quote(copy) + " " + tt::shell_quote(said) +
                         " 2>&1")
      .output;
}

// A listing typed as one paragraph with line breaks, 10 pt after it, split into a paragraph per line: no
// gap opens between the pieces, the last (or the empty piece a closing break leaves) keeps the gap, and a
// line the listing repeats is read where it stands. A gap opened inside the listing is still a change.
TEST(LineAudit, ASplitParagraphIsReadPieceByPiece) {
  if (tt::run_command(std::string(tt::SYSTEM_PYTHON) + " -c 'import lxml' 2>&1").status != 0)
    GTEST_SKIP() << "no lxml for the system python";
  const std::string after = R"(<w:spacing w:after="200"/>)";
  const std::string none = R"(<w:spacing w:after="0"/>)";
  const std::string bold = "<w:b/>";
  const std::string br = "<w:r><w:br/></w:r>";
  const Lines split = {"Glued paragraphs split: 3 (Shift+Enter line breaks become real paragraphs)"};
  const std::string glued = "<w:p><w:pPr>" + after + "</w:pPr>" + tt::run("a = 1") + br + tt::run("b = 2") +
                            br + tt::run("a = 1", bold) + "</w:p>";
  const std::string pieces = tt::p("a = 1", none) + tt::p("b = 2", none) + tt::p("a = 1", after, bold);
  EXPECT_EQ(audit_faults(tt::p(BODY_TEXT) + glued, tt::p(BODY_TEXT) + pieces, split), "");

  const std::string closed = "<w:p><w:pPr>" + after + "</w:pPr>" + tt::run("a = 1") + br + tt::run("b = 2") +
                             br + "</w:p>";
  EXPECT_EQ(audit_faults(closed, tt::p("a = 1", none) + tt::p("b = 2", none) + tt::p("", after), split), "");

  const std::string gap = R"(<w:spacing w:after="240"/>)";
  EXPECT_NE(audit_faults(glued, tt::p("a = 1", none) + tt::p("b = 2", gap) + tt::p("a = 1", after, bold), split)
                .find("unnamed paper: body: space after: 1"),
            std::string::npos);
}

// Copies made by hand of blank lines beside a split or a page break: each blank line of the copy is read
// against the one it was, the empty line a split leaves against its paragraph, so that a change to any of
// them still shows, and only that.
TEST(LineAudit, BlankLinesArePairedWithTheLinesTheyWere) {
  if (tt::run_command(std::string(tt::SYSTEM_PYTHON) + " -c 'import lxml' 2>&1").status != 0)
    GTEST_SKIP() << "no lxml for the system python";
  const std::string centred = R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr></w:p>)";
  const std::string text = tt::p(BODY_TEXT);
  const std::string opening = "<w:p><w:r><w:br/><w:t>" + BODY_TEXT + "</w:t></w:r></w:p>";
  const std::string ids = R"(<w:p w14:paraId="00000001">)" + tt::run(BODY_TEXT) + "</w:p>";
  auto breaks = [](std::string_view after) {
    return R"(<w:p w14:paraId="00000002"><w:pPr><w:spacing w:after=")" + std::string(after) +
           R"("/></w:pPr><w:r><w:br/><w:br/></w:r></w:p>)";
  };
  auto blank = [](std::string_view id, std::string_view after) {
    return R"(<w:p)" + std::string(id) + R"(><w:pPr><w:spacing w:after=")" + std::string(after) +
           R"("/></w:pPr></w:p>)";
  };
  auto field_break = [](std::string_view jc) {
    return R"(<w:p><w:pPr><w:ind w:firstLine="480"/><w:jc w:val=")" + std::string(jc) +
           R"("/></w:pPr><w:r><w:br w:type="page"/></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
           R"(<w:r><w:instrText xml:space="preserve"> ADDIN NE.Bib</w:instrText></w:r></w:p>)";
  };
  const Lines split = {"Glued paragraphs split: 1 (Shift+Enter line breaks become real paragraphs)"};
  const Lines taken = {"Empty lines → 2 taken out above \"References\" (it starts a new page)"};
  struct Case {
    std::string name;
    std::string input, copy;
    Lines lines;
    std::string faults;
  };
  const std::vector<Case> cases = {
      {"a leading break's empty line beside its text", text + centred + tt::p("") + opening + text,
       text + centred + tt::p("") + tt::p("") + text + text, split, ""},
      {"the centred blank line above it set left", text + centred + tt::p("") + opening + text,
       text + tt::p("") + tt::p("") + tt::p("") + text + text, split, "unnamed paper: empty: alignment: 1\n"},
      {"a paragraph of breaks split tight", ids + breaks("200") + ids,
       ids + blank(R"( w14:paraId="00000002")", "0") + blank("", "200") + ids, split, ""},
      {"a gap left inside it", ids + breaks("200") + ids,
       ids + blank(R"( w14:paraId="00000002")", "200") + blank("", "200") + ids, split,
       "unnamed paper: empty: space after: 1\n"},
      {"blank lines taken out above a field's page break", text + tt::p("") + tt::p("") + field_break("both"),
       text + field_break("both"), taken, ""},
      {"the field's page break set left", text + tt::p("") + tt::p("") + field_break("both"),
       text + field_break("left"), taken, "unnamed paper: empty: alignment: 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(audit_faults(c.input, c.copy, c.lines), c.faults);
  }
}

// The entries under a reference heading in either script are the reference list's: a new entry size there
// is the reference line's change, named by it.
TEST(LineAudit, EntriesUnderAReferenceHeadingInEitherScriptAreTheList) {
  if (tt::run_command(std::string(tt::SYSTEM_PYTHON) + " -c 'import lxml' 2>&1").status != 0)
    GTEST_SKIP() << "no lxml for the system python";
  const std::string entry = "[1] Lin H. A game for teaching version control. Journal of Play, 2015, 3: 1-9.";
  const Lines said = {"Reference entry font size: 12.0pt \u2192 10.5pt"};
  for (const char* heading :
       {"\u53c2\u8003\u6587\u732e", "\u53c3\u8003\u6587\u737b"}) {  // 参考文献, 參考文獻
    const std::string input = tt::p(BODY_TEXT) + tt::p(heading) + tt::p(entry, "", R"(<w:sz w:val="24"/>)");
    const std::string copy = tt::p(BODY_TEXT) + tt::p(heading) + tt::p(entry, "", R"(<w:sz w:val="21"/>)");
    EXPECT_EQ(audit_faults(input, copy, said), "") << heading;
  }
}

}  // namespace
}  // namespace tess::engine::fixer
