// A look-alike of the official IEEE conference template (Letter and A4; the author blocks typed with line
// breaks in two or three columns, or set in a table) fixed to IEEE-Conference. The template is what the
// target asks for: LibreOffice prints the copy on as many pages as the input, and no line of it prints at
// another size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/unicode.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer {
namespace {

namespace fs = std::filesystem;
using testing::DocxBuilder;
using testing::p;
using testing::run;

enum class Paper { Letter, A4 };
enum class Authors { TwoColumns, ThreeColumns, Table };

struct Template {
  const char* name;
  Paper paper;
  Authors authors;
};

// The template's styles: the paper title at 24 pt, the author lines at 11 pt, the abstract and keywords at
// 9 pt bold, headings at 10 pt in small capitals or italic, the body at 10 pt and 0.95 lines with 6 pt
// after, captions, table text and references at 8 pt.
std::string template_styles() {
  using testing::style;
  return R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="Times New Roman" w:cs="Times New Roman"/><w:sz w:val="20"/><w:lang w:val="en-US"/></w:rPr></w:rPrDefault></w:docDefaults>)" +
         style("paragraph", "Normal", "Normal", "", true) +
         style(
             "paragraph", "papertitle", "paper title",
             R"(<w:pPr><w:spacing w:after="120"/><w:jc w:val="center"/></w:pPr><w:rPr><w:kern w:val="48"/><w:sz w:val="48"/></w:rPr>)") +
         style(
             "paragraph", "Author", "Author",
             R"(<w:pPr><w:spacing w:before="360" w:after="40"/><w:jc w:val="center"/></w:pPr><w:rPr><w:sz w:val="22"/></w:rPr>)") +
         style(
             "paragraph", "Abstract", "Abstract",
             R"(<w:pPr><w:spacing w:after="200"/><w:ind w:firstLine="274"/><w:jc w:val="both"/></w:pPr><w:rPr><w:b/><w:sz w:val="18"/></w:rPr>)") +
         style(
             "paragraph", "Keywords", "Keywords",
             R"(<w:basedOn w:val="Abstract"/><w:pPr><w:spacing w:after="120"/></w:pPr><w:rPr><w:i/></w:rPr>)") +
         style(
             "paragraph", "Heading1", "heading 1",
             R"(<w:next w:val="BodyText"/><w:pPr><w:keepNext/><w:spacing w:before="160" w:after="80"/><w:jc w:val="center"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:smallCaps/></w:rPr>)") +
         style(
             "paragraph", "Heading2", "heading 2",
             R"(<w:next w:val="BodyText"/><w:pPr><w:keepNext/><w:spacing w:before="120" w:after="60"/><w:outlineLvl w:val="1"/></w:pPr><w:rPr><w:i/></w:rPr>)") +
         style(
             "paragraph", "Heading5", "heading 5",
             R"(<w:next w:val="BodyText"/><w:pPr><w:keepNext/><w:spacing w:before="160" w:after="80"/><w:jc w:val="center"/><w:outlineLvl w:val="4"/></w:pPr><w:rPr><w:smallCaps/></w:rPr>)") +
         style(
             "paragraph", "BodyText", "Body Text",
             R"(<w:pPr><w:spacing w:after="120" w:line="228" w:lineRule="auto"/><w:ind w:firstLine="288"/><w:jc w:val="both"/></w:pPr>)") +
         style(
             "paragraph", "figurecaption", "figure caption",
             R"(<w:pPr><w:spacing w:before="80" w:after="200"/><w:jc w:val="both"/></w:pPr><w:rPr><w:sz w:val="16"/></w:rPr>)") +
         style(
             "paragraph", "tablehead", "table head",
             R"(<w:pPr><w:keepNext/><w:spacing w:before="240" w:after="120"/><w:jc w:val="center"/></w:pPr><w:rPr><w:smallCaps/><w:sz w:val="16"/></w:rPr>)") +
         style("paragraph", "tablecolhead", "table col head",
               R"(<w:pPr><w:jc w:val="center"/></w:pPr><w:rPr><w:b/><w:sz w:val="16"/></w:rPr>)") +
         style("paragraph", "tablecopy", "table copy", R"(<w:rPr><w:sz w:val="16"/></w:rPr>)") +
         style(
             "paragraph", "references", "references",
             R"(<w:pPr><w:spacing w:after="50" w:line="180" w:lineRule="exact"/><w:ind w:left="360" w:hanging="360"/><w:jc w:val="both"/></w:pPr><w:rPr><w:sz w:val="16"/></w:rPr>)");
}

