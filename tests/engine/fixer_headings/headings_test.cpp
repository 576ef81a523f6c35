// Heading level assignment, one heading's direct formatting, the heading step over a whole paper (scope,
// counters, comments) and the heading text transforms, on documents built from XML fragments.
#include <gtest/gtest.h>

#include "engine/fixer/formatters/heading_text.hpp"
#include "engine/fixer/formatters/headings.hpp"
#include "engine/fixer_blocks/blocks_fix_fixture.hpp"
#include "engine/fixer_headings/headings_fixture.hpp"
#include "engine/reader/format/heading_format.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/report/comments.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/wml/run_text.hpp"

namespace tess::engine::fixer::test {

using targets::HeadingLevelFormat;
using targets::StyleSpec;
using targets::TargetProfile;
namespace {

namespace xml = ooxml::xml;

// extra_styles is style XML joined on after the basic set, so a test can bring a style of its own
// and still use Heading1, Heading2 and the rest. With the empty default the document has the basic
// styles alone.
Loaded doc_of(const std::string& body, const std::string& extra_styles = "") {
  testing::DocxBuilder b;
  b.styles(testing::basic_styles() + extra_styles).body(body);
  return load(b);
}

// Sets the level count and leaves heading_formats empty. A target built this way makes
// assign_heading_levels run, but carries no rule of its own for a level, which is what the test
// with the lock on depends on.
TargetProfile levels(int n) {
  TargetProfile t;
  t.heading_levels = n;
  return t;
}

// The level map as (paragraph index, level, pseudo) triples in document order.
struct Entry {
  // Zero-based position among all the paragraphs that paras() gives, body text included, so the
  // expected lists have gaps: {0, 2, 3} means that paragraph 1 got no level.
  std::size_t index;
  int level;
  bool pseudo;
  // Lets a test compare whole vectors in one EXPECT_EQ, so a missing heading, an extra one, a
  // wrong level and a wrong pseudo flag all fail the same check.
  bool operator==(const Entry&) const = default;
};
// Walks the paragraphs and asks the map about each, instead of walking the map, so the result is
// in document order however the map stores its entries. The map is keyed by the paragraph's XML
// element; a paragraph without an entry is skipped.
std::vector<Entry> entries(const Loaded& l, const LevelMap& map) {
  std::vector<Entry> out;
  const auto paras = l.paras();
  for (std::size_t i = 0; i < paras.size(); ++i)
    if (const HeadingLevel* h = map.get(paras[i].element())) out.push_back({i, h->level, h->pseudo});
  return out;
}

// The map's entry for the last paragraph whose text is `text`; null when it has none.
const HeadingLevel* entry_of_text(const Loaded& l, const LevelMap& map, std::string_view text) {
  // Stays null when no paragraph has the text. Each later match replaces the earlier one, even
  // with null, so the texts a test looks up have to be unique in its document for the answer to
  // belong to the line it means.
  const HeadingLevel* got = nullptr;
  for (const ooxml::Paragraph& para : l.paras())
    if (para.text() == text) got = map.get(para.element());
  return got;
}

std::string ppr_of(const ooxml::Paragraph& p) {
  const xmlNode* ppr = xml::first_child(p.element(), "w:pPr");
  return ppr ? xml_of(ppr) : "<none>";
}

std::string rpr_of(const ooxml::Run& r) {
  const xmlNode* rpr = xml::first_child(r.element(), "w:rPr");
  return rpr ? xml_of(rpr) : "<none>";
}

// The paragraph has no style, numbering or outline level; bold and w:sz 28 (half-points, so 14 pt)
// are its only marks. If such a line becomes a heading, it does so by its look or its words.
std::string bold_para(std::string_view text) {
  return para_xml("", testing::run(text, "<w:b/><w:sz w:val=\"28\"/>"));
}

// --- Level assignment
// ----------------------------------------------------------------------------------------

TEST(AssignHeadingLevels, StylesAndOutlineLevelsGiveRealLevelsAndTheTargetMustRegulateHeadings) {
  // Outline levels count from 0 in the file format, so the value 2 on "Deep" must come out as
  // level 3. The value 9 is the format's way of saying body text, so paragraph 4 must get no
  // entry.
  const Loaded l =
      doc_of(testing::heading(1, "Introduction") + testing::p("Body text of the paper.") +
             testing::heading(2, "Method") + para_xml("<w:outlineLvl w:val=\"2\"/>", testing::run("Deep")) +
             para_xml("<w:outlineLvl w:val=\"9\"/>", testing::run("Body by outline")) +
             testing::p("More body text."));
  // A target with no level count and no rules says nothing about headings, and the map stays empty
  // although the document has headings in real heading styles.
  EXPECT_TRUE(assign_heading_levels(*l.doc, TargetProfile{}).empty());
  EXPECT_EQ(entries(l, assign_heading_levels(*l.doc, levels(3))),
            (std::vector<Entry>{{0, 1, false}, {2, 2, false}, {3, 3, false}}));
  // One rule, even an empty one, is enough for the target to regulate headings. All three headings
  // are then mapped, also those at levels 2 and 3, for which there is no rule.
  TargetProfile rules_only;
  rules_only.heading_formats.set(1, core::Dict{});
  EXPECT_EQ(assign_heading_levels(*l.doc, rules_only).size(), 3u);
}

TEST(AssignHeadingLevels, ExclusionsAndContentsLinesKeepParagraphsOutButLinksAndBookmarksDoNot) {
  // Paragraphs 1 to 3 are all in Heading1. The bookmark _Toc1 around paragraph 1 marks a target of
  // a contents list, and paragraph 2 links out by relationship id, so both stay headings.
  // Paragraph 3 links to the anchor _Toc2, as a line of a contents list does, and is left out.
  const Loaded l = doc_of(
      testing::heading(1, "Excluded") +
      R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:bookmarkStart w:id="0" w:name="_Toc1"/><w:r><w:t>Bookmarked</w:t></w:r><w:bookmarkEnd w:id="0"/></w:p>)" +
      R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:hyperlink r:id="rId99"><w:r><w:t>Linked</w:t></w:r></w:hyperlink></w:p>)" +
      R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:hyperlink w:anchor="_Toc2"><w:r><w:t>Method</w:t></w:r></w:hyperlink></w:p>)" +
      testing::p("Body text of the paper."));
  ParaSet exclude{l.para(0).element()};
  // The set is handed over by pointer, and the call also leaves out a contents line the caller did
  // not name. The copy shows that such a paragraph is not added to the caller's own set.
  const ParaSet before = exclude;
  EXPECT_EQ(entries(l, assign_heading_levels(*l.doc, levels(2), &exclude)),
            (std::vector<Entry>{{1, 1, false}, {2, 1, false}}));
  EXPECT_EQ(exclude, before);
}

TEST(AssignHeadingLevels, ThePaperTitleIsNeverAHeading) {
  // The first line has the Title style and is set at 20 pt, so by its look it would be a strong
  // candidate. The expected list holds paragraph 1 alone.
  const Loaded l =
      doc_of(para_xml(R"(<w:pStyle w:val="Title"/>)", testing::run("A Study", "<w:sz w:val=\"40\"/>")) +
             testing::heading(1, "Introduction") + testing::p("Body text of the paper.") +
             testing::p("More body text of the paper."));
  EXPECT_EQ(entries(l, assign_heading_levels(*l.doc, levels(2))), (std::vector<Entry>{{1, 1, false}}));
}

TEST(AssignHeadingLevels, MatterTitlesBecomeLevelOnePseudoHeadingsButAbstractAndKeywordsDoNot) {
  const Loaded l =
      doc_of(testing::heading(1, "Introduction") + testing::p("Body text of the paper.") +
             testing::p("Abstract") + testing::p("Keywords") + testing::p("References") +
             testing::p("Acknowledgements:") + testing::p("Table of Contents") + testing::p("Bibliography") +
             // Longer than any title until its spaces and colons are dropped.
             testing::p("A p p e n d i c e s ::::") + testing::p("致谢：：：：：：：：：：：：：：：：：") +
             testing::p("Bibliography of the study"));
  // Abstract (2) and Keywords (3) are missing from the list on purpose. Paragraph 5 matches in
  // spite of its closing colon, and 8 and 9 match once their spaces and colons are dropped,
  // full-width colons included. Paragraph 10 begins with "Bibliography" but has more words after
  // it, so the title has to be the whole line.
  EXPECT_EQ(entries(l, assign_heading_levels(*l.doc, levels(2))), (std::vector<Entry>{{0, 1, false},
                                                                                      {4, 1, true},
                                                                                      {5, 1, true},
                                                                                      {6, 1, true},
                                                                                      {7, 1, true},
                                                                                      {8, 1, true},
                                                                                      {9, 1, true}}));
}

// The reads of one fix are shared between calls, but only until something is edited.
TEST(AssignHeadingLevels, ACallAfterAnEditSeesTheEdit) {
  const Loaded l = doc_of(testing::heading(1, "Introduction") + testing::p("Body text of the paper.") +
                          testing::p("Closing body text of the paper."));
  // The same FixReads object serves both calls below. Building a new one between them would make
  // the test pass without showing that kept reads are dropped after an edit.
  FixReads reads(*l.doc);
  EXPECT_EQ(entries(l, assign_heading_levels(reads, levels(2))), (std::vector<Entry>{{0, 1, false}}));
  // The two edits go straight to the XML and nothing here tells reads about them. get_or_add
  // creates the missing w:pPr and w:pStyle, which turns paragraph 2 into a level-2 heading by
  // style.
  xml::set_attr(xml::get_or_add(xml::get_or_add(l.para(2).element(), "w:pPr"), "w:pStyle"), "w:val",
                "Heading2");
  // The second edit changes words and not formatting: paragraph 1 becomes a matter title, so the
  // next call must report it as a level-1 pseudo heading. Reads of text and reads of style are
  // thus both shown to be renewed.
  xml::set_text(xml::first_descendant(l.para(1).element(), "w:t"), "References");
  EXPECT_EQ(entries(l, assign_heading_levels(reads, levels(2))),
            (std::vector<Entry>{{0, 1, false}, {1, 1, true}, {2, 2, false}}));
}

