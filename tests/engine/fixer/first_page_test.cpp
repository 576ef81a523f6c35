// First pages as students lay them out, each through the whole fix and a check of the copy: the copy's page 1
// holds exactly the paragraphs the input's page 1 held, the title is the paper's title (never the author's
// name, a contents heading or a reference-list heading), what the fix says of the title page is what a check
// of the copy reads, and a second fix has nothing to change. LibreOffice prints both to compare page 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "core/value.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer {
namespace {

namespace fs = std::filesystem;
using checker::Finding;
using checker::Severity;
using testing::DocxBuilder;
using testing::p;

const std::string CENTER = "<w:jc w:val=\"center\"/>";
const std::string BOLD = "<w:b/>";
const std::string PAPER_TITLE = "Sleep Patterns and Memory in First-Year Students";
const std::string BODY_TEXT =
    "Students who sleep less than six hours a night remember less of what they read, and the effect grows "
    "over a term in ways that the survey below sets out in some detail for each group.";

std::string body(int n, const std::string& ppr = "<w:ind w:firstLine=\"720\"/>") {
  std::string out;
  for (int i = 0; i < n; ++i) out += p(BODY_TEXT + " Paragraph " + std::to_string(i) + ".", ppr);
  return out;
}

std::string empties(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "<w:p/>";
  return out;
}

// The centred lines of an APA student title page under the bold title.
std::string student_lines(const std::string& ppr = CENTER) {
  std::string out;
  for (const char* line : {"Jane Smith", "Department of Psychology, Example University",
                           "PSY 101: Introduction to Psychology", "Dr. Alan Brown", "March 12, 2024"})
    out += p(line, ppr);
  return out;
}

std::string apa_abstract(const std::string& head_ppr = CENTER) {
  return p("Abstract", head_ppr, BOLD) + p(BODY_TEXT, "") +
         p("Keywords: sleep, memory, students", "<w:ind w:firstLine=\"720\"/>");
}

// Styles with a paragraph style that starts a page (as Word's own section-title styles may).
std::string styles_with_page_style() {
  return testing::basic_styles() +
         testing::style("paragraph", "SectionTitle", "Section Title",
                        "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:pPr><w:pageBreakBefore/>"
                        "<w:jc w:val=\"center\"/></w:pPr><w:rPr><w:b/></w:rPr>");
}

struct Outcome {
  std::string in, out;
  FixSummary summary;
  std::vector<Finding> before, after;
};

struct FirstPageCase {
  std::string name;
  std::string spec;
  std::function<DocxBuilder()> paper;
  std::function<void(const Outcome&)> expect;
};

DocxBuilder styled(const std::string& b, const std::string& styles = testing::basic_styles()) {
  DocxBuilder out;
  out.styles(styles).body(b);
  return out;
}

const Finding* finding(const std::vector<Finding>& fs, std::string_view dim) {
  for (const Finding& f : fs)
    if (f.dimension == dim) return &f;
  return nullptr;
}

std::string actual_of(const std::vector<Finding>& fs, std::string_view dim) {
  const Finding* f = finding(fs, dim);
  return f ? f->actual : "none";
}

// The text of the paragraph the reader takes for the title, in a written file.
std::string title_text(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  const std::optional<reader::TitlePageStructure> tp = reader::detect_title_page(doc);
  if (!tp) return "none";
  return std::string(core::py_strip(doc.paragraphs()[static_cast<std::size_t>(tp->title)].text()));
}

// What `read` makes of the body paragraph with that text in a written file; a failure and the empty answer
// when no paragraph holds it.
template <typename Read>
auto read_para(const std::string& docx, std::string_view text, Read read) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  for (const ooxml::Paragraph& para : doc.paragraphs())
    if (core::py_strip(para.text()) == text) return read(para);
  ADD_FAILURE() << "no paragraph " << text;
  return decltype(read(std::declval<const ooxml::Paragraph&>())){};
}

// The own properties of the body paragraph with that text, serialised.
std::string ppr_of(const std::string& docx, std::string_view text) {
  return read_para(docx, text, [](const ooxml::Paragraph& para) {
    const ooxml::ParagraphProperties pf = para.properties();
    std::string out;
    if (pf.alignment()) out += "jc ";
    if (pf.first_line_indent() && pf.first_line_indent()->pt() != 0.0) out += "firstLine ";
    return out;
  });
}

// Whether the body paragraph with that text in a written file is set apart from the next line: by its own
// space after or a line spacing above single.
bool kept_apart(const std::string& docx, std::string_view text) {
  return read_para(docx, text, [](const ooxml::Paragraph& para) {
    const ooxml::ParagraphProperties pf = para.properties();
    const std::optional<ooxml::Length> after = pf.space_after();
    return (after && after->pt() > 0.0) || pf.line_spacing_multiple().value_or(1.0) > 1.0;
  });
}

// The printed size of the line with that text in a written file: its largest run, else its style's.
std::optional<double> size_of(const std::string& docx, std::string_view text) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  for (const ooxml::Paragraph& para : doc.paragraphs())
    for (const std::string& line : core::py_split(para.text(), "\n"))
      if (core::py_strip(line) == text) return reader::title_size_of(doc.styles(), para);
  ADD_FAILURE() << "no line " << text;
  return std::nullopt;
}

// The own properties of the body paragraph with that text that make it look like a heading: bold runs, a
// space before, keep-with-next and a page break before it.
struct SetApart {
  bool bold = false, space_before = false, keep_next = false, page_break = false;
  bool operator==(const SetApart&) const = default;
};
SetApart set_apart(const std::string& docx, std::string_view text) {
  return read_para(docx, text, [](const ooxml::Paragraph& para) {
    const ooxml::ParagraphProperties pf = para.properties();
    SetApart out;
    for (const ooxml::Run& r : para.runs()) out.bold = out.bold || r.properties().bold() == true;
    out.space_before = pf.space_before() && pf.space_before()->pt() > 0.0;
    out.keep_next = pf.keep_next() == true;
    out.page_break = pf.page_break_before() == true;
    return out;
  });
}