const std::string BODY =
    "This template provides authors with most of the formatting specifications needed for preparing "
    "electronic versions of their papers. All standard paper components have been specified for three "
    "reasons: ease of use when formatting individual papers, automatic compliance to electronic "
    "requirements that facilitate the concurrent or later production of electronic products, and "
    "conformity of style throughout a conference proceedings.";

std::string body_text(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += p(BODY, "<w:pStyle w:val=\"BodyText\"/>");
  return out;
}

// One author's lines as the template types them: one paragraph, its lines parted by line breaks.
using AuthorLines = std::vector<std::string>;
const std::vector<AuthorLines> AUTHORS = {
    {"line 1: 1st Given Name Surname", "line 2: dept. name of organization", "(of Affiliation)",
     "line 3: name of organization", "(of Affiliation)", "line 4: City, Country",
     "line 5: email address or ORCID"},
    {"Anna Keller", "Dept. of Electrical Engineering", "(of Affiliation)", "ETH Zurich", "(of Affiliation)",
     "Zurich, Switzerland", "akeller@example.ch"},
    {"Ravi Kumar", "Dept. of Computer Science", "(of Affiliation)", "Indian Institute of Science",
     "(of Affiliation)", "Bangalore, India", "rkumar@example.in"},
};

std::string author_paragraph(const AuthorLines& lines, bool column_break) {
  std::string runs = column_break ? "<w:r><w:br w:type=\"column\"/></w:r>" : "";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) runs += "<w:r><w:br/></w:r>";
    // The department and organisation lines are italic, as the template sets them.
    runs += run(lines[i], i >= 1 && i <= 4 ? "<w:i/>" : "");
  }
  return "<w:p><w:pPr><w:pStyle w:val=\"Author\"/></w:pPr>" + runs + "</w:p>";
}

std::string author_blocks(Authors kind, const std::string& page) {
  const std::string continuous = "<w:type w:val=\"continuous\"/>" + page;
  if (kind == Authors::Table) {
    std::string row = "<w:tr>";
    for (int i = 0; i < 3; ++i)
      row += "<w:tc><w:tcPr><w:tcW w:w=\"3480\" w:type=\"dxa\"/></w:tcPr>" +
             author_paragraph(AUTHORS[i], false) + "</w:tc>";
    row += "</w:tr>";
    return "<w:tbl><w:tblPr><w:tblW w:w=\"10440\" w:type=\"dxa\"/><w:jc w:val=\"center\"/></w:tblPr>"
           "<w:tblGrid><w:gridCol w:w=\"3480\"/><w:gridCol w:w=\"3480\"/><w:gridCol "
           "w:w=\"3480\"/></w:tblGrid>" +
           row + "</w:tbl>" + testing::section_break(continuous);
  }
  const int n = kind == Authors::TwoColumns ? 2 : 3;
  std::string out;
  for (int i = 0; i < n; ++i) out += author_paragraph(AUTHORS[i], i > 0);
  return out +
         testing::section_break(continuous + "<w:cols w:num=\"" + std::to_string(n) + "\" w:space=\"216\"/>");
}

// The title and the empty paragraph that ends its section as the official template sets them: in the
// author style, with automatic space above and below, the authors' columns under it.
const std::string AUTO_SPACED =
    R"(<w:spacing w:before="100" w:beforeAutospacing="1" w:after="100" w:afterAutospacing="1"/>)";

