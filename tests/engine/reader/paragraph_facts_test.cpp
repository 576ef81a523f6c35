/*
 * Checks that paragraph answers remembered by ParagraphFacts match those computed directly from
 * the document. A small paper is built in memory, and answers() flattens what the reader functions
 * say about it into strings, so two reads can be compared whole. The reader functions take only
 * the styles and the paragraphs. A ParagraphFacts object takes effect by being alive for those
 * styles, which is why the baseline is read before one is constructed. The tests then cover
 * repeated reads, edits, growth, nesting and searches over partial lists.
 */
#include "engine/reader/paragraph_facts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/format/format_fixture.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::reader {
namespace {

using testing::heading;
using testing::p;

// One paper with a heading, a contents line, a caption, an abstract and a reference list; `more` body
// paragraphs after it.
test::Loaded paper(int more = 0) {
  std::string extra;
  // Spacing is in twentieths of a point, so 20 * i gives i points before the paragraph. A line
  // value of 360 is 360/240 = 1.5 lines. Two of every three paragraphs carry no spacing of their
  // own.
  for (int i = 0; i < more; ++i)
    extra += p("More text " + std::to_string(i) + ".",
               i % 3 == 0 ? "<w:spacing w:before=\"" + std::to_string(20 * i) + "\" w:line=\"360\"/>" : "");
  // The tests address these paragraphs by position: 0 Abstract, 1 and 2 its body, 3 the contents
  // line, 4 Introduction, 5 the caption, 6 the spaced body text, 7 References, 8 and 9 its
  // entries. Extras start at 10. Inserting a paragraph here shifts the indexes expected below.
  return test::load_body(heading(1, "Abstract") + p("We measure things.") + p("Keywords: a, b") +
                             p("Introduction\t3", "<w:pStyle w:val=\"TOC1\"/>") + heading(1, "Introduction") +
                             p("Figure 1. A plot") + p("Body text.", "<w:spacing w:after=\"120\"/>") +
                             heading(1, "References") + p("Smith, J. (2019). A.") + p("Doe, K. (2020). B.") +
                             extra,
                         testing::basic_styles() + test::pstyle("TOC1", "toc 1"));
}

// Default stream formatting drops trailing zeros, so 6.0 prints as "6" and 1.5 as "1.5"; the
// expected strings rely on this.
std::string number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Everything the facts remember, read for every paragraph, as one string per paragraph.
std::vector<std::string> answers(const test::Loaded& l) {
  std::vector<std::string> out;
  const std::vector<ooxml::Paragraph> paras = l.paras();
  for (const ooxml::Paragraph& para : paras) {
    auto style = paragraph_style_of(l.styles(), para);
    // Fields are style id, heading level, contents level, caption mark, space before/after and
    // line spacing. Absent levels print as 0 and absent line spacing as -1.
    out.push_back((style ? style->style_id().value_or("-") : std::string("none")) + "|" +
                  std::to_string(heading_level(l.styles(), para).value_or(0)) + "|" +
                  std::to_string(toc_entry_level(l.styles(), para).value_or(0)) + "|" +
                  (is_caption_paragraph(l.styles(), para) ? "caption" : "-") + "|" +
                  number(spacing_pair_of_para(l.styles(), para).first) + "/" +
                  number(spacing_pair_of_para(l.styles(), para).second) + "|" +
                  number(line_spacing_of_para(l.styles(), para).value_or(-1.0)));
  }
  // The two section searches are appended after the paragraph rows, so with n paragraphs they sit
  // at n and n + 1. A missing heading prints as 99, which is no valid index in the ten-paragraph
  // paper.
  const ReferenceSection refs = find_reference_section(l.styles(), paras);
  std::string r = "refs " + std::to_string(refs.heading.value_or(99)) + ":";
  for (std::size_t i : refs.entries) r += " " + std::to_string(i);
  out.push_back(r);
  const AbstractSection abs = find_abstract_section(l.styles(), paras);
  std::string a = "abstract " + std::to_string(abs.head.value_or(99)) + ":";
  for (int i : abs.body) a += " " + std::to_string(i);
  out.push_back(a);
  return out;
}

TEST(ParagraphFacts, OpenFactsAnswerAsAFreshRead) {
  test::Loaded l = paper();
  const std::vector<std::string> fresh = answers(l);
  ParagraphFacts facts(l.styles());
  ASSERT_EQ(ParagraphFacts::active(l.styles()), &facts);
  EXPECT_EQ(answers(l), fresh);  // first reads fill the facts
  EXPECT_EQ(answers(l), fresh);  // second reads are served from them
  EXPECT_EQ(fresh[4].substr(0, 14), "Heading1|1|0|-");
  EXPECT_EQ(fresh[5].substr(0, 18), "Normal|0|0|caption");
  EXPECT_EQ(fresh[3].substr(0, 10), "TOC1|0|1|-");
  // The 120 set on paragraph 6 is 6 points after; the line spacing of 2 is not set on the
  // paragraph itself.
  EXPECT_EQ(fresh[6], "Normal|0|0|-|0/6|2");
  EXPECT_EQ(fresh[10], "refs 7: 8 9");
  EXPECT_EQ(fresh[11], "abstract 0: 1 2");
}

// An edit after the facts were filled: what is read next sees the edit, never the remembered answer.
TEST(ParagraphFacts, AnEditIsNeverServedStale) {
  struct Case {
    const char* what;
    std::function<void(test::Loaded&)> edit;
  };
  // Each edit is a function of the document so that it can be applied both to the paper with
  // filled facts and to an untouched copy.
  const std::vector<Case> cases{
      {"a paragraph restyled", [](test::Loaded& l) { l.para(6).set_style_id("Heading2"); }},
      {"a heading unstyled", [](test::Loaded& l) { l.para(7).set_style_id(std::nullopt); }},
      {"a paragraph added", [](test::Loaded& l) { l.doc->add_paragraph("Roe, L. (2021). C."); }},
      {"a caption's text begun anew", [](test::Loaded& l) { l.para(5).insert_run_at_start("See "); }},
      {"a paragraph spaced anew",
       [](test::Loaded& l) {
         xmlNode* spacing = ooxml::xml::get_or_add(l.para(6).get_or_add_properties(), "w:spacing");
         // 240 moves the space after from 6 to 12 points. The line value 480 is 2 lines, equal to
         // what was read before, so the changed answer comes from the space after.
         ooxml::xml::set_attr(spacing, "w:after", "240");
         ooxml::xml::set_attr(spacing, "w:line", "480");
         ooxml::xml::set_attr(spacing, "w:lineRule", "auto");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Loaded l = paper();
    ParagraphFacts facts(l.styles());
    const std::vector<std::string> before = answers(l);
    c.edit(l);
    // The edit alone withdraws the facts, although the object is still in scope.
    EXPECT_EQ(ParagraphFacts::active(l.styles()), nullptr);
    const std::vector<std::string> after = answers(l);
    // Guards the case itself: an edit that left every answer unchanged would make the comparison
    // below prove nothing about staleness.
    EXPECT_NE(after, before);
    test::Loaded fresh = paper();
    c.edit(fresh);
    EXPECT_EQ(after, answers(fresh));
  }
}

// A long paper: the facts' table grows many times over while what it holds is read back.
TEST(ParagraphFacts, ALongPaperIsAnsweredAsAFreshRead) {
  test::Loaded l = paper(3000);
  const std::vector<std::string> fresh = answers(l);
  ParagraphFacts facts(l.styles());
  EXPECT_EQ(answers(l), fresh);
  EXPECT_EQ(answers(l), fresh);
  // Extra paragraph 2997 sits at index 10 + 2997 and is divisible by 3, so it has spacing: 20 *
  // 2997 twentieths is 2997 points before, none after, at 1.5 lines.
  EXPECT_TRUE(fresh[10 + 2997].ends_with("|2997/0|1.5")) << fresh[10 + 2997];
}

TEST(ParagraphFacts, ServeOnlyTheirOwnStylesAndNest) {
  test::Loaded a = paper();
  test::Loaded b = paper();
  EXPECT_EQ(ParagraphFacts::active(a.styles()), nullptr);
  {
    ParagraphFacts outer(a.styles());
    EXPECT_EQ(ParagraphFacts::active(b.styles()), nullptr);  // another document reads afresh
    // b is read directly while a is read with its facts active, so equal papers must agree across
    // both routes.
    EXPECT_EQ(answers(b), answers(a));
    {
      ParagraphFacts inner(b.styles());
      EXPECT_EQ(ParagraphFacts::active(b.styles()), &inner);
      EXPECT_EQ(ParagraphFacts::active(a.styles()), nullptr);  // the innermost serves
    }
    // Destroying the inner object hands service back to the outer one, so lifetimes must nest like
    // scopes.
    EXPECT_EQ(ParagraphFacts::active(a.styles()), &outer);
  }
  EXPECT_EQ(ParagraphFacts::active(a.styles()), nullptr);
}

// A search over another list of paragraphs (a part of the body, or a list the caller built) is made
// afresh, not answered with the whole body's result.
TEST(ParagraphFacts, SearchesAreRememberedPerParagraphList) {
  test::Loaded l = paper();
  ParagraphFacts facts(l.styles());
  const std::vector<ooxml::Paragraph> all = l.paras();
  EXPECT_EQ(find_reference_section(l.styles(), all).heading, 7u);
  // Results are positions within the list passed in: References is 7 in the whole body but 0 here,
  // and its entries 8 and 9 become 1 and 2.
  const std::vector<ooxml::Paragraph> tail(all.begin() + 7, all.end());
  const ReferenceSection r = find_reference_section(l.styles(), tail);
  EXPECT_EQ(r.heading, 0u);
  EXPECT_EQ(r.entries, (std::vector<std::size_t>{1, 2}));
  const std::vector<ooxml::Paragraph> head(all.begin(), all.begin() + 3);
  EXPECT_EQ(find_abstract_section(l.styles(), head).body, (std::vector<int>{1, 2}));
  // Starting at the Introduction heading leaves the Abstract out, so a remembered result from
  // another list would show up as a head.
  const std::vector<ooxml::Paragraph> none(all.begin() + 4, all.end());
  EXPECT_FALSE(find_abstract_section(l.styles(), none).head);
  EXPECT_EQ(find_abstract_section(l.styles(), all).body, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tess::engine::reader