// A thesis cover of large type ended by a section break, which the target's double spacing would run onto
// page 2, and the inner title page after it, which it would run onto page 4: the lines of both keep their
// own line spacing, and those of the inner page their space below as well.
FirstPageCase large_type_cover() {
  return {"thesis-cover-large-type", "APA-Student",
          [] {
            const std::string big = "<w:sz w:val=\"36\"/>";
            auto blank = [&] {
              return "<w:p><w:pPr><w:jc w:val=\"center\"/><w:rPr>" + big + "</w:rPr></w:pPr></w:p>";
            };
            std::string cover;
            for (const char* line :
                 {"CRANFIELD UNIVERSITY", "ALEX WOOLFORD",
                  "VISUALIZATION FOR COMMODITY NEGOTIATIONS IN THE ELECTRONICS INDUSTRY",
                  "SCHOOL OF MANAGEMENT", "Logistics and Supply Chain Management", "MSc THESIS",
                  "Academic year: 2011-12", "Supervisor: Melvyn Peters", "June 2012"})
              cover += p(line, CENTER, big) + blank() + blank();
            std::string inner;
            for (const char* line :
                 {"CRANFIELD UNIVERSITY", "SCHOOL OF MANAGEMENT", "Logistics and Supply Chain Management",
                  "MSc THESIS", "Academic Year 2011-2012", "ALEX WOOLFORD",
                  "Visualization for commodity negotiations in the electronics manufacturing services industry",
                  "Supervisor: Melvyn Peters", "June 2012"})
              inner += p(line, CENTER, big) + blank();
            const std::string a4 =
                R"(<w:pgSz w:w="11900" w:h="16840"/><w:pgMar w:top="1728" w:right="1728" w:bottom="1728" )"
                R"(w:left="1728" w:header="720" w:footer="720" w:gutter="0"/>)";
            // Word's single-spaced Normal with 10 pt after: the target's double spacing is a change here.
            std::string single = testing::basic_styles();
            const std::string doubled = R"(w:after="0" w:line="480")";
            single.replace(single.find(doubled), doubled.size(), R"(w:after="200" w:line="276")");
            return styled(cover + testing::section_break(a4) + inner + testing::section_break(a4) +
                              testing::heading(1, "Abstract") + body(4),
                          single);
          },
          [](const Outcome& o) {
            auto pkg = ooxml::Package::open(o.out);
            ooxml::Document copy(*pkg);
            for (const ooxml::Paragraph& para : copy.paragraphs()) {
              const std::string text(core::py_strip(para.text()));
              if (text == "CRANFIELD UNIVERSITY" || text == "MSc THESIS" || text == "June 2012" ||
                  text.starts_with("Visualization")) {
                EXPECT_LT(para.properties().line_spacing_multiple().value_or(1.0), 2.0) << text;
              }
              // The inner title page has no spacing steps of its own: its lines keep their space below too.
              if (text.starts_with("Visualization") || text == "Academic Year 2011-2012") {
                EXPECT_FALSE(para.properties().space_after().has_value()) << text;
              }
            }
          }};
}