TEST(AssignHeadingLevels, HandMadeBoldHeadingsAreLevelledAmongTheCandidatesOnly) {
  // Two lines at 14 pt and one at 12 pt, all bold, stand among plain body text with no heading
  // style anywhere. The checks fix what must hold, that every entry is pseudo and the first is
  // level 1, and leave the level of "Sub Part" open.
  const Loaded l = doc_of(bold_para("Introduction") + testing::p("Body text of the paper, long enough.") +
                          para_xml("", testing::run("Sub Part", "<w:b/><w:sz w:val=\"24\"/>")) +
                          testing::p("More body text of the paper, long enough to be body.") +
                          bold_para("Discussion") + testing::p("Closing body text of the paper."));
  const auto got = entries(l, assign_heading_levels(*l.doc, levels(3)));
  // ASSERT and not EXPECT, because got.front() below would be undefined on an empty vector.
  ASSERT_FALSE(got.empty());
  for (const Entry& e : got) EXPECT_TRUE(e.pseudo);
  EXPECT_EQ(got.front(), (Entry{0, 1, true}));
}

TEST(AssignHeadingLevels, CaptionsAtTablesAndTypedListItemsAreNoCandidates) {
  // The table and the picture paragraph are the neighbours that make a numbered line a caption.
  // They are put in before or after a case below, since where the line stands decides as much as
  // its words.
  const std::string data = testing::table({{"组别", "平均值"}, {"A", "1.2"}});
  const std::string picture = "<w:p><w:r><w:drawing/></w:r></w:p>";
  const std::string body_text =
      testing::p("这一段是正文，足够长，读者不会把它当作标题来看待，它说明上面的结果。");
  struct Case {
    std::string text;
    bool heading;  // still a candidate the map levels
  };
  // Each line set bold and larger, as the hand-made headings of these papers are.
  const std::vector<Case> cases = {
      {"4.5 各实验组的平均值表", false},
      {"表 4.6 各组的方差", false},
      {"续表", false},
      {"续表 4.5", false},
      {"3.2 系统架构图", false},
      {"Table 4.5 Group means", false},
      {"iii. Model Training - Logistic Regression", false},
      {"1.研究背景", false},
      {"4.6 实验结果分析", true},
      {"I. INTRODUCTION", true},
      {"A. Data Sources", true},
  };
  // The cases are placed by their index in the list above, not in its order, because each needs
  // its own surroundings. A row added or moved in that list shifts these numbers. "4.6 实验结果分析"
  // comes first with plain text under it, so nothing beside it suggests a caption.
  std::string body = bold_para(cases[8].text) + body_text;
  // Cases 0 and 2 stand directly above a table, where a table's title is usual. Case 0 does not
  // begin with a table label, so its number and the table below it are what tell it from a section
  // heading.
  body += bold_para(cases[0].text) + data + bold_para(cases[2].text) + data + body_text;
  // The caption comes after the table here, with an empty paragraph between them.
  body += data + testing::p("") + bold_para(cases[1].text) + body_text;
  body += bold_para(cases[3].text) + data + body_text;
  // A figure's title stands below its picture, so the picture paragraph goes in first. The case
  // has a section-like number and no figure label in front.
  body += picture + bold_para(cases[4].text) + body_text;
  body += data + bold_para(cases[5].text) + body_text;
  // Typed list items among their siblings; a typed heading with text under it stands alone.
  body += bold_para(cases[9].text) + body_text + bold_para(cases[10].text) + body_text;
  // Items i and ii are plain text and iii is bold. The bold line has to be recognised as the next
  // item of the typed list, across an empty paragraph, although its own look is that of a heading.
  body += testing::p("i. Data Collection - Survey of three hundred students") + testing::p("") +
          testing::p("ii. Data Cleaning - Removing incomplete answers") + bold_para(cases[6].text) +
          body_text;
  // The same idea with the siblings after the line: "1." is bold, and the plain "2." and "3." that
  // follow show it to be the first item of a list.
  body += bold_para(cases[7].text) + testing::p("2.研究内容与方法") + testing::p("3.进度安排") + body_text;
  const Loaded l = doc_of(body);
  const LevelMap map = assign_heading_levels(*l.doc, levels(3));
  for (const Case& c : cases) {
    const HeadingLevel* got = entry_of_text(l, map, c.text);
    EXPECT_EQ(got != nullptr, c.heading) << c.text;
  }
  // Without a table beside it, a line numbered like a section is judged by its look as before.
  const Loaded alone =
      doc_of(bold_para("4.5 各实验组的平均值表") + body_text + bold_para("4.6 小结") + body_text);
  // The text is that of case 0, now followed by body text instead of a table, and the same bold
  // line does get a level. The number in front is therefore not what ruled it out above.
  EXPECT_NE(assign_heading_levels(*alone.doc, levels(3)).get(alone.para(0).element()), nullptr);
}

// Some papers carry an outline level on nearly every paragraph: only the lines that read as headings are
// headings by it, while a heading style's name speaks whatever the text.
TEST(AssignHeadingLevels, AnOutlineLevelMakesAHeadingOnlyOfALineThatReadsAsOne) {
  // Outline level 0, which reads as heading level 1, set on the paragraph itself. The style below
  // carries the value 1, so lines in it are expected at level 2.
  const std::string outline = "<w:outlineLvl w:val=\"0\"/>";
  const std::string mono = "<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/>";
  // The style has an outline level, but its name is not that of a heading style. Lines in it are
  // therefore judged by their text like lines with an outline level of their own, while Heading2
  // in the last case counts whatever the line says.
  const std::string styles =
      testing::style("paragraph", "Outlined", "Body Outlined", "<w:pPr><w:outlineLvl w:val=\"1\"/></w:pPr>");
  struct Case {
    std::string text;
    std::string ppr;
    std::string rpr;
    std::optional<int> level;  // unset: no heading
  };
  // Brings the line that uses it to 125 characters without any closing punctuation, so its length
  // and not a full stop speaks against it.
  const std::string long_line(90, 'x');
  // The rejected rows show different signs of prose or code: a full stop, a lead-in colon, great
  // length, a call, leading spaces, a monospaced face, a formula. A colon does not settle it
  // alone, since "参考文献：" stays a heading while the sentence that ends in "：" does not.
  const std::vector<Case> cases = {
      {"第1章 绪论", outline, "", 1},
      {"2.3网络爬虫伪装用户", outline, "", 1},
      {"Related Work", "<w:pStyle w:val=\"Outlined\"/>", "", 2},
      {"本文研究了网络爬虫的设计与实现。", outline, "", std::nullopt},
      {"下面是中国天气网的部分网页源码：", outline, "", std::nullopt},
      {"参考文献：", outline, "", 1},
      {"In the early stages of Internet development, users searched by hand.", outline, "", std::nullopt},
      {"The crawler keeps the data current " + long_line, outline, "", std::nullopt},
      {"A sentence in a style that carries an outline level.", "<w:pStyle w:val=\"Outlined\"/>", "",
       std::nullopt},
      {"conn.sendall(reply)", outline, "", std::nullopt},
      {"    try:", outline, "", std::nullopt},
      {"0 * * * * sudo sh run.sh", outline, mono, std::nullopt},
      {"E = αx + β", outline, "", std::nullopt},
      // The style's name gives the level, however the line reads.
      {"第二章的正文像一句话。", "<w:pStyle w:val=\"Heading2\"/>", "", 2},
  };
  // A long plain paragraph follows each case, so at most half of the lines carry an outline level.
  // The test for papers where most lines carry one covers the other side and expects a stricter
  // reading.
  std::string body;
  for (const Case& c : cases)
    body += para_xml(c.ppr, testing::run(c.text, c.rpr)) +
            testing::p("这一段是正文，足够长，读者不会把它当作标题来看待，它说明上面的内容。");
  const Loaded l = doc_of(body, styles);
  const LevelMap map = assign_heading_levels(*l.doc, levels(3));
  for (const Case& c : cases) {
    const HeadingLevel* got = entry_of_text(l, map, c.text);
    // A missing entry turns into an unset optional, so one comparison covers both whether the line
    // is a heading and at which level.
    EXPECT_EQ(got != nullptr ? std::optional<int>(got->level) : std::nullopt, c.level) << c.text;
    if (got != nullptr) {
      // An outline level or heading style makes the entry a real one, also for a matter title such
      // as "参考文献：". A plain "References" line, with neither, is mapped as a pseudo heading.
      EXPECT_FALSE(got->pseudo) << c.text;
    }
  }
}

