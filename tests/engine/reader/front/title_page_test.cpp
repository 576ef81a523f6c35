#include "engine/reader/front/title_page.hpp"

#include <gtest/gtest.h>

#include "core/unicode.hpp"
#include "engine/reader/profile.hpp"
#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::load_body;
using test::para_xml;
using test::pstyle;
using test::style_ref;

const std::string BOLD16 = "<w:b/><w:sz w:val=\"32\"/>";

std::string styles() {
  return pstyle("Normal", "Normal", "<w:rPr><w:sz w:val=\"24\"/></w:rPr>", true) +
         pstyle("Title", "Title", "<w:basedOn w:val=\"Normal\"/><w:rPr><w:sz w:val=\"40\"/></w:rPr>") +
         pstyle("Subtitle", "Subtitle", "<w:basedOn w:val=\"Normal\"/>") +
         pstyle("Heading1", "heading 1",
                "<w:basedOn w:val=\"Normal\"/><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr>") +
         pstyle("Centred", "Centred", "<w:pPr><w:jc w:val=\"center\"/></w:pPr>") +
         pstyle("CentredChild", "Centred Child", "<w:basedOn w:val=\"Centred\"/>") +
         pstyle("BoldOwn", "Bold Own", "<w:rPr><w:b/></w:rPr>") +
         pstyle("BoldInherited", "Bold Inherited", "<w:basedOn w:val=\"BoldOwn\"/>");
}

std::optional<TitlePageStructure> detect(const std::string& body) {
  auto l = load_body(body, styles());
  return detect_title_page(*l.doc);
}

TEST(DetectTitlePage, FirstParagraphRules) {
  const std::string cue = p("Abstract");
  EXPECT_EQ(detect(""), std::nullopt);
  EXPECT_EQ(detect(p("") + p("  ")), std::nullopt);
  EXPECT_EQ(detect(p("Effects of Sleep on Memory") + p("Jane Doe") + cue), (TitlePageStructure{0, {1}}));
  EXPECT_EQ(detect(p("") + p("Effects of Sleep on Memory") + cue), (TitlePageStructure{1, {}}));
  EXPECT_EQ(detect(para_xml(style_ref("Heading1"), run("Introduction")) + cue), std::nullopt);
  EXPECT_EQ(detect(para_xml(style_ref("Subtitle"), run("A Subtitle")) + cue), std::nullopt);
  EXPECT_EQ(detect(para_xml(style_ref("Title"), run("A Paper")) + cue), (TitlePageStructure{0, {}}));
  // A first line in the title style is the title even where its words read like a course or a name line.
  EXPECT_EQ(detect(para_xml(style_ref("Title"), run("CPS 843 Problem Set 1")) + p("Jane Doe") + cue),
            (TitlePageStructure{0, {1}}));
  // Hand-made headings must be centred and unnumbered.
  EXPECT_EQ(detect(p("1. Introduction", "<w:jc w:val=\"center\"/>", BOLD16) + cue), std::nullopt);
  EXPECT_EQ(detect(p("1. Introduction") + cue), (TitlePageStructure{0, {}}));
  EXPECT_EQ(detect(p("A Bold Title", "", BOLD16) + cue), std::nullopt);
  EXPECT_EQ(detect(p("A Bold Title", style_ref("Centred"), BOLD16) + cue), (TitlePageStructure{0, {}}));
  EXPECT_EQ(detect(p("A Bold Title", style_ref("CentredChild"), BOLD16) + cue), std::nullopt);
  EXPECT_EQ(detect(p("A Bold Title", "<w:jc w:val=\"start\"/>", BOLD16) + cue), std::nullopt);
}

TEST(DetectTitlePage, Cues) {
  const std::string title = p("Effects of Sleep on Memory");
  EXPECT_EQ(detect(title + p("Some text")), std::nullopt);
  EXPECT_EQ(detect(title + p("Keyword: sleep")), std::nullopt);
  EXPECT_EQ(detect(title + p("KEYWORDS: sleep")), (TitlePageStructure{0, {}}));
  EXPECT_EQ(detect(title + p("Abstract\u2014We study")), (TitlePageStructure{0, {}}));
  EXPECT_EQ(detect(title + p("Abstracts")), std::nullopt);
  std::string filler;
  for (int i = 0; i < 59; ++i) filler += p("");
  // The 61st paragraph is no cue; 58 empty lines fill the first page, which then ends there.
  EXPECT_EQ(detect(title + filler + p("Keywords: x")), std::nullopt);
  EXPECT_EQ(detect(title + filler.substr(0, filler.size() - p("").size()) + p("Keywords: x")),
            (TitlePageStructure{0, {}, 58, PageEndBy::Fill}));
  EXPECT_EQ(detect(title + table({{"a", "Keywords: sleep"}})), (TitlePageStructure{0, {}}));
}

