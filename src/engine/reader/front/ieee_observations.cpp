/*
 * Gathers layout facts from a document's paragraphs and stores them in the profile. sample_ieee is
 * the step that writes: it runs sample_ieee_extras under a guard and derives the order verdicts
 * from its result. sample_ieee_extras reads the paragraph texts once and goes over them in several
 * steps that share the paragraph index. The caption step has to precede the table-position step,
 * which completes its records, and the abstract has to be located before the Index Terms check and
 * the scan for numbers inside it.
 */
#include "engine/reader/front/ieee_observations.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/heading_maps.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/lead_char.hpp"
#include "engine/reader/format/section_numbers.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace x = ooxml::xml;

namespace {

std::string first_cps(std::string_view s, std::size_t n) {
  return std::string(core::cp_prefix(s, n));
}

bool all_letters(std::string_view token) {
  return !token.empty() && core::py_isalpha(token);
}

// Roman and decimal tokens become comparable numbers, so "IV" and "4" both stand for 4. Digits
// that do not parse give 0, which the table mention scan drops.
std::int64_t token_value(std::string_view token) {
  if (all_letters(token)) return roman_to_int(token);
  return core::py_parse_int(token).value_or(0);
}

// Gaps are accepted and only a step back fails: 1, 3, 4 is in order, 1, 3, 2 is not.
bool ascending(const std::vector<std::int64_t>& v) {
  return std::is_sorted(v.begin(), v.end());
}

// Lower case only, because heading_word is given lowered text.
bool is_roman_letter(char c) {
  return std::string_view("ivxlcdm").find(c) != std::string_view::npos;
}

// Takes an optional sign followed by ASCII digits, spaces around them aside. A lone sign, an empty
// text or any other character gives no id.
std::optional<long long> note_id(const std::optional<std::string>& raw) {
  if (!raw) return std::nullopt;
  std::string_view s = core::py_strip(*raw);
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  for (std::size_t j = i; j < s.size(); ++j)
    if (s[j] < '0' || s[j] > '9') return std::nullopt;
  return core::py_parse_int(s);
}

std::optional<IeeeFootnoteInfo> first_footnote(const ooxml::Document& doc) {
  return core::absorb_or(
      "footnotes that cannot be read give no first footnote", std::nullopt,
      [&]() -> std::optional<IeeeFootnoteInfo> {
        ooxml::Part* part = nullptr;
        if (!core::absorb("a package whose parts cannot be listed has no footnotes part", [&] {
              for (ooxml::Part* p : doc.package().parts())
                if (p->partname() == FOOTNOTES_PARTNAME) {
                  part = p;
                  break;
                }
            })) {
          part = nullptr;
        }
        // A missing part and an empty one both mean no footnotes; the test comes before root() is
        // asked for a tree.
        if (part == nullptr || part->blob().empty()) return std::nullopt;
        xmlNode* root = part->root();
        std::vector<std::pair<long long, std::string>> kept;
        for (xmlNode* note : x::children(root, "w:footnote")) {
          std::optional<long long> id = note_id(x::attr(note, "w:id"));
          // Word keeps its separator lines as notes with ids such as -1 and 0, so only positive
          // ids count as footnotes.
          if (!id || *id <= 0) continue;
          std::string text;
          for (xmlNode* t : x::descendants(note, "w:t")) text += x::text(t);
          kept.emplace_back(*id, std::string(core::py_strip(text)));
        }
        if (kept.empty()) return std::nullopt;
        std::vector<long long> ids;
        for (const auto& k : kept) ids.push_back(k.first);
        // Sorting makes the check independent of the order in the part: ids 2, 1, 3 count as
        // numbered, 1, 3 do not. The text reported below is still that of the first note kept, not
        // of the lowest id.
        std::sort(ids.begin(), ids.end());
        bool numbered = true;
        for (std::size_t i = 0; i < ids.size(); ++i)
          if (ids[i] != static_cast<long long>(i) + 1) numbered = false;
        return IeeeFootnoteInfo{static_cast<int>(kept.size()), first_cps(kept.front().second, 80), numbered};
      });
}

}  // namespace

// Strips numbering from the front in rounds, one separator or digit or one whole Roman token at a
// time. In "iv. conclusion" the rounds remove "iv", "." and the space; the "c" that follows is a
// Roman letter too, but an "o" comes after it, so stripping ends and "conclusion" is left.
std::string heading_word(std::string_view lowered) {
  std::string_view s = lowered;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t before = i;
    std::size_t pos = i;
    std::optional<char32_t> c = core::decode_utf8_at(s, pos);
    if (!c) break;
    if (core::py_isspace(*c) || core::py_isdecimal(*c) || *c == '.' || *c == '(' || *c == ')' || *c == '-' ||
        *c == U'\u2013' || *c == U'\u2014') {
      i = pos;
      continue;
    }
    // Testing a single byte is enough, since in UTF-8 an ASCII letter never occurs inside a longer
    // character.
    if (is_roman_letter(s[i])) {
      std::size_t j = i;
      while (j < s.size() && is_roman_letter(s[j])) ++j;
      // Only a whole Roman token is numbering: "i. introduction", not the "i" of "introduction".
      std::size_t k = j;
      std::optional<char32_t> next = k < s.size() ? core::decode_utf8_at(s, k) : std::nullopt;
      if (!next || !(core::py_isalpha(*next) || core::py_isdecimal(*next) || *next == '_')) {
        i = j;
        continue;
      }
    }
    if (i == before) break;
  }
  std::string_view rest = s.substr(i);
  return std::string(core::py_strip(rest, " .:"));
}

