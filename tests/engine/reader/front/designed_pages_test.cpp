#include "engine/reader/front/designed_pages.hpp"

#include <gtest/gtest.h>

#include "engine/reader/profile_builder.hpp"
#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::load_body;

const std::string CENTRED = R"(<w:jc w:val="center"/>)";
const std::string EXACT = R"(<w:spacing w:line="520" w:lineRule="exact"/>)";
const std::string BODY =
    "本章介绍研究背景与意义，说明国内外研究现状，并给出本文的主要研究内容和章节安排。随着信息技术的快速发展，"
    "数据规模不断增长，如何高效地处理和分析这些数据成为一个重要问题。";
const std::string ENGLISH_BODY =
    "The body of the essay runs on for several lines, well past the width of one line of the page, so that "
    "nobody takes it for a line of a cover, and it says what the essay is about.";

std::string cover() {
  return p("某某大学", CENTRED) + table({{"学号", "2020001"}, {"姓名", "张三"}}) +
         p("本科毕业论文", CENTRED) + p("题目：数据处理方法研究", CENTRED);
}

// The paragraphs' texts at the indices found, joined with "|".
std::string found(std::string_view body, const std::set<std::size_t>& title_page = {}) {
  auto l = load_body(body);
  const std::vector<ooxml::Paragraph> paras = l.paras();
  std::optional<std::size_t> abstract;
  for (std::size_t i = 0; i < paras.size(); ++i)
    if (paras[i].text() == "摘要" || paras[i].text() == "Abstract") abstract = i;
  const std::optional<std::size_t> start = front_matter_start(paras, abstract, std::nullopt);
  std::string out;
  const DesignedPages pages = designed_front_pages(*l.doc, paras, start, title_page);
  for (std::size_t i : pages.paras) out += (out.empty() ? "" : "|") + paras[i].text();
  // A table on those pages is theirs.
  if (!pages.tables.empty()) out += "|tables " + std::to_string(pages.tables.size());
  return out;
}

