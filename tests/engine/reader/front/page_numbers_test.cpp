/*
 * Checks how page numbers and running heads are read out of headers and footers, and how a
 * writer's surname is read from the first lines of a paper. A case builds a small docx, opens it
 * with load and compares what the readers report; with_header does the building where one section
 * is enough. read_page_number_info throws when a referenced part is gone, while
 * sample_page_numbers copies the findings into a DocumentProfile and leaves empty fields after
 * such a failure. The name-line cases first test single strings, then whole first pages, both step
 * by step and through build_document_profile.
 */
#include "engine/reader/front/page_numbers.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "core/unicode.hpp"
#include "engine/reader/front/header_footer.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/reader/profile_builder.hpp"
#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::load;
using test::para_xml;
using test::pstyle;
using test::style_ref;

// Positions are in twentieths of a point: 9360 is 6.5 inches, the text width of a Letter page with
// one-inch margins. A single tab to this stop therefore carries what follows it to the right
// margin.
const std::string RIGHT_TAB = "<w:pPr><w:tabs><w:tab w:val=\"right\" w:pos=\"9360\"/></w:tabs></w:pPr>";

// The given XML goes into the Header style, so a tab stop passed here reaches only paragraphs that
// name that style with style_ref("Header"). A header made with plain p() does not see it.
std::string styles_with_header(std::string_view header_inner) {
  return pstyle("Normal", "Normal", "", true) + pstyle("Header", "header", header_inner);
}

// A document whose default header holds `header` (and default footer `footer`, when given).
test::Loaded with_header(const std::string& header, const std::string& footer = "",
                         std::string styles = styles_with_header(RIGHT_TAB)) {
  DocxBuilder b;
  b.body(p("x")).styles(std::move(styles));
  // An empty string leaves the part out altogether. That differs from p(""), which gives a header
  // that exists but holds one empty paragraph.
  if (!header.empty()) b.header("header1.xml", header);
  if (!footer.empty()) b.footer("footer1.xml", footer);
  return load(b);
}

TEST(PageNumbers, NothingFound) {
  // "Chapter 3" ends in a digit but must not pass for a typed page number, while "Page 3", "- 3 -"
  // and a bare "7" do in the tests below.
  auto l = with_header(p("Only words"), p("Chapter 3"));
  PageNumberInfo info = read_page_number_info(*l.doc);
  EXPECT_FALSE(info.present());
  // Location and alignment stay unset when no number is found, so a caller can tell "no number"
  // from a number on the left.
  EXPECT_EQ(info.location, std::nullopt);
  EXPECT_EQ(info.alignment, std::nullopt);
  EXPECT_EQ(info.static_text, "");
  auto none = with_header("");
  // With no header to judge, the last member stays unset; with one it is true or false, as the end
  // of MainHeadersOnlyEachPartOnce shows. The extra parentheses keep the macro from splitting the
  // braces at their commas.
  EXPECT_EQ(read_header_footer_info(*none.doc), (HeaderSummary{"", false, std::nullopt}));
}

// A positional tab carries its own alignment relative to the margin, so it needs no tab stop in
// the paragraph or its style. This is why the cases with it can use styles without stops.
std::string ptab(std::string_view alignment) {
  return R"(<w:r><w:ptab w:relativeTo="margin" w:alignment=")" + std::string(alignment) +
         R"(" w:leader="none"/></w:r>)";
}
const std::string PTAB_RIGHT = ptab("right");

