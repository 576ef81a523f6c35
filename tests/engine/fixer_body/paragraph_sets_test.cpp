/*
 * Checks which paragraphs of a Word document the fixer treats as body text, which it exempts, and
 * how it finds contents lines and the abstract. Each test builds a body with DocxBuilder, opens it
 * with open_built and compares the result by text, count, index or XML element. The
 * select_fix_paragraphs tests go through Fixture: what a case needs (title, references, profile,
 * designed front) is set on its context first, and the call leaves its lists and sets in that same
 * context. Indices count the paragraphs outside tables in body order, so an inserted paragraph
 * shifts the numbers after it.
 */
#include "engine/fixer/paragraph_sets.hpp"

#include <gtest/gtest.h>

#include "engine/reader/format/headings.hpp"
#include "formatter_fixture.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using reader::DocumentProfile;
using targets::StyleSpec;
using targets::TargetProfile;
namespace {

using tess::testing::DocxBuilder;
using tess::testing::heading;
using tess::testing::p;
using tess::testing::style;
using tess::testing::table;
using testing::open_built;

std::vector<std::string> texts(const std::vector<ooxml::Paragraph>& paras) {
  std::vector<std::string> out;
  for (const auto& para : paras) out.push_back(para.text());
  return out;
}

// Holds what a FixContext is built from. The target and spec stay default-made and the findings
// empty, so a selection follows from the document and from what the test sets on ctx. ctx is
// declared last: it is made once the other members exist and destroyed before them.
struct Fixture {
  testing::Opened o;
  TargetProfile target;
  StyleSpec spec;
  std::vector<Finding> findings;
  std::unique_ptr<FixContext> ctx;
  explicit Fixture(const DocxBuilder& b) : o(open_built(b)) {
    ctx = std::make_unique<FixContext>(*o.doc, target, spec, findings);
  }
};

// PaperAuthor is a near miss: its name holds Author, yet its paragraph stays selectable, while
// text in Authors or AuthorInfo does not.
const std::string STYLES = tess::testing::basic_styles() + style("paragraph", "Authors", "Authors", "") +
                           style("paragraph", "AuthorInfo", "Author Info", "") +
                           style("paragraph", "PaperAuthor", "Paper Author", "") +
                           style("paragraph", "IntenseQuote", "Intense Quote", "");

TEST(SelectParagraphs, HeadingsBylinesGeneratedListsAndReferences) {
  DocxBuilder b;
  b.styles(STYLES);
  // A bibliography field over two paragraphs: its lines belong to the field, whatever their look.
  const std::string bibliography =
      R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> ADDIN ZOTERO_BIBL </w:instrText>)"
      R"(</w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>Field entry one</w:t></w:r></w:p>)"
      R"(<w:p><w:r><w:t>Field entry two</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)";
  b.body(
      p("Authors style", R"(<w:pStyle w:val="Authors"/>)") + p("", R"(<w:pStyle w:val="Authors"/>)") +
      p("Info", R"(<w:pStyle w:val="AuthorInfo"/>)") +
      p("Paper author", R"(<w:pStyle w:val="PaperAuthor"/>)") + heading(1, "Introduction") + p("Body text.") +
      R"(<w:p><w:hyperlink r:id="rIdX"><w:r><w:t>http://x</w:t></w:r></w:hyperlink></w:p>)" +
      R"(<w:p><w:hyperlink r:id="rIdX"><w:r><w:t>Entry with link</w:t></w:r></w:hyperlink></w:p>)" + "<w:p>" +
      tess::testing::run("Cited ") + tess::testing::complex_field("ADDIN ZOTERO_ITEM {}", "(Lee)") +
      "</w:p>" + p("Introduction	1") + bibliography +
      R"(<w:p><w:hyperlink w:anchor="_Toc1"><w:r><w:t>Method</w:t></w:r></w:hyperlink></w:p>)" +
      table({{"cell"}}));
  auto o = open_built(b);
  const std::set<std::size_t> refs = {7};
  EXPECT_EQ(texts(select_paragraphs(*o.doc, refs)),
            (std::vector<std::string>{"", "Paper author", "Body text.", "http://x", "Entry with link",
                                      "Cited (Lee)"}));
  // With the flag false the reference entries drop out as well, here index 7.
  EXPECT_EQ(texts(select_paragraphs(*o.doc, refs, false)),
            (std::vector<std::string>{"", "Paper author", "Body text.", "http://x", "Cited (Lee)"}));
  // A heading set that does not hold the styled heading makes it selectable.
  ParaSet none_of_them = {o.paras()[5].element()};
  // The set works in both directions: "Body text.", index 5, is in it and drops out.
  EXPECT_EQ(texts(select_paragraphs(*o.doc, refs, false, none_of_them)),
            (std::vector<std::string>{"", "Paper author", "Introduction", "http://x", "Cited (Lee)"}));
  // Entries of the reference list stay selectable inside a bibliography field.
  EXPECT_EQ(texts(select_paragraphs(*o.doc, {10, 11})),
            (std::vector<std::string>{"", "Paper author", "Body text.", "http://x", "Entry with link",
                                      "Cited (Lee)", "Field entry one", "Field entry two"}));
}

