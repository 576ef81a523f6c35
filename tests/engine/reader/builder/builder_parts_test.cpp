#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reader/builder/builder_fixture.hpp"
#include "engine/reader/profile_builder.hpp"
#include "engine/reader/read_docx.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::reader {
namespace {

using namespace builder_test;

DocumentProfile read_built(const testing::DocxBuilder& b, const std::string& name,
                           const BuilderSamplers* s = nullptr) {
  const std::string path = testing::test_temp_dir().file(name);
  b.write(path);
  return s ? read_docx(path, with(*s)) : read_docx(path);
}

std::string sect_break(int top_twips, const std::string& size = "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>") {
  return "<w:p><w:pPr><w:sectPr>" + size + "<w:pgMar w:top=\"" + std::to_string(top_twips) +
         "\" w:bottom=\"1440\" w:left=\"1440\" w:right=\"1440\"/></w:sectPr></w:pPr></w:p>";
}

std::string body_text(int i) {
  return para(run("Body sentence number " + std::to_string(i) + " ends here."));
}

// Modes over the sections, then the section that covers the most blocks overrides them.
TEST(ProfileBuilderPageSetup, ModesThenTheBodySectionOverrides) {
  testing::DocxBuilder b;
  b.body(body_text(0) + body_text(1));
  b.body(sect_break(540, "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"));  // 3 blocks, A4
  for (int i = 0; i < 39; ++i) b.body(body_text(i));
  b.body(sect_break(1080));  // 40 blocks
  b.body(body_text(99));
  b.sect_pr(
      "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"540\" w:bottom=\"1440\" w:left=\"1440\" "
      "w:right=\"1440\"/>");
  DocumentProfile p = read_built(b, "sections.docx");
  EXPECT_EQ(*p.margins.get("top"), 0.75);
  EXPECT_EQ(*p.margins.get("left"), 1.0);
  EXPECT_TRUE(p.margins_inconsistent);
  EXPECT_EQ(p.paper_width_in, 8.27);  // the first section that states a width
  EXPECT_EQ(p.paper_height_in, 11.69);
  EXPECT_EQ(p.paper_size, "Letter");  // the body section's paper
  EXPECT_EQ(p.body_section_count, 3);

  // Without a body section the modes stand.
  BuilderSamplers s = default_builder_samplers();
  s.body_section = [](const ooxml::Document&) -> xmlNode* { return nullptr; };
  p = read_built(b, "sections_modes.docx", &s);
  EXPECT_EQ(*p.margins.get("top"), 0.375);
  EXPECT_EQ(p.body_section_count, 0);
}

// The body font and size: symbol and math fonts count only when nothing else does, table text only when
// the body has none, and the size per family comes from the body alone.
TEST(ProfileBuilderFonts, SymbolFontsAndTableFallback) {
  const std::string tnr = "<w:rFonts w:ascii=\"Times New Roman\"/><w:sz w:val=\"24\"/>";
  const std::string math = "<w:rFonts w:ascii=\"Cambria Math\"/><w:sz w:val=\"28\"/>";
  const std::string justified = "<w:jc w:val=\"both\"/>";
  {
    testing::DocxBuilder b;
    for (int i = 0; i < 5; ++i) b.body(para(run("Plain words in a body sentence.", tnr), justified));
    b.body(para(run("x", math) + run("y", math) + run("z", math) + run(" is a sentence.", math), justified));
    DocumentProfile p = read_built(b, "fonts_math.docx");
    EXPECT_EQ(p.font_family, "Times New Roman");
    EXPECT_EQ(p.font_size_pt, 12.0);
    ASSERT_EQ(p.font_size_by_family.size(), 1u);
    EXPECT_EQ(*p.font_size_by_family.get("Times New Roman"), 12.0);
  }
  {
    testing::DocxBuilder b;
    b.body(para(run("Symbols only in this sentence.", "<w:rFonts w:ascii=\"Symbol\"/><w:sz w:val=\"22\"/>")));
    DocumentProfile p = read_built(b, "fonts_symbol.docx");
    EXPECT_EQ(p.font_family, "Symbol");
    EXPECT_EQ(p.font_size_pt, 11.0);
    EXPECT_TRUE(p.font_size_by_family.empty());
  }
  {
    testing::DocxBuilder b;
    b.body("<w:tbl><w:tr><w:tc>" +
           para(run("Cell text", "<w:rFonts w:ascii=\"Calibri\"/><w:sz w:val=\"20\"/>")) +
           "</w:tc></w:tr></w:tbl>");
    DocumentProfile p = read_built(b, "fonts_table.docx");
    EXPECT_EQ(p.font_family, "Calibri");
    EXPECT_EQ(p.font_size_pt, 10.0);
    EXPECT_TRUE(p.font_size_by_family.empty());
    EXPECT_FALSE(p.line_spacing);
    EXPECT_EQ(p.table_paragraph_count, 1);
  }
}

// Ties go to the value met first; a line spacing of 1.149 and 1.151 are both 1.15.
TEST(ProfileBuilderModes, TiesGoToTheFirstValue) {
  testing::DocxBuilder b;
  const std::vector<std::pair<std::string, std::string>> rows{
      {"both", "480"}, {"left", "240"}, {"both", "240"}, {"left", "480"}};
  for (const auto& [jc, line] : rows)
    b.body(para(run("A body sentence that ends."),
                "<w:spacing w:line=\"" + line + "\" w:lineRule=\"auto\"/><w:jc w:val=\"" + jc + "\"/>"));
  DocumentProfile p = read_built(b, "ties.docx");
  EXPECT_EQ(p.body_alignment, "justify");
  EXPECT_EQ(p.line_spacing, 2.0);
  EXPECT_EQ(p.first_line_indent_in, 0.0);  // no indent anywhere counts as 0.0
}

// Captions are set flush left and the fix never indents them: they do not speak for the body's first-line
// indent, even when they outnumber the indented paragraphs.
TEST(ProfileBuilderModes, CaptionsDoNotSpeakForTheBodyIndent) {
  testing::DocxBuilder b;
  const std::string indented = "<w:ind w:firstLine=\"720\"/>";
  b.body(para(run("Table 1 Scores of the two groups in the spring and the autumn."),
              "<w:pStyle w:val=\"Caption\"/>") +
         para(run("Figure 2. The river at its lowest in the dry season of the year.")) +
         para(run("The scores rose in both groups over the year, as the table shows."), indented));
  b.styles(paper_styles() +
           R"(<w:style w:type="paragraph" w:styleId="Caption"><w:name w:val="caption"/></w:style>)");
  EXPECT_EQ(read_built(b, "captions_indent.docx").first_line_indent_in, 0.5);
}

// Lines that fit on one line (titles, captions, the items of a survey or an appendix) show little of how the
// text is indented, however many they are: the paragraphs that run on to a second line decide, and the short
// lines speak only when nothing runs on. Chinese characters take a whole em each. A long quotation set in
// from the margin is a block quote: its indent places it.
TEST(ProfileBuilderModes, OneLineItemsDoNotOutvoteTheRunOnText) {
  const std::string indented = "<w:ind w:firstLine=\"720\"/>";
  const std::string prose =
      "Students who slept more than seven hours remembered more of the word lists they had studied, and the "
      "difference grew over the three weeks of the study.";
  auto repeat = [](const std::string& xml, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += xml;
    return out;
  };
  auto items = [&](const std::string& ppr) {
    return repeat(para(run("I feel rested when I wake up."), ppr) +
                      para(run("How many hours do you sleep on a school night?"), ppr) +
                      para(run("Mean hours of sleep by group."), "<w:jc w:val=\"center\"/>" + ppr) +
                      para(run("Figure 1. Hours of sleep in each group."), ppr),
                  6);
  };
  std::string han;
  for (int i = 0; i < 45; ++i) han += "睡";  // 45 em at 12 pt run past a 6.5 in line
  const std::string two_chars = "<w:ind w:firstLineChars=\"200\" w:firstLine=\"480\"/>";
  struct Case {
    const char* name;
    std::string body;
    double indent;
  } cases[] = {
      {"24 flush items under 3 indented paragraphs", repeat(para(run(prose), indented), 3) + items(""), 0.5},
      {"24 indented items beside 3 flush paragraphs", repeat(para(run(prose)), 3) + items(indented), 0.0},
      {"long quotations set in from the margin are block quotes",
       repeat(para(run(prose), indented), 3) +
           repeat(para(run("\xE2\x80\x9C" + words(59, "Quoted") + "\xE2\x80\x9D"), "<w:ind w:left=\"720\"/>"),
                  4),
       0.5},
      {"only short lines: they speak",
       repeat(para(run("I feel rested when I wake up."), indented), 2) + para(run("I sleep well.")), 0.5},
      {"Chinese paragraphs indented two characters",
       repeat(para(run(han + "。"), two_chars), 2) + repeat(para(run("睡眠与记忆。")), 5), 0.333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(paper_styles()).body(c.body);
    EXPECT_EQ(read_built(b, "one_line_items.docx").first_line_indent_in, c.indent);
  }
}

// Entries in a reference style narrow the list when at least two carry one; the others rejoin the body.
TEST(ProfileBuilderReferences, NarrowingByStyleName) {
  testing::DocxBuilder b;
  b.styles(paper_styles() +
           R"(<w:style w:type="paragraph" w:styleId="Bib"><w:name w:val=" Bibliography "/></w:style>)");
  b.body(para(run("References"), "<w:pStyle w:val=\"Heading1\"/>"));
  for (int i = 0; i < 5; ++i)
    b.body(para(run("Entry " + std::to_string(i) + ". A title."),
                i % 2 == 0 ? "<w:pStyle w:val=\"Bib\"/>" : ""));
  BuilderSamplers s = fake_samplers();
  DocumentProfile p = read_built(b, "narrowing.docx", &s);
  EXPECT_EQ(p.reference_entries,
            (std::vector<std::string>{"Entry 0. A title.", "Entry 2. A title.", "Entry 4. A title."}));
  EXPECT_EQ(p.reference_entries_italic.size(), 3u);
  EXPECT_EQ(p.reference_text, "Entry 0. A title.\nEntry 2. A title.\nEntry 4. A title.");
}

// A reference entry holding a soft line break is two entries, split before the paragraph list is taken.
TEST(ProfileBuilderReferences, SoftBreakInAnEntrySplitsIt) {
  testing::DocxBuilder b;
  b.styles(paper_styles());
  b.body(body_text(1));
  b.body(para(run("References"), "<w:pStyle w:val=\"Heading1\"/>"));
  b.body(
      "<w:p><w:r><w:t>Doe, J. (2020). First book.</w:t><w:br/><w:t>Roe, R. (2021). Second "
      "book.</w:t></w:r></w:p>");
  DocumentProfile p = read_built(b, "ref_soft_break.docx");
  EXPECT_EQ(p.reference_entries,
            (std::vector<std::string>{"Doe, J. (2020). First book.", "Roe, R. (2021). Second book."}));
}

// The document defaults speak for a Normal style that states no font or size.
TEST(ProfileBuilderDefaults, DocumentDefaultsBackTheNormalStyle) {
  testing::DocxBuilder b;
  b.styles(
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)");
  b.doc_defaults(
      R"(<w:rPrDefault><w:rPr><w:rFonts w:ascii="Georgia"/><w:sz w:val="22"/></w:rPr></w:rPrDefault>
      <w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault>)");
  b.body(para(run("A plain sentence of body text.")));
  b.body(para(run("Another plain sentence follows.")));
  DocumentProfile p = read_built(b, "doc_defaults.docx");
  EXPECT_EQ(p.font_family, "Georgia");
  EXPECT_EQ(p.font_size_pt, 11.0);
  EXPECT_EQ(p.space_after_pt, 8.0);
  EXPECT_EQ(p.line_spacing, 1.08);
}

// Reference entries whose runs and styles set no size take the document defaults' size, as Word shows them.
TEST(ProfileBuilderDefaults, ReferenceSizeFallsBackToTheDocumentDefaults) {
  testing::DocxBuilder b;
  b.styles(
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
      <w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>
        <w:pPr><w:outlineLvl w:val="0"/></w:pPr></w:style>
      <w:style w:type="paragraph" w:styleId="Big"><w:name w:val="Big Ref"/><w:basedOn w:val="Normal"/>
        <w:rPr><w:sz w:val="28"/></w:rPr></w:style>)");
  b.doc_defaults(R"(<w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>)");
  b.body(para(run("References"), "<w:pStyle w:val=\"Heading1\"/>"));
  b.body(para(run("Doe, J. (2020). A book.")));
  b.body(para(run("Roe, R. (2021). An article.")));
  b.body(para(run("Poe, E. (2019). A tale."), "<w:pStyle w:val=\"Big\"/>"));
  BuilderSamplers s = fake_samplers();
  DocumentProfile p = read_built(b, "ref_doc_defaults.docx", &s);
  EXPECT_EQ(p.reference_size_pt, 11.0);  // two entries inherit 11 pt, one 14 pt from its style

  // Without document defaults an entry whose chain sets nothing adds no size.
  testing::DocxBuilder plain = b;
  plain.doc_defaults("");
  p = read_built(plain, "ref_no_defaults.docx", &s);
  EXPECT_EQ(p.reference_size_pt, 14.0);
}

// Styles that state nothing inherit the document defaults, as Word renders them: every size, font and
// spacing the reader measures ends its lookup there.
TEST(ProfileBuilderDefaults, EveryMeasureEndsAtTheDocumentDefaults) {
  testing::DocxBuilder b;
  b.styles(
      R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
      <w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/>
        <w:pPr><w:jc w:val="center"/></w:pPr></w:style>
      <w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>
        <w:pPr><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/></w:rPr></w:style>
      <w:style w:type="paragraph" w:styleId="Caption"><w:name w:val="caption"/><w:basedOn w:val="Normal"/>
        <w:rPr><w:i/></w:rPr></w:style>)");
  b.doc_defaults(
      R"(<w:rPrDefault><w:rPr><w:rFonts w:ascii="Georgia" w:hAnsi="Georgia"/><w:sz w:val="22"/></w:rPr></w:rPrDefault>
      <w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="360" w:lineRule="auto"/></w:pPr></w:pPrDefault>)");
  b.body(para(run("A Study of Inherited Formatting"), "<w:pStyle w:val=\"Title\"/>"));
  b.body(para(run("Abstract"), "<w:pStyle w:val=\"Heading1\"/>"));
  b.body(para(run("This abstract states the question of the study. It answers it in two sentences.")));
  b.body(para(run("Introduction"), "<w:pStyle w:val=\"Heading1\"/>"));
  for (int i = 0; i < 4; ++i) b.body(body_text(i));
  b.body(para(run("Table 1. Results of the study"), "<w:pStyle w:val=\"Caption\"/>"));
  b.body(testing::table({{"a", "b"}, {"1", "2"}}));
  b.body(R"(<w:p><m:oMathPara><m:oMath><m:r><m:t>E=mc</m:t></m:r></m:oMath></m:oMathPara></w:p>)");
  b.body(para(run("References"), "<w:pStyle w:val=\"Heading1\"/>"));
  b.body(para(run("Doe, J. (2020). A book about formatting.")));
  b.body(para(run("Roe, R. (2021). An article about styles.")));
  DocumentProfile p = read_built(b, "defaults_everywhere.docx");

  ASSERT_TRUE(p.heading_formats.contains(1));
  ASSERT_FALSE(p.equation_samples.empty());
  const HeadingFormatSample& h1 = p.heading_formats.at(1);
  struct Row {
    const char* what;
    std::optional<double> got, want;
  };
  const Row rows[] = {
      {"body size", p.font_size_pt, 11.0},
      {"title size", p.doc_title_size_pt, 11.0},
      {"heading size", h1.size_pt, 11.0},
      {"abstract size", p.abstract_font_size_pt, 11.0},
      {"caption size", p.captions.caption_font_size_pt, 11.0},
      {"reference size", p.reference_size_pt, 11.0},
      {"equation size", p.equation_samples.front().size_pt, 11.0},
      {"body line spacing", p.line_spacing, 1.5},
      {"heading line spacing", h1.line_spacing, 1.5},
      {"caption line spacing", p.captions.caption_line_spacing, 1.5},
      {"reference line spacing", p.reference_line_spacing, 1.5},
      {"body space after", p.space_after_pt, 8.0},
      {"heading space after", h1.space_after_pt, 8.0},
      {"caption space after", p.captions.caption_space_after_pt, 8.0},
      {"reference space after", p.reference_space_after_pt, 8.0},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
  EXPECT_EQ(p.font_family, "Georgia");
  EXPECT_EQ(h1.font_family, "Georgia");
}

// A size value that cannot be read fails the read, in the body's run sampling as in the reference list.
// A declaration page before the abstract is printed as it stands (the fix gives its heading no heading look),
// so its heading is no sample of its level. Without an abstract or a first chapter to end the front, no page
// is set apart and the declaration's heading is sampled.
TEST(ProfileBuilderHeadings, ADeclarationPageHeadingIsNoSampleOfItsLevel) {
  const std::string heading = "<w:pStyle w:val=\"Heading1\"/>";
  const std::string set = heading + "<w:spacing w:before=\"0\" w:line=\"480\" w:lineRule=\"auto\"/>";
  const std::string brk = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    double want_before;
    double want_line;
  };
  const Case cases[] = {
      {"a declaration page before the abstract", "Abstract", "Introduction", 0.0, 2.0},
      {"a front with no abstract or chapter to end it", "Overview", "Background", 24.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(
        R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>
          <w:pPr><w:spacing w:line="480" w:lineRule="auto"/></w:pPr></w:style>
        <w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>
          <w:pPr><w:spacing w:before="480" w:line="240" w:lineRule="auto"/><w:jc w:val="center"/>
          <w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/></w:rPr></w:style>)");
    b.body(para(run("A Study of Declared Pages", "<w:b/>"), "<w:jc w:val=\"center\"/>"));
    b.body(para(run("Jane Doe"), "<w:jc w:val=\"center\"/>"));
    b.body(brk);
    b.body(para(run("Declaration"), heading));
    b.body(para(run("I declare that this thesis is my own work.")));
    b.body(para(run("Signed: ____________ Date: ________")));
    b.body(brk);
    b.body(para(run(c.first), set));
    b.body(para(run("This part states the question of the study. It answers it in two sentences.")));
    b.body(para(run(c.second), set));
    for (int i = 0; i < 4; ++i) b.body(body_text(i));
    b.body(para(run("Method"), set));
    for (int i = 4; i < 8; ++i) b.body(body_text(i));
    DocumentProfile p = read_built(b, "declaration_page.docx");
    ASSERT_TRUE(p.heading_formats.contains(1));
    const HeadingFormatSample& h1 = p.heading_formats.at(1);
    EXPECT_EQ(h1.space_before_pt, c.want_before);
    EXPECT_EQ(h1.line_spacing, c.want_line);
  }
}

// Lines that the fix keeps as they are speak for no heading level: a table title given an outline level (a
// navigation-pane entry), a heading that holds a picture, and a second title line set bold and large on the
// cover, which would otherwise rank as the paper's top hand-made heading and push its real sections one level
// down.
TEST(ProfileBuilderHeadings, LinesTheFixKeepsAreNoSampleOfALevel) {
  {
    SCOPED_TRACE("a heading that holds a picture");
    const std::string picture = testing::picture_paragraph(1, 7375129, 38114);
    const std::string drawing =
        picture.substr(picture.find("<w:r>"), picture.rfind("</w:p>") - picture.find("<w:r>"));
    testing::DocxBuilder b;
    b.styles(paper_styles());
    b.part("word/media/image1.png", "image/png", testing::one_pixel_png(), "image");
    b.body(para(drawing + run("Certificate"), "<w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"left\"/>"));
    for (int i = 0; i < 4; ++i) b.body(body_text(i));
    b.body(para(run("Introduction"), "<w:pStyle w:val=\"Heading1\"/>"));
    for (int i = 4; i < 8; ++i) b.body(body_text(i));
    const DocumentProfile p = read_built(b, "heading_with_picture.docx");
    ASSERT_TRUE(p.heading_formats.contains(1));
    EXPECT_EQ(p.heading_formats.at(1).alignment, "center");
  }
  {
    SCOPED_TRACE("a table title with an outline level");
    testing::DocxBuilder b;
    b.styles(paper_styles() + R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="tablehead">
        <w:name w:val="table head"/><w:pPr><w:spacing w:before="240" w:after="120" w:line="216"
        w:lineRule="auto"/><w:jc w:val="center"/></w:pPr><w:rPr><w:smallCaps/></w:rPr></w:style>)");
    b.body(para(run("Introduction"), "<w:pStyle w:val=\"Heading1\"/>"));
    for (int i = 0; i < 4; ++i) b.body(body_text(i));
    b.body(
        para(run("Accomplishments by Goals"), "<w:pStyle w:val=\"tablehead\"/><w:outlineLvl w:val=\"4\"/>"));
    b.body("<w:tbl><w:tr><w:tc>" + para(run("Goal")) + "</w:tc></w:tr></w:tbl>");
    for (int i = 4; i < 8; ++i) b.body(body_text(i));
    const DocumentProfile p = read_built(b, "table_head_outline.docx");
    EXPECT_TRUE(p.heading_formats.contains(1));
    EXPECT_FALSE(p.heading_formats.contains(5));
  }
  {
    SCOPED_TRACE("a bold second title line on the cover");
    const std::string centred = "<w:jc w:val=\"center\"/>";
    const std::string large_bold = "<w:b/><w:sz w:val=\"36\"/>";
    testing::DocxBuilder b;
    b.body(para(run("Negotiating Agents in Open Markets", large_bold), centred));
    b.body(para(run("An Evolutionary Approach", large_bold), centred));
    b.body(para(run("by"), centred));
    b.body(para(run("Jane Doe"), centred));
    b.body(para(run("University of Somewhere"), centred));
    b.body("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    for (const char* heading : {"Background of the Study", "Design of the Agents", "Results of the Trials"}) {
      b.body(para(run(heading, "<w:b/><w:sz w:val=\"28\"/>")));
      for (int i = 0; i < 3; ++i) b.body(body_text(i));
    }
    const DocumentProfile p = read_built(b, "cover_second_title_line.docx");
    ASSERT_TRUE(p.heading_formats.contains(1));
    EXPECT_EQ(p.heading_formats.at(1).alignment, "left");
    EXPECT_FALSE(p.heading_formats.contains(2));
  }
  {
    // The fix reads "2.1" and "2.1.1" at their numbers' levels and keeps their look: the outline level 0
    // they carry makes them no sample of Level 1, which the chapter head after them speaks for. The level
    // count is still the file's own.
    SCOPED_TRACE("sub-headings whose typed number says another level than their outline level");
    const std::string outline0 = "<w:outlineLvl w:val=\"0\"/>";
    testing::DocxBuilder b;
    b.styles(paper_styles());
    b.body(para(run("第二章 网络爬虫技术", "<w:b/><w:sz w:val=\"32\"/>"), "<w:jc w:val=\"center\"/>"));
    b.body(para(run("2.1 网络爬虫的基本架构", "<w:sz w:val=\"28\"/>"), outline0));
    for (int i = 0; i < 3; ++i) b.body(body_text(i));
    b.body(para(run("2.1.1 深度优先搜索策略", "<w:sz w:val=\"24\"/>"), outline0));
    for (int i = 3; i < 6; ++i) b.body(body_text(i));
    b.body(para(run("第三章 系统设计", "<w:b/><w:sz w:val=\"32\"/>"), outline0 + "<w:jc w:val=\"center\"/>"));
    for (int i = 6; i < 9; ++i) b.body(body_text(i));
    const DocumentProfile p = read_built(b, "typed_numbers_against_outline.docx");
    ASSERT_TRUE(p.heading_formats.contains(1));
    EXPECT_EQ(p.heading_formats.at(1).alignment, "center");
    EXPECT_EQ(p.heading_formats.at(1).size_pt, 16.0);
    EXPECT_EQ(p.heading_levels_used, 1);
    EXPECT_EQ(p.heading_formats.size(), 1u);
  }
  {
    // The abstract and keyword steps format those labels: a chapter head speaks for Level 1 where the paper
    // has one, and the label only where it is the level's one heading.
    SCOPED_TRACE("abstract and keyword labels in the Level 1 style");
    struct Case {
      std::vector<std::string> labels;
      bool chapter;
      double want_size;
    };
    for (const Case& c : std::vector<Case>{{{"摘    要", "ABSTRACT"}, true, 16.0},
                                           {{"Abstract:", "关键词"}, true, 16.0},
                                           {{"摘    要"}, false, 18.0}}) {
      testing::DocxBuilder b;
      b.styles(paper_styles());
      for (const std::string& label : c.labels) {
        b.body(para(run(label, "<w:sz w:val=\"36\"/>"), "<w:pStyle w:val=\"Heading1\"/>"));
        for (int i = 0; i < 2; ++i) b.body(body_text(i));
      }
      if (c.chapter) {
        b.body(para(run("第1章 绪论", "<w:sz w:val=\"32\"/>"), "<w:pStyle w:val=\"Heading1\"/>"));
        for (int i = 2; i < 6; ++i) b.body(body_text(i));
      }
      const DocumentProfile p = read_built(b, "abstract_label_level_one.docx");
      ASSERT_TRUE(p.heading_formats.contains(1)) << c.labels.front();
      EXPECT_EQ(p.heading_formats.at(1).size_pt, c.want_size) << c.labels.front();
    }
  }
}

TEST(ProfileBuilderFonts, UnreadableRunSizeFailsTheRead) {
  const std::string bad = "<w:sz w:val=\"twelve\"/>";
  testing::DocxBuilder in_table;
  in_table.body(para(run("A sentence of body text that ends.")));
  in_table.body("<w:tbl><w:tr><w:tc>" + para(run("Cell", bad)) + "</w:tc></w:tr></w:tbl>");
  testing::DocxBuilder in_reference;
  in_reference.styles(paper_styles());
  in_reference.body(para(run("A sentence of body text that ends.")));
  in_reference.body(para(run("References"), "<w:pStyle w:val=\"Heading1\"/>"));
  in_reference.body(para(run("Doe, J. (2020). A book.", bad)));
  BuilderSamplers s = fake_samplers();
  for (const auto* b : {&in_table, &in_reference}) {
    try {
      read_built(*b, "bad_size.docx", &s);
      ADD_FAILURE() << "read succeeded";
    } catch (const DocxReadError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("Cannot parse the Word document content: ")) << e.what();
    }
  }
}

// With only short unpunctuated lines, the loose selection measures them.
TEST(ProfileBuilderBody, LooseSelectionWhenNoLineQualifies) {
  testing::DocxBuilder b;
  b.body(para(run("Short line one"), "<w:jc w:val=\"right\"/>"));
  b.body(para(run("Short line two"), "<w:jc w:val=\"right\"/>"));
  DocumentProfile p = read_built(b, "loose.docx");
  EXPECT_EQ(p.body_alignment, "right");
}

// Outline level 9 is Word's "body text": such a paragraph is body, not a tenth-level heading.
TEST(ProfileBuilderBody, OutlineLevelNineIsBodyText) {
  testing::DocxBuilder b;
  b.body(
      para(run("A sentence of body text that ends."), "<w:outlineLvl w:val=\"9\"/><w:jc w:val=\"center\"/>"));
  b.body(para(run("Another sentence of body text."), "<w:jc w:val=\"center\"/>"));
  DocumentProfile p = read_built(b, "outline9.docx");
  EXPECT_EQ(p.heading_levels_used, 0);
  EXPECT_TRUE(p.heading_styles.empty());
  EXPECT_EQ(p.body_alignment, "center");
}

// A long paragraph's words are counted as Python splits them: any run of Unicode spaces parts two words,
// accented letters and CJK text are inside a word.
TEST(ProfileBuilderBody, BlockQuoteCandidatesCountWordsAcrossUnicodeSpaces) {
  const std::string seps[] = {" ", "\u00a0", "\u3000", "\u2009 ", "\t", "  "};
  auto spaced = [&](int n) {
    std::string out = "caf\u00e9";
    for (int i = 1; i < n; ++i) out += seps[i % 6] + (i % 7 == 0 ? "\u6587\u5b57" : "mot");
    return out + ".";
  };
  testing::DocxBuilder b;
  b.body(para(run(spaced(50))));
  b.body(para(run(spaced(49))));
  b.body(para(run("\u3000" + spaced(50) + "\u00a0")));
  DocumentProfile p = read_built(b, "quote-words.docx");
  ASSERT_EQ(p.block_quote_candidates.size(), 2u);
  EXPECT_EQ(p.block_quote_candidates[0].idx, 0);
  EXPECT_EQ(p.block_quote_candidates[0].words, 50);
  EXPECT_EQ(p.block_quote_candidates[1].idx, 2);
  EXPECT_EQ(p.block_quote_candidates[1].words, 50);
}

// Hostile styles: a base-style cycle and no Normal style still give a profile.
TEST(ProfileBuilderDefaults, StyleCycleWithoutNormalStyle) {
  testing::DocxBuilder b;
  b.styles(
      R"(<w:style w:type="paragraph" w:styleId="A"><w:name w:val="Alpha"/><w:basedOn w:val="B"/></w:style>
      <w:style w:type="paragraph" w:styleId="B"><w:name w:val="Beta"/><w:basedOn w:val="A"/></w:style>)");
  b.body(para(run("References"), "<w:pStyle w:val=\"A\"/>"));
  b.body(para(run("Doe, J. (2020). A book."), "<w:pStyle w:val=\"A\"/>"));
  b.body(para(run("Roe, R. (2021). An article."), "<w:pStyle w:val=\"B\"/>"));
  BuilderSamplers s = fake_samplers();
  DocumentProfile p = read_built(b, "style_cycle.docx", &s);
  EXPECT_EQ(p.reference_entries_numbered, (std::vector<bool>{false, false}));
  EXPECT_FALSE(p.reference_size_pt);
  EXPECT_EQ(read_built(b, "style_cycle_real.docx").margins.size(), 4u);
}

// The abstract and the text after it start a page where the break stands in a paragraph that prints nothing
// between them: a next-page section ended by an empty paragraph, an empty heading holding its bookmarks.
TEST(ProfileBuilderAbstract, PageBreaksInParagraphsThatPrintNothing) {
  const std::string cover = para(run("Cover line"), "<w:jc w:val=\"center\"/>");
  const std::string section_end =
      "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:pPr></w:p>";
  const std::string bookmark_only =
      "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"_Ref1\"/>"
      "<w:bookmarkEnd w:id=\"0\"/></w:p>";
  const std::string abstract = para(run("Abstract"), "<w:pStyle w:val=\"Heading1\"/>") +
                               para(run(words(30, "Abstract"))) + para(run("Keywords: one, two"));
  const std::string text = para(run("Introduction"), "<w:pStyle w:val=\"Heading1\"/>") + para(run(words(40)));
  struct Case {
    const char* name;
    std::string body;
    bool abstract_new_page, text_new_page;
  };
  const std::vector<Case> cases = {
      {"sections end in empty paragraphs",
       cover + section_end + bookmark_only + abstract + section_end + text, true, true},
      {"an empty line, then the heading, no break", cover + para("") + abstract + para("") + text, false,
       false},
      {"a page break typed into an empty paragraph before blank lines",
       cover + para("<w:r><w:br w:type=\"page\"/></w:r>") + para("") + abstract + text, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(paper_styles()).body(c.body);
    const DocumentProfile p = read_built(b, "abstract_breaks.docx");
    ASSERT_TRUE(p.has_abstract);
    EXPECT_EQ(p.abstract_new_page, c.abstract_new_page);
    EXPECT_EQ(p.text_break_before, c.text_new_page);
  }
}

}  // namespace
}  // namespace tess::engine::reader