DocxBuilder ieee_template(const Template& t, bool auto_spaced_front = false, bool note_line = true,
                          std::string styles = template_styles()) {
  const std::string size = t.paper == Paper::Letter ? R"(<w:pgSz w:w="12240" w:h="15840"/>)"
                                                    : R"(<w:pgSz w:w="11906" w:h="16838"/>)";
  const std::string page =
      size +
      R"(<w:pgMar w:top="1080" w:right="907" w:bottom="1440" w:left="907" w:header="720" w:footer="720" w:gutter="0"/>)";
  const std::string title =
      "<w:p><w:pPr><w:pStyle w:val=\"papertitle\"/>" + (auto_spaced_front ? AUTO_SPACED : "") + "</w:pPr>" +
      run("Conference Paper Title*") +
      (note_line
           ? "<w:r><w:br/></w:r>" + run("*Note: Sub-titles are not captured in Xplore and should not be used",
                                        "<w:sz w:val=\"16\"/>")
           : "") +
      "</w:p>";
  std::string body =
      title +
      testing::section_break(page, auto_spaced_front ? "<w:pStyle w:val=\"Author\"/>" + AUTO_SPACED : "") +
      author_blocks(t.authors, page);
  body += "<w:p><w:pPr><w:pStyle w:val=\"Abstract\"/></w:pPr>" + run("Abstract", "<w:i/>") +
          run("\u2014This electronic document is a \u201clive\u201d template and already defines the "
              "components of your paper [title, text, heads, etc.] in its style sheet. *CRITICAL: Do Not Use "
              "Symbols, Special Characters, Footnotes, or Math in Paper Title or Abstract.") +
          "</w:p>";
  body += "<w:p><w:pPr><w:pStyle w:val=\"Keywords\"/></w:pPr>" + run("Keywords\u2014") +
          run("component, formatting, style, styling, insert") + "</w:p>";
  body += p("Introduction", "<w:pStyle w:val=\"Heading1\"/>") + body_text(3);
  body += p("Ease of Use", "<w:pStyle w:val=\"Heading1\"/>") +
          p("Maintaining the Integrity of the Specifications", "<w:pStyle w:val=\"Heading2\"/>") +
          body_text(3);
  body += testing::picture_paragraph(1, 2743200, 1371600) +
          p("Fig. 1. Example of a figure caption.", "<w:pStyle w:val=\"figurecaption\"/>");
  body += p("TABLE I. Table Type Styles", "<w:pStyle w:val=\"tablehead\"/>");
  auto cell = [](const std::string& text, const char* style) {
    return "<w:tc><w:tcPr><w:tcW w:w=\"1100\" w:type=\"dxa\"/></w:tcPr>" +
           p(text, "<w:pStyle w:val=\"" + std::string(style) + "\"/>") + "</w:tc>";
  };
  body +=
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/><w:tblBorders>"
      "<w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/><w:bottom w:val=\"single\" "
      "w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/><w:insideH w:val=\"single\" w:sz=\"4\"/>"
      "<w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w=\"1100\"/>"
      "<w:gridCol w:w=\"1100\"/><w:gridCol w:w=\"1100\"/></w:tblGrid><w:tr>" +
      cell("Table Head", "tablecolhead") + cell("Subhead 1", "tablecolhead") +
      cell("Subhead 2", "tablecolhead") + "</w:tr><w:tr>" + cell("copy", "tablecopy") +
      cell("More table copy", "tablecopy") + cell("", "tablecopy") + "</w:tr></w:tbl>";
  body += body_text(4) + p("Acknowledgment", "<w:pStyle w:val=\"Heading5\"/>") + body_text(1);
  body += p("References", "<w:pStyle w:val=\"Heading5\"/>");
  for (const char* ref :
       {"[1] G. Eason, B. Noble, and I. N. Sneddon, \u201cOn certain integrals of Lipschitz-Hankel type "
        "involving products of Bessel functions,\u201d Phil. Trans. Roy. Soc. London, vol. A247, pp. "
        "529\u2013551, "
        "April 1955.",
        "[2] J. Clerk Maxwell, A Treatise on Electricity and Magnetism, 3rd ed., vol. 2. Oxford: Clarendon, "
        "1892, pp. 68\u201373.",
        "[3] I. S. Jacobs and C. P. Bean, \u201cFine particles, thin films and exchange anisotropy,\u201d in "
        "Magnetism, vol. III, G. T. Rado and H. Suhl, Eds. New York: Academic, 1963, pp. 271\u2013350.",
        "[4] K. Elissa, \u201cTitle of paper if known,\u201d unpublished.",
        "[5] R. Nicole, \u201cTitle of paper with only first word capitalized,\u201d J. Name Stand. Abbrev., "
        "in "
        "press."})
    body += p(ref, "<w:pStyle w:val=\"references\"/>");
  DocxBuilder b;
  b.styles(std::move(styles))
      .body(body)
      .sect_pr("<w:type w:val=\"continuous\"/>" + page + "<w:cols w:num=\"2\" w:space=\"360\"/>")
      .part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image");
  return b;
}

