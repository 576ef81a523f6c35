/*
 * Picks out the paragraphs of a Word document that stand apart from running text: indented blocks,
 * hanging indents, code listings, hand-typed lists and table notes. Layout questions go to the
 * paragraph's own properties first, then to BlockLooks::style_of, which resolves a style chain and
 * the document defaults once per style id and caches the result, so one BlockLooks should serve a
 * whole walk. Text questions are answered line by line from the wording alone. code_lines and
 * typed_list_items then join such single answers across neighbouring paragraphs, which must come
 * in document order, and return pointers to elements they do not own. Many reads run inside
 * core::absorb, so an unreadable part leaves its value at the fallback and the walk goes on.
 */
#include "engine/reader/format/block_paragraphs.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace {

constexpr double TWIPS_PER_INCH = 1440.0;
// w:leftChars counts hundredths of a character; without the run size at hand a 12 pt character is taken.
constexpr double CHAR_IN = 12.0 / 72.0;

// The whole string must be a number: an empty one or one with a tail such as "12pt" gives nullopt,
// since strtod alone would quietly take the 12.
std::optional<double> number_of(const std::optional<std::string>& raw) {
  if (!raw) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(raw->c_str(), &end);
  if (end == raw->c_str() || *end != '\0') return std::nullopt;
  return v;
}

// Whether one w:pPr states any indent: most paragraphs and styles state none, told without reading a value.
bool states_indent(const ooxml::ParagraphProperties& ppr) {
  static const ooxml::xml::QName IND = ooxml::xml::qn("w:ind");
  return ppr.present() && ooxml::xml::first_child(ppr.element(), IND) != nullptr;
}

// The left indent one w:pPr states, in inches.
std::optional<double> stated_left_in(const ooxml::ParagraphProperties& ppr) {
  // A w:leftChars other than 0 beats the absolute indent: 200 is two characters, 200 / 100 * 12 /
  // 72 = 0.33 in. A 0 falls through to the absolute value instead of fixing the indent at 0.
  if (!states_indent(ppr)) return std::nullopt;
  if (std::optional<double> chars = number_of(ppr.ind_attr("leftChars")); chars && *chars != 0)
    return *chars / 100.0 * CHAR_IN;
  std::optional<double> out;
  // A failing read leaves `out` empty, so w:start below still gets its turn.
  core::absorb("an unreadable left indent counts as unset", [&] {
    if (std::optional<ooxml::Length> left = ppr.left_indent()) out = left->in();
  });
  if (!out) {
    // Taken as a plain number of twips, 720 giving 0.5 in; a value with a unit does not parse and
    // leaves the indent unset.
    if (std::optional<double> start = number_of(ppr.ind_attr("start"))) out = *start / TWIPS_PER_INCH;
  }
  return out;
}

// Whether one w:pPr hangs its first line: unset when it states neither a first-line nor a hanging indent.
std::optional<bool> stated_hanging(const ooxml::ParagraphProperties& ppr) {
  if (!states_indent(ppr)) return std::nullopt;
  // The first attribute that parses decides, hanging ones before first-line ones. An explicit 0
  // answers false, not unset, and so keeps a hanging indent of the style from being inherited.
  for (std::string_view attr : {"hangingChars", "hanging"}) {
    if (std::optional<double> v = number_of(ppr.ind_attr(attr))) return *v > 0;
  }
  for (std::string_view attr : {"firstLineChars", "firstLine"}) {
    // A negative first-line indent pulls the line left of the rest, which is the same look as a
    // hanging indent.
    if (std::optional<double> v = number_of(ppr.ind_attr(attr))) return *v < 0;
  }
  return std::nullopt;
}

// Expects a name already in lower case. The keys match anywhere in it, so "html preformatted" is
// caught as well as "preformatted".
bool is_code_style_name(const std::string& lower) {
  static constexpr std::array<std::string_view, 8> KEYS{
      "code", "listing", "preformatted", "verbatim", "plain text", "macro text", "代码", "程序清单"};
  for (std::string_view k : KEYS)
    if (lower.find(k) != std::string::npos) return true;
  return false;
}

