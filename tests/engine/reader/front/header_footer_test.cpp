/*
 * Exercises how headers and footers are read out of a document: which ones each section shows,
 * which paragraphs a part yields, and whether a page number in them is a field or typed digits.
 * Whole packages are built in memory and walked with for_each_header_footer, whose entries hand
 * their part to part_paragraphs. The field and visible-text checks work on single body paragraphs
 * instead, and the typed-number check on bare strings. The samplers must leave the document as it
 * was, so some tests compare the package or its XML before and after reading.
 */
#include "engine/reader/front/header_footer.hpp"

#include <gtest/gtest.h>

#include "front_fixture.hpp"
#include "ooxml/xml/parse.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::load;

// A flat copy of one visited entry, so that a whole walk can be compared with a single ==, order
// included.
struct Seen {
  std::string kind, scope, text;
  bool operator==(const Seen&) const = default;
};

// Joins the text of an entry's paragraphs with no separator. A kind and scope that is shown but
// has no definition therefore appears with empty text, which differs from not being listed.
std::vector<Seen> shown(const ooxml::Document& doc) {
  std::vector<Seen> out;
  // Returning true keeps the walk going through the remaining entries and sections.
  for_each_header_footer(doc, [&](const HeaderFooterEntry& e) {
    std::string text;
    for (const auto& p : part_paragraphs(e.part)) text += p.text();
    out.push_back({e.kind, e.scope, text});
    return true;
  });
  return out;
}

// Headers come before footers, and within each kind main precedes first or even. The vectors are
// compared in sequence, so a change of visiting order fails here too.
TEST(HeadersShown, MainFirstAndEvenScopesInOrder) {
  {
    DocxBuilder b;
    b.body(p("x")).header("header1.xml", p("H")).footer("footer1.xml", p("F"));
    auto l = load(b);
    EXPECT_EQ(shown(*l.doc), (std::vector<Seen>{{"header", "main", "H"}, {"footer", "main", "F"}}));
  }
  {
    // First page on: the first-page footer the section does not define is given, empty.
    DocxBuilder b;
    // The title-page switch applies to both kinds at once: the header has its own first-page part,
    // the footer has none, and both get a "first" entry.
    b.body(p("x"))
        .sect_pr("<w:titlePg/>")
        .header("header1.xml", p("H"))
        .header("header2.xml", p("H1"), "first")
        .footer("footer1.xml", p("F"));
    auto l = load(b);
    EXPECT_EQ(shown(*l.doc), (std::vector<Seen>{{"header", "main", "H"},
                                                {"header", "first", "H1"},
                                                {"footer", "main", "F"},
                                                {"footer", "first", ""}}));
  }
  {
    // A first-page header without w:titlePg is never shown; evenAndOddHeaders counts by presence.
    DocxBuilder b;
    // Three headers are defined but two header entries are expected: "H1" drops out for want of
    // the title-page switch, while "HE" stays although the even-page setting carries the value 0.
    b.body(p("x"))
        .settings("<w:evenAndOddHeaders w:val=\"0\"/>")
        .header("header1.xml", p("H"))
        .header("header2.xml", p("H1"), "first")
        .header("header3.xml", p("HE"), "even");
    auto l = load(b);
    EXPECT_EQ(shown(*l.doc), (std::vector<Seen>{{"header", "main", "H"},
                                                {"header", "even", "HE"},
                                                {"footer", "main", ""},
                                                {"footer", "even", ""}}));
  }
}

TEST(HeadersShown, LaterSectionsShowTheEarlierDefinitionAndReadingAddsNothing) {
  // Two sections give four entries, header and footer for each. The header reference sits in the
  // section break after "one", and the section holding "two" must still report SHORT TITLE.
  DocxBuilder b;
  b.body(p("one") +
         section_break("<w:headerReference w:type=\"default\" r:id=\"" +
                       DocxBuilder::rel_id_for("header1.xml") + "\"/>") +
         p("two"))
      .header("header1.xml", p("SHORT TITLE"), "");
  auto l = load(b);
  const std::size_t parts_before = l.pkg->parts().size();
  EXPECT_EQ(shown(*l.doc), (std::vector<Seen>{{"header", "main", "SHORT TITLE"},
                                              {"footer", "main", ""},
                                              {"header", "main", "SHORT TITLE"},
                                              {"footer", "main", ""}}));
  // Resolving an undefined footer must not create a part for it. The part count covers the
  // package, and the dirty flag covers the main document part.
  EXPECT_EQ(l.pkg->parts().size(), parts_before);
  EXPECT_FALSE(l.doc->part().dirty());
}

TEST(HeadersShown, StopsWhenTheVisitorSaysSoAndDanglingReferencesReachTheCaller) {
  DocxBuilder b;
  b.body(p("x")).header("header1.xml", p("H")).footer("footer1.xml", p("F"));
  auto l = load(b);
  // The first call makes calls 1, and 1 < 1 is false, so the walk must end there. Had the result
  // been ignored, the footer would raise the count to at least 2.
  int calls = 0;
  for_each_header_footer(*l.doc, [&](const HeaderFooterEntry&) { return ++calls < 1; });
  EXPECT_EQ(calls, 1);

  DocxBuilder d;
  // The relationship id leads to no header part. The exception has to pass out through the walk
  // and the visitor's caller, not turn into an empty header.
  d.body(p("x")).sect_pr("<w:headerReference w:type=\"default\" r:id=\"rIdMissing\"/>");
  auto ld = load(d);
  EXPECT_ANY_THROW(shown(*ld.doc));
}

