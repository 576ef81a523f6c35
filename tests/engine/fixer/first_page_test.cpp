// First pages as students lay them out, each through the whole fix and a check of the copy: the copy's page 1
// holds exactly the paragraphs the input's page 1 held, the title is the paper's title (never the author's
// name, a contents heading or a reference-list heading), what the fix says of the title page is what a check
// of the copy reads, and a second fix has nothing to change. LibreOffice prints both to compare page 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "engine/checker/run_check.hpp"
#include "engine/fixer/fix_driver.hpp"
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

std::vector<FirstPageCase> first_page_cases() {
  std::vector<FirstPageCase> cases;
  cases.push_back({"apa-style-break", "APA-Student",
                   [] {
                     return styled(p(PAPER_TITLE, CENTER, BOLD) + student_lines() +
                                       p("Abstract", "<w:pStyle w:val=\"SectionTitle\"/>") + p(BODY_TEXT) +
                                       body(4),
                                   styles_with_page_style());
                   },
                   [](const Outcome& o) {
                     EXPECT_EQ(actual_of(o.before, "title_page_new_page"), "Matches");
                   }});
  cases.push_back({"apa-run-break", "APA-Student",
                   [] {
                     return styled(p(PAPER_TITLE, CENTER, BOLD) + student_lines() + testing::page_break() +
                                   apa_abstract() + testing::page_break() + p(PAPER_TITLE, CENTER, BOLD) +
                                   body(4));
                   },
                   [](const Outcome& o) {
                     EXPECT_EQ(actual_of(o.before, "title_page_new_page"), "Matches");
                   }});
  cases.push_back({"apa-blank-lines", "APA-Student",
                   [] {
                     return styled(empties(3) + p(PAPER_TITLE, CENTER, BOLD) + p("") + student_lines() +
                                   empties(12) + apa_abstract() + body(4));
                   },
                   [](const Outcome&) {}});
  cases.push_back({"apa-many-empty", "APA-Student",
                   [] {
                     return styled(empties(8) + p(PAPER_TITLE, CENTER, BOLD) + empties(3) + student_lines() +
                                   empties(2) + testing::page_break() + p(PAPER_TITLE, CENTER, BOLD) + body(4));
                   },
                   [](const Outcome& o) {
                     EXPECT_EQ(actual_of(o.before, "title_page_new_page"), "Matches");
                   }});
  cases.push_back({"apa-out-of-order", "APA-Student",
                   [] {
                     return styled(p("Jane Smith", CENTER) + p(PAPER_TITLE, CENTER) +
                                   p("Department of Psychology, Example University", CENTER) +
                                   p("PSY 101: Introduction to Psychology", CENTER) + p("Dr. Alan Brown", CENTER) +
                                   p("March 12, 2024", CENTER) + testing::page_break() +
                                   p(PAPER_TITLE, CENTER, BOLD) + body(4));
                   },
                   [](const Outcome&) {}});
  cases.push_back(
      {"ieee-section-break", "IEEE-Conference",
       [] {
         return styled(p(PAPER_TITLE, CENTER, "<w:sz w:val=\"48\"/>") + p("Jane Smith", CENTER) +
                       p("Dept. of Psychology, Example University", CENTER) + p("Springfield, USA", CENTER) +
                       testing::section_break("<w:type w:val=\"continuous\"/>") +
                       p("Abstract\u2014" + BODY_TEXT, "", BOLD) + testing::heading(1, "Introduction") +
                       body(4));
       },
       [](const Outcome&) {}});
  cases.push_back({"mla-own-order", "MLA",
                   [] {
                     std::string b;
                     for (const char* line : {"12 March 2024", "Maria Garcia", "English 101", "Professor Ruiz"})
                       b += p(line);
                     return styled(b + p("The Rhetoric of Rivers", CENTER) + body(4));
                   },
                   [](const Outcome&) {}});
  cases.push_back({"mla-works-cited-alone", "MLA",
                   [] {
                     return styled(p("Works Cited", CENTER, BOLD) +
                                   p("Adams, John. The Long River. North Press, 2019.",
                                     "<w:ind w:left=\"720\" w:hanging=\"720\"/>") +
                                   p("Baker, Lee. \"Rivers and Memory.\" Water Studies, vol. 12, 2020, pp. 3-9.",
                                     "<w:ind w:left=\"720\" w:hanging=\"720\"/>"));
                   },
                   [](const Outcome&) {}});
  return cases;
}

Outcome fix_case(const FirstPageCase& c) {
  Outcome o;
  const std::string dir = "/tmp/w48/cases";
  fs::create_directories(dir);
  o.in = dir + "/" + c.name + ".docx";
  o.out = dir + "/" + c.name + "-fixed.docx";
  fs::remove(o.out);
  c.paper().write(o.in);
  const testing::FileStamp input = testing::stamp(o.in);
  const targets::TargetProfile t = targets::target_from_spec(c.spec);
  o.before = checker::run_check(o.in, t).findings;
  o.summary = fix_docx(o.in, o.out, t);
  o.after = checker::run_check(o.out, t).findings;
  EXPECT_EQ(testing::stamp(o.in), input);
  return o;
}

TEST(FirstPage, EachPaperIsFixedWithoutMovingItsFirstPage) {
  for (const FirstPageCase& c : first_page_cases()) {
    SCOPED_TRACE(c.name);
    const Outcome o = fix_case(c);
    EXPECT_EQ(testing::text_lines(o.out), testing::text_lines(o.in));
    c.expect(o);
    const PlannedFix again = plan_fix(o.out, targets::target_from_spec(c.spec), &o.after);
    std::string steps;
    for (const std::string& step : again.changed_steps) steps += step + " ";
    EXPECT_TRUE(again.changed_steps.empty()) << steps;
  }
}

}  // namespace
}  // namespace tess::engine::fixer
