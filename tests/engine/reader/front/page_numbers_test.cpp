#include "engine/reader/front/page_numbers.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "core/unicode.hpp"
#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::load;
using test::para_xml;
using test::pstyle;
using test::style_ref;

const std::string RIGHT_TAB = "<w:pPr><w:tabs><w:tab w:val=\"right\" w:pos=\"9360\"/></w:tabs></w:pPr>";

std::string styles_with_header(std::string_view header_inner) {
  return pstyle("Normal", "Normal", "", true) + pstyle("Header", "header", header_inner);
}

// A document whose default header holds `header` (and default footer `footer`, when given).
test::Loaded with_header(const std::string& header, const std::string& footer = "",
                         std::string styles = styles_with_header(RIGHT_TAB)) {
  DocxBuilder b;
  b.body(p("x")).styles(std::move(styles));
  if (!header.empty()) b.header("header1.xml", header);
  if (!footer.empty()) b.footer("footer1.xml", footer);
  return load(b);
}

TEST(PageNumbers, NothingFound) {
  auto l = with_header(p("Only words"), p("Chapter 3"));
  PageNumberInfo info = read_page_number_info(*l.doc);
  EXPECT_FALSE(info.present());
  EXPECT_EQ(info.location, std::nullopt);
  EXPECT_EQ(info.alignment, std::nullopt);
  EXPECT_EQ(info.static_text, "");
  auto none = with_header("");
  EXPECT_EQ(read_header_footer_info(*none.doc), (HeaderSummary{"", false, std::nullopt}));
}

std::string ptab(std::string_view alignment) {
  return R"(<w:r><w:ptab w:relativeTo="margin" w:alignment=")" + std::string(alignment) +
         R"(" w:leader="none"/></w:r>)";
}
const std::string PTAB_RIGHT = ptab("right");

TEST(PageNumbers, AlignmentWithTabsAndTabStops) {
  const std::string field = complex_field("PAGE", "1");
  struct Case {
    std::string name;
    std::string para;
    std::string styles;
    std::string want;
  };
  const std::string plain = styles_with_header("");
  const std::string base_right = pstyle("Normal", "Normal", "", true) + pstyle("Base", "Base", RIGHT_TAB) +
                                 pstyle("Header", "header", "<w:basedOn w:val=\"Base\"/>");
  const std::string end_stop =
      styles_with_header("<w:pPr><w:tabs><w:tab w:val=\"end\" w:pos=\"9360\"/></w:tabs></w:pPr>");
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
      {"the last positional tab decides", para_xml("", ptab("center") + run("x") + PTAB_RIGHT + field),
       plain, "right"},
      {"left positional tab leaves the alignment", para_xml("<w:jc w:val=\"center\"/>", ptab("left") + field),
       plain, "center"},
      {"positional tab after the field does not place it", para_xml("", field + PTAB_RIGHT), plain, "left"},
  };
  for (const Case& c : cases) {
    auto l = with_header(c.para, "", c.styles);
    PageNumberInfo info = read_page_number_info(*l.doc);
    EXPECT_TRUE(info.has_field) << c.name;
    EXPECT_EQ(info.location, "header") << c.name;
    EXPECT_EQ(info.alignment, c.want) << c.name;
  }
}

// Layout tables in headers and footers (MLA templates): the number in a cell is found and placed by its
// paragraph, nested tables and content controls included; the running head does not take cell text.
TEST(PageNumbers, InsideHeaderAndFooterTables) {
  const std::string right = "<w:jc w:val=\"right\"/>";
  auto footer = with_header("", table({{"Doe"}}) + "<w:tbl><w:tr><w:tc>" + p("left") + "</w:tc><w:tc>" +
                                    para_xml(right, simple_field(" PAGE ", "1")) + "</w:tc></w:tr></w:tbl>");
  PageNumberInfo info = read_page_number_info(*footer.doc);
  EXPECT_TRUE(info.has_field);
  EXPECT_EQ(info.location, "footer");
  EXPECT_EQ(info.alignment, "right");

  auto nested = with_header("<w:tbl><w:tr><w:tc><w:sdt><w:sdtContent><w:tbl><w:tr><w:tc>" +
                            para_xml("<w:jc w:val=\"center\"/>", run("Page ") + complex_field("PAGE", "2")) +
                            "</w:tc></w:tr></w:tbl></w:sdtContent></w:sdt>" + p("") + "</w:tc></w:tr></w:tbl>" + p(""));
  info = read_page_number_info(*nested.doc);
  EXPECT_EQ(info.location, "header");
  EXPECT_EQ(info.alignment, "center");
  EXPECT_EQ(read_header_footer_info(*nested.doc).running_head_text, "");

  auto typed = with_header("", "<w:tbl><w:tr><w:tc>" + para_xml(right, run("Page 3")) + "</w:tc></w:tr></w:tbl>");
  info = read_page_number_info(*typed.doc);
  EXPECT_TRUE(info.has_static);
  EXPECT_EQ(info.static_text, "Page 3");
}

