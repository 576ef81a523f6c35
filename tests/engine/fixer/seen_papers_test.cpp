// Papers built after faults users met in real documents, each through the whole fix and a check of the
// copy: the copy passes what the fix set out to change, its words are those of the paper, and the faults
// (a second page number, the instructor's name in an MLA running head, a page range taken for a list
// number, a header reference that names no part) stay away. The copies open in python-docx and LibreOffice.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer {
namespace {

namespace fs = std::filesystem;
using checker::Finding;
using checker::Severity;
using testing::complex_field;
using testing::DocxBuilder;
using testing::p;
using testing::run;

const std::string BODY_TEXT =
    "This paragraph of the paper runs long enough to be taken for running text, with more words than "
    "a heading or a short label would ever hold in one line.";

std::string body(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += p(BODY_TEXT + " Paragraph " + std::to_string(i) + ".");
  return out;
}

// A cell of a one-cell layout table in a header.
std::string header_table(const std::string& cell_paragraphs) {
  return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol "
         "w:w=\"9000\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"9000\" w:type=\"dxa\"/></w:tcPr>" +
         cell_paragraphs + "</w:tc></w:tr></w:tbl>";
}

// The PAGE fields of every header and footer part of the package.
int page_fields(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  int n = 0;
  for (ooxml::Part* part : pkg->parts()) {
    const std::string name = part->partname();
    if (name.find("/word/header") != 0 && name.find("/word/footer") != 0) continue;
    for (const ooxml::Field& f : ooxml::fields(part->root()))
      if (ooxml::field_code(f.instruction) == "PAGE") ++n;
  }
  return n;
}

// The own alignment of the body paragraph with that text (a justified one reads as unset here).
std::optional<ooxml::Alignment> own_alignment(const std::string& docx, std::string_view text) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  for (const ooxml::Paragraph& para : doc.paragraphs())
    if (para.text() == text) {
      const std::optional<ooxml::Alignment> a = para.properties().alignment();
      return a == ooxml::Alignment::Both || a == ooxml::Alignment::Left ? std::nullopt : a;
    }
  ADD_FAILURE() << "no paragraph " << text;
  return std::nullopt;
}

std::string header_text(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::string out;
  for (const ooxml::Paragraph& para : doc.sections()[0].header().paragraphs()) out += para.text();
  return out;
}

const Finding* problem(const std::vector<Finding>& fs, std::string_view dim) {
  for (const Finding& f : fs)
    if (f.dimension == dim && (f.severity == Severity::Warn || f.severity == Severity::Fail)) return &f;
  return nullptr;
}

// MLA first page: the heading block with no alignment of its own, a centred title, the text.
std::string mla_paper(const std::string& heading_ppr, const std::string& text) {
  std::string out;
  for (const char* line : {"Maria Garcia", "Professor Ruiz", "English 101", "12 March 2024"})
    out += p(line, heading_ppr);
  out += p("The Rhetoric of Rivers", "<w:jc w:val=\"center\"/>");
  out += p(text, "<w:ind w:firstLine=\"720\"/>");
  for (int i = 0; i < 3; ++i) out += p(BODY_TEXT, "<w:ind w:firstLine=\"720\"/>");
  return out;
}

// The parts of fields, links and content controls a fix must leave as they are, one line each: the serialised
// w:instrText and w:sdtPr, the instruction and shown text of each w:fldSimple, and the targets of each
// w:hyperlink.
std::vector<std::string> field_markup(const std::string& docx) {
  namespace x = ooxml::xml;
  auto pkg = ooxml::Package::open(docx);
  std::vector<std::string> out;
  auto dump = [](const xmlNode* n) {
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, n->doc, const_cast<xmlNode*>(n), 0, 0);
    std::string s(reinterpret_cast<const char*>(xmlBufferContent(buf)));
    xmlBufferFree(buf);
    return s;
  };
  x::walk(pkg->part("/word/document.xml")->root(), [&](xmlNode* n) {
    if (x::is(n, "w:instrText") || x::is(n, "w:sdtPr"))
      out.push_back(dump(n));
    else if (x::is(n, "w:fldSimple"))
      out.push_back(x::attr(n, "w:instr").value_or("") + "|" + x::text(n));
    else if (x::is(n, "w:hyperlink"))
      out.push_back(x::attr(n, "r:id").value_or("") + "|" + x::attr(n, "w:anchor").value_or(""));
  });
  return out;
}