TEST(PartParagraphs, ContentControlsEnteredTablesNot) {
  // Four kinds of block in one header: plain paragraphs, a content control with a paragraph, a
  // table, and a content control without w:sdtContent, which must add nothing and not fail.
  const std::string xml = p("one") + "<w:sdt><w:sdtPr/><w:sdtContent>" + p("page") +
                          "</w:sdtContent></w:sdt>" + table({{"cell"}}) + p("three") +
                          "<w:sdt><w:sdtPr/></w:sdt>";
  DocxBuilder b;
  b.body(p("x")).header("header1.xml", xml);
  auto l = load(b);
  std::vector<std::string> texts;
  // Returning false stops after the first entry, the main header, so nothing from a footer can
  // reach texts.
  for_each_header_footer(*l.doc, [&](const HeaderFooterEntry& e) {
    for (const auto& para : part_paragraphs(e.part)) texts.push_back(para.text());
    return false;
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "page", "three"}));
  EXPECT_TRUE(part_paragraphs(ooxml::HeaderFooter()).empty());
}

ooxml::Paragraph first_para(const test::Loaded& l) {
  return l.doc->paragraphs().at(0);
}

// The match is on the whole first word, without regard to case. NUMPAGES, PAGEREF and a link
// address ending in "page" all contain the letters and must be refused, as must a typed "Page 3".
TEST(PageField, OnlyInstructionsWhoseFirstWordIsPage) {
  struct Case {
    std::string runs;
    bool want;
  };
  const Case cases[] = {
      {simple_field("PAGE", "3"), true},
      {simple_field("page", "3"), true},
      {complex_field("PAGE \\* Arabic \\* MERGEFORMAT", "3"), true},
      {simple_field("NUMPAGES", "9"), false},
      {complex_field("PAGEREF _Toc1 \\h", "4"), false},
      {complex_field("HYPERLINK \"http://x/homepage\"", "home"), false},
      {run("Page 3"), false},
      // Word sees one instruction in several w:instrText pieces.
      {"<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PA</w:instrText></w:r><w:r>"
       "<w:instrText>GE</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>",
       true},
  };
  for (const Case& c : cases) {
    auto l = test::load_body("<w:p>" + c.runs + "</w:p>");
    EXPECT_EQ(para_has_page_field(first_para(l)), c.want) << c.runs;
  }
  EXPECT_FALSE(para_has_page_field(ooxml::Paragraph(nullptr)));
}

// Trimming happens after the pieces are joined: " Linked " and "new" become " Linked new" and then
// "Linked new", so the inner space survives. The same step removes the tab left behind when the
// page number 12 is taken out.
TEST(VisibleText, FieldResultsLeftOutParagraphUnchanged) {
  struct Case {
    std::string runs;
    std::string want;
  };
  const Case cases[] = {
      {run("RUNNING HEAD\t") + complex_field("PAGE", "12"), "RUNNING HEAD"},
      {run("Page ") + simple_field("PAGE", "3"), "Page"},
      // outer begin, inner begin, inner end, outer result, outer end: one flag, so the outer result counts
      {"<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
       "<w:r><w:instrText>PAGE</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" +
           run("outer") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>",
       "outer"},
      {"<w:hyperlink>" + run(" Linked ") + "</w:hyperlink><w:ins>" + run("new") + "</w:ins>", "Linked new"},
  };
  for (const Case& c : cases) {
    auto l = test::load_body("<w:p>" + c.runs + "</w:p>");
    const ooxml::Paragraph para = first_para(l);
    // The text is read twice and the XML compared afterwards, which would expose a reader that
    // strips the field runs from the live paragraph to get its answer.
    const std::string before = ooxml::serialize_xml(l.doc->part().xml());
    EXPECT_EQ(para_text_excl_fields(para), c.want);
    EXPECT_EQ(para_text_excl_fields(para), c.want);
    EXPECT_EQ(ooxml::serialize_xml(l.doc->part().xml()), before);
  }
}

// A match is split into prefix, digits and suffix, so that "- 7 -" gives "- ", "7" and " -". Outer
// blanks, no-break spaces included, are dropped, while blanks next to the digits stay with their
// side. Two numbers, four digits, or an unknown word such as "Chapter" give no match.
TEST(StaticPageNumber, TypedNumbersSplitAroundTheirDigits) {
  struct Case {
    std::optional<std::string> text;
    std::optional<StaticPageNumber> want;
  };
  const Case cases[] = {
      {"3", StaticPageNumber{"", "3", ""}},
      {"Page 3", StaticPageNumber{"Page ", "3", ""}},
      {"PAGE 3", StaticPageNumber{"PAGE ", "3", ""}},
      {"p.12", StaticPageNumber{"p.", "12", ""}},
      {"- 7 -", StaticPageNumber{"- ", "7", " -"}},
      {"第5页", StaticPageNumber{"第", "5", "页"}},
      {"3 of", StaticPageNumber{"", "3", " of"}},
      {"12/", StaticPageNumber{"", "12", "/"}},
      {"\u00a0 3 \u00a0", StaticPageNumber{"", "3", ""}},
      {"Page 1 of 10", std::nullopt},
      {"2024", std::nullopt},
      {"1234", std::nullopt},
      {"Chapter 3", std::nullopt},
      {"Page", std::nullopt},
      {"12a", std::nullopt},
      {"   ", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  // The string_view points into the case table, which outlives the call. An absent text is passed
  // on as nullopt and is a separate case from a blank one.
  for (const Case& c : cases)
    EXPECT_EQ(detect_static_page_number(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt),
              c.want)
        << c.text.value_or("<none>");
}

}  // namespace
}  // namespace tess::engine::reader