// Checks only that the digits are of one case, set by the first character, and at most seven;
// their order is not checked, so "IIII" passes too. roman_value relies on this check having been
// made.
bool is_roman(std::string_view token) {
  if (token.empty() || token.size() > 7) return false;
  const bool upper = token[0] >= 'A' && token[0] <= 'Z';
  const std::string_view digits = upper ? "IVXLCDM" : "ivxlcdm";
  for (char c : token)
    if (digits.find(c) == std::string_view::npos) return false;
  return true;
}

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// Fills the cache entry on the first paragraph of a style and returns it unchanged afterwards. The
// reference stays good while further styles are added, because an unordered_map does not move its
// elements when it grows.
const BlockLooks::ByStyle& BlockLooks::style_of(const ooxml::Paragraph& para) {
  std::optional<std::string> sid;
  core::absorb("a w:pStyle without w:val names the default style", [&] { sid = para.style_id(); });
  // Paragraphs that name no style share the entry under the empty key. The entry exists before the
  // chain is read, so whatever was found before a failure is kept and the chain is not tried
  // again.
  auto [it, fresh] = by_style_.try_emplace(sid.value_or(std::string()));
  if (!fresh) return it->second;
  ByStyle& out = it->second;
  core::absorb("a style chain that cannot be read gives what was found", [&] {
    if (std::optional<ooxml::Style> style = styles_.paragraph_style(sid)) {
      styles_.walk_chain(*style, [&](const ooxml::Style& s) {
        const ooxml::ParagraphProperties ppr = s.paragraph_properties();
        // Each value is taken from the first style on the chain that states it; the tests for an
        // empty value keep a base style from overwriting what a nearer style set.
        if (!out.left) out.left = stated_left_in(ppr);
        if (!out.hanging) out.hanging = stated_hanging(ppr);
        // Only a style the paragraph names can make it code: the default style's name says nothing.
        if (sid && !out.code) out.code = is_code_style_name(core::py_lower(s.name().value_or("")));
        // The walk goes on to the end of the chain, since a style further up may still supply a
        // value or a code name that the nearer ones lack.
        return true;
      });
    }
  });
  // Comes after the chain, because the defaults may only fill what no style stated.
  core::absorb("unreadable document defaults add nothing", [&] {
    const ooxml::ParagraphProperties defaults = styles_.default_paragraph_properties();
    if (!out.left) out.left = stated_left_in(defaults);
    if (!out.hanging) out.hanging = stated_hanging(defaults);
  });
  out.fonts = ooxml::inherited_font_pairing(styles_, sid);
  return out;
}

double BlockLooks::left_indent_in(const ooxml::Paragraph& para) {
  std::optional<double> own;
  core::absorb("an unreadable own indent counts as unset", [&] { own = stated_left_in(para.properties()); });
  // An own indent of 0 in still counts as stated and beats the style's; only an unset one is
  // looked up there.
  return own ? *own : style_of(para).left.value_or(0.0);
}

bool BlockLooks::hanging(const ooxml::Paragraph& para) {
  std::optional<bool> own;
  core::absorb("an unreadable own indent counts as unset", [&] { own = stated_hanging(para.properties()); });
  return own ? *own : style_of(para).hanging.value_or(false);
}

bool BlockLooks::in_code_style(const ooxml::Paragraph& para) {
  return style_of(para).code;
}

// A single run with visible text in another face is enough to say no. Runs of white space are
// passed over, and a paragraph with no visible text at all is not monospaced.
bool BlockLooks::set_in_monospace(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph whose runs cannot be read is no code", false, [&]() -> bool {
    const ooxml::FontPairing& from_paragraph = style_of(para).fonts;
    bool any = false;
    for (const ooxml::Run& run : para.text_runs()) {
      if (core::py_strip(run.text()).empty()) continue;
      if (!shows_monospaced(run_font_pairing(styles_, run, from_paragraph))) return false;
      any = true;
    }
    return any;
  });
}

double block_left_indent_in(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  // Builds a cache for this one question and drops it again; a loop over paragraphs should hold
  // its own BlockLooks.
  return BlockLooks(styles).left_indent_in(para);
}

bool has_hanging_indent(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return BlockLooks(styles).hanging(para);
}

bool in_code_style(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return BlockLooks(styles).in_code_style(para);
}

bool set_in_monospace(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return BlockLooks(styles).set_in_monospace(para);
}