TEST(DetectTitlePage, AuthorLines) {
  const std::string title = p("A Title");
  EXPECT_EQ(detect(title + p("") + p("A. Author") + p("Example University") + p("Abstract")),
            (TitlePageStructure{0, {2, 3}}));
  EXPECT_EQ(detect(title + p(std::string(90, 'a')) + p("Abstract")), (TitlePageStructure{0, {1}}));
  EXPECT_EQ(detect(title + p(std::string(91, 'a')) + p("b") + p("Abstract")), (TitlePageStructure{0, {}}));
  EXPECT_EQ(detect(title + p("Department of Abstract Algebra") + p("x")), (TitlePageStructure{0, {}}));
  EXPECT_EQ(detect(title + p("Jane") + para_xml(style_ref("Heading1"), run("Intro")) + p("Abstract")),
            (TitlePageStructure{0, {1}}));
  std::string eight;
  for (int i = 0; i < 8; ++i) eight += p("line");
  EXPECT_EQ(detect(title + eight + p("Abstract")), (TitlePageStructure{0, {1, 2, 3, 4, 5, 6, 7}}));
}

// A rule typed right under the last line of a title page that no break ends (a thin line shape, a VML
// horizontal rule or line, an empty paragraph's own border) closes the page and ends it; a picture, a short
// dash, an undrawn border or an empty line between leaves the end at the last line.
TEST(DetectTitlePage, ARuleUnderTheBlockEndsThePage) {
  const std::string vml_rect = R"(<w:p><w:r><w:pict><v:rect o:hr="t" style="width:0;height:1.5pt"/></w:pict></w:r></w:p>)";
  const std::string vml_line = R"(<w:p><w:r><w:pict><v:line from="0,0" to="468pt,0"/></w:pict></w:r></w:p>)";
  const std::string oval = R"(<w:p><w:r><w:pict><v:oval style="width:20pt;height:20pt"/></w:pict></w:r></w:p>)";
  auto border = [](const char* val) {
    return std::string(R"(<w:p><w:pPr><w:pBdr><w:bottom w:val=")") + val +
           R"(" w:sz="6" w:space="1" w:color="auto"/></w:pBdr></w:pPr></w:p>)";
  };
  struct Case {
    const char* name;
    std::string between;
    std::optional<int> rule;
  };
  const std::vector<Case> cases = {
      {"line shape across", testing::picture_paragraph(1, 5943600, 19050), 2},
      {"VML horizontal rule", vml_rect, 2},
      {"VML line", vml_line, 2},
      {"border below an empty paragraph", border("single"), 2},
      {"border of none", border("none"), std::nullopt},
      {"a picture", testing::picture_paragraph(1, 5943600, 1270000), std::nullopt},
      {"a short dash", testing::picture_paragraph(1, 914400, 19050), std::nullopt},
      {"a VML shape", oval, std::nullopt},
      {"an empty line above the rule", p("") + border("single"), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<TitlePageStructure> tp =
        detect(p("Effects of Sleep on Memory") + p("Jane Doe") + c.between + p("Abstract"));
    ASSERT_TRUE(tp) << c.name;
    EXPECT_EQ(tp->rule_below, c.rule) << c.name;
    EXPECT_EQ(title_page_last_index(*tp), c.rule.value_or(1)) << c.name;
  }
  // A break ending the page is its end, rule or not.
  const std::optional<TitlePageStructure> broken =
      detect(p("Effects of Sleep on Memory") + p("Jane Doe") + border("single") + page_break() + p("Abstract"));
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->rule_below, std::nullopt);
  EXPECT_EQ(broken->page_end, 2);
  EXPECT_EQ(title_page_last_index(*broken), 2);
}

