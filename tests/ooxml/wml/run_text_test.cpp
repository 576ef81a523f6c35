/*
 * Checks how a leading mark such as "1. " is cut from a paragraph and how a new one is put in
 * front. Each test parses a WordprocessingML fragment, wraps its root in a Paragraph or Run, makes
 * the call and compares the result as text, child names or serialized XML. The wrappers work on
 * the parsed tree itself, so a change made through a Paragraph shows when the root is serialized
 * again.
 */
#include "ooxml/wml/run_text.hpp"

#include <gtest/gtest.h>

#include "../xml/xml_fixture.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::ooxml {
namespace {

using tess::testing::child_names;
using tess::testing::parse_fragment;
using tess::testing::root;
using tess::testing::to_xml;

// A run is plain when it has no children besides w:rPr and w:t, so an empty run counts as plain. A
// lone page break hint or even an XML comment beside the text is enough to make it not plain.
TEST(PlainRun, OnlyTextBesidesProperties) {
  struct Case {
    const char* run;
    bool plain;
  } cases[] = {
      {"<w:r/>", true},
      {"<w:r><w:rPr><w:b/></w:rPr></w:r>", true},
      {"<w:r><w:rPr><w:b/></w:rPr><w:t>a</w:t><w:t>b</w:t></w:r>", true},
      {"<w:r><w:t>a</w:t><w:tab/></w:r>", false},
      {"<w:r><w:br/></w:r>", false},
      {"<w:r><w:lastRenderedPageBreak/><w:t>a</w:t></w:r>", false},
      {"<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>", false},
      {"<w:r><w:t>a</w:t><!-- note --></w:r>", false},
  };
  for (const Case& c : cases) {
    auto d = parse_fragment(c.run);
    EXPECT_EQ(is_plain_run(ooxml::Run(root(d))), c.plain) << c.run;
  }
}

// One call of drop_leading_chars: n is the number of code points to cut and ok the expected return
// value. In the refused cases text_after repeats the text the paragraph had at the start.
struct DropCase {
  const char* name;
  const char* para;
  std::int64_t n;
  bool ok;
  const char* text_after;  // the paragraph text afterwards
};

TEST(DropLeadingChars, CutsPlainRunsOrChangesNothing) {
  // In the code point case three full-width characters and two spaces make 5 code points but 11
  // bytes, so counting bytes would cut in the wrong place. In the last case the first run alone
  // could be cut, yet it must stay whole because the second run holds a tab.
  const DropCase cases[] = {
      {"zero", "<w:p><w:r><w:t>1. A</w:t></w:r></w:p>", 0, true, "1. A"},
      {"negative", "<w:p><w:r><w:t>1. A</w:t></w:r></w:p>", -1, false, "1. A"},
      {"one run", "<w:p><w:r><w:t>1. Author</w:t></w:r></w:p>", 3, true, "Author"},
      {"mark split over two runs",
       "<w:p><w:r><w:t>1</w:t></w:r><w:r><w:t xml:space=\"preserve\">. Author</w:t></w:r></w:p>", 3, true,
       "Author"},
      {"empty runs and empty links passed over",
       "<w:p><w:r/><w:hyperlink><w:r><w:t></w:t></w:r></w:hyperlink><w:r><w:t>[1] X</w:t></w:r></w:p>", 4,
       true, "X"},
      {"code points, not bytes", "<w:p><w:r><w:t>（١）  作者</w:t></w:r></w:p>", 5, true, "作者"},
      {"later non-plain runs untouched",
       "<w:p><w:r><w:t xml:space=\"preserve\">1. </w:t></w:r><w:r><w:drawing/></w:r></w:p>", 3, true, ""},
      {"mark in a link", "<w:p><w:hyperlink><w:r><w:t>1. Author</w:t></w:r></w:hyperlink></w:p>", 3, false,
       "1. Author"},
      {"tab after the mark", "<w:p><w:r><w:t>1.</w:t><w:tab/><w:t>Author</w:t></w:r></w:p>", 3, false,
       "1.\tAuthor"},
      {"drawing ahead of the mark", "<w:p><w:r><w:drawing/></w:r><w:r><w:t>1. Author</w:t></w:r></w:p>", 3,
       false, "1. Author"},
      {"field character ahead, even without text",
       "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:t>1. A</w:t></w:r></w:p>", 3, false,
       "1. A"},
      {"not enough text", "<w:p><w:r><w:t>1.</w:t></w:r></w:p>", 3, false, "1."},
      {"first run checked before the second fails",
       "<w:p><w:r><w:t>1</w:t></w:r><w:r><w:t>.</w:t><w:tab/></w:r></w:p>", 3, false, "1.\t"},
  };
  for (const DropCase& c : cases) {
    auto d = parse_fragment(c.para);
    Paragraph p(root(d));
    // The cut edits the tree in place, so the snapshot has to be taken before the call.
    const std::string before = to_xml(root(d));
    EXPECT_EQ(drop_leading_chars(p, c.n), c.ok) << c.name;
    EXPECT_EQ(p.text(), c.text_after) << c.name;
    if (!c.ok) {
      // The text alone would not show a removed empty run or a changed attribute, so a refused cut
      // is compared as XML.
      EXPECT_EQ(to_xml(root(d)), before) << c.name << ": a refused cut leaves the paragraph as it was";
    }
  }
}

TEST(DropLeadingChars, CutRunsKeepTheirPropertiesAndPlace) {
  auto d = parse_fragment(
      "<w:p><w:pPr><w:ind w:left=\"720\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"r1\"/>"
      "<w:r><w:rPr><w:b/></w:rPr><w:t>1</w:t></w:r>"
      "<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">.  Author  </w:t></w:r>"
      "<w:r><w:t>rest</w:t></w:r></w:p>");
  Paragraph p(root(d));
  // The four code points are "1" from the first run and a full stop with two spaces from the
  // second.
  ASSERT_TRUE(drop_leading_chars(p, 4));
  EXPECT_EQ(child_names(root(d)), "pPr,bookmarkStart,r,r,r");
  const auto runs = p.runs();
  // A run cut down to nothing loses its w:t but stays in the paragraph with its properties.
  EXPECT_EQ(to_xml(runs[0].element()), "<w:r><w:rPr><w:b/></w:rPr></w:r>");
  // The text still ends in spaces, so xml:space="preserve" has to survive the cut.
  EXPECT_EQ(to_xml(runs[1].element()),
            "<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">Author  </w:t></w:r>");
  // The cut ended in the run before, so this one gains no attribute.
  EXPECT_EQ(to_xml(runs[2].element()), "<w:r><w:t>rest</w:t></w:r>");
}

// The format comes from the run holding "Author". The run inside the link, the one with only a
// comment reference and the one with only spaces are all passed over as sources.
TEST(InsertPrefixRun, GoesRightAfterTheParagraphPropertiesWithTheFirstTextRunsFormat) {
  auto d = parse_fragment(
      "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"r1\"/>"
      "<w:hyperlink r:id=\"rId5\"><w:r><w:t>link</w:t></w:r></w:hyperlink>"
      "<w:r><w:rPr><w:b/></w:rPr><w:commentReference w:id=\"3\"/></w:r>"
      "<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">  </w:t></w:r>"
      "<w:r><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\"/><w:b/><w:sz "
      "w:val=\"24\"/>"
      "</w:rPr><w:t>Author</w:t></w:r></w:p>");
  Paragraph p(root(d));
  ASSERT_TRUE(insert_prefix_run(p, "[1] "));
  EXPECT_EQ(child_names(root(d)), "pPr,r,bookmarkStart,hyperlink,r,r,r");
  // The new run stands ahead of the bookmark and the link, so it is the first of the paragraph's
  // runs.
  const ooxml::Run added = p.runs().front();
  EXPECT_EQ(to_xml(added.element()),
            "<w:r><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\"/><w:b/>"
            "<w:sz w:val=\"24\"/></w:rPr><w:t xml:space=\"preserve\">[1] </w:t></w:r>");
  // A copy, not shared: changing the source leaves the new run alone.
  xml::remove(xml::first_child(p.runs().back().properties().element(), "w:b"));
  EXPECT_TRUE(added.properties().bold());
  EXPECT_EQ(p.text(), "[1] link  Author");
}

// The runs of the first fragment are bold and italic, but one has no text and the other only a
// space, so neither lends its format.
TEST(InsertPrefixRun, NoTextRunLeavesTheNewRunUnformatted) {
  for (const char* para : {
           "<w:p><w:r><w:rPr><w:b/></w:rPr><w:commentReference w:id=\"1\"/></w:r>"
           "<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\"> </w:t></w:r></w:p>",
           "<w:p/>",
           "<w:p><w:r><w:t>Author</w:t></w:r></w:p>",  // the source has no properties
       }) {
    auto d = parse_fragment(para);
    Paragraph p(root(d));
    ASSERT_TRUE(insert_prefix_run(p, "[2] "));
    EXPECT_EQ(to_xml(p.runs().front().element()), "<w:r><w:t xml:space=\"preserve\">[2] </w:t></w:r>")
        << para;
  }
  // An empty w:rPr on the source is copied as it stands, whereas a source without one gives a new
  // run without one.
  auto d = parse_fragment("<w:p><w:r><w:rPr/><w:t>Author</w:t></w:r></w:p>");
  Paragraph p(root(d));
  ASSERT_TRUE(insert_prefix_run(p, "[3] "));
  EXPECT_EQ(to_xml(p.runs().front().element()), "<w:r><w:rPr/><w:t xml:space=\"preserve\">[3] </w:t></w:r>");
}

}  // namespace
}  // namespace tess::ooxml