std::vector<FirstPageCase> first_page_cases() {
  std::vector<FirstPageCase> cases;
  // Word's style break: the abstract's style starts a page.
  cases.push_back({"apa-style-break", "APA-Student",
                   [] {
                     return styled(
                         p(PAPER_TITLE, CENTER, BOLD) + student_lines() +
                             p("Abstract", "<w:pStyle w:val=\"SectionTitle\"/>") + p(BODY_TEXT) +
                             p("Keywords: sleep, memory, students", "<w:ind w:firstLine=\"720\"/>") + body(4),
                         styles_with_page_style());
                   },
                   [](const Outcome& o) {
                     EXPECT_EQ(actual_of(o.before, "title_page_new_page"), "Matches");
                     EXPECT_EQ(title_text(o.out), PAPER_TITLE);
                   }});
  // The same after empty lines: the break stands in the twelfth paragraph.
  cases.push_back(
      {"apa-style-break-late", "APA-Student",
       [] {
         return styled(empties(4) + p(PAPER_TITLE, CENTER, BOLD) + empties(2) + student_lines() + empties(1) +
                           p("Abstract", "<w:pStyle w:val=\"SectionTitle\"/>") + p(BODY_TEXT) + body(4),
                       styles_with_page_style());
       },
       [](const Outcome& o) { EXPECT_EQ(actual_of(o.before, "title_page_new_page"), "Matches"); }});
  // A run break in an empty paragraph after the date.
  cases.push_back(
      {"apa-run-break", "APA-Student",
       [] {
         return styled(p(PAPER_TITLE, CENTER, BOLD) + student_lines() + testing::page_break() +
                       apa_abstract() + testing::page_break() + p(PAPER_TITLE, CENTER, BOLD) + body(4));
       },
       [](const Outcome& o) { EXPECT_EQ(actual_of(o.before, "title_page_new_page"), "Matches"); }});
  // Empty lines alone carry the abstract to page 2, and the title already sits where it should.
  cases.push_back({"apa-blank-lines", "APA-Student",
                   [] {
                     return styled(empties(3) + p(PAPER_TITLE, CENTER, BOLD) + p("") + student_lines() +
                                   empties(18) + apa_abstract() + body(4));
                   },
                   [](const Outcome& o) {
                     EXPECT_EQ(actual_of(o.before, "title_page_new_page"), "Matches");
                     EXPECT_EQ(actual_of(o.after, "title_page_new_page"), "Matches");
                   }});
  // Empty lines carry the abstract to page 2, and too many of them push the title down: the title moves
  // up and a page break keeps the abstract where it was.
  cases.push_back({"apa-blank-lines-far", "APA-Student",
                   [] {
                     return styled(empties(6) + p(PAPER_TITLE, CENTER, BOLD) + p("") + student_lines() +
                                   empties(14) + apa_abstract() + body(4));
                   },
                   [](const Outcome& o) {
                     EXPECT_EQ(actual_of(o.before, "title_page_new_page"), "Matches");
                     const Finding* layout = finding(o.after, "title_page_layout");
                     ASSERT_NE(layout, nullptr);
                     EXPECT_EQ(layout->severity, Severity::Pass) << layout->actual;
                   }});
  // Enter pressed many times to centre the block: more than fifteen paragraphs before the break.
  cases.push_back({"apa-many-empty", "APA-Student",
                   [] {
                     return styled(empties(1) + p(PAPER_TITLE, CENTER, BOLD) + empties(6) + student_lines() +
                                   empties(5) + testing::page_break() + p(PAPER_TITLE, CENTER, BOLD) +
                                   body(4));
                   },
                   [](const Outcome& o) {
                     EXPECT_EQ(actual_of(o.before, "title_page"), "Center, bold, authors Center");
                     EXPECT_EQ(actual_of(o.before, "title_page_new_page"), "Matches");
                   }});
  // The author's name above the title: the title stays the title.
  cases.push_back({"apa-out-of-order", "APA-Student",
                   [] {
                     return styled(p("Jane Smith", CENTER) + p(PAPER_TITLE, CENTER) +
                                   p("Department of Psychology, Example University", CENTER) +
                                   p("PSY 101: Introduction to Psychology", CENTER) +
                                   p("Dr. Alan Brown", CENTER) + p("March 12, 2024", CENTER) +
                                   testing::page_break() + p(PAPER_TITLE, CENTER, BOLD) + body(4));
                   },
                   [](const Outcome& o) {
                     EXPECT_EQ(title_text(o.in), PAPER_TITLE);
                     const std::string name = ppr_of(o.out, "Jane Smith");
                     EXPECT_EQ(testing::read_zip_entry_file(o.out, "word/document.xml")
                                   ->find("<w:b/></w:rPr><w:t xml:space=\"preserve\">Jane Smith"),
                               std::string::npos);
                     EXPECT_EQ(actual_of(o.after, "title_page"), "Center, bold, authors Center");
                   }});
  // A title typed over two lines: the blank line comes after the second.
  cases.push_back(
      {"apa-two-line-title", "APA-Student",
       [] {
         return styled(empties(3) + p("Sleep Patterns and Memory:", CENTER, BOLD) +
                       p("A Survey of First-Year Students", CENTER, BOLD) + p("") + student_lines() +
                       testing::page_break() + p(PAPER_TITLE, CENTER, BOLD) + body(4));
       },
       [](const Outcome& o) {
         EXPECT_EQ(actual_of(o.before, "title_page_layout"),
                   "title 72.0 pt below the top margin, blank line between the title and the author "
                   "names, no extra paragraph spacing");
         const std::string doc = *testing::read_zip_entry_file(o.out, "word/document.xml");
         EXPECT_EQ(doc.find("w:outlineLvl"), std::string::npos);
       }});
  // An IEEE first page whose title and authors end at a section break, without an abstract.
  cases.push_back(
      {"ieee-section-break", "IEEE-Conference",
       [] {
         return styled(p(PAPER_TITLE, CENTER, "<w:sz w:val=\"48\"/>") + p("Jane Smith", CENTER) +
                       p("Dept. of Psychology, Example University", CENTER) + p("Springfield, USA", CENTER) +
                       testing::section_break("<w:type w:val=\"continuous\"/>") +
                       testing::heading(1, "Introduction") + body(4));
       },
       [](const Outcome& o) {
         EXPECT_EQ(actual_of(o.before, "title_page"), "Center, not bold, authors Center, title 24 pt");
       }});
  // The IEEE template: the title in its title style reads like a course line, and two authors' blocks are
  // typed with line breaks in two columns. The title is the styled line; no author line changes size.
  cases.push_back(
      {"ieee-author-block-lines", "IEEE-Conference",
       [] {
         const std::string styles =
             testing::basic_styles() +
             testing::style("paragraph", "papertitle", "paper title",
                            "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:sz w:val=\"48\"/></w:rPr>") +
             testing::style("paragraph", "Author", "Author",
                            "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:sz w:val=\"18\"/></w:rPr>");
         auto block = [](std::initializer_list<const char*> lines) {
           std::string runs;
           for (const char* line : lines)
             runs += (runs.empty() ? "" : "<w:r><w:br/></w:r>") + testing::run(line);
           return "<w:p><w:pPr><w:pStyle w:val=\"Author\"/></w:pPr>" + runs + "</w:p>";
         };
         return styled(
             p("CPS 843 Problem Set 1", "<w:pStyle w:val=\"papertitle\"/>") +
                 testing::section_break("<w:type w:val=\"continuous\"/>") +
                 block({"Jane Smith", "Example University", "Toronto, Ontario", "jsmith@example.edu"}) +
                 block({"Alan Brown", "Dept. of Physics", "Zurich, Switzerland", "abrown@example.edu"}) +
                 testing::section_break("<w:type w:val=\"continuous\"/><w:cols w:num=\"2\"/>") +
                 p("Abstract\u2014" + BODY_TEXT) + testing::heading(1, "Introduction") + body(4),
             styles);
       },
       [](const Outcome& o) {
         EXPECT_EQ(title_text(o.in), "CPS 843 Problem Set 1");
         EXPECT_NE(actual_of(o.before, "title_page").find("title 24 pt"), std::string::npos)
             << actual_of(o.before, "title_page");
         const core::Value* applied = o.summary.find(core::Value("applied"));
         ASSERT_NE(applied, nullptr);
         ASSERT_TRUE(applied->is_dict());
         EXPECT_EQ(applied->as_dict().find(core::Value("title_page")), nullptr);
         for (const char* line : {"Jane Smith", "Toronto, Ontario", "Alan Brown", "Zurich, Switzerland"})
           EXPECT_EQ(size_of(o.out, line), 9.0) << line;
       }});
  // A title in a section of its own and three author blocks side by side in a three-column section, over a
  // one-column body: the body goes to the target's two columns, the title and author sections keep theirs.
  cases.push_back(
      {"ieee-three-column-authors", "IEEE-Conference",
       [] {
         std::string authors;
         for (const char* name : {"Titi Changpoo", "Nuengwong Tuaycharoen", "Wiwat Vatanawood"})
           authors += "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + testing::run(name) +
                      "<w:r><w:br/></w:r>" + testing::run("Dept. of Computer Engineering") +
                      "<w:r><w:br/></w:r>" + testing::run("Bangkok, Thailand") + "</w:p>";
         return styled(
             p("Formal Verification of Aircraft Turnaround Process Using Petri Nets and Model Checking",
               CENTER, "<w:sz w:val=\"48\"/>") +
             testing::section_break("") + authors +
             testing::section_break("<w:type w:val=\"continuous\"/><w:cols w:num=\"3\"/>") +
             p("Abstract\u2014" + BODY_TEXT) + testing::heading(1, "Introduction") + body(4));
       },
       [](const Outcome& o) {
         const std::string doc = *testing::read_zip_entry_file(o.out, "word/document.xml");
         const std::size_t first = doc.find("<w:sectPr"), second = doc.find("<w:sectPr", first + 1);
         const std::size_t last = doc.rfind("<w:sectPr");
         ASSERT_NE(second, std::string::npos);
         EXPECT_EQ(doc.substr(first, second - first).find("w:num=\"2\""), std::string::npos);
         EXPECT_NE(doc.substr(second, doc.find("</w:sectPr>", second) - second).find("w:num=\"3\""),
                   std::string::npos);
         EXPECT_NE(doc.substr(last).find("w:num=\"2\""), std::string::npos);
       }});
  // An MLA heading block in the student's own order: flush left, no indent; the title stays centred.
  cases.push_back(
      {"mla-own-order", "MLA",
       [] {
         std::string b;
         for (const char* line : {"12 March 2024", "Maria Garcia", "English 101", "Professor Ruiz"})
           b += p(line);
         return styled(b + p("The Rhetoric of Rivers", CENTER) + body(4, ""));
       },
       [](const Outcome& o) {
         for (const char* line : {"12 March 2024", "Maria Garcia", "English 101", "Professor Ruiz"})
           EXPECT_EQ(ppr_of(o.out, line), "") << line;
         EXPECT_EQ(ppr_of(o.out, "The Rhetoric of Rivers"), "jc ");
       }});
  // Heading blocks the title-page reading does not take: a topic line under the centred title, a block with
  // no title at all. Each short line above the first body paragraph keeps flush left with no indent, a
  // centred one its centring; the body is indented.
  cases.push_back({"mla-topic-under-title", "MLA",
                   [] {
                     std::string b;
                     for (const char* line :
                          {"Nick Gilbert", "Dr. Jeff Humphries", "COS492: Senior Project", "October 2, 2016"})
                       b += p(line);
                     return styled(b + p("") + p("Project Proposal", CENTER) + p("") +
                                   p("Topic: The Role of Frameworks in Web Security") + body(4, ""));
                   },
                   [](const Outcome& o) {
                     for (const char* line : {"Nick Gilbert", "COS492: Senior Project",
                                              "Topic: The Role of Frameworks in Web Security"})
                       EXPECT_EQ(ppr_of(o.out, line), "") << line;
                     EXPECT_EQ(ppr_of(o.out, "Project Proposal"), "jc ");
                     EXPECT_EQ(ppr_of(o.out, BODY_TEXT + " Paragraph 0."), "firstLine ");
                   }});
  cases.push_back({"mla-block-without-title", "MLA",
                   [] {
                     std::string b;
                     for (const char* line : {"Theresa Barton", "RLST 164", "Zayn Kassam", "8/11/15"})
                       b += p(line);
                     return styled(b + p("") + body(4, ""));
                   },
                   [](const Outcome& o) {
                     for (const char* line : {"Theresa Barton", "RLST 164", "Zayn Kassam", "8/11/15"})
                       EXPECT_EQ(ppr_of(o.out, line), "") << line;
                     EXPECT_EQ(ppr_of(o.out, BODY_TEXT + " Paragraph 1."), "firstLine ");
                   }});
  // A thesis cover of centred lines in a cover-page control, its title longer than a line, ended by a
  // section break: no page break goes inside it, whatever line the reading takes for the title.
  cases.push_back(
      {"thesis-cover-control", "APA-Student",
       [] {
         std::string cover = p("CRANFIELD UNIVERSITY", CENTER) + empties(2) + p("ALEX WOOLFORD", CENTER) +
                             empties(2) +
                             p("VISUALIZATION FOR COMMODITY NEGOTIATIONS IN THE ELECTRONICS MANUFACTURING "
                               "SERVICES INDUSTRY",
                               CENTER) +
                             empties(3);
         for (const char* line :
              {"SCHOOL OF MANAGEMENT", "MSc THESIS", "Supervisor: Melvyn Peters", "June 2012"})
           cover += p(line, CENTER);
         return styled(
             "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Cover Pages\"/></w:docPartObj>"
             "</w:sdtPr><w:sdtContent>" +
             cover + "</w:sdtContent></w:sdt>" + testing::section_break("") +
             testing::heading(1, "Introduction") + body(4));
       },
       [](const Outcome& o) {
         const std::string doc = *testing::read_zip_entry_file(o.out, "word/document.xml");
         EXPECT_EQ(doc.substr(0, doc.find("<w:sectPr")).find("pageBreakBefore"), std::string::npos);
       }});
  // A thesis cover whose statement under the title is too long for an author line: the statement keeps its
  // centring, and no page break goes before it.
  cases.push_back(
      {"thesis-cover-statement", "APA-Student",
       [] {
         const std::string statement =
             "A dissertation submitted in partial fulfilment of the requirements of Example University for "
             "the degree of Master of Science in Big Data Technologies";
         return styled(empties(2) + p("Development of a Secure Home Surveillance System", CENTER, BOLD) +
                           p("") + p(statement, CENTER) + p("") + p("Christopher Dillon", CENTER) +
                           p("S1514278", CENTER) + empties(4) + testing::page_break() +
                           testing::heading(1, "Abstract") + body(4),
                       styles_with_page_style());
       },
       [](const Outcome& o) {
         EXPECT_EQ(title_text(o.out), "Development of a Secure Home Surveillance System");
         EXPECT_EQ(ppr_of(o.out, "Christopher Dillon"), "jc ");
         const std::string doc = *testing::read_zip_entry_file(o.out, "word/document.xml");
         EXPECT_EQ(doc.substr(0, doc.find("Christopher")).find("pageBreakBefore"), std::string::npos);
         const std::string statement_start = "A dissertation submitted";
         auto pkg = ooxml::Package::open(o.out);
         ooxml::Document copy(*pkg);
         for (const ooxml::Paragraph& para : copy.paragraphs())
           if (para.text().starts_with(statement_start)) {
             EXPECT_EQ(para.properties().alignment(), ooxml::Alignment::Center);
             EXPECT_FALSE(para.properties().first_line_indent().value_or(ooxml::Length::points(0)).pt() > 0);
           }
       }});
  // A thesis cover fixed to a two-column target, its lines and the empty lines under them filling page 1 in
  // the section that goes on with the text: the whole paper keeps its one column, so no cover line wraps
  // into a narrow column or leaves page 1, and the abstract does not rise beside the cover.
  cases.push_back(
      {"thesis-cover-fills-page-two-columns", "IEEE-Conference",
       [] {
         std::string cover;
         for (const char* line : {"University of Southampton", "Faculty of Engineering and Physical Sciences",
                                  "Electronic and Computer Science"})
           cover += p(line, CENTER, "<w:sz w:val=\"32\"/>");
         cover +=
             empties(2) +
             p("Negotiation intelligent agent with evolutionary approach", CENTER, "<w:sz w:val=\"36\"/>") +
             p("by", CENTER) + p("Pornphapat Innwon", CENTER) + p("September 2020", CENTER) + empties(20) +
             p("Supervisor: Dr. Enrico Marchioni", CENTER) + empties(20);
         return styled(cover +
                       "<w:p><w:r><w:lastRenderedPageBreak/><w:t>A dissertation submitted in partial "
                       "fulfilment of the degree</w:t></w:r></w:p>" +
                       p("Abstract", CENTER, BOLD) + body(3) + testing::heading(1, "Chapter 1 Introduction") +
                       body(4));
       },
       [](const Outcome& o) {
         const std::string doc = *testing::read_zip_entry_file(o.out, "word/document.xml");
         EXPECT_EQ(doc.find("w:num=\"2\""), std::string::npos);
         for (const char* line : {"University of Southampton", "Pornphapat Innwon"})
           EXPECT_EQ(ppr_of(o.out, line), "jc ") << line;
       }});
  // A cover in a section of its own, its lines set in heading styles, before a new page: that section keeps
  // its one column and the text after it goes to the target's two.
  cases.push_back(
      {"thesis-cover-own-section-two-columns", "IEEE-Conference",
       [] {
         return styled(
             p("A Project Report on", CENTER) +
             testing::heading(1, "VIRTUAL FASHION ADVISOR: AN AI-BASED DRESS RECOMMENDATION SYSTEM") +
             p("submitted as partial fulfillment for the award of", CENTER) +
             p("BACHELOR OF TECHNOLOGY", CENTER, BOLD) + p("Ayushi Jaiswal (2200290100052)", CENTER) +
             p("Ananya Srivastava (2200290100021)", CENTER) +
             p("KIET Group of Institutions, Ghaziabad", CENTER) + p("May, 2026", CENTER) +
             testing::section_break("") + testing::heading(1, "Declaration") + body(12));
       },
       [](const Outcome& o) {
         const std::string doc = *testing::read_zip_entry_file(o.out, "word/document.xml");
         const std::size_t first = doc.find("<w:sectPr"), last = doc.rfind("<w:sectPr");
         ASSERT_NE(first, last);
         // The cover's section properties may stay empty (<w:sectPr/>): they end where the next begin.
         EXPECT_EQ(doc.substr(first, doc.find("<w:sectPr", first + 1) - first).find("w:num=\"2\""),
                   std::string::npos);
         EXPECT_NE(doc.substr(last).find("w:num=\"2\""), std::string::npos);
         // The cover kept its margins with its column, and what the fix says of the margins tells so.
         const core::Value* applied = o.summary.find(core::Value("applied"));
         ASSERT_NE(applied, nullptr);
         const core::Value* kept = applied->as_dict().find(core::Value("margins_kept"));
         ASSERT_NE(kept, nullptr);
         EXPECT_EQ(kept->as_str(), "cover");
       }});
  // A Works Cited page handed in alone: its heading is no title.
  cases.push_back({"mla-works-cited-alone", "MLA",
                   [] {
                     return styled(
                         p("Works Cited", CENTER, BOLD) +
                         p("Adams, John. The Long River. North Press, 2019.",
                           "<w:ind w:left=\"720\" w:hanging=\"720\"/>") +
                         p("Baker, Lee. \"Rivers and Memory.\" Water Studies, vol. 12, 2020, pp. 3-9.",
                           "<w:ind w:left=\"720\" w:hanging=\"720\"/>"));
                   },
                   [](const Outcome& o) {
                     EXPECT_EQ(finding(o.before, "mla_title_bold"), nullptr);
                     EXPECT_EQ(title_text(o.in), "none");
                   }});
  // An English thesis whose cover is a table: its contents heading is no title.
  cases.push_back(
      {"thesis-contents", "APA-Student",
       [] {
         const std::string tab = "<w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9350\"/></w:tabs>";
         std::string toc = p("Table of Contents", CENTER, BOLD);
         for (const char* entry : {"Abstract", "Chapter 1 Introduction", "Chapter 2 Methods"})
           toc += "<w:p><w:pPr>" + tab + "</w:pPr>" + testing::run(std::string(entry) + "\t7") + "</w:p>";
         return styled(testing::table({{PAPER_TITLE}, {"A Thesis by Jane Smith"}}) + testing::page_break() +
                       toc + testing::page_break() + testing::heading(1, "Abstract") + p(BODY_TEXT) +
                       testing::heading(1, "Chapter 1 Introduction") + body(3));
       },
       [](const Outcome& o) {
         EXPECT_EQ(title_text(o.in), "none");
         EXPECT_EQ(ppr_of(o.out, "Table of Contents"), "jc ");
       }});
  // A professional title page, single-spaced and laid out with space after: byline, affiliations and the
  // author note keep their gaps, and the abstract stays on page 2.
  cases.push_back(
      {"apa-professional-spaced", "APA-Professional",
       [] {
         auto line = [](int before, int after, const std::string& extra = CENTER) {
           return "<w:spacing w:before=\"" + std::to_string(before) + "\" w:after=\"" +
                  std::to_string(after) + "\" w:line=\"240\" w:lineRule=\"auto\"/>" + extra;
         };
         return styled(
             p(PAPER_TITLE, line(1440, 480), BOLD) + p("Jane Smith and Robert Lee", line(0, 240)) +
             p("Department of Psychology, Example University", line(0, 240)) +
             p("Department of Education, Sample College", line(0, 2880)) +
             p("Author Note", line(0, 240), BOLD) +
             p("Jane Smith https://orcid.org/0000-0002-1825-0097",
               line(0, 240, "<w:ind w:firstLine=\"720\"/>")) +
             p("Correspondence concerning this article should be addressed to Jane Smith, Department of "
               "Psychology, Example University, 1 Main Street, Springfield. Email: jsmith@example.edu",
               line(0, 240, "<w:ind w:firstLine=\"720\"/>")) +
             testing::page_break() + apa_abstract() + testing::page_break() + p(PAPER_TITLE, CENTER, BOLD) +
             body(4));
       },
       [](const Outcome& o) {
         EXPECT_EQ(title_text(o.out), PAPER_TITLE);
         for (const char* line : {"Jane Smith and Robert Lee", "Department of Psychology, Example University",
                                  "Department of Education, Sample College", "Author Note"})
           EXPECT_TRUE(kept_apart(o.out, line)) << line;
       }});
  // A thesis with no abstract written under the heading its template left, and a chapter label typed as body
  // text: the chapter's opening paragraph is no abstract, and no abstract page is made.
  cases.push_back({"thesis-empty-abstract", "APA-Student",
                   [] {
                     return styled(p(PAPER_TITLE, CENTER, BOLD) + p("A Thesis by Jane Smith", CENTER) +
                                   p("Example University", CENTER) + testing::page_break() +
                                   testing::heading(1, "Abstract") +
                                   p("CHAPTER 1 INTRODUCTION", CENTER, BOLD) + body(4) +
                                   testing::heading(1, "Chapter 2 Methods") + body(3));
                   },
                   [](const Outcome& o) {
                     const core::Value* applied = o.summary.find(core::Value("applied"));
                     ASSERT_NE(applied, nullptr);
                     ASSERT_TRUE(applied->is_dict());
                     EXPECT_EQ(applied->as_dict().find(core::Value("abstract_new_page")), nullptr);
                     EXPECT_EQ(ppr_of(o.out, "CHAPTER 1 INTRODUCTION"), "jc ");
                   }});
  // An annotated bibliography's cover set large, its author lines under it, and no line set apart as the
  // title: the title steps leave every line as it was ("Annotated Bibliography" is no reference-list heading
  // either, so no page break parts the cover), and the check says why.
  const std::vector<std::string> cover_lines{"Fall 2021 CS 687 Capstone Project",
                                             "Annotated Bibliography",
                                             "Online Vaccine Scheduler",
                                             "Anil Erturk",
                                             "Advisor: Dr. Ahreum Ju, Dr. Sam Chung",
                                             "City University of Seattle (CityU)",
                                             "erturkanil@cityuniversity.edu, juahreum@cityu.edu"};
  cases.push_back(
      {"cover-without-a-sure-title", "APA-Student",
       [cover_lines] {
         const std::string large = "<w:sz w:val=\"36\"/>";
         std::string cover;
         for (std::size_t i = 0; i < cover_lines.size(); ++i)
           cover += p(cover_lines[i], CENTER, i < 3 ? large : "") + (i == 2 ? p("") : "");
         return styled(cover + testing::page_break() + p("Reference 1", "", BOLD) +
                       p("Park, S. W., Sun, K., & Dushoff, J. (2020). Potential role of social distancing. "
                         "Emerging Infectious Diseases, 26(11), 2697-2700.") +
                       body(3));
       },
       [cover_lines](const Outcome& o) {
         const Finding* layout = finding(o.before, "title_page_layout");
         ASSERT_NE(layout, nullptr);
         EXPECT_EQ(layout->severity, Severity::Info);
         EXPECT_NE(layout->actual.find("cannot be told for certain"), std::string::npos) << layout->actual;
         EXPECT_EQ(o.summary.find(core::Value("title_page_formatted"))->as_int(), 0);
         for (const std::string& line : cover_lines) EXPECT_EQ(set_apart(o.out, line), SetApart{}) << line;
       }});
  // A plain title under the author's name, typed over two lines: both are made bold and, set like a heading,
  // keep with the lines under them.
  cases.push_back(
      {"apa-plain-two-line-title", "APA-Student",
       [] {
         return styled(p("Antonio Scalfaro", CENTER) + p("Alternatives to Food Waste in Retail", CENTER) +
                       p("Corporate and Store Management", CENTER) + student_lines() + testing::page_break() +
                       p("Executive Summary", "", BOLD) + body(4));
       },
       [](const Outcome& o) {
         EXPECT_EQ(title_text(o.out), "Alternatives to Food Waste in Retail");
         for (const char* line : {"Alternatives to Food Waste in Retail", "Corporate and Store Management"}) {
           const SetApart got = set_apart(o.out, line);
           EXPECT_TRUE(got.bold) << line;
           EXPECT_TRUE(got.keep_next) << line;
           EXPECT_FALSE(got.page_break) << line;
         }
       }});
  // A student paper whose title and byline stand in the first-page header, the text opening on an abstract
  // paragraph: no body line is the title, so the abstract is neither set at the title's size nor centred,
  // and "INTRODUCTION" is no author line.
  cases.push_back(
      {"title-in-first-page-header", "IEEE-Conference",
       [] {
         DocxBuilder b = styled(p("Abstract\u2014" + BODY_TEXT + " " + BODY_TEXT, "", BOLD) +
                                p("Keywords: sleep, memory, students") + testing::page_break() +
                                p("INTRODUCTION", "", BOLD) + body(5, ""));
         b.header(
              "header1.xml",
              p(PAPER_TITLE, CENTER, "<w:sz w:val=\"48\"/>") + p("Jane Smith, Example University", CENTER),
              "first")
             .sect_pr(
                 "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                 "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
                 "<w:titlePg/>");
         return b;
       },
       [](const Outcome& o) {
         EXPECT_EQ(title_text(o.out), "none");
         const std::string abstract = "Abstract\u2014" + BODY_TEXT + " " + BODY_TEXT;
         EXPECT_LE(size_of(o.out, abstract).value_or(0.0), 12.0);
         EXPECT_NE(read_para(o.out, abstract,
                             [](const ooxml::Paragraph& para) { return para.properties().alignment(); }),
                   ooxml::Alignment::Center);
         EXPECT_EQ(ppr_of(o.out, "INTRODUCTION"), "");
       }});
  // An APA title page with the school above the title and the date last, its lines set apart by space after
  // (no empty lines): the bold title is the title, the school and the date keep their look and page 1.
  cases.push_back(
      {"apa-school-above-title-spaced", "APA-Student",
       [] {
         const std::string spaced =
             "<w:spacing w:after=\"240\" w:line=\"240\" w:lineRule=\"auto\"/>" + CENTER;
         std::string page = p("Texas A&M University-Corpus Christi", spaced) + p(PAPER_TITLE, spaced, BOLD);
         for (const char* line : {"Jane Smith", "Department of Psychology",
                                  "PSY 101: Introduction to Psychology", "Dr. Alan Brown", "December 2022"})
           page += p(line, spaced);
         return styled(page + testing::page_break() + apa_abstract() + testing::page_break() +
                       p(PAPER_TITLE, CENTER, BOLD) + body(4));
       },
       [](const Outcome& o) {
         EXPECT_EQ(title_text(o.in), PAPER_TITLE);
         EXPECT_EQ(title_text(o.out), PAPER_TITLE);
         for (const char* line : {"Texas A&M University-Corpus Christi", "December 2022"})
           EXPECT_EQ(set_apart(o.out, line), SetApart{}) << line;
         EXPECT_TRUE(set_apart(o.out, PAPER_TITLE).bold);
       }});
  cases.push_back(large_type_cover());
  // A title page whose cover lines go on below the author block after blank lines, the abstract on the same
  // page: the page break that ends the title page goes before the abstract, never before a line of the
  // cover.
  const std::vector<std::string> lower_cover{
      "A thesis submitted in partial fulfilment of the requirements for the degree of Master of Science",
      "School of Psychology, Example University", "May 2024"};
  cases.push_back({"cover-lines-under-the-author-block", "APA-Student",
                   [lower_cover] {
                     std::string page = empties(2) + p(PAPER_TITLE, CENTER, BOLD) + p("") +
                                        p("Jane Smith", CENTER) + p("Department of Psychology", CENTER) +
                                        empties(4);
                     for (const std::string& line : lower_cover) page += p(line, CENTER);
                     return styled(page + p("") + apa_abstract() + testing::page_break() +
                                   p(PAPER_TITLE, CENTER, BOLD) + body(4));
                   },
                   [lower_cover](const Outcome& o) {
                     for (const std::string& line : lower_cover)
                       EXPECT_FALSE(set_apart(o.out, line).page_break) << line;
                     for (const char* line : {"Jane Smith", "Department of Psychology"})
                       EXPECT_FALSE(set_apart(o.out, line).page_break) << line;
                     EXPECT_TRUE(set_apart(o.out, "Abstract").page_break);
                   }});
  // A picture cover on a page of its own, then the title page with the title four lines down: the title
  // sits where APA wants it, measured from the top of its own page, so nothing on that page moves.
  cases.push_back(
      {"picture-cover-before-title-page", "APA-Student",
       [] {
         return styled(empties(2) + testing::picture_paragraph(1, 4572000, 5486400) + empties(2) +
                       testing::section_break("") + empties(3) + p(PAPER_TITLE, CENTER, BOLD) + p("") +
                       student_lines() + testing::page_break() + p(PAPER_TITLE, CENTER, BOLD) + body(4));
       },
       [](const Outcome& o) {
         EXPECT_EQ(actual_of(o.before, "title_page_layout"),
                   "title 72.0 pt below the top margin, blank line between the title and the author "
                   "names, no extra paragraph spacing");
         const core::Value* applied = o.summary.find(core::Value("applied"));
         ASSERT_NE(applied, nullptr);
         EXPECT_EQ(applied->as_dict().find(core::Value("title_page_layout")), nullptr);
         EXPECT_FALSE(set_apart(o.out, PAPER_TITLE).space_before);
       }});
  return cases;
}

