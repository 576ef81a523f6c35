#include "engine/reader/front/front_matter.hpp"

#include <gtest/gtest.h>

#include "engine/reader/front/byline.hpp"
#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::load_body;
using test::para_xml;
using test::pstyle;
using test::style_ref;

std::string styles() {
  return test::normal_and_heading1("<w:sz w:val=\"24\"/>") + pstyle("Abstract", "Abstract", "") +
         pstyle("Author", "Author", "<w:rPr><w:sz w:val=\"22\"/></w:rPr>") +
         pstyle("AuthorBase", "Author Base", "<w:rPr><w:sz w:val=\"20\"/></w:rPr>") +
         pstyle("AuthorChild", "Author Child", "<w:basedOn w:val=\"AuthorBase\"/>") +
         pstyle("AuthorNote", "Author Note", "") + pstyle("IeeeAuthor", "IEEE Author", "") +
         pstyle("Affiliation", "Affiliation", "");
}

std::string h1(std::string_view text) {
  return para_xml(style_ref("Heading1"), run(text));
}

AbstractSection find(const std::string& body) {
  auto l = load_body(body, styles());
  return find_abstract_section(l.styles(), l.paras());
}

TEST(AbstractSection, StyledHeading) {
  EXPECT_EQ(find(h1("Abstract") + h1("Introduction")), (AbstractSection{0, {}}));
  EXPECT_EQ(find(h1("ABSTRACT") + p("Text.") + p("") + p("More.") + h1("Intro") + p("Body")),
            (AbstractSection{0, {1, 3}}));
  EXPECT_EQ(find(h1("Abstract Page") + p("Text.")), (AbstractSection{0, {1}}));
  EXPECT_EQ(find(h1("摘 要") + p("内容")), (AbstractSection{0, {1}}));
  EXPECT_EQ(find(h1("Abstract:") + p("Text.")), (AbstractSection{}));
  // An empty paragraph in a heading style ends the block.
  EXPECT_EQ(find(h1("Abstract") + p("Text.") + para_xml(style_ref("Heading1"), "") + p("After")),
            (AbstractSection{0, {1}}));
}

TEST(AbstractSection, StyledHeadingStopsAtKeywordsAndHandMadeHeadings) {
  // The block ends with the Keywords line ...
  EXPECT_EQ(
      find(h1("Abstract") + p("Text.") + p("Keywords: a, b") + p("Body of the paper.") + p("More body.")),
      (AbstractSection{0, {1, 2}}));
  // ... or before a bold hand-made heading or numbered section lines, not at the end of the paper.
  const std::string bold = "<w:b/><w:sz w:val=\"28\"/>";
  EXPECT_EQ(find(h1("Abstract") + p("Text.") + p("Method", "", bold) + p("Body.")),
            (AbstractSection{0, {1}}));
  EXPECT_EQ(
      find(h1("Abstract") + p("Text.") + p("1 Introduction") + p("Body.") + p("2 Methods") + p("Body.")),
      (AbstractSection{0, {1}}));
  // A chapter label typed as body text ends it: the chapter's opening paragraph is never the abstract, also
  // under a heading a template left with no abstract written.
  EXPECT_EQ(find(h1("Abstract") + p("CHAPTER 1 INTRODUCTION", "", "<w:b/>") + p("Body.") +
                 h1("Chapter 2 Methods") + p("Body.")),
            (AbstractSection{0, {}}));
  EXPECT_EQ(find(h1("Abstract") + p("Text.") + p("Chapter 1 Introduction") + p("Body.")),
            (AbstractSection{0, {1}}));
}

