// Whole papers of the APA, MLA and IEEE kinds, each read by every sampler of this folder: the samplers agree
// on the same paragraphs.
#include <gtest/gtest.h>

#include "engine/reader/front/boilerplate.hpp"
#include "engine/reader/front/byline.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "engine/reader/front/ieee_observations.hpp"
#include "engine/reader/front/page_numbers.hpp"
#include "engine/reader/front/section_layout.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/reader/read_docx.hpp"
#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::aligned;
using test::load;
using test::para_xml;
using test::pstyle;
using test::style_ref;

// Sizes are in half-points: 24 in Normal is 12pt and 22 in Author is 11pt. The byline checks below
// expect exactly these two values, so changing a size here breaks them.
std::string paper_styles() {
  return pstyle("Normal", "Normal", "<w:rPr><w:sz w:val=\"24\"/></w:rPr>", true) +
         pstyle(
             "Heading1", "heading 1",
             "<w:basedOn w:val=\"Normal\"/><w:pPr><w:jc w:val=\"center\"/><w:outlineLvl w:val=\"0\"/></w:pPr>"
             "<w:rPr><w:b/></w:rPr>") +
         pstyle("Header", "header",
                "<w:pPr><w:tabs><w:tab w:val=\"right\" w:pos=\"9360\"/></w:tabs></w:pPr>") +
         pstyle("Title", "Title",
                "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:sz w:val=\"48\"/></w:rPr>") +
         pstyle("Author", "Author",
                "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:sz w:val=\"22\"/></w:rPr>") +
         pstyle("Abstract", "Abstract", "<w:rPr><w:b/><w:sz w:val=\"18\"/></w:rPr>");
}

// Builds a student paper with a title page, an abstract and a repeated title, then runs the
// samplers on the one document. Paragraph indices are shared between them, so adding or removing a
// paragraph shifts the expected numbers.
TEST(Papers, ApaStudentPaper) {
  const std::string centre = "<w:jc w:val=\"center\"/>";
  // Counting from 0: title 0, empty 1, name 2, university 3, page break 4, Abstract heading 5,
  // abstract text 6, keywords 7, repeated title 8, body 9.
  const std::string body =
      p("Effects of Sleep on Memory", centre, "<w:b/>") + p("") + p("Jane Doe", centre) +
      p("Example University", centre) + page_break() + para_xml(style_ref("Heading1"), run("Abstract")) +
      p("We studied sleep.") + p("Keywords: sleep, memory", "<w:ind w:firstLine=\"720\"/>") +
      p("Effects of Sleep on Memory", centre, "<w:b/>") + p("Sleep matters (Smith, 2020).");
  DocxBuilder b;
  b.body(body)
      .styles(paper_styles())
      .sect_pr("<w:titlePg/>")
      .header("header1.xml",
              para_xml(style_ref("Header"), run("SLEEP AND MEMORY\t") + complex_field("PAGE", "2")))
      .header("header2.xml", para_xml("<w:jc w:val=\"right\"/>", simple_field("PAGE", "1")), "first");
  auto l = load(b);
  // doc refers to the document held by l, so l has to stay in scope for the whole test.
  const ooxml::Document& doc = *l.doc;

  // The page break after the author lines ends the title page.
  EXPECT_EQ(detect_title_page(doc), (TitlePageStructure{0, {2, 3}, 3}));
  DocumentProfile prof;
  prof.title_page = sample_title_page(doc);
  EXPECT_EQ(prof.title_page.tp_title_alignment, "center");
  EXPECT_EQ(prof.title_page.tp_title_bold, true);
  EXPECT_EQ(prof.title_page.tp_author_alignment, "center");
  // The gap is the one empty paragraph between the title at 0 and the name at 2.
  EXPECT_EQ(prof.title_page.tp_author_gap_paragraphs, 1);
  EXPECT_EQ(prof.title_page.tp_author_block_text, "Jane Doe\nExample University");
  EXPECT_EQ(prof.title_page.tp_next_break_before, true);

  const AbstractSection abs = find_abstract_section(doc.styles(), doc.paragraphs());
  EXPECT_EQ(abs, (AbstractSection{5, {6, 7}}));  // ends with the Keywords line
  // The Keywords line belongs to the abstract section but not to its body text, so 7 is dropped
  // and 6 remains.
  EXPECT_EQ(abstract_body_style_indices(doc.paragraphs(), abs.body), (std::vector<int>{6}));
  EXPECT_EQ(scan_front_matter(doc.styles(), doc.paragraphs()), (FrontMatterLabels{true, false}));

  sample_page_numbers(doc, prof);
  // The tab and the field after the title are not part of the running head.
  EXPECT_EQ(prof.header_text, "SLEEP AND MEMORY");
  EXPECT_TRUE(prof.page_number_present);
  EXPECT_EQ(prof.page_number_in, "header");
  // The default header reaches "right" through one tab and the right stop of the Header style, the
  // first-page header through its own paragraph alignment.
  EXPECT_EQ(prof.page_number_alignment, "right");
  EXPECT_EQ(prof.page_number_right_aligned, true);

  sample_mla_apa(doc, prof);
  // Paragraph 8 repeats the title from paragraph 0 after the abstract.
  EXPECT_TRUE(prof.mla_apa.body_title_repeat);
  // The author lines set no size of their own, so 12.0 comes from Normal.
  EXPECT_EQ(sample_byline(doc), (BylineSample{12.0, 2}));
}