// Sub-headings that carry the outline level of a chapter ("2.3" and "2.3.1" both at outline level 0) read at
// the level their typed number says where the numbering reads as one outline (the section each belongs
// under is a heading before it), and keep their look: the outline level and the number disagree. Where
// the outline levels agree with the numbers, where a heading style says another level than its number,
// or where no section above it is found (a contents entry typed by hand is none), the outline level stands.
TEST(AssignHeadingLevels, ATypedSectionNumberGivesTheLevelWhereTheOutlineLevelContradictsIt) {
  // Takes the file's zero-based value, so outline(0) asks for level 1 and outline(2) for level 3.
  const auto outline = [](int v) { return "<w:outlineLvl w:val=\"" + std::to_string(v) + "\"/>"; };
  const std::string heading1 = "<w:pStyle w:val=\"Heading1\"/>";
  struct Line {
    std::string text;
    std::string ppr;
  };
  struct Want {
    std::string text;
    int level;
    bool keep_look;
  };
  // `want` may list fewer lines than `lines`: it names those whose level the case is about, and
  // the others are there as context.
  struct Case {
    const char* name;
    std::vector<Line> lines;
    std::vector<Want> want;
  };
  // A typed number gives its level by its parts: "2.3" has two and "2.3.1" three, so levels 2 and
  // 3. In the third case "1.1" is in Heading1, which says level 1 against its two parts, and after
  // that the number of "2.3.1" is not used either. In the last case the "2.3" above is a contents
  // line with dot leaders and a page number, so "2.3.1" has no section to belong to and stays at
  // level 1.
  const std::vector<Case> cases = {
      {"sections at the chapter's outline level",
       {{"第二章 网络爬虫技术", outline(0)},
        {"2.3 网络爬虫伪装用户", outline(0)},
        {"2.3.1 User Agent", outline(0)},
        {"2.3.2 IP代理", outline(0)}},
       {{"第二章 网络爬虫技术", 1, false},
        {"2.3 网络爬虫伪装用户", 2, true},
        {"2.3.1 User Agent", 3, true},
        {"2.3.2 IP代理", 3, true}}},
      {"outline levels that agree with the numbers",
       {{"第二章 网络爬虫技术", outline(0)},
        {"2.3 网络爬虫伪装用户", outline(1)},
        {"2.3.1 User Agent", outline(2)}},
       {{"2.3 网络爬虫伪装用户", 2, false}, {"2.3.1 User Agent", 3, false}}},
      {"a heading style that says another level",
       {{"1.1 研究背景", heading1}, {"2.3 网络爬虫伪装用户", outline(0)}, {"2.3.1 User Agent", outline(0)}},
       {{"2.3.1 User Agent", 1, false}}},
      {"no section above it",
       {{"第一章 绪论", outline(0)}, {"2.3.1 User Agent", outline(0)}},
       {{"2.3.1 User Agent", 1, false}}},
      {"a contents entry above it",
       {{"2.3 "
         "网络爬虫伪装用户\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026\u2026"
         "\u2026\u2026\u2026\u20265",
         ""},
        {"2.3.1 User Agent", outline(0)}},
       {{"2.3.1 User Agent", 1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body;
    for (const Line& line : c.lines)
      body += para_xml(line.ppr, testing::run(line.text)) +
              testing::p("这一段是正文，足够长，读者不会把它当作标题来看待，它说明上面的内容。");
    const Loaded l = doc_of(body);
    const LevelMap map = assign_heading_levels(*l.doc, levels(3));
    for (const Want& w : c.want) {
      const HeadingLevel* got = entry_of_text(l, map, w.text);
      // The next two lines read through got, so a missing entry has to stop the test here. That
      // also skips the cases after it; the trace names the case that failed.
      ASSERT_NE(got, nullptr) << w.text;
      EXPECT_EQ(got->level, w.level) << w.text;
      EXPECT_EQ(got->keep_look, w.keep_look) << w.text;
    }
  }
}

// A paper whose body text and listings nearly all carry an outline level, its headings set apart by size,
// bold or centring: the lines that look like the body stay body text, however short they are.
TEST(AssignHeadingLevels, WhereMostLinesCarryAnOutlineLevelOnlyLinesSetApartAreHeadings) {
  // This is the look of body text in this paper: a first-line indent of 560 twips (28 pt) and
  // outline level 0. Together with the 12 pt body_run below it is what the cases are compared
  // with, so a case that uses both has nothing in its formatting to set it apart.
  const std::string outline = R"(<w:ind w:firstLine="560"/><w:outlineLvl w:val="0"/>)";
  const std::string body_run = R"(<w:rFonts w:ascii="宋体" w:hAnsi="宋体"/><w:sz w:val="24"/>)";
  struct Case {
    std::string text;
    std::string ppr;
    std::string rpr;
    bool heading;
  };
  // The first three rows each leave the body look in another way: a larger size and another face,
  // bold, centring. "参考文献" is formatted just like the body and is still expected as a heading, so
  // its words alone must be enough. The rows after it are as short or shorter in part, but are
  // code, labels or prose.
  const std::vector<Case> cases = {
      {"4.3 数据存储", "<w:outlineLvl w:val=\"0\"/>", R"(<w:rFonts w:eastAsia="黑体"/><w:sz w:val="28"/>)",
       true},
      {"4.3.1 表的设计", "<w:outlineLvl w:val=\"1\"/>", "<w:b/>" + body_run, true},
      {"结束语", R"(<w:jc w:val="center"/><w:outlineLvl w:val="0"/>)", body_run, true},
      {"参考文献", outline, body_run, true},
      {"  PRIMARY KEY (`city_code`)", outline, body_run, false},
      {"conn, addr = s.accept()", outline, body_run, false},
      {"<h1>节点，日期", outline, body_run, false},
      {"Register_city表:", outline, body_run, false},
      {"本课题中，爬虫所爬取的网站是中国天气网（http://www.weather.com.cn）", outline, body_run, false},
  };
  std::string body;
  // Here the prose between the cases carries the outline level as well, so all 18 paragraphs have
  // one. That is the condition under which an outline level alone stops making a heading.
  for (const Case& c : cases)
    body +=
        para_xml(c.ppr, testing::run(c.text, c.rpr)) +
        para_xml(outline, testing::run("这一段是正文，足够长，读者不会把它当作标题来看待，它说明上面的内容。",
                                       body_run));
  const Loaded l = doc_of(body);
  const LevelMap map = assign_heading_levels(*l.doc, levels(3));
  for (const Case& c : cases) {
    const HeadingLevel* got = entry_of_text(l, map, c.text);
    EXPECT_EQ(got != nullptr, c.heading) << c.text;
  }
  // The same lines in a paper that gives an outline level to its headings alone: a plain short line that
  // carries one is a heading by it, as before.
  std::string marked;
  // Two plain paragraphs follow each case now, so 9 of 27 lines carry an outline level. The line
  // "Register_city表:" was rejected above with the same text and formatting; the share of outlined
  // lines is what changed.
  for (const Case& c : cases)
    marked += para_xml(c.ppr, testing::run(c.text, c.rpr)) +
              testing::p("这一段是正文，足够长，读者不会把它当作标题来看待，它说明上面的内容。") +
              testing::p("另一段正文，同样足够长，也不会被读者当作标题来看待。");
  const Loaded m = doc_of(marked);
  const LevelMap by_outline = assign_heading_levels(*m.doc, levels(3));
  EXPECT_NE(entry_of_text(m, by_outline, "Register_city表:"), nullptr);
}

// --- One heading's formatting
// --------------------------------------------------------------------------------

struct OneCase {
  const char* name;
  std::string ppr;  // the paragraph's own pPr children
  std::string rpr;  // the run's own rPr children
  // A value-initialised rule is not an empty one: it already asks for no first-line or hanging
  // indent, as the first cases of the table show.
  HeadingLevelFormat rule;
  // What the first call must return. A repeated call is expected to return false whatever stands
  // here.
  bool changed;
  std::string want_ppr;  // "" to skip
  std::string want_rpr;  // "" to skip
};

// Starts from the default rule and lets the caller change single fields, so whatever f does not
// touch keeps its default, including the removal of an indent.
HeadingLevelFormat rule_with(std::function<void(HeadingLevelFormat&)> f) {
  HeadingLevelFormat r;
  f(r);
  return r;
}

// Small differences count as equal, so that rounding in the file is not reported as a change. For
// 0.25 in (360 twips) the limit of a thousandth of an inch is 1.44 twips: 361 stays and 362 is
// rewritten. For spacing the limit is 0.05 pt: 240 twips is 12 pt and passes for 12.03, while 242
// is 12.1 pt and is set back to 240 for 12.0.
TEST(FormatHeadingOne, WritesOnlyWhatDiffersFromTheRule) {
  // The file's units explain the numbers: indents and spacing are in twips (20 to a point, 1440 to
  // an inch), w:sz in half-points, automatic line spacing in 240ths of a line. So 0.5 in gives
  // 720, 10.5 pt gives 21, and 11.75 pt gives 23.5, held as 23. Line spacing 1.14 gives 273.6,
  // held as 274. A value of 480 under "exact" is 24 pt and not double spacing, so the rule
  // attribute must change though the number stays.
  const std::vector<OneCase> cases = {
      {"default rule removes a first-line indent",
       R"(<w:ind w:left="0" w:firstLine="360"/>)",
       "",
       {},
       true,
       R"(<w:pPr><w:ind w:left="0"/></w:pPr>)",
       "<none>"},
      // An explicit zero is no indent already; taken away, a style's or a list's indent would come back.
      {"default rule keeps an explicit zero first-line indent",
       R"(<w:ind w:left="0" w:firstLine="0"/>)",
       "",
       {},
       false,
       R"(<w:pPr><w:ind w:left="0" w:firstLine="0"/></w:pPr>)",
       ""},
      {"default rule keeps an explicit zero hanging indent",
       R"(<w:ind w:left="0" w:hanging="0"/>)",
       "",
       {},
       false,
       R"(<w:pPr><w:ind w:left="0" w:hanging="0"/></w:pPr>)",
       ""},
      {"default rule removes a hanging indent",
       R"(<w:ind w:hanging="360"/>)",
       "",
       {},
       true,
       R"(<w:pPr><w:ind/></w:pPr>)",
       ""},
      {"indent on keeps an indent of another size", R"(<w:ind w:firstLine="432"/>)", "",
       rule_with([](auto& r) { r.indent = true; }), false, "", ""},
      {"indent on adds half an inch", "", "", rule_with([](auto& r) { r.indent = true; }), true,
       R"(<w:pPr><w:ind w:firstLine="720"/></w:pPr>)", ""},
      {"exact indent replaces a hanging indent", R"(<w:ind w:hanging="720"/>)", "",
       rule_with([](auto& r) { r.indent_in = 0.5; }), true, R"(<w:pPr><w:ind w:firstLine="720"/></w:pPr>)",
       ""},
      {"exact indent within a thousandth of an inch", R"(<w:ind w:firstLine="361"/>)", "",
       rule_with([](auto& r) { r.indent_in = 0.25; }), false, "", ""},
      {"exact indent past it", R"(<w:ind w:firstLine="362"/>)", "",
       rule_with([](auto& r) { r.indent_in = 0.25; }), true, R"(<w:pPr><w:ind w:firstLine="360"/></w:pPr>)",
       ""},
      {"bold from the style is written explicitly", "", "", rule_with([](auto& r) { r.bold = true; }), true,
       "", "<w:rPr><w:b/></w:rPr>"},
      {"bold off is an explicit off", "", "<w:b/>", rule_with([](auto& r) { r.bold = false; }), true, "",
       R"(<w:rPr><w:b w:val="0"/></w:rPr>)"},
      {"font in all four slots, theme attribute of a written slot goes", "",
       R"(<w:rFonts w:eastAsia="SimSun"/>)", rule_with([](auto& r) { r.font_family = "Arial"; }), true, "",
       R"(<w:rPr><w:rFonts w:eastAsia="Arial" w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/></w:rPr>)"},
      {"size as written: 11.75 is 23 half-points and stays", R"()", R"(<w:sz w:val="23"/>)",
       rule_with([](auto& r) { r.size_pt = 11.75; }), false, "", ""},
      {"size 10.5", "", "", rule_with([](auto& r) { r.size_pt = 10.5; }), true, "",
       R"(<w:rPr><w:sz w:val="21"/></w:rPr>)"},
      {"line spacing as written: 1.14 is 274", R"(<w:spacing w:line="274" w:lineRule="auto"/>)", "",
       rule_with([](auto& r) { r.line_spacing = 1.14; }), false, "", ""},
      {"line spacing under an exact rule", R"(<w:spacing w:line="480" w:lineRule="exact"/>)", "",
       rule_with([](auto& r) { r.line_spacing = 2.0; }), true,
       R"(<w:pPr><w:spacing w:line="480" w:lineRule="auto"/></w:pPr>)", ""},
      {"space before in lines goes even when the points match",
       R"(<w:spacing w:before="0" w:beforeLines="100"/>)", "",
       rule_with([](auto& r) { r.space_before_pt = 0.0; }), true,
       R"(<w:pPr><w:spacing w:before="0"/></w:pPr>)", ""},
      {"space within 0.05 pt", R"(<w:spacing w:before="240"/>)", "",
       rule_with([](auto& r) { r.space_before_pt = 12.03; }), false, "", ""},
      {"space past 0.05 pt", R"(<w:spacing w:before="242"/>)", "",
       rule_with([](auto& r) { r.space_before_pt = 12.0; }), true,
       R"(<w:pPr><w:spacing w:before="240"/></w:pPr>)", ""},
      {"page break false leaves the style's break alone", "", "",
       rule_with([](auto& r) { r.page_break_before = false; }), false, "<none>", ""},
      {"page break true", "", "", rule_with([](auto& r) { r.page_break_before = true; }), true,
       R"(<w:pPr><w:pageBreakBefore/></w:pPr>)", ""},
      {"alignment into schema order", R"(<w:pStyle w:val="Heading1"/><w:spacing w:after="0"/>)", "",
       rule_with([](auto& r) { r.alignment = "justify"; }), true,
       R"(<w:pPr><w:pStyle w:val="Heading1"/><w:spacing w:after="0"/><w:jc w:val="both"/></w:pPr>)", ""},
  };
  for (const OneCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Not the document's first paragraph, which begins a page without a break.
    const Loaded l = doc_of(testing::p("Before.") + para_xml(c.ppr, testing::run("Method", c.rpr)));
    // No styles are passed, so the rule is compared with the paragraph's own markup alone. That is
    // why bold is written on a run that has no properties. The next test passes the styles and
    // expects the opposite for values they already give.
    EXPECT_EQ(format_heading_one(l.para(1), c.rule), c.changed);
    if (!c.want_ppr.empty()) {
      EXPECT_EQ(ppr_of(l.para(1)), c.want_ppr);
    }
    if (!c.want_rpr.empty()) {
      EXPECT_EQ(rpr_of(l.runs(1)[0]), c.want_rpr);
    }
    // What holds the rule's value as written holds it the next time too.
    EXPECT_FALSE(format_heading_one(l.para(1), c.rule));
  }
}

// A heading style that gives the rule's look already (as the IEEE templates' heading styles do): what the
// heading step writes counts only where the value in effect (own over styles over defaults) differs, and
// a value that only repeats the styles is not written at all.
TEST(FormatHeadingOne, AValueTheStylesAlreadyGiveIsNoChange) {
  // The style gives the values of the rule below in file units: 160 and 80 twips are 8 and 4 pt,
  // and w:sz 20 is 10 pt. Its East Asian face, SimSun, differs from the rule's Times New Roman,
  // but the text "Method" is Latin, so that must not count as a difference.
  const std::string styles =
      testing::style(
          "paragraph", "IeeeHead", "Ieee Head",
          R"(<w:basedOn w:val="Normal"/><w:pPr><w:spacing w:before="160" w:after="80"/>)"
          R"(<w:jc w:val="center"/></w:pPr><w:rPr><w:rFonts w:eastAsia="SimSun"/><w:i/><w:sz w:val="20"/></w:rPr>)") +
      testing::style("character", "Strong", "Strong", "<w:rPr><w:b/></w:rPr>") +
      testing::style("paragraph", "Plain", "Plain", "");
  const HeadingLevelFormat ieee = rule_with([](auto& r) {
    r.alignment = "center";
    r.space_before_pt = 8.0;
    r.space_after_pt = 4.0;
    r.italic = true;
    r.bold = false;
    r.size_pt = 10.0;
    r.font_family = "Times New Roman";
  });
  const std::string style = R"(<w:pStyle w:val="IeeeHead"/>)";
  const std::vector<OneCase> cases = {
      {"the style gives every value", style, "", ieee, false,
       R"(<w:pPr><w:pStyle w:val="IeeeHead"/></w:pPr>)", "<none>"},
      {"an own value that repeats the style stays as written", style + R"(<w:jc w:val="center"/>)",
       R"(<w:i/>)", ieee, false, R"(<w:pPr><w:pStyle w:val="IeeeHead"/><w:jc w:val="center"/></w:pPr>)",
       "<w:rPr><w:i/></w:rPr>"},
      {"only what differs is written", style + R"(<w:jc w:val="left"/>)", R"(<w:b/>)",
       rule_with([&](auto& r) {
         // Copies the whole rule first and then changes one field. The space after becomes 6 pt,
         // or 120 twips, and is the only spacing written; the space before still comes from the
         // style. The own left alignment and own bold differ from the rule and are set right too.
         r = ieee;
         r.space_after_pt = 6.0;
       }),
       true, R"(<w:pPr><w:pStyle w:val="IeeeHead"/><w:spacing w:after="120"/><w:jc w:val="center"/></w:pPr>)",
       R"(<w:rPr><w:b w:val="0"/></w:rPr>)"},
      {"a character style's bold is in effect", style, R"(<w:rStyle w:val="Strong"/>)",
       rule_with([&](auto& r) {
         // Bold comes from the run's character style here. Without looking through w:rStyle the
         // formatter would see a run that is not bold and write a needless w:b.
         r = ieee;
         r.bold = true;
       }),
       false, "", R"(<w:rPr><w:rStyle w:val="Strong"/></w:rPr>)"},
      // Nothing sets them: Word lays out left, no spacing, not bold, not italic, 10 pt.
      {"what nothing sets is the default", R"(<w:pStyle w:val="Plain"/>)", "", rule_with([](auto& r) {
         r.alignment = "left";
         r.space_before_pt = 0.0;
         r.bold = false;
         r.italic = false;
         r.size_pt = 10.0;
       }),
       false, R"(<w:pPr><w:pStyle w:val="Plain"/></w:pPr>)", "<none>"},
      {"own spacing of another side stays as it was",
       style + R"(<w:spacing w:line="240" w:lineRule="auto"/>)", "", ieee, false,
       R"(<w:pPr><w:pStyle w:val="IeeeHead"/><w:spacing w:line="240" w:lineRule="auto"/></w:pPr>)", ""},
  };
  for (const OneCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DocxBuilder b;
    b.styles(testing::basic_styles() + styles)
        .body(testing::p("Before.") + para_xml(c.ppr, testing::run("Method", c.rpr)));
    const Loaded l = load(b);
    const ooxml::Styles* st = &l.doc->styles();
    // The styles let the formatter compare the value in effect with the rule. They are passed
    // again in the repeated call below, since without them values given by the style would look
    // missing and be written.
    EXPECT_EQ(format_heading_one(l.para(1), c.rule, {}, std::nullopt, st), c.changed);
    if (!c.want_ppr.empty()) {
      EXPECT_EQ(ppr_of(l.para(1)), c.want_ppr);
    }
    if (!c.want_rpr.empty()) {
      EXPECT_EQ(rpr_of(l.runs(1)[0]), c.want_rpr);
    }
    EXPECT_FALSE(format_heading_one(l.para(1), c.rule, {}, std::nullopt, st));
  }
}

// A heading numbered by its list hangs its number by the list's indent: no indent is written over it, so it
// prints "2 Research", not "2Research", and no gap comes back from a zero taken away.
TEST(FormatHeadingOne, AListNumberedHeadingKeepsItsListIndent) {
  // A number id of 1 switches the list on. Nothing more is needed for the heading to count as
  // list-numbered, as the paragraph has no style that numbers it.
  const std::string numbered = R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)";
  // Three indents (a hanging one, explicit zeros, none) meet three rules (the default, indent on,
  // exactly 0 in), nine pairs in all. In each the call must report no change and leave the w:pPr
  // as it was.
  for (const std::string& ind : {std::string(R"(<w:ind w:left="432" w:hanging="432"/>)"),
                                 std::string(R"(<w:ind w:left="0" w:hanging="0"/>)"), std::string()}) {
    for (const HeadingLevelFormat& rule : {HeadingLevelFormat{}, rule_with([](auto& r) { r.indent = true; }),
                                           rule_with([](auto& r) { r.indent_in = 0.0; })}) {
      SCOPED_TRACE(ind);
      const Loaded l = doc_of(testing::p("Before.") + para_xml(numbered + ind, testing::run("Research")));
      const std::string before = ppr_of(l.para(1));
      EXPECT_FALSE(format_heading_one(l.para(1), rule, {}, std::nullopt, &l.doc->styles()));
      EXPECT_EQ(ppr_of(l.para(1)), before);
    }
  }
}

// Word prints a list-numbered heading's number ("2.1") in the look of the paragraph mark: the mark takes the
// size and faces the runs take, or the number keeps the old ones beside the new text.
TEST(FormatHeadingOne, TheNumberOfAListNumberedHeadingTakesTheRunsLook) {
  // The style itself carries the list numbering, bold and 18 pt (w:sz 36). A paragraph in it is
  // numbered without any w:numPr of its own, so the formatter has to find the numbering through
  // the styles.
  const std::string styles =
      testing::style("paragraph", "NumHead", "Num Head",
                     R"(<w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:ilvl w:val="1"/>)"
                     R"(<w:numId w:val="1"/></w:numPr></w:pPr><w:rPr><w:b/>)"
                     R"(<w:sz w:val="36"/></w:rPr>)");
  const HeadingLevelFormat chinese = rule_with([](auto& r) {
    // 14 pt is w:sz 28. The font value names two faces: the Chinese one goes to the East Asian
    // slot and Times New Roman to the other three, as the expected w:rFonts below shows.
    r.size_pt = 14.0;
    r.font_family = "黑体, Times New Roman";
  });
  const std::string styled = R"(<w:pStyle w:val="NumHead"/>)";
  // The comparison is on the XML text, so the attributes stand in the order in which they are
  // written to a new element.
  const std::string fonts = R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" )"
                            R"(w:cs="Times New Roman" w:eastAsia="黑体"/>)";
  struct Case {
    std::string name, ppr, text;
    HeadingLevelFormat rule;
    std::string want_ppr;
  };
  const std::vector<Case> cases = {
      {"numbered by its style", styled, "前言", chinese,
       R"(<w:pPr><w:pStyle w:val="NumHead"/><w:rPr>)" + fonts + R"(<w:sz w:val="28"/></w:rPr></w:pPr>)"},
      {"numbered by its own numbering", R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)",
       "前言", chinese,
       R"(<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr><w:rPr>)" + fonts +
           R"(<w:sz w:val="28"/></w:rPr></w:pPr>)"},
      {"a size its style already gives is no change", styled, "前言",
       rule_with([](auto& r) { r.size_pt = 18.0; }), R"(<w:pPr><w:pStyle w:val="NumHead"/></w:pPr>)"},
      {"a Latin face alone leaves the face of a Chinese number", styled, "前言", rule_with([](auto& r) {
         // The same size as above, but with one Latin face. The mark takes the size alone, since a
         // Times New Roman w:rFonts on it would not suit a number printed with Chinese characters.
         r.size_pt = 14.0;
         r.font_family = "Times New Roman";
       }),
       R"(<w:pPr><w:pStyle w:val="NumHead"/><w:rPr><w:sz w:val="28"/></w:rPr></w:pPr>)"},
      {"a look the text already has leaves the number's own", styled + R"(<w:rPr><w:b w:val="0"/></w:rPr>)",
       "Methods", rule_with([](auto& r) { r.bold = true; }),
       R"(<w:pPr><w:pStyle w:val="NumHead"/><w:rPr><w:b w:val="0"/></w:rPr></w:pPr>)"},
      {"only what moves on the text reaches the number", styled + R"(<w:rPr><w:b w:val="0"/></w:rPr>)",
       "Methods", rule_with([](auto& r) {
         // The text is already bold through its style, so bold does not move and the mark keeps
         // its own explicit off. The size goes from 18 to 14 pt on the text and is therefore
         // carried over to the mark as w:sz 28.
         r.bold = true;
         r.size_pt = 14.0;
       }),
       R"(<w:pPr><w:pStyle w:val="NumHead"/><w:rPr><w:b w:val="0"/><w:sz w:val="28"/></w:rPr></w:pPr>)"},
      {"numbering switched off: no number, no mark",
       R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="0"/></w:numPr>)", "Methods", chinese,
       R"(<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="0"/></w:numPr></w:pPr>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded l = doc_of(testing::p("Before.") + para_xml(c.ppr, testing::run(c.text)), styles);
    // The result is not checked on the first call because the table has no column for it. What
    // counts is the w:pPr, where the look of the mark is kept, and that the second call finds
    // nothing more to do.
    format_heading_one(l.para(1), c.rule, {}, std::nullopt, &l.doc->styles());
    EXPECT_EQ(ppr_of(l.para(1)), c.want_ppr);
    EXPECT_FALSE(format_heading_one(l.para(1), c.rule, {}, std::nullopt, &l.doc->styles()));
  }
}

// A heading whose hanging indent brings its first line back from its left indent (its list's numbering
// switched off, "2.1 Introduction" typed) starts at the margin: without the hanging indent it would move
// right. A hanging indent with no left indent under it still goes, so that the line starts at the margin.
TEST(FormatHeadingOne, AHangingIndentUnderALeftIndentStays) {
  // A number id of 0 switches off numbering that a style would give, so the paragraph is not
  // list-numbered and the rule about list indents does not cover it.
  const std::string off = R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="0"/></w:numPr>)";
  // In the first two the hanging indent equals the left one and the first line starts at the
  // margin. In the third it starts at 720 - 360 = 360 twips, which is not the margin, and the
  // indent is still left alone.
  for (const std::string& ppr : {std::string(R"(<w:ind w:left="432" w:hanging="432"/>)"),
                                 off + R"(<w:ind w:left="360" w:hanging="360"/>)",
                                 std::string(R"(<w:ind w:left="720" w:hanging="360"/>)")}) {
    SCOPED_TRACE(ppr);
    const Loaded l = doc_of(testing::p("Before.") + para_xml(ppr, testing::run("2.1 Research")));
    const std::string before = ppr_of(l.para(1));
    EXPECT_FALSE(format_heading_one(l.para(1), HeadingLevelFormat{}, {}, std::nullopt, &l.doc->styles()));
    EXPECT_EQ(ppr_of(l.para(1)), before);
  }
  // With a left indent of 0, the hanging 432 twips put the first line to the left of the margin.
  // Taking the hanging indent away moves the line to the margin, so here the default rule applies.
  const Loaded bare = doc_of(testing::p("Before.") +
                             para_xml(R"(<w:ind w:left="0" w:hanging="432"/>)", testing::run("Research")));
  EXPECT_TRUE(format_heading_one(bare.para(1), HeadingLevelFormat{}, {}, std::nullopt, &bare.doc->styles()));
  EXPECT_EQ(ppr_of(bare.para(1)), R"(<w:pPr><w:ind w:left="0"/></w:pPr>)");
}

