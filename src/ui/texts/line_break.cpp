#include "ui/texts/line_break.hpp"

#include "core/unicode.hpp"

namespace tess::ui {

namespace {

// Characters that stand alone in a line: ideographs, kana, hangul, the CJK and full-width marks.
bool is_cjk(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool is_space(char32_t c) {
  return c == U' ' || c == U'\t';
}

// A piece no line break may enter: one CJK character or one run of other non-space characters
// (a Latin word with the marks around it), with the spaces before it as the text has them.
struct Unit {
  std::u32string text;
  bool cjk = false;
  std::u32string space_before;
};

std::vector<Unit> units_of(std::u32string_view s) {
  std::vector<Unit> out;
  std::u32string space;
  for (char32_t c : s) {
    if (is_space(c)) {
      space.push_back(c);
      continue;
    }
    const bool cjk = is_cjk(c);
    if (!cjk && space.empty() && !out.empty() && !out.back().cjk) {
      out.back().text.push_back(c);
      continue;
    }
    out.push_back(Unit{std::u32string(1, c), cjk, space});
    space.clear();
  }
  return out;
}

// Whether a line may end before `next` (after `prev`).
bool may_break(const Unit& prev, const Unit& next) {
  if (next.space_before.empty() && !prev.cjk && !next.cjk) return false;
  if (is_closing_mark(next.text.front())) return false;
  if (is_opening_mark(prev.text.back())) return false;
  return true;
}

void break_paragraph(std::u32string_view para, int width, const TextMeasure& measure,
                     std::vector<std::string>& lines) {
  const std::vector<Unit> units = units_of(para);
  if (units.empty()) {
    lines.emplace_back();
    return;
  }
  // Groups: runs of units with no allowed break inside; each keeps whether a space precedes it.
  struct Group {
    std::u32string text;
    std::u32string space_before;
  };
  std::vector<Group> groups;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (i == 0 || may_break(units[i - 1], units[i])) {
      groups.push_back(Group{units[i].text, units[i].space_before});
    } else {
      groups.back().text += units[i].space_before;
      groups.back().text += units[i].text;
    }
  }
  auto width_of = [&](const std::u32string& t) { return measure(core::u32_to_utf8(t)); };
  // An indent at the start of the paragraph stays with its first line.
  std::u32string line(para.substr(0, para.find_first_not_of(U" \t")));
  if (line.size() == para.size()) line.clear();
  bool first = true;
  for (const Group& g : groups) {
    if (first) {
      first = false;
      if (!line.empty()) {
        line += g.text;
        continue;
      }
    }
    if (!line.empty()) {
      std::u32string joined = line;
      joined += g.space_before;
      joined += g.text;
      if (width_of(joined) <= width) {
        line = std::move(joined);
        continue;
      }
      lines.push_back(core::u32_to_utf8(line));
      line.clear();
    }
    if (width_of(g.text) <= width) {
      line = g.text;
      continue;
    }
    // A word wider than the whole line: cut it where it overflows, as nothing else can help; a
    // path is cut after its last separator that fits, so that no folder or file name is split.
    for (char32_t c : g.text) {
      std::u32string longer = line;
      longer.push_back(c);
      if (!line.empty() && width_of(longer) > width) {
        const std::size_t sep = line.find_last_of(U"/\\");
        if (sep != std::u32string::npos && sep + 1 < line.size()) {
          lines.push_back(core::u32_to_utf8(line.substr(0, sep + 1)));
          line = longer.substr(sep + 1);
          continue;
        }
        lines.push_back(core::u32_to_utf8(line));
        line.assign(1, c);
      } else {
        line = std::move(longer);
      }
    }
  }
  lines.push_back(core::u32_to_utf8(line));
}

}  // namespace

bool has_cjk(std::string_view text) {
  for (char32_t c : core::utf8_to_u32(text))
    if (is_cjk(c)) return true;
  return false;
}

bool is_closing_mark(char32_t c) {
  switch (c) {
    case U')':
    case U']':
    case U'}':
    case U',':
    case U'.':
    case U';':
    case U':':
    case U'!':
    case U'?':
    case U'%':
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF09:
    case 0x3011:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3015:
    case 0x3009:
    case 0x3017:
    case 0xFF3D:
    case 0xFF5D:
    case 0x201D:
    case 0x2019:
    case 0x2026:
    case 0x00B7:
    case 0x30FB:
    case 0xFF05:
    case 0xFF5C:
      return true;
    default:
      return false;
  }
}

bool is_opening_mark(char32_t c) {
  switch (c) {
    case U'(':
    case U'[':
    case U'{':
    case 0xFF08:
    case 0x3010:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0x3014:
    case 0x3008:
    case 0x3016:
    case 0xFF3B:
    case 0xFF5B:
    case 0x201C:
    case 0x2018:
      return true;
    default:
      return false;
  }
}

std::vector<std::string> break_lines(std::string_view text, int width, const TextMeasure& measure) {
  std::vector<std::string> lines;
  const std::u32string all = core::utf8_to_u32(text);
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = all.find(U'\n', start);
    const std::u32string_view para(all.data() + start,
                                   (nl == std::u32string::npos ? all.size() : nl) - start);
    break_paragraph(para, width, measure, lines);
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string break_text(std::string_view text, int width, const TextMeasure& measure) {
  std::string out;
  for (const auto& line : break_lines(text, width, measure)) {
    out += line;
    out.push_back('\n');
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace tess::ui