TEST(Papers, MlaPaper) {
  // Four left-aligned lines take indices 0 to 3, which puts the centred title at 4. The checks
  // below rely on this order.
  const std::string body = aligned("left", "Jane Doe") + aligned("left", "Professor Roe") +
                           aligned("left", "English 101") + aligned("left", "1 May 2024") +
                           aligned("center", "Reading Sleep") + p("Body text of the essay.");
  DocxBuilder b;
  b.body(body)
      .styles(paper_styles())
      .header("header1.xml", para_xml("<w:jc w:val=\"right\"/>", run("Doe ") + simple_field("PAGE", "1")));
  auto l = load(b);
  DocumentProfile prof;
  sample_mla_apa(*l.doc, prof);
  sample_page_numbers(*l.doc, prof);
  prof.title_page = sample_title_page(*l.doc);
  EXPECT_EQ(prof.mla_apa.first_page_left_texts.size(), 4u);
  EXPECT_EQ(prof.mla_title.index, 4);
  EXPECT_TRUE(prof.mla_title.certain);
  // The space between the surname and the field is trimmed.
  EXPECT_EQ(prof.header_text, "Doe");
  // Here the paragraph itself is right-aligned; no tab is involved, unlike in the APA paper.
  EXPECT_EQ(prof.page_number_right_aligned, true);
  EXPECT_FALSE(prof.title_page.title_page_detected);  // no Abstract or Keywords cue
}

// Word's page-number gallery wraps the number, or the whole header line, in a content control: the surname
// and the number read the same inside one as outside.
TEST(Papers, RunningHeadInsideContentControls) {
  // The opening tags stay unclosed until sdt_close, so the same pair can go around a whole
  // paragraph or around runs inside one.
  const std::string sdt_open =
      "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Page Numbers (Top of "
      "Page)\"/></w:docPartObj></w:sdtPr><w:sdtContent>";
  const std::string sdt_close = "</w:sdtContent></w:sdt>";
  const std::string right = "<w:jc w:val=\"right\"/>";
  struct Case {
    const char* name;
    std::string header;
  };
  // In the last case the name and the number are in separate paragraphs. The number's paragraph
  // sets no alignment, so "right" has to come from its frame, and the name must still be found
  // after the control closes.
  const Case cases[] = {
      {"the line in a block control",
       sdt_open + para_xml(right, run("Doe ") + complex_field("PAGE", "1")) + sdt_close},
      {"the number in an inline control",
       para_xml(right, run("Doe ") + sdt_open + complex_field("PAGE", "1") + sdt_close)},
      {"the name and the number in one inline control",
       para_xml(right, sdt_open + run("Doe ") + complex_field("PAGE", "1") + sdt_close)},
      {"a simple field in an inline control",
       para_xml(right, run("Doe ") + sdt_open + simple_field("PAGE", "1") + sdt_close)},
      {"the number in a framed paragraph of its own",
       sdt_open +
           para_xml("<w:framePr w:wrap=\"none\" w:hAnchor=\"margin\" w:xAlign=\"right\" w:y=\"1\"/>",
                    complex_field("PAGE", "1")) +
           sdt_close + para_xml(right, run("Doe"))},
  };
  for (const Case& c : cases) {
    DocxBuilder b;
    b.body(aligned("left", "Jane Doe") + p("Body text of the essay."))
        .styles(paper_styles())
        .header("header1.xml", c.header);
    auto l = load(b);
    DocumentProfile prof;
    sample_page_numbers(*l.doc, prof);
    // The expected values are the same for each case: where the control begins and ends must not
    // change the reading.
    EXPECT_EQ(prof.header_text, "Doe") << c.name;
    EXPECT_TRUE(prof.page_number_present) << c.name;
    EXPECT_EQ(prof.page_number_in, "header") << c.name;
    EXPECT_EQ(prof.page_number_alignment, "right") << c.name;
  }
}