// The number takes its paragraph's alignment unless tabs ahead of the field move it. One tab gives
// "right" only with a right stop to land on, two tabs give it even without one, and a centre or
// right positional tab overrides the paragraph.
TEST(PageNumbers, AlignmentWithTabsAndTabStops) {
  const std::string field = complex_field("PAGE", "1");
  struct Case {
    std::string name;
    std::string para;
    std::string styles;
    std::string want;
  };
  const std::string plain = styles_with_header("");
  // The right stop sits in Base and Header merely inherits it, so the case passes only if the
  // reader follows basedOn.
  const std::string base_right = pstyle("Normal", "Normal", "", true) + pstyle("Base", "Base", RIGHT_TAB) +
                                 pstyle("Header", "header", "<w:basedOn w:val=\"Base\"/>");
  // The value "end" is not counted as a right stop, although the same word as a paragraph
  // alignment is read as "right". Two of the cases below pin down this difference.
  const std::string end_stop =
      styles_with_header("<w:pPr><w:tabs><w:tab w:val=\"end\" w:pos=\"9360\"/></w:tabs></w:pPr>");
  // In the STYLEREF case the first field begins before the tab, and tabs are counted up to that
  // first begin: none, so the answer is "left" although the PAGE field follows the tab. A simple
  // field after an ordinary tab also keeps the paragraph's alignment, but a positional tab does
  // move it.
  const Case cases[] = {
      {"APA header", para_xml(style_ref("Header"), run("SHORT TITLE\t") + field),
       styles_with_header(RIGHT_TAB), "right"},
      {"one tab, no right stop", para_xml(style_ref("Header"), run("T\t") + field), plain, "left"},
      {"two tabs", para_xml(style_ref("Header"), run("T\t\t") + field), plain, "right"},
      {"right stop in the base style", para_xml(style_ref("Header"), run("T\t") + field), base_right,
       "right"},
      {"end stop does not count", para_xml(style_ref("Header"), run("T\t") + field), end_stop, "left"},
      {"centred, tab, right stop",
       para_xml(style_ref("Header") + "<w:jc w:val=\"center\"/>", run("\t") + field),
       styles_with_header(RIGHT_TAB), "right"},
      {"right-aligned", para_xml("<w:jc w:val=\"right\"/>", field), plain, "right"},
      {"Page and field, centred", para_xml("<w:jc w:val=\"center\"/>", run("Page ") + field), plain,
       "center"},
      {"simple field after a tab", para_xml(style_ref("Header"), run("T\t") + simple_field("PAGE", "1")),
       styles_with_header(RIGHT_TAB), "left"},
      {"STYLEREF begin decides",
       para_xml(style_ref("Header"), complex_field("STYLEREF 1", "Ch") + run("\t") + field),
       styles_with_header(RIGHT_TAB), "left"},
      {"end aligned reads as right", para_xml("<w:jc w:val=\"end\"/>", field), plain, "right"},
      // Word's header layouts place the number with a positional tab.
      {"positional tab right", para_xml(style_ref("Header"), run("T") + PTAB_RIGHT + field), plain, "right"},
      {"positional tab right before a simple field", para_xml("", PTAB_RIGHT + simple_field(" PAGE ", "1")),
       plain, "right"},
      {"positional tab centre in a right-aligned paragraph",
       para_xml("<w:jc w:val=\"right\"/>", ptab("center") + field), plain, "center"},
      {"the last positional tab decides", para_xml("", ptab("center") + run("x") + PTAB_RIGHT + field), plain,
       "right"},
      {"left positional tab leaves the alignment", para_xml("<w:jc w:val=\"center\"/>", ptab("left") + field),
       plain, "center"},
      {"positional tab after the field does not place it", para_xml("", field + PTAB_RIGHT), plain, "left"},
  };
  for (const Case& c : cases) {
    auto l = with_header(c.para, "", c.styles);
    PageNumberInfo info = read_page_number_info(*l.doc);
    EXPECT_TRUE(info.has_field) << c.name;
    // Comparing an optional with a plain value fails the check when it is empty, so no separate
    // has_value test is needed. The case name in the message tells which row broke.
    EXPECT_EQ(info.location, "header") << c.name;
    EXPECT_EQ(info.alignment, c.want) << c.name;
  }
}