// The serialised body paragraph with that text.
std::string paragraph_xml(const std::string& docx, std::string_view text) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  for (const ooxml::Paragraph& para : doc.paragraphs()) {
    if (para.text() != text) continue;
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, para.element()->doc, para.element(), 0, 0);
    std::string s(reinterpret_cast<const char*>(xmlBufferContent(buf)));
    xmlBufferFree(buf);
    return s;
  }
  ADD_FAILURE() << "no paragraph " << text;
  return {};
}

const std::string PAPER_TITLE = "Rivers and Memory in the Modern City";

// A centred bold 18 pt title opening the first page, no title page, then a heading and the text.
std::string titled_paper() {
  return p(PAPER_TITLE, "<w:jc w:val=\"center\"/>", "<w:b/><w:sz w:val=\"36\"/>") +
         testing::heading(1, "Introduction") + body(5);
}

// A paper built on a conference template whose unnumbered heads ("Acknowledgment", "References") are in
// Heading 5, a level below those the target defines.
DocxBuilder template_heads_paper() {
  const std::string heading5 = testing::style(
      "paragraph", "Heading5", "heading 5",
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/>"
      "<w:spacing w:before=\"150\" w:after=\"60\"/><w:jc w:val=\"center\"/><w:outlineLvl w:val=\"4\"/>"
      "</w:pPr><w:rPr><w:smallCaps/><w:sz w:val=\"20\"/></w:rPr>");
  DocxBuilder b;
  b.styles(testing::basic_styles() + heading5)
      .body(
          p(PAPER_TITLE, "<w:jc w:val=\"center\"/>", "<w:b/><w:sz w:val=\"48\"/>") +
          testing::heading(1, "Introduction") + body(3) + testing::heading(2, "Earlier Work") + body(2) +
          p("Acknowledgment", "<w:pStyle w:val=\"Heading5\"/>") +
          p("The authors thank the river keepers of the city for their help with the measurements.") +
          p("References", "<w:pStyle w:val=\"Heading5\"/>") +
          p("[1] J. Adams, \"Rivers and memory,\" J. Water Stud., vol. 12, no. 3, pp. 301\u2013314, 2019.") +
          p("[2] L. Baker, The Long River. New York, NY, USA: North Press, 2020."));
  return b;
}

// A paragraph set as a word processor's default body (1.08 lines, 8 pt after, no indent) in Calibri 11.
const std::string LOOSE_PPR = "<w:spacing w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/>";
const std::string CALIBRI = "<w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/><w:sz w:val=\"22\"/>";

std::string loose_p(const std::string& runs) {
  return "<w:p><w:pPr>" + LOOSE_PPR + "</w:pPr>" + runs + "</w:p>";
}

