#include <gtest/gtest.h>

#include "blocks_fixture.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/format/boilerplate_cues.hpp"

namespace tess::engine::reader {
namespace {

using test::load_body;
using testing::heading;
using testing::p;

ReferenceSection locate(const std::string& body) {
  auto l = load_body(body, testing::basic_styles());
  return find_reference_section(*l.doc, l.paras());
}

TEST(ReferenceSection, StyledHeadingWithEntries) {
  auto r = locate(p("Intro") + heading(1, "References") + p("") + p("") + p("Smith, J. (2019). A.") + p("") +
                  p("Doe, K. (2020). B.") + p("Roe, L. (2021). C."));
  EXPECT_EQ(r.heading, 1u);
  EXPECT_EQ(r.entries, (std::vector<std::size_t>{4, 6, 7}));
}

std::string contents_line(const std::string& title, const std::string& page) {
  return "<w:p><w:r><w:t>" + title + "</w:t><w:tab/><w:t>" + page + "</w:t></w:r></w:p>";
}

std::string numbered(const std::string& text) {
  return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>" +
         text + "</w:t></w:r></w:p>";
}

const std::string zh_entry = "中华人民共和国农业农村部. 中华人民共和国动物防疫法[S]. 2021年修订.";

TEST(ReferenceSection, CandidatesAndCorroboration) {
  struct Case {
    std::string body;
    ReferenceSection want;
  };
  const std::string entry = p("[1] A. Author, Title, 2019.");
  std::vector<Case> cases{
      {"", {}},
      {p("Nothing to see") + p("Here either."), {}},
      {p("See the References section for details.") + p("The results follow below."), {}},
      {p("See the References section for details.") + entry, {0, {1}}},
      {heading(1, "References") + p("") + heading(1, "Appendix A") + p("x"), {}},
      {p("x") + heading(1, "References") + p(""), {}},
      {p(std::string(28, 'x') + " Bibliography") + entry, {}},        // 41 code points
      {p(std::string(27, 'x') + " Bibliography") + entry, {0, {1}}},  // exactly 40
      {p("Reference") + entry, {0, {1}}},
      {p("REFERENCE LIST") + entry, {0, {1}}},
      {p("参考文献") + entry, {0, {1}}},
      // The first heading with entries wins; its entries end at the next heading.
      {heading(1, "References") + entry + heading(1, "Chapter 2") + heading(1, "References") + entry,
       {0, {1}}},
      // An appendix title ends the list, in a heading style or typed in the body style.
      {heading(1, "References") + entry + p("Appendix A") + heading(1, "Appendix B") + p("x"), {0, {1}}},
      {heading(1, "References") + entry + entry + p("Appendices") + entry, {0, {1, 2}}},
      // A contents line names the list without heading it: the list is under its own heading further on.
      {contents_line("8.0 References", "63") + contents_line("9.0 Appendices", "69") +
           contents_line("Appendix A \u2013 Raspberry Pi Specifications", "69") + p("Table of Figures") +
           contents_line("Figure 1: Revenue forecast worldwide (Blumtritt, 2019)", "10") +
           heading(1, "8.0 References") + entry,
       {5, {6}}},
      // A Chinese list under a plain line: its first entry, drawn by list numbering and carrying its
      // document-type code, says it is the list, where its words alone (no "[n]", a year run into "年") do
      // not.
      {p("参考文献") + numbered(zh_entry), {0, {1}}},
      {p("参考文献") + p(zh_entry), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(locate(c.body), c.want) << c.body;
}

// A paper in several parts, each with its own list: a bold line that opens the next part ends the list
// above it, and the next part's list joins the section under its own heading. A bold line over entries is a
// group heading inside the list, and one with nothing under it ends nothing.
TEST(ReferenceSection, APartOpeningEndsTheListAboveIt) {
  struct Case {
    std::string name;
    std::string body;
    ReferenceSection want;
  };
  auto bold = [](const std::string& text) { return p(text, "", "<w:b/>"); };
  const std::string e1 = p("Braun, V., & Clarke, V. (2020). Reflecting on reflexive thematic analysis.");
  const std::string e2 = p("Mays, N., & Pope, C. (2020). Rigour in qualitative research. BMJ, 370.");
  const std::string text =
      p("The study presents a clear aim and research questions, and its method suits "
        "them well (Minkler, 2011). This approach promotes participant engagement.");
  const std::string part_two = bold("Part TWO") + p("") +
                               bold(
                                   "A critical appraisal of the research paper \u201cUsing participatory "
                                   "action research\u201d (Ashley et al. 2020)") +
                               bold("1.Is there a clear aim for the study?") + text;
  std::vector<Case> cases{
      {"two parts, two lists",
       bold("References") + e1 + e2 + part_two + p("References") + e1 + e2,
       {0, {1, 2, 9, 10}, {8}}},
      {"a part without a list of its own", bold("References") + e1 + e2 + part_two, {0, {1, 2}}},
      {"a part opening in a heading style",
       bold("References") + e1 + heading(1, "Part TWO") + text,
       {0, {1}}},
      {"a group heading over entries",
       heading(1, "References") + bold("Books") + e1 + bold("Articles") + e2,
       {0, {1, 2, 3, 4}}},
      {"a group heading over a corporate author",
       bold("References") + e1 + bold("Reports") +
           p("World Health Organization. (2020). Physical activity guidelines. WHO."),
       {0, {1, 2, 3}}},
      {"a group heading over numbered entries",
       bold("References") + p("[1] A. Author, Title, 2019.") + bold("Standards") +
           p("[2] B. Body, Norm, 2020."),
       {0, {1, 2, 3}}},
      {"a bold line with nothing under it", bold("References") + e1 + e2 + bold("Thank you"), {0, {1, 2, 3}}},
      // The first line under the heading opens no part: the list has no entry above it to end.
      {"a bold line first under the heading", bold("References") + bold("Part TWO") + text, {0, {1, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(locate(c.body), c.want) << c.name;
}

// An annotated bibliography's cover names the paper "Annotated Bibliography": that line of the first page's
// block is no heading of the list, however entry-like the lines under it. The same lines under a paragraph
// of text are the list.
TEST(ReferenceSection, ALineOfTheFirstPageBlockIsNoListHeading) {
  const std::string list =
      p("Annotated Bibliography") +
      p("Park, S. W., & Sun, K. (2020). Social distancing in Korea. Emerging Infectious Diseases, 26(11).") +
      p("Cowling, B. J., & Aiello, A. E. (2020). Public health measures. J. Infect. Dis., 221(11).");
  const std::string page_end = testing::section_break("<w:type w:val=\"continuous\"/>");
  EXPECT_EQ(locate(p("Fall 2021 CS 687 Capstone Project") + list + page_end + p("Summary")),
            ReferenceSection{});
  EXPECT_EQ(locate(p("The sources below shaped the scheduler, and each is summarised and weighed for what it "
                     "brings to the design of the project.") +
                   list + page_end + p("Summary")),
            (ReferenceSection{1, {2, 3, 5}}));
}

// A journal template keeps its guidance on references under a lettered sub-heading of the body ("A.
// References"): that is no list where a later list heading stands over entries, even one that opens with the
// template's label lines ("Basic format for periodicals:").
TEST(ReferenceSection, AGuidanceSubHeadingGivesWayToTheLaterList) {
  struct Case {
    std::string body;
    ReferenceSection want;
  };
  const std::string prose =
      p("References need not be cited in text. When they are, they appear on the line.") +
      p("Reference numbers are set flush left. They form a column of their own.");
  const std::string guidance = heading(1, "References and Footnotes") + heading(2, "A. References") + prose +
                               heading(2, "B. Footnotes") +
                               p("Number footnotes separately. Place them last.");
  const std::string later = p("References") + p("Basic format for periodicals:") +
                            p("J. K. Author, \u201cName of paper,\u201d Abbrev. Title, vol. x, year.") +
                            p("Examples:") +
                            numbered("J. U. Duncombe, \u201cInfrared navigation,\u201d IEEE Trans., 1959.");
  std::vector<Case> cases{
      // Indices: 0 heading, 1 "A. References", 2-3 prose, 4 "B. Footnotes", 5 prose, 6 "References", 7-10.
      {guidance + later, {6, {7, 8, 9, 10}}},
      // No later list: the sub-heading's paragraphs are what there is.
      {guidance, {1, {2, 3}}},
      // A lettered sub-heading over entries is the list, a later one notwithstanding.
      {heading(1, "Back Matter") + heading(2, "A. References") + p("Smith, J. (2019). A study. Journal, 1.") +
           p("Doe, K. (2020). Another study. Journal, 2.") + heading(2, "B. Other") + later,
       {1, {2, 3}}},
      // An unlettered sub-heading stays the first list, and label lines corroborate no heading on their own.
      {heading(1, "Notes") + heading(2, "References") + prose + heading(2, "Footnotes") + later, {1, {2, 3}}},
      {p("Intro text here.") + later, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(locate(c.body), c.want) << c.body;
}

// The template's entry patterns for its placeholder author show the form and take no number.
TEST(ReferenceSection, EntriesThatTakeANumber) {
  struct Case {
    std::string_view text;
    bool want;
  };
  for (const Case& c : std::vector<Case>{
           {"J. U. Duncombe, \u201cInfrared navigation,\u201d IEEE Trans., vol. 1, 1959.", true},
           {"Smith, J. (2019). A study.", true},
           {"[3] Anything at all", true},
           {"J. K. Author, \u201cTitle of paper,\u201d unpublished.", false},
           {"Author,  Date, Year. \u201cTitle of Dataset,\u201d distributed by Publisher.", false},
           {"Authorson, K. (2018). A real surname.", true},
           {"Note: entries follow.", false},
       })
    EXPECT_EQ(takes_entry_number(c.text), c.want) << c.text;
}

TEST(ReferenceSection, AppendixTitles) {
  for (const char* t : {"Appendix", "APPENDIX A", "Appendix B: Survey Items", "Appendix 2. Interview Guide",
                        "Appendix IV", "Appendices", "Appendix \u2014 Consent Form", "\u9644\u5f55",
                        "\u9644\u5f55A \u8c03\u67e5\u95ee\u5377", "  Appendix C  "})
    EXPECT_TRUE(is_appendix_title(t)) << t;
  for (const char* t :
       {"", "Appendix Survey", "Appendixes of the sleep study", "An Appendix",
        "Appendix A. Survey (2019). Retrieved from https://example.org and then a very long text "
        "that runs on well past any title's length, as an entry would"})
    EXPECT_FALSE(is_appendix_title(t)) << t;
}

TEST(ReferenceSection, EntryLikeness) {
  struct Case {
    std::string_view text;
    bool want;
  };
  for (const Case& c : std::vector<Case>{
           {"Smith, J. (2019). Title.", true},
           {"[ 3 ] Author", true},
           {"Thing (2020A) here", false},
           {"Data from 2019 only", false},
           {"A long text that ends in 2019, with more", true},
           {"Text 2019年 over the limit of twenty-five", false},
           {"see it RETRIEVED FROM somewhere", true},
           {"doi:10.1/x", true},
           {"A. B. C.", false},
           {"Methods. Results. Discussion here", true},
           {"methods. results. discussion here", false},
           {"   ", false},
       })
    EXPECT_EQ(looks_like_reference_entry(c.text), c.want) << c.text;
}

TEST(ReferenceSection, RealEntriesAndBoilerplate) {
  auto l = load_body(p("Smith (2019).") + p("") + p("Use style: Paper Title") +
                     p("Name of Organization (of Affiliation)"));
  auto paras = l.paras();
  EXPECT_TRUE(is_real_ref_entry(paras, 0));
  EXPECT_TRUE(is_real_ref_entry(paras, 1));
  EXPECT_FALSE(is_real_ref_entry(paras, 2));
  EXPECT_FALSE(is_real_ref_entry(paras, 3));
  EXPECT_FALSE(is_real_ref_entry(paras, paras.size()));
  EXPECT_FALSE(is_template_boilerplate_text(std::nullopt));
  EXPECT_FALSE(is_template_boilerplate_text("  "));
  EXPECT_TRUE(is_template_boilerplate_text("  XXX-X-XXXX-XXXX-X/XX/$31.00 "));
}

std::string glued(int n, std::string_view brk) {
  std::string out = "<w:p><w:pPr><w:ind w:left=\"720\" w:hanging=\"720\"/></w:pPr>";
  for (int i = 1; i <= n; ++i) {
    if (i > 1) out += "<w:r>" + std::string(brk) + "</w:r>";
    out += testing::run("Author" + std::to_string(i) + ", A. (2019). Title " + std::to_string(i) + ".");
  }
  return out + "</w:p>";
}

TEST(ReferenceIndices, GluedEntriesAreSplitFirst) {
  auto l = load_body(p("Intro") + heading(1, "References") + glued(12, "<w:br/>"), testing::basic_styles());
  auto idx = reference_paragraph_indices(*l.doc);
  ASSERT_EQ(idx.size(), 12u);
  EXPECT_EQ(idx.front(), 2u);
  EXPECT_EQ(idx.back(), 13u);
  auto paras = l.paras();
  ASSERT_EQ(paras.size(), 14u);
  EXPECT_EQ(paras[13].text(), "Author12, A. (2019). Title 12.");
  EXPECT_EQ(paras[13].properties().ind_attr("hanging"), "720");
  // Already separate: nothing more to split.
  EXPECT_EQ(split_reference_soft_breaks(*l.doc), 0);
  EXPECT_EQ(reference_paragraph_indices(*l.doc), idx);
}

TEST(ReferenceIndices, PageBreaksAndNoReferences) {
  auto l = load_body(heading(1, "References") + glued(3, "<w:br w:type=\"page\"/>"), testing::basic_styles());
  EXPECT_EQ(reference_paragraph_indices(*l.doc), (std::vector<std::size_t>{1}));
  auto none = load_body(p("Body") + glued(3, "<w:br/>"), testing::basic_styles());
  EXPECT_TRUE(reference_paragraph_indices(*none.doc).empty());
  EXPECT_EQ(none.paras().size(), 2u);
}

}  // namespace
}  // namespace tess::engine::reader
