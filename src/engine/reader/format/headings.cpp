#include "engine/reader/format/headings.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/lead_char.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/paragraph_facts.hpp"
#include "ooxml/wml/read_memo.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace {

// Closing marks that keep a line from being a pseudo heading (the ASCII colon is among them).
constexpr std::array<std::string_view, 12> PSEUDO_HEADING_END{".", "。", ",", "，", ";", "；",
                                                              ":", "：", "?", "？", "!", "！"};

template <std::size_t N>
bool ends_with_any(std::string_view text, const std::array<std::string_view, N>& marks) {
  for (std::string_view m : marks)
    if (text.ends_with(m)) return true;
  return false;
}

// Outline level value -> heading level; values of 9 and above mark body text, negative ones are invalid.
std::optional<int> level_from_outline(std::int64_t v) {
  if (v < 0 || v >= 9) return std::nullopt;
  return static_cast<int>(v) + 1;
}

// The first run of decimal digits in s, saturated well above 9 so that long runs never overflow.
std::optional<std::int64_t> first_digit_run(std::string_view s) {
  std::size_t pos = 0;
  std::optional<std::int64_t> value;
  while (pos < s.size()) {
    auto c = core::decode_utf8_at(s, pos);
    if (!c) {
      if (value) break;
      continue;
    }
    if (core::py_isdecimal(*c)) {
      std::int64_t d = core::py_decimal_value(*c);
      value = value ? std::min<std::int64_t>(*value * 10 + d, 1000000) : d;
    } else if (value) {
      break;
    }
  }
  return value;
}

const core::Regex& section_heading_re() {
  static const core::Regex re(SECTION_HEADING_RE);
  return re;
}

bool is_greek_letter(char32_t c) {
  return (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2);
}

std::optional<std::string> heading_text(const ooxml::Paragraph& para) {
  return core::absorb_or(
      "a paragraph whose text cannot be read has no text", std::nullopt,
      [&]() -> std::optional<std::string> { return std::string(core::py_strip(para.text())); });
}

}  // namespace

const std::array<std::string_view, 12>& DOC_TITLE_STYLE_KEYS() {
  static const std::array<std::string_view, 12> keys = [] {
    std::array<std::string_view, 12> out{};
    std::size_t n = 0;
    for (std::string_view k : TITLE_STYLE_KEYWORDS)
      if (core::py_lower(k).find("sub") == std::string::npos && n < out.size()) out[n++] = k;
    return out;
  }();
  return keys;
}

std::string normalize_style_name(std::string_view name) {
  std::string kept;
  std::size_t pos = 0;
  while (pos < name.size()) {
    std::size_t start = pos;
    auto c = core::decode_utf8_at(name, pos);
    if (!c) continue;
    if (!core::py_isspace(*c)) kept.append(name.substr(start, pos - start));
  }
  return core::py_lower(kept);
}

namespace {

std::optional<int> level_of_name(std::string_view name) {
  static const std::vector<std::string> title_keys = [] {
    std::vector<std::string> out;
    for (std::string_view kw : TITLE_STYLE_KEYWORDS) out.push_back(normalize_style_name(kw));
    return out;
  }();
  std::string n = normalize_style_name(name);
  for (std::string_view kw : HEADING_KEYWORDS) {
    if (!std::string_view(n).starts_with(kw)) continue;
    auto digits = first_digit_run(std::string_view(n).substr(kw.size()));
    if (digits && *digits >= 1 && *digits <= 9) return static_cast<int>(*digits);
  }
  for (const std::string& k : title_keys)
    if (!k.empty() && std::string_view(n).starts_with(k)) return 1;
  return std::nullopt;
}

}  // namespace

std::optional<int> heading_level_from_name(std::optional<std::string_view> name) {
  if (!name || name->empty()) return std::nullopt;
  // Asked for every paragraph of a long paper, of the few names its styles have.
  thread_local std::unordered_map<std::string, std::optional<int>> known;
  auto it = known.find(std::string(*name));
  if (it != known.end()) return it->second;
  if (known.size() >= 4096) known.clear();
  const std::optional<int> level = level_of_name(*name);
  known.emplace(std::string(*name), level);
  return level;
}