// A bold line at body size is no pseudo heading of its own (those start at 13 pt) but is one of the hand-made
// heading structure (from 10 pt): it ends the block. A bold line below both sizes does not.
TEST(AbstractSection, StyledHeadingStopsAtABoldLineOfTheHeadingStructure) {
  EXPECT_EQ(find(h1("Abstract") + p("Text.") + p("Method", "", "<w:b/><w:sz w:val=\"22\"/>") + p("Body.")),
            (AbstractSection{0, {1}}));
  EXPECT_EQ(find(h1("Abstract") + p("Text.") + p("Note", "", "<w:b/><w:sz w:val=\"18\"/>") + p("Body.")),
            (AbstractSection{0, {1, 2, 3}}));
  // A matter title is left out of that structure, and so does not end the block either.
  EXPECT_EQ(find(h1("Abstract") + p("Text.") + p("Acknowledgements", "", "<w:b/><w:sz w:val=\"22\"/>") +
                 p("Body.")),
            (AbstractSection{0, {1, 2, 3}}));
}

// A thesis's abstract under its heading, followed by the contents on the next page: the block ends with its
// index terms (an IEEE label with a dash, no colon), and a contents entry ends it in any case. Before, the
// block ran on through the whole contents, which then took the abstract's size, weight and spacing.
TEST(AbstractSection, StyledHeadingStopsAtIndexTermsAndAtTheContents) {
  const std::string toc_entry =
      para_xml("", R"(<w:hyperlink w:anchor="_Toc101"><w:r><w:t>Introduction</w:t></w:r></w:hyperlink>)"
                   "<w:r><w:tab/><w:t>1</w:t></w:r>");
  EXPECT_EQ(find(h1("ABSTRACT") + p("Text.") + p("Index Terms\u2014recommendation, rules") +
                 p("TABLE OF CONTENTS Page No.") + toc_entry + toc_entry + h1("Introduction")),
            (AbstractSection{0, {1, 2}}));
  EXPECT_EQ(find(h1("ABSTRACT") + p("Text.") + p("More text.") + toc_entry + toc_entry + h1("Introduction")),
            (AbstractSection{0, {1, 2}}));
}

TEST(AbstractSection, InlineAbstractInAnAbstractStyle) {
  const std::string open = para_xml(style_ref("Abstract"), run("Abstract\u2014This paper studies x."));
  EXPECT_EQ(find(open + p("More.") + p("") + p("Index Terms\u2014graphs") + p("I. Introduction")),
            (AbstractSection{0, {0, 1, 3}}));
  EXPECT_EQ(find(p("Abstract\u2014This paper studies x.") + p("More.")), (AbstractSection{}));
  EXPECT_EQ(find(para_xml(style_ref("Abstract"), run("Abstracts of talks")) + p("More.")),
            (AbstractSection{}));
  EXPECT_EQ(find(open + p("More.") + h1("Intro")), (AbstractSection{0, {0, 1}}));
  EXPECT_EQ(find(open + p("Key words: a") + p("Body.")), (AbstractSection{0, {0, 1}}));
}

// Only a headed abstract of several paragraphs is a thesis's abstract; the Keywords line does not count.
TEST(AbstractSection, HeadedMultiParagraphShape) {
  auto shape = [](const std::string& body) {
    auto l = load_body(body, styles());
    const AbstractSection sec = find_abstract_section(l.styles(), l.paras());
    return is_headed_multi_paragraph_abstract(sec, abstract_body_style_indices(l.paras(), sec.body));
  };
  const std::string open = para_xml(style_ref("Abstract"), run("Abstract\u2014This paper studies x."));
  EXPECT_FALSE(shape(open + p("More.") + p("Index Terms\u2014graphs") + h1("Introduction")));
  EXPECT_FALSE(shape(h1("Abstract") + p("Text.") + p("Keywords: a, b") + h1("Introduction")));
  EXPECT_FALSE(shape(h1("Abstract") + h1("Introduction")));
  EXPECT_FALSE(shape(p("No abstract here.") + p("Body.")));
  EXPECT_TRUE(shape(h1("Abstract") + p("Text.") + p("More text.") + h1("Introduction")));
  EXPECT_TRUE(shape(p("Abstract") + p("Text.") + p("More.") + p("Keywords: a, b") + p("Body.")));
}