TEST(FormatHeadingOne, RunsWithACommentMarkAndRunsInsideLinksAreNotFormatted) {
  // One paragraph with three kinds of run: plain text, a comment mark and text inside a link. The
  // call reports a change because of the first, and the checks below see that the other two got no
  // properties.
  const Loaded l = doc_of(
      R"(<w:p><w:r><w:t>Method</w:t></w:r><w:r><w:commentReference w:id="3"/></w:r><w:hyperlink r:id="rId9"><w:r><w:t>x</w:t></w:r></w:hyperlink></w:p>)");
  EXPECT_TRUE(format_heading_one(l.para(), rule_with([](auto& r) {
                                   r.bold = true;
                                   r.italic = true;
                                   r.size_pt = 14.0;
                                 })));
  const auto runs = l.runs();
  EXPECT_EQ(rpr_of(runs[0]), R"(<w:rPr><w:b/><w:i/><w:sz w:val="28"/></w:rPr>)");
  EXPECT_EQ(rpr_of(runs[1]), "<none>");
  // The linked run still begins with an element, its w:t, so the missing w:rPr checked next
  // belongs to a run that is there and was left untouched.
  EXPECT_EQ(xml::first_child(l.para().hyperlinks()[0], "w:r")->children->type, XML_ELEMENT_NODE);
  EXPECT_EQ(xml::first_child(xml::first_child(l.para().hyperlinks()[0], "w:r"), "w:rPr"), nullptr);
}