bool is_doc_title_style_name(std::optional<std::string_view> name) {
  if (!name || name->empty()) return false;
  std::string n = normalize_style_name(*name);
  for (std::string_view kw : DOC_TITLE_STYLE_KEYS()) {
    std::string k = normalize_style_name(kw);
    if (!k.empty() && std::string_view(n).starts_with(k)) return true;
  }
  return false;
}

std::optional<int> style_outline_level(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return core::absorb_or("an unreadable style outline level gives no level", std::nullopt,
                         [&]() -> std::optional<int> {
                           auto s = paragraph_style_of(styles, para);
                           if (!s) return std::nullopt;
                           return remembered(styles, *s, &ParagraphFacts::StyleEntry::outline_level,
                                             [&]() -> std::optional<int> {
                                               auto raw = s->paragraph_properties().outline_level();
                                               if (!raw) return std::nullopt;
                                               auto v = core::py_parse_int(*raw);
                                               if (!v) return std::nullopt;
                                               return level_from_outline(*v);
                                             });
                         });
}

namespace {

std::optional<int> level_by_style_or_outline(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  auto style = paragraph_style_of(styles, para);
  if (style) {
    if (auto level = remembered(styles, *style, &ParagraphFacts::StyleEntry::name_level, [&] {
          auto name = style->name();
          return heading_level_from_name(name ? std::optional<std::string_view>(*name) : std::nullopt);
        }))
      return level;
  }
  std::optional<std::int64_t> own_outline;
  core::absorb("an unreadable own outline level leaves the level to the style", [&] {
    if (auto raw = para.properties().outline_level()) own_outline = core::py_parse_int(*raw);
  });
  if (own_outline) return level_from_outline(*own_outline);
  return style_outline_level(styles, para);
}

// A line of a contents page typed in a heading or title style (some templates set their entries so) is
// read as the contents line it is.
std::optional<int> read_heading_level(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  const std::optional<int> level = level_by_style_or_outline(styles, para);
  if (!level) return level;
  const bool entry = core::absorb_or("a line whose text cannot be read keeps its level", false,
                                     [&] { return is_typed_contents_entry(para.text()); });
  return entry ? std::nullopt : level;
}

}  // namespace

std::optional<int> level_from_style_name(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return core::absorb_or("an unreadable style names no level", std::optional<int>(),
                         [&]() -> std::optional<int> {
                           const std::optional<ooxml::Style> st = styles.paragraph_style(para.style_id());
                           if (!st) return std::nullopt;
                           const std::optional<std::string> name = st->name();
                           if (!name) return std::nullopt;
                           return heading_level_from_name(std::string_view(*name));
                         });
}

std::optional<int> heading_level(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return remembered(styles, para, &ParagraphFacts::Entry::heading_level,
                    [&] { return read_heading_level(styles, para); });
}

bool looks_like_equation(std::string_view text) {
  if (text.find('=') == std::string_view::npos) return false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto c = core::decode_utf8_at(text, pos);
    if (!c) continue;
    if (is_greek_letter(*c)) return true;
  }
  return false;
}

namespace {

// A character of a contents line's page number: an Arabic digit or a Roman numeral.
constexpr bool is_page_number_char(char32_t c) {
  return (c >= U'0' && c <= U'9') ||
         std::u32string_view(U"ivxlcdmIVXLCDM").find(c) != std::u32string_view::npos;
}

}  // namespace

bool is_contents_line(std::string_view text) {
  const std::string_view stripped = core::py_strip(text);
  // A line ends with its page number, whose characters are all ASCII: the last byte settles most texts
  // before they are decoded.
  if (stripped.empty() || !is_page_number_char(static_cast<unsigned char>(stripped.back()))) return false;
  std::u32string t = core::utf8_to_u32(stripped);
  auto is_space = [](char32_t c) { return c == U' ' || c == U'\u00a0' || c == U'\u3000'; };
  std::size_t end = t.size();
  // The page number: Arabic digits or a Roman numeral.
  const std::size_t num_end = end;
  while (end > 0 && is_page_number_char(t[end - 1])) --end;
  if (end == num_end) return false;
  // The leader: a tab, or dots, ellipses and middle dots worth three dots at least.
  int dots = 0;
  bool tab = false;
  while (end > 0) {
    const char32_t c = t[end - 1];
    if (c == U'.' || c == U'\u00b7')
      dots += 1;
    else if (c == U'\u2026')
      dots += 3;
    else if (c == U'\t')
      tab = true;
    else if (!is_space(c))
      break;
    --end;
  }
  if (!tab && dots < 3) return false;
  // Some entry text stands before the leader.
  for (std::size_t i = 0; i < end; ++i)
    if (!is_space(t[i])) return true;
  return false;
}