// Returns a fresh builder on each call, so that a test can make two equal papers and turn just one
// of them into Strict.
DocxBuilder ieee_paper() {
  // The run sets bold and 10pt directly, so the heading does not get its size from the style.
  const auto head = [](std::string_view text) {
    return para_xml(style_ref("Heading1"), run(text, "<w:b/><w:sz w:val=\"20\"/>"));
  };
  // Each section break takes a paragraph of its own: title 0, break 1, authors 2 and 3, break 4.
  // The breaks close a one-column and a three-column section, and the rest of the paper falls into
  // the last one.
  std::string body = para_xml(style_ref("Title"), run("Sampling Graphs")) +
                     section_break("<w:pgMar w:top=\"540\"/><w:cols w:num=\"1\"/>") +
                     para_xml(style_ref("Author"), run("Given Name Surname")) +
                     para_xml(style_ref("Author"), run("Example University")) +
                     section_break("<w:cols w:num=\"3\"/>");
  // The abstract runs on in the same paragraph as its label, so paragraph 5 is both heading and
  // body. It also cites [3], which gives the sampler a numbered reference to find.
  body += para_xml(style_ref("Abstract"), run("Abstract\u2014We sample graphs as in [3].")) +
          para_xml(style_ref("Abstract"), run("Index Terms\u2014graphs, sampling")) + head("I. INTRODUCTION");
  for (int i = 0; i < 4; ++i) body += p("As Fig. 1 shows, TABLE I holds the results.");
  // The table caption stands before its table and the figure caption follows, as the caption
  // checks expect. The two headings without a numeral share the style of the numbered ones, to
  // show that the style alone does not make a heading numbered.
  body += p("TABLE I. Results") + table({{"a", "b"}}) + p("Fig. 1. Graph.") + head("V. CONCLUSION") +
          head("ACKNOWLEDGMENT") + p("We thank [1]\u2013[3].") + head("REFERENCES") +
          p("[1] A. Author, \u201CT,\u201D 2020.");
  DocxBuilder b;
  // The closing section sets two columns for the main text, and the placeholder in the footer
  // gives the boilerplate sampler a hit outside the body.
  b.body(body)
      .styles(paper_styles())
      .sect_pr("<w:cols w:num=\"2\"/>")
      .footer("footer1.xml", p("XXX-X-XXXX-XXXX-X/XX/$XX.00 \u00a92024 IEEE"));
  return b;
}

