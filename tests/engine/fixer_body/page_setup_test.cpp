#include "engine/fixer/formatters/page_setup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/errors.hpp"
#include "formatter_fixture.hpp"

namespace tess::engine::fixer {

using targets::PageMap;
using targets::TargetProfile;
namespace {

using tess::testing::DocxBuilder;
using tess::testing::p;
using tess::testing::page_break;
using tess::testing::section_break;
using testing::open_built;
using testing::xml_at;

PageMap page_of(std::initializer_list<std::pair<std::string, core::Value>> kv) {
  PageMap m;
  for (const auto& [k, v] : kv) m.set(k, v);
  return m;
}

// The short lines of a thesis cover, the title among them.
std::string thesis_cover() {
  return p("University of Somewhere", R"(<w:jc w:val="center"/>)") +
         tess::testing::heading(1, "A Thesis Title") + p("by") + p("Ann Author");
}

// Eight paragraphs of `text`: enough to make their section the paper's body.
std::string body_paragraphs(const std::string& text) {
  std::string out;
  for (int i = 0; i < 8; ++i) out += p(text);
  return out;
}

// Whether a two-column target changes `body` (its last section a Letter page with 1-inch margins), and each
// section's w:cols after it, first to last; a second application changes nothing.
std::pair<bool, std::vector<std::string>> two_columns_on(const std::string& body, const std::string& name) {
  DocxBuilder b;
  b.body(body).sect_pr(
      R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:bottom="1440" w:left="1440" w:right="1440"/>)");
  auto o = open_built(b);
  TargetProfile t;
  t.columns = 2;
  const bool changed = apply_columns(*o.doc, t);
  std::vector<std::string> cols;
  for (ooxml::Section& s : o.doc->sections()) cols.push_back(xml_at(s.element(), {"w:cols"}));
  EXPECT_FALSE(apply_columns(*o.doc, t)) << name;
  return {changed, cols};
}

// A document of two sections: the first ends at a paragraph, the second is the body's own.
testing::Opened two_sections(const std::string& first, const std::string& last) {
  DocxBuilder b;
  b.body(p("one") + section_break(first) + p("two")).sect_pr(last);
  return open_built(b);
}

TEST(Margins, EverySectionEverySideWhereItDiffers) {
  auto o = two_sections(
      R"(<w:pgMar w:top="1440" w:bottom="1440" w:left="1800" w:right="1800" w:header="720" w:footer="720" w:gutter="0"/>)",
      R"(<w:pgSz w:w="12240" w:h="15840"/>)");
  EXPECT_FALSE(apply_margins(*o.doc, page_of({{"font_size_pt", 12}})));
  EXPECT_FALSE(apply_margins(*o.doc, page_of({{"margin_top_in", core::Value()}})));
  EXPECT_TRUE(apply_margins(*o.doc, page_of({{"margin_top_in", 1.0}, {"margin_left_in", "1"}})));
  auto sections = o.doc->sections();
  EXPECT_EQ(
      xml_at(sections[0].element(), {"w:pgMar"}),
      R"(<w:pgMar w:top="1440" w:bottom="1440" w:left="1440" w:right="1800" w:header="720" w:footer="720" w:gutter="0"/>)");
  // A section without w:pgMar gets one holding only what was written, after w:pgSz.
  EXPECT_EQ(xml_at(sections[1].element(), {"w:pgMar"}), R"(<w:pgMar w:top="1440" w:left="1440"/>)");
  EXPECT_FALSE(apply_margins(*o.doc, page_of({{"margin_top_in", 1.0}, {"margin_left_in", "1"}})));
  // 1.18 in cannot be held exactly: written once as 1699 twips.
  EXPECT_TRUE(apply_margins(*o.doc, page_of({{"margin_right_in", 1.18}})));
  EXPECT_FALSE(apply_margins(*o.doc, page_of({{"margin_right_in", 1.18}})));
  EXPECT_THROW(apply_margins(*o.doc, page_of({{"margin_bottom_in", "wide"}})), core::ValueError);
}

// Under a target in columns the cover and the front-matter pages kept in their one column keep their
// margins as well, so their lines wrap and fill their pages as they did; without columns, or with no cover
// on a page of its own (one that shares its section with the front matter too), every section takes the
// target's margins.
TEST(Margins, ACoverAndFrontPagesKeptOutOfTheColumnsKeepTheirMargins) {
  const std::string narrow = R"(<w:pgMar w:top="1120" w:bottom="280" w:left="141" w:right="141"/>)";
  const std::string wanted = R"(<w:pgMar w:top="1080" w:bottom="280" w:left="907" w:right="141"/>)";
  const std::string long_text(300, 'x');
  const std::string text = body_paragraphs(long_text);
  const std::string cover = thesis_cover();
  const PageMap page = page_of({{"margin_top_in", 0.75}, {"margin_left_in", 0.63}});
  struct Case {
    const char* name;
    std::string body;
    bool keep_front;
    std::vector<std::string> margins;  // each section's, first to last
    bool cover_kept, front_kept;       // what the fix's line names as keeping its own
  } cases[] = {
      {"cover on a page of its own, columns ahead",
       cover + section_break(narrow) + text,
       true,
       {narrow, wanted},
       true,
       false},
      {"cover and a declaration page",
       cover + section_break(narrow) + p("Declaration") + p(long_text) + section_break(narrow) + text,
       true,
       {narrow, narrow, wanted},
       true,
       true},
      // A cover already at the target's margins kept nothing of its own: the line names no page.
      {"cover already at the target's margins",
       cover + section_break(wanted) + text,
       true,
       {wanted, wanted},
       false,
       false},
      {"cover on a page of its own, no columns",
       cover + section_break(narrow) + text,
       false,
       {wanted, wanted},
       false,
       false},
      {"no cover", p(long_text) + section_break(narrow) + text, true, {wanted, wanted}, false, false},
      // One section for the cover and the front matter: kept in one column, it takes the target's margins.
      {"cover and front matter in one section",
       cover + page_break() + p("Declaration") + p(long_text) + section_break(narrow) + text + text,
       true,
       {wanted, wanted},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocxBuilder b;
    b.body(c.body).sect_pr(narrow);
    auto o = open_built(b);
    MarginsKept kept;
    EXPECT_TRUE(apply_margins(*o.doc, page, c.keep_front, &kept));
    std::vector<std::string> margins;
    for (ooxml::Section& s : o.doc->sections()) margins.push_back(xml_at(s.element(), {"w:pgMar"}));
    EXPECT_EQ(margins, c.margins);
    EXPECT_EQ(kept.cover, c.cover_kept);
    EXPECT_EQ(kept.front_pages, c.front_kept);
    EXPECT_FALSE(apply_margins(*o.doc, page, c.keep_front));
  }
}

TEST(HeaderDistance, WrittenWhereItDiffersAndNoNumberChangesNothing) {
  auto o =
      two_sections(R"(<w:pgMar w:top="1440" w:header="720"/>)", R"(<w:pgMar w:top="1440" w:header="851"/>)");
  EXPECT_FALSE(apply_header_distance(*o.doc, page_of({{"header_distance_in", "half"}})));
  EXPECT_FALSE(apply_header_distance(*o.doc, PageMap{}));
  EXPECT_TRUE(apply_header_distance(*o.doc, page_of({{"header_distance_in", 0.5}})));
  EXPECT_EQ(xml_at(o.doc->sections()[1].element(), {"w:pgMar"}), R"(<w:pgMar w:top="1440" w:header="720"/>)");
  EXPECT_FALSE(apply_header_distance(*o.doc, page_of({{"header_distance_in", 0.5}})));
}

TEST(PaperSize, ExactIsoSizesOrientationKeptAndPaperCodeDropped) {
  struct Case {
    const char* pg_sz;
    const char* paper;
    bool changed;
    const char* after;
  } cases[] = {
      {R"(<w:pgSz w:w="12240" w:h="15840" w:code="1"/>)", "A4", true, R"(<w:pgSz w:w="11906" w:h="16838"/>)"},
      {R"(<w:pgSz w:w="15840" w:h="12240" w:orient="landscape"/>)", "A4", true,
       R"(<w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>)"},
      // Within the reader's tolerance of A4 already: left alone.
      {R"(<w:pgSz w:w="11909" w:h="16834" w:code="9"/>)", "A4", false,
       R"(<w:pgSz w:w="11909" w:h="16834" w:code="9"/>)"},
      {R"(<w:pgSz w:w="11906" w:h="16838"/>)", "Letter", true, R"(<w:pgSz w:w="12240" w:h="15840"/>)"},
      {R"(<w:pgSz w:w="11906" w:h="16838"/>)", "A5", true, R"(<w:pgSz w:w="8391" w:h="11906"/>)"},
      {R"(<w:pgSz w:w="12240"/>)", "Legal", true,
       R"(<w:pgSz w:w="12240" w:h="20160"/>)"},  // a missing side: portrait
      {"", "Letter", true, R"(<w:pgSz w:w="12240" w:h="15840"/>)"},
      {R"(<w:pgSz w:w="12240" w:h="15840"/>)", "a4", false, R"(<w:pgSz w:w="12240" w:h="15840"/>)"},
      {R"(<w:pgSz w:w="12240" w:h="15840"/>)", "", false, R"(<w:pgSz w:w="12240" w:h="15840"/>)"},
  };
  for (const Case& c : cases) {
    DocxBuilder b;
    b.body(p("x")).sect_pr(std::string(c.pg_sz) + R"(<w:pgMar w:top="1440"/>)");
    auto o = open_built(b);
    TargetProfile t;
    t.paper_size = c.paper;
    EXPECT_EQ(apply_paper_size(*o.doc, t), c.changed) << c.pg_sz << " " << c.paper;
    EXPECT_EQ(xml_at(o.doc->sections()[0].element(), {"w:pgSz"}), c.after) << c.pg_sz << " " << c.paper;
    EXPECT_FALSE(apply_paper_size(*o.doc, t)) << c.pg_sz << " " << c.paper;
  }
}

TEST(Columns, CountGapAndPlace) {
  struct Case {
    const char* sect;
    std::int64_t n;
    bool changed;
    const char* cols;
  } cases[] = {
      {R"(<w:docGrid w:linePitch="360"/>)", 2, true, R"(<w:cols w:num="2" w:space="425"/>)"},
      {R"(<w:titlePg/><w:docGrid w:linePitch="360"/>)", 2, true, R"(<w:cols w:num="2" w:space="425"/>)"},
      {R"(<w:cols w:num="2" w:space="720"/>)", 2, false, R"(<w:cols w:num="2" w:space="720"/>)"},
      {R"(<w:cols w:num="2"/>)", 2, true, R"(<w:cols w:num="2" w:space="425"/>)"},
      {R"(<w:cols w:num="2" w:space="425"/>)", 1, true, R"(<w:cols w:space="425"/>)"},
      {"", 1, false, "<w:cols/>"},
      {R"(<w:cols w:num="3"/>)", 0, true, "<w:cols/>"},
      {R"(<w:cols w:num="x"/>)", -4, false, R"(<w:cols w:num="x"/>)"},  // unreadable counts as one
  };
  for (const Case& c : cases) {
    DocxBuilder b;
    b.body(p("x")).sect_pr(c.sect);
    auto o = open_built(b);
    TargetProfile t;
    t.columns = c.n;
    EXPECT_EQ(apply_columns(*o.doc, t), c.changed) << c.sect;
    xmlNode* s = o.doc->sections()[0].element();
    EXPECT_EQ(xml_at(s, {"w:cols"}), c.cols) << c.sect;
    // w:cols sits before w:titlePg and w:docGrid.
    xmlNode* next = ooxml::xml::next_element(ooxml::xml::first_child(s, "w:cols"));
    EXPECT_TRUE(next == nullptr || ooxml::xml::is(next, "w:titlePg") || ooxml::xml::is(next, "w:docGrid"))
        << c.sect;
    EXPECT_FALSE(apply_columns(*o.doc, t)) << c.sect;
  }
  TargetProfile none;
  DocxBuilder b;
  b.body(p("x"));
  auto o = open_built(b);
  EXPECT_FALSE(apply_columns(*o.doc, none));
}

// The sections of the title and author blocks, ahead of the first heading or body-length paragraph, keep
// their own columns; a section of blank lines only and every section from the body on take the target's.
TEST(Columns, TitleAndAuthorSectionsKeepTheirOwn) {
  const std::string three = R"(<w:type w:val="continuous"/><w:cols w:num="3"/>)";
  const std::string long_text(300, 'x');
  DocxBuilder b;
  b.body(p("A Title") + section_break("") + p("Ann Author") + p("Bo Author") + section_break(three) + p("") +
         p(" ") + section_break(three) + p(long_text) + section_break(three) + p("Short after the body") +
         section_break(three) + p("body"))
      .sect_pr("");
  auto o = open_built(b);
  TargetProfile t;
  t.columns = 2;
  EXPECT_TRUE(apply_columns(*o.doc, t));
  std::vector<std::string> cols;
  for (ooxml::Section& s : o.doc->sections()) cols.push_back(xml_at(s.element(), {"w:cols"}));
  const std::string two = R"(<w:cols w:num="2" w:space="425"/>)";
  EXPECT_EQ(cols, (std::vector<std::string>{"<none>", R"(<w:cols w:num="3"/>)", two, two, two, two}));
  EXPECT_FALSE(apply_columns(*o.doc, t));

  // Short lines in a section of one column ahead of the first heading, or a body of short lines only: no
  // title block laid out in columns, every section takes the target's.
  for (const std::string& body : {p("Short line") + section_break("") + tess::testing::heading(1, "Intro"),
                                  p("Short line") + section_break(three) + p("Another short line")}) {
    DocxBuilder plain;
    plain.body(body).sect_pr("");
    auto po = open_built(plain);
    EXPECT_TRUE(apply_columns(*po.doc, t));
    for (ooxml::Section& s : po.doc->sections()) EXPECT_EQ(xml_at(s.element(), {"w:cols"}), two) << body;
  }
}

// A cover or title page printed on a page of its own keeps its single column, so its lines stay on page 1
// and nothing of page 2 comes up beside them: in a section of its own that section alone, in a section it
// shares with the text and fills up to the page's end the whole paper. A page break ending the cover keeps
// page 2 off it in columns too, and a title block that the text follows on page 1 is no such page.
TEST(Columns, ACoverOnAPageOfItsOwnKeepsItsColumns) {
  const std::string long_text(300, 'x');
  const std::string text = body_paragraphs(long_text);
  std::string empty_lines;
  for (int i = 0; i < 60; ++i) empty_lines += p("");
  const std::string cover = thesis_cover();
  const std::string two = R"(<w:cols w:num="2" w:space="425"/>)";
  struct Case {
    const char* name;
    std::string body;
    bool changed;
    std::vector<std::string> cols;  // each section's, first to last
  } cases[] = {
      {"own section before a new page",
       cover + tess::testing::table({{"Supervisor", "Dr. B"}}) + section_break("") + text,
       true,
       {"<none>", two}},
      {"own section, a page break inside it",
       cover + page_break() + p("Declaration") + section_break("") + text,
       true,
       {"<none>", two}},
      {"shares its section, ended by a page break", cover + page_break() + p(long_text), true, {two}},
      {"shares its section, empty lines fill the page",
       cover + empty_lines + p(long_text),
       false,
       {"<none>"}},
      {"shares its section, filled as Word last laid it out",
       cover + "<w:p><w:r><w:lastRenderedPageBreak/><w:t>" + long_text + "</w:t></w:r></w:p>",
       false,
       {"<none>"}},
      {"title block the text follows", cover + p(long_text) + page_break() + p(long_text), true, {two}},
      {"a cover section holding most of the paper is its body",
       cover + section_break("") + p(long_text),
       true,
       {two, two}},
      {"one line alone before a new page", p("Draft") + section_break("") + p(long_text), true, {two, two}},
  };
  for (const Case& c : cases) {
    const auto [changed, cols] = two_columns_on(c.body, c.name);
    EXPECT_EQ(changed, c.changed) << c.name;
    EXPECT_EQ(cols, c.cols) << c.name;
  }
}

// The front-matter pages that follow a cover, each opening a page with its label (and the sections that go
// on from them without a new page), print in one column as they did: columns would break their lines inside
// words. The first section that opens otherwise ends them; a label past the chapters, or on the section that
// holds most of the paper, is text like any other.
TEST(Columns, FrontMatterPagesAfterTheCoverKeepTheirColumns) {
  const std::string long_text(300, 'x');
  const std::string text = body_paragraphs(long_text);
  const std::string cover = thesis_cover();
  const std::string page = section_break("");
  const std::string goes_on = section_break(R"(<w:type w:val="continuous"/>)");
  const std::string signed_in_two = section_break(R"(<w:type w:val="continuous"/><w:cols w:num="2"/>)");
  const std::string two = R"(<w:cols w:num="2" w:space="425"/>)";
  const std::string own_two = R"(<w:cols w:num="2"/>)";
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> cols;  // each section's, first to last
  } cases[] = {
      {"declaration, certificate with its signatures, contents over two sections",
       cover + page + p("DECLARATION") + p(long_text) + page + p("CERTIFICATE") + p(long_text) + page +
           p("Dr. B") + p("Date:") + signed_in_two + p("TABLE OF CONTENTS\tPage No.") + page +
           p("1 Introduction\t1") + goes_on + p("List of Figures") + page + p("CHAPTER 1") + text,
       {"<none>", "<none>", "<none>", own_two, "<none>", "<none>", "<none>", two}},
      {"a chapter ends them",
       cover + page + p("Abstract") + p(long_text) + page + p("CHAPTER 1") + p(long_text) + page +
           p("Acknowledgements") + p(long_text) + page + text,
       {"<none>", "<none>", two, two, two}},
      {"a section going on from one that is no front-matter page",
       cover + page + p("Preface") + p(long_text) + page + p("Introduction") + page + p("Contents") +
           goes_on + text,
       {"<none>", "<none>", two, two, two}},
      {"a run-in label is a paragraph of text",
       cover + page + p("Abstract: " + long_text) + page + text,
       {"<none>", two, two}},
      {"the section holding most of the paper", cover + page + p("Contents") + text, {"<none>", two}},
      {"cover and front matter in one section, page breaks between them",
       cover + page_break() + p("Declaration") + p(long_text) + page_break() + p("Contents") + page +
           p("1 Introduction\t1") + goes_on + text + text,
       {"<none>", "<none>", two}},
      {"a page break ends the cover, text follows it in its section",
       cover + page_break() + p(long_text) + page + text,
       {two, two}},
  };
  for (const Case& c : cases) {
    const auto [changed, cols] = two_columns_on(c.body, c.name);
    EXPECT_TRUE(changed) << c.name;
    EXPECT_EQ(cols, c.cols) << c.name;
  }
}

// A paragraph that anchors a text box placed across from `from` ("page", "column", ...), as a table's words
// stand over its grid in a paper converted from print.
std::string boxed_words(const std::string& from) {
  return "<w:p><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
         "relativeHeight=\"1\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
         "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"" +
         from +
         "\"><wp:posOffset>1970992</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
         "<wp:posOffset>798292</wp:posOffset></wp:positionV><wp:extent cx=\"1541145\" cy=\"3341370\"/>"
         "<wp:wrapNone/><wp:docPr id=\"26\" name=\"Textbox 26\"/><a:graphic><a:graphicData "
         "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp "
         "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
         "<wps:cNvSpPr txBox=\"1\"/><wps:spPr/><wps:txbx><w:txbxContent>" +
         p("Tool / Library") + p("Python 3.10") +
         "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor>"
         "</w:drawing></w:r><w:r><w:t>Tools and technologies used</w:t></w:r></w:p>";
}

// A table whose words stand in text boxes placed from the page's edge over its empty grid keeps its page's
// columns and margins, where it has pages of its own: the boxes stay where the page puts them while the grid
// would flow into a narrower column, and the two would part. Placed from the column, sharing a page with the
// text, or among paragraphs of text, the pages take the target's.
TEST(Columns, PagesDrawnInTextBoxesKeepTheirColumnsAndMargins) {
  const std::string long_text(300, 'x');
  const std::string text = body_paragraphs(long_text);
  const std::string narrow = R"(<w:pgMar w:top="1100" w:bottom="280" w:left="141" w:right="141"/>)";
  const std::string wanted = R"(<w:pgMar w:top="1100" w:bottom="280" w:left="907" w:right="141"/>)";
  const std::string page = section_break(narrow);
  const std::string goes_on = section_break(R"(<w:type w:val="continuous"/>)" + narrow);
  const std::string grid = tess::testing::table({{"", ""}, {"", ""}, {"", ""}});
  const std::string two = R"(<w:cols w:num="2" w:space="425"/>)";
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> cols;  // each section's, first to last
    std::string drawn_margins;      // the drawn table's section's after the margins step
    bool drawn_kept;
  } cases[] = {
      {"pages of its own",
       text + page + p("TABLE III") + boxed_words("page") + grid + page + text,
       {two, "<none>", two},
       narrow,
       true},
      {"boxes placed from the column",
       text + page + p("TABLE III") + boxed_words("column") + grid + page + text,
       {two, two, two},
       wanted,
       false},
      {"sharing its last page with the text",
       text + page + p("TABLE III") + boxed_words("page") + grid + goes_on + text,
       {two, two, two},
       wanted,
       false},
      {"among paragraphs of text",
       text + page + p(long_text) + boxed_words("page") + grid + page + text,
       {two, two, two},
       wanted,
       false},
      {"boxes without a table",
       text + page + p("TABLE III") + boxed_words("page") + page + text,
       {two, two, two},
       wanted,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [changed, cols] = two_columns_on(c.body, c.name);
    EXPECT_TRUE(changed);
    EXPECT_EQ(cols, c.cols);
    DocxBuilder b;
    b.body(c.body).sect_pr(narrow);
    auto o = open_built(b);
    MarginsKept kept;
    apply_margins(*o.doc, page_of({{"margin_left_in", 0.63}}), true, &kept);
    EXPECT_EQ(xml_at(o.doc->sections()[1].element(), {"w:pgMar"}), c.drawn_margins);
    EXPECT_EQ(kept.drawn_pages, c.drawn_kept);
    EXPECT_FALSE(kept.cover || kept.front_pages);
  }
}

TEST(PageSetup, ABodyWithoutSectionsChangesNothing) {
  DocxBuilder b;
  b.body(p("x")).no_sect_pr();
  auto o = open_built(b);
  TargetProfile t;
  t.paper_size = "A4";
  t.columns = 2;
  EXPECT_FALSE(apply_margins(*o.doc, page_of({{"margin_top_in", 1}})));
  EXPECT_FALSE(apply_header_distance(*o.doc, page_of({{"header_distance_in", 0.5}})));
  EXPECT_FALSE(apply_paper_size(*o.doc, t));
  EXPECT_FALSE(apply_columns(*o.doc, t));
}

}  // namespace
}  // namespace tess::engine::fixer