// A paper cited with a citation manager: most paragraphs hold a citation field (complex or simple), a
// hyperlink (external or to a bookmark) or an inline content control, and all are set loosely.
std::string cited_paper() {
  const std::string lead =
      "Rivers carry memory as well as water, and the studies of their banks agree on it ";
  auto cite = [&](const std::string& who) {
    return loose_p(run(lead, CALIBRI) +
                   complex_field("ADDIN ZOTERO_ITEM CSL_CITATION {\"citationID\":\"" + who +
                                     "\",\"properties\":{\"formattedCitation\":\"(" + who + ", 2013)\"}}",
                                 "(" + who + ", 2013)", CALIBRI) +
                   run(" and the argument goes on for a while longer.", CALIBRI));
  };
  std::string out = p("A Study of Rivers", "<w:jc w:val=\"center\"/>", "<w:b/>");
  out += cite("Smith") + cite("Boer") + cite("Bellomo");
  out +=
      loose_p(run(lead, CALIBRI) + testing::simple_field("ADDIN EN.CITE <EndNote/>", "(Lee, 2020)", CALIBRI) +
              run(" as one more study shows in some detail.", CALIBRI));
  out +=
      loose_p(run(lead + "as the archive at ", CALIBRI) + "<w:hyperlink r:id=\"rIdLink1\" w:history=\"1\">" +
              run("https://example.org/rivers", "<w:rStyle w:val=\"Hyperlink\"/>") + "</w:hyperlink>" +
              run(" records for every year.", CALIBRI));
  out += loose_p(run(lead + "as the section on ", CALIBRI) + "<w:hyperlink w:anchor=\"_Ref1\">" +
                 run("flood plains", CALIBRI) + "</w:hyperlink>" + run(" explains below.", CALIBRI));
  out += loose_p(run(lead, CALIBRI) +
                 "<w:sdt><w:sdtPr><w:rPr><w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/></w:rPr>"
                 "<w:alias w:val=\"Citation\"/><w:tag w:val=\"CIT1\"/><w:id w:val=\"1234\"/><w:citation/>"
                 "</w:sdtPr><w:sdtContent>" +
                 run("(Boer, 2016)", CALIBRI) + "</w:sdtContent></w:sdt>" +
                 run(" and the argument goes on for a while longer.", CALIBRI));
  out += loose_p(run(BODY_TEXT, CALIBRI));
  out += "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"_Ref1\"/>" + run("Flood plains") +
         "<w:bookmarkEnd w:id=\"0\"/></w:p>";
  return out;
}

struct Outcome {
  std::string in, out;
  FixSummary summary;
  std::vector<Finding> before, after;
};

struct SeenCase {
  std::string name;
  std::string spec;
  std::function<DocxBuilder()> paper;
  // Dimensions a check of the input questions and a check of the copy passes.
  std::vector<std::string> fixed_dims;
  std::function<void(const Outcome&)> expect;
};

DocxBuilder styled(const std::string& b) {
  DocxBuilder out;
  out.styles(testing::basic_styles()).body(b);
  return out;
}

// The look of the title in a copy: still centred, not indented, still 18 pt.
void expect_title_kept(const Outcome& o) {
  EXPECT_EQ(own_alignment(o.out, PAPER_TITLE), ooxml::Alignment::Center);
  const std::string xml = paragraph_xml(o.out, PAPER_TITLE);
  EXPECT_EQ(xml.find("w:firstLine"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<w:sz w:val=\"36\"/>"), std::string::npos) << xml;
}

