#include "engine/reader/blocks/references.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/soft_breaks.hpp"
#include "engine/reader/format/boilerplate_cues.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/lead_char.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/reader/paragraph_facts.hpp"
#include "ooxml/wml/edit_paragraph.hpp"

namespace tess::engine::reader {

namespace {

const core::Regex& bracket_number_re() {
  static const core::Regex re(R"(^\[\s*\d+\s*\])");
  return re;
}
const core::Regex& paren_year_re() {
  static const core::Regex re(R"(\((?:19|20)\d{2}[a-z]?\))");
  return re;
}
const core::Regex& word_year_re() {
  static const core::Regex re(R"(\b(?:19|20)\d{2}\b)");
  return re;
}
const core::Regex& web_marker_re() {
  static const core::Regex re(R"(\bdoi\b|https?://|Retrieved from)", core::Regex::IGNORECASE);
  return re;
}

// An appendix title: the word, then optionally a letter, number or Roman numeral, then optionally a title
// (set off by a separator when no label stands before it).
const core::Regex& appendix_title_re() {
  static const core::Regex re(
      R"(^(?:appendix|appendices|附\s*录)(?:\s*(?:[A-Z]|\d+(?:\.\d+)*|[IVXLC]+)(?!\w)(?:\s*[:.：、—–-]?\s*\S.*)?|\s*[:：—–-]\s*\S.*)?$)",
      core::Regex::IGNORECASE);
  return re;
}
constexpr std::size_t APPENDIX_TITLE_MAX_LEN = 100;

// Entry-likeness: longer texts with a bare year, and sentence-like citations.
constexpr std::size_t YEAR_TEXT_MIN_LEN = 25;
constexpr std::size_t SENTENCE_TEXT_MIN_LEN = 20;

std::string trimmed(const ooxml::Paragraph& p) {
  return std::string(core::py_strip(p.text()));
}

// A chapter or section number before a heading's words ("7 ", "2.3 ", "第七章 "), and a sub-section's.
const core::Regex& heading_number_re() {
  static const core::Regex re(R"(^(?:\d+(?:\.\d+)*\.?|第\s*\S{1,3}\s*章)\s*)");
  return re;
}
const core::Regex& sub_section_number_re() {
  static const core::Regex re(R"(^\d+\.\d+)");
  return re;
}

enum class ListName { None, Named, ChineseNamed };

// Whether a short lower-cased heading text names the reference list. A Chinese marker names it only as the
// heading's last words ("参考文献排版" is a chapter about the list), and under a sub-section number ("2.3
// 参考文献") it is part of a chapter, not the list's own heading.
ListName names_reference_list(std::string_view low) {
  // Every name below is found inside the text: a text holding none of them is told without the patterns.
  auto inside = [&](std::string_view w) { return low.find(w) != std::string_view::npos; };
  if (std::none_of(std::begin(REF_HEADING_WORDS), std::end(REF_HEADING_WORDS), inside) &&
      std::none_of(std::begin(REF_HEADING_MARKERS), std::end(REF_HEADING_MARKERS), inside))
    return ListName::None;
  std::string_view words = low;
  if (auto m = heading_number_re().match(low)) words = core::py_strip(low.substr(m->group(0)->size()));
  const bool sub_section = sub_section_number_re().match(low).has_value();
  for (std::string_view w : REF_HEADING_WORDS)
    if (words == w ||
        (words.starts_with(w) && (words.substr(w.size()) == ":" || words.substr(w.size()) == "：")))
      return ListName::Named;
  for (std::string_view m : REF_HEADING_MARKERS) {
    const std::size_t at = words.find(m);
    if (at == std::string_view::npos) continue;
    if (static_cast<unsigned char>(m.front()) < 0x80) return ListName::Named;
    if (sub_section) continue;
    std::string_view rest = core::py_strip(words.substr(at + m.size()));
    if (rest.empty() || rest == ":" || rest == "：" || rest.starts_with("(") || rest.starts_with("（"))
      return ListName::ChineseNamed;
  }
  return ListName::None;
}

}  // namespace

bool looks_like_reference_entry(std::string_view text) {
  std::string t(core::py_strip(text));
  if (t.empty()) return false;
  if (bracket_number_re().match(t)) return true;
  if (paren_year_re().contains_match(t)) return true;
  std::size_t len = core::cp_len(t);
  if (word_year_re().contains_match(t) && len > YEAR_TEXT_MIN_LEN) return true;
  if (web_marker_re().contains_match(t)) return true;
  std::size_t stops = 0;
  for (char c : t) stops += c == '.' ? 1 : 0;
  std::size_t pos = 0;
  auto first = core::decode_utf8_at(t, pos);
  return len > SENTENCE_TEXT_MIN_LEN && stops >= 2 && first && core::py_isupper(*first);
}

bool is_appendix_title(std::string_view text) {
  std::string t(core::py_strip(text));
  return !t.empty() && !longer_than(t, APPENDIX_TITLE_MAX_LEN) && appendix_title_re().match(t);
}

namespace {

// --- entries typed over several paragraphs

// An entry's opening that no continuation line has: a list mark, or an author "Surname, X" (lower-case name
// particles, accents and hyphens allowed).
const core::Regex& entry_mark_re() {
  static const core::Regex re(R"(^(?:\[\s*\d+\s*\]|\(\s*\d+\s*\)|\d+\s*[.)]\s))");
  return re;
}
const core::Regex& author_open_re() {
  static const core::Regex re(
      R"(^(?:(?:van|von|de|der|den|del|della|di|da|du|dos|das|la|le|ten|ter|al|el|bin|ibn|st\.?)\s+)*)"
      R"((?:\p{Lu}[\p{L}'\x{2019}\-]*(?:[\s\-]\p{Lu}[\p{L}'\x{2019}\-]*){0,3},\s*\p{Lu})"
      R"(|(?:\p{Lu}\.[\s\-]*){1,3}\p{Lu}[\p{L}'\x{2019}\-]+))");
  return re;
}
// A line that only carries where the work is found: always part of the entry above it.
const core::Regex& location_line_re() {
  static const core::Regex re(
      R"(^(?:retrieved\b|available\s+(?:from|at|online)\b|accessed\b|https?://|www\.|doi\s*:|doi\.org/))",
      core::Regex::IGNORECASE);
  return re;
}
// Weaker openings: a quoted or bracketed title, a parenthesised year near the start, an ideograph.
const core::Regex& weak_open_re() {
  static const core::Regex re(
      R"(^(?:["\x{201C}\x{2018}'\x{300A}\x{3010}\[]|.{0,80}\((?:19|20)\d{2}[a-z]?\)|[\x{4E00}-\x{9FFF}]))");
  return re;
}
// A date in parentheses at the very start of a line.
const core::Regex& paren_year_first_re() {
  static const core::Regex re(R"(^\((?:19|20)\d{2}[a-z]?\))");
  return re;
}
// A line ending where an entry may end: a sentence stop, a closing quote or bracket, or a link.
const core::Regex& entry_end_re() {
  static const core::Regex re(R"((?:[.?!\x{3002}\x{FF0E}"\x{201D}\x{2019}')\]]|https?://\S+|doi:\s*\S+)$)",
                              core::Regex::IGNORECASE);
  return re;
}

// Beyond this the line starts right of the entries' first lines (in inches); typed leading white space
// counts.
constexpr double CONTINUATION_INDENT_IN = 0.1;

struct EntryLine {
  std::string text;  // trimmed
  bool numbered = false;
  bool has_year = false;
  double first_line_in = 0.0;  // where the first line starts, typed leading white space included
};

EntryLine entry_line(const ooxml::Styles& styles, const ooxml::Paragraph& p) {
  EntryLine e;
  const std::string raw = p.text();
  e.text = std::string(core::py_strip(raw));
  e.numbered = ooxml::is_numbered(p, styles);
  e.has_year = word_year_re().contains_match(e.text);
  core::absorb("an indent that cannot be read counts as none", [&] {
    const ooxml::ParagraphProperties none;
    const auto left = pf_length(styles, p, none, PfAttr::LeftIndent);
    const auto first = pf_length(styles, p, none, PfAttr::FirstLineIndent);
    e.first_line_in = (left ? left->in() : 0.0) + (first ? first->in() : 0.0);
  });
  const std::string_view lead = raw.substr(0, raw.size() - core::py_lstrip(raw).size());
  if (lead.find('\t') != std::string_view::npos || core::cp_len(lead) >= 2) e.first_line_in += 0.5;
  return e;
}

bool continues_entry(const EntryLine& prev, const EntryLine& line, double base_in) {
  const std::string& t = line.text;
  // "(2014)" is a date, not a list mark: no list runs to a year's number.
  const bool dated = paren_year_first_re().match(t).has_value();
  if (line.numbered || (entry_mark_re().match(t) && !dated) || author_open_re().match(t)) return false;
  if (location_line_re().match(t)) return true;
  std::size_t pos = 0;
  const auto first = core::decode_utf8_at(t, pos);
  if (first && core::py_islower(*first)) return true;
  // Each entry carries its own year: a line with one after a line with one opens the next entry.
  if (prev.has_year && line.has_year) return false;
  if (line.first_line_in > base_in + CONTINUATION_INDENT_IN) return true;
  if (entry_end_re().contains_match(prev.text)) return false;
  // After a line cut off mid-entry, a date in parentheses opening the line is the entry's own: no entry
  // opens with its date.
  return !weak_open_re().match(t) || dated;
}

std::vector<bool> continuations_of(const std::vector<EntryLine>& lines) {
  std::vector<bool> out(lines.size(), false);
  if (lines.empty()) return out;
  double base = lines.front().first_line_in;
  for (const EntryLine& l : lines) base = std::min(base, l.first_line_in);
  for (std::size_t k = 1; k < lines.size(); ++k) out[k] = continues_entry(lines[k - 1], lines[k], base);
  return out;
}

// The text of the first entry under a heading candidate: its first paragraph with the lines that continue
// it, so that a list typed line by line is recognised by its whole first entry.
constexpr std::size_t FIRST_ENTRY_MAX_LINES = 8;

template <typename TextAt>
std::string first_entry_text(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras,
                             std::size_t start, TextAt&& text_at) {
  std::vector<EntryLine> lines{entry_line(styles, paras[start])};
  std::string joined = lines.front().text;
  if (looks_like_reference_entry(joined)) return joined;
  for (std::size_t k = start + 1; k < paras.size() && lines.size() < FIRST_ENTRY_MAX_LINES; ++k) {
    if (text_at(k).empty()) continue;
    lines.push_back(entry_line(styles, paras[k]));
    if (!continuations_of(lines).back()) break;
    joined += " " + lines.back().text;
  }
  return joined;
}

// What a numbered entry carries besides its words.
const core::Regex& document_type_code_re() {
  static const core::Regex re(R"(\[(?:M|C|G|N|J|D|R|S|P|A|Z|DB|CP|EB|CM|DS)(?:/OL)?\])");
  return re;
}
// A year, also run into ideographs ("出版社2018", "2021年"), where a word boundary does not fall.
const core::Regex& entry_year_re() {
  static const core::Regex re(R"((?<!\p{N})(?:19|20)\d{2}(?!\p{N}))");
  return re;
}
// A list mark typed before the entry's text, with or without a blank after it.
const core::Regex& typed_mark_re() {
  static const core::Regex re(R"(^(?:\[\s*\d+\s*\]|\(\s*\d+\s*\)|\d+\s*[.)]))");
  return re;
}
// A note or remark that stands among the entries.
const core::Regex& list_note_re() {
  static const core::Regex re(R"(^(?:注|注释|说明|备注|(?i:notes?))\s*[:：.])");
  return re;
}
const core::Regex& wholly_parenthesised_re() {
  static const core::Regex re(R"(^[(\x{FF08}].*[)\x{FF09}]$)");
  return re;
}
// A section number ("4.1 ", "2.3.1 ") before the words: a heading that groups entries, not an entry.
const core::Regex& section_number_re() {
  static const core::Regex re(R"(^\d+(?:\.\d+)+\.?\s)");
  return re;
}
// A template's pattern of an entry, written for the placeholder author ("J. K. Author, “Title of paper,” …",
// "Author, Date, Year."): it shows the form, it is no work cited.
const core::Regex& placeholder_author_re() {
  static const core::Regex re(R"(^(?:\p{Lu}\.\s*){0,3}Author\s*,)");
  return re;
}
const core::Regex& word_or_digit_re() {
  static const core::Regex re(R"([\p{L}\p{N}])");
  return re;
}

// A numbered entry of a Chinese list: "[1] 王伟. 论文格式研究[J]. …", typed or drawn by list numbering.
bool opens_numbered_entry(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                          const std::string& text) {
  if (!document_type_code_re().contains_match(text)) return false;
  return typed_mark_re().match(text).has_value() || ooxml::is_numbered(para, styles);
}

// How an entry opens: list numbering or a typed mark, an author, a link line or a weaker entry opening.
bool opens_like_entry(const ooxml::Styles& styles, const ooxml::Paragraph& para, const std::string& text) {
  return entry_mark_re().match(text) || author_open_re().match(text) || location_line_re().match(text) ||
         weak_open_re().match(text) || ooxml::is_numbered(para, styles);
}

// A sub-heading's letter label ("A. ", "B) ").
const core::Regex& lettered_heading_re() {
  static const core::Regex re(R"(^[A-Z][.)]\s)");
  return re;
}

// How an entry opens for sure: list numbering, a typed mark or an author "Surname, X" / "J. K. Author".
bool opens_entry_by_mark_or_author(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                   const std::string& text) {
  return entry_mark_re().match(text) || author_open_re().match(text) || ooxml::is_numbered(para, styles);
}

ReferenceSection search_reference_section(const ooxml::Styles& styles,
                                          const std::vector<ooxml::Paragraph>& paras) {
  const std::size_t n = paras.size();
  // Texts and levels are read at most once each, keeping the search linear in the paragraph count.
  std::vector<std::optional<std::string>> texts(n);
  auto text_at = [&](std::size_t i) -> const std::string& {
    if (!texts[i]) texts[i] = trimmed(paras[i]);
    return *texts[i];
  };
  std::vector<std::optional<std::optional<int>>> levels(n);
  auto level_at = [&](std::size_t i) {
    if (!levels[i]) levels[i] = heading_level(styles, paras[i]);
    return *levels[i];
  };

  // A line that opens the next part of a paper in several parts ("Part TWO" over its own title and text):
  // set apart like a heading, no entry itself, and over a paragraph that opens like no entry (a group
  // heading inside the list stands over entries).
  auto opens_part = [&](std::size_t k) {
    const std::string& t = text_at(k);
    if (looks_like_reference_entry(t) || !is_standalone_heading_shape(paras[k]) ||
        !is_emphasised_throughout(styles, paras[k]))
      return false;
    std::size_t after = k + 1;
    while (after < n && text_at(after).empty()) ++after;
    return after < n && !opens_like_entry(styles, paras[after], text_at(after));
  };

  auto is_guidance_sub_heading = [&](std::size_t i, const std::vector<std::size_t>& entries) {
    if (level_at(i).value_or(1) < 2 || !lettered_heading_re().match(text_at(i))) return false;
    return std::none_of(entries.begin(), entries.end(), [&](std::size_t k) {
      return opens_entry_by_mark_or_author(styles, paras[k], text_at(k));
    });
  };
  // After the template's guidance, its list opens with a label line ("Basic format for periodicals:")
  // over an entry.
  auto under_label_line_opens_entry = [&](std::size_t k) {
    const std::string& label = text_at(k);
    if (label.empty() || label.back() != ':' || longer_than(label, REF_HEADING_MAX_LEN * 2)) return false;
    std::size_t after = k + 1;
    while (after < n && text_at(after).empty()) ++after;
    return after < n && opens_entry_by_mark_or_author(styles, paras[after], text_at(after));
  };
  struct Guidance {
    std::size_t heading;
    std::vector<std::size_t> entries;
    std::size_t end;
  };
  std::optional<Guidance> guidance;

  ReferenceSection found;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& t = text_at(i);
    if (t.empty() || longer_than(t, REF_HEADING_MAX_LEN)) continue;
    const ListName named = names_reference_list(core::py_lower(t));
    if (named == ListName::None) continue;
    // A contents line ("8.0 References<tab>63") points at the list; the list's own heading comes later.
    if (is_contents_line(t)) continue;
    std::size_t next = i + 1;
    while (next < n && text_at(next).empty()) ++next;
    if (next >= n) continue;
    // A Chinese sub-heading named for the list sits inside a chapter that explains it, unless the list
    // itself follows it: a numbered entry with its document-type code.
    if (named == ListName::ChineseNamed && level_at(i).value_or(1) >= 2 &&
        !opens_numbered_entry(styles, paras[next], text_at(next)))
      continue;
    // A list item is never a section heading: a bullet "References." among body text is no heading.
    if (!level_at(i) && ooxml::is_numbered(paras[i], styles)) continue;
    // Only a heading-like candidate (no sentence) is corroborated by a first entry typed over several lines.
    if (!level_at(i)) {
      const bool sentence = t.back() == '.';
      const std::string first =
          sentence ? std::string(paras[next].text()) : first_entry_text(styles, paras, next, text_at);
      // A Chinese list's numbered entry with its document-type code corroborates as well.
      if (!looks_like_reference_entry(first) && !opens_numbered_entry(styles, paras[next], text_at(next)) &&
          !(guidance && under_label_line_opens_entry(next)))
        continue;
    }
    // A line of the first page's block ("Annotated Bibliography" under a course name) names the paper, not
    // its list: the lines under it are the rest of that page.
    if (inside_first_page_block(paras[i], &styles)) continue;
    std::vector<std::size_t> entries;
    std::size_t end = n;
    for (std::size_t k = next; k < n; ++k) {
      if (text_at(k).empty()) continue;
      // An appendix typed in the body style ends the list as a heading would.
      if (level_at(k) || is_appendix_title(text_at(k))) break;
      if (!entries.empty() && opens_part(k)) {
        end = k;
        break;
      }
      entries.push_back(k);
    }
    if (entries.empty()) continue;
    // A lettered sub-heading named for the list ("A. References") over prose that opens like no entry is
    // a section about references, as in a journal's own template: a later list heading holds the list.
    if (!found.heading && !guidance && is_guidance_sub_heading(i, entries)) {
      guidance = Guidance{i, std::move(entries), end};
      if (end != n) i = end - 1;
      continue;
    }
    if (!found.heading) {
      found.heading = i;
    } else {
      found.later_headings.push_back(i);
    }
    found.entries.insert(found.entries.end(), entries.begin(), entries.end());
    // Only a new part may hold a list of its own.
    if (end == n) break;
    i = end - 1;
  }
  // With no later list, the sub-heading's paragraphs are the list after all.
  if (!found.heading && guidance) {
    found.heading = guidance->heading;
    found.entries = std::move(guidance->entries);
  }
  return found;
}

}  // namespace

ReferenceSection find_reference_section(const ooxml::Styles& styles,
                                        const std::vector<ooxml::Paragraph>& paras) {
  // The profile pass and several of its samplers ask this of the same body.
  return remembered_search<ReferenceSection>(styles, paras,
                                             [&] { return search_reference_section(styles, paras); });
}

ReferenceSection find_reference_section(const ooxml::Document& doc,
                                        const std::vector<ooxml::Paragraph>& paras) {
  return find_reference_section(doc.styles(), paras);
}

std::vector<bool> entry_continuations(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras,
                                      const std::vector<std::size_t>& entries) {
  std::vector<EntryLine> lines;
  lines.reserve(entries.size());
  for (std::size_t i : entries) lines.push_back(entry_line(styles, paras.at(i)));
  return continuations_of(lines);
}

bool takes_entry_number(std::string_view text) {
  const std::string t(core::py_strip(text));
  if (t.empty() || !word_or_digit_re().contains_match(t)) return false;
  if (list_note_re().match(t) || wholly_parenthesised_re().match(t) || section_number_re().match(t) ||
      placeholder_author_re().match(t) || is_template_boilerplate_text(t))
    return false;
  // A mark the writer typed says it is an entry.
  if (typed_mark_re().match(t)) return true;
  // A link alone is no cue: the template's guidance gives links too.
  return entry_year_re().contains_match(t) || author_open_re().match(t) ||
         document_type_code_re().contains_match(t);
}

bool is_real_ref_entry(const std::vector<ooxml::Paragraph>& paras, std::size_t i) {
  if (i >= paras.size()) return false;
  return !is_template_boilerplate_text(paras[i].text());
}

int split_reference_soft_breaks(ooxml::Document& doc) {
  std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  ReferenceSection refs = find_reference_section(doc, paras);
  if (refs.entries.empty()) return 0;
  std::vector<xmlNode*> selected;
  for (std::size_t i : refs.entries)
    if (i < paras.size()) selected.push_back(paras[i].element());
  int added = split_paragraphs_on_soft_breaks(selected);
  if (added > 0) doc.mark_dirty();
  return added;
}

std::vector<std::size_t> reference_paragraph_indices(ooxml::Document& doc) {
  split_reference_soft_breaks(doc);
  return find_reference_section(doc, doc.paragraphs()).entries;
}

}  // namespace tess::engine::reader