// A student title page: short centred lines up to a page or section break, no Abstract anywhere, the title
// in any style.
TEST(DetectTitlePage, StudentTitlePageEndsAtItsBreak) {
  auto c = [](std::string_view text) { return test::aligned("center", text); };
  const std::string lines =
      c("") + c("Jane Doe") + c("Example University") + c("PSY 101") + c("Dr. Smith") + c("October 5, 2024");
  const std::string body =
      p("Sleep consolidates memories formed during the day, and students who sleep well "
        "remember more of what they studied for the test.");
  const TitlePageStructure want{0, {2, 3, 4, 5, 6}, 6};
  EXPECT_EQ(detect(c("Sleep and Memory") + lines + page_break() + body), want);
  EXPECT_EQ(detect(para_xml(style_ref("Heading1") + "<w:jc w:val=\"center\"/>", run("Sleep and Memory")) +
                   lines + page_break() + body),
            want);
  // The page ends with the paragraph that holds the section break.
  EXPECT_EQ(detect(c("Sleep and Memory") + lines + section_break("") + body),
            (TitlePageStructure{0, {2, 3, 4, 5, 6}, 7}));
  // A section break whose next section continues on the page ends the block, not the page.
  EXPECT_EQ(detect(c("Sleep and Memory") + lines + section_break("") + body +
                   section_break("<w:type w:val=\"continuous\"/>")),
            (TitlePageStructure{0, {2, 3, 4, 5, 6}, 7, PageEndBy::Section}));
  // No break, a left-aligned line or a single line: not without a cue.
  EXPECT_EQ(detect(c("Sleep and Memory") + lines + body), std::nullopt);
  EXPECT_EQ(detect(c("Sleep and Memory") + lines + p("Jane Doe") + page_break() + body), std::nullopt);
  EXPECT_EQ(detect(c("Sleep and Memory") + page_break() + body), std::nullopt);

  // With a cue, a page break within fifteen paragraphs of the title ends its author lines, past the short
  // window.
  std::string spaced = p("A Title");
  for (const char* line : {"Jane Doe", "Example University", "PSY 101", "Dr. Smith", "October 5"})
    spaced += p("") + p(line);
  EXPECT_EQ(detect(spaced + page_break() + p("Abstract")), (TitlePageStructure{0, {2, 4, 6, 8, 10}, 10}));
  EXPECT_EQ(detect(spaced + p("Abstract")), (TitlePageStructure{0, {2, 4, 6}}));
}

// An MLA first page: the heading block above a centred title. The title is the centred line and the block
// gives the author lines, however the block's lines are aligned (by nothing, by style, justified on one
// line).
TEST(DetectTitlePage, MlaHeadingBlockAboveACentredTitle) {
  const std::string centred_title = p("The Rhetoric of Rivers", "<w:jc w:val=\"center\"/>");
  const std::string text = p("An abstract idea of a river runs through this essay from start to end.");
  const std::string block = p("Maria Garcia") + p("Professor Ruiz") + p("English 101") + p("12 March 2024");
  EXPECT_EQ(detect(block + centred_title + text), (TitlePageStructure{4, {0, 1, 2, 3}}));
  EXPECT_EQ(detect(p("Maria Garcia", "<w:jc w:val=\"both\"/>") + p("") +
                   p("Professor Ruiz", style_ref("Normal")) + p("English 101") + centred_title + text),
            (TitlePageStructure{4, {0, 2, 3}}));
  // Without the cue there is no title page, as for any other paper.
  EXPECT_EQ(detect(block + centred_title + p("A river runs through this essay from its start to its end.")),
            std::nullopt);
  // Two lines are no heading block; neither is a block whose next line is not centred. The name and the
  // course are never the title while another line can be.
  EXPECT_EQ(detect(p("Maria Garcia") + p("English 101") + centred_title + text),
            (TitlePageStructure{2, {0, 1}}));
  EXPECT_EQ(detect(block + p("The Rhetoric of Rivers") + text).value().title, 4);
}