Outcome fix_case(const FirstPageCase& c) {
  Outcome o;
  o.in = testing::test_temp_dir().file("first-page-" + c.name + ".docx");
  o.out = testing::test_temp_dir().file("first-page-" + c.name + "-fixed.docx");
  c.paper().write(o.in);
  const testing::FileStamp input = testing::stamp(o.in);
  const targets::TargetProfile t = targets::target_from_spec(c.spec);
  o.before = checker::run_check(o.in, t).findings;
  o.summary = fix_docx(o.in, o.out, t);
  o.after = checker::run_check(o.out, t).findings;
  EXPECT_EQ(testing::stamp(o.in), input);
  return o;
}

// The copy holds every line of the input, in order, but for blank lines (a line holding only a page break
// among them) that the fix took out and counted in its change list.
void expect_lines_kept_but_counted_blanks(const Outcome& o) {
  int counted = 0;
  if (const core::Value* applied = o.summary.find(core::Value("applied"));
      applied != nullptr && applied->is_dict())
    if (const core::Value* taken = applied->as_dict().find(core::Value("empty_lines_taken_out")))
      for (const core::Value& entry : taken->as_list())
        counted += static_cast<int>(entry.as_dict().find(core::Value("count"))->as_int());
  const std::vector<std::string> in = testing::text_lines(o.in), out = testing::text_lines(o.out);
  std::vector<std::string> kept;
  int dropped = 0;
  std::size_t at = 0;
  for (const std::string& line : in) {
    if (at < out.size() && out[at] == line) {
      kept.push_back(line);
      ++at;
    } else if (core::py_strip(line).empty()) {
      ++dropped;
    } else {
      kept.push_back(line);
    }
  }
  EXPECT_EQ(out, kept);
  EXPECT_EQ(dropped, counted);
}