TEST(AbstractSection, UnstyledLineClosedByKeywords) {
  std::string lead;
  for (int i = 0; i < 14; ++i) lead += p("x");
  EXPECT_EQ(find(lead + p("Abstract") + p("Text.") + p("Keywords: a")), (AbstractSection{14, {15, 16}}));
  EXPECT_EQ(find(lead + p("x") + p("Abstract") + p("Text.") + p("Keywords: a")), (AbstractSection{}));
  std::string gap;
  for (int i = 0; i < 10; ++i) gap += p("");
  EXPECT_EQ(find(p("Abstract") + p("Text.") + gap + p("Keywords: a")), (AbstractSection{0, {1, 12}}));
  EXPECT_EQ(find(p("Abstract") + p("Text.") + gap + p("") + p("Keywords: a")), (AbstractSection{}));
  // A Keywords line directly under the label ends the whole search.
  EXPECT_EQ(find(p("Abstract") + p("Keywords: a") + p("Abstract") + p("Text.") + p("Keywords: b")),
            (AbstractSection{}));
  EXPECT_EQ(find(p("Abstract") + p("Text.") + h1("Intro") + p("Keywords: a")), (AbstractSection{}));
}

TEST(AbstractSection, LoneChineseHeadingNamesTheHeadingOnly) {
  std::string cover;
  for (int i = 0; i < 20; ++i) cover += p("封面");
  struct Case {
    const char* what;
    std::string body;
    std::optional<int> head;
  };
  const Case cases[] = {
      {"bare", p("摘要") + p("正文。"), 0},
      {"spaces inside, full-width colon", p("摘       要：") + p("正文。"), 0},
      {"ideographic space, ASCII colon", p("摘\u3000要:") + p("正文。"), 0},
      {"keywords above it", p("题    目   题名") + p("关 键 词   甲，乙") + p("摘       要：") + p("正文。"),
       2},
      {"keywords below it, after a long cover", cover + p("摘要：") + p("正文。") + p("关键词：甲；乙"), 20},
      {"empty lines before the text", p("摘要") + p("") + p("") + p("正文。"), 0},
      {"inside body text", p("本文摘要如下：") + p("摘要：本文研究了甲。"), std::nullopt},
      {"a longer label", p("摘要与总结") + p("正文。"), std::nullopt},
      {"two colons", p("摘要：：") + p("正文。"), std::nullopt},
      {"a heading under it", p("摘要") + h1("第一章 绪论"), std::nullopt},
      {"nothing after it", p("正文。") + p("摘要"), std::nullopt},
      {"the second one serves", p("摘要") + h1("目录") + p("摘 要") + p("正文。"), 2},
  };
  for (const Case& c : cases) {
    auto l = load_body(c.body, styles());
    EXPECT_EQ(find_lone_abstract_heading(l.styles(), l.paras()), c.head) << c.what;
    // The abstract itself stays unlocated: its extent is not read from the heading.
    EXPECT_EQ(find_abstract_section(l.styles(), l.paras()).head, std::nullopt) << c.what;
  }
}

TEST(KeywordsLine, LabelAndColon) {
  const std::pair<std::string, bool> cases[] = {
      {"Keywords: a, b", true},
      {"  key words \uFF1A a", true},
      {"KEYWORD: x", true},
      {"关键词：图", true},
      {"Keywords a, b", false},
      {"Index Terms\u2014x", false},
      {"Keywords: " + std::string(391, 'a'), false},
  };
  for (const auto& [text, want] : cases) {
    auto l = load_body(p(text));
    EXPECT_EQ(is_keywords_line(l.para(0)), want) << text;
  }
  EXPECT_FALSE(is_keywords_line(std::nullopt));
}

TEST(KeywordsLine, AbstractBodyStyleIndices) {
  auto l = load_body(p("Text.") + p("Keywords: a") + p("More."));
  EXPECT_EQ(abstract_body_style_indices(l.paras(), {0, 1, 2}), (std::vector<int>{0, 2}));
  EXPECT_EQ(abstract_body_style_indices(l.paras(), {1}), (std::vector<int>{1}));
  EXPECT_EQ(abstract_body_style_indices(l.paras(), {1, 7}), (std::vector<int>{1, 7}));
  EXPECT_EQ(abstract_body_style_indices(l.paras(), {0, 7}), (std::vector<int>{0}));
}