TEST(TriState, OnlyExactTruthValuesAreWrittenAndUnreadableValuesAreLeft) {
  // An unset value asks for nothing. False on a run without the property is written as an explicit
  // off, because leaving it out would let a style's value through; the repeat then changes
  // nothing. "maybe" is no truth value, so that run is left as it is even when true is asked for.
  const Loaded l = doc_of(para_xml("", testing::run("a") + testing::run("b", R"(<w:b w:val="maybe"/>)")));
  const auto runs = l.runs();
  EXPECT_FALSE(apply_tri_state(runs[0], "w:b", std::nullopt));
  EXPECT_TRUE(apply_tri_state(runs[0], "w:i", false));
  EXPECT_EQ(rpr_of(runs[0]), R"(<w:rPr><w:i w:val="0"/></w:rPr>)");
  EXPECT_FALSE(apply_tri_state(runs[0], "w:i", false));
  EXPECT_FALSE(apply_tri_state(runs[1], "w:b", true));
}

struct SepCase {
  std::string runs;
  std::string sep;
  bool changed;
  std::string text;
};

TEST(RunInSeparator, WrittenIntoAPlainLastRunOnly) {
  const std::string nbsp = "\u00a0";
  // Plain spaces after the last word are dropped, then the separator and one space are added:
  // "Prior work  " becomes "Prior work: ". A no-break space is kept. Text that already ends in a
  // mark such as "." or "?" is left alone, even if the rule asks for ":". A footnote reference
  // after the words, a tab inside the run, or words inside a link also stop the writing.
  const std::vector<SepCase> cases = {
      {testing::run("1) Prior work"), ":", true, "1) Prior work: "},
      {testing::run("Prior work  "), ":", true, "Prior work: "},
      // Spaces typed in runs of their own after the words go too: the colon follows the last word.
      {testing::run("5.3.3 ") + testing::run("Results") + testing::run(" ") + testing::run("  "), ":", true,
       "5.3.3 Results: "},
      {testing::run("Prior work") + testing::run(nbsp), ".", true, "Prior work" + nbsp + ". "},
      {testing::run("Prior work") + R"(<w:r><w:footnoteReference w:id="1"/></w:r>)" + testing::run(" "), ".",
       false, "Prior work "},
      {testing::run("Prior work" + nbsp), ".", true, "Prior work" + nbsp + ". "},
      {testing::run("Prior work."), ":", false, "Prior work."},
      {testing::run("Why?"), ".", false, "Why?"},
      {testing::run("Prior work\uff1a"), ":", true, "Prior work\uff1a: "},
      {testing::run("Prior work"), "", true, "Prior work. "},
      {testing::run("Prior work") + R"(<w:r><w:footnoteReference w:id="1"/></w:r>)", ".", false,
       "Prior work"},
      {R"(<w:r><w:t>Prior</w:t><w:tab/><w:t>work</w:t></w:r>)", ".", false, "Prior\twork"},
      {R"(<w:hyperlink r:id="rId9"><w:r><w:t>Prior work</w:t></w:r></w:hyperlink>)", ".", false,
       "Prior work"},
      // A line of (no-break) spaces in a heading style heads nothing: no colon printed on an empty line.
      {testing::run(nbsp + nbsp), ":", false, nbsp + nbsp},
      {testing::run("  "), ".", false, "  "},
  };
  for (const SepCase& c : cases) {
    SCOPED_TRACE(c.runs);
    const Loaded l = doc_of(para_xml("", c.runs));
    EXPECT_EQ(ensure_trailing_period(l.para(), c.sep), c.changed);
    EXPECT_EQ(l.para().text(), c.text);
    // The separator just written must be recognised on the next call, with its space after it, or
    // each fix would add another.
    EXPECT_FALSE(ensure_trailing_period(l.para(), c.sep));
  }
  HeadingLevelFormat r;
  // An unset separator and an empty one both read as ".", so a rule that makes headings run in
  // always has something to end the words with.
  EXPECT_EQ(run_in_sep(r), ".");
  r.run_in_sep = "";
  EXPECT_EQ(run_in_sep(r), ".");
  r.run_in_sep = ":";
  EXPECT_EQ(run_in_sep(r), ":");
}

