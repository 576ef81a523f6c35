#include "engine/reader/front/style_observations.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/regex.hpp"
#include "core/unicode.hpp"

#include "front_fixture.hpp"

namespace tess::engine::reader {
namespace {

using namespace tess::testing;
using test::aligned;
using test::load_body;
using test::para_xml;
using test::pstyle;
using test::style_ref;

std::string styles() {
  return test::normal_and_heading1() +
         pstyle("Heading2", "heading 2", "<w:pPr><w:outlineLvl w:val=\"1\"/></w:pPr>") +
         pstyle("LeftNormal", "Left Normal", "<w:pPr><w:jc w:val=\"left\"/></w:pPr>");
}

MlaApaObservations extras(const std::string& body) {
  auto l = load_body(body, styles());
  return sample_mla_apa_extras(*l.doc);
}

MlaTitleSample title(const std::string& body) {
  auto l = load_body(body, styles());
  return sample_mla_title(*l.doc);
}

std::string fill(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += p("text " + std::to_string(i));
  return out;
}

TEST(MlaApa, TitleRepeat) {
  EXPECT_TRUE(extras(p("My Paper") + fill(5) + p("MY \t PAPER")).body_title_repeat);
  EXPECT_FALSE(extras(p("My Paper") + fill(4) + p("MY PAPER")).body_title_repeat);
  std::string blanks;
  for (int i = 0; i < 12; ++i) blanks += p("");
  EXPECT_FALSE(
      extras(blanks + p("Late") + fill(6) + p("Late")).body_title_repeat);  // no title in the first 12
  // The title's own paragraph is never its own repeat.
  EXPECT_FALSE(extras(fill(7) + p("Only once")).body_title_repeat);
}

TEST(MlaApa, NormalizedTextFoldsWhiteSpaceAsTheRegexDoes) {
  // ASCII texts take a plain scan; the others the Unicode \s. Both must fold alike.
  const std::pair<std::string, std::string> cases[] = {
      {"  My \t PAPER \n", "my paper"},
      {"a\r\n\x0b\x0c b", "a b"},
      {"", ""},
      {"\t\n", ""},
      {"Author\xc2\xa0\xc2\xa0Note", "author note"},                              // no-break spaces fold too
      {"\xe8\xae\xba\xe6\x96\x87 \xe3\x80\x80 A", "\xe8\xae\xba\xe6\x96\x87 a"},  // ideographic space
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(normalized_text(in), want) << in;
  // Every ASCII character between two words, alone and repeated, folds as the regex folds it.
  const core::Regex ws(R"(\s+)");
  for (int c = 1; c < 0x80; ++c)
    for (int times : {1, 3}) {
      const std::string in =
          "Ab" + std::string(static_cast<std::size_t>(times), static_cast<char>(c)) + "Cd ";
      EXPECT_EQ(normalized_text(in), ws.sub(" ", core::py_lower(core::py_strip(in)))) << "character " << c;
    }
}

// The beginning is folded on its own for ASCII texts and cut from the whole fold for the others: both must
// give the whole fold's first characters, wherever white space, a wide character or the text's end falls.
TEST(MlaApa, NormalizedBeginningAgreesWithTheWholeFold) {
  const std::string x63(63, 'X');
  const std::vector<std::string> cases{
      "",
      "  \t ",
      "Author Note",
      "  Author \t\n Note: the first",
      "Author" + std::string(60, ' ') + "note and more",  // a run of white space across the cut
      std::string(100, ' ') + "Late Start",               // leading white space is not counted
      x63 + "Y",                                          // exactly the limit
      x63 + "YZ",                                         // one past it
      x63 + " Z",                                         // a space just at the cut
      x63 + "    ",                                       // trailing space at the cut
      x63 + "\u00c4" + "more",                            // a two-byte character cut at the boundary
      std::string(62, 'x') + "\u4e2d\u6587 tail",         // three-byte characters across it
      "\u00c4" + x63 + "tail",                            // wide from the start
      x63 + "X \u00a0 tail",                              // a no-break space just past the cut
      std::string(63, 'a') + "\u03a3 x",                  // a capital sigma at the cut
      "\u0130" + std::string(70, 'i'),                    // lowering that makes two characters of one
      "\u00a0\u3000Author Note",                          // wide white space in front
  };
  for (const std::string& text : cases) {
    const std::string whole = normalized_text(text);
    EXPECT_EQ(normalized_beginning(text), std::string(core::cp_prefix(whole, NORMALIZED_BEGINNING_CHARS)))
        << text;
  }
  EXPECT_EQ(normalized_beginning("  AUTHOR   NOTE  "), "author note");
}

TEST(MlaApa, NumberedHeadings) {
  // Bold, sized styled headings: the structural map keeps them as hand-made heading shapes.
  const auto h = [](std::string_view text) {
    return para_xml(style_ref("Heading2"), run(text, "<w:b/><w:sz w:val=\"28\"/>"));
  };
  const std::string heads = h("2.1 Methods") + h("Methods") + h("IV. Results") + h("A) Design") +
                            h("2019 in review") + h("Aim of the study") +
                            h(std::string("1 ") + std::string(78, 'x'));
  MlaApaObservations o = extras(heads);
  std::vector<std::string> texts;
  for (const auto& n : o.numbered_body_heads) texts.push_back(n.text);
  // The structural map levels these styled headings by their numbering.
  EXPECT_EQ(texts, (std::vector<std::string>{"2.1 Methods", "IV. Results", "A) Design", "2019 in review",
                                             "1 " + std::string(48, 'x')}))
      << "map entries: " << o.numbered_body_heads.size();
}

TEST(MlaApa, AuthorNote) {
  const std::string sup = "<w:vertAlign w:val=\"superscript\"/>";
  MlaApaObservations o =
      extras(fill(3) + p("Author Note") + "<w:p>" + run("1", sup) + run(" Jane") + "</w:p>");
  EXPECT_EQ(o.author_note_index, 3);
  EXPECT_EQ(o.author_note_has_superscript, true);
  o = extras(p("AUTHOR NOTES:") + p("plain") + "<w:p>" + run("1", sup) + "</w:p>");
  EXPECT_EQ(o.author_note_index, 0);
  EXPECT_EQ(o.author_note_has_superscript, false);
  o = extras(fill(3));
  EXPECT_EQ(o.author_note_index, std::nullopt);
  EXPECT_EQ(o.author_note_has_superscript, std::nullopt);
}

TEST(Mla, FirstPageBlockAndTitle) {
  const std::string block = aligned("left", "Jane Doe") + aligned("left", "Professor Roe") +
                            aligned("left", "English 101") + p("") + aligned("left", "1 May 2024");
  {
    auto centred = aligned("center", "A Title", "<w:b w:val=\"0\"/>");
    MlaApaObservations o = extras(block + centred + aligned("left", "Body"));
    EXPECT_EQ(o.first_page_left_texts,
              (std::vector<std::string>{"Jane Doe", "Professor Roe", "English 101", "1 May 2024"}));
    MlaTitleSample t = title(block + centred);
    EXPECT_EQ(t.index, 5);
    EXPECT_EQ(t.alignment, "center");
    EXPECT_EQ(t.bold, false);
    EXPECT_EQ(t.italic, std::nullopt);
    EXPECT_TRUE(t.certain);
  }
  {
    // Lines left-aligned by their style or by nothing at all belong to the block; so does a justified line
    // that fits on one line (it prints flush left).
    const std::string by_style =
        para_xml(style_ref("LeftNormal"), run("Jane Doe")) + p("Roe") + aligned("both", "English 101");
    EXPECT_EQ(extras(by_style).first_page_left_texts,
              (std::vector<std::string>{"Jane Doe", "Roe", "English 101"}));
    MlaTitleSample t = title(by_style + aligned("center", "Title"));
    EXPECT_EQ(t.index, 3);
    EXPECT_EQ(t.alignment, "center");
    EXPECT_TRUE(t.certain);
    // A line of running text without an alignment of its own ends the block and is no certain title.
    const std::string body(200, 'x');
    MlaTitleSample running = title(p("Jane Doe") + p(body) + aligned("center", "Title"));
    EXPECT_EQ(running.index, 1);
    EXPECT_EQ(running.alignment, "left");
    EXPECT_FALSE(running.certain);
    EXPECT_EQ(title(p("Jane Doe") + aligned("both", body)).alignment, "both");
  }
  // A justified one-line title prints flush left like the block: no title is located.
  EXPECT_EQ(title(block + aligned("both", "Title")).index, std::nullopt);
  EXPECT_EQ(title(block + aligned("right", "Title")).alignment, "right");
  // "start" is the bidirectional name of left: such a line belongs to the block.
  MlaTitleSample after_start = title(aligned("start", "Jane Doe") + aligned("center", "Title"));
  EXPECT_EQ(after_start.index, 1);
  EXPECT_TRUE(after_start.certain);
  EXPECT_EQ(title(block).index, std::nullopt);
  EXPECT_EQ(title("").index, std::nullopt);
  MlaTitleSample linked =
      title(block + para_xml("<w:jc w:val=\"center\"/>", "<w:hyperlink>" + run("Linked") + "</w:hyperlink>"));
  EXPECT_EQ(linked.index, 5);
  EXPECT_EQ(linked.bold, std::nullopt);
  // The walk stops at the first non-blank paragraph that does not read as flush left.
  EXPECT_EQ(
      extras(aligned("left", "a") + aligned("center", "b") + aligned("left", "c")).first_page_left_texts,
      (std::vector<std::string>{"a"}));
}

TEST(Mla, TitleIsCertainOnlyUnderAHeadingBlockOnPageOne) {
  const std::string bold_title = aligned("center", "A Title", "<w:b/>");
  const std::string block = aligned("left", "Jane Doe") + aligned("left", "Professor Roe") +
                            aligned("left", "English 101") + aligned("left", "1 May 2024");
  auto left_lines = [](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += aligned("left", "Line " + std::to_string(i));
    return out;
  };
  const std::string page_break = para_xml("", "<w:r><w:br w:type=\"page\"/></w:r>");
  const std::string break_before = para_xml("<w:pageBreakBefore/><w:jc w:val=\"center\"/>", run("A Title"));
  const std::string new_page_section = section_break("<w:pgSz w:w=\"12240\" w:h=\"15840\"/>");
  struct Case {
    const char* what;
    std::string body;
    int index;
    bool certain;
  };
  const Case cases[] = {
      {"under the heading block", block + p("") + bold_title, 5, true},
      {"under one line", aligned("left", "Jane Doe") + bold_title, 1, true},
      {"under ten lines", left_lines(10) + bold_title, 10, true},
      // A cover's university line: nothing above it, and the next centred line as bold as it.
      {"first line of the paper", p("") + bold_title + aligned("center", "Opening Report", "<w:b/>"), 1,
       false},
      {"under more lines than a heading block holds", left_lines(11) + bold_title, 11, false},
      {"after a page break", block + page_break + bold_title, 5, false},
      {"starting its own page", block + break_before, 4, false},
      {"after a section that ends its page", aligned("left", "Jane Doe") + new_page_section + bold_title, 2,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MlaTitleSample t = title(c.body);
    EXPECT_EQ(t.index, c.index);
    EXPECT_EQ(t.alignment, "center");
    EXPECT_EQ(t.certain, c.certain);
  }
  // A break before the first line opens the paper and moves nothing off page 1.
  EXPECT_TRUE(
      title(para_xml("<w:pageBreakBefore/><w:jc w:val=\"left\"/>", run("Jane Doe")) + bold_title).certain);
}

TEST(Mla, ProfileFields) {
  auto l = load_body(aligned("left", "Jane") + aligned("center", "Title"), styles());
  DocumentProfile prof;
  sample_mla_apa(*l.doc, prof);
  EXPECT_EQ(prof.mla_apa.first_page_left_texts, (std::vector<std::string>{"Jane"}));
  EXPECT_EQ(prof.mla_title.index, 1);
  EXPECT_TRUE(prof.mla_title.certain);
}

}  // namespace
}  // namespace tess::engine::reader