// The first page of an MLA paper fixed to IEEE: the heading block centred as author lines above the title,
// which the fix set at 24 pt. Read again, the title is still the title and the name an author line.
TEST(DetectTitlePage, CentredAuthorLinesAboveATitleSetLarge) {
  auto c = [](std::string_view text) { return test::aligned("center", text); };
  const std::string large = "<w:sz w:val=\"48\"/>";
  const std::string under_names = c("Samuel Bond") + c("28 August 2023") + c("ENGL 101 - TJH1") + p("");
  const std::string text =
      p("Since computers have been around, there has always been a debate on whether they belong in the "
        "academic world.") +
      p("Abstract");
  const std::string title = p("How Social Media Changed Schools", "<w:jc w:val=\"center\"/>", large);
  for (const char* name : {"Ariel Araya-Madrigal", "Ariel Araya"}) {
    SCOPED_TRACE(name);
    const std::optional<TitlePageStructure> tp = detect(c(name) + under_names + title + text);
    ASSERT_TRUE(tp);
    EXPECT_EQ(tp->title, 5);
    EXPECT_EQ(tp->authors, (std::vector<int>{0, 1, 2, 3}));
  }

  // Names with a double-barrelled surname are author lines; a hyphenated word ahead of the last is a title's.
  const std::pair<const char*, bool> names[] = {
      {"Ariel Araya-Madrigal", true},    {"Mary-ann Lee", true},
      {"J. Smith-Jones", true},          {"Self-Driving Cars", false},
      {"Post-War Britain Today", false},
  };
  for (const auto& [line, is_name] : names) {
    SCOPED_TRACE(line);
    // The title is the first line that is not an author line.
    EXPECT_EQ(detect(p(line) + p("The Rhetoric of Rivers") + p("Abstract")).value().title, is_name ? 1 : 0);
  }
}