double common_left_indent_in(BlockLooks& looks, const std::vector<ooxml::Paragraph>& paras,
                             const std::unordered_set<const xmlNode*>* skip) {
  // The whole-number key lets indents that differ by less than the rounding fall together, and the
  // map's ascending order is what settles ties below.
  std::map<long, std::size_t> counts;  // hundredths of an inch -> characters
  for (const ooxml::Paragraph& p : paras) {
    if (skip != nullptr && skip->contains(p.element())) continue;
    core::absorb("a paragraph that cannot be read is left out", [&] {
      const std::string text = p.text();
      if (core::py_strip(text).empty() || ooxml::is_numbered(p, looks.styles())) return;
      // Weighing by characters lets one long body paragraph outvote several short indented lines.
      counts[std::lround(looks.left_indent_in(p) * 100.0)] += core::cp_len(text);
    });
  }
  long common = 0;
  std::size_t most = 0;
  for (const auto& [hundredths, n] : counts)
    if (n > most) most = n, common = hundredths;
  return static_cast<double>(common) / 100.0;
}

bool is_indented_block(BlockLooks& looks, const ooxml::Paragraph& para, double body_left_in) {
  // The tiny slack keeps rounding in the floating-point sum from failing a paragraph exactly on
  // the limit, such as one at 0.35 in beside a body at 0.10 in.
  return looks.left_indent_in(para) >= body_left_in + BLOCK_INDENT_IN - 1e-9;
}

namespace {

// The listed faces match as prefixes, so "courier" also covers "Courier New"; other names need the
// separate word "mono".
bool names_monospaced_face(std::string_view name) {
  const std::string lower = core::py_lower(core::py_strip(name));
  static constexpr std::array<std::string_view, 16> FACES{
      "courier",     "consolas",  "menlo",       "monaco",       "lucida console", "lucida sans typewriter",
      "source code", "fira code", "inconsolata", "cascadia",     "ocr a",          "letter gothic",
      "fixedsys",    "monospace", "andale mono", "anonymous pro"};
  for (std::string_view f : FACES)
    if (lower.rfind(f, 0) == 0) return true;
  // "DejaVu Sans Mono", "Liberation Mono", "Roboto Mono", "JetBrains Mono NL": a word "Mono" of its own
  // ("Monotype Corsiva" is no typewriter face).
  std::size_t start = 0;
  while (start <= lower.size()) {
    std::size_t end = lower.find_first_of(" -", start);
    if (end == std::string::npos) end = lower.size();
    if (lower.substr(start, end - start) == "mono") return true;
    // When no separator is left, `end` is the length of the name and this step moves `start` past
    // it, which ends the loop.
    start = end + 1;
  }
  return false;
}

}  // namespace

bool is_monospaced_font(std::string_view name) {
  // Asked of every run's face; a paper names a handful of faces.
  thread_local std::unordered_map<std::string, bool> known;
  auto it = known.find(std::string(name));
  if (it != known.end()) return it->second;
  const bool mono = names_monospaced_face(name);
  // Past 256 names the answer is still worked out but no longer stored, so a document with very
  // many face names cannot grow the cache without bound.
  if (known.size() < 256) known.emplace(std::string(name), mono);
  return mono;
}

// The Latin and East Asian faces are settled separately: a character style that names only a Latin
// face leaves the East Asian one to its base styles and then to the paragraph.
ooxml::FontPairing run_inherited_pairing(const ooxml::Styles& styles, const ooxml::Run& run,
                                         const ooxml::FontPairing& from_paragraph) {
  ooxml::FontPairing out;
  core::absorb("an unreadable character style adds no fonts", [&] {
    if (auto id = run.properties().style_id()) {
      if (auto st = styles.by_id(*id, "character")) {
        styles.walk_chain(*st, [&](const ooxml::Style& s) {
          ooxml::FontPairing own = ooxml::font_pairing(s.run_properties());
          if (!out.latin) out.latin = own.latin;
          if (!out.east_asia) out.east_asia = own.east_asia;
          // Returning false stops the walk as soon as both faces are known.
          return !(out.latin && out.east_asia);
        });
      }
    }
  });
  if (!out.latin) out.latin = from_paragraph.latin;
  if (!out.east_asia) out.east_asia = from_paragraph.east_asia;
  return out;
}