TEST(FrontMatterLabels, LooseScan) {
  auto scan = [](const std::string& body) {
    auto l = load_body(body, styles());
    return scan_front_matter(l.styles(), l.paras());
  };
  const std::string s40 = "This paper has an abstract we all reads.";
  ASSERT_EQ(s40.size(), 40u);
  EXPECT_EQ(scan(p("Abstract")), (FrontMatterLabels{true, false}));
  EXPECT_EQ(scan(p("摘要")), (FrontMatterLabels{true, false}));
  EXPECT_EQ(scan(p(s40)), (FrontMatterLabels{true, false}));
  EXPECT_EQ(scan(p(s40 + "x")), (FrontMatterLabels{false, false}));
  EXPECT_EQ(scan(para_xml(style_ref("Abstract"), run(s40 + "x"))), (FrontMatterLabels{true, false}));
  EXPECT_EQ(scan(p("Abstract\u2014" + std::string(200, 'a'))), (FrontMatterLabels{true, false}));
  EXPECT_EQ(scan(p("Author Note")), (FrontMatterLabels{false, true}));
  EXPECT_EQ(scan(p("Author Notes")), (FrontMatterLabels{false, true}));
  EXPECT_EQ(scan(p("Author's Note")), (FrontMatterLabels{false, false}));
  EXPECT_EQ(scan(p("The author note follows in this long line")), (FrontMatterLabels{false, false}));
}

BylineSample byline(const std::string& body) {
  auto l = load_body(body, styles());
  return sample_byline(*l.doc);
}

TEST(Byline, ByStyleThenTitlePage) {
  EXPECT_EQ(byline(p("Just text") + p("More")), (BylineSample{std::nullopt, 0}));
  const std::string nine = "<w:sz w:val=\"18\"/>";
  std::string three;
  for (int i = 0; i < 3; ++i) three += para_xml(style_ref("Author"), run("Name", nine));
  EXPECT_EQ(byline(p("T") + three), (BylineSample{11.0, 3}));
  std::string child;
  for (int i = 0; i < 3; ++i) child += para_xml(style_ref("AuthorChild"), run("Name", nine));
  EXPECT_EQ(byline(p("T") + child), (BylineSample{9.0, 3}));
  EXPECT_EQ(byline(para_xml(style_ref("AuthorNote"), run("x")) + para_xml(style_ref("AuthorNote"), run("y"))),
            (BylineSample{std::nullopt, 2}));
  // Empty byline paragraphs are neither counted nor measured; "IEEE Author" does not start with a keyword.
  EXPECT_EQ(byline(para_xml(style_ref("Author"), "") + para_xml(style_ref("IeeeAuthor"), run("x", nine))),
            (BylineSample{std::nullopt, 0}));
  // Scattered paragraphs all count.
  EXPECT_EQ(byline(para_xml(style_ref("Author"), run("A")) + p("Body") +
                   para_xml(style_ref("Affiliation"), run("U"))),
            (BylineSample{11.0, 2}));
}

TEST(Byline, TitlePageAuthorsAndRunSizes) {
  const std::string ten = "<w:sz w:val=\"20\"/>";
  // Normal sets 12 pt itself: the style outvotes the runs.
  EXPECT_EQ(byline(p("Title") + p("A. Author", "", ten) + p("University", "", ten) + p("Abstract")),
            (BylineSample{12.0, 2}));
  auto l = load_body(p("Title") + p("A. Author", "", ten) + p("University", "", "<w:sz w:val=\"18\"/>") +
                     p("Dept", "", "<w:sz w:val=\"18\"/>") + "<w:p>" + run("X", ten) +
                     run(" ", "<w:sz w:val=\"40\"/>") + "</w:p>" + p("Abstract"));
  EXPECT_EQ(sample_byline(*l.doc), (BylineSample{10.0, 4}));
}

}  // namespace
}  // namespace tess::engine::reader
