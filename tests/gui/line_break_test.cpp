// Breaking interface texts into lines: Chinese may break between characters, never before a
// closing mark or after an opening one, Latin words stay whole. Measured here with a fixed
// advance per character (10 for Latin, 20 for CJK), so every case shows its exact lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "ui/texts/line_break.hpp"

namespace tess::gui_test {
namespace {

using ui::break_lines;
using ui::break_text;

int fake_width(std::string_view s) {
  int w = 0;
  for (char32_t c : core::utf8_to_u32(s)) w += c >= 0x2E80 ? 20 : 10;
  return w;
}

struct Case {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

TEST(LineBreak, BreaksByTheRulesOfEachScript) {
  const std::vector<Case> cases = {
      {"latin at spaces", "Select your document here", 120, {"Select your", "document", "here"}},
      {"fits on one line", "Check", 100, {"Check"}},
      // 分析论文的格式问题。 : the full stop never opens a line, its character goes down with it.
      {"full stop keeps its character", "分析论文的格式问题。", 180, {"分析论文的格式问", "题。"}},
      {"comma keeps its character", "选择论文，检查格式", 100, {"选择论文，", "检查格式"}},
      // An opening bracket never ends a line; a Latin word inside brackets stays whole.
      {"brackets around a Latin word", "使用格式（MLA）检查", 140, {"使用格式", "（MLA）检查"}},
      {"hyphenated word whole", "页码位置为bottom-center即可", 150, {"页码位置为", "bottom-center即", "可"}},
      // The marks keep the character next to them: neither “ ends a line nor ” starts one.
      {"quotes stay with their text", "点击“修正”即可", 70, {"点击“修", "正”即可"}},
      {"latin word wider than the line is cut", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
      // A path wider than the line is cut after a separator, never inside a folder's or file's name.
      {"path cut after a separator", "/tmp/run/fixed-en.docx", 140, {"/tmp/run/", "fixed-en.docx"}},
      {"path after a line break",
       "Saved:\n/home/student/theses/fixed-en.docx",
       200,
       {"Saved:", "/home/student/", "theses/fixed-en.docx"}},
      {"windows path", "C:\\Users\\student\\fixed.docx", 140, {"C:\\Users\\", "student\\", "fixed.docx"}},
      {"line breaks of the text stay", "第一行\n第二行", 200, {"第一行", "第二行"}},
      {"an indent stays with its first line", "  \u00B7 Body text set", 100, {"  \u00B7 Body", "text set"}},
      {"empty text", "", 100, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = break_lines(c.text, c.width, fake_width);
    EXPECT_EQ(lines, c.lines);
    for (const auto& line : lines) {
      const std::u32string u = core::utf8_to_u32(line);
      if (u.empty()) continue;
      if (c.width >= 60) {
        EXPECT_LE(fake_width(line), c.width) << line;
      }
      EXPECT_FALSE(&line != &lines.front() && ui::is_closing_mark(u.front())) << line;
      EXPECT_FALSE(&line != &lines.back() && ui::is_opening_mark(u.back())) << line;
    }
  }
  EXPECT_EQ(break_text("分析论文的格式问题。", 180, fake_width), "分析论文的格式问\n题。");
}

}  // namespace
}  // namespace tess::gui_test
