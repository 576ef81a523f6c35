/*
 * Builds small documents from paragraph XML, runs the three level-assigning functions on them, and
 * compares the level each paragraph ends up with. The pseudo map ranks bold lines by size, the
 * structural map places typed numbers below or among those ranks, and the typed-number function
 * reports outline headings that should move. Results are keyed by a paragraph's XML element, so a
 * test has to look them up with paragraphs of the same loaded document. The helpers turn a map
 * into plain vectors, one for levels by paragraph and one for the map's own order.
 */
#include "engine/reader/format/heading_maps.hpp"

#include <gtest/gtest.h>

#include <map>

#include "format_fixture.hpp"

namespace tess::engine::reader {
namespace {

using test::load_body;
using testing::run;

// A line: "B<size> text" is a bold run of that size in points, anything else a plain line.
std::string line(std::string_view text, int bold_pt = 0) {
  // Zero stands for "not bold", so a bold run of size 0 cannot be asked for. Sizes come in points
  // while w:sz counts half-points, hence the doubling: 16 becomes "32".
  if (bold_pt == 0) return testing::p(text);
  return "<w:p>" + run(text, "<w:b/><w:sz w:val=\"" + std::to_string(bold_pt * 2) + "\"/>") + "</w:p>";
}

// Keeps the loaded document beside its paragraphs. Lookups go by element pointer, so a map made
// from one Doc finds nothing when asked with the paragraphs of another, even for the same text.
struct Doc {
  test::Loaded l;
  std::vector<ooxml::Paragraph> paras;
};

Doc doc_of(const std::string& body) {
  // The paragraphs start empty because they can be taken only once the document has been loaded.
  Doc d{load_body(body, test::pstyle("Normal", "Normal", "", true)), {}};
  d.paras = d.l.paras();
  return d;
}

// The levels of every paragraph in document order (0: not in the map), and the map's own order as indices.
std::vector<int> levels(const Doc& d, const LevelMap& m) {
  // One entry per paragraph, so a comparison also fails when the number of paragraphs is off. A
  // stored level of 0 would look the same as a missing entry.
  std::vector<int> out;
  for (const auto& p : d.paras) {
    const int* v = m.get(p.element());
    out.push_back(v ? *v : 0);
  }
  return out;
}
std::vector<std::size_t> order(const Doc& d, const LevelMap& m) {
  std::vector<std::size_t> out;
  // The map is the outer loop, so the indices come out in the map's iteration order. Swapping the
  // loops would give document order and hide what the test is after. An element that belongs to no
  // paragraph adds nothing, which leaves the result shorter.
  for (const auto& [el, level] : m)
    for (std::size_t i = 0; i < d.paras.size(); ++i)
      if (d.paras[i].element() == el) out.push_back(i);
  return out;
}

TEST(PseudoHeadingMap, LevelsBySize) {
  auto d = doc_of(line("A", 16) + line("B", 14) + line("C", 14) + line("D", 12) + line("body text."));
  // Distinct sizes are ranked from the largest down: 16 gives 1, both 14s give 2, 12 gives 3. The
  // plain line gets no entry.
  EXPECT_EQ(levels(d, pseudo_heading_level_map(d.paras)), (std::vector<int>{1, 2, 2, 3, 0}));
  auto same = doc_of(line("A", 14) + line("B", 14));
  EXPECT_EQ(levels(same, pseudo_heading_level_map(same.paras)), (std::vector<int>{1, 1}));
  // The default floor of these maps is 10 pt; a caller may raise it.
  auto small = doc_of(line("A", 11) + line("B", 9));
  // 9 pt lies under the floor of 10, so it gets no level, and 11 pt is the largest size left and
  // takes level 1.
  EXPECT_EQ(levels(small, pseudo_heading_level_map(small.paras)), (std::vector<int>{1, 0}));
  // With the floor at 13 neither 11 nor 9 qualifies, so the map is empty instead of falling back
  // to the largest size present.
  EXPECT_TRUE(pseudo_heading_level_map(small.paras, 13.0).empty());
  EXPECT_TRUE(pseudo_heading_level_map({}).empty());
  EXPECT_TRUE(structural_heading_map({}).empty());
}

TEST(PseudoHeadingMap, ExcludedParagraphsTakeNoPartInTheRanking) {
  auto d = doc_of(line("Title", 20) + line("A", 16) + line("B", 14));
  // Ranked along with the rest, the 20 pt title would take level 1 and push A and B to 2 and 3.
  // Excluded, it gets no entry and A and B move up to 1 and 2.
  ParagraphSet exclude{d.paras[0].element()};
  EXPECT_EQ(levels(d, pseudo_heading_level_map(d.paras, std::nullopt, &exclude)),
            (std::vector<int>{0, 1, 2}));
}

TEST(PseudoHeadingMap, SizesThatRoundAlikeShareALevel) {
  // The first size is given in points with a unit, the second as 28 half-points, which is 14 pt.
  // 14.02 and 14 must count as one size. Compared exactly they would make two levels, and the 12
  // pt line would land on 3 instead of 2.
  auto d = doc_of("<w:p>" + run("A", "<w:b/><w:sz w:val=\"14.02pt\"/>") + "</w:p>" + "<w:p>" +
                  run("B", "<w:b/><w:sz w:val=\"28\"/>") + "</w:p>" + line("C", 12));
  EXPECT_EQ(levels(d, pseudo_heading_level_map(d.paras)), (std::vector<int>{1, 1, 2}));
}

TEST(StructuralHeadingMap, MatterTitlesDroppedAndLevelsCompacted) {
  auto d = doc_of(line("Abstract", 16) + line("Introduction", 14) + line("Methods", 12));
  // The pseudo map counts "Abstract" as level 1. The structural map below drops that entry and
  // closes the gap, so 2 and 3 become 1 and 2 and the first body heading starts at the top.
  EXPECT_EQ(levels(d, pseudo_heading_level_map(d.paras)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(levels(d, structural_heading_map(d.paras)), (std::vector<int>{0, 1, 2}));
}

TEST(StructuralHeadingMap, NumberedLines) {
  // The expected levels list one number per paragraph, with 0 for a paragraph that gets no level.
  struct Case {
    const char* what;
    std::string body;
    std::vector<int> want;
  };
  // A number's level is its depth plus the count of pseudo levels: below two of them "1" gets 3
  // and "1.1" gets 4. The sum stops at 5, so under four pseudo levels "1.1" gets 5 and not 6. The
  // top numbers must begin at 1 and rise by one or restart at 1, with at least two such lines.
  // Otherwise all numbered lines are dropped, as 1, 3 and 1, 2, 2 show, and 2020 following 1
  // breaks the run the same way.
  const Case cases[] = {
      {"levels by depth",
       line("1 Introduction") + line("2 Method") + line("2.1 Participants") + line("2.1.1 Age") +
           line("3 Results"),
       {1, 1, 2, 3, 1}},
      {"below two pseudo levels",
       line("Part A", 16) + line("Part B", 14) + line("1 Introduction") + line("1.1 Scope") +
           line("2 Method"),
       {1, 2, 3, 4, 3}},
      {"capped at 5 below four pseudo levels",
       line("a", 20) + line("b", 18) + line("c", 16) + line("d", 14) + line("1 Intro") + line("1.1 Scope") +
           line("2 Method"),
       {1, 2, 3, 4, 5, 5, 5}},
      {"single top-level line", line("1 Introduction") + line("1.1 Scope"), {0, 0}},
      {"first number is not 1", line("2 Method") + line("3 Results"), {0, 0}},
      {"restart at 1", line("1 A") + line("2 B") + line("1 C") + line("2 D"), {1, 1, 1, 1}},
      {"1, 1", line("1 A") + line("1 B"), {1, 1}},
      {"gap 1, 3", line("1 A") + line("3 B"), {0, 0}},
      {"repeat 1, 2, 2", line("1 A") + line("2 B") + line("2 C"), {0, 0, 0}},
      {"roman and letters fail gate 3",
       line("I. Introduction") + line("A. Background") + line("B. Scope") + line("II. Methods"),
       {0, 0, 0, 0}},
      {"a short body line breaks the numbering",
       line("1 Introduction") + line("2020 was a good year") + line("2 Method"),
       {0, 0, 0}},
      {"deeper line outside the top numbers left out",
       line("1 A") + line("1.1 Scope") + line("2 B") + line("2.3 Data") + line("3.1 Extra"),
       {1, 2, 1, 2, 0}},
      {"a pseudo heading is no candidate row",
       line("1 Introduction", 16) + line("2 Method") + line("3 Results"),
       {1, 0, 0}},
      {"Chinese and chapter numbering",
       line("一、引言") + line("二、方法") + line("Chapter 1") + line("Chapter 2"),
       {1, 1, 1, 1}},
      {"Chapter iv is no candidate", line("Chapter 1") + line("Chapter 2") + line("Chapter iv"), {1, 1, 0}},
      {"depth 7 gets level 5", line("1 A") + line("2 B") + line("1.2.3.4.5.6.7 Detail"), {1, 1, 5}},
  };
  for (const Case& c : cases) {
    auto d = doc_of(c.body);
    // All rows share one test, so the row's description is printed to tell which one failed.
    EXPECT_EQ(levels(d, structural_heading_map(d.paras)), c.want) << c.what;
  }
  auto seven = doc_of(line("a", 30) + line("b", 28) + line("c", 26) + line("d", 24) + line("e", 22) +
                      line("f", 20) + line("g", 18) + line("1 Intro") + line("2 Next"));
  // Seven bold sizes keep their levels 1 to 7, while the numbered lines still get 5. The cap
  // therefore holds for numbered lines alone, and here they rank above the deepest bold ones.
  EXPECT_EQ(levels(seven, structural_heading_map(seven.paras)),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 5, 5}));
}

TEST(StructuralHeadingMap, PseudoEntriesThenTopRowsThenDeeperRows) {
  auto d = doc_of(line("1 Introduction") + line("1.1 Scope") + line("Heading", 16) + line("2 Method") +
                  line("1.1.1 Deep") + line("2.1 Sample"));
  LevelMap m = structural_heading_map(d.paras);
  // The bold line (index 2) comes first, then the top numbers 0 and 3, then the deeper ones by
  // level: 1 and 5 at level 3, and last 4 at level 4, although paragraph 4 precedes 5 in the
  // document.
  EXPECT_EQ(order(d, m), (std::vector<std::size_t>{2, 0, 3, 1, 5, 4}));
  EXPECT_EQ(levels(d, m), (std::vector<int>{2, 3, 1, 2, 4, 3}));
}

// Theses in chapters: the chapter heads are the top level, dotted sections count down from them, and heads
// numbered "1.", "2." inside a section come below the deepest dotted level, never beside the chapters. Lines
// numbered like headings that already have a level take that level. `styled` gives paragraphs a heading
// style's level; they are left out of the candidates, as the callers do.
TEST(StructuralHeadingMap, ChaptersAndFullStopHeads) {
  // The last member maps a paragraph's index to its style's level. It is empty by default, so rows
  // without styled headings leave it out.
  struct Case {
    const char* what;
    std::string body;
    std::vector<int> want;
    std::map<std::size_t, int> styled = {};
  };
  // "1.1" sits at 2 under a chapter, so "1." gets 3. Once "1.1.1" takes 3, "1." drops to 4. The
  // same "1." is level 1 when there are no chapters. In the last row the bold lines rank 1, 2, 1
  // by size, and the plain lines with the same numbers take those levels instead of being placed
  // below them.
  const Case cases[] = {
      {"plain chapter heads",
       line("第1章 绪论") + line("1.1 研究背景") + line("1. 问题描述") + line("2. 解决思路") +
           line("1.2 研究方法") + line("第2章 方法") + line("2.1 数据") + line("1. 数据来源"),
       {1, 2, 3, 3, 2, 1, 2, 3}},
      {"below the deepest dotted level",
       line("第一章 绪论") + line("1.1 背景") + line("1.1.1 现状") + line("1. 问题") + line("2. 思路") +
           line("第二章 方法"),
       {1, 2, 3, 4, 4, 1}},
      {"English chapters",
       line("Chapter 1 Introduction") + line("1.1 Scope") + line("1. Aim") + line("2. Plan") +
           line("Chapter 2 Method"),
       {1, 2, 3, 3, 1}},
      {"chapter heads in large bold type",
       line("第1章 绪论", 18) + line("1.1 背景") + line("1. 问题") + line("2. 思路") +
           line("第2章 方法", 18) + line("2.1 数据"),
       {1, 2, 3, 3, 1, 2}},
      {"bold \"1.\" heads under plain chapter heads",
       line("第1章 绪论") + line("1.1 背景") + line("1. 问题", 12) + line("2. 思路", 12) +
           line("第2章 方法") + line("2.1 数据") + line("1. 来源", 12),
       {1, 2, 3, 3, 1, 2, 3}},
      {"styled chapters and sections",
       line("第1章 绪论") + line("1.1 背景") + line("1. 问题") + line("2. 思路") + line("第2章 方法") +
           line("2.1 数据") + line("1. 来源"),
       {1, 2, 3, 3, 1, 2, 3},
       {{0, 1}, {1, 2}, {4, 1}, {5, 2}}},
      {"without chapters a full stop changes nothing",
       line("1. Introduction") + line("1.1 Scope") + line("2. Method"),
       {1, 2, 1}},
      {"chapter heads alone", line("第1章 绪论") + line("第2章 方法") + line("第3章 结论"), {1, 1, 1}},
      {"numbers running into the title",
       line("1.引言") + line("1.1问题提出") + line("2 方法") + line("2.1.1研究方法") + line("12月份的工作"),
       {1, 2, 1, 3, 0}},
      {"a translation reads at one level in both languages",
       line("1 引言") + line("1.1 背景") + line("2 方法") + line("1. Introduction", 16) +
           line("1.1 Background", 14) + line("2. Method", 16),
       {1, 2, 1, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    auto d = doc_of(c.body);
    LevelMap styled;
    std::vector<ooxml::Paragraph> candidates;
    for (std::size_t i = 0; i < d.paras.size(); ++i)
      if (auto it = c.styled.find(i); it != c.styled.end())
        styled.set(d.paras[i].element(), it->second);
      else
        candidates.push_back(d.paras[i]);
    // The styled levels are handed over as context, so that plain numbered lines can be placed
    // against headings that are not among the candidates.
    LevelMap m = structural_heading_map(candidates, std::nullopt, nullptr, &styled);
    // The expected levels cover styled paragraphs too, so their levels are written into the result
    // before comparing.
    for (const auto& [el, level] : styled) m.set(el, level);
    EXPECT_EQ(levels(d, m), c.want) << c.what;
  }
}

// its outline level alone (movable), "k<level>" one whose look stays (a caption given an outline level),
// "s<level>" a heading whose style names its level. The result is the level each line moves to (0: stays).
TEST(LevelsByTypedNumbers, OnlyAnUnambiguousNumberMovesAnOutlineHeading) {
  struct Line {
    const char* kind;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<Line> lines;
    std::vector<int> want;
  };
  // A move needs a head above it that carries the start of the number. Under a chapter 2 line
  // "2.3" moves from 1 to 2 and "2.3.1" to 3, while "3.1.1" with no 3 or 3.1 before it stays. One
  // styled heading whose level contradicts its number (level 2 for the three-part "2.3.1") cancels
  // the other moves as well.
  const Case cases[] = {
      {"sub-headings under a typed chapter head",
       {{"-", "第二章 网络爬虫技术"},
        {"o1", "2.3网络爬虫伪装用户"},
        {"o1", "2.3.1 User Agent"},
        {"o1", "2.4 应用"}},
       {0, 2, 3, 2}},
      {"the head a number belongs under must come first",
       {{"o1", "2.3 伪装"}, {"o1", "2.3.1 代理"}, {"o1", "3.1.1 协议"}},
       {0, 3, 0}},
      {"a level that agrees with the number stays", {{"o1", "第三章 开发"}, {"o2", "3.1 模式"}}, {0, 0}},
      {"a look that stays still heads the lines below it",
       {{"k1", "第四章 实现"}, {"k1", "4.1 框架"}, {"o1", "4.1.1 节点"}},
       {0, 0, 3}},
      {"a contents entry typed by hand heads nothing",
       {{"-", "2.3 伪装……………5"}, {"o1", "2.3.1 代理"}},
       {0, 0}},
      {"a single number says no level", {{"o1", "2 方法"}, {"o1", "2.1 数据"}}, {0, 0}},
      {"a line no level makes a heading is never moved", {{"-", "第一章 引言"}, {"-", "1.1 背景"}}, {0, 0}},
      {"a heading style that says another level than its number stops every move",
       {{"-", "第二章 技术"}, {"o1", "2.3 伪装"}, {"s2", "2.3.1 代理"}},
       {0, 0, 0}},
      {"a heading style that agrees with its number",
       {{"-", "第二章 技术"}, {"s2", "2.1 架构"}, {"o1", "2.1.1 深度"}},
       {0, 0, 3}},
      {"a body sentence in no heading's place types no head",
       {{"-", "第二章主要介绍网络爬虫的工作流程与搜索策略，并说明本文采用的实现方法和各部分的作用。"},
        {"o1", "2.1 架构"}},
       {0, 0}},
  };
  for (const Case& c : cases) {
    std::string body;
    // Each line becomes one paragraph, which is what lets the loop below pair a line and a
    // paragraph by the same index.
    for (const Line& l : c.lines) body += tess::testing::p(l.text);
    Doc d = doc_of(body);
    std::vector<LevelledLine> lines;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const std::string_view kind = c.lines[i].kind;
      // These starting values are what the kind "-" means: no level, no style that names one, and
      // not movable.
      LevelledLine entry{d.paras[i], std::nullopt, false, false};
      if (kind != "-") {
        // Reads a single digit, so a kind is one letter followed by a level from 1 to 9.
        entry.level = kind[1] - '0';
        entry.style_names_level = kind[0] == 's';
        entry.movable = kind[0] == 'o';
      }
      lines.push_back(entry);
    }
    const std::unordered_map<const xmlNode*, int> moved = levels_by_typed_numbers(lines);
    std::vector<int> got;
    for (const ooxml::Paragraph& p : d.paras) {
      // The result holds just the lines that move, so a missing entry is turned into 0 to match
      // the expected vector.
      const auto it = moved.find(p.element());
      got.push_back(it == moved.end() ? 0 : it->second);
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

}  // namespace
}  // namespace tess::engine::reader
