// Readings that once gave findings a reader of the paper would call untrue: each paper is built whole and
// checked, and the finding must say what the page shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/checker/run_check.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::checker {
namespace {

using namespace tess::testing;

const std::string TEXT =
    "Sleep supports the consolidation of memories formed during the day, and students who sleep well "
    "remember more of what they studied.";

// ppr is raw paragraph-property XML handed on unchanged, and the empty default leaves the
// paragraphs with whatever the styles give them. A count of zero returns an empty string.
std::string paragraphs(int n, std::string_view ppr = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += p(TEXT, ppr);
  return out;
}

// Word measures these attributes in twentieths of a point, so spacing(0, 200) means 10 pt after
// and spacing(480, 0) means 24 pt before.
std::string spacing(int before, int after) {
  return "<w:spacing w:before=\"" + std::to_string(before) + "\" w:after=\"" + std::to_string(after) + "\"/>";
}

std::string centred(std::string_view text) {
  return p(text, "<w:jc w:val=\"center\"/>");
}

std::string paragraph_style(std::string_view id, std::string_view name, std::string_view body) {
  return style("paragraph", id, name, body);
}

// One paper and the one finding expected of it. build receives an empty builder and must supply
// everything the paper needs; severity and actual are then compared exactly, so a change in the
// checker's wording has to be made here too.
struct Case {
  const char* name;
  std::function<void(DocxBuilder&)> build;
  const char* spec;
  const char* dimension;
  Severity severity;
  const char* actual;  // the finding's actual text
};

TEST(PaperReadings, FindingsSayWhatThePageShows) {
  // Declared outside the table because the running-head case captures it by reference; that holds
  // as long as the cases are built inside this test.
  const std::string right = "<w:jc w:val=\"right\"/>";
  const Case cases[] = {
      {"an annotated bibliography's annotations are the list's lines, not indented body text",
       [](DocxBuilder& b) {
         const std::string entry_ppr =
             "<w:pStyle w:val=\"Bibliography\"/><w:ind w:left=\"720\" w:hanging=\"720\"/>";
         std::string list = heading(1, "Bibliography");
         // Each entry is followed by an annotation indented 360 twentieths, a quarter inch.
         // Besides the heading the paper holds nothing else, so once the annotations are counted
         // with the list no body text is left to measure, and the indent must come out as
         // unreadable.
         for (const char* who :
              {"Austin, J. (2019). Rethinking decriminalization. Justice Press.",
               "Berke, J. (2022, November 9). Where marijuana is legal. Business Insider.",
               "Hill, F. (2020, May 27). Public service and the federal government. Brookings."})
           list += p(who, entry_ppr) + p(TEXT, "<w:ind w:left=\"360\"/>");
         b.body(list).styles(basic_styles() + paragraph_style("Bibliography", "Bibliography", ""));
       },
       "APA-Student", "first_line_indent", Severity::Info,
       "Could not read (unable to determine this dimension from the document)"},
      {"the text's space after counts toward the gap above a table's caption block",
       [](DocxBuilder& b) {
         // The caption block is "Table 1" and "Scores". The paragraph above has 200 twentieths
         // after it and "Table 1" has 0 before, which gives the 10 pt reported. The 200 after
         // "Table 1" lies inside the block and must not be added.
         b.body(paragraphs(3) + p(TEXT, spacing(0, 200)) + p("Table 1", spacing(0, 200)) + p("Scores") +
                table({{"a", "b"}, {"1", "2"}}) + p(TEXT, spacing(480, 0)) + paragraphs(2))
             .styles(basic_styles());
       },
       "APA-Student", "table_gap", Severity::Warn, "Table 1: above 10 pt"},
      {"entries dated to the day are author-year entries",
       [](DocxBuilder& b) {
         const std::string hang = "<w:ind w:left=\"720\" w:hanging=\"720\"/>";
         b.body(paragraphs(4) + heading(1, "References") +
                p("Brenan, M. (2010, July 31). Support for legal marijuana. Gallup.", hang) +
                p("Elwood, K. (2022, November 9). Maryland legalized marijuana. The Washington Post.", hang))
             .styles(basic_styles());
       },
       "APA-Student", "reference", Severity::Pass, "2 entries"},
      {"a surname under a centred title names the writer in the running head",
       [&](DocxBuilder& b) {
         b.body(centred("Reading Sleep") + p("Jane Doe") + p("Professor Roe") + p("English 101") +
                p("1 May 2024") + paragraphs(4, "<w:ind w:firstLine=\"720\"/>"))
             .styles(basic_styles())
             .header("header1.xml", "<w:p><w:pPr>" + right + "</w:pPr>" + run("Doe ") +
                                        complex_field("PAGE", "1") + "</w:p>");
       },
       "MLA", "running_head", Severity::Pass, "Doe"},
      {"an abstract style takes its size and alignment from the style it is based on",
       [](DocxBuilder& b) {
         // AbstractText holds nothing but its basedOn link, so the 9 pt (18 half-points) and the
         // justification can only come from AbstractBase. The introduction is centred directly,
         // which keeps its alignment distinct from the abstract's.
         const std::string styles =
             basic_styles() +
             paragraph_style("AbstractBase", "Abstract Base",
                             "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:after=\"200\"/><w:jc "
                             "w:val=\"both\"/></w:pPr>"
                             "<w:rPr><w:b/><w:sz w:val=\"18\"/></w:rPr>") +
             paragraph_style("AbstractText", "Abstract Text", "<w:basedOn w:val=\"AbstractBase\"/>");
         b.body(centred("A Study of Sleep") + heading(1, "Abstract") +
                p(TEXT, "<w:pStyle w:val=\"AbstractText\"/>") +
                p(TEXT, "<w:pStyle w:val=\"AbstractText\"/>") + heading(1, "Introduction") +
                paragraphs(4, "<w:jc w:val=\"center\"/>"))
             .styles(styles);
       },
       "IEEE-Conference", "abstract", Severity::Pass, "size 9 pt"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocxBuilder b;
    c.build(b);
    // The counter gives each case a file of its own, from paper_reading_1.docx on, so no case
    // overwrites another's paper.
    const std::string path = test_temp_dir().file("paper_reading_" + std::to_string(++n) + ".docx");
    b.write(path);
    const CheckResult r = run_check(path, targets::target_from_spec(c.spec));
    const Finding* found = nullptr;
    // The first finding of the dimension is the one judged, since a dimension may be reported more
    // than once. The pointer leads into r.findings and is good only while r lives.
    for (const Finding& f : r.findings)
      if (f.dimension == c.dimension && found == nullptr) found = &f;
    // A missing finding ends the whole test here, before the null pointer could be used; the cases
    // after it do not run.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->severity, c.severity) << found->actual;
    EXPECT_EQ(found->actual, c.actual);
  }
}

}  // namespace
}  // namespace tess::engine::checker
