/*
 * Checks how page setup is read: paper names from sizes in inches, lengths from raw attribute
 * strings, column counts, and the section that holds the body of a paper. The measure tests feed
 * plain values in tables, while the section tests build a small document, load it and query its
 * sections. Readers of section properties are also given a null node, which has to yield a default
 * or an empty result. The last two tests count the blocks of each section and check which one is
 * chosen from those counts.
 */
#include "engine/reader/front/section_layout.hpp"

#include <gtest/gtest.h>

#include "engine/checker/page_setup_checks.hpp"
#include "front_fixture.hpp"

namespace tess::engine::reader {

using checker::describe_paper_size;
namespace {

using namespace tess::testing;
using test::load;

TEST(PaperSize, KnownPapersWithinTheTolerance) {
  struct Case {
    std::optional<double> w, h;
    std::optional<std::string> name;
  };
  // Orientation does not matter: 11.0 x 8.5 is Letter just as 8.5 x 11.0 is. For the Letter
  // height, 11.05 still matches and 11.06 no longer does. A missing side gives no name.
  const Case cases[] = {
      {11.0, 8.5, "Letter"},     {8.2681, 11.6931, "A4"},    {8.5, 11.05, "Letter"},
      {8.5, 11.1, std::nullopt}, {8.5, 11.06, std::nullopt}, {8.21, 11.69, "A4"},
      {8.5, 14.0, "Legal"},      {8.27, 5.83, "A5"},         {std::nullopt, 11.0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(identify_paper_size(c.w, c.h), c.name) << c.w.value_or(-1) << " x " << c.h.value_or(-1);
  EXPECT_EQ(describe_paper_size(8.5, 11.1), "non-standard (8.50 x 11.10 in)");
  EXPECT_EQ(describe_paper_size(9, 7), "non-standard (9.00 x 7.00 in)");
  EXPECT_EQ(describe_paper_size(std::nullopt, 7), "unknown");
  // The shorter side comes first in the pair, whichever way round the page was given.
  EXPECT_EQ(normalize_paper_dims(11.0, 8.5), (std::pair<double, double>{8.5, 11.0}));
  EXPECT_EQ(normalize_paper_dims("11", "8.5"), (std::pair<double, double>{8.5, 11.0}));
  // Text that is no number throws here, whereas a section with such a width merely has no paper
  // size.
  EXPECT_THROW(normalize_paper_dims("11", "wide"), core::ValueError);
}

TEST(SectionMeasures, TwipsPointsAndInches) {
  struct Case {
    std::optional<std::string_view> raw;
    std::optional<double> want;
  };
  // A bare number is in twips, 1440 to the inch, and the result is rounded to four decimals: 1000
  // / 1440 = 0.69444 gives 0.6944. Points are divided by 72, so 54pt gives 0.75. Dropping the
  // fraction of a twip matters: 1417.32 / 1440 would round to 0.9843, but 1417 / 1440 gives 0.984.
  const Case cases[] = {{"1440", 1.0},
                        {" 720 ", 0.5},
                        {"1000", 0.6944},
                        {"1417.3228346456694", 0.984},  // whole twips first, as its 1417 twin
                        {"1417", 0.984},
                        {"54pt", 0.75},
                        {"54PT", 0.75},
                        {"0.5in", 0.5},
                        {"2.54cm", std::nullopt},
                        {"", std::nullopt},
                        {std::nullopt, std::nullopt},
                        {"-720", -0.5},
                        {"nan", std::nullopt}};
  // The doubles are compared exactly, so a change in the rounding fails here.
  for (const Case& c : cases) EXPECT_EQ(twips_to_inch(c.raw), c.want) << c.raw.value_or("<none>");
}

TEST(SectionMeasures, ColumnsReadAsWholeNumbersAtLeastOne) {
  const std::pair<const char*, int> cases[] = {{"<w:cols w:num=\"2\"/>", 2},
                                               {"<w:cols w:num=\"0\"/>", 1},
                                               {"<w:cols w:num=\"-1\"/>", 1},
                                               {"<w:cols w:num=\"2.0\"/>", 1},
                                               {"<w:cols w:num=\"two\"/>", 1},
                                               {"<w:cols/>", 1},
                                               {"", 1},
                                               {"<w:cols w:num=\" 3 \"/>", 3}};
  for (const auto& [cols, want] : cases) {
    DocxBuilder b;
    // The page size is there in each case, so the empty case tests section properties that lack a
    // columns element.
    b.body(p("x")).sect_pr(std::string("<w:pgSz w:w=\"12240\" w:h=\"15840\"/>") + cols);
    auto l = load(b);
    const auto sections = l.doc->sections();
    ASSERT_EQ(sections.size(), 1u);
    // The section and its raw element must give the same count, fallback to 1 included.
    EXPECT_EQ(section_columns(sections[0]), want) << cols;
    EXPECT_EQ(sect_columns(sections[0].element()), want) << cols;
  }
  EXPECT_EQ(sect_columns(nullptr), 1);
}

TEST(SectionMeasures, PaperOfASectionAndItsAttributes) {
  DocxBuilder b;
  b.body(p("x")).sect_pr(
      "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:bottom=\"54pt\" w:left=\"720\" "
      "w:right=\"720\"/>");
  auto l = load(b);
  const auto sec = l.doc->sections().at(0);
  EXPECT_EQ(section_paper_size(sec), "A4");
  auto attrs = sect_attr(sec.element(), "w:pgMar");
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(attrs.size(), 4u);
  // Attributes keep their document order, lose the namespace prefix and hold the raw text, unit
  // included.
  EXPECT_EQ(attrs[1], (std::pair<std::string, std::string>{"bottom", "54pt"}));
  EXPECT_EQ(twips_to_inch(attrs[1].second), 0.75);
  EXPECT_TRUE(sect_attr(sec.element(), "w:cols").empty());
  EXPECT_TRUE(sect_attr(nullptr, "w:pgSz").empty());

  DocxBuilder odd;
  odd.body(p("x")).sect_pr("<w:pgSz w:w=\"wide\" w:h=\"15840\"/>");
  auto lo = load(odd);
  EXPECT_EQ(section_paper_size(lo.doc->sections().at(0)), std::nullopt);
}

TEST(BodySections, BlocksPerSectionAndTheBodySection) {
  {
    DocxBuilder b;
    // The paragraph carrying the break counts in the section it ends: p1 and the break make 2, the
    // table as one block and p3 make 2.
    b.body(p("p1") + section_break("<w:cols w:num=\"1\"/>") + table({{"a"}}) + p("p3"));
    auto l = load(b);
    auto entries = body_sections(*l.doc);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].blocks, 2);
    EXPECT_EQ(entries[1].blocks, 2);
    EXPECT_EQ(body_section(*l.doc), l.doc->final_section_properties());  // tie: the later one
  }
  {
    // An empty body still has its final section, with 0 blocks, but no section is chosen as the
    // body.
    DocxBuilder b;
    auto l = load(b);
    ASSERT_EQ(body_sections(*l.doc).size(), 1u);
    EXPECT_EQ(body_sections(*l.doc)[0].blocks, 0);
    EXPECT_EQ(body_section(*l.doc), nullptr);
  }
  {
    DocxBuilder b;
    // Without section properties there are no entries at all, even though the body has a
    // paragraph.
    b.body(p("x")).no_sect_pr();
    auto l = load(b);
    EXPECT_TRUE(body_sections(*l.doc).empty());
    EXPECT_EQ(body_section(*l.doc), nullptr);
  }
}

// The section with the most blocks wins, not the first or the last: the counts are 2 + 1 = 3, 1 +
// 1 = 2, 2 + 39 + 1 = 42 and 1, each break paragraph included.
TEST(BodySections, ConferenceTemplateChoosesTheTwoColumnBody) {
  std::string body;
  for (int i = 0; i < 2; ++i) body += p("title");
  body += section_break("<w:pgMar w:top=\"540\"/><w:cols w:num=\"1\"/>", "");
  body += p("author") + section_break("<w:cols w:num=\"3\"/>");
  // Paragraphs inside a body-level content control are blocks in its place.
  body += "<w:sdt><w:sdtContent>" + p("in control") + p("in control") + "</w:sdtContent></w:sdt>";
  for (int i = 0; i < 39; ++i) body += p("body text");
  body += section_break("<w:pgMar w:top=\"1080\"/><w:cols w:num=\"2\"/>");
  DocxBuilder b;
  b.body(body + p("tail")).sect_pr("<w:cols w:num=\"1\"/>");
  auto l = load(b);
  auto entries = body_sections(*l.doc);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].blocks, 3);
  EXPECT_EQ(entries[1].blocks, 2);
  EXPECT_EQ(entries[2].blocks, 42);
  EXPECT_EQ(entries[3].blocks, 1);
  xmlNode* chosen = body_section(*l.doc);
  // Compares node identity, which works because both calls read the same loaded document.
  ASSERT_EQ(chosen, entries[2].sect_pr);
  EXPECT_EQ(sect_columns(chosen), 2);
}

}  // namespace
}  // namespace tess::engine::reader
