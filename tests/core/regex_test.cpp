/*
 * Checks that Regex gives the answers of Python's re on UTF-8 text, from single matches and groups
 * to substitution, splitting and escaping. A Python pattern is first rewritten by
 * translate_python_regex, which also moves inline flags into a flag word. The last tests use one
 * pattern many times, on long subjects and from several threads, because a pattern changes from
 * interpreted to compiled during its life and its answers and its match limit must not change with
 * it.
 */
#include "core/regex.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tess::core {
namespace {

// Selects the entry point a table row runs, so that one table can hold cases for all three.
enum class Op { Search, Match, FullMatch };

TEST(Regex, PythonPatternsMatchAsInPython) {
  struct Case {
    const char* pattern;
    int flags;
    const char* subject;
    // The choice matters for alternations: a|ab on "ab" would stop at "a" in a search, but a full
    // match has to go on to the second branch to reach the end.
    Op op;
    std::optional<std::string> found;
    // Counted in code points, not bytes: in the first row the character before "12" takes three
    // bytes, yet the match starts at 1. Rows that expect no match hold 0, 0, which is not
    // compared.
    std::size_t cp_start, cp_end;
  } cases[] = {
      {"(?<=\u7b2c)\\d+(?=\u7ae0)", 0, "\u7b2c12\u7ae0", Op::Search, "12", 1, 3},
      {"\\s+", 0,
       "a\x1c"
       "b",
       Op::Search, "\x1c", 1, 2},
      {"\\s+", 0, "a\u3000\u00a0b", Op::Search, "\u3000\u00a0", 1, 3},
      {"\\S+", 0,
       "\x1c\x1d"
       "ab",
       Op::Search, "ab", 2, 4},
      {"[\\s,]+", 0, "a\x1f,b", Op::Search, "\x1f,", 1, 3},
      {"x{,2}y", 0, "xxy", Op::Match, "xxy", 0, 3},
      {"x{,}y", 0, "xxxy", Op::Match, "xxxy", 0, 4},
      {"a\\Z", 0, "a\n", Op::Search, std::nullopt, 0, 0},
      {"a$", 0, "a\n", Op::Search, "a", 0, 1},
      {"\\u4e00+", 0, "\u4e00\u4e00x", Op::Search, "\u4e00\u4e00", 0, 2},
      {"\\U0001F600", 0, "x\U0001F600", Op::Search, "\U0001F600", 1, 2},
      {"[\\u2013\\u2014-]", 0, "a\u2013b", Op::Search, "\u2013", 1, 2},
      {"\\w+", 0, "\u4e2d\u6587abc_1 x", Op::Search, "\u4e2d\u6587abc_1", 0, 7},
      {"\\d+", 0, "x\uff12\u06634", Op::Search, "\uff12\u06634", 1, 4},
      {"\\bcaf\u00e9\\b", 0, "un caf\u00e9 noir", Op::Search, "caf\u00e9", 3, 7},
      {"(?i)\u00df", 0, "SS", Op::Search, std::nullopt, 0, 0},
      {"abc", Regex::IGNORECASE, "xABC", Op::Search, "ABC", 1, 4},
      {"^b", Regex::MULTILINE, "a\nb", Op::Search, "b", 2, 3},
      {"a.b", Regex::DOTALL, "a\nb", Op::Search, "a\nb", 0, 3},
      {"a.b", 0, "a\nb", Op::Search, std::nullopt, 0, 0},
      {"(?x) a  # comment [ with bracket\n       b", 0, "ab", Op::Search, "ab", 0, 2},
      {"a b # c", Regex::VERBOSE, "ab", Op::Search, "ab", 0, 2},
      {"[a-z]+", Regex::IGNORECASE, "\u017fK", Op::FullMatch, "\u017fK", 0, 2},
      {"\\d", Regex::ASCII, "\u0663", Op::Search, std::nullopt, 0, 0},
      {"[]a]+", 0, "a]a", Op::Search, "a]a", 0, 3},
      {"[^]a]+", 0, "a]bc", Op::Search, "bc", 2, 4},
      {"a|ab", 0, "ab", Op::FullMatch, "ab", 0, 2},
      {"b", 0, "ab", Op::Match, std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    Regex re(c.pattern, c.flags);
    std::string subject = c.subject;
    std::optional<Match> m = c.op == Op::Search  ? re.search(subject)
                             : c.op == Op::Match ? re.match(subject)
                                                 : re.fullmatch(subject);
    // This has to be an ASSERT: if the two disagreed, going on would dereference an empty optional
    // below.
    ASSERT_EQ(m.has_value(), c.found.has_value()) << c.pattern;
    if (!m) continue;
    EXPECT_EQ(*m->group(0), *c.found) << c.pattern;
    EXPECT_EQ(m->cp_start(), c.cp_start) << c.pattern;
    EXPECT_EQ(m->cp_end(), c.cp_end) << c.pattern;
  }
}

TEST(Regex, CaseInsensitiveSigmaFindsAllForms) {
  Regex re("(?i)\u03c3");
  // The small sigma of the pattern finds the capital and the word-final form, and skips the alpha
  // between them.
  EXPECT_EQ(re.findall("\u03a3\u0391\u03c2"), (std::vector<std::string>{"\u03a3", "\u03c2"}));
}

TEST(Regex, GroupsByNumberAndName) {
  // Groups are numbered by their opening parenthesis: 1 is the year, 2 the optional part with its
  // hyphen, 3 the month inside it. In "in 2024 ok" groups 2 and 3 take no part.
  Regex re("(?P<year>\\d{4})(-(?P<month>\\d\\d))?");
  std::string s = "in 2024 ok";
  auto m = re.search(s);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group("year"), "2024");
  // A group that took no part gives nullopt, which differs from a group that matched empty text;
  // its offsets are npos.
  EXPECT_EQ(m->group("month"), std::nullopt);
  EXPECT_EQ(m->group(2), std::nullopt);
  EXPECT_EQ(m->group_or("month", "01"), "01");
  EXPECT_EQ(m->start(), 3u);
  EXPECT_EQ(m->end("year"), 7u);
  EXPECT_EQ(m->start(2), Match::npos);
  EXPECT_EQ(m->cp_start(2), Match::npos);
  // Group 0, the whole match, is not counted, so 3 is the highest valid number and 4 throws.
  EXPECT_EQ(m->group_count(), 3u);
  EXPECT_EQ(re.group_index("month"), 3u);
  // Looking up the index of an unknown name reports npos, whereas asking the match for that name
  // throws.
  EXPECT_EQ(re.group_index("day"), Match::npos);
  EXPECT_THROW(m->group(4), ValueError);
  EXPECT_THROW(m->group("day"), ValueError);
  EXPECT_EQ(m->groups().size(), 3u);
  // match() is anchored at pos, and ^ does not match there.
  EXPECT_TRUE(re.match(s, 3));
  EXPECT_FALSE(Regex("^2").match(s, 3));
  // The start position does not cut the subject: a lookbehind still sees the "in " that lies
  // before position 3.
  EXPECT_TRUE(Regex("(?<=in )2").match(s, 3));
}

TEST(Regex, EmptyMatchesFollowPython) {
  // re.sub('x*', '-', 'abxd') == '-a-b--d-'
  EXPECT_EQ(Regex("x*").sub("-", "abxd"), "-a-b--d-");
  // re.findall(r'\b|a', 'a b') == ['', 'a', '', '', '']
  EXPECT_EQ(Regex("\\b|a").findall("a b"), (std::vector<std::string>{"", "a", "", "", ""}));
  // [m.span() for m in re.finditer(r'\d*', 'a12b')] == [(0, 0), (1, 3), (3, 3), (4, 4)]
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const auto& m : Regex("\\d*").finditer("a12b")) spans.emplace_back(m.start(), m.end());
  // An empty match may touch the end of the one before it: after "12" ends at 3, the empty match
  // at 3 still counts, and another follows at the end of the text.
  EXPECT_EQ(spans, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {1, 3}, {3, 3}, {4, 4}}));
  // Empty matches advance by a whole code point.
  EXPECT_EQ(Regex("").sub("|", "\u4e2d\u6587"), "|\u4e2d|\u6587|");
}