// What the fix says of the title's place is what a check of the copy reads.
void expect_layout_claim_read(const Outcome& o) {
  const core::Value* applied = o.summary.find(core::Value("applied"));
  if (applied == nullptr || !applied->is_dict()) return;
  const core::Value* layout = applied->as_dict().find(core::Value("title_page_layout"));
  if (layout == nullptr || !layout->is_dict()) return;
  const core::Value* want = layout->as_dict().find(core::Value("want_pt"));
  if (want == nullptr || want->is_none()) return;
  const std::string read =
      "title " + core::fmt_fixed(core::py_float(*want).value_or(-1), 1) + " pt below the top margin";
  EXPECT_NE(actual_of(o.after, "title_page_layout").find(read), std::string::npos)
      << read << " | " << actual_of(o.after, "title_page_layout");
  std::string comments;
  for (const testing::CommentSeen& c : testing::comments_in(o.out)) comments += c.text + "\n";
  const std::string claim =
      "(" + core::fmt_g(core::py_float(*want).value_or(-1)) + " pt) below the top margin";
  EXPECT_NE(comments.find(claim), std::string::npos) << comments;
}

TEST(FirstPage, EachPaperIsFixedAsLaidOutAndTheCopyReadsAsTheFixSays) {
  for (const FirstPageCase& c : first_page_cases()) {
    SCOPED_TRACE(c.name);
    const Outcome o = fix_case(c);
    expect_lines_kept_but_counted_blanks(o);
    // The title-page findings of the copy hold nothing left to fix.
    for (const char* dim : {"title_page", "title_page_new_page", "title_page_layout"}) {
      if (const Finding* f = finding(o.after, dim)) {
        EXPECT_TRUE(f->severity == Severity::Pass || f->severity == Severity::Info)
            << dim << ": " << f->actual;
      }
    }
    expect_layout_claim_read(o);
    c.expect(o);
    const PlannedFix again = plan_fix(o.out, targets::target_from_spec(c.spec), &o.after);
    std::string steps;
    for (const std::string& step : again.changed_steps) steps += step + " ";
    EXPECT_TRUE(again.changed_steps.empty()) << steps;
  }
}