bool is_typed_contents_entry(std::string_view text) {
  return text.find("\u2026\u2026") != std::string_view::npos || text.find("....") != std::string_view::npos ||
         is_contents_line(text);
}

bool is_contents_line(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph whose text cannot be read is no contents line", false,
                         [&] { return is_contents_line(para.text()); });
}

namespace {

// The largest run size of a paragraph shaped like a pseudo heading; unset for any other paragraph.
std::optional<double> pseudo_heading_size(const ooxml::Paragraph& para) {
  auto text = heading_text(para);
  if (!text || text->empty() || longer_than(*text, PSEUDO_HEADING_MAX_LEN)) return std::nullopt;
  if (is_contents_line(*text)) return std::nullopt;
  if (ends_with_any(*text, PSEUDO_HEADING_END)) return std::nullopt;
  std::vector<ooxml::Run> text_runs;
  if (!core::absorb("a paragraph whose runs cannot be read has no text runs", [&] {
        for (const ooxml::Run& r : para.runs())
          if (!core::py_strip(r.text()).empty()) text_runs.push_back(r);
      })) {
    return std::nullopt;
  }
  if (text_runs.empty()) return std::nullopt;
  // The weight first: it turns away nearly every body paragraph, before its fonts are named.
  for (const ooxml::Run& r : text_runs) {
    if (core::absorb_or("a run whose weight cannot be read is not bold", true,
                        [&] { return r.properties().bold() != true; }))
      return std::nullopt;
  }
  for (const ooxml::Run& r : text_runs)
    if (is_symbol_font(run_font_name(r))) return std::nullopt;
  if (looks_like_equation(*text)) return std::nullopt;
  return max_run_size_pt(para);
}

// What `read` gives for `para`, kept in the open read memo's `field` (read afresh without a memo). The
// heading maps ask these of every paragraph once per map, and a pass builds several maps.
template <class T, class Read>
T memo_read(const ooxml::Paragraph& para, std::optional<T> ooxml::ReadMemo::Facts::*field, Read&& read) {
  ooxml::ReadMemo* memo = ooxml::ReadMemo::active();
  if (memo == nullptr) return read();
  std::optional<T>& slot = memo->facts(para.element()).*field;
  if (!slot) slot.emplace(read());
  return *slot;
}

}  // namespace

bool is_pseudo_heading(const ooxml::Paragraph& para, std::optional<double> min_pt) {
  const std::optional<double> size = memo_read(para, &ooxml::ReadMemo::Facts::pseudo_heading_size,
                                               [&] { return pseudo_heading_size(para); });
  return size && *size >= min_pt.value_or(PSEUDO_HEADING_MIN_PT);
}

bool is_heading(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  if (heading_level(styles, para)) return true;
  return is_pseudo_heading(para);
}

bool is_section_heading_line(const ooxml::Paragraph& para) {
  return memo_read(para, &ooxml::ReadMemo::Facts::section_heading_line, [&] {
    auto text = heading_text(para);
    if (!text || text->empty() || longer_than(*text, PSEUDO_HEADING_MAX_LEN)) return false;
    if (ends_with_any(*text, SENTENCE_END)) return false;
    if (looks_like_equation(*text)) return false;
    if (is_contents_line(*text)) return false;
    return core::absorb_or("a heading pattern that hits the regex limit does not match", false,
                           [&] { return section_heading_re().match(*text).has_value(); });
  });
}