// The title steps act only on a title the reader can be sure of: one in a title style, or a line set apart
// (no line of the page larger, or bold and centred) that reads as no school, course, date, address or
// labelled line. The table gives the first page, the line read as the title and whether it is certain.
TEST(TitleIsCertain, OnlyALineSetApartThatNamesThePaper) {
  auto c = [](std::string_view text, std::string_view rpr = "") {
    return test::aligned("center", text, rpr);
  };
  const std::string large = "<w:sz w:val=\"36\"/>";
  const std::string end = page_break() + p("Abstract");
  struct Case {
    std::string name, body, title;
    bool certain;
  };
  const Case cases[] = {
      {"plain student page", c("Sleep and Memory") + c("Jane Doe") + c("Example University") + end,
       "Sleep and Memory", true},
      {"title style", para_xml(style_ref("Title"), run("CPS 843 Problem Set 1")) + p("Jane Doe") + end,
       "CPS 843 Problem Set 1", true},
      // A cover set large above its author lines: the line read as the title is an address, set smaller.
      {"address under large lines",
       c("Fall 2021 CS 687 Capstone Project", large) + c("Annotated Bibliography", large) +
           c("Online Vaccine Scheduler", large) + c("Anil Erturk") + c("City University of Seattle") +
           c("erturkanil@cityuniversity.edu") + end,
       "erturkanil@cityuniversity.edu", false},
      {"smaller line under large ones",
       c("Course Project", large) + c("Annotated Bibliography", large) + c("Anil Erturk") +
           c("MS in Computer Science") + end,
       "MS in Computer Science", false},
      // A bold centred title under a larger school line is set apart all the same.
      {"bold centred under a large school",
       c("Example University", large) + c("Sleep and Memory", "<w:b/>") + c("Jane Doe") + end,
       "Sleep and Memory", true},
      // A Chinese cover opens with the school's name, its characters spaced out or not.
      {"chinese school", c("齐鲁工业大学", large) + c("硕士学位论文") + c("李家豪") + end, "齐鲁工业大学",
       false},
      {"chinese school spaced", c("逢  甲  大  學", large) + c("資訊工程學系") + c("張佑瑋") + end,
       "逢  甲  大  學", false},
      {"labelled line",
       p("Nick Gilbert") + p("Dr. Humphries") + p("COS492: SIP") + p("November 19, 2016") +
           p("Topic: DVWA for .NET") + p("Abstract:") +
           p("Web based attacks are a major threat to any person or business with a site."),
       "Topic: DVWA for .NET", false},
      // The department under the faculty's line goes on naming the school: the title is the line under them,
      // yet in their look it is told from them by its words alone.
      {"department under the faculty",
       c("University of Southampton") + c("Faculty of Engineering and Physical Sciences") +
           c("Electronic and Computer Science") + p("") +
           c("Negotiation agent with an evolutionary approach") + c("Pornphapat Innwon") + end,
       "Negotiation agent with an evolutionary approach", false},
      {"department, title set larger",
       c("University of Southampton") + c("School of Engineering") + c("Computer Science") + p("") +
           c("Negotiation agent with an evolutionary approach", large) + c("Pornphapat Innwon") + end,
       "Negotiation agent with an evolutionary approach", true},
      // A unit whose name reads as no field of study is still the line read; under the school, never certain.
      {"research centre under the school",
       c("University of Southampton") + c("Centre for Vision Research") + p("") + c("Pornphapat Innwon") +
           end,
       "Centre for Vision Research", false},
      // A title naming a field, with no school's line above it, is the title.
      {"field of study as the title", c("Data Science") + c("Jane Doe") + c("Example University") + end,
       "Data Science", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto l = load_body(k.body, styles());
    const std::optional<TitlePageStructure> tp = detect_title_page(*l.doc);
    ASSERT_TRUE(tp);
    const std::vector<ooxml::Paragraph> paras = l.doc->paragraphs();
    EXPECT_EQ(core::py_strip(paras[static_cast<std::size_t>(tp->title)].text()), k.title);
    EXPECT_EQ(title_is_certain(*l.doc, paras, *tp), k.certain);
    EXPECT_EQ(sample_title_page(*l.doc).tp_title_uncertain, !k.certain);
  }
}

TEST(DocTitleIndex, BigCentredBoldTitle) {
  const std::string title = p("Big Title", "<w:jc w:val=\"center\"/>", BOLD16);
  const std::string body = p("Body text", "", "<w:sz w:val=\"24\"/>");
  auto index = [](const std::string& b) {
    auto l = load_body(b, styles());
    return doc_title_index(*l.doc);
  };
  EXPECT_EQ(index(title + body + body), 0);
  EXPECT_EQ(index(p("") + title + body + body), 1);
  EXPECT_EQ(index(title + body + p("Chapter", "", BOLD16) + body), std::nullopt);
  EXPECT_EQ(index(title + body), std::nullopt);
  EXPECT_EQ(index(p("Big Title", "", BOLD16) + body + body), std::nullopt);
  EXPECT_EQ(index(p("Big Title", "<w:jc w:val=\"center\"/>", "<w:sz w:val=\"32\"/>") + body + body),
            std::nullopt);
  EXPECT_EQ(
      index(para_xml(style_ref("Heading1") + "<w:jc w:val=\"center\"/>", run("Big", BOLD16)) + body + body),
      std::nullopt);
  EXPECT_EQ(index(""), std::nullopt);
}

DocumentProfile sampled(const std::string& body, const std::string& st = styles()) {
  auto l = load_body(body, st);
  DocumentProfile prof;
  prof.title_page = sample_title_page(*l.doc);
  return prof;
}

TEST(SampleTitlePage, NoTitlePageKeepsDefaults) {
  DocumentProfile prof = sampled(p("Just text") + p("more"));
  EXPECT_FALSE(prof.title_page.title_page_detected);
  EXPECT_EQ(prof.title_page.tp_title_alignment, std::nullopt);
  EXPECT_EQ(prof.title_page.tp_title_bold, std::nullopt);
  EXPECT_EQ(prof.title_page.tp_next_break_before, std::nullopt);
}

TEST(SampleTitlePage, TitleWithoutAuthors) {
  DocumentProfile prof = sampled(p("A Title") + page_break() + p("Abstract"));
  EXPECT_TRUE(prof.title_page.title_page_detected);
  EXPECT_EQ(prof.title_page.tp_title_alignment, "left");
  EXPECT_EQ(prof.title_page.tp_title_bold, false);
  EXPECT_EQ(prof.title_page.tp_author_alignment, std::nullopt);
  EXPECT_EQ(prof.title_page.tp_author_space_max_pt, std::nullopt);
  EXPECT_EQ(prof.title_page.tp_author_gap_paragraphs, std::nullopt);
  EXPECT_EQ(prof.title_page.tp_author_block_text, std::nullopt);
  EXPECT_EQ(prof.title_page.tp_title_space_before_pt, 0.0);
  EXPECT_EQ(prof.title_page.tp_next_break_before, true);  // the page-break paragraph right after the title
}

TEST(SampleTitlePage, TitleBoldAndAlignment) {
  struct Case {
    std::string title;
    std::optional<std::string> align;
    bool bold;
  };
  const Case cases[] = {
      {"<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr>" + run("A", "<w:b/>") + run("B", "<w:b/>") + "</w:p>",
       "justify", true},
      {"<w:p>" + run("A", "<w:b w:val=\"0\"/>") + "</w:p>", "left", false},
      {"<w:p><w:pPr>" + style_ref("BoldOwn") + "</w:pPr>" + run("A", "<w:b/>") + run("B") + "</w:p>", "left",
       true},
      {"<w:p><w:pPr>" + style_ref("BoldInherited") + "</w:pPr>" + run("A") + "</w:p>", "left", false},
      {"<w:p><w:pPr>" + style_ref("Centred") + "</w:pPr>" + run("A") + "</w:p>", "center", false},
      // The bidirectional names of left and right are read like them, not as an unreadable value.
      {"<w:p><w:pPr><w:jc w:val=\"end\"/></w:pPr>" + run("A") + "</w:p>", "right", false},
      {"<w:p><w:pPr><w:jc w:val=\"start\"/></w:pPr>" + run("A") + "</w:p>", "left", false},
  };
  for (const Case& c : cases) {
    DocumentProfile prof = sampled(c.title + p("Keywords: x"));
    ASSERT_TRUE(prof.title_page.title_page_detected) << c.title;
    EXPECT_EQ(prof.title_page.tp_title_alignment, c.align) << c.title;
    EXPECT_EQ(prof.title_page.tp_title_bold, c.bold) << c.title;
  }
}

TEST(SampleTitlePage, AuthorBlock) {
  const std::string authors =
      p("A. Author", "<w:jc w:val=\"center\"/><w:spacing w:before=\"0\" w:after=\"240\"/>") + p("") +
      p("Example University", "<w:spacing w:before=\"120\" w:after=\"0\"/>");
  DocumentProfile prof = sampled(p("Title") + p("") + authors + p("Abstract"));
  EXPECT_EQ(prof.title_page.tp_author_alignment, "center");
  EXPECT_EQ(prof.title_page.tp_author_gap_paragraphs, 1);
  EXPECT_EQ(prof.title_page.tp_author_space_max_pt, 12.0);
  EXPECT_EQ(prof.title_page.tp_author_block_text, "A. Author\nExample University");
  EXPECT_EQ(prof.title_page.tp_next_break_before, false);

  DocumentProfile close = sampled(p("Title") + p("Jane Roe") + p("Keywords: a"));
  EXPECT_EQ(close.title_page.tp_author_gap_paragraphs, 0);
  EXPECT_EQ(close.title_page.tp_author_space_max_pt, 0.0);

  // The block ends the document: nothing to measure after it.
  DocumentProfile last = sampled(p("Keywords here") + p("Jane Roe"));
  EXPECT_TRUE(last.title_page.title_page_detected);
  EXPECT_EQ(last.title_page.tp_next_break_before, std::nullopt);
}

TEST(SampleTitlePage, AnUnreadableStyleLeavesTheDefaults) {
  // A base-style reference without a value fails the spacing read of the title.
  const std::string st = styles() + pstyle("Broken", "Broken", "<w:basedOn/>");
  DocumentProfile prof = sampled(p("Title", style_ref("Broken")) + p("Abstract"), st);
  EXPECT_FALSE(prof.title_page.title_page_detected);
  EXPECT_EQ(prof.title_page.tp_title_alignment, std::nullopt);
  EXPECT_EQ(prof.title_page.tp_title_bold, std::nullopt);
}

TEST(SampleTitlePage, EmptyLinesAboveTheTitlePushItDown) {
  const std::string double_spaced = "<w:spacing w:line=\"480\" w:lineRule=\"auto\"/>";
  std::string above;
  for (int i = 0; i < 5; ++i) above += "<w:p><w:pPr>" + double_spaced + "</w:pPr></w:p>";
  DocumentProfile prof = sampled(above + p("A Title", "<w:spacing w:before=\"240\"/>") + p("Abstract"));
  ASSERT_TRUE(prof.title_page.title_page_detected);
  // Five lines of 12 pt, double spaced, and the title's own 12 pt.
  EXPECT_EQ(prof.title_page.tp_title_space_before_pt, 132.0);
  DocumentProfile exact =
      sampled("<w:p><w:pPr><w:spacing w:line=\"300\" w:lineRule=\"exact\" w:after=\"120\"/></w:pPr></w:p>" +
              p("A Title") + p("Abstract"));
  EXPECT_EQ(exact.title_page.tp_title_space_before_pt, 21.0);
}

// Readings of first pages students lay out, each once misread: where the title page ends, which line is the
// title, and whether the next page starts on its own.
TEST(SampleTitlePage, FirstPagesAsStudentsLayThemOut) {
  auto c = [](std::string_view text) { return test::aligned("center", text); };
  auto empties = [](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "<w:p/>";
    return out;
  };
  const std::string lines =
      c("Jane Doe") + c("Example University") + c("PSY 101") + c("Dr. Smith") + c("October 5, 2024");
  const std::string body =
      p("Sleep consolidates memories formed during the day, and students who sleep well "
        "remember more of what they studied for the test.");
  // Normal is double spaced, and a section title style starts a page.
  const std::string page_styles =
      pstyle("Normal", "Normal",
             "<w:pPr><w:spacing w:after=\"0\" w:line=\"480\" w:lineRule=\"auto\"/></w:pPr>"
             "<w:rPr><w:sz w:val=\"24\"/></w:rPr>",
             true) +
      pstyle("Heading1", "heading 1",
             "<w:basedOn w:val=\"Normal\"/><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr>") +
      pstyle("SectionTitle", "Section Title",
             "<w:basedOn w:val=\"Normal\"/><w:pPr><w:pageBreakBefore/><w:jc w:val=\"center\"/></w:pPr>");
  struct Case {
    std::string name, body, title;
    std::optional<bool> next_page;
  };
  const Case cases[] = {
      // The abstract's style breaks the page, after empty lines: the title page ends there.
      {"style break",
       empties(4) + c("Sleep and Memory") + empties(2) + lines + p("") +
           para_xml(style_ref("SectionTitle"), run("Abstract")) + body,
       "Sleep and Memory", true},
      // More than fifteen paragraphs before the break, most of them empty.
      {"padded", empties(5) + c("Sleep and Memory") + empties(6) + lines + empties(6) + page_break() + body,
       "Sleep and Memory", true},
      // Empty lines carry the abstract to page 2 (27 double-spaced lines fill a Letter page).
      {"filled", empties(6) + c("Sleep and Memory") + p("") + lines + empties(14) + c("Abstract") + body,
       "Sleep and Memory", true},
      // Too few empty lines: the abstract shares page 1, which is then no title page of its own.
      {"not filled", c("Sleep and Memory") + p("") + lines + empties(3) + c("Abstract") + body,
       "Sleep and Memory", false},
      // The title repeated at the top of page 2 belongs to the text, not to the title page.
      {"title repeated after the break",
       c("Sleep and Memory") + lines + page_break() + c("Sleep and Memory") + body + body, "Sleep and Memory",
       true},
      // The author's name above the title.
      {"name first",
       c("Jane Doe") + c("Sleep and Memory in the First Year") + c("Example University") + c("PSY 101") +
           page_break() + body,
       "Sleep and Memory in the First Year", true},
      // A cover with the school and the author's name in capitals above a title of 91 characters.
      {"cover in capitals",
       c("CRANFIELD UNIVERSITY") + empties(2) + c("ALEX WOOLFORD") + empties(2) +
           c("VISUALIZATION FOR COMMODITY NEGOTIATIONS IN THE ELECTRONICS MANUFACTURING SERVICES INDUSTRY") +
           empties(2) + c("SCHOOL OF MANAGEMENT") + c("MSc THESIS") + c("June 2012") + page_break() +
           c("Abstract") + body,
       "VISUALIZATION FOR COMMODITY NEGOTIATIONS IN THE ELECTRONICS MANUFACTURING SERVICES INDUSTRY", true},
      // A short title in capitals reads like a name, and stays the title when no other line can be.
      {"short title in capitals",
       c("DEEP LEARNING") + p("") + c("Jane Doe") + c("Example University") + page_break() + body,
       "DEEP LEARNING", true},
      // A title over two lines of one look: the page break after the block never parts them.
      {"two-line title",
       c("Sleep and Memory:") + c("A Survey of the First Year") + p("") + lines + page_break() + body,
       "Sleep and Memory:", true},
      // A section that continues on the page (an IEEE title block): the block ends there, the page goes on.
      {"continuous section",
       c("Sleep and Memory") + c("Jane Doe") + c("Example University") + section_break("") +
           para_xml(style_ref("Heading1"), run("Introduction")) + body +
           section_break("<w:type w:val=\"continuous\"/>"),
       "Sleep and Memory", false},
      // A contents heading is no title, nor a Works Cited heading.
      {"contents",
       c("Table of Contents") + p("Abstract\t2") + p("Chapter 1 Introduction\t3") + page_break() + body, "",
       std::nullopt},
      {"works cited", c("Works Cited") + p("Adams, John. The Long River. North Press, 2019.") + body, "",
       std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto l = load_body(k.body, page_styles);
    const TitlePageSample s = sample_title_page(*l.doc);
    const std::optional<TitlePageStructure> tp = detect_title_page(*l.doc);
    if (k.title.empty()) {
      EXPECT_FALSE(s.title_page_detected);
      continue;
    }
    ASSERT_TRUE(tp.has_value());
    EXPECT_EQ(std::string(core::py_strip(l.doc->paragraphs()[static_cast<std::size_t>(tp->title)].text())),
              k.title);
    EXPECT_EQ(s.tp_next_break_before, k.next_page);
    if (k.name == "title repeated after the break") {
      EXPECT_EQ(tp->page_end, 5);
      EXPECT_EQ(tp->authors, (std::vector<int>{1, 2, 3, 4, 5}));
    }
    if (k.name == "two-line title") {
      EXPECT_EQ(tp->title_end, tp->title + 1);
      EXPECT_EQ(s.tp_author_gap_paragraphs, 1);
    }
  }
}
// Which lines of a cover a page break must not go before: a centred line surely on page 1, and a centred
// line typed right under another of its look.
TEST(FirstPageBlock, CoverLinesAPageBreakWouldSplit) {
  auto c = [](std::string_view text) { return test::aligned("center", text); };
  const std::string statement =
      "A dissertation submitted in partial fulfilment of the requirements of Example University for the "
      "degree of Master of Science in Big Data Technologies";
  std::string filler;
  for (int i = 0; i < 40; ++i) filler += "<w:p/>";
  struct Case {
    std::string name, body, line;
    bool cover, continues;
  };
  const Case cases[] = {
      {"statement under the title", c("Secure Home Surveillance") + p("") + c(statement) + page_break(),
       statement, true, false},
      {"line typed under the line above", c("Secure Home Surveillance") + c("MSc THESIS") + page_break(),
       "MSc THESIS", true, true},
      {"weight differs",
       c("Secure Home Surveillance") + p("MSc THESIS", "<w:jc w:val=\"center\"/>", "<w:b/>"), "MSc THESIS",
       true, false},
      {"flush left", c("Secure Home Surveillance") + p("MSc THESIS"), "MSc THESIS", false, false},
      {"section label", c("Secure Home Surveillance") + c("Abstract"), "Abstract", false, false},
      {"after a page break", c("Secure Home Surveillance") + page_break() + c("MSc THESIS"), "MSc THESIS",
       false, false},
      // Empty lines enough to fill the page: the line may print on page 2.
      {"below a full page", c("Secure Home Surveillance") + filler + c("MSc THESIS"), "MSc THESIS", false,
       false},
      {"first line", c("MSc THESIS"), "MSc THESIS", false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto l = load_body(k.body, styles());
    const std::vector<ooxml::Paragraph> paras = l.doc->paragraphs();
    std::size_t i = 0;
    while (i < paras.size() && core::py_strip(paras[i].text()) != k.line) ++i;
    ASSERT_LT(i, paras.size());
    EXPECT_EQ(cover_line_on_first_page(paras[i], &l.doc->styles()), k.cover);
    EXPECT_EQ(i > 0 && continues_cover_line(*l.doc, paras[i - 1], paras[i]), k.continues);
  }
}

}  // namespace
}  // namespace tess::engine::reader
