/*
 * Locates the opening parts of an MLA or APA paper and records them in the profile. sample_mla_apa
 * runs two independent samplers: sample_mla_apa_extras gathers the repeated title, numbered
 * headings, Author Note and first left-hand lines, and sample_mla_title measures the title
 * candidate. That candidate comes from mla_title_candidate, which mla_heading_block shares, so
 * that block and title agree on where the title stands. Its walk rests on mla_reads_left, which
 * estimates line widths against first_text_width_pt. Indices handed out refer to doc.paragraphs(),
 * blank paragraphs included.
 */
#include "engine/reader/front/style_observations.hpp"

#include <limits>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/format/heading_maps.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/lead_char.hpp"
#include "engine/reader/front/new_page.hpp"

namespace tess::engine::reader {

namespace {

bool blank(const std::string& text) {
  return core::py_strip(text).empty();
}

bool own_left(const ooxml::Paragraph& p) {
  return p.properties().alignment() == ooxml::Alignment::Left;
}

// A rough advance width in ems: East Asian wide characters take a whole em, others about half of one. The
// count stops once it passes `limit`: a long paragraph need not be read to its end to know it runs on.
double text_ems(std::string_view text, double limit = std::numeric_limits<double>::infinity()) {
  text = core::py_strip(text);
  double ems = 0;
  // The loop has no step of its own: decode_utf8_at moves pos forward. A byte that cannot be
  // decoded counts as U+FFFD, which lies outside the wide ranges and so takes half an em.
  for (std::size_t pos = 0; pos < text.size() && ems <= limit;) {
    const char32_t c = core::decode_utf8_at(text, pos).value_or(U'\uFFFD');
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFD);
    ems += wide ? 1.0 : 0.5;
  }
  return ems;
}

// The index of the first non-blank paragraph that does not read as flush left; paras.size() when there is
// none.
std::size_t mla_title_candidate(const ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras) {
  const double width = first_text_width_pt(doc);
  std::size_t i = 0;
  while (i < paras.size() && (blank(paras[i].text()) || mla_reads_left(doc, paras[i], width))) ++i;
  // This may be a long body paragraph rather than a title, so both callers look at its alignment
  // as well.
  return i;
}

// False when normalized_text(text) cannot begin as `folded` does: the folded text begins with the stripped
// text's first character lower-cased.
bool may_fold_to_lead(std::string_view text, std::string_view folded) {
  // A cheap filter run before the text is folded: true means "perhaps", and the caller still
  // compares the texts. A folded text that is empty or starts with a non-ASCII character cannot be
  // judged by one byte, so it passes.
  if (folded.empty() || static_cast<unsigned char>(folded.front()) >= 0x80) return true;
  return may_lower_to_lead(core::py_strip(text), folded.substr(0, 1));
}

// The lines above an MLA title form the upper-left heading block of page 1: one to MLA_OPENING_LINES_MAX
// non-blank lines, with no page break among them or before the title. A centred line with nothing above it
// (a cover's university line) or far down a cover or front matter is no title the reader can be sure of.
bool under_heading_block(const ooxml::Styles& styles, const std::vector<ooxml::Paragraph>& paras,
                         std::size_t title) {
  std::size_t lines = 0;
  for (std::size_t k = 0; k < title; ++k) {
    // Breaks are looked for before the blank test below, because an empty paragraph can carry one.
    // A page break before paragraph 0 is ignored: nothing stands above it to be split off.
    if (para_ends_with_page_break(paras[k]) || section_break_starts_page(paras[k]) ||
        (k > 0 && para_page_break_before(paras[k], &styles)))
      return false;
    if (!blank(paras[k].text()) && ++lines > MLA_OPENING_LINES_MAX) return false;
  }
  return lines > 0 && !para_page_break_before(paras[title], &styles) &&
         !para_starts_with_page_break(paras[title]);
}

// Leaves out runs of white space, whose formatting does not show, so that they have no say in the
// bold, italic and superscript readings.
std::vector<ooxml::Run> non_blank_runs(const ooxml::Paragraph& p) {
  std::vector<ooxml::Run> out;
  for (const ooxml::Run& r : p.runs())
    if (!blank(r.text())) out.push_back(r);
  return out;
}

}  // namespace

// Dividing the width by the font size gives the limit in ems at which text_ems may stop; the sum
// only grows, so stopping early cannot change the answer. At 12 pt on 468 pt the limit is 39 ems:
// 78 narrow characters fit, while 79 make 39.5 ems, or 474 pt, and do not.
bool fits_on_one_line(const ooxml::Styles& styles, const ooxml::Paragraph& p, double text_width_pt) {
  const double size = font_size_hint(styles, p).value_or(12.0);
  // Keeps the division below from a zero or negative size.
  if (size <= 0) return text_width_pt >= 0;
  return text_ems(p.text(), text_width_pt / size) * size <= text_width_pt;
}