bool is_standalone_heading_shape(const ooxml::Paragraph& para) {
  auto text = heading_text(para);
  if (!text || text->empty() || longer_than(*text, PSEUDO_HEADING_MAX_LEN)) return false;
  return !ends_with_any(*text, SENTENCE_END);
}

namespace {

// Bold or underlined on every text run, by the run itself or, where it says nothing, by its styles.
bool emphasised_throughout(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                           const std::vector<ooxml::Run>& runs) {
  bool bold = true;
  bool underlined = true;
  for (const ooxml::Run& r : runs) {
    std::optional<bool> b = r.properties().bold();
    if (!b) b = run_bool_with_style(styles, {r}, para, RunFlag::Bold, para.element()->doc);
    bold = bold && b.value_or(false);
    const xmlNode* rpr = r.properties().element();
    const xmlNode* u = rpr != nullptr ? ooxml::xml::first_child(rpr, "w:u") : nullptr;
    const std::optional<std::string> uv = u != nullptr ? ooxml::xml::attr(u, "w:val") : std::nullopt;
    underlined = underlined && u != nullptr && uv.value_or("single") != "none";
    if (!bold && !underlined) return false;
  }
  return true;
}

}  // namespace

bool is_set_apart_line(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                       std::optional<double> body_size_pt) {
  return core::absorb_or("a line whose look cannot be read is body text", false, [&]() -> bool {
    const std::optional<std::string> text = heading_text(para);
    if (!text || text->empty() || longer_than(*text, PSEUDO_HEADING_MAX_LEN)) return false;
    if (ends_with_any(*text, SENTENCE_END) || is_contents_line(*text) || looks_like_equation(*text))
      return false;
    std::vector<ooxml::Run> runs;
    for (const ooxml::Run& r : para.runs())
      if (!core::py_strip(r.text()).empty()) runs.push_back(r);
    if (runs.empty()) return false;
    if (effective_para_alignment(styles, para) == "center") return true;
    if (emphasised_throughout(styles, para, runs)) return true;
    if (!body_size_pt) return false;
    const std::optional<double> size = font_size_hint(styles, para);
    return size && *size > *body_size_pt + 0.25;
  });
}

bool is_emphasised_throughout(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return core::absorb_or("a line whose look cannot be read is not emphasised", false, [&] {
    std::vector<ooxml::Run> runs;
    for (const ooxml::Run& r : para.runs())
      if (!core::py_strip(r.text()).empty()) runs.push_back(r);
    return !runs.empty() && emphasised_throughout(styles, para, runs);
  });
}

namespace {

// The opening of a reference entry: a bracketed number, an author-date year, a DOI or a web address.
const core::Regex& reference_like_re() {
  static const core::Regex re(R"(^\s*\[\d+\]|\((?:\d{4}[a-z]?|n\.d\.)\)|\bdoi\b|https?://)",
                              core::Regex::IGNORECASE);
  return re;
}

bool ends_like_sentence(std::string_view text) {
  for (std::string_view mark : {".", "?", "!", "\u3002"})
    if (text.ends_with(mark)) return true;
  return false;
}

// Whether the run that ends at a separator and the first text run after it are set apart by their own bold
// or italic: the head in one look, the sentence after it in another.
bool looks_part(const std::vector<ooxml::Run>& runs, std::size_t last_head_run) {
  const ooxml::RunProperties head = runs.at(last_head_run).properties();
  for (std::size_t k = last_head_run + 1; k < runs.size(); ++k) {
    if (core::py_strip(runs[k].text()).empty()) continue;
    const ooxml::RunProperties rest = runs[k].properties();
    // An emphasis the sentence turns off on its own (the head takes it from its style) sets it apart too.
    return head.bold() != rest.bold() || head.italic() != rest.italic();
  }
  return false;
}

}  // namespace

std::vector<std::uint64_t> standalone_levels_below(const std::vector<HeadingLine>& lines) {
  std::vector<std::uint64_t> out(lines.size(), 0);
  // Walked backwards: the stack holds, per heading still open to a heading above it, the stand-alone levels
  // of it and of everything under it.
  std::vector<std::pair<int, std::uint64_t>> open;
  for (std::size_t i = lines.size(); i-- > 0;) {
    const HeadingLine& line = lines[i];
    std::uint64_t below = 0;
    while (!open.empty() && open.back().first > line.level) {
      below |= open.back().second;
      open.pop_back();
    }
    out[i] = below;
    const bool counted = line.alone && line.level >= 1 && line.level < 64;
    open.emplace_back(line.level, below | (counted ? std::uint64_t{1} << line.level : 0));
  }
  return out;
}