// --- The heading step
// ----------------------------------------------------------------------------------------

core::Dict rule_dict(std::initializer_list<std::pair<const char*, core::Value>> kv) {
  // Gives rules in the form a target holds them, keyed by name, so these tests also go through the
  // reading of the dictionary into a HeadingLevelFormat.
  core::Dict d;
  for (const auto& [k, v] : kv) d.set(k, v);
  return d;
}

TEST(ApplyHeadingFormat, NothingWithoutLevelsOrRules) {
  const Loaded l = doc_of(testing::heading(1, "Introduction") + testing::p("Body text."));
  LevelMap map;
  // The map is made by hand because an empty target would give an empty one. The heading is
  // therefore known to the step, and the lack of rules and levels is what keeps it from being
  // formatted.
  map.set(l.para(0).element(), {1, false});
  const HeadingFormatResult r = apply_heading_format(*l.doc, TargetProfile{}, StyleSpec{}, &map);
  EXPECT_EQ(r.formatted, 0);
  EXPECT_EQ(r.hierarchy_inferred, core::Value(true));
  EXPECT_EQ(ppr_of(l.para(0)), R"(<w:pPr><w:pStyle w:val="Heading1"/></w:pPr>)");
}

TEST(ApplyHeadingFormat, ScopeCountersDeepestRuleAndComments) {
  // Levels 1 and 3 ruled; level 2 takes the deepest (level-3) rule.
  TargetProfile t;
  t.heading_formats.set(1, rule_dict({{"alignment", "center"}, {"bold", true}, {"number_prefix", "roman"}}));
  // With rules for levels 1 and 3, a level-2 heading has none of its own and falls to the deepest.
  // That is why both comments below carry the same description, "flush-left, italic", and why
  // "Part" must turn italic.
  t.heading_formats.set(3,
                        rule_dict({{"alignment", "left"}, {"italic", true}, {"desc", "flush-left, italic"}}));
  const Loaded l =
      doc_of(testing::heading(1, "Introduction") + testing::heading(2, "Part") + testing::p("Body text.") +
             testing::heading(1, "References") + testing::heading(3, "Deep"));
  StyleSpec spec;
  spec.key = "APA-Student";
  const LevelMap map = assign_heading_levels(*l.doc, t);
  // The scope takes in paragraph 1 (level 2) and paragraph 4 (level 3), hence two headings and two
  // comments. "References" is in Heading1 here, so it is a real heading and the pseudo count stays
  // 0.
  const HeadingFormatResult r = apply_heading_format(*l.doc, t, spec, &map, std::set<int>{2, 3});
  EXPECT_EQ(r.formatted, 2);
  EXPECT_EQ(r.comments, 2);
  EXPECT_EQ(r.pseudo_formatted, 0);
  EXPECT_EQ(r.hierarchy_inferred, core::Value(true));
  EXPECT_EQ(ppr_of(l.para(0)), R"(<w:pPr><w:pStyle w:val="Heading1"/></w:pPr>)");  // out of scope
  EXPECT_EQ(l.runs(1)[0].properties().italic(), true);
  EXPECT_EQ(comment_texts(*l.doc),
            (std::vector<std::string>{"APA-Student Level 2 heading: flush-left, italic. Applied.",
                                      "APA-Student Level 3 heading: flush-left, italic. Applied."}));
  // A heading already in line with its rule is neither counted nor commented.
  const HeadingFormatResult again = apply_heading_format(*l.doc, t, spec, &map, std::set<int>{2, 3});
  EXPECT_EQ(again.formatted, 0);
  EXPECT_EQ(comment_texts(*l.doc).size(), 2u);
  // An empty scope formats nothing.
  EXPECT_EQ(apply_heading_format(*l.doc, t, spec, &map, std::set<int>{}).formatted, 0);
}

// An empty heading paragraph, or one that holds only a page or section break, takes no separator (a lone "."
// would print), no look and no comment (LibreOffice would number it as a chapter of its own, or drop its page
// break); a heading that shares its paragraph with a picture keeps its look too. A Word list item is never a
// heading by its look.
TEST(ApplyHeadingFormat, EmptyBreakOnlyAndPictureHeadingParagraphsAndListItemsKeepTheirLook) {
  // Each level has a rule that would visibly change a heading, and level 2 is also run in. If one
  // of the kept paragraphs were formatted, it would show as bold, centring or a stray separator.
  TargetProfile t;
  t.heading_formats.set(1, rule_dict({{"alignment", "center"}, {"bold", true}}));
  t.heading_formats.set(3, rule_dict({{"alignment", "center"}, {"bold", true}, {"italic", true}}));
  t.heading_formats.set(2, rule_dict({{"bold", true}, {"run_in", true}}));
  const std::string numbered =
      R"(<w:pStyle w:val="Heading1"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)";
  // These become paragraphs 0 to 5: an empty heading, one of spaces, a page break, a numbered
  // section break, a heading that shares its paragraph with a drawing, and a figure caption with
  // an outline level. The loops below depend on their coming first in the body.
  const std::vector<std::string> kept = {
      testing::heading(2, ""),
      "<w:p><w:pPr><w:pStyle w:val=\"Heading2\"/></w:pPr>" + testing::run("  ") + "</w:p>",
      R"(<w:p><w:pPr><w:pStyle w:val="Heading3"/></w:pPr><w:r><w:br w:type="page"/></w:r></w:p>)",
      "<w:p><w:pPr>" + numbered + "<w:sectPr/></w:pPr></w:p>",
      "<w:p><w:pPr><w:pStyle w:val=\"Heading3\"/></w:pPr>" + testing::run("2.2.2 用例说明") +
          "<w:r><w:drawing/></w:r></w:p>",
      // A figure caption given an outline level for the navigation pane stays a caption.
      R"(<w:p><w:pPr><w:outlineLvl w:val="0"/></w:pPr>)" +
          testing::run("\xE5\x9B\xBE"
                       "2.1  scrapy") +
          "</w:p>",
  };
  std::string body;
  for (const std::string& e : kept) body += e;
  body += testing::heading(1, "Conclusion") + testing::heading(2, "Findings") + testing::p("Body text.");
  // A bold item of a Word list is no heading; the same line without the numbering is one.
  const std::string list_ppr = R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr>)";
  // Paragraphs 9 and 11 have the same bold 14 pt look and differ in the list numbering alone, so
  // the pair shows that the numbering is what keeps the second one out.
  body += bold_para("Overview of the method") + testing::p("Body text.") +
          para_xml(list_ppr, testing::run("Scope of the method", "<w:b/><w:sz w:val=\"28\"/>")) +
          testing::p("Body text.");
  const Loaded l = doc_of(body);
  std::vector<std::string> before;
  // Taken before the levels are assigned, and of the whole element, so a change to the text, the
  // run properties or the breaks is noticed, and not just one to the paragraph properties.
  for (std::size_t i = 0; i < kept.size(); ++i) before.push_back(xml_of(l.para(i).element()));

  const LevelMap map = assign_heading_levels(*l.doc, t);
  // They stay headings for the other steps (no body look either), but keep the look they have.
  const std::vector<Entry> got = entries(l, map);
  // Guards the begin() + 8 below, which must not run past the end. The exact comparison stops at
  // eight because the level of the hand-made heading after them is not what this test is about.
  ASSERT_GE(got.size(), 8u);
  EXPECT_EQ(std::vector<Entry>(got.begin(), got.begin() + 8), (std::vector<Entry>{{0, 2, false},
                                                                                  {1, 2, false},
                                                                                  {2, 3, false},
                                                                                  {3, 1, false},
                                                                                  {4, 3, false},
                                                                                  {5, 1, false},
                                                                                  {6, 1, false},
                                                                                  {7, 2, false}}));
  // The six paragraphs that only hold something else are marked to keep their look; "Conclusion"
  // (6) and "Findings" (7) are ordinary headings and are not.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(map.get(l.para(i).element())->keep_look, i < 6) << i;
  EXPECT_NE(map.get(l.para(9).element()), nullptr);
  EXPECT_EQ(map.get(l.para(11).element()), nullptr);

  StyleSpec spec;
  spec.key = "APA-Student";
  apply_heading_format(*l.doc, t, spec, &map);
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(xml_of(l.para(i).element()), before[i]) << i;
  // An ordinary level-2 heading does get the run-in separator, so the empty level-2 headings above
  // were spared for being empty and not because the rule had no effect.
  EXPECT_EQ(l.para(7).text(), "Findings. ");
  EXPECT_EQ(l.para(11).text(), "Scope of the method");
}

TEST(ApplyHeadingFormat, ASingleRuleLeavesOtherLevelsAloneAndPseudoHeadingsCount) {
  TargetProfile t;
  // With one single rule there is no falling back to the deepest: the level-2 heading keeps its
  // look. The test with rules for levels 1 and 3 shows the other case.
  t.heading_formats.set(1, rule_dict({{"bold", true}}));
  const Loaded l = doc_of(testing::p("References") + testing::heading(2, "Part") + testing::p("Body text."));
  const LevelMap map = assign_heading_levels(*l.doc, t);
  const HeadingFormatResult r = apply_heading_format(*l.doc, t, StyleSpec{}, &map);
  EXPECT_EQ(r.formatted, 1);
  EXPECT_EQ(r.pseudo_formatted, 1);
  // The map holds a pseudo heading, "References", and the value is false. In the tests above,
  // where the map has real headings only, it is true.
  EXPECT_EQ(r.hierarchy_inferred, core::Value(false));
  EXPECT_EQ(rpr_of(l.runs(1)[0]), "<none>");
  // The specification has no key, so the comment is labelled "Custom". The rule has no desc
  // either, so "bold" is made up from its fields.
  EXPECT_EQ(comment_texts(*l.doc), std::vector<std::string>{"Custom Level 1 heading: bold. Applied."});
}