// Every printed line of the body (a paragraph's lines parted by line breaks, table cells included) with
// its size: the largest of its runs, each its own size or else its paragraph style's.
std::vector<std::pair<std::string, double>> line_sizes(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<std::pair<std::string, double>> out;
  for (xmlNode* node : ooxml::xml::descendants(doc.body(), "w:p")) {
    const ooxml::Paragraph para(node);
    const double style_size = reader::style_chain_size_pt(doc.styles(), para).value_or(10.0);
    std::string text;
    double size = 0.0;
    auto flush = [&] {
      const std::string line(core::py_strip(text));
      if (!line.empty()) out.emplace_back(line, size);
      text.clear();
      size = 0.0;
    };
    for (const ooxml::Run& r : para.runs()) {
      const std::string t = r.text();
      const std::optional<ooxml::Length> own = r.properties().size();
      for (char c : t) {
        if (c == '\n') {
          flush();
          continue;
        }
        text += c;
        size = std::max(size, own ? own->pt() : style_size);
      }
    }
    flush();
  }
  return out;
}

// The space after each reference entry: the template sets its list tighter than the body.
std::vector<double> reference_gaps(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<double> out;
  for (const ooxml::Paragraph& para : doc.paragraphs())
    if (para.text().starts_with("["))
      out.push_back(reader::spacing_pair_of_para(doc.styles(), para, 8.0).second);
  return out;
}

int pdf_pages(const std::string& pdf) {
  auto r = testing::run_command("pdfinfo " + testing::shell_quote(pdf) + " 2>/dev/null");
  for (const std::string& line : core::py_split(r.output, "\n"))
    if (line.starts_with("Pages:")) return std::stoi(line.substr(6));
  return 0;
}

const Template TEMPLATES[] = {
    {"letter-two-columns", Paper::Letter, Authors::TwoColumns},
    {"letter-three-columns", Paper::Letter, Authors::ThreeColumns},
    {"a4-two-columns", Paper::A4, Authors::TwoColumns},
    {"a4-three-columns", Paper::A4, Authors::ThreeColumns},
    {"letter-table", Paper::Letter, Authors::Table},
};

// The fix leaves every line at its size (the author lines, once split at their line breaks, included) and
// the reference list as tight as it was, and a second fix has nothing to change.
TEST(IeeeTemplate, NoLineChangesSize) {
  const targets::TargetProfile target = targets::target_from_spec("IEEE-Conference");
  testing::TempDir dir;
  for (const Template& t : TEMPLATES) {
    SCOPED_TRACE(t.name);
    const std::string in = dir.file(std::string(t.name) + ".docx"),
                      out = dir.file(std::string(t.name) + "-fixed.docx");
    ieee_template(t).write(in);
    fix_docx(in, out, target);
    if (!fs::exists(out)) continue;  // already as the target asks
    EXPECT_EQ(line_sizes(out), line_sizes(in));
    EXPECT_EQ(reference_gaps(out), std::vector<double>(5, 2.5));
    const PlannedFix again = plan_fix(out, target);
    std::string steps;
    for (const std::string& step : again.changed_steps) steps += step + " ";
    EXPECT_TRUE(again.changed_steps.empty()) << steps;
  }
}