ooxml::FontPairing run_font_pairing(const ooxml::Styles& styles, const ooxml::Run& run,
                                    const ooxml::FontPairing& from_paragraph) {
  ooxml::FontPairing out;
  // A failure here leaves both faces empty, and the run then shows what it inherits.
  core::absorb("unreadable run fonts state nothing", [&] { out = ooxml::font_pairing(run.properties()); });
  const ooxml::FontPairing inherited = run_inherited_pairing(styles, run, from_paragraph);
  if (!out.latin) out.latin = inherited.latin;
  if (!out.east_asia) out.east_asia = inherited.east_asia;
  return out;
}

bool shows_monospaced(const ooxml::FontPairing& pairing) {
  return pairing.latin && !pairing.latin->theme && is_monospaced_font(pairing.latin->value);
}

namespace {

// What a line's bytes say before any pattern runs: a sign that every line of code holds, a "#" or "/" that
// a comment needs, a UTF-8 lead byte of CJK text (E3-E9, EF).
constexpr unsigned char CODE_SIGN = 1, COMMENT_SIGN = 2, CJK_LEAD = 4;
// Built at compile time and indexed by unsigned byte value. "#" and "/" carry two flags, as they
// are both a sign of code and a possible start of a comment.
constexpr std::array<unsigned char, 256> LINE_BYTES = [] {
  std::array<unsigned char, 256> t{};
  for (unsigned char c : std::string_view(";{}()=#[]<>:/")) t[c] |= CODE_SIGN;
  t['#'] |= COMMENT_SIGN;
  t['/'] |= COMMENT_SIGN;
  for (int c = 0xE3; c <= 0xE9; ++c) t[c] |= CJK_LEAD;
  t[0xEF] |= CJK_LEAD;
  return t;
}();

}  // namespace

// Runs from cheap to costly: the length in bytes, one pass over the byte table, then the patterns.
// A comment mark is weighed before the sentence and Chinese tests, and the shape of the line last.
bool reads_as_code(std::string_view text) {
  const std::string_view line = core::py_strip(text);
  if (line.empty() || line.size() > 400) return false;
  unsigned char seen = 0;
  for (char c : line) seen |= LINE_BYTES[static_cast<unsigned char>(c)];
  // Every line of code holds one of these; running text mostly does not, so most lines end here.
  if (!(seen & CODE_SIGN) && !line.starts_with("import ") && !line.starts_with("from ")) return false;
  // A sentence is no code, nor is a line of Chinese prose (a comment after code aside).
  static const core::Regex sentence(R"(^[A-Z\u4e00-\u9fff][^;{}=]*[.!?\u3002\uff01\uff1f]$)");
  // Finds a comment that opens the line, though not a doubled "##", or one that follows a
  // semicolon. "x = 1; // 初值" therefore counts as code in spite of its Chinese words.
  static const core::Regex comment(R"(^(#|//|/\*|\*/)(?!#)|;\s*(#|//))");
  static const core::Regex cjk(R"([\u3400-\u9fff\u3000-\u303f\uff00-\uffef])");
  // In order: a closing ";", "{" or "}", a leading closing bracket, ") {" at the end, a leading
  // keyword with no ".", "!" or "?" after it, an assignment, a call filling the line, and "::",
  // "->" or "<-" anywhere. "x = 5" is an assignment, while "x == 5" is not, because of the
  // lookahead after the operator.
  static const core::Regex shape(
      R"([;{}]$|^[}\])]|\)\s*\{$|^(def|class|import|from|return|elif|else|try|except|finally|with|function|library|require|print|printf|var|let|const|public|private|protected|static|void|int|double|float|char|bool|include|using|namespace|proc|data|run|end|while|for|if|switch|case|break|continue)\b[^.!?]*$|^[A-Za-z_$][\w.$\[\]'"]*\s*(=|<-|\+=|-=|\*=|/=|:=)(?!=)\s*\S|^[A-Za-z_][\w.:>-]*\(.*\)\s*;?$|::|->|<-)");
  // A pattern runs only where the bytes allow it to match; a sentence opens with a capital or a CJK
  // ideograph (lead bytes E4-E9).
  const auto first = static_cast<unsigned char>(line[0]);
  const bool may_be_sentence = (first >= 'A' && first <= 'Z') || (first >= 0xE4 && first <= 0xE9);
  return core::absorb_or("a line the pattern cannot read is no code", false, [&] {
    const bool commented = (seen & COMMENT_SIGN) && comment.search(line).has_value();
    if (!commented && ((may_be_sentence && sentence.search(line)) || ((seen & CJK_LEAD) && cjk.search(line))))
      return false;
    return commented || shape.search(line).has_value();
  });
}