TEST(Regex, SubExpandsPythonTemplates) {
  // re.sub(r'(\w+) (?P<second>\w+)', r'\g<second>-\1-\g<0>\n\&', 'ab cd') == 'cd-ab-ab cd\n\\&'
  EXPECT_EQ(Regex("(\\w+) (?P<second>\\w+)").sub("\\g<second>-\\1-\\g<0>\\n\\&", "ab cd"),
            "cd-ab-ab cd\n\\&");
  // For the match of b, group 1 took no part and expands to nothing, which leaves "[]".
  EXPECT_EQ(Regex("(a)|b").sub("[\\1]", "ab"), "[a][]");
  // \101 is octal for 65, the letter A, and \0 is a NUL byte. The expected string needs its
  // explicit length, as the literal would otherwise end at the NUL.
  EXPECT_EQ(Regex("a").sub("\\101\\0", "a"), std::string("A\0", 2));
  EXPECT_EQ(Regex("a").sub("x", "aaa", 2), "xxa");
  EXPECT_EQ(Regex("a").subn("x", "aaa").second, 3);
  // A callable replacement receives the match, and its result goes in place of the matched text.
  EXPECT_EQ(Regex("\\d+").sub([](const Match& m) { return "<" + std::string(*m.group()) + ">"; }, "a1b22"),
            "a<1>b<22>");
  try {
    Regex("a").sub("\\2", "a");
    FAIL();
  } catch (const ValueError& e) {
    // Positions count within the template: a bad group number is reported at its digit, a bad
    // escape at its backslash.
    EXPECT_STREQ(e.what(), "invalid group reference 2 at position 1");
  }
  try {
    Regex("a").sub("\\q", "a");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "bad escape \\q at position 0");
  }
  EXPECT_THROW(Regex("a").sub("\\g<nope>", "a"), ValueError);
}