// Body text set 14 pt apart is respaced to the target's 0 pt before and 6 pt after; the title (in its
// title style, not bold; with the template's note line under it or without) and the empty author-style
// paragraph under it are no body text, and keep the automatic space that places the author block.
TEST(IeeeTemplate, BodySpacingLeavesTheTitleAndTheAuthorBlockSpacer) {
  const targets::TargetProfile target = targets::target_from_spec("IEEE-Conference");
  std::string styles = template_styles();
  const std::string body_spacing = R"(<w:spacing w:after="120" w:line="228" w:lineRule="auto"/>)";
  ASSERT_NE(styles.find(body_spacing), std::string::npos);
  styles.replace(styles.find(body_spacing), body_spacing.size(),
                 R"(<w:spacing w:before="280" w:after="280" w:line="228" w:lineRule="auto"/>)");
  testing::TempDir dir;
  for (const bool note_line : {true, false}) {
    SCOPED_TRACE(note_line ? "title with its note line" : "title alone");
    const std::string in = dir.file("spaced.docx"), out = dir.file("spaced-fixed.docx");
    fs::remove(out);
    ieee_template(TEMPLATES[0], true, note_line, styles).write(in);
    const PlannedFix plan = plan_fix(in, target);
    ASSERT_TRUE(std::ranges::find(plan.changed_steps, "space_before") != plan.changed_steps.end());
    fix_docx(in, out, target);
    auto pkg = ooxml::Package::open(out);
    ooxml::Document doc(*pkg);
    const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
    // The note line, split off at its line break, follows the title.
    const std::size_t spacer = note_line ? 2 : 1;
    ASSERT_GT(paras.size(), spacer);
    const double auto_pt = reader::AUTO_SPACING_PT;
    EXPECT_EQ(reader::spacing_pair_of_para(doc.styles(), paras[0]).first, auto_pt);
    EXPECT_EQ(reader::spacing_pair_of_para(doc.styles(), paras[spacer - 1]).second, auto_pt);
    EXPECT_EQ(reader::spacing_pair_of_para(doc.styles(), paras[spacer]),
              (std::pair<double, double>{auto_pt, auto_pt}));
    // The body took the target's spacing (the text beside the table keeps the table's gap).
    const auto body = std::ranges::find_if(
        paras, [](const ooxml::Paragraph& para) { return para.text().starts_with("This template"); });
    ASSERT_NE(body, paras.end());
    EXPECT_EQ(reader::spacing_pair_of_para(doc.styles(), *body), (std::pair<double, double>{0.0, 6.0}));
  }
}

// LibreOffice prints each copy on as many pages as its input, each page with the words it held.
TEST(InteropIeeeTemplate, TheCopyPrintsOnAsManyPages) {
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  if (testing::run_command("command -v pdfinfo && command -v pdftotext").status != 0)
    GTEST_SKIP() << "pdfinfo or pdftotext is not installed";
  const targets::TargetProfile target = targets::target_from_spec("IEEE-Conference");
  testing::TempDir dir;
  const std::string d = dir.path().string();
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::string> files;
  for (const Template& t : TEMPLATES) {
    const std::string in = dir.file(std::string(t.name) + ".docx"),
                      out = dir.file(std::string(t.name) + "-fixed.docx");
    ieee_template(t).write(in);
    fix_docx(in, out, target);
    if (!fs::exists(out)) continue;
    pairs.emplace_back(in, out);
    files.push_back(in);
    files.push_back(out);
  }
  if (pairs.empty()) return;
  const std::string printed = testing::print_all(files, d);
  auto pdf_of = [&](const std::string& docx) { return testing::printed_pdf(docx, d); };
  auto pdf_page_words = [](const std::string& pdf, int page) {
    return core::py_split(testing::pdf_page_text(pdf, page));
  };
  for (const auto& [in, out] : pairs) {
    SCOPED_TRACE(in);
    const int before = pdf_pages(pdf_of(in));
    ASSERT_GT(before, 0) << printed;
    EXPECT_EQ(pdf_pages(pdf_of(out)), before);
    // Each page holds the words it held: no author line, once split, spreads the block over more room.
    for (int page = 1; page <= before; ++page)
      EXPECT_EQ(pdf_page_words(pdf_of(out), page), pdf_page_words(pdf_of(in), page)) << "page " << page;
  }
}

}  // namespace
}  // namespace tess::engine::fixer