std::vector<SeenCase> seen_cases() {
  std::vector<SeenCase> cases;
  // "…, Seite 2" in a header table: the number is seen, no second one is added, the footer gets none.
  cases.push_back({"number-in-header-table",
                   "APA-Student",
                   [] {
                     DocxBuilder b = styled(p("A Study of Rivers") + body(4));
                     b.header("header1.xml", header_table("<w:p>" + run("Rivers, Seite ") +
                                                          complex_field("PAGE", "2") + "</w:p>") +
                                                 "<w:p/>");
                     b.footer("footer1.xml", p("Confidential"));
                     return b;
                   },
                   {},
                   [](const Outcome& o) { EXPECT_EQ(page_fields(o.out), 1); }});
  // A header number aligned "start" reads as left and is realigned; the copy passes.
  cases.push_back({"start-aligned-number",
                   "APA-Student",
                   [] {
                     DocxBuilder b = styled(p("A Study of Rivers") + body(4));
                     b.header("header1.xml", "<w:p><w:pPr><w:jc w:val=\"start\"/></w:pPr>" +
                                                 complex_field("PAGE", "1") + "</w:p>");
                     return b;
                   },
                   {"page_number"},
                   [](const Outcome& o) {
                     EXPECT_EQ(page_fields(o.out), 1);
                     auto pkg = ooxml::Package::open(o.out);
                     EXPECT_NE(pkg->part("/word/header1.xml")->blob().find("<w:jc w:val=\"right\"/>"),
                               std::string::npos);
                   }});
  // MLA heading lines without alignment and no Abstract anywhere: the running head carries the student's
  // surname, and the title is the centred line.
  cases.push_back({"mla-heading-block",
                   "MLA",
                   [] { return styled(mla_paper("", BODY_TEXT)); },
                   {"running_head"},
                   [](const Outcome& o) { EXPECT_EQ(header_text(o.out), "Garcia 1"); }});
  // The same with the word "abstract" in the text and justified one-line heading lines: the name stays
  // flush left and the title centred.
  cases.push_back(
      {"mla-heading-block-abstract",
       "MLA",
       [] {
         return styled(mla_paper("<w:jc w:val=\"both\"/>",
                                 "An abstract idea of a river runs through the essay, and it " + BODY_TEXT));
       },
       {"running_head"},
       [](const Outcome& o) {
         EXPECT_EQ(header_text(o.out), "Garcia 1");
         EXPECT_EQ(own_alignment(o.out, "Maria Garcia"), std::nullopt);
         EXPECT_EQ(own_alignment(o.out, "The Rhetoric of Rivers"), ooxml::Alignment::Center);
       }});
  // An APA reference carried over onto a second paragraph that begins with the end of its page range.
  cases.push_back(
      {"page-range-continued",
       "APA-Student",
       [] {
         return styled(p("A Study of Rivers") + body(4) +
                       p("References", "<w:jc w:val=\"center\"/>", "<w:b/>") +
                       p("Adams, J. (2019). Rivers and memory. Journal of Water Studies, 12(3), 301\u2013") +
                       p("314. https://doi.org/10.1000/jws.2019.314") +
                       p("Baker, L. (2020). The long river. North Press."));
       },
       {"reference_hanging_indent"},
       [](const Outcome& o) {
         for (const Finding& f : o.before) {
           if (f.dimension == "reference") {
             EXPECT_EQ(f.message.find("list numbers"), std::string::npos) << f.actual;
           }
         }
         EXPECT_EQ(testing::text_lines(o.out), testing::text_lines(o.in));
         EXPECT_EQ(o.summary.at("reference_numbering_stripped"), core::Value(0));
       }});
  // A paper in two parts, each with its own list: the second part's title, questions and text are no
  // entries (no hanging indent, no list numbers taken out of the questions), and its own list's entries are.
  cases.push_back(
      {"two-parts-two-lists",
       "APA-Student",
       [] {
         const std::string bold = "<w:b/>";
         return styled(
             p("A Study of Rivers") + body(4) + p("References", "", bold) +
             p("Adams, J. (2019). Rivers and memory. Journal of Water Studies, 12(3), 301\u2013314.") +
             p("Baker, L. (2020). The long river. North Press.") + p("Part TWO", "", bold) +
             p("A critical appraisal of the study \u201cRivers in rural towns\u201d (Cole et al. 2021)", "",
               bold) +
             p("1.Is there a clear aim for the study?", "", bold) + body(1) +
             p("2.Is the method suited to the aim?", "", bold) + body(1) + p("References") +
             p("Cole, R., & Dunn, S. (2021). Rivers in rural towns. Journal of Water Studies, 14(1), 1\u201320.") +
             p("Evans, T. (2018). Water and place. South Press."));
       },
       {"reference_hanging_indent"},
       [](const Outcome& o) {
         for (const char* line : {"Part TWO", "1.Is there a clear aim for the study?",
                                  "2.Is the method suited to the aim?"})
           EXPECT_EQ(paragraph_xml(o.out, line).find("w:hanging"), std::string::npos) << line;
         for (const char* entry : {"Baker, L. (2020). The long river. North Press.",
                                   "Evans, T. (2018). Water and place. South Press."})
           EXPECT_NE(paragraph_xml(o.out, entry).find("w:hanging=\"720\""), std::string::npos) << entry;
         EXPECT_EQ(o.summary.at("reference_entry_count"), core::Value(4));
         EXPECT_EQ(o.summary.at("reference_numbering_stripped"), core::Value(0));
       }});
  // A header reference whose relationship is missing: the page-number step records it and the copy is
  // written.
  cases.push_back({"dangling-header-reference",
                   "APA-Student",
                   [] {
                     DocxBuilder b;
                     b.styles(testing::basic_styles())
                         .body(p("A Study of Rivers") + body(4))
                         .sect_pr(
                             "<w:headerReference w:type=\"default\" r:id=\"rIdMissing\"/>"
                             "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" "
                             "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
                             "w:footer=\"720\" w:gutter=\"0\"/>");
                     return b;
                   },
                   {},
                   [](const Outcome& o) {
                     const core::Value* soft = o.summary.find(core::Value("soft_errors"));
                     ASSERT_NE(soft, nullptr);
                     ASSERT_EQ(soft->as_list().size(), 1u);
                     EXPECT_EQ(
                         soft->as_list()[0].as_str(),
                         "page_number:read_header_paragraphs: KeyError: no header part for relationship "
                         "'rIdMissing'");
                   }});
  // Citations, links and content controls: their paragraphs get the body formatting; the fields, link
  // targets and control properties stay as they are.
  cases.push_back({"citation-manager-paragraphs",
                   "APA-Student",
                   [] {
                     DocxBuilder b = styled(cited_paper());
                     b.relationship(
                         "rIdLink1",
                         "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink",
                         "https://example.org/rivers", true);
                     return b;
                   },
                   {"first_line_indent"},
                   [](const Outcome& o) {
                     EXPECT_EQ(field_markup(o.out), field_markup(o.in));
                     EXPECT_EQ(field_markup(o.in).size(), 7u);
                     for (const char* dim : {"line_spacing", "space_after", "first_line_indent", "font"}) {
                       const Finding* f = nullptr;
                       for (const Finding& g : o.after)
                         if (g.dimension == dim) f = &g;
                       ASSERT_NE(f, nullptr) << dim;
                       EXPECT_EQ(f->severity, Severity::Pass) << dim << ": " << f->actual;
                     }
                   }});
  // A recognised title opening the first page keeps its own look under a target whose body is indented
  // (and, for IEEE, justified and 10 pt).
  for (const char* spec : {"APA-Student", "IEEE-Conference"})
    cases.push_back({std::string("title-opening-page-one-") + spec, spec,
                     [] { return styled(titled_paper()); },
                     std::string(spec) == "IEEE-Conference" ? std::vector<std::string>{"columns"}
                                                            : std::vector<std::string>{"first_line_indent"},
                     expect_title_kept});
  // Heads of a level the target does not define are left as they are: no rule, no comment, no colon.
  cases.push_back(
      {"heads-below-the-last-level",
       "IEEE-Conference",
       template_heads_paper,
       {"columns", "reference_hanging_indent"},
       [](const Outcome& o) {
         // The reference step may comment on the paragraph above the entries; nothing else.
         static const std::regex marks(
             R"(<w:commentRange(Start|End)[^>]*/>|<w:r><w:commentReference[^>]*/></w:r>)");
         for (const char* head : {"Acknowledgment", "References"})
           EXPECT_EQ(std::regex_replace(paragraph_xml(o.out, head), marks, ""), paragraph_xml(o.in, head))
               << head;
         // The check's finding on the level stays as it was.
         auto fallback = [](const std::vector<Finding>& fs) -> std::string {
           for (const Finding& f : fs)
             if (f.dimension == "heading" && f.expected.starts_with("Falls back"))
               return (f.severity == Severity::Info ? "info " : "not info ") + f.actual;
           return "none";
         };
         EXPECT_NE(fallback(o.before), "none");
         EXPECT_EQ(fallback(o.after), fallback(o.before));
       }});
  return cases;
}

