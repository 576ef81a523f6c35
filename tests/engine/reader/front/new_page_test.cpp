/*
 * Exercises the decision whether a reference list's heading starts on a new page.
 * reference_starts_new_page takes the paragraph before and the heading itself, either of which may
 * be absent, plus optional styles. The evidence lies in the heading's own runs and settings, in a
 * break or section end just before it, in its style chain, or in its being the first thing the
 * document shows. Each test isolates one source, mostly by placing text ahead so that the last one
 * cannot answer for the others.
 */
#include "engine/reader/front/new_page.hpp"

#include <gtest/gtest.h>

#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;

// A run holding nothing but the break. Cases that put break and text into the same run spell out
// their markup instead.
const std::string PAGE_BR = "<w:r><w:br w:type=\"page\"/></w:r>";

TEST(NewPage, EachKindOfEvidence) {
  struct Case {
    std::string name;
    std::string prev;  // empty: no previous paragraph
    std::string cur;
    bool want;
  };
  // An explicit break counts only in a run of its own ahead of all text, and even a run with one
  // space blocks it. Word's rendered-page mark is more lenient: a space run before it is allowed,
  // but not the text itself. In the previous paragraph a break counts even with text after it.
  // Break types must match exactly, so "Page" is refused, and an unreadable on/off value such as
  // "maybe" means off.
  const Case cases[] = {
      {"break run, then the heading", "", "<w:p>" + PAGE_BR + run("References") + "</w:p>", true},
      {"break inside the first text run", "", "<w:p><w:r><w:br w:type=\"page\"/><w:t>Refs</w:t></w:r></w:p>",
       false},
      {"a space run comes first", "", "<w:p>" + run(" ") + PAGE_BR + run("Refs") + "</w:p>", false},
      {"rendered page top", "", "<w:p><w:r><w:lastRenderedPageBreak/><w:t>Refs</w:t></w:r></w:p>", true},
      {"space run, then rendered mark", "",
       "<w:p>" + run(" ") + "<w:r><w:lastRenderedPageBreak/></w:r>" + run("Refs") + "</w:p>", true},
      {"rendered mark after the text", "", "<w:p><w:r><w:t>Refs</w:t><w:lastRenderedPageBreak/></w:r></w:p>",
       false},
      {"pageBreakBefore", "", p("Refs", "<w:pageBreakBefore/>"), true},
      {"pageBreakBefore on", "", p("Refs", "<w:pageBreakBefore w:val=\"on\"/>"), true},
      {"pageBreakBefore 1", "", p("Refs", "<w:pageBreakBefore w:val=\"1\"/>"), true},
      {"pageBreakBefore off", "", p("Refs", "<w:pageBreakBefore w:val=\"off\"/>"), false},
      {"pageBreakBefore false", "", p("Refs", "<w:pageBreakBefore w:val=\"false\"/>"), false},
      {"pageBreakBefore garbage", "", p("Refs", "<w:pageBreakBefore w:val=\"maybe\"/>"), false},
      {"Page with a capital", "", "<w:p><w:r><w:br w:type=\"Page\"/></w:r>" + run("Refs") + "</w:p>", false},
      {"column break", "", "<w:p><w:r><w:br w:type=\"column\"/></w:r>" + run("Refs") + "</w:p>", false},
      {"previous holds a break between texts", "<w:p>" + run("a") + PAGE_BR + run("b") + "</w:p>", p("Refs"),
       true},
      {"previous is a page-break paragraph", page_break(), p("Refs"), true},
      // The section that opens here is ended by the document's last w:sectPr, which names no type: a new
      // page.
      {"previous ends a section", section_break("<w:type w:val=\"continuous\"/>"), p("Refs"), true},
      {"a break without text", "", page_break(), true},
  };
  for (const Case& c : cases) {
    // Text ahead of both, so that the paragraph does not open the document.
    auto l = test::load_body(p("Body text.") + c.prev + c.cur);
    // Paragraph 0 is the filler, so the previous one, when given, is at index 1 and the heading is
    // last. For cases without one, nullopt is passed although the filler stands before the
    // heading.
    auto paras = l.paras();
    std::optional<ooxml::Paragraph> prev;
    if (!c.prev.empty()) prev = paras.at(1);
    EXPECT_EQ(reference_starts_new_page(prev, paras.back()), c.want) << c.name;
  }
  // With neither paragraph there is no evidence. With the previous one alone, as below, its page
  // break is enough.
  EXPECT_FALSE(reference_starts_new_page(std::nullopt, std::nullopt));
  auto l = test::load_body(page_break());
  EXPECT_TRUE(reference_starts_new_page(l.para(0), std::nullopt));
  EXPECT_FALSE(para_page_break_before(ooxml::Paragraph(nullptr)));
}