TEST(SelectFixParagraphs, ExemptionsQuotesAndTableNeighbours) {
  DocxBuilder b;
  b.styles(STYLES);
  // Tables take no index, so these count 0 to 12: "Quoted" is 5, the long quotes 6 and 7,
  // "Between" 9 and "Reference entry" 12.
  b.body(p("Title of the paper") + p("1.2 Method") + p("III. RESULTS") + p("Chapter 4") + p("1.2 Method.") +
         p("Quoted", R"(<w:pStyle w:val="IntenseQuote"/>)") + p("Long quote one") + p("Long quote two") +
         p("Before table") + table({{"a"}}) + p("Between") + table({{"b"}}) +
         "<w:sdt><w:sdtContent/></w:sdt>" + p("After table") + p("Two away") + p("Reference entry"));
  Fixture f(b);
  auto paras = f.o.paras();
  f.ctx->tp_ps = {paras[0].element()};
  f.ctx->ref_set = {12};
  DocumentProfile prof;
  // Only the first candidate joins quote_ps. The second is kept out by its left indent of 0.5; 13
  // is one past the last paragraph, 99 far past it, and the last has no index, so these three must
  // be passed over.
  prof.block_quote_candidates = {{6, 50, std::nullopt, true},
                                 {7, 50, 0.5, true},
                                 {13, 50, 0.8, false},
                                 {99, 50, std::nullopt, true},
                                 {std::nullopt, 50, std::nullopt, true}};
  f.ctx->prof = prof;
  select_fix_paragraphs(*f.ctx);
  // All 13 paragraphs, title and reference entry included; align_targets then leaves out the title
  // and body_only the reference.
  EXPECT_EQ(f.ctx->no_heading.size(), 13u);
  EXPECT_EQ(texts(f.ctx->align_targets).front(), "1.2 Method");
  EXPECT_EQ(texts(f.ctx->body_only).back(), "Two away");
  EXPECT_EQ(texts(f.ctx->indent_targets),
            (std::vector<std::string>{"1.2 Method.", "Long quote two", "Two away"}));
  EXPECT_TRUE(f.ctx->quote_ps.contains(paras[5].element()));
  EXPECT_TRUE(f.ctx->quote_ps.contains(paras[6].element()));
  EXPECT_FALSE(f.ctx->quote_ps.contains(paras[7].element()));
  EXPECT_EQ(f.ctx->quote_ps.size(), 2u);
}

// An opening report written in its tables: the fix formats none of the lines around its text (the cover,
// its fill-in lines, the form's instructions, the blank lines after its tables) as body text, just as the
// check samples none of them.
TEST(SelectFixParagraphs, TheFrontOfAFormWrittenInItsTablesIsLeft) {
  const std::string text =
      "本章介绍研究背景与意义，说明国内外研究现状，并给出本文的主要研究内容和章节安排。随着信息技术的快速发展，"
      "数据规模不断增长，如何高效地处理和分析这些数据成为一个重要问题。";
  const std::string centred = R"(<w:jc w:val="center"/>)";
  const std::string form_table = table({{"一、选题背景"}, {text}, {text}, {text}, {text}, {"二、研究内容"},
                                        {text}, {text}, {text}, {text}});
  const std::string instructions = p("开题报告填写要求", centred) + p("1." + text) +
                                   R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)";
  struct Case {
    std::string name;
    std::string body;
    std::size_t designed;
  };
  // The bodies differ only in their last paragraph. When it is blank, all six paragraphs outside
  // the table are designed front; when it is running text, none is.
  const std::vector<Case> cases = {
      {"the form", p("某某大学", centred) + p("题目  数据处理方法研究") + instructions + form_table + p(""), 6},
      {"a paper that runs on in paragraphs",
       p("某某大学", centred) + p("题目  数据处理方法研究") + instructions + form_table + p(text), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocxBuilder b;
    b.styles(STYLES);
    b.body(c.body);
    Fixture f(b);
    // The set has to be in the context before the selection, whose body_only leaves these lines
    // out.
    f.ctx->designed_ps = designed_front_elements(*f.ctx);
    select_fix_paragraphs(*f.ctx);
    EXPECT_EQ(f.ctx->designed_ps.size(), c.designed);
    bool instructions_as_body = false;
    for (const ooxml::Paragraph& para : f.ctx->body_only)
      if (para.text() == "1." + text) instructions_as_body = true;
    EXPECT_EQ(instructions_as_body, c.designed == 0);
  }
}