// Layout tables in headers and footers (MLA templates): the number in a cell is found and placed by its
// paragraph, nested tables and content controls included; the running head takes the cell's text as the page
// shows it, as it would the same line outside a table.
TEST(PageNumbers, InsideHeaderAndFooterTables) {
  const std::string right = "<w:jc w:val=\"right\"/>";
  // The first table holds only a name and the number stands in the second cell of the second
  // table, so the search has to go on past cells without one. "right" comes from the paragraph in
  // that cell, not from the cell's place in the row.
  auto footer = with_header("", table({{"Doe"}}) + "<w:tbl><w:tr><w:tc>" + p("left") + "</w:tc><w:tc>" +
                                    para_xml(right, simple_field(" PAGE ", "1")) + "</w:tc></w:tr></w:tbl>");
  PageNumberInfo info = read_page_number_info(*footer.doc);
  EXPECT_TRUE(info.has_field);
  EXPECT_EQ(info.location, "footer");
  EXPECT_EQ(info.alignment, "right");

  // The number lies in a table, inside a content control, inside a cell of another table. The
  // p("") after the control is there because a cell has to end with a paragraph.
  auto nested =
      with_header("<w:tbl><w:tr><w:tc><w:sdt><w:sdtContent><w:tbl><w:tr><w:tc>" +
                  para_xml("<w:jc w:val=\"center\"/>", run("Page ") + complex_field("PAGE", "2")) +
                  "</w:tc></w:tr></w:tbl></w:sdtContent></w:sdt>" + p("") + "</w:tc></w:tr></w:tbl>" + p(""));
  info = read_page_number_info(*nested.doc);
  EXPECT_EQ(info.location, "header");
  EXPECT_EQ(info.alignment, "center");
  // The cell reads "Page 2" on the page; the field's result and the space before it are dropped,
  // which leaves "Page".
  EXPECT_EQ(read_header_footer_info(*nested.doc).running_head_text, "Page");

  // There is no field here, just text. The whole phrase is kept as static_text, not the digit
  // alone.
  auto typed =
      with_header("", "<w:tbl><w:tr><w:tc>" + para_xml(right, run("Page 3")) + "</w:tc></w:tr></w:tbl>");
  info = read_page_number_info(*typed.doc);
  EXPECT_TRUE(info.has_static);
  EXPECT_EQ(info.static_text, "Page 3");
}

// A header style based on thousands of others: the tab-stop walk is capped like every chain walk and stays
// fast; the stops found before the cap still count.
TEST(PageNumbers, LongStyleChainUnderTheHeaderStyle) {
  // The right stop is on Header itself, ahead of the long chain, so it is found however early the
  // walk is cut off.
  std::string styles = pstyle("Normal", "Normal", "", true) +
                       pstyle("Header", "header", "<w:basedOn w:val=\"S0\"/>" + RIGHT_TAB);
  // S0 is based on S1 and so on up to S4999, which names S5000, a style that is not defined. The
  // chain thus ends in a dangling reference after 5000 links.
  for (int i = 0; i < 5000; ++i) {
    const std::string id = core::concat({"S", std::to_string(i)});
    styles += pstyle(id, id, core::concat({"<w:basedOn w:val=\"S", std::to_string(i + 1), "\"/>"}));
  }
  auto l = with_header(para_xml(style_ref("Header"), run("T\t") + complex_field("PAGE", "1")), "", styles);
  // The clock starts after load, so building and opening a document with 5000 styles does not
  // count against the two seconds. steady_clock is not moved by changes to the system time.
  const auto start = std::chrono::steady_clock::now();
  PageNumberInfo info = read_page_number_info(*l.doc);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(info.alignment, "right");
}

// Header and footer are given different alignments, so the result shows which of the two was used
// and a mix of both would fail.
TEST(PageNumbers, HeaderDecidesOverFooterInEitherOrder) {
  const std::string footer = para_xml("<w:jc w:val=\"center\"/>", simple_field("PAGE", "1"));
  const std::string header = para_xml("<w:jc w:val=\"right\"/>", simple_field("PAGE", "1"));
  {
    auto l = with_header(header, footer);
    PageNumberInfo info = read_page_number_info(*l.doc);
    EXPECT_EQ(info.location, "header");
    EXPECT_EQ(info.alignment, "right");
  }
  {
    // Section 1 shows only the footer; section 2 its own header: the later header still wins.
    DocxBuilder b;
    // The section break names the footer by its relationship id, so the footer comes first in
    // section order. A reader that stopped at the first number it met would answer "footer" and
    // "center".
    b.body(p("one") +
           section_break("<w:footerReference w:type=\"default\" r:id=\"" +
                         DocxBuilder::rel_id_for("footer1.xml") + "\"/>") +
           p("two"))
        .footer("footer1.xml", footer, "")
        .header("header1.xml", header);
    auto l = load(b);
    PageNumberInfo info = read_page_number_info(*l.doc);
    EXPECT_EQ(info.location, "header");
    EXPECT_EQ(info.alignment, "right");
  }
}