TEST(Regex, SplitFollowsPython) {
  using V = std::vector<std::string>;
  // Empty matches split too: \b matches at 0, 1, 2 and 3, and four cuts leave five pieces, the
  // outer two empty.
  EXPECT_EQ(Regex("\\b").split("a b"), (V{"", "a", " ", "b", ""}));
  // re.split(r'(,)|;', 'a,b;c') == ['a', ',', 'b', None, 'c']  (None -> "")
  EXPECT_EQ(Regex("(,)|;").split("a,b;c"), (V{"a", ",", "b", "", "c"}));
  EXPECT_EQ(Regex(",").split("a,b,c", 1), (V{"a", "b,c"}));
  // An empty subject gives one empty piece, not an empty list.
  EXPECT_EQ(Regex(",").split(""), (V{""}));
}

TEST(Regex, TranslationAndEscape) {
  int flags = 0;
  EXPECT_EQ(translate_python_regex("(?im)a\\Z", flags), "a\\z");
  EXPECT_EQ(flags, Regex::IGNORECASE | Regex::MULTILINE);
  // The flag word is both input and output, so without this reset the two flags found above would
  // carry into the next call.
  flags = 0;
  EXPECT_EQ(translate_python_regex("\\u00a0{,3}[\\u2013]", flags), "\\x{00a0}{0,3}[\\x{2013}]");
  flags = Regex::ASCII;
  // ASCII goes in through the flag word here, and \s then passes through unchanged.
  EXPECT_EQ(translate_python_regex("\\s", flags), "\\s");
  // re.escape('a.b*c d-e#f\t中')
  EXPECT_EQ(regex_escape("a.b*c d-e#f\t\u4e2d"), "a\\.b\\*c\\ d\\-e\\#f\\\t\u4e2d");
  // Round trip: the escaped text, used as a pattern, has to match the original text in full.
  EXPECT_TRUE(Regex(regex_escape("1+1=2 (?)")).fullmatch("1+1=2 (?)"));
}

TEST(Regex, ErrorsAndLimits) {
  EXPECT_THROW(Regex("(a"), ValueError);
  EXPECT_THROW(Regex("\\u12"), ValueError);
  // Catastrophic backtracking stops at the match limit instead of running for seconds.
  Regex evil("(a+)+$");
  // The 28 letters alone can be cut into runs in 2^27 = 134217728 ways, and the final "!" makes
  // them all fail at $.
  std::string subject = std::string(28, 'a') + "!";
  EXPECT_THROW(evil.search(subject), RegexLimitError);
  // Invalid UTF-8 in the subject never matches but does not fail.
  std::string bad =
      "a\xff"
      "b";
  auto m = Regex("b").search(bad);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->start(), 2u);
  EXPECT_TRUE(Regex("x").contains_match(std::string("yxz")));
}