// A header style based on thousands of others: the tab-stop walk is capped like every chain walk and stays
// fast; the stops found before the cap still count.
TEST(PageNumbers, LongStyleChainUnderTheHeaderStyle) {
  std::string styles = pstyle("Normal", "Normal", "", true) + pstyle("Header", "header", "<w:basedOn w:val=\"S0\"/>" + RIGHT_TAB);
  for (int i = 0; i < 5000; ++i) {
    const std::string id = core::concat({"S", std::to_string(i)});
    styles += pstyle(id, id, core::concat({"<w:basedOn w:val=\"S", std::to_string(i + 1), "\"/>"}));
  }
  auto l = with_header(para_xml(style_ref("Header"), run("T\t") + complex_field("PAGE", "1")), "", styles);
  const auto start = std::chrono::steady_clock::now();
  PageNumberInfo info = read_page_number_info(*l.doc);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(info.alignment, "right");
}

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
    EXPECT_EQ(prof.page_number_right_aligned, false);
  }
  {
    auto l = with_header(p("7"), para_xml("<w:jc w:val=\"right\"/>", complex_field("PAGE", "7")));
    PageNumberInfo info = read_page_number_info(*l.doc);
    EXPECT_TRUE(info.has_static);
    EXPECT_TRUE(info.has_field);
    EXPECT_EQ(info.location, "footer");
    EXPECT_EQ(info.alignment, "right");
    EXPECT_EQ(info.static_text, "7");
    DocumentProfile prof;
    sample_page_numbers(*l.doc, prof);
    EXPECT_FALSE(prof.page_number_is_static);
    EXPECT_EQ(prof.page_number_in, "footer");
  }
}

TEST(PageNumbers, OnlyShownScopesCount) {
  const std::string field_para = para_xml("", simple_field("PAGE", "1"));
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
  even.body(p("x")).header("header3.xml", field_para, "even");
  auto l = load(even);
  EXPECT_FALSE(read_page_number_info(*l.doc).present());
}

TEST(RunningHead, MainHeadersOnlyEachPartOnce) {
  {
    auto l = with_header(p("A TITLE") + p("") + p("SECOND LINE"));
    EXPECT_EQ(read_header_footer_info(*l.doc).running_head_text, "A TITLE SECOND LINE");
  }
  {
    // Two sections showing the same header: one running head, not one per section.
    DocxBuilder b;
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
    b.body(p("one") +
           section_break("<w:headerReference w:type=\"default\" r:id=\"" +
                         DocxBuilder::rel_id_for("header1.xml") + "\"/>") +
           p("two"))
        .header("header1.xml", p("FIRST"), "")
        .header("header2.xml", p("SECOND"));
    auto l = load(b);
    EXPECT_EQ(read_header_footer_info(*l.doc).running_head_text, "FIRST SECOND");
  }
  {
    DocxBuilder b;
    b.body(p("x")).sect_pr("<w:titlePg/>").header("header2.xml", p("Title page head"), "first");
    auto l = load(b);
    EXPECT_EQ(read_header_footer_info(*l.doc).running_head_text, "");
  }
  {
    auto l = with_header(para_xml(style_ref("Header"), run("SHORT TITLE\t") + complex_field("PAGE", "12")));
    EXPECT_EQ(read_header_footer_info(*l.doc), (HeaderSummary{"SHORT TITLE", true, true}));
    auto plain = with_header(para_xml("", run("SHORT TITLE\t") + complex_field("PAGE", "12")));
    EXPECT_EQ(read_header_footer_info(*plain.doc), (HeaderSummary{"SHORT TITLE", true, false}));
  }
}

TEST(RunningHead, AFailedReadingResetsAllSevenFields) {
  DocxBuilder b;
  b.body(p("x"))
      .header("header1.xml", p("HEAD"))
      .sect_pr("<w:footerReference w:type=\"default\" r:id=\"rIdGone\"/>");
  auto l = load(b);
  EXPECT_ANY_THROW(read_page_number_info(*l.doc));
  DocumentProfile prof;
  prof.header_text = "stale";
  prof.page_number_present = true;
  prof.page_number_in = "header";
  sample_page_numbers(*l.doc, prof);
  EXPECT_EQ(prof.header_text, "");
  EXPECT_FALSE(prof.page_number_present);
  EXPECT_EQ(prof.page_number_in, std::nullopt);
}

}  // namespace
}  // namespace tess::engine::reader
