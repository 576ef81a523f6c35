/*
 * Reads the number that opens a heading or chapter line, and reduces front- and back-matter titles
 * to a form that can be looked up. The two number parsers strip the text, try the patterns of one
 * shared Forms in a fixed order, and hand the captured text to digits_value, roman_to_int or
 * cn_to_int; the first pattern that matches decides, even when its value is then refused. A regex
 * failure is absorbed as no number. For titles, may_be_matter_title is a cheap first test, and
 * is_matter_title expects what norm_matter_title returns.
 */
#include "engine/reader/format/section_numbers.hpp"

#include <algorithm>
#include <exception>
#include <limits>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/lead_char.hpp"

namespace tess::engine::reader {

namespace {

constexpr std::int64_t SATURATED = std::numeric_limits<std::int64_t>::max();

// A run of decimal digits (any script) as an integer, saturated at the int64 maximum.
std::int64_t digits_value(std::string_view digits) {
  // The patterns hand over nothing but digits, so a failed parse is taken as a number too large;
  // saturating keeps the heading numbered instead of losing it.
  if (auto v = core::py_parse_int(digits)) return *v;
  return SATURATED;
}

std::optional<int> ord_cn(std::string_view s) {
  for (const auto& [ch, value] : ORD_CN)
    if (ch == s) return value;
  return std::nullopt;
}

// Knows upper case only, so roman_to_int upper-cases first; 0 marks a character that is no Roman
// digit.
int roman_digit(char c) {
  switch (c) {
    case 'I':
      return 1;
    case 'V':
      return 5;
    case 'X':
      return 10;
    case 'L':
      return 50;
    case 'C':
      return 100;
    case 'D':
      return 500;
    case 'M':
      return 1000;
    default:
      return 0;
  }
}

struct Forms {
  // Chinese headings often set the title straight after the number ("1.2问题提出").
  core::Regex decimal{R"(^(\d+(?:\.\d+)*)\.?(?:\s+\S|(?=[\p{Han}\p{Hiragana}\p{Katakana}\p{Hangul}])))"};
  core::Regex word_number{R"((?i)^(?:chapter|section|part)\s+(\d+)\b)"};
  core::Regex word_roman{R"((?i)^(?:chapter|section|part)\s+([IVXLC]+)\b)"};
  // Tried before the letter form, so "I. Introduction" is 1 and not the ninth letter.
  core::Regex roman{R"(^([IVXLC]+)\.\s+\S)"};
  core::Regex letter{R"(^([A-Z])\.\s+\S)"};
  // The mark must follow the numeral at once: "一、" counts, an ordinary word such as "一般" does not.
  core::Regex chinese{R"(^([一二三四五六七八九十]+)[、.．])"};
  core::Regex chapter_cn{R"(^第\s*(?:(\d+)|([一二三四五六七八九十]+))\s*章)"};
  core::Regex chapter_word{R"((?i)^chapter\s+(?:(\d+)|([IVXLC]+))\b)"};
  core::Regex full_stop{R"(^\d+[.．](?!\d))"};
};

const Forms& forms() {
  static const Forms f;
  return f;
}

}  // namespace

bool is_matter_title(std::string_view normalized) {
  for (std::string_view t : MATTER_TITLES)
    if (t == normalized) return true;
  return false;
}

bool is_abstract_matter_title(std::string_view normalized) {
  return std::find(ABSTRACT_MATTER_TITLES.begin(), ABSTRACT_MATTER_TITLES.end(), normalized) !=
         ABSTRACT_MATTER_TITLES.end();
}

bool may_be_matter_title(std::string_view text) {
  static const std::size_t longest = [] {
    std::size_t n = 0;
    for (std::string_view t : MATTER_TITLES) n = std::max(n, core::cp_len(t));
    return n;
  }();
  // The dropped characters must include each one norm_matter_title removes, or a real title could
  // be ruled out. Colons inside the text are skipped here though norm_matter_title keeps them,
  // which can only turn a false into a true.
  return !keeps_more_than(core::py_strip(text), longest, {" ", ":", "："});
}

std::int64_t roman_to_int(std::optional<std::string_view> s) {
  std::string u = core::py_upper(core::py_strip(s.value_or("")));
  if (u.empty()) return 0;
  std::int64_t total = 0;
  int previous = 0;
  // From right to left, `previous` is the largest digit added so far and a smaller one is
  // subtracted: "XIV" gives 5, then 5 - 1 = 4, then 4 + 10 = 14.
  for (auto it = u.rbegin(); it != u.rend(); ++it) {
    int v = roman_digit(*it);
    if (v == 0) return 0;
    if (v < previous) {
      total -= v;
    } else {
      total += v;
      previous = v;
    }
  }
  return total;
}

std::optional<std::int64_t> cn_to_int(std::optional<std::string_view> s) {
  if (!s || s->empty()) return std::nullopt;
  constexpr std::string_view TEN = "十";
  if (*s == TEN) return 10;
  // The search is by bytes, yet the split falls between characters, as UTF-8 never holds one
  // character inside another. "二十三" has head 2 and tail 3, so 23; an empty head counts as one ten,
  // an empty tail as no ones.
  std::size_t at = s->find(TEN);
  if (at != std::string_view::npos) {
    std::string_view head = s->substr(0, at);
    std::string_view tail = s->substr(at + TEN.size());
    std::int64_t tens = head.empty() ? 1 : ord_cn(head).value_or(1);
    std::int64_t ones = tail.empty() ? 0 : ord_cn(tail).value_or(0);
    return tens * 10 + ones;
  }
  if (auto v = ord_cn(*s)) return *v;
  return std::nullopt;
}

std::optional<SectionNumber> parse_section_number(std::optional<std::string_view> text) {
  std::string t(core::py_strip(text.value_or("")));
  if (t.empty()) return std::nullopt;
  const Forms& f = forms();
  return core::absorb_or("a regex limit on hostile text: no numbering recognised", std::nullopt,
                         [&]() -> std::optional<SectionNumber> {
                           // The closing full stop lies outside the group, so "1. Problem" gives
                           // (1) with no empty piece, and "2.1.3 Results" gives (2, 1, 3).
                           if (auto m = f.decimal.match(t)) {
                             SectionNumber out;
                             for (const std::string& piece : core::py_split(*m->group(1), "."))
                               out.push_back(digits_value(piece));
                             return out;
                           }
                           if (auto m = f.word_number.match(t))
                             return SectionNumber{digits_value(*m->group(1))};
                           if (auto m = f.word_roman.match(t)) {
                             std::int64_t v = roman_to_int(*m->group(1));
                             if (v == 0) return std::nullopt;
                             return SectionNumber{v};
                           }
                           if (auto m = f.roman.match(t)) {
                             std::int64_t v = roman_to_int(*m->group(1));
                             if (v == 0) return std::nullopt;
                             return SectionNumber{v};
                           }
                           if (auto m = f.letter.match(t)) return SectionNumber{(*m->group(1))[0] - 'A' + 1};
                           if (auto m = f.chinese.match(t)) {
                             auto v = cn_to_int(*m->group(1));
                             if (!v || *v == 0) return std::nullopt;
                             return SectionNumber{*v};
                           }
                           return std::nullopt;
                         });
}

std::optional<std::int64_t> chapter_number(std::optional<std::string_view> text) {
  std::string t(core::py_strip(text.value_or("")));
  if (t.empty()) return std::nullopt;
  const Forms& f = forms();
  return core::absorb_or("a regex limit on hostile text: no chapter recognised", std::nullopt,
                         [&]() -> std::optional<std::int64_t> {
                           if (auto m = f.chapter_cn.match(t)) {
                             // Exactly one of the two groups is set, digits or numerals; "第十二章"
                             // takes the second and gives 12.
                             if (m->group(1)) return digits_value(*m->group(1));
                             auto v = cn_to_int(*m->group(2));
                             if (!v || *v == 0) return std::nullopt;
                             return v;
                           }
                           if (auto m = f.chapter_word.match(t)) {
                             if (m->group(1)) return digits_value(*m->group(1));
                             std::int64_t v = roman_to_int(*m->group(2));
                             if (v == 0) return std::nullopt;
                             return v;
                           }
                           return std::nullopt;
                         });
}

bool is_full_stop_number(std::optional<std::string_view> text) {
  std::string t(core::py_strip(text.value_or("")));
  return core::absorb_or("a regex limit on hostile text: no numbering recognised", false,
                         [&] { return forms().full_stop.match(t).has_value(); });
}

std::string norm_matter_title(std::optional<std::string_view> text) {
  std::string t = core::py_lower(core::py_strip(text.value_or("")));
  // Colons go before spaces do: "Contents :" loses its colon here and the blank before it in the
  // loop below.
  for (;;) {
    if (t.ends_with(":")) {
      t.pop_back();
    } else if (t.ends_with("：")) {
      // The full-width colon is several bytes long, so pop_back would leave a broken character.
      t.resize(t.size() - std::string_view("：").size());
    } else {
      break;
    }
  }
  std::string out;
  for (char c : t)
    if (c != ' ') out += c;
  return out;
}

}  // namespace tess::engine::reader
