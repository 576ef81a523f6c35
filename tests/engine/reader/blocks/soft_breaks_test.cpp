/*
 * Checks the splitting of a paragraph at its soft line breaks into one paragraph per line. Most
 * tests parse a fragment into a Body, split it in place and compare the tree with the compact text
 * that shape() draws, so a lost, doubled or misplaced node shows up as a changed string. The split
 * returns how many paragraphs it added, not how many pieces there are. The last test loads whole
 * documents instead, because there the spacing has to be resolved through styles and document
 * defaults.
 */
#include "engine/reader/blocks/soft_breaks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "engine/reader/format/format_fixture.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/parse.hpp"

namespace tess::engine::reader {
namespace {

namespace x = ooxml::xml;

// The fragments use the w: prefix without declaring it, so the body wrapped around them binds it
// to this namespace.
constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A body parsed from a fragment of its children.
struct Body {
  explicit Body(const std::string& children)
      : doc(ooxml::parse_xml(std::string("<w:body xmlns:w=\"") + kW + "\">" + children + "</w:body>",
                             "test")) {}
  // The node belongs to doc, so it must not be used once the Body is gone.
  xmlNode* root() const { return xmlDocGetRootElement(doc.get()); }
  // The list is a snapshot. Paragraphs added by a later split are not in it, so call this again
  // after splitting.
  std::vector<xmlNode*> paragraphs() const { return x::children(root(), "w:p"); }
  ooxml::XmlDocPtr doc;
};

// A compact picture of a tree: local names, w:t texts in quotes, attributes in brackets, children in
// parentheses.
std::string shape(const xmlNode* n) {
  // Names are drawn without their prefix, so w:p appears as "p".
  std::string s(x::local_name(n));
  for (const xmlAttr* a = n->properties; a != nullptr; a = a->next) {
    // libxml2 returns a newly allocated string here, which the caller has to release. It is freed
    // below, once its text has been copied into s.
    xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
    s += core::concat(
        {"[", reinterpret_cast<const char*>(a->name), "=", reinterpret_cast<const char*>(v), "]"});
    xmlFree(v);
  }
  // A text element ends here with its content in quotes, so the child walk below does not see its
  // text node.
  if (x::is(n, "w:t")) return s + "'" + x::text(n) + "'";
  const auto kids = x::child_items(n);
  // A node without children gets no parentheses. An emptied paragraph is therefore expected as
  // plain "p".
  if (kids.empty()) return s;
  s += "(";
  for (std::size_t i = 0; i < kids.size(); ++i) {
    if (i) s += " ";
    // Elements recurse, while comments and processing instructions appear as a bare marker without
    // their content.
    s += kids[i]->type == XML_ELEMENT_NODE
             ? shape(kids[i])
             : std::string("#") + (kids[i]->type == XML_COMMENT_NODE ? "comment" : "pi");
  }
  return s + ")";
}

std::vector<std::string> shapes(const Body& b) {
  std::vector<std::string> out;
  for (const xmlNode* c : x::children(b.root())) out.push_back(shape(c));
  return out;
}

using Shapes = std::vector<std::string>;

TEST(SoftBreaks, WhatCountsAsASoftBreak) {
  Body b(R"(<w:p><w:r><w:cr/><w:br/><w:br w:type="textWrapping" w:clear="all"/><w:br w:type="page"/>)"
         R"(<w:br w:type="column"/><w:br w:type="other"/><w:t>x</w:t></w:r></w:p>)");
  const auto kids = x::children(x::first_child(b.paragraphs()[0], "w:r"));
  std::vector<bool> got;
  for (const xmlNode* k : kids) got.push_back(is_soft_break(k));
  // The first three are w:cr, a plain w:br and a textWrapping one, whose clear attribute makes no
  // difference. A break of an unrecognised type is no soft break, just like page and column
  // breaks.
  EXPECT_EQ(got, (std::vector<bool>{true, true, true, false, false, false, false}));
}

// The worked example: breaks in runs, a bookmark between runs, two breaks in a row and a page break that
// stays inside its piece.
TEST(SoftBreaks, SplitsAParagraphIntoLines) {
  Body b(
      R"(<w:p w:rsidR="00A1"><w:pPr><w:jc w:val="center"/></w:pPr>)"
      R"(<w:r w:rsidR="1"><w:rPr><w:b/></w:rPr><w:t>T1</w:t><w:br/></w:r>)"
      R"(<w:r w:rsidR="2"><w:t>T2</w:t></w:r><w:bookmarkStart w:id="0" w:name="b"/>)"
      R"(<w:r><w:rPr><w:i/></w:rPr><w:t>T3</w:t><w:br/><w:cr/><w:t>T4</w:t><w:br w:type="page"/></w:r></w:p>)"
      R"(<w:p><w:r><w:t>after</w:t></w:r></w:p>)");
  // Three breaks add three paragraphs, so this one becomes four. The paragraph that follows it in
  // the body is untouched.
  EXPECT_EQ(split_paragraph_on_soft_breaks(b.paragraphs()[0]), 3);
  // The first piece keeps the attributes of the original paragraph and the others have none. Runs
  // cut at a break lose theirs too, so rsidR=1 is gone, while the run with rsidR=2 moves whole and
  // keeps it. The two breaks in a row leave a piece with nothing but its copied properties.
  EXPECT_EQ(shapes(b),
            (Shapes{
                "p[rsidR=00A1](pPr(jc[val=center]) r(rPr(b) t'T1'))",
                "p(pPr(jc[val=center]) r[rsidR=2](t'T2') bookmarkStart[id=0][name=b] r(rPr(i) t'T3'))",
                "p(pPr(jc[val=center]))",
                "p(pPr(jc[val=center]) r(rPr(i) t'T4' br[type=page]))",
                "p(r(t'after'))",
            }));
  // The copies carry no namespace declarations of their own once they are in the tree.
  const std::string xml = ooxml::serialize_xml(b.doc.get());
  // The first and last match are at the same place only if the declaration occurs once, on the
  // body.
  EXPECT_EQ(xml.find("xmlns:w"), xml.rfind("xmlns:w")) << xml;
}

TEST(SoftBreaks, EdgeCasesOfOneParagraph) {
  struct Case {
    const char* name;
    const char* body;
    // The number of paragraphs added. With 0 the expected tree equals the input, including a
    // closing break that stays in its run.
    int added;
    Shapes after;
  };
  // Only a break with something printable after it, or with another break after it, starts a new
  // paragraph. For "a", break, break the first break splits and the second merely closes the new
  // piece, so one empty paragraph is added. In the spacing case, 100 before and 200 after over
  // three lines become 100/0, 0/0 and 0/200, and automatic space before is switched off from the
  // second line on, where it would otherwise override the zero.
  const Case cases[] = {
      {"no break: untouched",
       R"(<w:p w:rsidR="1"><w:r w:rsidR="2"><w:t>a</w:t></w:r></w:p>)",
       0,
       {"p[rsidR=1](r[rsidR=2](t'a'))"}},
      {"page and column breaks are no lines",
       R"(<w:p><w:r><w:t>a</w:t><w:br w:type="page"/><w:br w:type="column"/></w:r></w:p>)",
       0,
       {"p(r(t'a' br[type=page] br[type=column]))"}},
      {"break inside a hyperlink is not opened",
       R"(<w:p><w:hyperlink w:anchor="x"><w:r><w:t>a</w:t><w:br/><w:t>b</w:t></w:r></w:hyperlink></w:p>)",
       0,
       {"p(hyperlink[anchor=x](r(t'a' br t'b')))"}},
      {"break directly in the paragraph",
       R"(<w:p><w:r><w:t>a</w:t></w:r><w:br/><w:r><w:t>b</w:t></w:r></w:p>)",
       1,
       {"p(r(t'a'))", "p(r(t'b'))"}},
      {"a run that holds only a break",
       R"(<w:p><w:r><w:t>a</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:cr/></w:r><w:r><w:t>b</w:t></w:r></w:p>)",
       1,
       {"p(r(t'a'))", "p(r(t'b'))"}},
      {"break at the start leaves an empty first paragraph",
       R"(<w:p><w:pPr/><w:r><w:br/><w:t>a</w:t></w:r></w:p>)",
       1,
       {"p(pPr)", "p(pPr r(t'a'))"}},
      {"a break with nothing after it makes no paragraph (no empty list item)",
       R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr></w:pPr><w:r><w:t>a</w:t><w:br/></w:r><w:bookmarkEnd w:id="1"/></w:p>)",
       0,
       {"p(pPr(numPr(ilvl[val=0] numId[val=3])) r(t'a' br) bookmarkEnd[id=1])"}},
      {"a comment anchored after the closing break leaves it closing",
       R"(<w:p><w:commentRangeStart w:id="4"/><w:r><w:t>a</w:t><w:br/></w:r><w:commentRangeEnd w:id="4"/><w:r><w:rPr><w:b/></w:rPr><w:commentReference w:id="4"/></w:r></w:p>)",
       0,
       {"p(commentRangeStart[id=4] r(t'a' br) commentRangeEnd[id=4] r(rPr(b) commentReference[id=4]))"}},
      {"an empty run after the closing break prints nothing either",
       R"(<w:p><w:r><w:t>a</w:t><w:br/></w:r><w:r><w:rPr><w:i/></w:rPr></w:r></w:p>)",
       0,
       {"p(r(t'a' br) r(rPr(i)))"}},
      {"text after the comment mark is a line of its own",
       R"(<w:p><w:r><w:t>a</w:t><w:br/></w:r><w:r><w:commentReference w:id="4"/></w:r><w:r><w:t>b</w:t></w:r></w:p>)",
       1,
       {"p(r(t'a'))", "p(r(commentReference[id=4]) r(t'b'))"}},
      {"only the last of two breaks at the end makes no paragraph",
       R"(<w:p><w:r><w:t>a</w:t><w:br/><w:br/></w:r></w:p>)",
       1,
       {"p(r(t'a'))", "p"}},
      {"a block typed with Shift+Enter keeps its spacing outside, none between its lines",
       R"(<w:p><w:pPr><w:spacing w:before="100" w:beforeAutospacing="1" w:after="200"/></w:pPr><w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p>)",
       2,
       {"p(pPr(spacing[before=100][beforeAutospacing=1][after=0]) r(t'a'))",
        "p(pPr(spacing[before=0][beforeAutospacing=0][after=0]) r(t'b'))",
        "p(pPr(spacing[before=0][beforeAutospacing=0][after=200]) r(t'c'))"}},
      {"comments and processing instructions move whole",
       R"(<w:p><w:r><w:t>a</w:t></w:r><!--c--><w:br/><?pi x?><w:commentRangeStart w:id="4"/><w:r><w:t>b</w:t></w:r></w:p>)",
       1,
       {"p(r(t'a') #comment)", "p(#pi commentRangeStart[id=4] r(t'b'))"}},
  };
  for (const auto& c : cases) {
    // The split changes the tree in place, so each case parses its own.
    Body b(c.body);
    EXPECT_EQ(split_paragraph_on_soft_breaks(b.paragraphs()[0]), c.added) << c.name;
    // Comparing the tree as well shows that a return value of 0 really left everything as it was.
    EXPECT_EQ(shapes(b), c.after) << c.name;
  }
}

// A section break belongs where the paragraph mark stood: with the last piece only.
TEST(SoftBreaks, SectionBreakStaysWithTheLastPiece) {
  Body b(R"(<w:p><w:pPr><w:jc w:val="left"/><w:sectPr><w:pgSz w:w="12240" w:h="15840"/></w:sectPr></w:pPr>)"
         R"(<w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p>)");
  EXPECT_EQ(split_paragraph_on_soft_breaks(b.paragraphs()[0]), 2);
  // A sectPr in a paragraph's properties ends a section there. Copied to all three pieces like the
  // alignment, it would turn one section break into three.
  EXPECT_EQ(shapes(b), (Shapes{
                           "p(pPr(jc[val=left]) r(t'a'))",
                           "p(pPr(jc[val=left]) r(t'b'))",
                           "p(pPr(jc[val=left] sectPr(pgSz[w=12240][h=15840])) r(t'c'))",
                       }));
}

TEST(SoftBreaks, ParagraphOutsideATreeIsLeftAlone) {
  Body b(R"(<w:p><w:r><w:t>a</w:t><w:br/><w:t>b</w:t></w:r></w:p>)");
  xmlNode* p = x::detach(b.paragraphs()[0]);
  // New pieces are inserted as siblings, and a detached paragraph has no parent to hold them, so
  // nothing is split and 0 is returned.
  EXPECT_EQ(split_paragraph_on_soft_breaks(p), 0);
  // Once detached, the node is no longer released with the document, so the test frees it. This
  // has to happen while b is alive, because libxml2 consults the node's document when freeing it.
  xmlFreeNode(p);
}

TEST(SoftBreaks, ListOfParagraphsIsSplitOnceEach) {
  Body b(R"(<w:p><w:r><w:t>a</w:t><w:br/><w:t>b</w:t></w:r></w:p><w:tbl/>)"
         R"(<w:p><w:r><w:t>c</w:t><w:br/><w:t>d</w:t><w:br/><w:t>e</w:t></w:r></w:p>)");
  // The total covers the whole list: one from the first paragraph and two from the second. The
  // list was taken before any split, and its second paragraph is still valid after the first has
  // been divided. The table between them keeps its place.
  EXPECT_EQ(split_paragraphs_on_soft_breaks(b.paragraphs()), 3);
  EXPECT_EQ(shapes(b), (Shapes{"p(r(t'a'))", "p(r(t'b'))", "tbl", "p(r(t'c'))", "p(r(t'd'))", "p(r(t'e'))"}));
  // A second pass finds nothing left to split.
  EXPECT_EQ(split_paragraphs_on_soft_breaks(b.paragraphs()), 0);
}

// A block keeps its look once split, wherever its spacing comes from: space before above its first line,
// space after under its last, none between. A named style (a template's author block), the default style and
// the document's defaults (Word's 8 pt after, under which an empty line typed above the text would stand
// 8 pt apart from it) all count; a block in a style that spaces nothing, or split without the styles, gets
// no spacing of its own.
TEST(SoftBreaks, ABlockKeepsItsLookOnceSplitWhereverItsSpacingComesFrom) {
  // Spacing values are in twentieths of a point, so 360 and 40 are the 18 and 2 points expected
  // below.
  const std::string styles =
      test::pstyle("Author", "Author", R"(<w:pPr><w:spacing w:before="360" w:after="40"/></w:pPr>)") +
      test::pstyle("Plain", "Plain");
  // 200 twentieths are the 10 points expected under the last line of the default-style block.
  const std::string spaced_normal =
      test::pstyle("Normal", "Normal", R"(<w:pPr><w:spacing w:after="200"/></w:pPr>)", true);
  // 160 twentieths are the 8 points that end up under the text alone.
  const std::string word_defaults =
      R"(<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault>)";
  // Three lines with two breaks between them. An empty style name leaves out the properties, so
  // the block falls to the default style.
  auto block = [](const std::string& style) {
    return "<w:p>" +
           (style.empty() ? std::string() : R"(<w:pPr><w:pStyle w:val=")" + style + R"("/></w:pPr>)") +
           R"(<w:r><w:t>Anna Keller</w:t><w:br/><w:t>ETH Zurich</w:t><w:br/><w:t>Zurich, Switzerland</w:t></w:r></w:p>)";
  };
  // The break comes before any text, so the split gives an empty first line and one with the text.
  const std::string leading_break =
      R"(<w:p><w:pPr><w:rPr><w:sz w:val="16"/></w:rPr></w:pPr><w:r><w:rPr><w:sz w:val="16"/></w:rPr><w:br/><w:t>You must list the resources you used in the box below.</w:t></w:r></w:p>)";
  struct Case {
    const char* what;
    std::string body, styles, defaults;
    bool with_styles;
    std::vector<std::pair<double, double>> spacing;  // each line's space before and after, in points
    // Whether any line carries a w:spacing of its own. Under the "Plain" style the resolved values
    // are zero either way, so only this tells whether a needless zero was written.
    bool own_spacing;
  } cases[] = {
      {"a named style", block("Author"), styles, "", true, {{18, 0}, {0, 0}, {0, 2}}, true},
      {"a named style, split without the styles",
       block("Author"),
       styles,
       "",
       false,
       {{18, 2}, {18, 2}, {18, 2}},
       false},
      {"a style that spaces nothing", block("Plain"), styles, "", true, {{0, 0}, {0, 0}, {0, 0}}, false},
      {"the default style", block(""), spaced_normal, "", true, {{0, 0}, {0, 0}, {0, 10}}, true},
      {"an empty line above the text, under the document's defaults",
       leading_break,
       styles,
       word_defaults,
       true,
       {{0, 0}, {0, 8}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Loaded l = test::load_body(c.body, c.styles, c.defaults);
    // The expected pairs also give the count: three lines mean two paragraphs added. A null styles
    // pointer asks for a split that cannot see inherited spacing, so every line keeps the 18 and 2
    // points of its named style.
    EXPECT_EQ(split_paragraph_on_soft_breaks(l.para(0).element(), c.with_styles ? &l.styles() : nullptr),
              static_cast<int>(c.spacing.size()) - 1);
    std::vector<std::pair<double, double>> got;
    bool own = false;
    for (const ooxml::Paragraph& para : l.paras()) {
      // This is the effective spacing after inheritance, so the pairs hold whether a value comes
      // from the line itself, its style or the defaults.
      got.push_back(spacing_pair_of_para(l.styles(), para, 12.0));
      own = own || x::child_path(para.element(), {"w:pPr", "w:spacing"}) != nullptr;
    }
    EXPECT_EQ(got, c.spacing);
    EXPECT_EQ(own, c.own_spacing);
  }
}

}  // namespace
}  // namespace tess::engine::reader