// Gathers lines in three passes: by style and font, by runs of code-like text, then by filling the
// blank lines between. The last pass must come last, as it needs the finished set of the other
// two.
std::unordered_set<const xmlNode*> code_lines(BlockLooks& looks, const std::vector<ooxml::Paragraph>& paras) {
  std::unordered_set<const xmlNode*> out, monospaced;
  std::vector<char> blank(paras.size(), 1);
  std::vector<std::string> texts(paras.size());
  // Counted in characters: a listing's many short lines are little of the text.
  std::size_t chars = 0, monospaced_chars = 0;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const ooxml::Paragraph& p = paras[i];
    core::absorb("a paragraph that cannot be read is no code", [&] {
      texts[i] = p.text();
      const std::string& text = texts[i];
      blank[i] = core::py_strip(text).empty();
      // An empty line in a code style belongs to its listing as much as the lines around it.
      if (looks.in_code_style(p)) out.insert(p.element());
      if (blank[i]) return;
      const std::size_t n = core::cp_len(text);
      chars += n;
      // Lines already known by their style are not counted as monospaced, though their characters
      // do count in the total.
      if (!out.contains(p.element()) && looks.set_in_monospace(p)) {
        monospaced.insert(p.element());
        monospaced_chars += n;
      }
    });
  }
  // With 1000 characters in all, 400 monospaced ones join the listing (800 < 1000), but 500 do
  // not.
  if (monospaced_chars * 2 < chars) out.merge(monospaced);
  // Code typed in the body's own style: a run of CODE_RUN_LINES lines or more that all read as code (blank
  // lines between them aside).
  std::vector<std::size_t> run;
  // Adds the collected lines only if there are enough of them, and empties the run in either case
  // so that the next one starts afresh.
  auto close_run = [&] {
    if (run.size() >= CODE_RUN_LINES)
      for (std::size_t j : run) out.insert(paras[j].element());
    run.clear();
  };
  for (std::size_t i = 0; i < paras.size(); ++i) {
    // A skipped blank line neither counts towards the run nor breaks it.
    if (blank[i]) continue;
    const bool code = core::absorb_or("a paragraph that cannot be read is no code", false,
                                      [&] { return reads_as_code(texts[i]); });
    if (code)
      run.push_back(i);
    else
      close_run();
  }
  // A run that reaches the last paragraph has no following line to close it.
  close_run();
  // Empty lines between two lines of code are part of the listing.
  std::vector<const xmlNode*> gap;
  bool after_code = false;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const xmlNode* el = paras[i].element();
    if (blank[i]) {
      // Blank lines are held back until the next line with text shows whether the listing goes on;
      // those before the first code line are not held.
      if (after_code) gap.push_back(el);
      continue;
    }
    after_code = out.contains(el);
    if (after_code) out.insert(gap.begin(), gap.end());
    gap.clear();
  }
  return out;
}

namespace {

// Expects a token that passed is_roman, as any other letter would count as 1000.
int roman_value(std::string_view token) {
  auto digit = [](char c) {
    switch (c | 0x20) {
      case 'i':
        return 1;
      case 'v':
        return 5;
      case 'x':
        return 10;
      case 'l':
        return 50;
      case 'c':
        return 100;
      case 'd':
        return 500;
      default:
        return 1000;
    }
  };
  int total = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const int v = digit(token[i]);
    // A digit before a larger one is subtracted: "xiv" gives 10 - 1 + 5 = 14.
    total += i + 1 < token.size() && digit(token[i + 1]) > v ? -v : v;
  }
  return total;
}

}  // namespace

