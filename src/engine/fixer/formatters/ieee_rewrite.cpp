/*
 * Turns APA reference entries into IEEE citation text with regular expressions and writes the
 * result back into the run that holds the entry. An entry first passes tests of its paragraph, its
 * run and its text; then apa_to_ieee splits it, has apa_authors_to_ieee turn the names round, and
 * picks a journal or a book form. A step that cannot account for its input returns unset, and the
 * entry keeps its text. A converted entry starts with an initial, so looks_like_ieee turns it away
 * on a second pass.
 */
#include "engine/fixer/formatters/ieee_rewrite.hpp"

#include <stdexcept>

#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::fixer {

namespace {

const core::Regex& bracket_marker_re() {
  // Built on the first call and kept for the life of the program, so the reference returned stays
  // valid; the other patterns here do the same.
  static const core::Regex re(R"(^\[\s*\d+\s*\]\s*)");
  return re;
}

// Takes "[3]", "3." and "3)" alike. The converters drop such a number before parsing and do not
// put it back.
const core::Regex& list_marker_re() {
  static const core::Regex re(R"(^(?:\[\s*\d+\s*\]|\d+\s*[.)])\s*)");
  return re;
}

const core::Regex& ieee_signal_re() {
  static const core::Regex re(R"(\bvol\.\s*\d|\bno\.\s*\d|\bpp\.\s)");
  return re;
}

const core::Regex& ieee_author_start_re() {
  static const core::Regex re(R"(^[A-Z]\.\s+\S+)");
  return re;
}

// The period after the last initial stays outside the match: "Alder, T. M." gives "Alder" and "T.
// M". A given name written out, as in "Alder, Tom", matches up to the "T" and leaves "om" for the
// leftover test to refuse.
const core::Regex& author_pair_re() {
  static const core::Regex re(R"(([A-Z][\w'-]*),\s*([A-Z](?:\.\s*[A-Z])*))");
  return re;
}

const core::Regex& initial_re() {
  static const core::Regex re("[A-Z]");
  return re;
}

// What may lie between and around the authors without being part of a name: editor marks and the word
// "and"; once they are gone, only punctuation and white space may remain.
const core::Regex& author_connector_re() {
  static const core::Regex re(R"(\((?:Eds?|eds?)\.?\)|\band\b)");
  return re;
}

const core::Regex& word_char_re() {
  static const core::Regex re(R"(\w)");
  return re;
}

// The year must be four digits, with a second part after "-" or "/" at most, so "(2020a)" or
// "(n.d.)" does not parse. The title is matched lazily and ends at the first period that has text
// after it; a closing period stays out of `rest`.
const core::Regex& apa_ref_re() {
  static const core::Regex re(
      R"(^\s*(?P<authors>.+?)\s*\((?P<year>\d{4}(?:[-/]\d{1,4})?)\)\.\s*(?P<title>.+?)\.\s*(?P<rest>.+?)\s*\.?$)");
  return re;
}

const core::Regex& journal_tail_re() {
  static const core::Regex re(
      R"(^(?P<journal>.+?),\s*(?P<vol>\d+)\s*\(\s*(?P<iss>\d+)\s*\)\s*,\s*(?P<pages>[\d\-–—]+)\s*$)");
  return re;
}

// The text after a leading marker that `re` matches (the text itself when it does not match).
std::string_view after_marker(std::string_view text, const core::Regex& re) {
  if (auto m = re.match(text)) return text.substr(m->end());
  return text;
}

// A letter or digit that remains once the connectors are gone belongs to a name the pattern did
// not read: "., & " passes, "van " does not.
bool leftover_is_connector(std::string_view piece) {
  const std::string rest = author_connector_re().sub("", piece);
  return !word_char_re().contains_match(rest);
}

// `names` must not be empty, which the caller ensures by returning early when no author is found.
// Three names give "A, B, and C", two give "A and B".
std::string join_authors(const std::vector<std::string>& names) {
  if (names.size() == 1) return names[0];
  if (names.size() == 2) return names[0] + " and " + names[1];
  std::string out;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) out += names[i] + ", ";
  return out + "and " + names.back();
}

// A run whose content is text alone (tabs and soft line breaks included), so that replacing its text loses
// nothing that has no text form: pictures, page breaks, symbols, note marks, field characters.
bool run_content_is_text(const ooxml::Run& run) {
  for (xmlNode* c = ooxml::xml::first_element_child(run.element()); c != nullptr;
       c = ooxml::xml::next_element(c)) {
    namespace x = ooxml::xml;
    if (x::is(c, "w:rPr") || x::is(c, "w:t") || x::is(c, "w:tab") || x::is(c, "w:cr") ||
        x::is(c, "w:lastRenderedPageBreak"))
      continue;
    if (x::is(c, "w:br")) {
      // A break without a type is a plain line break; a page or column break falls through to the
      // refusal below.
      const auto type = x::attr(c, "w:type");
      if (!type || *type == "textWrapping") continue;
    }
    return false;
  }
  return true;
}

}  // namespace