TEST(PageNumbers, TypedNumbers) {
  {
    // The dashes belong to the typed number: static_text keeps "- 3 -" as written, and the profile
    // takes over the same text.
    auto l = with_header("", para_xml("<w:jc w:val=\"center\"/>", run("- 3 -")));
    PageNumberInfo info = read_page_number_info(*l.doc);
    EXPECT_TRUE(info.has_static);
    EXPECT_FALSE(info.has_field);
    EXPECT_EQ(info.static_text, "- 3 -");
    EXPECT_EQ(info.location, "footer");
    EXPECT_EQ(info.alignment, "center");
    DocumentProfile prof;
    sample_page_numbers(*l.doc, prof);
    EXPECT_TRUE(prof.page_number_is_static);
    EXPECT_EQ(prof.page_number_static_text, "- 3 -");
    // The flag follows from the alignment: a centred number gives false.
    EXPECT_EQ(prof.page_number_right_aligned, false);
  }
  {
    // A real field outranks a typed number, even when the typed one is in the header and the field
    // in the footer. Location and alignment come from the field, yet static_text still keeps the
    // "7".
    auto l = with_header(p("7"), para_xml("<w:jc w:val=\"right\"/>", complex_field("PAGE", "7")));
    PageNumberInfo info = read_page_number_info(*l.doc);
    EXPECT_TRUE(info.has_static);
    EXPECT_TRUE(info.has_field);
    EXPECT_EQ(info.location, "footer");
    EXPECT_EQ(info.alignment, "right");
    EXPECT_EQ(info.static_text, "7");
    DocumentProfile prof;
    sample_page_numbers(*l.doc, prof);
    // The profile calls the number static only when there is no field, so has_static alone is not
    // enough to set this flag.
    EXPECT_FALSE(prof.page_number_is_static);
    EXPECT_EQ(prof.page_number_in, "footer");
  }
}

// A number counts only if Word would show the header that holds it. A first-page header is shown
// when the section has titlePg, and an even-page header when the document settings turn on
// different odd and even pages.
TEST(PageNumbers, OnlyShownScopesCount) {
  const std::string field_para = para_xml("", simple_field("PAGE", "1"));
  // Both runs use the same header part and differ only in titlePg, so that switch alone decides
  // whether the number is present.
  for (bool title_pg : {true, false}) {
    DocxBuilder b;
    b.body(p("x")).header("header2.xml", field_para, "first");
    if (title_pg) b.sect_pr("<w:titlePg/>");
    auto l = load(b);
    PageNumberInfo info = read_page_number_info(*l.doc);
    EXPECT_EQ(info.present(), title_pg);
    if (title_pg) {
      EXPECT_EQ(info.location, "header");
    }
  }
  DocxBuilder even;
  // Nothing here turns on separate even pages, so the even header is stored in the file but not
  // shown.
  even.body(p("x")).header("header3.xml", field_para, "even");
  auto l = load(even);
  EXPECT_FALSE(read_page_number_info(*l.doc).present());
}

