#include "engine/reader/blocks/references.hpp"

#include <exception>
#include <string>

#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/soft_breaks.hpp"
#include "engine/reader/format/boilerplate_cues.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/lead_char.hpp"
#include "engine/reader/paragraph_facts.hpp"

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

  for (std::size_t i = 0; i < n; ++i) {
    const std::string& t = text_at(i);
    if (t.empty() || longer_than(t, REF_HEADING_MAX_LEN)) continue;
    const ListName named = names_reference_list(core::py_lower(t));
    if (named == ListName::None) continue;
    // A Chinese sub-heading named for the list sits inside a chapter that explains it.
    if (named == ListName::ChineseNamed && level_at(i).value_or(1) >= 2) continue;
    std::size_t next = i + 1;
    while (next < n && text_at(next).empty()) ++next;
    if (next >= n) continue;
    if (!looks_like_reference_entry(paras[next].text()) && !level_at(i)) continue;
    std::vector<std::size_t> entries;
    for (std::size_t k = next; k < n; ++k) {
      if (text_at(k).empty()) continue;
      // An appendix typed in the body style ends the list as a heading would.
      if (level_at(k) || is_appendix_title(text_at(k))) break;
      entries.push_back(k);
    }
    if (!entries.empty()) return {i, std::move(entries)};
  }
  return {};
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