// Reads bracket, token, mark and gap from left to right and gives up at the first that does not
// fit. "(i) first" yields two keys with marks "()": Roman 1 and letter 9; which one is meant can
// only be told from the labels around it.
std::vector<ListLabelKey> list_label_keys(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool opened = i < text.size() && text[i] == '(';
  if (opened) ++i;
  const std::size_t start = i;
  while (i < text.size() && (is_ascii_letter(text[i]) || (text[i] >= '0' && text[i] <= '9'))) ++i;
  const std::string_view token = text.substr(start, i - start);
  if (token.empty()) return {};
  // The limit of three digits keeps a line opening with a year, such as "2024. ", from being a
  // label.
  const bool number = token.size() <= 3 && token.find_first_not_of("0123456789") == std::string_view::npos;
  const bool letter = token.size() == 1 && is_ascii_letter(token[0]);
  const bool roman = is_roman(token);
  if (!number && !letter && !roman) return {};
  // An opening bracket must be closed, so "(1. text" is no label.
  if (i >= text.size() || (text[i] != '.' && text[i] != ')') || (opened && text[i] != ')')) return {};
  const std::string marks = opened ? "()" : std::string(1, text[i]);
  ++i;
  // A space, a tab or a no-break space, then more text; a number may run straight on into Chinese ("1.研究").
  std::size_t gap = i;
  // This gap is what keeps "3.5 cm" from reading as item 3: a digit follows the point, neither
  // white space nor a byte from 0xE3 up.
  if (text.substr(gap, 1) == " " || text.substr(gap, 1) == "\t")
    ++gap;
  else if (text.substr(gap, 2) == "\u00a0")
    gap += 2;
  else if (!(number && gap < text.size() && static_cast<unsigned char>(text[gap]) >= 0xE3))
    return {};
  // A label with nothing behind it is not an item.
  if (core::py_strip(text.substr(gap)).empty()) return {};
  std::vector<ListLabelKey> keys;
  if (number) keys.push_back({'1', marks, std::atoi(std::string(token).c_str())});
  const bool upper = token[0] >= 'A' && token[0] <= 'Z';
  if (roman) keys.push_back({upper ? 'I' : 'i', marks, roman_value(token)});
  // Setting bit 0x20 lowers an ASCII letter, so both "C" and "c" give 3.
  if (letter) keys.push_back({upper ? 'A' : 'a', marks, (token[0] | 0x20) - 'a' + 1});
  return keys;
}

bool opens_with_list_label(std::string_view text) {
  return !list_label_keys(text).empty();
}

// Labelled paragraphs are collected until one with unlabelled text ends the run; only then can
// each be compared with the others.
std::unordered_set<const xmlNode*> typed_list_items(const std::vector<ooxml::Paragraph>& paras) {
  std::unordered_set<const xmlNode*> out;
  std::vector<std::pair<const xmlNode*, std::vector<ListLabelKey>>> run;
  auto close_run = [&] {
    // Holds every reading of every label in the run. In "h." and "i.", letter 8 meets letter 9 and
    // both become items, while the Roman reading of "i" finds no partner. Counting and marks must
    // agree too, so "1." does not support "2)".
    std::set<std::tuple<char, std::string, int>> seen;
    for (const auto& [el, keys] : run)
      for (const ListLabelKey& k : keys) seen.emplace(k.counting, k.marks, k.value);
    for (const auto& [el, keys] : run)
      for (const ListLabelKey& k : keys)
        if (seen.contains({k.counting, k.marks, k.value - 1}) ||
            seen.contains({k.counting, k.marks, k.value + 1})) {
          out.insert(el);
          break;
        }
    run.clear();
  };
  for (const ooxml::Paragraph& p : paras) {
    std::string text;
    core::absorb("a paragraph that cannot be read ends a typed list", [&] { text = p.text(); });
    if (core::py_strip(text).empty()) continue;  // blank lines do not part a list's items
    std::vector<ListLabelKey> keys = list_label_keys(text);
    if (keys.empty()) {
      close_run();
      continue;
    }
    run.emplace_back(p.element(), std::move(keys));
  }
  // Settles a list that runs to the last paragraph.
  close_run();
  return out;
}

bool opens_with_table_note_label(std::string_view text) {
  const std::string_view t = core::py_strip(text);
  for (std::string_view label : {"注：", "注:"})
    if (t.rfind(label, 0) == 0) return true;
  // Six bytes hold the longest of the English labels, so a long paragraph is not lowered whole;
  // lowering lets "NOTE:" match as well.
  const std::string head = core::py_lower(t.substr(0, 6));
  for (std::string_view label : {"note.", "note:", "notes.", "notes:"})
    if (head.rfind(label, 0) == 0) return true;
  return false;
}

}  // namespace tess::engine::reader