double first_text_width_pt(const ooxml::Document& doc) {
  return core::absorb_or("a page whose size cannot be read is taken as Letter with 1 in margins", 468.0,
                         [&]() -> double {
                           const std::vector<ooxml::Section> sections = doc.sections();
                           if (sections.empty()) return 468.0;
                           const ooxml::Section& s = sections.front();
                           const auto w = s.page_width(), l = s.left_margin(), r = s.right_margin();
                           // Margins that leave no width count as unreadable too. Letter paper
                           // with 1 in margins gives 612 - 72 - 72 = 468, the same as the
                           // fallback.
                           if (!w || !l || !r || w->pt() - l->pt() - r->pt() <= 0) return 468.0;
                           return w->pt() - l->pt() - r->pt();
                         });
}

bool mla_reads_left(const ooxml::Document& doc, const ooxml::Paragraph& p, double text_width_pt) {
  if (own_left(p)) return true;
  const std::string align = effective_para_alignment(doc.styles(), p);
  if (align != "left" && align != "both") return false;
  return fits_on_one_line(doc.styles(), p, text_width_pt);
}

bool reference_heading_text(std::string_view text) {
  const std::string low = core::py_lower(core::py_strip(text));
  // The markers are matched anywhere in the text, so the length limit is what keeps a sentence
  // that mentions references from passing as a heading.
  if (low.empty() || core::cp_len(low) > REF_HEADING_MAX_LEN) return false;
  for (std::string_view m : REF_HEADING_MARKERS)
    if (low.find(m) != std::string::npos) return true;
  return false;
}

std::vector<int> mla_heading_block(const ooxml::Document& doc) {
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  const std::size_t end = mla_title_candidate(doc, paras);
  std::vector<int> out;
  // The bounds test has to come first, since paras[end] does not exist when there is no candidate.
  if (end >= paras.size() || effective_para_alignment(doc.styles(), paras[end]) != "center" ||
      reference_heading_text(paras[end].text()))
    return out;
  for (std::size_t i = 0; i < end; ++i)
    if (!blank(paras[i].text())) out.push_back(static_cast<int>(i));
  return out;
}

std::vector<int> mla_opening_lines(const ooxml::Document& doc) {
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  std::vector<int> out;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const ooxml::Paragraph& p = paras[i];
    const std::string text = p.text();
    if (blank(text)) {
      if (para_ends_with_page_break(p)) return out;
      continue;
    }
    if (core::cp_len(core::py_strip(text)) > MLA_OPENING_LINE_MAX || is_heading(doc.styles(), p)) return out;
    // Reached by short lines that are no heading. After ten lines an eleventh short one empties
    // the result, whereas a long one has already returned the ten above. The reference-list test
    // applies to the first line alone.
    if (out.size() == MLA_OPENING_LINES_MAX || (out.empty() && reference_heading_text(text))) return {};
    out.push_back(static_cast<int>(i));
    if (para_ends_with_page_break(p)) return out;
  }
  return out;
}

// "  Works \t Cited " becomes "works cited". The ASCII scan and the regex must fold alike, because
// normalized_beginning is compared with prefixes of this result.
std::string normalized_text(std::string_view text) {
  const std::string lowered = core::py_lower(core::py_strip(text));
  if (!core::ascii_only(lowered)) {
    static const core::Regex ws(R"(\s+)");
    return ws.sub(" ", lowered);
  }
  // Asked of every paragraph: ASCII text, the usual case, folds its white space by a plain scan.
  // The regex's \s: the ASCII spaces and controls, and the four separators 0x1C to 0x1F.
  std::string out;
  out.reserve(lowered.size());
  for (std::size_t i = 0; i < lowered.size();) {
    if (!core::is_ascii_space(lowered[i])) {
      out += lowered[i++];
      continue;
    }
    out += ' ';
    while (i < lowered.size() && core::is_ascii_space(lowered[i])) ++i;
  }
  return out;
}

// Must equal the first 64 characters of normalized_text(text), or the title comparison in
// sample_mla_apa_extras would miss repeats. ASCII text is folded as it is read; a non-ASCII
// character met on the way discards the partial result and takes the prefix of the full fold
// instead.
std::string normalized_beginning(std::string_view text) {
  const std::string_view s = core::py_lstrip(text);
  std::string out;
  bool space = false;  // a run of white space is written once something follows it (none trails)
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return std::string(core::cp_prefix(normalized_text(text), NORMALIZED_BEGINNING_CHARS));
    if (core::is_ascii_space(c)) {
      space = true;
      continue;
    }
    if (space) {
      // The pending space takes one of the 64 places itself, so a full result leaves it out.
      if (out.size() == NORMALIZED_BEGINNING_CHARS) break;
      out += ' ';
      space = false;
    }
    if (out.size() == NORMALIZED_BEGINNING_CHARS) break;
    out += core::ascii_lower(c);
  }
  return out;
}