bool looks_like_ieee(std::string_view text) {
  const std::string_view t = after_marker(core::py_strip(text), bracket_marker_re());
  return ieee_signal_re().contains_match(t) || ieee_author_start_re().match(t).has_value();
}

std::optional<std::string> apa_authors_to_ieee(std::string_view authors) {
  const std::string_view s = after_marker(core::py_strip(authors), list_marker_re());
  const std::vector<core::Match> pairs = author_pair_re().finditer(s);
  if (pairs.empty()) return std::nullopt;
  std::vector<std::string> names;
  std::size_t covered = 0;
  for (const core::Match& m : pairs) {
    // Checks the gap between the author before and this one, so a name the pattern skipped refuses
    // the whole list instead of vanishing from it.
    if (!leftover_is_connector(s.substr(covered, m.start() - covered))) return std::nullopt;
    covered = m.end();
    std::string initials;
    for (const std::string& letter : initial_re().findall(m.group_or(2))) {
      if (!initials.empty()) initials += ' ';
      initials += letter + ".";
    }
    names.push_back(initials + " " + m.group_or(1));
  }
  // The text after the last author gets the same check: "." passes, "et al." does not.
  if (!leftover_is_connector(s.substr(covered))) return std::nullopt;
  return join_authors(names);
}

std::optional<std::string> apa_to_ieee(std::string_view text) {
  const std::string_view t = after_marker(core::py_strip(text), list_marker_re());
  const auto m = apa_ref_re().match(t);
  if (!m) return std::nullopt;
  const auto authors = apa_authors_to_ieee(m->group_or("authors"));
  if (!authors) return std::nullopt;
  const std::string year = m->group_or("year");
  const std::string title(core::py_rstrip(core::py_strip(m->group_or("title")), "."));
  const std::string rest(core::py_strip(m->group_or("rest")));
  // The journal form is tried first because the book form takes nearly any text. "Journal of
  // Sleep, 12(3), 45-67" becomes "Journal of Sleep, vol. 12, no. 3, pp. 45-67", with the year
  // after it.
  if (const auto j = journal_tail_re().match(rest)) {
    const std::string journal(core::py_rstrip(core::py_strip(j->group_or("journal")), "."));
    return *authors + ", \"" + title + ",\" " + journal + ", vol. " + j->group_or("vol") + ", no. " +
           j->group_or("iss") + ", pp. " + j->group_or("pages") + ", " + year + ".";
  }
  const std::string publisher(core::py_strip(core::py_rstrip(rest, ".")));
  if (publisher.empty()) return std::nullopt;
  return *authors + ", " + title + ". " + publisher + ", " + year + ".";
}

// Judges the text alone: the field and run tests of reformat_ieee_reference_entries are not made
// here.
int count_ieee_rewrites(const std::vector<std::string>& texts) {
  int n = 0;
  for (const std::string& t : texts)
    if (!core::py_strip(t).empty() && !looks_like_ieee(t) && apa_to_ieee(t)) ++n;
  return n;
}

bool para_has_field(const ooxml::Paragraph& para) {
  namespace x = ooxml::xml;
  for (xmlNode* c = x::first_element_child(para.element()); c != nullptr; c = x::next_element(c)) {
    // A content control (a citation, say) is never rewritten away: its paragraph keeps its text as it is.
    if (x::is(c, "w:fldChar") || x::is(c, "w:instrText") || x::is(c, "w:hyperlink") || x::is(c, "w:sdt") ||
        x::is(c, "w:fldSimple") || x::is(c, "w:footnoteReference") || x::is(c, "w:endnoteReference"))
      return true;
    if (x::is(c, "w:r") &&
        (x::first_child(c, "w:fldChar") != nullptr || x::first_child(c, "w:instrText") != nullptr ||
         x::first_child(c, "w:hyperlink") != nullptr))
      return true;
  }
  return false;
}

int reformat_ieee_reference_entries(ooxml::Document& doc, const std::vector<std::size_t>& ref_indices) {
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  int count = 0;
  for (std::size_t idx : ref_indices) {
    const ooxml::Paragraph& para = paras.at(idx);
    if (para_has_field(para)) continue;
    std::vector<ooxml::Run> runs;
    for (const ooxml::Run& r : para.runs())
      if (!r.is_comment_reference()) runs.push_back(r);
    // An entry split over several runs, such as one with its journal name in italics, is left
    // alone, since the new text puts the parts in another order and could not keep each run's
    // look.
    if (runs.size() != 1) continue;
    ooxml::Run& run = runs.front();
    const std::string text = run.text();
    if (core::py_strip(text).empty() || looks_like_ieee(text)) continue;
    // Also turns away a run with a note mark, which para_has_field does not look for inside runs.
    if (!run_content_is_text(run)) continue;
    const auto ieee = apa_to_ieee(text);
    if (!ieee || ieee->empty() || *ieee == text) continue;
    run.set_text(*ieee);
    ++count;
  }
  if (count > 0) doc.mark_dirty();
  return count;
}

}  // namespace tess::engine::fixer
