/*
 * Checks the functions that judge what kind of block a paragraph is: typed list item, table note,
 * indented block or code. Some tests pass bare strings to functions that look at the text alone.
 * The others load a small document body, with styles where needed, and ask about its paragraphs,
 * since indents and fonts depend on the style chain and some verdicts depend on the neighbouring
 * paragraphs. Functions that judge a whole sequence return a set of XML nodes, which the tests
 * look up by paragraph element.
 */
#include "engine/reader/format/block_paragraphs.hpp"

#include <gtest/gtest.h>

#include "engine/reader/format/format_fixture.hpp"

namespace tess::engine::reader::test {
namespace {

// Typed list labels, and sentences that only look like one.
TEST(BlockParagraphs, TypedListLabels) {
  // A label needs text after it, so "IV." alone is none. Normally white space must separate the
  // two, and a tab or a no-break space will do. The exception is a number directly followed by
  // Chinese text: "1.研究背景" counts, but "a.研究" does not, and in "1.5研究" a digit follows the dot.
  // Length matters too, as "12." passes and "1234." does not.
  const std::pair<const char*, bool> cases[] = {
      {"I. The purpose of the study", true},
      {"XIV) Fourteenth item", true},
      {"iii. Model Training - Logistic Regression", true},
      {"A. Why it matters", true},
      {"b) second", true},
      {"12. Item twelve", true},
      {"  1.\tTabbed after the label", true},
      {"2.\u00a0No-break space", true},
      {"(a) bracketed letter", true},
      {"(12) bracketed number", true},
      {"1.研究背景", true},
      {"(a. half a bracket", false},
      {"a.研究", false},
      {"1.5研究", false},
      {"1234. Too many digits", false},
      {"IIVXLCDM. Too long for a numeral", false},
      {"Ab. Two letters, no numeral", false},
      {"e.g. a sentence", false},
      {"U.S. policy", false},
      {"3.5 million people", false},
      {"IV.", false},
      {"A.   ", false},
      {"Results", false},
      {"", false},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(opens_with_list_label(text), want) << text;
}

// Items of a typed list stand together and count on; typed headings with text under them stand alone.
TEST(BlockParagraphs, TypedListItemsAreLabelsCountingOnAmongTheirNeighbours) {
  // Numbered from 0, "i." at 3 and "ii." at 5 belong together across the blank paragraph at 4, and
  // "iii." at 6 continues them. "I." and "A." do not follow on from each other, and "(a)" before
  // "(c)" skips a letter, so all four stay out.
  const Loaded l = load_body(
      testing::p("I. INTRODUCTION") + testing::p("A. Background") +
      testing::p("Body text under the heading.") + testing::p("i. Data collection") + testing::p("") +
      testing::p("ii. Data cleaning") + testing::p("iii. Model Training - Logistic Regression") +
      testing::p("Body text.") + testing::p("(a) first") + testing::p("(c) third, no second") +
      testing::p("1.研究背景") + testing::p("2.研究内容"));
  const std::vector<ooxml::Paragraph> paras = l.paras();
  // The set holds pointers to nodes of the loaded document, so l has to stay alive for as long as
  // the set is used.
  const std::unordered_set<const xmlNode*> items = typed_list_items(paras);
  const std::vector<bool> want = {false, false, false, true,  false, true,
                                  true,  false, false, false, true,  true};
  // Stops on a different paragraph count, since the loop below uses the same index for both lists.
  ASSERT_EQ(paras.size(), want.size());
  for (std::size_t i = 0; i < paras.size(); ++i) EXPECT_EQ(items.contains(paras[i].element()), want[i]) << i;
}

TEST(BlockParagraphs, MonospacedFacesAndTableNoteLabels) {
  // Case and outer spaces do not matter, as " consolas " shows. A shared beginning proves nothing
  // either way: "Monotype Corsiva" and "Lucida Sans" are refused, although "Lucida Console" is
  // accepted.
  for (const char* face :
       {"Courier New", "Courier", "Consolas", "Menlo", "DejaVu Sans Mono", "Liberation Mono",
        "JetBrains Mono NL", "Source Code Pro", "Lucida Console", " consolas "})
    EXPECT_TRUE(is_monospaced_font(face)) << face;
  for (const char* face : {"Times New Roman", "Monotype Corsiva", "Arial", "SimSun", "Lucida Sans", ""})
    EXPECT_FALSE(is_monospaced_font(face)) << face;

  // The word must open the text and be followed by a full stop or colon, in either case and with
  // the Chinese colon in its full-width or ASCII form. "Notes may be read later." has no such mark
  // after the word, and "注意事项" merely begins with the same character.
  for (const char* text : {"Note. Values are means.", "NOTES: see below", "Note: n = 12",
                           "注：数据来自三个站点。", "  注:样本量"})
    EXPECT_TRUE(opens_with_table_note_label(text)) << text;
  for (const char* text : {"Notebooks were collected.", "Notes may be read later.", "注意事项", "A note."})
    EXPECT_FALSE(opens_with_table_note_label(text)) << text;
}

// Left and hanging indents through the paragraph, its style chain and the document defaults; code by its
// style or by the faces of all its runs.
TEST(BlockParagraphs, IndentsAndCodeThroughStylesAndDefaults) {
  // Indents are in twentieths of a point, 1440 to the inch, so 720 is 0.5 in. Inner sets no indent
  // of its own and must get that value through ListParagraph. Mono and Verbatim bring in a
  // fixed-width face through a paragraph style and a character style.
  const std::string styles =
      pstyle("Normal", "Normal", "", true) +
      pstyle("ListParagraph", "List Paragraph",
             R"(<w:basedOn w:val="Normal"/><w:pPr><w:ind w:left="720"/></w:pPr>)") +
      pstyle("Inner", "Inner", R"(<w:basedOn w:val="ListParagraph"/>)") +
      pstyle("Bib", "Bibliography",
             R"(<w:basedOn w:val="Normal"/><w:pPr><w:ind w:left="720" w:hanging="720"/></w:pPr>)") +
      pstyle("SourceCode", "Source Code", R"(<w:basedOn w:val="Normal"/>)") +
      pstyle("Mono", "Mono Body", R"(<w:rPr><w:rFonts w:ascii="Consolas" w:hAnsi="Consolas"/></w:rPr>)") +
      cstyle("Verbatim", R"(<w:rPr><w:rFonts w:ascii="Courier New" w:hAnsi="Courier New"/></w:rPr>)");
  const std::string courier = R"(<w:rPr><w:rFonts w:ascii="Courier New"/></w:rPr>)";
  // One row of the table: the paragraph's XML and the expected answer of each of the four
  // functions, with left in inches.
  struct Case {
    const char* name;
    std::string para;
    double left;
    bool hanging;
    bool code_style;
    bool monospace;
  };
  // A leftChars of 200 means two characters, in hundredths; at 12 pt that is 24 pt, or 24 / 72 =
  // 0.333 in. In the Bib row with its own firstLine, only the hanging part is cancelled, and the
  // left indent of 0.5 in still comes from the style. The last row shows that one run in another
  // face is enough to make monospace false.
  const Case cases[] = {
      {"plain", para_xml("", "<w:r><w:t>Text</w:t></w:r>"), 0.0, false, false, false},
      {"own left", para_xml(R"(<w:ind w:left="1440"/>)", "<w:r><w:t>Text</w:t></w:r>"), 1.0, false, false,
       false},
      {"left through a based-on style", para_xml(style_ref("Inner"), "<w:r><w:t>Text</w:t></w:r>"), 0.5,
       false, false, false},
      {"own left wins over the style's",
       para_xml(style_ref("ListParagraph") + R"(<w:ind w:left="0"/>)", "<w:r><w:t>Text</w:t></w:r>"), 0.0,
       false, false, false},
      {"left in characters", para_xml(R"(<w:ind w:leftChars="200"/>)", "<w:r><w:t>Text</w:t></w:r>"),
       2.0 * 12.0 / 72.0, false, false, false},
      {"hanging from the style", para_xml(style_ref("Bib"), "<w:r><w:t>Text</w:t></w:r>"), 0.5, true, false,
       false},
      {"own first line undoes the style's hanging",
       para_xml(style_ref("Bib") + R"(<w:ind w:firstLine="360"/>)", "<w:r><w:t>Text</w:t></w:r>"), 0.5, false,
       false, false},
      {"code style", para_xml(style_ref("SourceCode"), "<w:r><w:t>x = 1</w:t></w:r>"), 0.0, false, true,
       false},
      {"every run in Courier",
       para_xml("", "<w:r>" + courier + "<w:t>x = 1</w:t></w:r><w:r>" + courier + "<w:t> # y</w:t></w:r>"),
       0.0, false, false, true},
      {"Consolas from the paragraph style", para_xml(style_ref("Mono"), "<w:r><w:t>x = 1</w:t></w:r>"), 0.0,
       false, false, true},
      {"Courier from a character style",
       para_xml("", R"(<w:r><w:rPr><w:rStyle w:val="Verbatim"/></w:rPr><w:t>x = 1</w:t></w:r>)"), 0.0, false,
       false, true},
      {"inline code in a sentence",
       para_xml("", "<w:r><w:t>Call </w:t></w:r><w:r>" + courier + "<w:t>f()</w:t></w:r>"), 0.0, false, false,
       false},
  };
  for (const Case& c : cases) {
    // Every row gets a freshly loaded document with the same styles, so no row can influence the
    // next.
    const Loaded l = load_body(c.para, styles);
    // The value for characters is a third of an inch, which has no exact binary form, hence the
    // small tolerance.
    EXPECT_NEAR(block_left_indent_in(l.styles(), l.para()), c.left, 1e-9) << c.name;
    EXPECT_EQ(has_hanging_indent(l.styles(), l.para()), c.hanging) << c.name;
    EXPECT_EQ(in_code_style(l.styles(), l.para()), c.code_style) << c.name;
    EXPECT_EQ(set_in_monospace(l.styles(), l.para()), c.monospace) << c.name;
  }
}

// Lines told from running text by their shape: code typed in the body's style, R, SAS, Python, C and the
// like, against sentences, references, headings and Chinese prose that hold a bracket or a sign.
TEST(BlockParagraphs, LinesThatReadAsCode) {
  // No single sign decides the answer. "We set x = 5 and repeat the test for every case." holds an
  // assignment and "TCP协议的目的是建立连接;" ends in a semicolon, yet both are prose. A closing brace alone
  // is code. The escaped rows cover Chinese prose with ASCII brackets and a call whose name is in
  // full-width letters; neither counts as code.
  const std::pair<const char*, bool> cases[] = {
      {"x <- c(1, 2, 3)", true},
      {"model = lm(y ~ x, data = df)", true},
      {"    firstValue = decode(node$inputs[1])", true},
      {"for (i in 1:10) {", true},
      {"}", true},
      {"def fitness(solution):", true},
      {"import numpy as np", true},
      {"return result;", true},
      {"proc means data=scores;", true},
      {"# load the data set", true},
      {"// start the timer", true},
      {"QMessageBox::warning(this,tr(\"oh\"),tr(\"User name or Password Wrong\"));", true},
      {"ui->lineEdit_2->clear();", true},
      {"print(summary(model))", true},
      {"head = {} ", true},
      {"ITEM_PIPELINES = {", true},
      {"The model (see Table 2) fits the data well.", false},
      {"Smith, J. (2020). Deep learning; a survey. Journal of AI, 3(2), 1-10.", false},
      {"Results (2020)", false},
      {"Study 1: Method", false},
      {"We set x = 5 and repeat the test for every case.", false},
      {"系统的设计（见图2.1）如下：", false},
      {"TCP协议的目的是建立连接;", false},
      {"Figure 3 demonstrates the flow", false},
      {"Introduction", false},
      {"x = 1;  // count the rows", true},
      {"\u6570\u636e\u5904\u7406(\u89c1\u4e0b\u6587)\u5b8c\u6210\u3002", false},
      {"value = \uff46\uff55\uff4c\uff4c(1)", false},
      {"", false},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(reads_as_code(text), want) << text;
}

// A listing typed in the body's style is code only as a run of lines that all read as code: two such lines
// among prose are not, three are (a blank line between them kept with them).
TEST(BlockParagraphs, CodeTypedInTheBodyStyleIsARunOfCodeLines) {
  const std::string prose = "<w:r><w:t>This paragraph of the paper is plain running text.</w:t></w:r>";
  // The text goes into the XML unchanged, so "<" has to be passed as "&lt;". The preserve
  // attribute marks leading spaces as significant, such as the indent of "  print(i)".
  auto line = [](const std::string& t) {
    return para_xml("", "<w:r><w:t xml:space=\"preserve\">" + t + "</w:t></w:r>");
  };
  // This gives nine paragraphs, numbered from 0: prose, two assignments at 1 and 2, prose at 3,
  // then the loop at 4 to 7 with a blank at 5, and prose at 8. The first group has two code lines
  // and falls short; the second has three, as the blank is not counted as one of them.
  const std::string body = para_xml("", prose) + line("x &lt;- 1") + line("y &lt;- 2") + para_xml("", prose) +
                           line("for (i in 1:3) {") + para_xml("", "") + line("  print(i)") + line("}") +
                           para_xml("", prose);
  const Loaded l = load_body(body, pstyle("Normal", "Normal", "", true));
  const std::vector<ooxml::Paragraph> paras = l.paras();
  ASSERT_EQ(paras.size(), 9u);
  BlockLooks looks(l.styles());
  const std::unordered_set<const xmlNode*> code = code_lines(looks, paras);
  std::vector<bool> got;
  // Collecting the answers in paragraph order lets a failure print the whole pattern at once,
  // which shows where a run was cut short or extended too far.
  for (const ooxml::Paragraph& para : paras) got.push_back(code.contains(para.element()));
  EXPECT_EQ(got, (std::vector<bool>{false, false, false, false, true, true, true, true, false}));
}

}  // namespace
}  // namespace tess::engine::reader::test