TEST(RunningHead, MainHeadersOnlyEachPartOnce) {
  {
    // The lines of one header are joined with a single space, and the empty paragraph between them
    // adds no second one.
    auto l = with_header(p("A TITLE") + p("") + p("SECOND LINE"));
    EXPECT_EQ(read_header_footer_info(*l.doc).running_head_text, "A TITLE SECOND LINE");
  }
  {
    // Two sections showing the same header: one running head, not one per section.
    DocxBuilder b;
    // A section that names no header of its own shows the one of the section before it. The same
    // part can thus come up once per section, and counting it twice would give "SHORT TITLE SHORT
    // TITLE".
    b.body(p("one") +
           section_break("<w:headerReference w:type=\"default\" r:id=\"" +
                         DocxBuilder::rel_id_for("header1.xml") + "\"/>") +
           p("two"))
        .header("header1.xml", para_xml("", run("SHORT TITLE\t") + complex_field("PAGE", "2")), "");
    auto l = load(b);
    EXPECT_EQ(read_header_footer_info(*l.doc).running_head_text, "SHORT TITLE");
  }
  {
    // Two sections with their own headers both contribute.
    DocxBuilder b;
    // Different parts are joined in section order for running_head_text. longest_running_head
    // compares part by part instead: "FIRST" has 5 characters and "SECOND LINE" has 11, so the
    // second wins.
    b.body(p("one") +
           section_break("<w:headerReference w:type=\"default\" r:id=\"" +
                         DocxBuilder::rel_id_for("header1.xml") + "\"/>") +
           p("two"))
        .header("header1.xml", p("FIRST"), "")
        .header("header2.xml", p("SECOND") + p("LINE"));
    auto l = load(b);
    EXPECT_EQ(read_header_footer_info(*l.doc).running_head_text, "FIRST SECOND LINE");
    // The longest head one page shows is one part's, its lines joined.
    EXPECT_EQ(longest_running_head(*l.doc), "SECOND LINE");
  }
  {
    DocxBuilder b;
    // titlePg makes this first-page header visible, but it still adds nothing to the running head.
    // Page numbers follow another rule: OnlyShownScopesCount accepts one from such a header.
    b.body(p("x")).sect_pr("<w:titlePg/>").header("header2.xml", p("Title page head"), "first");
    auto l = load(b);
    EXPECT_EQ(read_header_footer_info(*l.doc).running_head_text, "");
  }
  {
    // The same text is read twice, with and without the Header style. Only the style brings the
    // right tab stop, so the last member turns from true to false while the text and the number
    // stay the same.
    auto l = with_header(para_xml(style_ref("Header"), run("SHORT TITLE\t") + complex_field("PAGE", "12")));
    EXPECT_EQ(read_header_footer_info(*l.doc), (HeaderSummary{"SHORT TITLE", true, true}));
    auto plain = with_header(para_xml("", run("SHORT TITLE\t") + complex_field("PAGE", "12")));
    EXPECT_EQ(read_header_footer_info(*plain.doc), (HeaderSummary{"SHORT TITLE", true, false}));
  }
}

// The footer reference points to a relationship that does not exist. read_page_number_info lets
// the error out, while sample_page_numbers must swallow it and clear its fields.
TEST(RunningHead, AFailedReadingResetsAllSevenFields) {
  DocxBuilder b;
  b.body(p("x"))
      .header("header1.xml", p("HEAD"))
      .sect_pr("<w:footerReference w:type=\"default\" r:id=\"rIdGone\"/>");
  auto l = load(b);
  EXPECT_ANY_THROW(read_page_number_info(*l.doc));
  DocumentProfile prof;
  // Old values are put in first, since in a fresh profile cleared fields would look the same as
  // fields never touched. The header "HEAD" could be read, yet header_text ends up empty: a
  // failure leaves no partial result.
  prof.header_text = "stale";
  prof.page_number_present = true;
  prof.page_number_in = "header";
  sample_page_numbers(*l.doc, prof);
  EXPECT_EQ(prof.header_text, "");
  EXPECT_FALSE(prof.page_number_present);
  EXPECT_EQ(prof.page_number_in, std::nullopt);
}