// A section starts a page by the type on its own w:sectPr, the one that ends it; the break before it belongs
// to the section before.
TEST(NewPage, ASectionStartsAPageByItsOwnType) {
  // Used both before and after the heading. In front of it, this type describes the chapter's
  // section, so it must not decide the case.
  const std::string next_page = section_break("<w:type w:val=\"nextPage\"/>");
  // The final section's type, last_type, is left out of the XML when empty, and Word's default for
  // that is a new page.
  struct Case {
    std::string name;
    std::string between;  // after the chapter, before the heading
    std::string after;    // after the list, before the document's last w:sectPr
    std::string last_type;
    bool want;
  };
  // In "ended by a later break of its own" the break before is continuous and so is the last
  // section, but the break after the list says nextPage, and that one governs: true. Swapping the
  // two breaks gives false. An odd-page start counts as a new page, a new column does not, and the
  // closing break is also found inside a content control.
  const Case cases[] = {
      {"a list in its own next-page section", next_page, "", "", true},
      {"its own section starts continuously", next_page, "", "continuous", false},
      {"its own section starts in a new column", next_page, "", "nextColumn", false},
      {"its own section starts on an odd page", next_page, "", "oddPage", true},
      {"ended by a later break of its own", section_break("<w:type w:val=\"continuous\"/>"), next_page,
       "continuous", true},
      {"a later continuous break ends it", next_page, section_break("<w:type w:val=\"continuous\"/>"), "",
       false},
      {"its break inside a content control", next_page,
       "<w:sdt><w:sdtContent>" + section_break("<w:type w:val=\"continuous\"/>") + "</w:sdtContent></w:sdt>",
       "", false},
      {"no section break before it", p("Last line."), "", "", false},
  };
  for (const Case& c : cases) {
    testing::DocxBuilder b;
    b.body(p("Chapter text.") + c.between + p("References") + p("[1] Doe, J. (2020). Sleep.") + c.after);
    if (!c.last_type.empty()) b.sect_pr("<w:type w:val=\"" + c.last_type + "\"/>");
    auto l = test::load(b);
    // Index 0 is the chapter text, 1 the paragraph from between, 2 the heading.
    auto paras = l.paras();
    EXPECT_EQ(reference_starts_new_page(paras.at(1), paras.at(2)), c.want) << c.name;
    // The break paragraph alone must give the same answer, which shows that the section type, not
    // something in the heading, decides these cases.
    EXPECT_EQ(section_break_starts_page(paras.at(1)), c.want) << c.name;
  }
}