TEST(Papers, IeeeConferencePaper) {
  DocxBuilder b = ieee_paper();
  auto l = load(b);
  const ooxml::Document& doc = *l.doc;

  // The body section is the last of the three, with two columns, not the one-column title section
  // or the three-column author section.
  EXPECT_EQ(sect_columns(body_section(doc)), 2);
  EXPECT_EQ(body_sections(doc).size(), 3u);
  EXPECT_EQ(sample_byline(doc), (BylineSample{11.0, 2}));
  const AbstractSection abs = find_abstract_section(doc.styles(), doc.paragraphs());
  // Label and text share a paragraph, so 5 appears both as the heading and as the first body
  // index; the Index Terms line at 6 ends the section.
  EXPECT_EQ(abs, (AbstractSection{5, {5, 6}}));

  IeeeObservations o = sample_ieee_extras(doc);
  // An ASSERT stops the test here, because the next line dereferences index_terms.
  ASSERT_TRUE(o.index_terms);
  EXPECT_TRUE(o.index_terms->is_last_in_abstract);
  EXPECT_EQ(o.abstract_numbered_refs, (std::vector<IeeeAbstractRef>{{5, "[3]"}}));
  ASSERT_EQ(o.caption_labels.size(), 2u);
  EXPECT_EQ(o.caption_labels[0].caption_above_table, true);
  EXPECT_EQ(o.figure_ref_order_ok, true);
  EXPECT_EQ(o.table_ref_order_ok, true);
  // The spelling is reported in lower case, although the heading is typed in capitals.
  EXPECT_EQ(o.acknowledgment->spelling, "acknowledgment");
  std::vector<std::string> heads;
  for (const auto& h : o.numbered_singular_heads) heads.push_back(h.text);
  // ACKNOWLEDGMENT and REFERENCES are left out because they carry no numeral.
  EXPECT_EQ(heads, (std::vector<std::string>{"I. INTRODUCTION", "V. CONCLUSION"}));

  const std::vector<BoilerplateHit> hits = sample_template_boilerplate(doc);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].where, "body");
  EXPECT_EQ(hits[1].where, "footer");
  EXPECT_EQ(sample_text_style_notes(doc).citation_range_en_dash,
            (std::vector<TextStyleNote>{{16, "[1]\u2013[3]"}}));
}

// Word saves IEEE templates in the Strict flavour too; once opened they read exactly like the Transitional
// ones.
TEST(Papers, StrictIeeePaperReadsLikeTransitional) {
  DocxBuilder transitional = ieee_paper();
  DocxBuilder strict = ieee_paper();
  strict.strict();
  // Makes sure the second file really uses the Strict namespace. Otherwise the test would compare
  // two Transitional papers and pass without proving anything.
  ASSERT_NE(strict.entry("word/document.xml")->find("http://purl.oclc.org/ooxml/wordprocessingml/main"),
            std::string::npos);
  const std::string tpath = test_temp_dir().file("ieee-transitional.docx");
  const std::string spath = test_temp_dir().file("ieee-strict.docx");
  transitional.write(tpath);
  strict.write(spath);
  // Both papers go through real files and open_docx, since it is the opening that must bring the
  // two flavours to the same form.
  OpenedDocx t = open_docx(tpath);
  OpenedDocx s = open_docx(spath);
  const ooxml::Document& td = *t.document;
  const ooxml::Document& sd = *s.document;
  // Later results contain paragraph indices, so comparing them makes sense only if both documents
  // have the same number of paragraphs.
  ASSERT_EQ(sd.paragraphs().size(), td.paragraphs().size());
  EXPECT_EQ(sect_columns(body_section(sd)), 2);
  EXPECT_EQ(sample_byline(sd), sample_byline(td));
  EXPECT_EQ(find_abstract_section(sd.styles(), sd.paragraphs()),
            find_abstract_section(td.styles(), td.paragraphs()));
  EXPECT_EQ(sample_template_boilerplate(sd), sample_template_boilerplate(td));
  const IeeeObservations so = sample_ieee_extras(sd);
  const IeeeObservations to = sample_ieee_extras(td);
  EXPECT_EQ(so.caption_labels, to.caption_labels);
  EXPECT_EQ(so.figure_ref_order, to.figure_ref_order);
  EXPECT_EQ(so.index_terms, to.index_terms);
  EXPECT_EQ(so.numbered_singular_heads, to.numbered_singular_heads);
  // Equality alone would also hold if both lists were empty, so the size is checked against a
  // fixed number as well.
  EXPECT_EQ(so.numbered_singular_heads.size(), 2u);
  DocumentProfile sp, tp;
  sample_page_numbers(sd, sp);
  sample_page_numbers(td, tp);
  EXPECT_EQ(sp.page_number_present, tp.page_number_present);
  EXPECT_EQ(sp.header_text, tp.header_text);
}

}  // namespace
}  // namespace tess::engine::reader