Outcome fix_case(const SeenCase& c) {
  Outcome o;
  o.in = testing::test_temp_dir().file("seen-" + c.name + ".docx");
  o.out = testing::test_temp_dir().file("seen-" + c.name + "-fixed.docx");
  c.paper().write(o.in);
  const testing::FileStamp input = testing::stamp(o.in);
  const targets::TargetProfile t = targets::target_from_spec(c.spec);
  o.before = checker::run_check(o.in, t).findings;
  o.summary = fix_docx(o.in, o.out, t);
  o.after = checker::run_check(o.out, t).findings;
  EXPECT_EQ(testing::stamp(o.in), input);
  return o;
}

TEST(SeenPapers, EachIsFixedAndTheCopyPassesWhatWasFixed) {
  for (const SeenCase& c : seen_cases()) {
    SCOPED_TRACE(c.name);
    const Outcome o = fix_case(c);
    for (const std::string& dim : c.fixed_dims) {
      EXPECT_NE(problem(o.before, dim), nullptr) << dim << ": the built paper shows no deviation";
      const Finding* left = problem(o.after, dim);
      EXPECT_EQ(left, nullptr) << dim << ": " << (left ? left->actual : "");
    }
    // The words are the paper's (reference numbers apart).
    EXPECT_EQ(testing::text_lines(o.out, true), testing::text_lines(o.in, true));
    c.expect(o);
    // One fix settles the paper: a second one has nothing left to change.
    const PlannedFix again = plan_fix(o.out, targets::target_from_spec(c.spec), &o.after);
    std::string steps;
    for (const std::string& step : again.changed_steps) steps += step + " ";
    EXPECT_TRUE(again.changed_steps.empty()) << steps;
  }
}