std::unordered_map<const xmlNode*, std::uint64_t> standalone_levels_under(
    const std::vector<ooxml::Paragraph>& paras,
    const std::function<std::optional<int>(std::size_t, const ooxml::Paragraph&)>& level_of) {
  std::vector<const xmlNode*> els;
  std::vector<HeadingLine> lines;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const std::optional<int> level = level_of(i, paras[i]);
    if (!level || core::py_strip(paras[i].text()).empty()) continue;
    const std::optional<std::int64_t> reach = heading_reach(paras[i]);
    if (reach == std::optional<std::int64_t>(0)) continue;
    els.push_back(paras[i].element());
    lines.push_back({*level, !reach});
  }
  const std::vector<std::uint64_t> below = standalone_levels_below(lines);
  std::unordered_map<const xmlNode*, std::uint64_t> out;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].alone && below[k] != 0) out.emplace(els[k], below[k]);
  return out;
}

std::optional<std::int64_t> heading_reach(const ooxml::Paragraph& para) {
  return core::absorb_or(
      "a heading whose text cannot be read is formatted whole", std::nullopt,
      [&]() -> std::optional<std::int64_t> {
        std::string text;
        std::vector<std::int64_t> boundaries;  // code-point offsets where a direct run ends
        std::int64_t at = 0;
        const std::vector<ooxml::Run> runs = para.runs();
        for (const ooxml::Run& run : runs) {
          const std::string t = run.text();
          text += t;
          at += static_cast<std::int64_t>(core::cp_len(t));
          boundaries.push_back(at);
        }
        const std::string_view stripped = core::py_strip(text);
        // A line as short as a heading is one, unless it is a run-in head set apart from a sentence after it
        // in the same paragraph ("a) Selection: Highlight all author lines.").
        const bool short_line = core::cp_len(stripped) <= PSEUDO_HEADING_MAX_LEN;
        if (short_line && !ends_like_sentence(stripped)) return std::nullopt;
        const std::string_view lead = core::cp_prefix(text, PSEUDO_HEADING_MAX_LEN);
        if (!short_line && reference_like_re().contains_match(lead)) return 0;
        // A run-in head: a separator after a few words of heading, where the runs change.
        std::int64_t cp = 0;
        for (std::size_t i = 0; i < lead.size();) {
          std::size_t next = i;
          const std::optional<char32_t> c = core::decode_utf8_at(lead, next);
          ++cp;
          const bool sep = c && (*c == U':' || *c == U'.' || *c == U'\uFF1A' || *c == U'\u2014');
          if (sep && next < text.size()) {
            const std::string_view head = core::py_strip(lead.substr(0, i));
            const std::vector<std::string> words = core::py_split(head);
            const bool enough = words.size() >= 2 || (words.size() == 1 && core::cp_len(head) >= 4);
            if (enough) {
              // The runs may part after the spaces that follow the separator.
              std::int64_t end = cp;
              std::size_t j = next;
              while (true) {
                const auto b = std::find(boundaries.begin(), boundaries.end(), end);
                if (b != boundaries.end() && end < boundaries.back() &&
                    (!short_line || looks_part(runs, static_cast<std::size_t>(b - boundaries.begin()))))
                  return cp;
                std::size_t k = j;
                const std::optional<char32_t> w = core::decode_utf8_at(text, k);
                if (!w || !core::py_isspace(*w)) break;
                j = k;
                ++end;
              }
            }
          }
          i = next;
        }
        if (short_line) return std::nullopt;
        if (ends_like_sentence(stripped)) return 0;
        // Running text of 25 words or more is no heading, however it ends.
        if (core::py_split(stripped).size() >= 25) return 0;
        return std::nullopt;
      });
}

}  // namespace tess::engine::reader