MlaApaObservations sample_mla_apa_extras(const ooxml::Document& doc) {
  static const core::Regex numbered(NUMBERED_HEADING_RE);
  MlaApaObservations out;
  const ooxml::Styles& styles = doc.styles();
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  std::vector<std::string> texts;
  texts.reserve(paras.size());
  for (const ooxml::Paragraph& p : paras) texts.push_back(p.text());

  std::optional<std::size_t> title_at;
  for (std::size_t i = 0; i < std::min<std::size_t>(12, paras.size()); ++i)
    if (!blank(texts[i])) {
      title_at = i;
      break;
    }
  if (title_at) {
    const std::string title = normalized_text(texts[*title_at]);
    const std::string title_beginning(core::cp_prefix(title, NORMALIZED_BEGINNING_CHARS));
    // The search starts at the seventh paragraph, so a repeat among the first six is not recorded.
    for (std::size_t i = 6; i < paras.size(); ++i) {
      if (i == *title_at || blank(texts[i])) continue;
      // Three tests of rising cost: the first character, the first 64 characters, then the whole
      // text. The last one alone settles a match.
      if (!may_fold_to_lead(texts[i], title)) continue;
      if (normalized_beginning(texts[i]) != title_beginning) continue;
      if (normalized_text(texts[i]) == title) {
        out.body_title_repeat = true;
        break;
      }
    }
  }

  // Headings go straight into out, so those pushed before a failure remain.
  core::absorb("the entries found so far stand", [&] {
    std::vector<ooxml::Paragraph> candidates;
    for (const ooxml::Paragraph& p : paras)
      if (heading_level(styles, p)) candidates.push_back(p);
    const LevelMap map = structural_heading_map(candidates);
    for (const auto& [el, level] : map) {
      const std::string s(core::py_strip(ooxml::Paragraph(el).text()));
      if (s.empty()) continue;
      // "2.1 Methods" and "A. Methods" match. "A Study" does not, since a single letter needs a
      // full stop or bracket, but "I Study" does, read as a Roman numeral.
      if (numbered.match(s)) out.numbered_body_heads.push_back({level, std::string(core::cp_prefix(s, 50))});
    }
  });

  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (!may_fold_to_lead(texts[i], "a") || !normalized_beginning(texts[i]).starts_with("author note"))
      continue;
    out.author_note_index = static_cast<int>(i);
    bool sup = false;
    // Looks at the label's paragraph and the one after it, if there is one. The first Author Note
    // found ends the search.
    for (std::size_t k = i; k < std::min(i + 2, paras.size()); ++k)
      for (const ooxml::Run& r : non_blank_runs(paras[k])) {
        core::absorb("a run whose vertical alignment cannot be read is not superscript", [&] {
          if (r.properties().vert_align() == "superscript") sup = true;
        });
      }
    out.author_note_has_superscript = sup;
    break;
  }

  core::absorb("the texts collected so far stand", [&] {
    const double width = first_text_width_pt(doc);
    // Blank paragraphs use up places among the twelve, and the first line that does not read as
    // flush left ends the list.
    for (std::size_t i = 0; i < std::min<std::size_t>(12, paras.size()); ++i) {
      if (blank(texts[i])) continue;
      if (!mla_reads_left(doc, paras[i], width)) break;
      out.first_page_left_texts.emplace_back(core::cp_prefix(core::py_strip(texts[i]), 50));
    }
  });
  return out;
}

MlaTitleSample sample_mla_title(const ooxml::Document& doc) {
  MlaTitleSample out;
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  const std::size_t i = mla_title_candidate(doc, paras);
  if (i >= paras.size() || reference_heading_text(paras[i].text())) return out;
  const ooxml::Paragraph& cand = paras[i];
  const std::vector<ooxml::Run> runs = non_blank_runs(cand);
  out.index = static_cast<int>(i);
  out.alignment = effective_para_alignment(doc.styles(), cand);
  // Without a run that holds text, bold and italic keep their defaults.
  if (!runs.empty()) {
    out.bold = run_bool_with_style(doc, runs, cand, RunFlag::Bold);
    out.italic = run_bool_with_style(doc, runs, cand, RunFlag::Italic);
  }
  out.certain = out.alignment == "center" && under_heading_block(doc.styles(), paras, i);
  return out;
}

// Both fields are reset first, so a profile used before keeps no old values when a sampler fails.
// Separate absorb calls let the title be sampled even if the first sampler throws.
void sample_mla_apa(const ooxml::Document& doc, DocumentProfile& prof) {
  prof.mla_apa = MlaApaObservations{};
  prof.mla_title = MlaTitleSample{};
  core::absorb("an observation that cannot be read must not reject a readable document",
               [&] { prof.mla_apa = sample_mla_apa_extras(doc); });
  core::absorb("an observation that cannot be read must not reject a readable document",
               [&] { prof.mla_title = sample_mla_title(doc); });
}

}  // namespace tess::engine::reader
