// The names a reference list goes by in theses: singular and plural, English and Chinese, after a chapter
// number; and the chapter sub-headings and chapter titles that only speak about the list.
#include <gtest/gtest.h>

#include "blocks_fixture.hpp"
#include "engine/reader/blocks/references.hpp"

namespace tess::engine::reader {
namespace {

using test::load_body;
using testing::heading;
using testing::p;

TEST(ReferenceNames, HeadingsThatNameTheList) {
  const std::string entry = p("[1] 王伟. 论文格式研究[J]. 学报, 2020, 12(3): 1-10.");
  const std::string endnote = p("1.Sun, Y. Thesis layout checking. Journal of Layout, 2021, 4: 5-9.");
  struct Case {
    const char* name;
    std::string body;
    ReferenceSection want;
  };
  const Case cases[] = {
      {"Reference, singular", p("Reference") + endnote, {0, {1}}},
      {"Reference: with a colon", p("Reference:") + entry, {0, {1}}},
      {"a chapter number first", heading(1, "7 Reference") + endnote, {0, {1}}},
      {"参考文献", heading(1, "参考文献") + entry, {0, {1}}},
      {"主要参考文献", p("主要参考文献") + entry, {0, {1}}},
      {"第七章 参考文献", heading(1, "第七章 参考文献") + entry, {0, {1}}},
      {"参考文献 with a note", p("参考文献（按引用顺序）") + entry, {0, {1}}},
      // Traditional script names the list as the simplified does.
      {"參考文獻", heading(1, "參考文獻") + entry, {0, {1}}},
      {"參考資料", p("參考資料") + entry, {0, {1}}},
      {"a chapter about the list, traditional", heading(1, "第3章 參考文獻排版") + entry, {}},
      // A chapter about the list, and a numbered or lower-level sub-heading inside a chapter, are no list.
      {"a chapter about the list", heading(1, "第3章 参考文献排版") + entry, {}},
      {"a numbered sub-heading", p("2.3 参考文献") + entry, {}},
      {"a level-2 sub-heading that explains the list",
       heading(2, "参考文献") + p("参考文献按引用顺序列出，格式见下。") + entry,
       {}},
      // A list in a second-level heading style is found by its numbered entries.
      {"a level-2 heading over the list", heading(2, "参考文献") + entry + entry, {0, {1, 2}}},
      {"Citations", heading(1, "Citations") + endnote, {0, {1}}},
      {"Citations in the middle of a sentence", p("Citations follow the style of the journal") + endnote, {}},
      {"a word inside a sentence", p("Reference entries are listed below") + entry, {}},
  };
  for (const Case& c : cases) {
    auto l = load_body(c.body, testing::basic_styles());
    EXPECT_EQ(find_reference_section(*l.doc, l.paras()), c.want) << c.name;
  }
}

}  // namespace
}  // namespace tess::engine::reader