IeeeObservations sample_ieee_extras(const ooxml::Document& doc) {
  static const core::Regex cap_table(CAP_TABLE_LABEL_RE, core::Regex::IGNORECASE);
  static const core::Regex cap_fig(CAP_FIG_LABEL_RE, core::Regex::IGNORECASE);
  static const core::Regex fig_ref(FIG_REF_RE, core::Regex::IGNORECASE);
  // Case matters here, unlike in the three patterns above: only a capital TABLE counts as a
  // mention.
  static const core::Regex tab_ref(TAB_REF_RE);
  static const core::Regex bracketed(R"(\[\s*\d+\s*\])");
  static const core::Regex parenthesised(R"(\(\s*\d+\s*[a-z]?\s*\))");
  // Applied to the heading in its original case. The space required at the end keeps the "I" of
  // "Introduction" from passing as a numeral, while "I. Introduction" matches.
  static const core::Regex numbering(R"(^\s*(?:[\d]+|[IVXLCDM]+|[A-Z])\.?\s)");

  IeeeObservations out;
  const ooxml::Styles& styles = doc.styles();
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  // texts[i] belongs to paras[i], and the records below keep that same index.
  std::vector<std::string> texts;
  for (const ooxml::Paragraph& p : paras) texts.push_back(p.text());
  const int n = static_cast<int>(paras.size());

  for (int i = 0; i < n; ++i) {
    const std::string s(core::py_strip(texts[i]));
    if (s.empty()) continue;
    // Both labels begin at the text's first character, "TABLE" or "Fig", in any case.
    if (!may_lower_to_lead(s, "tf")) continue;
    // The label is the first line only; without a line break find gives npos and the whole text is
    // taken before the cut.
    const std::string label = first_cps(s.substr(0, s.find('\n')), 40);
    const bool period = s.back() == '.';
    if (auto m = cap_table.match(s)) {
      // "TABLE IV" gives the token "IV", the value 4 and the form "roman"; "Table 4" gives the
      // same value as "arabic".
      const std::string token = m->group_or(1);
      const bool roman = all_letters(token);
      out.caption_labels.push_back({"table", i, label, token_value(token), roman ? "roman" : "arabic",
                                    s.starts_with("TABLE"), period, first_cps(s, 60), std::nullopt});
    } else if (auto f = cap_fig.match(s)) {
      out.caption_labels.push_back({"figure", i, label, token_value(f->group_or(1)), "arabic", false, period,
                                    first_cps(s, 60), std::nullopt});
    }
  }

  core::absorb("the members added so far stand", [&] {
    // Body items numbered in order; for each, the position of the first table after it.
    std::vector<xmlNode*> items = ooxml::block_elements(doc.body());
    std::unordered_map<const xmlNode*, std::size_t> position;
    for (std::size_t j = items.size(); j-- > 0;) position[items[j]] = j;
    // One slot more than there are items. The last slot stays empty, so a caption that is the last
    // item can look at the slot after its own without a bounds test.
    std::vector<std::optional<std::size_t>> next_table(items.size() + 1);
    for (std::size_t j = items.size(); j-- > 0;)
      next_table[j] = x::is(items[j], "w:tbl") ? std::optional<std::size_t>(j) : next_table[j + 1];
    for (IeeeCaptionLabel& rec : out.caption_labels) {
      if (rec.kind != "table") continue;
      auto k = position.find(paras[rec.para].element());
      if (k == position.end()) continue;
      // At most one item may stand between caption and table: a caption at 5 with its table at 6
      // or 7 gives true, at 8 false. With no table after the caption the field is not touched,
      // which differs from false.
      if (std::optional<std::size_t> t = next_table[k->second + 1])
        rec.caption_above_table = *t - k->second <= 2;
    }
  });

  // Only the first mention of each number counts, so 1, 2, 1 is read as 1, 2. Captions are scanned
  // along with the running text, so an item not mentioned earlier enters the order at its caption.
  std::vector<std::int64_t> figs, tabs;
  std::set<std::int64_t> seen_fig, seen_tab;
  for (int i = 0; i < n; ++i) {
    for (const core::Match& m : fig_ref.finditer(texts[i])) {
      const std::int64_t num = token_value(m.group_or(1));
      if (!seen_fig.insert(num).second) continue;
      figs.push_back(num);
      out.figure_ref_order.push_back({i, num, std::string(*m.group())});
    }
    for (const core::Match& m : tab_ref.finditer(texts[i])) {
      const std::int64_t num = token_value(m.group_or(1));
      if (num == 0 || !seen_tab.insert(num).second) continue;
      tabs.push_back(num);
    }
  }
  // Without a mention no verdict is set, so "nothing to judge" stays apart from "in order".
  if (!figs.empty()) out.figure_ref_order_ok = ascending(figs);
  if (!tabs.empty()) out.table_ref_order_ok = ascending(tabs);

  out.first_footnote = first_footnote(doc);

  const AbstractSection abstract = find_abstract_section(styles, paras);
  std::optional<int> last;
  // The highest body index marks the end of the abstract; it stays unset when there is no body,
  // and both Index Terms flags below are then false.
  if (!abstract.body.empty()) last = *std::max_element(abstract.body.begin(), abstract.body.end());

  for (int i = 0; i < n; ++i) {
    const std::string s(core::py_strip(texts[i]));
    // Every label looked for below begins with one of these.
    if (!may_lower_to_lead(s, "acib")) continue;
    const std::string low = core::py_lower(s);
    if (low.empty()) continue;
    // Each of these records is overwritten by a later match, so the last paragraph that opens with
    // a label is the one kept.
    if (low.starts_with("acknowledg")) {
      out.acknowledgment = IeeeAcknowledgment{
          i, low.starts_with("acknowledgement") ? "acknowledgement" : "acknowledgment", first_cps(s, 70)};
    } else if (low.starts_with("conflict of interest") || low.starts_with("conflicts of interest")) {
      out.coi = IeeeCoi{i, first_cps(s, 70)};
    } else if (low.starts_with("index terms") || low.starts_with("indexterm")) {
      out.index_terms = IeeeIndexTerms{i, first_cps(s, 70), last && i <= *last, last && i == *last};
    } else if (low.starts_with("biography") || low.starts_with("biographies")) {
      // Has three outcomes: unset when no paragraph follows or it has no visible text, true when
      // at least one run with text is bold, false otherwise.
      std::optional<bool> name_bold;
      if (i + 1 < n) {
        bool any = false, bold = false;
        for (const ooxml::Run& r : paras[i + 1].runs()) {
          if (core::py_strip(r.text()).empty()) continue;
          any = true;
          if (r.properties().bold() == true) bold = true;
        }
        if (any) name_bold = bold;
      }
      out.biography = IeeeBiography{i, name_bold, first_cps(s, 60)};
    }
  }

  for (int j : abstract.body) {
    if (j < 0 || j >= n) continue;
    // Finds forms such as "[12]"; the loop after it finds "(3)" and "(3a)". Within a paragraph the
    // bracketed ones are therefore recorded first.
    for (const core::Match& m : bracketed.finditer(texts[j]))
      out.abstract_numbered_refs.push_back({j, std::string(*m.group())});
    for (const core::Match& m : parenthesised.finditer(texts[j]))
      out.abstract_numbered_refs.push_back({j, std::string(*m.group())});
  }

  core::absorb("the records found so far stand", [&] {
    std::vector<ooxml::Paragraph> candidates;
    for (const ooxml::Paragraph& p : paras)
      if (heading_level(styles, p)) candidates.push_back(p);
    for (const auto& [el, level] : structural_heading_map(candidates)) {
      const std::string s(core::py_strip(ooxml::Paragraph(el).text()));
      const std::string word = heading_word(core::py_lower(s));
      // The whole remaining heading has to equal a listed word: "VI. Conclusion" goes on to the
      // numbering test, "VI. Conclusion and outlook" does not.
      if (std::find(SINGULAR_HEADS.begin(), SINGULAR_HEADS.end(), word) == SINGULAR_HEADS.end()) continue;
      if (numbering.match(s)) out.numbered_singular_heads.push_back({level, first_cps(s, 50)});
    }
  });
  return out;
}

core::OrderedMap<std::string, std::optional<bool>> reference_order_verdicts(const IeeeObservations& o) {
  core::OrderedMap<std::string, std::optional<bool>> out;
  out.set("figure_ref_order_ok", o.figure_ref_order_ok);
  out.set("table_ref_order_ok", o.table_ref_order_ok);
  return out;
}

void sample_ieee(const ooxml::Document& doc, DocumentProfile& prof) {
  // Both fields are reset first, so a profile filled before keeps no old result when the pass
  // fails.
  prof.ieee = IeeeObservations{};
  prof.ieee_caption_position.clear();
  if (core::absorb("an observation that cannot be read must not reject a readable document",
                   [&] { prof.ieee = sample_ieee_extras(doc); })) {
    prof.ieee_caption_position = reference_order_verdicts(prof.ieee);
  }
}

}  // namespace tess::engine::reader
