// Runs Python-style regular expressions on PCRE2. The Regex constructor translates and compiles a
// pattern and stores the result with its groups in a RegexImpl, which is handed to each Match too.
// Searching, matching and iterating go through Regex::run, which chooses between interpreter and
// machine code, uses the calling thread's context and match block, and copies the offsets into a
// Match; findall, sub, subn and split loop over finditer. Offsets count bytes unless a cp_ method
// converts them. The macro must stand before pcre2.h, which derives its function names from it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "core/regex.hpp"

#include <pcre2.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "core/unicode.hpp"

namespace tess::core {

// Python's str.isspace() set as PCRE2 class members (PCRE2's UCP \s lacks U+001C-001F and
// holds U+180E).
constexpr std::string_view PY_SPACE_MEMBERS =
    "\\x{9}-\\x{d}\\x{1c}-\\x{20}\\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{"
    "205f}"
    "\\x{3000}";

// Compiling a pattern to machine code costs as much as a few hundred interpreted matches of a line, and most
// patterns match a handful of lines in a run: each way of matching (search, anchored at the start, anchored
// at both ends) is compiled the first time it meets a long subject, or once its interpreted matches have read
// a few kilobytes. The interpreter then matches only short subjects, where both give the same answers under
// the same limits.
struct RegexImpl {
  std::string pattern;
  // Kept together with options because compiled_for compiles the pattern again, from the same
  // text, for the anchored ways.
  std::string translated;
  uint32_t options = 0;
  // The interpreter's form, shared by the threads. It gets no machine code itself: compiled_for
  // works on a copy or a new compile, so matches already running on it are not disturbed.
  pcre2_code* code = nullptr;
  std::size_t groups = 0;
  std::unordered_map<std::string, std::size_t> names;
  struct Compiled {
    std::atomic<std::size_t> interpreted{0};  // bytes of subject matched so far, and a toll per match
    // Stays null until compiling has finished, and for good when machine code cannot be had.
    std::atomic<pcre2_code*> code{nullptr};
    std::once_flag once;
  };
  // search, match, fullmatch
  mutable std::array<Compiled, 3> compiled;
  // Slots that were not compiled hold null, which pcre2_code_free accepts.
  ~RegexImpl() {
    for (Compiled& c : compiled) pcre2_code_free(c.code.load());
    pcre2_code_free(code);
  }
};

namespace {

// These limits stop a pattern that backtracks without end; run turns the resulting error codes
// into RegexLimitError.
constexpr uint32_t MATCH_LIMIT = 1'000'000;
constexpr uint32_t DEPTH_LIMIT = 10'000;
// PCRE2 takes this limit in KiB, so it comes to 64 MiB.
constexpr uint32_t HEAP_LIMIT_KIB = 64 * 1024;
// Past these a way of matching is compiled to machine code (see RegexImpl): the bytes its interpreted
// matches may read in all, each match counted a toll more for its setting up, and the longest subject the
// interpreter is given.
constexpr std::size_t INTERPRETED_BUDGET = 4096;
// Makes empty and tiny subjects count as well: on empty ones the total reaches 4096 after 256
// matches, and the next match asks for machine code.
constexpr std::size_t INTERPRETED_TOLL = 16;
constexpr std::size_t INTERPRETED_SUBJECT_BYTES = 256;

// One match context and JIT stack per thread, so that shared patterns match concurrently.
struct ThreadMatchContext {
  pcre2_match_context* ctx = nullptr;
  pcre2_jit_stack* jit_stack = nullptr;
  ThreadMatchContext() {
    ctx = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(ctx, MATCH_LIMIT);
    pcre2_set_depth_limit(ctx, DEPTH_LIMIT);
    pcre2_set_heap_limit(ctx, HEAP_LIMIT_KIB);
    // The stack starts at 32 KiB and may grow to 4 MiB. If it cannot be had it is left unassigned,
    // and machine code then runs on PCRE2's default stack.
    jit_stack = pcre2_jit_stack_create(32 * 1024, 4 * 1024 * 1024, nullptr);
    if (jit_stack) pcre2_jit_stack_assign(ctx, nullptr, jit_stack);
  }
  ~ThreadMatchContext() {
    pcre2_jit_stack_free(jit_stack);
    pcre2_match_context_free(ctx);
  }
};

pcre2_match_context* match_context() {
  // Made at a thread's first match and freed when the thread ends.
  thread_local ThreadMatchContext t;
  return t.ctx;
}

// Both places that compile a pattern take their settings from here, so the anchored forms read it
// as the first compile did. The caller frees the context.
pcre2_compile_context* new_compile_context() {
  pcre2_compile_context* cctx = pcre2_compile_context_create(nullptr);
  // Python's ., ^ and $ know only "\n" as a line end.
  pcre2_set_newline(cctx, PCRE2_NEWLINE_LF);
  pcre2_set_bsr(cctx, PCRE2_BSR_UNICODE);
  return cctx;
}

// One match block per thread, kept between matches with the interpreter's frames it grew: a match copies
// its offsets out before the next one starts.
struct ThreadMatchData {
  pcre2_match_data* data = nullptr;
  uint32_t pairs = 0;
  ~ThreadMatchData() { pcre2_match_data_free(data); }
  // Returns a block with room for at least n offset pairs. It grows but does not shrink, starting
  // at 16 pairs, so patterns with few groups share one block. After a failed allocation data is
  // null, which makes the next call try again.
  pcre2_match_data* with_pairs(uint32_t n) {
    if (data == nullptr || pairs < n) {
      pcre2_match_data_free(data);
      pairs = std::max<uint32_t>(n, 16);
      data = pcre2_match_data_create(pairs, nullptr);
      if (data == nullptr) throw std::bad_alloc();
    }
    return data;
  }
};

pcre2_match_data* match_data(std::size_t groups) {
  thread_local ThreadMatchData t;
  // One pair more than there are groups, since pair 0 holds the whole match.
  return t.with_pairs(static_cast<uint32_t>(groups + 1));
}

std::string pcre2_message(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  return n < 0 ? "regular expression error " + std::to_string(code)
               : std::string(reinterpret_cast<char*>(buf));
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Reads leading global flag groups such as "(?i)" or "(?xs)".
std::size_t read_global_flags(std::string_view p, int& flags) {
  // i moves on only past a complete flag group, so "(?i)(?s)x" returns 8.
  std::size_t i = 0;
  while (p.substr(i, 2) == "(?") {
    std::size_t j = i + 2;
    int found = 0;
    while (j < p.size() && std::string_view("aiLmsux").find(p[j]) != std::string_view::npos) {
      switch (p[j]) {
        case 'a':
          found |= Regex::ASCII;
          break;
        case 'i':
          found |= Regex::IGNORECASE;
          break;
        case 'm':
          found |= Regex::MULTILINE;
          break;
        case 's':
          found |= Regex::DOTALL;
          break;
        case 'x':
          found |= Regex::VERBOSE;
          break;
        default:  // 'u' is the default for str patterns; 'L' does not apply to str
          break;
      }
      ++j;
    }
    // Something like "(?i:a)" or "(?P<n>a)" is not a global flag group: the letters found are
    // dropped and the text is left for the compiler.
    if (j == i + 2 || j >= p.size() || p[j] != ')') break;
    flags |= found;
    i = j + 1;
  }
  return i;
}

}  // namespace

std::string translate_python_regex(std::string_view p, int& flags) {
  // Flags found at the front are added to the caller's variable and their text is left out of the
  // result, so options have to be worked out after this call.
  std::size_t i = read_global_flags(p, flags);
  bool verbose = flags & Regex::VERBOSE;
  bool ascii = flags & Regex::ASCII;
  std::string out;
  out.reserve(p.size() + 16);
  bool in_class = false;
  while (i < p.size()) {
    char c = p[i];
    if (c == '\\' && i + 1 < p.size()) {
      char e = p[i + 1];
      if (e == 'u' || e == 'U') {
        std::size_t n = e == 'u' ? 4 : 8;
        bool ok = i + 2 + n <= p.size();
        for (std::size_t k = 0; ok && k < n; ++k) ok = is_hex(p[i + 2 + k]);
        if (!ok)
          throw ValueError("incomplete escape \\" + std::string(1, e) + " at position " + std::to_string(i));
        out += "\\x{" + std::string(p.substr(i + 2, n)) + "}";
        i += 2 + n;
        continue;
      }
      // Python's \Z means the very end of the text, while PCRE2's also matches before a final
      // newline; \z is the one that agrees.
      if (e == 'Z' && !in_class) {
        out += "\\z";
        i += 2;
        continue;
      }
      // Outside a class the members get brackets of their own. Inside one they are added bare, so
      // "[\s,]" stays a single class. With the ASCII flag the escape is passed on unchanged.
      if ((e == 's' || e == 'S') && !ascii) {
        if (!in_class)
          out += std::string(e == 's' ? "[" : "[^") + std::string(PY_SPACE_MEMBERS) + "]";
        else if (e == 's')
          out += PY_SPACE_MEMBERS;
        else
          out += "\\S";  // a negated set cannot nest in a class; PCRE2's \S is close enough
        i += 2;
        continue;
      }
      // Both characters are copied together, so an escaped "[", "]" or "#" does not open or close
      // a class or start a comment.
      out.append(p.substr(i, 2));
      i += 2;
      continue;
    }
    // Handled before the tests below, because "#" and "{" are ordinary characters in a class.
    if (in_class) {
      if (c == ']') in_class = false;
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '[') {
      in_class = true;
      out.push_back(c);
      ++i;
      // A ']' first in the class (after an optional '^') is a literal.
      if (i < p.size() && p[i] == '^') out.push_back(p[i++]);
      if (i < p.size() && p[i] == ']') out.push_back(p[i++]);
      continue;
    }
    // Comment text is dropped here, as a "[" in it would otherwise switch in_class on and spoil
    // the translation of what follows. The newline that ends it is copied by the next round.
    if (c == '#' && verbose) {
      while (i < p.size() && p[i] != '\n') ++i;
      continue;
    }
    if (c == '{' && i + 1 < p.size() && p[i + 1] == ',') {
      // Python's x{,n} and x{,} mean {0,n} and {0,}; PCRE2 10.42 reads them as literals.
      std::size_t j = i + 2;
      while (j < p.size() && is_digit(p[j])) ++j;
      // "a{,3}" becomes "a{0,3}" and "a{,}" becomes "a{0,}". Without a closing brace right after
      // the digits, the "{" is copied as it stands.
      if (j < p.size() && p[j] == '}') {
        out += "{0," + std::string(p.substr(i + 2, j - i - 2)) + "}";
        i = j + 1;
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

std::string regex_escape(std::string_view s) {
  // Whitespace and "#" are included so that the escaped text stays literal in a VERBOSE pattern
  // too.
  constexpr std::string_view SPECIAL = "()[]{}?*+-|^$\\.&~# \t\n\r\v\f";
  std::string out;
  out.reserve(s.size() * 2);
  for (char c : s) {
    if (SPECIAL.find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// --- Regex --------------------------------------------------------------------------------

Regex::Regex(std::string_view pattern, int flags) {
  auto impl = std::make_shared<RegexImpl>();
  impl->pattern = std::string(pattern);
  // Must come before the options are built, because it adds the pattern's own leading flags to
  // flags.
  std::string translated = translate_python_regex(pattern, flags);
  // PCRE2_MATCH_INVALID_UTF lets a subject with broken UTF-8 be matched around the bad bytes,
  // instead of failing with an error.
  uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  // Makes \w, \d and \b follow Unicode properties, as Python does for str patterns unless ASCII is
  // set.
  if (!(flags & ASCII)) options |= PCRE2_UCP;
  if (flags & IGNORECASE) options |= PCRE2_CASELESS;
  if (flags & MULTILINE) options |= PCRE2_MULTILINE;
  if (flags & DOTALL) options |= PCRE2_DOTALL;
  if (flags & VERBOSE) options |= PCRE2_EXTENDED;

  pcre2_compile_context* cctx = new_compile_context();
  int err = 0;
  PCRE2_SIZE err_offset = 0;
  impl->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(), options,
                             &err, &err_offset, cctx);
  // Freed before the result is tested, so the throw below leaks nothing.
  pcre2_compile_context_free(cctx);
  if (!impl->code)
    throw ValueError(pcre2_message(err) + " at position " + std::to_string(err_offset) + " in pattern " +
                     std::string(pattern));
  impl->translated = std::move(translated);
  impl->options = options;

  uint32_t count = 0;
  pcre2_pattern_info(impl->code, PCRE2_INFO_CAPTURECOUNT, &count);
  impl->groups = count;
  uint32_t name_count = 0, entry_size = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(impl->code, PCRE2_INFO_NAMECOUNT, &name_count);
  pcre2_pattern_info(impl->code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
  pcre2_pattern_info(impl->code, PCRE2_INFO_NAMETABLE, &table);
  for (uint32_t k = 0; k < name_count; ++k) {
    PCRE2_SPTR entry = table + static_cast<std::size_t>(k) * entry_size;
    // Each table entry starts with the group number in two bytes, high byte first, followed by the
    // name with a terminating zero.
    std::size_t number = (static_cast<std::size_t>(entry[0]) << 8) | entry[1];
    impl->names.emplace(reinterpret_cast<const char*>(entry + 2), number);
  }
  impl_ = std::move(impl);
}

std::size_t Regex::group_count() const noexcept {
  return impl_->groups;
}
const std::string& Regex::pattern() const noexcept {
  return impl_->pattern;
}
// An unknown name gives npos, which parse_template tests for; Match::index_of throws instead.
std::size_t Regex::group_index(std::string_view name) const noexcept {
  auto it = impl_->names.find(std::string(name));
  return it == impl_->names.end() ? Match::npos : it->second;
}

namespace {

// The machine-code form of one way of matching, compiled on first need; null where it cannot be had (the
// interpreter then runs, under the same limits).
pcre2_code* compiled_for(const RegexImpl& impl, std::size_t way, uint32_t anchoring) {
  RegexImpl::Compiled& c = impl.compiled[way];
  // Threads arriving while one of them compiles wait for it. A failure is final as well: null is
  // stored, and later calls return it without another try.
  std::call_once(c.once, [&] {
    pcre2_code* code = nullptr;
    if (anchoring == 0) {
      // Searching needs no anchoring, so copying the compiled pattern saves a second compile.
      code = pcre2_code_copy(impl.code);
    } else {
      // Anchoring asked at match time keeps a pattern off the machine code: it is compiled in instead.
      pcre2_compile_context* cctx = new_compile_context();
      int err = 0;
      PCRE2_SIZE err_offset = 0;
      code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(impl.translated.data()), impl.translated.size(),
                           impl.options | anchoring, &err, &err_offset, cctx);
      pcre2_compile_context_free(cctx);
    }
    // A nonzero result means that this pattern or platform gets no machine code. The form is then
    // freed, and run goes on with the interpreter.
    if (code != nullptr && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
      pcre2_code_free(code);
      code = nullptr;
    }
    // Pairs with the acquire loads, so a thread that sees the pointer also sees the finished code
    // behind it.
    c.code.store(code, std::memory_order_release);
  });
  return c.code.load(std::memory_order_acquire);
}

}  // namespace

std::optional<Match> Regex::run(std::string_view s, std::size_t pos, unsigned options) const {
  // pos equal to the size is allowed, since an empty match can still be found at the end.
  if (pos > s.size()) return std::nullopt;
  const RegexImpl& impl = *impl_;
  const uint32_t anchoring = options & (PCRE2_ANCHORED | PCRE2_ENDANCHORED);
  // Index into impl.compiled: 0 for search, 1 for match, 2 for fullmatch. End anchoring is tested
  // first because fullmatch sets both bits.
  const std::size_t way = anchoring == 0 ? 0 : (anchoring & PCRE2_ENDANCHORED) != 0 ? 2 : 1;
  RegexImpl::Compiled& c = impl.compiled[way];
  const pcre2_code* code = c.code.load(std::memory_order_acquire);
  // A long subject asks for machine code at once and skips the count. For shorter ones fetch_add
  // returns the total before this match, so the match that crosses the budget is still interpreted
  // and the following one is not. Relaxed order is enough, as the count guards no other data.
  if (code == nullptr && (s.size() - pos > INTERPRETED_SUBJECT_BYTES ||
                          c.interpreted.fetch_add(s.size() - pos + INTERPRETED_TOLL,
                                                  std::memory_order_relaxed) >= INTERPRETED_BUDGET))
    code = compiled_for(impl, way, anchoring);
  // The machine-code form has the anchoring compiled in, so those bits are removed here. The
  // interpreter's form is not anchored and needs them at match time.
  if (code != nullptr)
    options &= ~anchoring;
  else
    code = impl.code;
  pcre2_match_data* data = match_data(impl.groups);
  // The whole subject is passed with pos as the start offset, not a cut-off tail, so lookbehind,
  // \b and ^ take account of the text before pos.
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), pos, options, data,
                       match_context());
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  // Running into a limit says nothing about whether the text matches, so it must not be reported
  // as "no match".
  if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
      rc == PCRE2_ERROR_JIT_STACKLIMIT)
    throw RegexLimitError("regular expression too complex for this text (" + pcre2_message(rc) + ")");
  if (rc < 0) throw ValueError("regular expression failed: " + pcre2_message(rc));
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
  // Group k has its start at 2k and its end at 2k + 1. A group that took no part in the match gets
  // npos in both places.
  std::vector<std::size_t> offsets(2 * (impl.groups + 1), Match::npos);
  for (std::size_t k = 0; k < offsets.size(); ++k)
    offsets[k] = ov[k] == PCRE2_UNSET ? Match::npos : static_cast<std::size_t>(ov[k]);
  return Match(impl_, s, std::move(offsets));
}

std::optional<Match> Regex::search(std::string_view s, std::size_t pos) const {
  return run(s, pos, 0);
}
std::optional<Match> Regex::match(std::string_view s, std::size_t pos) const {
  return run(s, pos, PCRE2_ANCHORED);
}
std::optional<Match> Regex::fullmatch(std::string_view s, std::size_t pos) const {
  // Anchoring the end makes the matcher backtrack until a match reaches it: "a|ab" fits all of
  // "ab", although a plain match would stop after "a".
  return run(s, pos, PCRE2_ANCHORED | PCRE2_ENDANCHORED);
}

std::vector<Match> Regex::finditer(std::string_view s) const {
  std::vector<Match> out;
  // "a*" on "ba" goes like this: an empty match at 0, then from 0 again but not empty there, which
  // finds "a" at 1 to 2, then an empty match at 2, then nothing. The loop ends because a round
  // either moves pos or forbids an empty match at the same place.
  std::size_t pos = 0;
  bool last_empty = false;
  while (pos <= s.size()) {
    // After an empty match the next match may start at the same place only if it is not
    // empty: Python's rule, which PCRE2_NOTEMPTY_ATSTART expresses exactly.
    auto m = run(s, pos, last_empty ? PCRE2_NOTEMPTY_ATSTART : 0);
    if (!m) break;
    last_empty = m->start() == m->end();
    pos = m->end();
    out.push_back(std::move(*m));
  }
  return out;
}

std::vector<std::string> Regex::findall(std::string_view s) const {
  std::vector<std::string> out;
  // With groups in the pattern the result is the first group's text, also when there are several
  // groups.
  for (const auto& m : finditer(s)) out.push_back(m.group_or(impl_->groups == 0 ? 0 : 1));
  return out;
}

namespace {

// A parsed replacement template: literal pieces and group references.
struct TemplatePiece {
  std::string literal;
  // npos marks a literal piece; for a group reference literal is empty.
  std::size_t group = Match::npos;
};

// Splits the template into pieces and checks its group references before any matching, so a bad
// template throws even when the text has no match.
std::vector<TemplatePiece> parse_template(std::string_view repl, const Regex& re) {
  std::vector<TemplatePiece> pieces;
  std::string lit;
  auto flush = [&] {
    if (!lit.empty()) pieces.push_back({std::move(lit), Match::npos});
    // A moved-from string has no specified content, so it is cleared before it is used again.
    lit.clear();
  };
  auto add_group = [&](std::size_t g, std::size_t at) {
    if (g > re.group_count())
      throw ValueError("invalid group reference " + std::to_string(g) + " at position " + std::to_string(at));
    flush();
    pieces.push_back({{}, g});
  };
  std::size_t i = 0;
  while (i < repl.size()) {
    char c = repl[i];
    // A single backslash at the very end has nothing to escape and stays literal.
    if (c != '\\' || i + 1 >= repl.size()) {
      lit.push_back(c);
      ++i;
      continue;
    }
    char e = repl[i + 1];
    if (e == 'g') {
      std::size_t close = repl.find('>', i + 2);
      if (i + 2 >= repl.size() || repl[i + 2] != '<' || close == std::string_view::npos)
        throw ValueError("missing group name at position " + std::to_string(i + 2));
      std::string_view name = repl.substr(i + 3, close - i - 3);
      if (name.empty()) throw ValueError("missing group name at position " + std::to_string(i + 3));
      std::size_t g = Match::npos;
      if (name.find_first_not_of("0123456789") == std::string_view::npos) {
        // More than six digits are not converted, which keeps stoul from overflowing. npos - 1 is
        // above any real group count, so add_group refuses it; npos itself would pass for "unknown
        // name".
        g = name.size() > 6 ? Match::npos - 1 : std::stoul(std::string(name));
      } else {
        g = re.group_index(name);
        if (g == Match::npos) throw ValueError("unknown group name '" + std::string(name) + "'");
      }
      add_group(g, i + 3);
      i = close + 1;
      continue;
    }
    if (is_digit(e)) {
      // Octal: \0, \0NN, or three octal digits; else a group number of one or two digits.
      std::size_t j = i + 1;
      // "\101" is octal and gives "A" (65), while "\18" is group 18, because 8 is no octal digit.
      bool three_octal = j + 2 < repl.size() && e <= '7' && repl[j + 1] >= '0' && repl[j + 1] <= '7' &&
                         repl[j + 2] >= '0' && repl[j + 2] <= '7';
      if (e == '0' || three_octal) {
        std::size_t n = 1;
        unsigned v = static_cast<unsigned>(e - '0');
        // After "\0" up to two more octal digits are taken: "\012" is a newline, and "\08" is a
        // zero character followed by "8".
        while (n < 3 && j + n < repl.size() && repl[j + n] >= '0' && repl[j + n] <= '7') {
          v = v * 8 + static_cast<unsigned>(repl[j + n] - '0');
          ++n;
        }
        // Three digits can reach 0777: "\377" is 255 and passes, "\400" is 256 and throws.
        if (v > 0377)
          throw ValueError("octal escape value \\" + std::string(repl.substr(j, n)) +
                           " outside of range 0-0o377 at position " + std::to_string(i));
        // The value is a code point, not a byte: "\351" adds U+00E9, two bytes in UTF-8.
        append_utf8(lit, v);
        i = j + n;
        continue;
      }
      // Two digits are taken whenever both are there, so "\12" is group 12 even if the pattern has
      // one group, and then throws. "\g<1>2" means group 1 followed by "2".
      std::size_t g = static_cast<std::size_t>(e - '0');
      std::size_t n = 1;
      if (j + 1 < repl.size() && is_digit(repl[j + 1])) {
        g = g * 10 + static_cast<std::size_t>(repl[j + 1] - '0');
        n = 2;
      }
      add_group(g, i + 1);
      i = j + n;
      continue;
    }
    switch (e) {
      case 'n':
        lit.push_back('\n');
        break;
      case 't':
        lit.push_back('\t');
        break;
      case 'r':
        lit.push_back('\r');
        break;
      case 'f':
        lit.push_back('\f');
        break;
      case 'v':
        lit.push_back('\v');
        break;
      case 'a':
        lit.push_back('\a');
        break;
      case 'b':
        lit.push_back('\b');
        break;
      case '\\':
        lit.push_back('\\');
        break;
      default:
        // Unknown letters are refused, as Python does.
        if ((e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z'))
          throw ValueError("bad escape \\" + std::string(1, e) + " at position " + std::to_string(i));
        // Other escapes such as \& stay as they are.
        lit.push_back('\\');
        lit.push_back(e);
    }
    i += 2;
  }
  flush();
  return pieces;
}

}  // namespace

std::pair<std::string, int> Regex::subn(std::string_view repl, std::string_view s, int count) const {
  auto pieces = parse_template(repl, *this);
  std::string out;
  std::size_t last = 0;
  int done = 0;
  for (const auto& m : finditer(s)) {
    // Zero or a negative count means no limit.
    if (count > 0 && done >= count) break;
    out.append(s.substr(last, m.start() - last));
    // A group that took no part adds nothing: "a(b)?" with the template "[\1]" turns "xabya" into
    // "x[b]y[]" with a count of 2.
    for (const auto& p : pieces) {
      if (p.group == Match::npos)
        out += p.literal;
      else if (auto g = m.group(p.group))
        out.append(*g);
    }
    last = m.end();
    ++done;
  }
  out.append(s.substr(last));
  return {std::move(out), done};
}

std::string Regex::sub(std::string_view repl, std::string_view s, int count) const {
  return subn(repl, s, count).first;
}

std::string Regex::sub(const std::function<std::string(const Match&)>& repl, std::string_view s,
                       int count) const {
  std::string out;
  std::size_t last = 0;
  int done = 0;
  // finditer has collected its matches before repl is first called, so repl may run a regex itself
  // although the thread's match block is shared.
  for (const auto& m : finditer(s)) {
    if (count > 0 && done >= count) break;
    out.append(s.substr(last, m.start() - last));
    out += repl(m);
    last = m.end();
    ++done;
  }
  out.append(s.substr(last));
  return out;
}

// Puts the text of the pattern's groups between the pieces: "(,)" splits "a,b" into "a", "," and
// "b". The rest after the last match is added even when empty, so there is at least one item.
// Empty matches split too: "x*" on "ab" gives "", "a", "b", "".
std::vector<std::string> Regex::split(std::string_view s, int maxsplit) const {
  std::vector<std::string> out;
  std::size_t last = 0;
  int done = 0;
  for (const auto& m : finditer(s)) {
    if (maxsplit > 0 && done >= maxsplit) break;
    out.emplace_back(s.substr(last, m.start() - last));
    for (std::size_t g = 1; g <= impl_->groups; ++g) out.push_back(m.group_or(g));
    last = m.end();
    ++done;
  }
  out.emplace_back(s.substr(last));
  return out;
}

// --- Match --------------------------------------------------------------------------------

void Match::check(std::size_t n) const {
  // n equal to the group count is valid, because number 0 is the whole match.
  if (n > group_count()) throw ValueError("no such group");
}

std::size_t Match::index_of(std::string_view name) const {
  auto it = re_->names.find(std::string(name));
  if (it == re_->names.end()) throw ValueError("no such group");
  return it->second;
}

std::optional<std::string_view> Match::group(std::size_t n) const {
  check(n);
  // Tested first, since substr throws for a start of npos.
  if (offsets_[2 * n] == npos) return std::nullopt;
  return subject_.substr(offsets_[2 * n], offsets_[2 * n + 1] - offsets_[2 * n]);
}
std::optional<std::string_view> Match::group(std::string_view name) const {
  return group(index_of(name));
}

std::string Match::group_or(std::size_t n, std::string_view fallback) const {
  auto g = group(n);
  // The fallback stands in for a group that took no part; one that matched empty text gives an
  // empty string.
  return std::string(g ? *g : fallback);
}
std::string Match::group_or(std::string_view name, std::string_view fallback) const {
  return group_or(index_of(name), fallback);
}

std::vector<std::optional<std::string_view>> Match::groups() const {
  std::vector<std::optional<std::string_view>> out;
  // Starts at 1, leaving out the whole match.
  for (std::size_t g = 1; g <= group_count(); ++g) out.push_back(group(g));
  return out;
}

std::size_t Match::start(std::size_t n) const {
  check(n);
  // npos for a group that took no part; the cp_ methods pass it on unconverted.
  return offsets_[2 * n];
}
std::size_t Match::end(std::size_t n) const {
  check(n);
  return offsets_[2 * n + 1];
}
std::size_t Match::start(std::string_view name) const {
  return start(index_of(name));
}
std::size_t Match::end(std::string_view name) const {
  return end(index_of(name));
}
std::size_t Match::cp_start(std::size_t n) const {
  std::size_t b = start(n);
  // With "é" in front, a match at byte 2 is reported as code point 1.
  return b == npos ? npos : byte_to_cp_offset(subject_, b);
}
std::size_t Match::cp_end(std::size_t n) const {
  std::size_t b = end(n);
  return b == npos ? npos : byte_to_cp_offset(subject_, b);
}

}  // namespace tess::core