// Frames and text boxes place the number where they stand, whatever the paragraph inside says.
TEST(PageNumbers, FramesAndTextBoxesReadWithTheirPlace) {
  const std::string field = complex_field("PAGE", "1");
  // The Footer style says left, so a box paragraph that uses it disagrees with the place of its
  // box in several cases. FramedNumber carries a frame in the style, which tests that frames are
  // inherited too.
  const std::string footer_left = pstyle("Normal", "Normal", "", true) +
                                  pstyle("Footer", "footer", "<w:pPr><w:jc w:val=\"left\"/></w:pPr>") +
                                  pstyle("FramedNumber", "framed number",
                                         "<w:pPr><w:framePr w:wrap=\"around\" w:vAnchor=\"text\" "
                                         "w:hAnchor=\"margin\" w:xAlign=\"center\" w:y=\"1\"/></w:pPr>");
  auto frame = [](std::string_view x_align) {
    return "<w:framePr w:wrap=\"around\" w:vAnchor=\"text\" w:hAnchor=\"margin\" w:xAlign=\"" +
           std::string(x_align) + "\" w:y=\"1\"/>";
  };
  // This paragraph is left-aligned by its style. Any "center" or "right" expected for a box
  // holding it must therefore come from the box or from the paragraph around the box.
  const std::string box_para = para_xml(style_ref("Footer"), field);
  struct Case {
    std::string name;
    std::string header, footer;
    std::string location, alignment;
  };
  // An explicit alignment of the frame or box wins over the paragraph inside it. An offset counts
  // where it puts the number near the right edge: the VML box starts at 464.05pt and is 11.2pt
  // wide, so it ends at 475.25pt, and 6.5 inches are 468pt. An inline box has no place of its own
  // and follows the paragraph that holds it.
  const std::vector<Case> cases = {
      {"a frame aligned right", para_xml(frame("right"), field) + p(""), "", "header", "right"},
      {"a frame centred, its paragraph left", para_xml(frame("center") + "<w:jc w:val=\"left\"/>", field), "",
       "header", "center"},
      {"a frame of the paragraph's style", para_xml(style_ref("FramedNumber"), field), "", "header",
       "center"},
      {"a frame placed by an offset: the paragraph decides",
       para_xml("<w:framePr w:wrap=\"around\" w:x=\"8000\" w:y=\"1\"/><w:jc w:val=\"right\"/>", field), "",
       "header", "right"},
      {"a box centred on the margin, its paragraph left in the footer style", "",
       para_xml("<w:jc w:val=\"center\"/>", text_box_run(box_para, "center")), "footer", "center"},
      {"a box at the right, in a left-aligned paragraph", "",
       para_xml("<w:jc w:val=\"left\"/>", text_box_run(box_para, "right")), "footer", "right"},
      {"an inline box flows with its paragraph", "",
       para_xml("<w:jc w:val=\"right\"/>", text_box_run(box_para, "")), "footer", "right"},
      {"a frame 7 in from the margin",
       para_xml(R"(<w:framePr w:wrap="around" w:hAnchor="margin" w:x="8900" w:y="1"/>)", field), "", "header",
       "right"},
      {"a floating VML box near the right edge, as LibreOffice writes it", "",
       para_xml("",
                "<w:r><w:pict><v:rect style=\"position:absolute;width:11.2pt;height:23pt;margin-top:0.05pt;"
                "margin-left:464.05pt\"><v:textbox><w:txbxContent>" +
                    box_para + "</w:txbxContent></v:textbox></v:rect></w:pict></w:r>"),
       "footer", "right"},
      {"a typed number in a centred box", "",
       para_xml("", text_box_run(para_xml(style_ref("Footer"), run("- 3 -")), "center")), "footer", "center"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = with_header(c.header, c.footer, footer_left);
    const PageNumberInfo info = read_page_number_info(*l.doc);
    // present() is used instead of has_field because the last case holds a typed number and no
    // field.
    EXPECT_TRUE(info.present());
    EXPECT_EQ(info.location, c.location);
    EXPECT_EQ(info.alignment, c.alignment);
  }
  // The number in a box is found once; the paragraph that holds the box holds no page field of its own.
  auto l = with_header("", para_xml("", text_box_run(box_para, "center")), footer_left);
  const std::vector<ooxml::Paragraph> paras = number_paragraphs(l.doc->sections()[0].footer().root());
  // An ASSERT is used because the lines below index up to paras[2]; with fewer paragraphs they
  // would read past the end.
  ASSERT_EQ(paras.size(), 3u);  // the holder, the box's paragraph, the fallback's paragraph
  EXPECT_FALSE(para_has_page_field(paras[0]));
  EXPECT_TRUE(para_has_page_field(paras[1]));
  // The fallback copy must give the same place as the box itself, though its Footer style alone
  // would say left.
  EXPECT_EQ(placed_alignment(l.doc->styles(), paras[2]), "center");
}

TEST(NameLine, ReadsAsAPersonsName) {
  // These forms must pass: a label before the name, a number in brackets after it, initials, a
  // lower-case particle, all capitals, and a year set off by a comma.
  for (const char* yes :
       {"Jane Doe", "María García", "By: Jane Smith (20231234)", "Name：王小明", "J. R. Tolkien",
        "Ludwig van Beethoven", "Sean O’Brien-Smith", "ANN LEE", "Ann Lee, 2024"}) {
    EXPECT_TRUE(reads_as_person_name(yes)) << yes;
  }
  // Two capitalised words are not enough, as "Project Overview" shows, and a leading roman numeral
  // is not taken for an initial. Punctuation matters as well: "Ann Lee, 2024" passes above, but
  // "Jane Doe 2024" fails for want of the comma and "2024, Jane Doe" for its order.
  for (const char* no :
       {"Project Overview", "I. Introduction", "I.", "IV Results", "Overview", "Professor Ruiz",
        "English 101", "12 May 2024", "Climate change and the city", "The Great Gatsby", "What Is Justice?",
        "王", "Jane Doe 2024", "", "2024, Jane Doe"}) {
    EXPECT_FALSE(reads_as_person_name(no)) << no;
  }
  // The label and the bracketed number are dropped first, then the last word is taken. Without
  // that first step the answer would be "(2023)".
  EXPECT_EQ(surname_of_line("By: María García (2023)"), "García");
  EXPECT_EQ(surname_of_line("姓名：王小明"), "姓名王小明");
  // The full-width colon ends the label just as the ASCII one does. A name written without spaces
  // has no last word to split off and comes back whole.
  EXPECT_EQ(surname_of_line("Name：王小明"), "王小明");
}

TEST(NameLine, SurnameOfTheFirstPageBlock) {
  const std::string left = "<w:jc w:val=\"left\"/>";
  const std::string centred = "<w:jc w:val=\"center\"/>";
  // This paragraph is deliberately long, so that it marks the end of the heading block in each
  // case.
  const std::string body =
      p("The body of the essay runs on for several lines, well past the width of one line of the page, so "
        "that nobody takes it for a line of the heading block above it.");
  struct Case {
    std::string name;
    std::string body;
    std::string want;
  };
  // In a block at the top only the first line may give the name: with "English 101" first, the
  // "Jane Doe" below it is ignored. The last two cases have a title page instead, where the author
  // line is tried, so "By: Ann Lee" gives "Lee" and "Project Overview" gives nothing.
  const std::vector<Case> cases = {
      {"the usual block above a centred title",
       p("Jane Doe") + p("Professor Ruiz") + p("English 101") + p("1 May 2024") + p("Cities", centred) + body,
       "Doe"},
      {"the student's own order, a title flush left",
       p("Jane Doe", left) + p("1 May 2024", left) + p("English 101", left) + p("Prof. Ruiz", left) +
           p("Why Cities Grow", left, "<w:b/>") + body,
       "Doe"},
      {"no name line: a title and a heading ending in Overview",
       p("Urban Growth", centred) + p("Project Overview", left) + p("Background", left) + p("Scope", left) +
           body,
       ""},
      {"an outline opening with a typed roman numeral",
       p("I.", left) + p("Introduction", left) + p("A. Thesis", left) + p("B. Scope", left) + body, ""},
      {"a block whose first line is the course", p("English 101") + p("Jane Doe") + p("Prof. Ruiz") + body,
       ""},
      {"a title page's author line, with no block on top",
       p("A Study of Things", centred) + p("By: Ann Lee", centred) + p("Abstract") + body, "Lee"},
      {"a title page whose author line is a heading",
       p("Urban Growth", centred) + p("Project Overview", centred) + p("Abstract") + body, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocxBuilder b;
    b.styles(basic_styles()).body(c.body);
    auto l = load(b);
    const std::vector<ooxml::Paragraph> paras = l.doc->paragraphs();
    // The title page is detected first and passed on, because its author lines serve when there is
    // no block on top. The next check repeats the case through the whole profile build, which has
    // to reach the same answer.
    EXPECT_EQ(name_line_surname(first_page_block_lines(*l.doc, paras, detect_title_page(*l.doc))), c.want);
    EXPECT_EQ(build_document_profile(*l.doc).name_line_surname, c.want);
  }
}

}  // namespace
}  // namespace tess::engine::reader