// A section title whose style breaks the page starts one, as Word lays it out; the paragraph's own setting
// and a nearer style win, and a broken chain is no evidence.
// The document's first paragraph with something to show begins a page, whatever empty lines stand above it.
TEST(NewPage, TheFirstParagraphOfTheDocumentBeginsAPage) {
  struct Case {
    std::string before;
    bool want;
  };
  // Paragraphs that are empty or hold only blanks do not count as content. Text, a table, a
  // drawing, or a paragraph in a content control does, even though the last three are not ordinary
  // text paragraphs of the body.
  const Case cases[] = {
      {"", true},
      {p("") + p("  ") + "<w:p/>", true},
      {p("Doe 1"), false},
      {table({{"x"}}), false},
      {"<w:p><w:r><w:drawing/></w:r></w:p>", false},
      {"<w:sdt><w:sdtContent>" + p("Cover") + "</w:sdtContent></w:sdt>", false},
  };
  for (const Case& c : cases) {
    auto l = test::load_body(c.before + p("Works Cited") + p("Doe, Jane. Sleep. Example Press, 2020."));
    const std::vector<ooxml::Paragraph> paras = l.doc->paragraphs();
    // Counted from the end, because the number of paragraphs ahead varies by case while one entry
    // always follows the heading. The reference points into paras, so that vector must stay alive.
    const ooxml::Paragraph& heading = paras.at(paras.size() - 2);
    EXPECT_EQ(para_opens_document(heading), c.want) << c.before;
    // No previous paragraph is passed and the heading has no break or style, so opening the
    // document is the only evidence left.
    EXPECT_EQ(reference_starts_new_page(std::nullopt, heading), c.want) << c.before;
  }
}

TEST(NewPage, PageBreakFromTheStyleChainAndTheDefaults) {
  // SectionTitle alone switches the break on. Inherits is silent and takes it from its base,
  // Cancels overrides the same base with 0, and Broken has a w:basedOn that names no style.
  const std::string styles =
      test::pstyle("Normal", "Normal", "", true) +
      test::pstyle("SectionTitle", "Section Title",
                   "<w:basedOn w:val=\"Normal\"/><w:pPr><w:pageBreakBefore/></w:pPr>") +
      test::pstyle("Inherits", "Inherits", "<w:basedOn w:val=\"SectionTitle\"/>") +
      test::pstyle("Cancels", "Cancels",
                   "<w:basedOn w:val=\"SectionTitle\"/><w:pPr><w:pageBreakBefore w:val=\"0\"/></w:pPr>") +
      test::pstyle("Broken", "Broken", "<w:basedOn/>");
  struct Case {
    std::string name;
    std::string para;
    std::string doc_defaults;
    bool want;
  };
  // The nearest setting wins: the paragraph, then its style, then each base style, then the
  // document defaults. "References" in Inherits finds nothing on the first two levels and true on
  // SectionTitle; in Cancels the search stops at the 0.
  const Case cases[] = {
      {"from the style", p("References", "<w:pStyle w:val=\"SectionTitle\"/>"), "", true},
      {"from the base style", p("References", "<w:pStyle w:val=\"Inherits\"/>"), "", true},
      {"a nearer style turns it off", p("References", "<w:pStyle w:val=\"Cancels\"/>"), "", false},
      {"the paragraph turns it off",
       p("References", "<w:pStyle w:val=\"SectionTitle\"/><w:pageBreakBefore w:val=\"false\"/>"), "", false},
      {"no style says so", p("References"), "", false},
      {"the document defaults", p("References"),
       "<w:pPrDefault><w:pPr><w:pageBreakBefore/></w:pPr></w:pPrDefault>", true},
      {"a broken chain", p("References", "<w:pStyle w:val=\"Broken\"/>"), "", false},
  };
  for (const Case& c : cases) {
    // The leading "Text" keeps the heading from opening the document, which would otherwise make
    // every case true.
    auto l = test::load_body(p("Text") + c.para, styles, c.doc_defaults);
    auto paras = l.paras();
    EXPECT_EQ(para_page_break_before(paras.back(), &l.styles()), c.want) << c.name;
    EXPECT_EQ(reference_starts_new_page(paras.front(), paras.back(), &l.styles()), c.want) << c.name;
    // Without the styles only the paragraph's own setting counts.
    EXPECT_FALSE(para_page_break_before(paras.back())) << c.name;
  }
}

}  // namespace
}  // namespace tess::engine::reader