TEST(DesignedPages, CoversFormsDeclarationsAndTaskBooksTable) {
  struct Case {
    std::string name;
    std::string body;
    std::string want;
  };
  const std::string fill_in =
      R"(<w:p><w:r><w:t>指导教师：</w:t></w:r><w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t xml:space="preserve">        </w:t></w:r></w:p>)";
  const std::vector<Case> cases = {
      {"a cover before a page break", cover() + page_break() + p(BODY),
       "某某大学|本科毕业论文|题目：数据处理方法研究||tables 1"},
      {"a cover before a section break", cover() + section_break("") + p("第一章 绪论") + p(BODY),
       "某某大学|本科毕业论文|题目：数据处理方法研究||tables 1"},
      {"a table under flush-left lines is no cover", p("P1") + table({{"T1", "T2"}}) + page_break() + p(BODY),
       ""},
      {"short flush-left lines before a break are no cover",
       p("Notes") + p("Draft two") + page_break() + p(BODY), ""},
      {"a first page with body text is no cover", p("题目", CENTRED) + p(BODY) + page_break() + p(BODY), ""},
      {"an English first page with a paragraph of body length",
       p("Title", CENTRED) + p(ENGLISH_BODY) + page_break() + p(ENGLISH_BODY), ""},
      {"no break: nothing is a page of its own", p("某某大学", CENTRED) + p("第一章 绪论") + p(BODY), ""},
      {"a review form at exact heights and a declaration before the abstract",
       cover() + page_break() + p("评阅意见", CENTRED) + p("", EXACT) + p("", EXACT) + fill_in +
           page_break() + p("原创性声明", CENTRED) + p("本人郑重声明：所呈交的论文是本人独立完成的成果。") +
           p("作者签名：        日期：") + page_break() + p("摘要", CENTRED) + p(BODY),
       "某某大学|本科毕业论文|题目：数据处理方法研究||评阅意见|||指导教师：        ||原创性声明|"
       "本人郑重声明：所呈交的论文是本人独立完成的成果。|作者签名：        日期：||tables 1"},
      {"a task book before the first chapter",
       cover() + page_break() + p("毕业设计任务书", CENTRED) + p("一、设计内容", "", "") + page_break() +
           p("第一章 绪论") + p(BODY),
       "某某大学|本科毕业论文|题目：数据处理方法研究||毕业设计任务书|一、设计内容||tables 1"},
      {"an acknowledgement page before the abstract is no form",
       cover() + page_break() + p("致谢", CENTRED) + p(BODY) + page_break() + p("摘要", CENTRED) + p(BODY),
       "某某大学|本科毕业论文|题目：数据处理方法研究||tables 1"},
      {"without the abstract or a first chapter only the cover",
       cover() + page_break() + p("原创性声明", CENTRED) + p("作者签名：") + page_break() + p(BODY),
       "某某大学|本科毕业论文|题目：数据处理方法研究||tables 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(found(c.body), c.want);
  }
}

// A cover whose lines fill the page runs on into the next page's text without a break; the line that opens
// that text heads the next page and is no line of the cover.
TEST(DesignedPages, ACoverThatRunsIntoTheTextWithoutABreakTable) {
  const std::string tall = R"(<w:spacing w:line="640" w:lineRule="exact"/>)";
  const std::string lines = p("本科毕业论文(设计)开题报告", tall + CENTRED) + p("", tall) +
                            p("院    系：计算机学院", tall) + p("专    业：软件工程", tall) +
                            p("学    号：2013001", tall) + p("姓    名：张三", tall) + p("", tall) +
                            p("2017年1月", tall);
  const std::string crest = picture_paragraph(1, 914400, 914400);
  const std::string text = p("开题报告填写要求", CENTRED) + p(BODY) + page_break() + p(BODY);
  struct Case {
    std::string name;
    std::string body;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"a crest and a page of lines", p("附件5", tall) + crest + p("", tall) + p("", tall) + lines + text,
       "附件5||||本科毕业论文(设计)开题报告||院    系：计算机学院|专    业：软件工程|学    号：2013001|"
       "姓    名：张三||2017年1月"},
      {"the same lines without a crest", p("附件5", tall) + p("", tall) + p("", tall) + lines + text, ""},
      {"a crest over a short title block", crest + p("数据处理方法研究", CENTRED) + p("张三", CENTRED) + text,
       ""},
      {"a crest over a page of lines that holds a table",
       crest + p("", tall) + lines + table({{"学号", "2013001"}}) + text, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(found(c.body), c.want);
  }
}

TEST(DesignedPages, ATitlePageTheReaderKnowsIsNoCover) {
  const std::string body =
      p("Sleep and Memory", CENTRED) + p("Ann Lee", CENTRED) + page_break() + p(ENGLISH_BODY);
  EXPECT_EQ(found(body), "Sleep and Memory|Ann Lee|");
  EXPECT_EQ(found(body, {0, 1}), "");
}

// A cover with its table, a review form's table before the first chapter, and a data table in it, each
// ruled as a grid (a table without rules can be a layout table, which has no gap to read).
std::string front_and_data_tables() {
  const std::string grid =
      R"(<w:tblBorders><w:top w:val="single" w:sz="4"/><w:left w:val="single" w:sz="4"/><w:bottom w:val="single" w:sz="4"/><w:right w:val="single" w:sz="4"/><w:insideH w:val="single" w:sz="4"/><w:insideV w:val="single" w:sz="4"/></w:tblBorders>)";
  return p("某某大学", CENTRED) + table({{"学号", "2020001"}, {"姓名", "张三"}}, grid) +
         p("本科毕业论文", CENTRED) + page_break() + p("论文评阅意见", CENTRED) +
         table({{"评阅人", ""}, {"日期", ""}}, grid) + page_break() + p("第一章 绪论", CENTRED) + p(BODY) +
         p("表1 数据", CENTRED) + table({{"年份", "数量"}, {"2020", "3"}}, grid) + p(BODY);
}

TEST(DesignedPages, TheTablesAFixLeavesAsDesigned) {
  auto l = load_body(front_and_data_tables());
  const std::vector<ooxml::Table> tables = l.doc->tables();
  ASSERT_EQ(tables.size(), 3u);
  const auto kept = [&](const DesignedFrontTables& d) {
    std::string out;
    for (const ooxml::Table& t : tables)
      out += d.title_cover.contains(t.element()) ? 'T' : d.kept.contains(t.element()) ? 'K' : '-';
    return out;
  };
  EXPECT_EQ(kept(designed_front_tables(*l.doc, std::nullopt)), "KK-");
  // A cover that holds the title page's lines is formatted as the title page under a built-in style.
  TitlePageStructure title_page;
  title_page.title = 0;
  EXPECT_EQ(kept(designed_front_tables(*l.doc, title_page)), "TK-");
  // The profile tells them apart, so that the check reads only the gaps a fix spaces.
  const DocumentProfile prof = build_document_profile(*l.doc);
  ASSERT_EQ(prof.table_gap_samples.size(), 3u);
  EXPECT_TRUE(prof.table_gap_samples[0].designed_page);
  EXPECT_TRUE(prof.table_gap_samples[1].designed_page);
  EXPECT_FALSE(prof.table_gap_samples[2].designed_page);
  // The reader takes the cover's short centred lines for a title page, which a built-in style formats.
  EXPECT_TRUE(prof.table_gap_samples[0].title_cover);
  EXPECT_FALSE(prof.table_gap_samples[1].title_cover);
  // Without a break nothing is a page of its own.
  auto open = load_body(p("某某大学", CENTRED) + table({{"学号", "2020001"}}) + p(BODY));
  EXPECT_TRUE(designed_front_tables(*open.doc, std::nullopt).kept.empty());
}

// An opening report or a review form written in its tables: the cover, its fill-in lines, the form's
// instructions and the breaks between its tables are none of them the report's text.
std::string form_text_table() {
  return table({{"一、选题背景及研究意义"}, {BODY}, {BODY}, {BODY}, {BODY}, {"二、研究内容"}, {BODY}, {BODY}, {BODY}, {BODY}});
}

TEST(DesignedPages, TheFrontOfAFormWrittenInItsTablesTable) {
  const std::string cover_lines = p("某某大学", CENTRED) + p("本科毕业论文开题报告", CENTRED) +
                                  p("题目  数据处理方法研究") + p("姓名  张三    学号  2020001");
  const std::string instructions = p("开题报告填写要求", CENTRED) + p("1." + BODY) + page_break();
  struct Case {
    std::string name;
    std::string body;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"a cover without a break before the text", cover_lines + form_text_table() + p("（签字）"),
       "某某大学|本科毕业论文开题报告|题目  数据处理方法研究|姓名  张三    学号  2020001|（签字）"},
      {"a cover, the form's instructions and a break between its tables",
       cover_lines + page_break() + instructions + form_text_table() + page_break() + form_text_table(),
       "某某大学|本科毕业论文开题报告|题目  数据处理方法研究|姓名  张三    学号  2020001||开题报告填写要求|1." +
           BODY + "||"},
      // Text written in paragraphs after the table: the paper is no form.
      {"body text after the table", cover_lines + form_text_table() + p(BODY), ""},
      // A paper with a few tables holds most of its text in paragraphs.
      {"tables that hold less than four times the text",
       cover_lines + p("1." + BODY) + p("2." + BODY) + table({{BODY}, {BODY}, {BODY}}), ""},
      // The abstract or a first chapter outside the tables: the front ends there, as for any thesis.
      {"a first chapter before the table",
       cover_lines + page_break() + p("第一章 绪论") + form_text_table(),
       "某某大学|本科毕业论文开题报告|题目  数据处理方法研究|姓名  张三    学号  2020001|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(found(c.body), c.want);
  }
  // The title page's lines stay the title page's.
  EXPECT_EQ(found(cover_lines + form_text_table(), {0}),
            "本科毕业论文开题报告|题目  数据处理方法研究|姓名  张三    学号  2020001");
}

// The check reads the same front: none of its lines speaks for the body or for a heading level, and the
// body's size is read from the tables' text.
TEST(DesignedPages, AFormWrittenInItsTablesGivesNoBodyOrHeadingSample) {
  const std::string big = R"(<w:sz w:val="52"/>)";
  const std::string spaced = R"(<w:spacing w:before="120" w:after="120"/><w:jc w:val="center"/>)";
  auto l = load_body(p("某某大学", spaced, big) + p("本科毕业论文开题报告", spaced, R"(<w:b/><w:sz w:val="32"/>)") +
                     p("题目  数据处理方法研究", spaced, R"(<w:sz w:val="32"/>)") + page_break() +
                     p("开题报告填写要求", spaced, R"(<w:b/><w:sz w:val="32"/>)") +
                     p("1." + BODY, R"(<w:ind w:firstLine="640"/>)", R"(<w:sz w:val="32"/>)") + page_break() +
                     form_text_table() + p(""));
  const DocumentProfile prof = build_document_profile(*l.doc);
  EXPECT_FALSE(prof.first_line_indent_in);
  EXPECT_FALSE(prof.space_before_pt);
  EXPECT_FALSE(prof.body_alignment);
  EXPECT_TRUE(prof.heading_formats.empty());
  EXPECT_NE(prof.font_size_pt, std::optional<double>(16.0));
  EXPECT_NE(prof.font_size_pt, std::optional<double>(26.0));
}

TEST(DesignedPages, TheFrontMatterStartsAtTheAbstractContentsOrFirstChapter) {
  auto l = load_body(p("Cover") + p("Declaration") + p("目 录") + p("第一章 绪论") + p("1.1 背景"));
  const std::vector<ooxml::Paragraph> paras = l.paras();
  EXPECT_EQ(front_matter_start(paras, std::nullopt, std::nullopt), 3u);
  EXPECT_EQ(front_matter_start(paras, 1, std::nullopt), 1u);
  EXPECT_EQ(front_matter_start(paras, std::nullopt, 2), 2u);
  auto english = load_body(p("Cover") + p("Chapter 1") + p("Introduction"));
  EXPECT_EQ(front_matter_start(english.paras(), std::nullopt, std::nullopt), 1u);
  auto none = load_body(p("Cover") + p("Some text"));
  EXPECT_EQ(front_matter_start(none.paras(), std::nullopt, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace tess::engine::reader