TEST(InteropSeenPapers, CopiesOpenInPythonDocxAndConvertInLibreOffice) {
  std::vector<Outcome> fixed;
  for (const SeenCase& c : seen_cases()) fixed.push_back(fix_case(c));
  if (testing::python_docx_available()) {
    std::string args;
    for (const Outcome& o : fixed) args += " " + testing::shell_quote(o.out);
    auto r = testing::run_command(std::string(testing::SYSTEM_PYTHON) + " -c " +
                                  testing::shell_quote("import docx,sys\n"
                                                       "for f in sys.argv[1:]:\n"
                                                       "    d = docx.Document(f)\n"
                                                       "    print(len(d.paragraphs) > 0)\n") +
                                  args + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    std::string want;
    for (std::size_t i = 0; i < fixed.size(); ++i) want += "True\n";
    EXPECT_EQ(r.output, want);
  }
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  testing::TempDir dir;
  const std::string d = dir.path().string();
  std::string files;
  for (const Outcome& o : fixed)
    files += " " + testing::shell_quote(o.in) + " " + testing::shell_quote(o.out);
  auto r = testing::run_command("cd " + testing::shell_quote(d) + " && HOME=" + testing::shell_quote(d) +
                                " soffice -env:UserInstallation=file://" + d +
                                "/profile --headless --convert-to txt:Text --outdir out" + files + " 2>&1");
  auto text_of = [&](const std::string& docx) {
    const fs::path txt = dir.path() / "out" / (fs::path(docx).stem().string() + ".txt");
    return fs::exists(txt) ? testing::read_file(txt) : std::string();
  };
  for (const Outcome& o : fixed) {
    // A paper that LibreOffice cannot load itself (a header reference naming no part) gives a copy it cannot
    // load either; every other copy converts with its text.
    const std::string original = text_of(o.in);
    if (original.empty()) continue;
    EXPECT_NE(text_of(o.out).find("running text"), std::string::npos) << o.out << ": " << r.output;
  }
}

// A comment without an id is refused with a message that says what is wrong with the document.
TEST(SeenPapers, ACommentWithoutIdIsRefusedWithAMessageAboutTheDocument) {
  DocxBuilder b = styled(p("A Study of Rivers") + body(4));
  b.comments("<w:comment w:author=\"Ann\"><w:p><w:r><w:t>Check this.</w:t></w:r></w:p></w:comment>");
  const std::string in = testing::test_temp_dir().file("comment-without-id.docx");
  const std::string out = testing::test_temp_dir().file("comment-without-id-fixed.docx");
  b.write(in);
  try {
    fix_docx(in, out, targets::target_from_spec("APA-Student"));
    FAIL() << "the fix went through";
  } catch (const core::ValueError& e) {
    EXPECT_EQ(std::string(e.what()),
              "the document holds a comment that cannot be numbered (it has no w:id), so no comment can be "
              "added to it; open and save the document in Word to repair its comments, then try again");
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace tess::engine::fixer