TEST(ApplyHeadingFormat, WithTheLockOnNoTextChangesAndTheLevelCountAloneNeverTakesSpecRules) {
  // Heading levels alone, no specification chosen: the generic rules, not the IEEE ones.
  TargetProfile t = levels(2);
  // A reference style is set, but no heading specification. It must not lead to IEEE heading
  // rules, which would show up below as notes about capitals or numbers.
  t.reference_style = "IEEE";
  const Loaded l = doc_of(testing::heading(1, "Introduction") + testing::heading(2, "Related work") +
                          testing::p("Body text."));
  const HeadingFormatResult r = apply_heading_format(*l.doc, t, targets::resolve_spec(t));
  // The bold Heading 2 style gives the generic flush-left bold level 2 already.
  EXPECT_EQ(r.formatted, 1);
  EXPECT_EQ(l.para(0).text(), "Introduction");
  EXPECT_EQ(l.para(1).text(), "Related work");
  EXPECT_EQ(l.para(0).properties().alignment_raw(), "center");  // generic level 1: centred bold
  for (const std::string& c : comment_texts(*l.doc)) {
    EXPECT_EQ(c.find("Uppercased"), std::string::npos);
    EXPECT_EQ(c.find("Numbered"), std::string::npos);
  }
}

TEST(ApplyHeadingFormat, WithTheLockOffHeadingsAreNumberedPerLevelAndCapitalised) {
  TargetProfile t;
  // Both levels are numbered, each with its own kind, and level 1 is put in capitals as well. The
  // changes to the text happen because the calls below pass text_locked as false.
  t.heading_formats.set(1, rule_dict({{"number_prefix", "roman"}, {"uppercase", true}, {"desc", "caps"}}));
  t.heading_formats.set(2, rule_dict({{"number_prefix", "upper_letter"}, {"desc", "letters"}}));
  const Loaded l = doc_of(testing::heading(1, "Introduction") + testing::heading(2, "Background") +
                          testing::heading(2, "Scope") + testing::heading(1, "Method") +
                          testing::heading(2, "Data") + testing::heading(1, "References"));
  StyleSpec spec;
  spec.key = "IEEE-Conference";
  // Only level 2 in scope: level-1 headings still count and reset level 2.
  apply_heading_format(*l.doc, t, spec, nullptr, std::set<int>{2}, /*text_locked=*/false);
  // The letters start again under each level-1 heading: "Background" is A and "Scope" is B, then
  // "Method" resets the count and "Data" is A again. The map argument is null, so the step finds
  // the levels itself.
  EXPECT_EQ(l.para(1).text(), "A. Background");
  EXPECT_EQ(l.para(2).text(), "B. Scope");
  EXPECT_EQ(l.para(4).text(), "A. Data");
  EXPECT_EQ(l.para(0).text(), "Introduction");
  // Without a scope all levels are formatted. The level-2 headings already carry their letters
  // from the first call, and "A. Background" must come out with one prefix and not two.
  apply_heading_format(*l.doc, t, spec, nullptr, std::nullopt, false);
  EXPECT_EQ(l.para(0).text(), "I. INTRODUCTION");
  EXPECT_EQ(l.para(3).text(), "II. METHOD");
  EXPECT_EQ(l.para(5).text(), "REFERENCES");  // never numbered
  EXPECT_EQ(l.para(1).text(), "A. Background");
  const auto comments = comment_texts(*l.doc);
  // The note quotes the prefix without its trailing space, 'I.' and not 'I. '. It is searched for
  // because the comments of the first call are in the list too.
  EXPECT_NE(std::find(comments.begin(), comments.end(),
                      "IEEE-Conference Level 1 heading: caps. Applied. Uppercased. Numbered 'I.'."),
            comments.end());
}

TEST(ApplyHeadingFormat, AFormattedHeadingKeepsWithTheNextParagraphUnlessItsStyleDoesOrItIsRunIn) {
  TargetProfile t;
  t.heading_formats.set(1, rule_dict({{"bold", true}}));
  t.heading_formats.set(2, rule_dict({{"bold", true}, {"run_in", true}}));
  // The outline level makes lines in this style headings, but the style says nothing about keeping
  // with the next paragraph, so the setting has to be written on the paragraph.
  const std::string loose_style =
      testing::style("paragraph", "Loose", "Loose", R"(<w:pPr><w:outlineLvl w:val="0"/></w:pPr>)");
  const Loaded l = doc_of(testing::p("Opening text.") + testing::heading(1, "Styled") +  // 0, 1
                              testing::p("Own", R"(<w:outlineLvl w:val="0"/>)") +        // 2
                              testing::p("Off", R"(<w:keepNext w:val="0"/><w:outlineLvl w:val="0"/>)") +
                              testing::p("Loosely styled", R"(<w:pStyle w:val="Loose"/>)") +  // 4
                              testing::p("Run in. Body text follows.") + testing::p("Body text."),
                          loose_style);
  // Levels are set by hand so that each paragraph tests one thing: paragraph 5, body text that
  // begins with its heading, is given level 2 and with it the run-in rule.
  LevelMap map;
  for (std::size_t i : {1u, 2u, 3u, 4u}) map.set(l.para(i).element(), {1, false});
  map.set(l.para(5).element(), {2, false});
  StyleSpec spec;
  spec.key = "APA-Student";
  apply_heading_format(*l.doc, t, spec, &map);
  // The heading style keeps it already: nothing of its own.
  EXPECT_FALSE(l.para(1).properties().keep_next().has_value());
  // Paragraph 3 had an explicit off, which must be overwritten. A run-in heading (5) has its text
  // in the same paragraph and needs no such setting.
  for (std::size_t i : {2u, 3u, 4u}) EXPECT_EQ(l.para(i).properties().keep_next(), true) << i;
  EXPECT_FALSE(l.para(5).properties().keep_next().has_value());
  for (std::size_t i : {1u, 2u, 3u, 4u}) EXPECT_TRUE(keeps_with_next(l.para(i), &l.doc->styles())) << i;
  EXPECT_EQ(apply_heading_format(*l.doc, t, spec, &map).formatted, 0);
}

// A heading typed over two lines and split at its line break: its lines keep facing each other with no
// space, and the rule's spacing goes outside them only; a side the step did not move is not counted.
TEST(ApplyHeadingFormat, TheLinesOfAHeadingSplitAtItsLineBreakStayTight) {
  TargetProfile t;
  // In the file's units the rule asks for 120 twips before and 60 after. The first line has 240
  // before and must come down; the second has 60 after and already fits.
  t.heading_formats.set(2, rule_dict({{"space_before_pt", 6.0}, {"space_after_pt", 3.0}}));
  const std::string h2 = R"(<w:pStyle w:val="Heading2"/>)";
  const Loaded l = doc_of(
      testing::p("Opening text.") +
      testing::p("Forest fires spread", h2 + R"(<w:spacing w:before="240" w:after="0"/>)") +
      testing::p("approach", h2 + R"(<w:spacing w:before="0" w:after="60"/>)") + testing::p("Body text."));
  LevelMap map;
  for (std::size_t i : {1u, 2u}) map.set(l.para(i).element(), {2, false});
  StyleSpec spec;
  spec.key = "IEEE-Conference";
  const HeadingFormatResult r = apply_heading_format(*l.doc, t, spec, &map);
  // Two paragraphs are in the map but one was changed. The zeros between the two lines differ from
  // the rule and are left as they are, so they make the second line neither changed nor counted.
  EXPECT_EQ(r.formatted, 1);
  EXPECT_EQ(l.para(1).properties().spacing_attr("before"), "120");
  EXPECT_EQ(l.para(1).properties().spacing_attr("after"), "0");
  EXPECT_EQ(l.para(2).properties().spacing_attr("before"), "0");
  EXPECT_EQ(l.para(2).properties().spacing_attr("after"), "60");
  // Keeps at() below from throwing. The map is keyed by heading level, and the tuple gives the
  // side (false for the space before), the old and the new size: 240 twips are 12 pt and 120 are 6
  // pt.
  ASSERT_EQ(r.spaces_moved.size(), 1u);
  EXPECT_EQ(r.spaces_moved.at(2), (std::set<std::tuple<bool, double, double>>{{false, 12.0, 6.0}}));
}

TEST(ApplyHeadingFormat, APageBreakIsNeverAddedToAHeadingThatAlreadyBeginsAPage) {
  TargetProfile t;
  t.heading_formats.set(1, rule_dict({{"page_break_before", true}}));
  // No w:type is given, which in the file format means that the section starts on a new page.
  const std::string next_page = R"(<w:pgSz w:w="12240" w:h="15840"/>)";
  const std::string continuous = R"(<w:type w:val="continuous"/><w:pgSz w:w="12240" w:h="15840"/>)";
  // A section's own w:type, on the break that ends it, says whether it starts on a new page.
  const Loaded l =
      doc_of(testing::heading(1, "Opening") + testing::p("Body text.") +                        // 0, 1
             testing::page_break() + testing::heading(1, "After a page break") +                // 2, 3
             testing::section_break(next_page) + testing::heading(1, "After a section") +       // 4, 5
             testing::section_break(next_page) + testing::heading(1, "After a continuous") +    // 6, 7
             R"(<w:p><w:r><w:br w:type="page"/></w:r><w:r><w:t>Own break</w:t></w:r></w:p>)" +  // 8
             testing::p("Body text.") + testing::heading(1, "In the text") +                    // 9, 10
             testing::section_break(continuous));                                               // 11
  LevelMap map;
  // A section's type stands on the break that ends it. The section of heading 5 ends at paragraph
  // 6, which has no type, so it starts a page and needs no break. The section of heading 7 ends at
  // 11, which is continuous, so it does not start a page and the break is written. Headings 0, 3
  // and 8 begin a page by being first, by a page break before them and by their own break.
  for (std::size_t i : {0u, 3u, 5u, 7u, 8u, 10u}) map.set(l.para(i).element(), {1, false});
  StyleSpec spec;
  spec.key = "APA-Student";
  apply_heading_format(*l.doc, t, spec, &map);
  for (std::size_t i : {0u, 3u, 5u, 8u}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(l.para(i).properties().page_break_before().has_value());
    // The check reads it as starting a page, so the copy passes and a second fix has nothing to do.
    EXPECT_TRUE(reader::para_prints_at_page_top(l.para(i), &l.doc->styles()));
  }
  for (std::size_t i : {7u, 10u}) EXPECT_EQ(l.para(i).properties().page_break_before(), true) << i;
  EXPECT_EQ(apply_heading_format(*l.doc, t, spec, &map).formatted, 0);
}