// LibreOffice prints page 1 of each copy with exactly the words of the input's page 1, and page 2 opens as
// it did.
TEST(InteropFirstPage, PageOneOfTheCopyHoldsWhatPageOneOfThePaperHeld) {
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  if (testing::run_command("command -v pdftotext").status != 0) GTEST_SKIP() << "pdftotext is not installed";
  // Papers whose page 1 the fix is meant to change or that print no words on it: an abstract typed on the
  // title page moves to a page of its own, and a picture cover has no words to compare.
  const std::set<std::string> page_one_changes{"cover-lines-under-the-author-block",
                                               "picture-cover-before-title-page"};
  std::vector<Outcome> fixed;
  for (const FirstPageCase& c : first_page_cases())
    if (!page_one_changes.contains(c.name)) fixed.push_back(fix_case(c));
  testing::TempDir dir;
  const std::string d = dir.path().string();
  std::vector<std::string> files;
  for (const Outcome& o : fixed) {
    files.push_back(o.in);
    files.push_back(o.out);
  }
  const std::string printed = testing::print_all(files, d);
  auto pdf_of = [&](const std::string& docx) { return testing::printed_pdf(docx, d); };
  auto pdf_page_words = [](const std::string& pdf, int page) {
    return core::py_split(testing::pdf_page_text(pdf, page));
  };
  // The running head and page number the fix writes into the header print first; they are no words of the
  // paper's page. A professional running head is the title in capitals.
  constexpr std::size_t HEADER_WORDS = 12;
  auto body_words = [&](std::vector<std::string> copy, const std::vector<std::string>& paper) {
    if (paper.empty()) return copy;
    for (std::size_t skip = 0; skip <= HEADER_WORDS && skip < copy.size(); ++skip)
      if (copy[skip] == paper.front() && (skip == 0 || copy.size() - skip >= paper.size()) &&
          std::equal(copy.begin() + static_cast<std::ptrdiff_t>(skip), copy.end(), paper.begin(),
                     paper.begin() + static_cast<std::ptrdiff_t>(std::min(paper.size(), copy.size() - skip))))
        return std::vector<std::string>(copy.begin() + static_cast<std::ptrdiff_t>(skip), copy.end());
    return copy;
  };
  for (const Outcome& o : fixed) {
    SCOPED_TRACE(o.in);
    const std::vector<std::string> before = pdf_page_words(pdf_of(o.in), 1);
    ASSERT_FALSE(before.empty()) << printed;
    EXPECT_EQ(body_words(pdf_page_words(pdf_of(o.out), 1), before), before);
    // Page 2 opens with the words it opened with (the body below may reflow to the target's spacing).
    std::vector<std::string> next_before = pdf_page_words(pdf_of(o.in), 2);
    next_before.resize(std::min<std::size_t>(next_before.size(), 3));
    std::vector<std::string> next_after = pdf_page_words(pdf_of(o.out), 2);
    for (std::size_t skip = 0; skip <= HEADER_WORDS && skip < next_after.size() && !next_before.empty();
         ++skip)
      if (next_after[skip] == next_before.front()) {
        next_after.erase(next_after.begin(), next_after.begin() + static_cast<std::ptrdiff_t>(skip));
        break;
      }
    next_after.resize(std::min<std::size_t>(next_after.size(), 3));
    // A paper of one page stays one page.
    EXPECT_EQ(next_after, next_before);
  }
}

}  // namespace
}  // namespace tess::engine::fixer
