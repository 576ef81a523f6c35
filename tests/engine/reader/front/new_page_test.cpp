#include "engine/reader/front/new_page.hpp"

#include <gtest/gtest.h>

#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;

const std::string PAGE_BR = "<w:r><w:br w:type=\"page\"/></w:r>";

TEST(NewPage, EachKindOfEvidence) {
  struct Case {
    std::string name;
    std::string prev;  // empty: no previous paragraph
    std::string cur;
    bool want;
  };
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
      {"previous ends a next-page section", section_break("<w:type w:val=\"nextPage\"/>"), p("Refs"), false},
      {"a break without text", "", page_break(), true},
  };
  for (const Case& c : cases) {
    auto l = test::load_body(c.prev + c.cur);
    auto paras = l.paras();
    std::optional<ooxml::Paragraph> prev;
    if (!c.prev.empty()) prev = paras.at(0);
    EXPECT_EQ(reference_starts_new_page(prev, paras.back()), c.want) << c.name;
  }
  EXPECT_FALSE(reference_starts_new_page(std::nullopt, std::nullopt));
  auto l = test::load_body(page_break());
  EXPECT_TRUE(reference_starts_new_page(l.para(0), std::nullopt));
  EXPECT_FALSE(para_page_break_before(ooxml::Paragraph(nullptr)));
}

}  // namespace
}  // namespace tess::engine::reader