TEST(ApplyHeadingFormat, BlankLinesAboveAHeadingTheFixStartsOnANewPageAreTakenOut) {
  TargetProfile t;
  t.heading_formats.set(1, rule_dict({{"page_break_before", true}}));
  const std::string blank = testing::p("");
  // Three runs of blank lines: three above "Method" in running text, two above "Results" after a
  // page break, and one above "Discussion" with a bookmark's paragraph before it. The bookmark has
  // no text either, but something may point to it.
  const Loaded l = doc_of(
      testing::p("Body text.") + blank + blank + blank + testing::heading(1, "Method") +         // 0-4
      testing::p("Body text.") + testing::page_break() + blank + blank +                         // 5-8
      testing::heading(1, "Results") + testing::p("Body text.") +                                // 9, 10
      R"(<w:p><w:bookmarkStart w:id="0" w:name="b"/><w:bookmarkEnd w:id="0"/></w:p>)" + blank +  // 11, 12
      testing::heading(1, "Discussion"));                                                        // 13
  LevelMap map;
  for (std::size_t i : {4u, 9u, 13u}) map.set(l.para(i).element(), {1, false});
  StyleSpec spec;
  spec.key = "APA-Student";
  const HeadingFormatResult r = apply_heading_format(*l.doc, t, spec, &map);
  // "Results" counts although it gets no page break of its own: taking out the blank lines above
  // it is a change too.
  EXPECT_EQ(r.formatted, 3);
  std::vector<std::string> texts;
  for (const ooxml::Paragraph& p : l.doc->paragraphs()) texts.push_back(p.text());
  // The bookmark's paragraph is no blank line: it stays, and the taking out stops at it.
  EXPECT_EQ(texts, (std::vector<std::string>{"Body text.", "Method", "Body text.", "", "Results",
                                             "Body text.", "", "Discussion"}));
  // Read again from the document, because six blank paragraphs are gone and the indexes have
  // moved: the headings that stood at 4, 9 and 13 are now at 1, 4 and 7.
  const auto paras = l.doc->paragraphs();
  EXPECT_EQ(paras[1].properties().page_break_before(), true);
  // Right after the page break once the blank lines are gone: no break of its own.
  EXPECT_FALSE(paras[4].properties().page_break_before().has_value());
  EXPECT_EQ(paras[7].properties().page_break_before(), true);
  const std::vector<std::string> comments = comment_texts(*l.doc);
  // The three checks below index into the vector. They expect the notes in the order of the
  // headings, with the singular "line" for a single one.
  ASSERT_EQ(comments.size(), 3u);
  EXPECT_NE(comments[0].find("3 empty lines above it taken out."), std::string::npos) << comments[0];
  EXPECT_NE(comments[1].find("2 empty lines above it taken out."), std::string::npos) << comments[1];
  EXPECT_NE(comments[2].find("1 empty line above it taken out."), std::string::npos) << comments[2];
  // The same map serves again, as it is keyed by the heading elements and these stayed in the
  // document while their neighbours were removed.
  EXPECT_EQ(apply_heading_format(*l.doc, t, spec, &map).formatted, 0);
}

TEST(HeadingCommentText, LabelLevelDescriptionAndTheTextNotes) {
  HeadingLevelFormat f;
  f.desc = "centered, bold";
  EXPECT_EQ(heading_comment_text(nullptr, 1, f), "Custom Level 1 heading: centered, bold. Applied.");
  f.uppercase = true;
  StyleSpec spec;
  spec.key = "MLA";
  // The prefix is passed with its trailing space and quoted without it. Together with uppercase in
  // the rule it gives both notes, in that order.
  EXPECT_EQ(heading_comment_text(&spec, 2, f, std::string("a) ")),
            "MLA Level 2 heading: centered, bold. Applied. Uppercased. Numbered 'a)'.");
  // The rule still asks for capitals, but with no prefix argument the note about them is missing
  // as well. The comment tells what was done to the text, and the argument is what says that the
  // text was open to change.
  EXPECT_EQ(heading_comment_text(&spec, 2, f), "MLA Level 2 heading: centered, bold. Applied.");
}

// --- Text transforms
// -----------------------------------------------------------------------------------------

TEST(HeadingText, RomanNumeralsAndPrefixes) {
  // Roman numerals have no zero and no negatives, so such numbers give "0". Above 3999, the
  // highest number in the usual notation, M is simply repeated.
  EXPECT_EQ(to_roman(0), "0");
  EXPECT_EQ(to_roman(-3), "0");
  EXPECT_EQ(to_roman(4), "IV");
  EXPECT_EQ(to_roman(3999), "MMMCMXCIX");
  EXPECT_EQ(to_roman(4000), "MMMM");
  // Each prefix ends in its space, ready to go in front of the words. The kind also settles the
  // punctuation: a period for roman, upper_letter and number, a closing parenthesis for the other
  // three.
  const std::vector<std::pair<const char*, std::string>> one = {
      {"roman", "I. "},        {"upper_letter", "A. "}, {"number", "1. "},
      {"number_paren", "1) "}, {"lower_letter", "a) "}, {"lower_roman", "i) "}};
  for (const auto& [kind, want] : one) EXPECT_EQ(section_number_prefix(kind, 1), want) << kind;
  EXPECT_EQ(section_number_prefix("roman", 4), "IV. ");
  EXPECT_EQ(section_number_prefix("lower_letter", 4), "d) ");
  // After Z (26) the letters double as in spreadsheet columns, so 27 is AA.
  EXPECT_EQ(section_number_prefix("upper_letter", 27), "AA. ");
  // Kinds are matched with their exact case, and an unknown or empty kind gives no prefix at all,
  // which a caller can tell from an empty string.
  EXPECT_EQ(section_number_prefix("Roman", 1), std::nullopt);
  EXPECT_EQ(section_number_prefix("", 1), std::nullopt);
  EXPECT_TRUE(already_has_prefix("I. Introduction", "I. "));
  // Case is ignored, but the prefix has to be there with its space: "I.Introduction" does not
  // count as numbered.
  EXPECT_TRUE(already_has_prefix("i. introduction", "I. "));
  EXPECT_FALSE(already_has_prefix("I.Introduction", "I. "));
  EXPECT_FALSE(already_has_prefix("", "I. "));
}

TEST(HeadingText, TransformCapitalisesRunsAndPrefixesTheFirstOnce) {
  HeadingLevelFormat caps;
  caps.uppercase = true;
  {
    // Each run is put in capitals on its own, so the bold of the first stays on the first and does
    // not spread to the second.
    const Loaded l = doc_of(para_xml("", testing::run("Related ", "<w:b/>") + testing::run("work")));
    EXPECT_TRUE(apply_heading_text_transform(l.para(), caps, std::nullopt));
    EXPECT_EQ(l.runs()[0].text(), "RELATED ");
    EXPECT_EQ(l.runs()[1].text(), "WORK");
    EXPECT_EQ(rpr_of(l.runs()[0]), "<w:rPr><w:b/></w:rPr>");
    EXPECT_FALSE(apply_heading_text_transform(l.para(), caps, std::nullopt));
  }
  {
    const Loaded l = doc_of(para_xml("", testing::run("introduction")));
    EXPECT_TRUE(apply_heading_text_transform(l.para(), caps, std::string("a) ")));
    EXPECT_EQ(l.para().text(), "a) INTRODUCTION");
    // The prefix is found in spite of its case and not added again. The call still returns true,
    // because the "a)" written a moment ago, after the capitals, is now capitalised with the rest.
    EXPECT_TRUE(apply_heading_text_transform(l.para(), caps, std::string("a) ")));
    EXPECT_EQ(l.para().text(), "A) INTRODUCTION");
  }
  {
    const Loaded l = doc_of(para_xml("", testing::run("1.") + testing::run(" Methods")));
    EXPECT_TRUE(apply_heading_text_transform(l.para(), HeadingLevelFormat{}, std::string("1. ")));
    EXPECT_EQ(l.runs()[0].text(), "1. 1.");
  }
  {
    // Content without text survives a rewrite of the run.
    const Loaded l =
        doc_of(R"(<w:p><w:r><w:t>intro</w:t><w:tab/><w:drawing/><w:t>duction</w:t></w:r></w:p>)");
    // The prefix goes before the first piece of text only, and both pieces are put in capitals
    // where they stand, with the tab and the drawing still between them.
    EXPECT_TRUE(apply_heading_text_transform(l.para(), caps, std::string("2. ")));
    EXPECT_EQ(l.para().text(), "2. INTRO\tDUCTION");
    EXPECT_NE(xml::first_child(l.runs()[0].element(), "w:drawing"), nullptr);
  }
  {
    // The paragraph has a run but no text to put in capitals or to number, so nothing changes and
    // the comment mark is not given a prefix.
    const Loaded l = doc_of(R"(<w:p><w:r><w:commentReference w:id="1"/></w:r></w:p>)");
    EXPECT_FALSE(apply_heading_text_transform(l.para(), caps, std::string("1. ")));
  }
  const Loaded l = doc_of(para_xml("", testing::run("2. Methods")));
  // A rule without capitals and without a prefix asks for nothing, so the text stays as it is.
  EXPECT_FALSE(apply_heading_text_transform(l.para(), HeadingLevelFormat{}, std::nullopt));
  EXPECT_TRUE(apply_heading_text_transform(l.para(), HeadingLevelFormat{}, std::string("3. ")));
  EXPECT_EQ(l.para().text(), "3. 2. Methods");
}

}  // namespace
}  // namespace tess::engine::fixer::test