// A centred caption under a centred figure stays centred: the body alignment would put it flush left.
TEST(SelectFixParagraphs, CaptionsKeepTheirOwnAlignment) {
  DocxBuilder b;
  b.styles(STYLES);
  const std::string centred = R"(<w:jc w:val="center"/>)";
  b.body(p("Body text before the figure.") +
         R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:drawing/></w:r></w:p>)" +
         p("Fig. 1. Sediment at the two stations.", centred) + p("Body text after the figure.") +
         p("TABLE I. Seasonal Means", centred) + table({{"a", "b"}, {"1", "2"}}) +
         p("Body text after the table."));
  Fixture f(b);
  select_fix_paragraphs(*f.ctx);
  // The empty text is the figure's paragraph, an alignment target although its caption is not.
  // Standing next to a table keeps a line out of indent_targets, as tested above, but not out of
  // this list.
  EXPECT_EQ(texts(f.ctx->align_targets),
            (std::vector<std::string>{"Body text before the figure.", "", "Body text after the figure.",
                                      "Body text after the table."}));
}

TEST(SelectFixParagraphs, BlockQuoteCandidateIndents) {
  struct Case {
    // Of the values tried, 0.4 to 0.6 keep a candidate out; no indent, 0 to 0.3 and 0.8 let it in.
    std::optional<double> left;
    bool joins;
  } cases[] = {{std::nullopt, true}, {0.0, true},  {0.3, true}, {0.4, false},
               {0.5, false},         {0.6, false}, {0.8, true}};
  for (const Case& c : cases) {
    DocxBuilder b;
    b.body(p("quoted text"));
    Fixture f(b);
    DocumentProfile prof;
    prof.block_quote_candidates = {{0, 60, c.left, true}};
    f.ctx->prof = prof;
    select_fix_paragraphs(*f.ctx);
    EXPECT_EQ(f.ctx->quote_ps.size(), c.joins ? 1u : 0u) << c.left.value_or(-1);
    // The paragraph lands on one side only: a quotation gets no body indent, a rejected candidate
    // does.
    EXPECT_EQ(f.ctx->indent_targets.size(), c.joins ? 0u : 1u);
  }
}

// Lines typed by hand as a contents page are generated-list lines exactly when the reader calls them
// contents lines, whether the fixer locates a contents first or not.
TEST(GeneratedListParagraphs, HandTypedContentsLinesAreTheReadersOwn) {
  DocxBuilder b;
  b.styles(tess::testing::basic_styles() + style("paragraph", "TOC1", "toc 1", ""));
  b.body(p("Contents") + p("Introduction\t1") + p("Methods .......... 12\u00a0") + p("Preface . . . . iv") +
         p("Appendix\u2026\u20269\u3000") + p("Results\t\uff11\uff12") + p("Results ......") +
         p("Table 3 shows 12") + p("Section 3.2") + p("Body text of the paper.") + p("\t12") +
         p("Field built entry", R"(<w:pStyle w:val="TOC1"/>)"));
  auto o = open_built(b);
  const std::vector<ooxml::Paragraph> paras = o.paras();
  ParaSet readers;
  for (const ooxml::Paragraph& para : paras)
    if (reader::is_contents_line(para)) readers.insert(para.element());
  // Guards the comparison below, which would also hold if both sides found no typed line at all.
  EXPECT_EQ(readers.size(), 4u);
  for (const bool located : {false, true}) {
    SCOPED_TRACE(located ? "contents located" : "contents tested line by line");
    const ParaSet got = located ? generated_list_paragraphs(paras, {paras.size() - 1})
                                : generated_list_paragraphs(*o.doc, paras);
    ParaSet typed = got;
    // The styled entry is in the result either way, but is_contents_line does not accept it, so it
    // is taken out before the sets are compared.
    EXPECT_EQ(typed.erase(paras.back().element()), 1u) << "the styled entry";
    EXPECT_EQ(typed, readers);
  }
}

TEST(AbstractLocators, BodyWithoutTheKeywordsLine) {
  DocxBuilder b;
  b.styles(tess::testing::basic_styles());
  b.body(heading(1, "Abstract") + p("First abstract paragraph.") + p("Second abstract paragraph.") +
         p("Keywords: one, two") + heading(1, "Introduction") + p("Body."));
  auto o = open_built(b);
  EXPECT_EQ(abstract_body_style_indices(*o.doc), (std::vector<int>{1, 2}));
  EXPECT_EQ(abstract_section(*o.doc).first, 0);

  DocxBuilder none;
  none.body(p("Just text."));
  auto o2 = open_built(none);
  // Without an abstract the result is empty, with no fallback to the first paragraph.
  EXPECT_TRUE(abstract_body_indices(*o2.doc).empty());
}

}  // namespace
}  // namespace tess::engine::fixer
