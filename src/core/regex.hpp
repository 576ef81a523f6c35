// Python `re` patterns run by PCRE2 (UTF + UCP, JIT, match limits).
//
// Patterns are written in Python syntax; what PCRE2 reads differently is rewritten once at
// compile time: \Z, x{,n}, \uXXXX, \UXXXXXXXX, Python's \s set (which holds U+001C-001F)
// and the global flags (?aiLmsux) at the start. Compile each pattern once (a function-local
// static) and share it: matching is thread-safe. A match that runs past the match, depth
// or heap limit throws RegexLimitError instead of hanging.
//
// Known small differences: \S inside a character class ([\S,]) is PCRE2's; with ASCII |
// IGNORECASE non-ASCII letters still match across case; \w follows PCRE2 10.42 (letters,
// digits, "_"). Subject bytes that are not UTF-8 never match and never fail.
//
// Offsets are byte offsets into the UTF-8 subject; Match also gives code-point offsets.
// A Match refers to the subject it was found in: keep the subject alive while using it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"

namespace tess::core {

// A match ran past the regex engine's limits (catastrophic backtracking on hostile text).
TESS_DEFINE_ERROR(RegexLimitError, ValueError);

class Regex;
struct RegexImpl;

class Match {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // group(0) is the whole match; nullopt for a group that did not take part.
  // ValueError("no such group") for an unknown number or name.
  std::optional<std::string_view> group(std::size_t n = 0) const;
  std::optional<std::string_view> group(std::string_view name) const;
  // The group's text, or fallback when it did not take part.
  std::string group_or(std::size_t n, std::string_view fallback = {}) const;
  std::string group_or(std::string_view name, std::string_view fallback = {}) const;
  // groups(): every capture group (1..n).
  std::vector<std::optional<std::string_view>> groups() const;
  std::size_t group_count() const noexcept { return offsets_.size() / 2 - 1; }

  // Byte offsets; npos for a group that did not take part.
  std::size_t start(std::size_t n = 0) const;
  std::size_t end(std::size_t n = 0) const;
  std::size_t start(std::string_view name) const;
  std::size_t end(std::string_view name) const;
  // Code-point offsets (Python's m.start()/m.end()); npos for a group that did not take part.
  std::size_t cp_start(std::size_t n = 0) const;
  std::size_t cp_end(std::size_t n = 0) const;

  std::string_view subject() const noexcept { return subject_; }

 private:
  friend class Regex;
  Match(std::shared_ptr<const RegexImpl> re, std::string_view subject, std::vector<std::size_t> offsets)
      : re_(std::move(re)), subject_(subject), offsets_(std::move(offsets)) {}
  std::size_t index_of(std::string_view name) const;
  void check(std::size_t n) const;

  std::shared_ptr<const RegexImpl> re_;
  std::string_view subject_;
  std::vector<std::size_t> offsets_;  // start, end per group
};

class Regex {
 public:
  static constexpr int IGNORECASE = 1;
  static constexpr int MULTILINE = 2;
  static constexpr int DOTALL = 4;
  static constexpr int VERBOSE = 8;
  static constexpr int ASCII = 16;

  // ValueError on a pattern that does not compile (PCRE2's message and offset).
  explicit Regex(std::string_view pattern, int flags = 0);

  // re.search / re.match (anchored at pos) / re.fullmatch, from byte offset pos (a character
  // boundary). As in Python, ^ matches only at the real start, not at pos.
  std::optional<Match> search(std::string_view s, std::size_t pos = 0) const;
  std::optional<Match> match(std::string_view s, std::size_t pos = 0) const;
  std::optional<Match> fullmatch(std::string_view s, std::size_t pos = 0) const;
  // The subject must outlive the Match: temporaries are refused.
  std::optional<Match> search(const char* s, std::size_t pos = 0) const {
    return search(std::string_view(s), pos);
  }
  std::optional<Match> match(const char* s, std::size_t pos = 0) const {
    return match(std::string_view(s), pos);
  }
  std::optional<Match> fullmatch(const char* s, std::size_t pos = 0) const {
    return fullmatch(std::string_view(s), pos);
  }
  std::optional<Match> search(std::string&&, std::size_t = 0) const = delete;
  std::optional<Match> match(std::string&&, std::size_t = 0) const = delete;
  std::optional<Match> fullmatch(std::string&&, std::size_t = 0) const = delete;

  // Non-overlapping matches left to right with Python's empty-match rules (an empty match
  // may follow a non-empty one; after an empty match the next one may not be empty there).
  std::vector<Match> finditer(std::string_view s) const;
  std::vector<Match> finditer(const char* s) const { return finditer(std::string_view(s)); }
  std::vector<Match> finditer(std::string&&) const = delete;
  // re.findall for patterns with at most one group: the whole matches, or group 1 ("" when
  // it did not take part). Use finditer for several groups.
  std::vector<std::string> findall(std::string_view s) const;

  // re.sub with a Python template: \1..\99, \g<n>, \g<name>, \g<0>, \n \t \r \f \v \a \b
  // \\ and octal escapes; an unmatched group gives "". ValueError on a bad template
  // ("invalid group reference 2 at position 1", "bad escape \q at position 0").
  // count 0 replaces all.
  std::string sub(std::string_view repl, std::string_view s, int count = 0) const;
  std::string sub(const std::function<std::string(const Match&)>& repl, std::string_view s,
                  int count = 0) const;
  // (result, number of replacements), like re.subn.
  std::pair<std::string, int> subn(std::string_view repl, std::string_view s, int count = 0) const;

  // re.split: pieces between matches, captured groups in between ("" for a group that did
  // not take part, where Python gives None); maxsplit 0 splits at every match.
  std::vector<std::string> split(std::string_view s, int maxsplit = 0) const;

  std::size_t group_count() const noexcept;
  // The number of a named group, or Match::npos.
  std::size_t group_index(std::string_view name) const noexcept;
  const std::string& pattern() const noexcept;

  // bool(re.search(...)): usable on temporaries, since no Match escapes.
  bool contains_match(std::string_view s) const { return run(s, 0, 0).has_value(); }

 private:
  std::optional<Match> run(std::string_view s, std::size_t pos, unsigned options) const;
  std::shared_ptr<const RegexImpl> impl_;
};

// The PCRE2 form of a Python pattern; flags gains the global flags found at its start.
// Exposed for tests and diagnostics.
std::string translate_python_regex(std::string_view pattern, int& flags);

// re.escape: a backslash before each character special in a pattern.
std::string regex_escape(std::string_view s);

}  // namespace tess::core