// A pattern answers alike while it is interpreted (its first uses, short subjects) and once it runs as
// machine code (after many uses, or at once for a long subject), for each way of matching.
TEST(Regex, AnswersAlikeBeforeAndAfterItIsCompiled) {
  struct Case {
    Op op;
    const char* subject;
    // An offset into the unpadded subject. Starting at 5 in "xx ab12 ab3" is already past the
    // first "ab", so the search finds "ab3".
    std::size_t pos;
    std::optional<std::string> found;
  } cases[] = {
      {Op::Search, "xx ab12 ab3", 0, "ab12"},    {Op::Search, "xx ab12 ab3", 5, "ab3"},
      {Op::Match, "ab12 x", 0, "ab12"},          {Op::Match, "x ab12", 0, std::nullopt},
      {Op::Match, "x ab12", 2, "ab12"},          {Op::FullMatch, "ab12", 0, "ab12"},
      {Op::FullMatch, "ab12 ", 0, std::nullopt}, {Op::FullMatch, "x ab12", 2, "ab12"},
  };
  // No branch of the pattern can match a space, so the padding lengthens the subject without
  // adding a hit. The offset below is shifted by the same 300, which keeps both variants reading
  // the same text.
  const std::string pad(300, ' ');
  for (const Case& c : cases) {
    for (bool long_subject : {false, true}) {
      // A fresh pattern per case, so that each way of matching starts interpreted.
      const Regex re("(a)(b)(\\d+)|(z)");
      std::string subject = long_subject ? pad + c.subject : std::string(c.subject);
      const std::size_t pos = long_subject ? c.pos + pad.size() : c.pos;
      for (int use = 0; use < 200; ++use) {
        // Adds the subject, its length class and the use count to a failure, which shows at what
        // point in the pattern's life the answers began to differ.
        SCOPED_TRACE(std::string(c.subject) + (long_subject ? " (long)" : "") + " use " +
                     std::to_string(use));
        auto m = c.op == Op::Search  ? re.search(subject, pos)
                 : c.op == Op::Match ? re.match(subject, pos)
                                     : re.fullmatch(subject, pos);
        ASSERT_EQ(m.has_value(), c.found.has_value());
        if (!m) continue;
        // Fullmatch from pos of a long subject holds the text from pos, a match or search the first hit.
        ASSERT_EQ(std::string(*m->group(0)), *c.found);
        ASSERT_EQ(m->group(1).value_or("-"), "a");
        ASSERT_FALSE(m->group(4).has_value());
        // The branch with z is not taken in these subjects, so its group has to stay unset on the
        // last use as on the first.
        ASSERT_EQ(m->end(4), Match::npos);
      }
    }
  }
}

// Matches of patterns with many groups leave nothing behind for a pattern with fewer, and a pattern used
// from several threads at once, across its compilation, answers right in each.
TEST(Regex, MatchesShareNothingAcrossPatternsAndThreads) {
  const Regex many("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)(p)(q)(r)(s)(t)");
  const Regex few("(x)|(y)");
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(many.search("abcdefghijklmnopqrst"));
    auto m = few.search("y");
    ASSERT_TRUE(m);
    // The match just before set group 1 to "a"; a leftover of it would show here, because "y" goes
    // through the second branch.
    ASSERT_FALSE(m->group(1).has_value());
    ASSERT_EQ(m->group(2).value_or(""), "y");
  }
  const Regex shared("^(\\w+) (\\d+)$");
  std::vector<std::thread> threads;
  // One slot per thread, sized before the threads start. They write to different elements and the
  // vector is not resized, so no lock is needed, and the counts are read after the joins.
  std::vector<int> right(4, 0);
  // The lambda takes t by copy because this loop changes it while threads run. What it takes by
  // reference outlives the joins.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      const std::string subject = "word" + std::to_string(t) + " " + std::to_string(t * 7);
      const std::string other = "- " + subject;
      for (int i = 0; i < 500; ++i) {
        auto m = shared.fullmatch(subject);
        // A round counts when both answers are right: the full match yields this thread's own
        // number, and the text with "- " in front is refused by the anchored pattern.
        if (m && m->group_or(2) == std::to_string(t * 7) && !shared.match(other)) ++right[t];
      }
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(right[t], 500) << t;
}

// The match limit holds whether the pattern is still interpreted or already compiled.
TEST(Regex, LimitHoldsBeforeAndAfterCompilation) {
  const Regex evil("(a+)+$");
  const std::string subject = std::string(28, 'a') + "!";
  const std::string fine = "aaa";
  // These easy matches use the pattern often enough to have it compiled before the costly subject
  // arrives; the pattern named fresh meets that subject on its first use.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(evil.search(fine)) << i;
  EXPECT_THROW(evil.search(subject), RegexLimitError);
  const Regex fresh("(a+)+$");
  EXPECT_THROW(fresh.search(subject), RegexLimitError);
  EXPECT_THROW(fresh.match(subject), RegexLimitError);
}

}  // namespace
}  // namespace tess::core
