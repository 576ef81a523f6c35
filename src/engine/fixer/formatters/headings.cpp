#include "engine/fixer/formatters/headings.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/fixer_tables.hpp"
#include "engine/fixer/formatters/block_common.hpp"
#include "engine/fixer/formatters/body_text.hpp"
#include "engine/fixer/formatters/heading_text.hpp"
#include "engine/fixer/paragraph_sets.hpp"
#include "engine/fixer/summary_text.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/blocks/soft_breaks.hpp"
#include "engine/reader/blocks/table_gaps.hpp"
#include "engine/reader/format/block_paragraphs.hpp"
#include "engine/reader/format/heading_maps.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/most_common.hpp"
#include "engine/reader/format/section_numbers.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/front/new_page.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/reader/paragraph_facts.hpp"
#include "engine/report/comments.hpp"
#include "engine/targets/heading_rules.hpp"
#include "engine/targets/specs.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/edit_run.hpp"
#include "ooxml/wml/run_text.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::engine::fixer {

using ooxml::Length;
using ooxml::Paragraph;
using ooxml::Run;
using targets::HeadingFormatTable;
using targets::HeadingLevelFormat;

namespace {

// Differences up to these are the same value.
constexpr double INDENT_TOL_IN = 0.001;
constexpr double SPACE_TOL_PT = 0.05;

bool is_formattable_matter_title(const std::string& normalized) {
  for (std::string_view t : FORMATTABLE_MATTER_TITLES())
    if (t == normalized) return true;
  return false;
}

// Whether the paragraph's style chain gives it a first-line or hanging indent of its own.
bool style_indents(const ooxml::Styles* styles, const Paragraph& para) {
  if (styles == nullptr) return false;
  return core::absorb_or("a style chain that cannot be read indents nothing", false, [&]() -> bool {
    const std::optional<ooxml::Style> st = styles->paragraph_style(para.style_id());
    if (!st) return false;
    std::optional<Length> found;
    styles->walk_chain(*st, [&](const ooxml::Style& s) {
      found = s.paragraph_properties().first_line_indent();
      return !found;
    });
    return found && std::fabs(found->in()) > INDENT_TOL_IN;
  });
}

// Step 2 and 3 of the paragraph formatting: the first-line indent, always regulated. A heading that is to
// have no indent while its style gives one gets an own indent of 0: removing its own would leave the style's.
// An indent counted in characters (w:firstLineChars, w:hangingChars), which Word puts before the twips value.
bool drop_character_indent(Paragraph para) {
  xmlNode* ind = ooxml::xml::child_path(para.element(), {ooxml::xml::qn("w:pPr"), ooxml::xml::qn("w:ind")});
  if (ind == nullptr) return false;
  bool changed = false;
  for (const char* name : {"w:firstLineChars", "w:hangingChars"})
    if (ooxml::xml::attr(ind, ooxml::xml::qn(name))) {
      ooxml::xml::remove_attr(ind, name);
      changed = true;
    }
  return changed;
}

bool format_twips_indent(Paragraph para, const HeadingLevelFormat& f, const ooxml::Styles* styles) {
  return core::absorb_or("a heading whose indent cannot be read or written keeps its indent", false,
                         [&]() -> bool {
                           const std::optional<Length> own = para.properties().first_line_indent();
                           if (f.indent_in) {
                             if (own && std::fabs(own->in() - *f.indent_in) <= INDENT_TOL_IN) return false;
                             return ooxml::update_first_line_indent(para, Length::inches(*f.indent_in));
                           }
                           if (f.indent && !own)
                             return ooxml::update_first_line_indent(para, Length::inches(0.5));
                           if (!f.indent && style_indents(styles, para)) {
                             if (own && std::fabs(own->in()) <= INDENT_TOL_IN) return false;
                             return ooxml::update_first_line_indent(para, Length::emu(0));
                           }
                           // An explicit zero is no indent already: taking it away would let a style's
                           // or a list's indent come back. A hanging indent under a left indent brings
                           // the first line back towards the margin: taken away, the heading moves right.
                           if (!f.indent && own && own->in() < 0) {
                             const std::optional<Length> left = para.properties().left_indent();
                             if (left && left->in() > INDENT_TOL_IN) return false;
                           }
                           if (!f.indent && own && std::fabs(own->in()) > INDENT_TOL_IN) {
                             para.set_first_line_indent(std::nullopt);
                             return true;
                           }
                           return false;
                         });
}

bool format_indent(Paragraph para, const HeadingLevelFormat& f, const ooxml::Styles* styles) {
  return core::absorb_or("a heading whose indent cannot be read or written keeps its indent", false,
                         [&]() -> bool {
                           // A heading numbered by its list hangs its number by the list's indent: an
                           // indent written over it glues the number to the words ("2Research").
                           if (styles != nullptr && ooxml::is_numbered(para, *styles)) return false;
                           // A heading split off a body paragraph keeps that paragraph's indent in
                           // characters; a heading without an indent has none.
                           const bool dropped = !f.indent && !f.indent_in && drop_character_indent(para);
                           return format_twips_indent(para, f, styles) || dropped;
                         });
}

bool format_space(Paragraph para, ooxml::SpacingSide side, const std::optional<double>& want) {
  if (!want) return false;
  bool changed = false;
  core::absorb("spacing in lines that cannot be dropped stays",
               [&] { changed = ooxml::drop_lines_spacing(para, side); });
  core::absorb("a heading whose spacing cannot be read or written keeps its spacing", [&] {
    const ooxml::ParagraphProperties pf = para.properties();
    const std::optional<Length> own =
        side == ooxml::SpacingSide::Before ? pf.space_before() : pf.space_after();
    if (!own || std::fabs(own->pt() - *want) > SPACE_TOL_PT)
      changed = ooxml::update_space(para, side, Length::points(*want)) || changed;
  });
  return changed;
}

bool format_run(Run run, const HeadingLevelFormat& f, const ooxml::FontPairing& inherited) {
  bool changed = apply_tri_state(run, "w:b", f.bold);
  changed = apply_tri_state(run, "w:i", f.italic) || changed;
  if (f.font_family && !f.font_family->empty()) {
    core::absorb("a run whose fonts cannot be written keeps the fonts it has",
                 [&] { changed = write_font_value(run, *f.font_family, inherited) || changed; });
  }
  if (f.size_pt && *f.size_pt != 0.0) {
    core::absorb("a run whose size cannot be written keeps its size",
                 [&] { changed = ooxml::update_size(run, Length::points(*f.size_pt)) || changed; });
  }
  return changed;
}

// True when the paragraph's own outline level was another.
bool write_outline_level(Paragraph para, int level) {
  return core::absorb_or("a heading whose outline level cannot be written is read by its look", false, [&] {
    if (level < 1 || level > 9) return false;
    const std::string value = std::to_string(level - 1);
    if (para.properties().outline_level() == value) return false;
    xmlNode* ppr = para.get_or_add_properties();
    ooxml::xml::set_attr(ooxml::xml::get_or_add(ppr, "w:outlineLvl"), "w:val", value);
    return true;
  });
}

std::optional<std::string> own_outline_level(const Paragraph& para) {
  return core::absorb_or("an unreadable outline level counts as none", std::optional<std::string>(),
                         [&] { return para.properties().outline_level(); });
}

// What makes headings look alike: alignment, weight, slant and size, and the pattern of a leading number
// ("Part #", "#.#"); with the style for the rank test.
struct Look {
  std::string alignment;
  bool bold = false;
  bool italic = false;
  double size = 0;
  std::string pattern;
  bool operator==(const Look&) const = default;
};

std::string number_pattern(std::string_view text) {
  const std::string_view lead = core::cp_prefix(text, 40);
  // No digit, no pattern: most lines are told without splitting them.
  if (std::none_of(lead.begin(), lead.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
  const std::vector<std::string> words = core::py_split(lead);
  auto shape = [](std::string_view w) {
    std::string out;
    for (char c : w) {
      const bool digit = c >= '0' && c <= '9';
      if (digit && (out.empty() || out.back() != '#'))
        out += '#';
      else if (!digit)
        out += c;
    }
    return out;
  };
  if (words.empty()) return "";
  const std::string first = shape(words[0]);
  if (first.find('#') != std::string::npos) return first;
  if (words.size() >= 2 && shape(words[1]).starts_with('#')) return core::py_lower(words[0]) + " #";
  return "";
}

Look look_of(const ooxml::Styles& styles, const Paragraph& p) {
  Look out;
  out.alignment = reader::effective_para_alignment(styles, p);
  out.bold = true;
  out.italic = true;
  bool any = false;
  for (const Run& r : p.runs()) {
    if (core::py_strip(r.text()).empty()) continue;
    any = true;
    std::optional<bool> b = r.properties().bold();
    if (!b) b = reader::run_bool_with_style(styles, {r}, p, reader::RunFlag::Bold, p.element()->doc);
    std::optional<bool> i = r.properties().italic();
    if (!i) i = reader::run_bool_with_style(styles, {r}, p, reader::RunFlag::Italic, p.element()->doc);
    out.bold = out.bold && b.value_or(false);
    out.italic = out.italic && i.value_or(false);
  }
  if (!any) out.bold = out.italic = false;
  out.size = std::round(reader::font_size_hint(styles, p).value_or(0.0) * 2.0) / 2.0;
  out.pattern = number_pattern(core::py_strip(p.text()));
  return out;
}

std::string style_of(const Paragraph& p) {
  return core::absorb_or("an unreadable style counts as none", std::string(),
                         [&] { return p.style_id().value_or(""); });
}

// Headings that look alike come out alike. A heading known by its look that looks like every styled
// heading of one level takes that level. Paragraphs of one style, look and numbering pattern that the map
// ranks apart (some at other levels, some not taken for headings though set apart like them) keep their
// look, all of them.
void align_lookalikes(const ooxml::Styles& styles, const std::vector<Paragraph>& paras,
                      const std::vector<Paragraph>& candidates, LevelMap& map) {
  if (map.empty()) return;
  std::unordered_map<const xmlNode*, const Paragraph*> by_el;
  for (const Paragraph& p : paras)
    if (map.contains(p.element())) by_el.emplace(p.element(), &p);
  std::unordered_map<const xmlNode*, Look> looks;
  for (const auto& [el, entry] : map)
    if (auto it = by_el.find(el); it != by_el.end())
      core::absorb("a heading whose look cannot be read keeps its level",
                   [&] { looks.emplace(el, look_of(styles, *it->second)); });

  // The look every styled heading of a level shares; a level whose headings differ has none.
  std::map<int, std::optional<Look>> level_look;
  for (const auto& [el, entry] : map) {
    // Only a heading style speaks for its level: an outline level set on one paragraph does not.
    if (entry.pseudo || !looks.contains(el) || !reader::level_from_style_name(styles, *by_el.at(el)))
      continue;
    Look l = looks.at(el);
    l.pattern.clear();
    auto [it, fresh] = level_look.try_emplace(entry.level, l);
    if (!fresh && it->second && !(*it->second == l)) it->second.reset();
  }
  for (auto& [el, entry] : map) {
    if (!entry.pseudo || !looks.contains(el)) continue;
    Look l = looks.at(el);
    l.pattern.clear();
    std::optional<int> match;
    int matches = 0;
    for (const auto& [level, shared] : level_look)
      if (shared && *shared == l) {
        match = level;
        ++matches;
      }
    if (matches == 1) entry.level = *match;
  }

  // Ranks by style, look and pattern: the levels given, and whether a set-apart line went unranked.
  struct Rank {
    std::set<int> levels;
    bool unranked = false;
  };
  std::map<std::tuple<std::string, std::string, bool, bool, double, std::string>, Rank> ranks;
  auto key_of = [](const std::string& style, const Look& l) {
    return std::make_tuple(style, l.alignment, l.bold, l.italic, l.size, l.pattern);
  };
  for (const auto& [el, entry] : map)
    if (auto it = looks.find(el); it != looks.end())
      ranks[key_of(style_of(*by_el.at(el)), it->second)].levels.insert(entry.level);
  const bool numbered_ranks =
      std::any_of(ranks.begin(), ranks.end(), [](const auto& r) { return !std::get<5>(r.first).empty(); });
  for (const Paragraph& p : numbered_ranks ? candidates : std::vector<Paragraph>{}) {
    if (map.contains(p.element())) continue;
    core::absorb("a line whose look cannot be read is no look-alike", [&] {
      // Only numbered look-alikes ("Part 3") say they share a rank: the pattern is the cheapest test.
      if (number_pattern(core::py_strip(p.text())).empty()) return;
      if (!reader::is_set_apart_line(styles, p, std::nullopt)) return;
      const Look l = look_of(styles, p);
      if (l.pattern.empty()) return;
      if (auto it = ranks.find(key_of(style_of(p), l)); it != ranks.end()) it->second.unranked = true;
    });
  }
  for (auto& [el, entry] : map) {
    auto it = looks.find(el);
    if (it == looks.end()) continue;
    const Rank& r = ranks.at(key_of(style_of(*by_el.at(el)), it->second));
    if (r.levels.size() > 1 || r.unranked) entry.keep_look = true;
  }
}

// "Abstract", "References", "Appendix", "Appendix B: Survey Items" and the like.
bool is_centred_section_label(std::string_view text) {
  std::string t = core::py_lower(core::py_strip(text));
  while (!t.empty() && (t.back() == ':' || t.back() == '.')) t.pop_back();
  for (std::string_view label : {"abstract", "references", "reference list", "appendix", "appendices"})
    if (t == label) return true;
  return reader::is_appendix_title(text);
}

// A paragraph numbered by Word's own list numbering (numbering id 0 takes it away) is a list item.
bool is_word_list_item(const Paragraph& p) {
  const xmlNode* num_id = ooxml::xml::child_path(
      p.element(), {ooxml::xml::qn("w:pPr"), ooxml::xml::qn("w:numPr"), ooxml::xml::qn("w:numId")});
  if (num_id == nullptr) return false;
  const std::optional<std::string> v = ooxml::xml::attr(num_id, ooxml::xml::qn("w:val"));
  return v && core::py_strip(*v) != "0";
}

// Whether a paragraph that only an outline level makes a heading reads as one: a front- or back-matter title,
// or a short line that does not end like a sentence, and no contents line, formula or line of code. Some
// papers carry an outline level on body text, captions and listings alike (a navigation-pane habit); those
// stay body text.
// A front- or back-matter title by its wording; such a title as "参考文献：" may end in a colon.
bool names_matter_section(const std::string& text) {
  return reader::may_be_matter_title(text) && reader::is_matter_title(reader::norm_matter_title(text));
}

bool reads_as_outline_heading(const Paragraph& p, const std::function<const ParaSet&()>& code) {
  return core::absorb_or("a line whose text cannot be read is no heading", false, [&] {
    const std::string text = p.text();
    if (names_matter_section(text)) return true;
    if (!reader::is_standalone_heading_shape(p) || reader::is_contents_line(text)) return false;
    return !reader::looks_like_equation(text) && !reader::reads_as_code(text) &&
           !code().contains(p.element());
  });
}

// Where most lines of a paper carry an outline level of their own (body text, captions and listings alike),
// the level marks nothing: of the lines it alone makes headings, those that look like the body around them
// stay body text, and only a line set apart (centred, bold or larger than the body's usual size) or a
// section title known by its wording is one. A paper that marks its headings so is left as it is.
void drop_outline_lines_like_the_body(const ooxml::Styles& styles, const std::vector<Paragraph>& paras,
                                      const std::vector<const Paragraph*>& outline_only, std::size_t outlined,
                                      std::size_t with_text, LevelMap& out) {
  if (outline_only.empty() || outlined * 2 <= with_text) return;
  reader::Counter<double> sizes;
  for (const Paragraph& p : paras)
    core::absorb("a line whose size cannot be read counts for none", [&] {
      if (report::holds_nothing(p.element())) return;
      if (const std::optional<double> size = reader::font_size_hint(styles, p)) sizes.add(*size);
    });
  const std::optional<double> body_size = sizes.most_common();
  ParaSet drop;
  for (const Paragraph* p : outline_only) {
    const bool heading = core::absorb_or("a line whose text cannot be read stays as it was read", true, [&] {
      return names_matter_section(p->text()) || reader::is_set_apart_line(styles, *p, body_size);
    });
    if (!heading) drop.insert(p->element());
  }
  if (drop.empty()) return;
  LevelMap kept;
  for (const auto& [el, entry] : out)
    if (!drop.contains(el)) kept.set(el, entry);
  out = std::move(kept);
}

// Sub-headings that only an outline level makes headings, where that level contradicts the number they
// type: a paper that gives "2.3" and "2.3.1" the same outline level 0 sets both apart for the navigation
// pane, while their numbers say levels 2 and 3. Such a heading takes the level of its number (the reader's
// reading, which check shares) and keeps the student's own look: neither level is sure enough to set the
// line in another's look. `lines` are the heading-like lines outside the map (candidates for a level by
// their look).
void level_by_typed_numbers(const ooxml::Styles& styles, const std::vector<Paragraph>& paras,
                            const std::vector<const Paragraph*>& outline_only,
                            const std::vector<Paragraph>& lines, LevelMap& out) {
  if (outline_only.empty()) return;
  ParaSet by_outline;
  for (const Paragraph* p : outline_only) by_outline.insert(p->element());
  ParaSet line_set;
  for (const Paragraph& p : lines) line_set.insert(p.element());
  std::vector<reader::LevelledLine> levelled;
  for (const Paragraph& p : paras) {
    const HeadingLevel* entry = out.get(p.element());
    if (entry == nullptr && !line_set.contains(p.element())) continue;
    levelled.push_back(
        {p, entry != nullptr ? std::optional<int>(entry->level) : std::nullopt,
         entry != nullptr && !by_outline.contains(p.element()) && reader::level_from_style_name(styles, p),
         entry != nullptr && by_outline.contains(p.element()) && !entry->keep_look});
  }
  for (const auto& [el, level] : reader::levels_by_typed_numbers(levelled)) {
    HeadingLevel* entry = out.get(el);
    entry->level = level;
    entry->keep_look = true;
  }
}

}  // namespace

LevelMap assign_heading_levels(FixReads& reads, const targets::TargetProfile& target,
                               const ParaSet* exclude) {
  LevelMap out;
  if (target.heading_levels.value_or(0) == 0 && target.heading_formats.empty()) return out;
  // The contents, the look-alikes and the structural map ask the same paragraphs for their styles and
  // levels; nothing is edited until this returns.
  reader::ParagraphFacts facts(reads.document().styles());
  ParaSet excl = exclude != nullptr ? *exclude : ParaSet{};
  const reader::HeadingLookalikes& lookalikes = reads.heading_lookalikes();
  if (lookalikes.contents_heading != nullptr) excl.insert(lookalikes.contents_heading);
  const std::vector<Paragraph>& paras = reads.paragraphs();
  if (const std::optional<int> title = reads.doc_title_index())
    if (*title >= 0 && static_cast<std::size_t>(*title) < paras.size())
      excl.insert(paras[static_cast<std::size_t>(*title)].element());

  // A heading may hold a citation, a hyperlink or a field; the lines of a generated list are never headings.
  const ParaSet& generated = reads.generated_lists();
  excl.insert(generated.begin(), generated.end());

  const ooxml::Styles& styles = reads.document().styles();
  std::vector<Paragraph> candidates;
  // The code listings, read only when a paragraph has nothing but an outline level to make it a heading.
  std::optional<ParaSet> code;
  const std::function<const ParaSet&()> code_lines = [&]() -> const ParaSet& {
    if (!code) {
      reader::BlockLooks looks(styles);
      code.emplace(reader::code_lines(looks, paras));
    }
    return *code;
  };
  // The lines that only an outline level makes headings, how many lines carry one, and how many hold text.
  std::vector<const Paragraph*> outline_only;
  std::size_t outlined = 0;
  std::size_t with_text = 0;
  for (const Paragraph& p : paras) {
    if (excl.contains(p.element())) continue;
    // An empty heading paragraph (a page or section break at most) keeps its look: a separator would print
    // alone, and its break must stay its last content. A paragraph that holds a picture is the picture's: a
    // heading look would centre it and wrap its text beside the image. Neither is a heading by its look.
    const bool empty = report::holds_nothing(p.element());
    if (!empty) ++with_text;
    const bool shows_no_heading = empty || ooxml::holds_picture(p);
    if (const std::optional<int> level = reader::heading_level(styles, p)) {
      // A caption given an outline level (a navigation-pane entry for a figure) stays a caption: the
      // heading look would set it large and the caption step would set it back on the next fix.
      const bool keep_look = shows_no_heading || reader::is_caption_paragraph(styles, p);
      const bool by_outline = !reader::level_from_style_name(styles, p);
      if (by_outline && !empty) ++outlined;
      if (!keep_look && by_outline) {
        if (!reads_as_outline_heading(p, code_lines)) continue;
        outline_only.push_back(&p);
      }
      out.set(p.element(), HeadingLevel{*level, false, keep_look});
    } else if (shows_no_heading)
      continue;
    else if (!lookalikes.contains(p.element()) && !is_word_list_item(p))
      candidates.push_back(p);
  }
  drop_outline_lines_like_the_body(styles, paras, outline_only, outlined, with_text, out);
  level_by_typed_numbers(styles, paras, outline_only, candidates, out);
  if (candidates.empty()) return out;
  reader::LevelMap styled;
  for (const auto& [el, entry] : out) styled.set(const_cast<xmlNode*>(el), entry.level);
  const reader::LevelMap structural =
      reader::structural_heading_map(candidates, std::nullopt, &excl, &styled);
  for (const auto& [el, level] : structural) out.set(el, HeadingLevel{level, true});
  for (const Paragraph& p : candidates) {
    if (structural.contains(p.element())) continue;
    const std::string text = p.text();
    if (reader::may_be_matter_title(text) && is_formattable_matter_title(reader::norm_matter_title(text)))
      out.set(p.element(), HeadingLevel{1, true});
  }
  align_lookalikes(styles, paras, candidates, out);
  return out;
}

LevelMap assign_heading_levels(const ooxml::Document& doc, const targets::TargetProfile& target,
                               const ParaSet* exclude) {
  FixReads reads(doc);
  return assign_heading_levels(reads, target, exclude);
}

bool apply_tri_state(Run run, std::string_view child, std::optional<bool> want) {
  if (!want) return false;
  return core::absorb_or("a run whose flag cannot be read or written keeps it", false, [&]() -> bool {
    if (run.properties().on_off(child) == want) return false;
    run.set_on_off(child, *want);
    return true;
  });
}

std::string run_in_sep(const HeadingLevelFormat& f) {
  return f.run_in_sep.empty() ? "." : f.run_in_sep;
}

bool ensure_trailing_period(Paragraph para, std::string_view sep) {
  const std::vector<Run> runs = para.runs();
  if (runs.empty()) return false;
  // A line of spaces heads nothing: a separator would print on an empty line.
  if (core::py_strip(para.text()).empty()) return false;
  // Runs of spaces typed after the words go with the last run's own: the separator follows the last word.
  std::size_t k = runs.size() - 1;
  auto only_spaces = [](const std::string& t) { return t.find_first_not_of(' ') == std::string::npos; };
  while (k > 0 && only_spaces(runs[k].text())) {
    if (!ooxml::is_plain_run(runs[k])) return false;
    --k;
  }
  Run last = runs[k];
  if (!ooxml::is_plain_run(last)) return false;
  const std::string text = last.text();
  const std::string tail(sep.empty() ? "." : sep);
  const std::string_view trimmed = core::py_rstrip(text);
  if (trimmed.ends_with(tail)) return false;
  for (std::string_view mark : {".", ":", "?", "!"})
    if (trimmed.ends_with(mark)) return false;
  const bool spaces_after = text.ends_with(' ') || k + 1 < runs.size();
  std::string out(spaces_after ? trimmed : std::string_view(text));
  out += tail;
  out += ' ';
  last.set_text(out);
  for (std::size_t j = k + 1; j < runs.size(); ++j) Run(runs[j]).set_text("");
  return true;
}

// An unreadable chain counts as off, so the heading gets its own.
namespace {

// A paragraph property in effect: the paragraph's own, else its style chain's, else the document defaults'.
template <typename T>
std::optional<T> pf_in_effect(const ooxml::Styles& styles, const Paragraph& para,
                              std::optional<T> (ooxml::ParagraphProperties::*read)() const) {
  return core::absorb_or("an unreadable paragraph property counts as unset", std::optional<T>(),
                         [&]() -> std::optional<T> {
                           std::optional<T> found = (para.properties().*read)();
                           if (found) return found;
                           if (std::optional<ooxml::Style> style = reader::paragraph_style_of(styles, para))
                             styles.walk_chain(*style, [&](const ooxml::Style& st) {
                               found = (st.paragraph_properties().*read)();
                               return !found.has_value();
                             });
                           if (!found) found = (styles.default_paragraph_properties().*read)();
                           return found;
                         });
}

// A paragraph flag in effect (off where nothing sets it).
bool flag_in_effect(const Paragraph& para, const ooxml::Styles* styles,
                    std::optional<bool> (ooxml::ParagraphProperties::*read)() const) {
  if (styles != nullptr) return pf_in_effect(*styles, para, read).value_or(false);
  return core::absorb_or("an unreadable paragraph flag counts as off", false,
                         [&] { return (para.properties().*read)().value_or(false); });
}

}  // namespace

bool keeps_with_next(const Paragraph& para, const ooxml::Styles* styles) {
  return flag_in_effect(para, styles, &ooxml::ParagraphProperties::keep_next);
}

// Only headings (and blank lines) stand between the heading and the top of the page above it: the heading
// above heads an empty chapter, and a page break here would print a page holding that heading alone.
bool only_headings_since_page_top(const Paragraph& para, const LevelMap& map, const ooxml::Styles* styles) {
  return core::absorb_or("a page above that cannot be read counts as holding text", false, [&] {
    bool heading_seen = false;
    for (const xmlNode* n = ooxml::xml::previous_element(para.element()); n != nullptr;
         n = ooxml::xml::previous_element(n)) {
      if (ooxml::xml::is(n, "w:tbl") || ooxml::xml::is(n, "w:sdt")) return false;
      if (!ooxml::xml::is(n, "w:p")) continue;
      const Paragraph before(const_cast<xmlNode*>(n));
      if (map.get(before.element()) != nullptr)
        heading_seen = true;
      else if (!reader::para_is_empty_line(before))
        return false;
      if (reader::para_page_break_before(before, styles) || reader::para_begins_page(before))
        return heading_seen;
    }
    return heading_seen;
  });
}

// The paragraph's own indents as written, attribute by attribute: what its line says moved.
std::vector<std::optional<std::string>> own_indent(const Paragraph& para) {
  std::vector<std::optional<std::string>> out;
  const xmlNode* ppr = ooxml::xml::first_child(para.element(), "w:pPr");
  const xmlNode* ind = ppr == nullptr ? nullptr : ooxml::xml::first_child(ppr, "w:ind");
  for (const char* name : {"w:left", "w:start", "w:firstLine", "w:hanging", "w:leftChars", "w:startChars",
                           "w:firstLineChars", "w:hangingChars"})
    out.push_back(ind == nullptr ? std::nullopt : ooxml::xml::attr(ind, name));
  return out;
}

// One attribute of a pPr child in effect (the paragraph's own, else its style chain's, else the document
// defaults'), `fallback` where none sets it: what a heading's line says moved.
std::string attr_in_effect(const Paragraph& para, const ooxml::Styles& styles, const char* child,
                           const char* name, std::string_view fallback) {
  return core::absorb_or("an unreadable paragraph attribute reads as unset", std::string(fallback), [&] {
    auto read = [&](const xmlNode* ppr) -> std::optional<std::string> {
      const xmlNode* el = ppr == nullptr ? nullptr : ooxml::xml::first_child(ppr, child);
      return el == nullptr ? std::nullopt : ooxml::xml::attr(el, name);
    };
    std::optional<std::string> found = read(ooxml::xml::first_child(para.element(), "w:pPr"));
    if (!found)
      if (std::optional<ooxml::Style> style = reader::paragraph_style_of(styles, para))
        styles.walk_chain(*style, [&](const ooxml::Style& st) {
          found = read(st.paragraph_properties().element());
          return !found.has_value();
        });
    if (!found) found = read(styles.default_paragraph_properties().element());
    return found.value_or(std::string(fallback));
  });
}

// A heading's line spacing in effect (its value and its rule): whether a rewrite moved it.
std::pair<std::string, std::string> line_spacing_in_effect(const Paragraph& para,
                                                           const ooxml::Styles& styles) {
  return {attr_in_effect(para, styles, "w:spacing", "w:line", "240"),
          attr_in_effect(para, styles, "w:spacing", "w:lineRule", "auto")};
}

// The left and first-line indents in effect: whether a rewrite moved a line.
using IndentInEffect = std::pair<std::optional<ooxml::Length>, std::optional<ooxml::Length>>;
IndentInEffect indent_in_effect(const ooxml::Styles& styles, const Paragraph& para) {
  return {pf_in_effect(styles, para, &ooxml::ParagraphProperties::left_indent),
          pf_in_effect(styles, para, &ooxml::ParagraphProperties::first_line_indent)};
}

// The space before and after in effect, in points (none set: 0); unset on a side whose own automatic
// spacing (HTML-like, as LibreOffice writes it) wins over any length.
using SpacesInEffect = std::pair<std::optional<double>, std::optional<double>>;
SpacesInEffect spaces_in_effect(const ooxml::Styles& styles, const Paragraph& para) {
  const xmlNode* ppr = ooxml::xml::first_child(para.element(), "w:pPr");
  const xmlNode* spacing = ppr == nullptr ? nullptr : ooxml::xml::first_child(ppr, "w:spacing");
  const auto side = [&](const char* automatic,
                        std::optional<ooxml::Length> (ooxml::ParagraphProperties::*read)()
                            const) -> std::optional<double> {
    const std::optional<std::string> a =
        spacing == nullptr ? std::nullopt : ooxml::xml::attr(spacing, automatic);
    if (a && *a != "0" && *a != "false" && *a != "off") return std::nullopt;
    const std::optional<ooxml::Length> l = pf_in_effect(styles, para, read);
    return l ? l->pt() : 0.0;
  };
  return {side("w:beforeAutospacing", &ooxml::ParagraphProperties::space_before),
          side("w:afterAutospacing", &ooxml::ParagraphProperties::space_after)};
}

// The alignment's name in effect ("justify", "center").
std::string alignment_in_effect(const ooxml::Styles& styles, const Paragraph& para) {
  return reader::alignment_key(pf_in_effect(styles, para, &ooxml::ParagraphProperties::alignment))
      .value_or("left");
}

struct Emphasis {
  std::optional<bool> bold, italic;
};

// Bold and italic of the heading's text as Word shows them (runs, their styles, the paragraph's style
// chain): what its line says turned.
Emphasis emphasis_in_effect(const ooxml::Document& doc, const Paragraph& para) {
  Emphasis out;
  core::absorb("emphasis that cannot be read is not named", [&] {
    const std::vector<Run> runs = para.text_runs();
    out.bold = reader::run_bool_with_style(doc, runs, para, reader::RunFlag::Bold).value_or(false);
    out.italic = reader::run_bool_with_style(doc, runs, para, reader::RunFlag::Italic).value_or(false);
  });
  return out;
}

namespace {

// A property the heading step writes, as one element of a w:pPr or w:rPr and the attributes that carry it
// (an on/off element is read as a whole). Word inherits each attribute on its own, so the value in effect
// is read attribute by attribute down the layers: the paragraph's or run's own, the styles, the defaults.
struct WrittenProperty {
  ooxml::xml::QName element;
  std::vector<ooxml::xml::QName> attrs;  // empty: an on/off element
  // What Word lays out where no layer sets an attribute (one value for an on/off element); unset: no
  // value of its own.
  std::vector<std::optional<std::string>> unset;
};

using PropertyValue = std::vector<std::optional<std::string>>;

const std::vector<WrittenProperty>& paragraph_properties_written() {
  static const std::vector<WrittenProperty> props{
      {"w:jc", {"w:val"}, {"left"}},
      {"w:spacing", {"w:before", "w:beforeLines", "w:beforeAutospacing"}, {"0", "0", "0"}},
      {"w:spacing", {"w:after", "w:afterLines", "w:afterAutospacing"}, {"0", "0", "0"}},
      {"w:spacing", {"w:line", "w:lineRule"}, {"240", "auto"}},
  };
  return props;
}

const std::vector<WrittenProperty>& run_properties_written() {
  static const std::vector<WrittenProperty> props{
      {"w:b", {}, {"0"}},
      {"w:i", {}, {"0"}},
      {"w:sz", {"w:val"}, {"20"}},
      {"w:szCs", {"w:val"}, {"20"}},
      {"w:rFonts",
       {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs", "w:asciiTheme", "w:hAnsiTheme", "w:eastAsiaTheme",
        "w:cstheme", "w:hint"},
       {}},
  };
  return props;
}

// "start" and "end" are the newer names of left and right.
std::string same_alignment(std::string v) {
  if (v == "start") return "left";
  if (v == "end") return "right";
  return v;
}

PropertyValue own_property(const xmlNode* props, const WrittenProperty& p) {
  const xmlNode* el = props == nullptr ? nullptr : ooxml::xml::first_child(props, p.element);
  if (p.attrs.empty()) {
    if (el == nullptr) return {std::nullopt};
    const std::optional<std::string> v = ooxml::xml::attr(el, "w:val");
    const bool off = v && (*v == "0" || *v == "false" || *v == "off" || *v == "none");
    return {std::string(off ? "0" : "1")};
  }
  PropertyValue out;
  for (const ooxml::xml::QName& a : p.attrs) {
    std::optional<std::string> v = el == nullptr ? std::nullopt : ooxml::xml::attr(el, a);
    if (v && p.element == ooxml::xml::QName("w:jc")) v = same_alignment(*v);
    out.push_back(std::move(v));
  }
  return out;
}

// `own` over the inherited layers, nearest first.
PropertyValue property_in_effect(PropertyValue own, const std::vector<const xmlNode*>& inherited,
                                 const WrittenProperty& p) {
  for (const xmlNode* layer : inherited) {
    if (std::all_of(own.begin(), own.end(), [](const auto& v) { return v.has_value(); })) break;
    const PropertyValue there = own_property(layer, p);
    for (std::size_t i = 0; i < own.size(); ++i)
      if (!own[i]) own[i] = there[i];
  }
  for (std::size_t i = 0; i < own.size() && i < p.unset.size(); ++i)
    if (!own[i]) own[i] = p.unset[i];
  return own;
}

void add_style_chain(const ooxml::Styles& styles, const std::optional<ooxml::Style>& style, bool run_props,
                     std::vector<const xmlNode*>& out) {
  if (!style) return;
  styles.walk_chain(*style, [&](const ooxml::Style& s) {
    if (xmlNode* el = run_props ? s.run_properties().element() : s.paragraph_properties().element())
      out.push_back(el);
    return true;
  });
}

// One w:pPr or w:rPr before the heading step: whether it was there, and each written property as it was
// written and as it was in effect.
struct PropertiesBefore {
  bool present = false;
  std::vector<const xmlNode*> inherited;
  std::vector<PropertyValue> own, in_effect;
};

PropertiesBefore properties_before(const xmlNode* props, std::vector<const xmlNode*> inherited,
                                   const std::vector<WrittenProperty>& written) {
  PropertiesBefore out;
  out.present = props != nullptr;
  out.inherited = std::move(inherited);
  for (const WrittenProperty& p : written) {
    out.own.push_back(own_property(props, p));
    out.in_effect.push_back(property_in_effect(out.own.back(), out.inherited, p));
  }
  return out;
}

void write_property(xmlNode* props, const WrittenProperty& p, const PropertyValue& value) {
  xmlNode* el = ooxml::xml::first_child(props, p.element);
  const bool none = std::none_of(value.begin(), value.end(), [](const auto& v) { return v.has_value(); });
  if (none && el == nullptr) return;
  if (p.attrs.empty()) {
    if (none) {
      ooxml::xml::remove(el);
    } else {
      if (el == nullptr) el = ooxml::xml::get_or_add(props, p.element);
      if (*value[0] == "1")
        ooxml::xml::remove_attr(el, "w:val");
      else
        ooxml::xml::set_attr(el, "w:val", "0");
    }
    return;
  }
  if (el == nullptr) el = ooxml::xml::get_or_add(props, p.element);
  for (std::size_t i = 0; i < p.attrs.size(); ++i) {
    if (value[i])
      ooxml::xml::set_attr(el, p.attrs[i], *value[i]);
    else
      ooxml::xml::remove_attr(el, p.attrs[i]);
  }
  if (el->properties == nullptr && ooxml::xml::first_element_child(el) == nullptr) ooxml::xml::remove(el);
}

// Puts back every written property whose value in effect came out as it was: a value the styles already
// give is no change. A properties element the step added and left empty goes too. True when some property
// still differs in effect.
bool settle_properties(xmlNode* owner, xmlNode* props, const PropertiesBefore& before,
                       const std::vector<WrittenProperty>& written) {
  bool differs = false;
  if (props == nullptr) return false;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const PropertyValue own = own_property(props, written[i]);
    if (own == before.own[i]) continue;
    if (property_in_effect(own, before.inherited, written[i]) == before.in_effect[i])
      write_property(props, written[i], before.own[i]);
    else
      differs = true;
  }
  if (!before.present && ooxml::xml::first_element_child(props) == nullptr && props->properties == nullptr &&
      ooxml::xml::parent_element(props) == owner)
    ooxml::xml::remove(props);
  return differs;
}

// The paragraph and its runs before the heading step wrote their look.
struct LookBefore {
  PropertiesBefore para;
  std::vector<std::pair<Run, PropertiesBefore>> runs;
  // The paragraph mark of a heading that Word's list numbering numbers: its number prints in the mark's look.
  std::optional<PropertiesBefore> mark;
};

std::optional<LookBefore> look_before(const Paragraph& para, const ooxml::Styles& styles) {
  return core::absorb_or(
      "a look whose styles cannot be read is taken as written", std::optional<LookBefore>(),
      [&]() -> std::optional<LookBefore> {
        const std::optional<ooxml::Style> pstyle = reader::paragraph_style_of(styles, para);
        std::vector<const xmlNode*> para_layers, run_layers;
        add_style_chain(styles, pstyle, false, para_layers);
        if (xmlNode* d = styles.default_paragraph_properties().element()) para_layers.push_back(d);
        add_style_chain(styles, pstyle, true, run_layers);
        if (xmlNode* d = styles.default_run_properties().element()) run_layers.push_back(d);
        LookBefore out;
        out.para =
            properties_before(para.properties().element(), para_layers, paragraph_properties_written());
        for (const Run& run : para.runs()) {
          std::vector<const xmlNode*> layers;
          if (const std::optional<std::string> id = run.properties().style_id())
            add_style_chain(styles, styles.by_id(*id, "character"), true, layers);
          layers.insert(layers.end(), run_layers.begin(), run_layers.end());
          out.runs.emplace_back(
              run, properties_before(run.properties().element(), layers, run_properties_written()));
        }
        if (ooxml::is_numbered(para, styles))
          out.mark = properties_before(para.properties().mark_run_properties().element(), run_layers,
                                       run_properties_written());
        return out;
      });
}

// The size of a heading's own text as Word shows it, in points: the largest over its runs up to `reach`,
// each read through its own w:sz, its character style, the paragraph's style chain and the defaults.
std::optional<double> size_in_effect(const ooxml::Styles& styles, const Paragraph& para,
                                     std::optional<std::int64_t> reach) {
  return core::absorb_or(
      "a size that cannot be read is not named", std::optional<double>(), [&]() -> std::optional<double> {
        static const WrittenProperty size{"w:sz", {"w:val"}, {"20"}};
        std::vector<const xmlNode*> para_layers;
        add_style_chain(styles, reader::paragraph_style_of(styles, para), true, para_layers);
        if (xmlNode* d = styles.default_run_properties().element()) para_layers.push_back(d);
        std::optional<double> best;
        std::int64_t start = 0;
        for (const Run& run : para.runs()) {
          const std::string text = run.text();
          const std::int64_t run_start = start;
          start += static_cast<std::int64_t>(core::cp_len(text));
          if (reach && run_start >= *reach) break;
          if (core::py_strip(text).empty() || is_comment_run(run)) continue;
          std::vector<const xmlNode*> layers;
          if (const std::optional<std::string> id = run.properties().style_id())
            add_style_chain(styles, styles.by_id(*id, "character"), true, layers);
          layers.insert(layers.end(), para_layers.begin(), para_layers.end());
          const PropertyValue v =
              property_in_effect(own_property(run.properties().element(), size), layers, size);
          if (const std::optional<double> half = v[0] ? core::py_parse_float(*v[0]) : std::nullopt)
            if (!best || *half / 2.0 > *best) best = *half / 2.0;
        }
        return best;
      });
}

// True when the paragraph or a run still differs in effect after the settling.
bool settle_look(Paragraph para, const LookBefore& before) {
  bool differs = false;
  const std::vector<WrittenProperty>& written = run_properties_written();
  // Which properties the step moved on the text: only those reach the number.
  std::vector<bool> moved_on_text(written.size(), false);
  for (const auto& [run, run_before] : before.runs) {
    differs = settle_properties(run.element(), run.properties().element(), run_before, written) || differs;
    for (std::size_t i = 0; i < written.size(); ++i)
      if (property_in_effect(own_property(run.properties().element(), written[i]), run_before.inherited,
                             written[i]) != run_before.in_effect[i])
        moved_on_text[i] = true;
  }
  if (before.mark)
    if (xmlNode* ppr = para.properties().element()) {
      // A look the text already had is no move: the number keeps the mark's own there.
      xmlNode* mark = para.properties().mark_run_properties().element();
      if (mark != nullptr)
        for (std::size_t i = 0; i < written.size(); ++i)
          if (!moved_on_text[i]) write_property(mark, written[i], before.mark->own[i]);
      differs = settle_properties(ppr, mark, *before.mark, written) || differs;
    }
  // The paragraph's own properties last: one left empty by the mark's settling goes with it.
  return settle_properties(para.element(), para.properties().element(), before.para,
                           paragraph_properties_written()) ||
         differs;
}

}  // namespace

bool format_heading_one(Paragraph para, const HeadingLevelFormat& f, const HeldSides& held,
                        std::optional<std::int64_t> reach, const ooxml::Styles* styles) {
  // With the styles at hand, what the step writes counts only where it differs from what they give.
  const std::optional<LookBefore> before =
      styles != nullptr ? look_before(para, *styles) : std::optional<LookBefore>();
  bool changed = false;
  // Indent, separator and page break are judged as they are written.
  bool moved = false;
  // A run-in head shares its paragraph with the text it heads: the paragraph keeps that text's alignment.
  if (f.alignment && !f.alignment->empty() && !reach)
    if (const std::optional<ooxml::Alignment> a = align_enum(*f.alignment))
      changed = ooxml::update_alignment(para, *a) || changed;
  moved = format_indent(para, f, styles);
  // The fonts the heading's style pairs, so that an East Asian face it sets beside the Latin one stays.
  ooxml::FontPairing inherited;
  if (styles != nullptr && f.font_family && !f.font_family->empty())
    core::absorb("a style that cannot be read leaves every slot open: the run's own slots decide alone",
                 [&] { inherited = ooxml::inherited_font_pairing(*styles, para.style_id()); });
  std::int64_t start = 0;
  for (const Run& run : para.runs()) {
    const std::int64_t run_start = start;
    start += static_cast<std::int64_t>(core::cp_len(run.text()));
    // The body text after a run-in head keeps its own look.
    if (reach && run_start >= *reach) break;
    if (is_comment_run(run)) continue;
    changed = format_run(run, f, inherited) || changed;
  }
  // The number Word's list numbering prints before the text takes the look of the paragraph mark: a heading
  // given a new size or face keeps its number in the old one unless the mark takes the look too.
  // A Latin face alone leaves the mark's East Asian face to a Chinese heading's number ("第1章").
  if (before && before->mark && !reach)
    core::absorb("a paragraph mark that cannot be written keeps its look", [&] {
      HeadingLevelFormat mark_format = f;
      if (f.font_family) {
        const std::optional<reader::FontFaces> faces = reader::split_font_value(*f.font_family);
        if (!faces || (!faces->east_asia && reader::has_east_asian(para.text())))
          mark_format.font_family.reset();
      }
      changed = format_run(Run(para.get_or_add_properties()), mark_format, inherited) || changed;
    });
  if (f.run_in && !reach) moved = ensure_trailing_period(para, run_in_sep(f)) || moved;
  if (f.page_break_before) {
    core::absorb("a heading whose page break cannot be read or written keeps it", [&] {
      // A heading that a break or section already puts at the top of a page would get a blank page before it.
      const bool begins_page = *f.page_break_before && reader::para_begins_page(para);
      // A break the style gives is one in effect; a style's break is taken away only by a rule that asks for
      // none over the heading's own.
      const bool has_break =
          *f.page_break_before ? flag_in_effect(para, styles, &ooxml::ParagraphProperties::page_break_before)
                               : para.properties().page_break_before().value_or(false);
      if (has_break != *f.page_break_before && !begins_page) {
        para.set_page_break_before(*f.page_break_before);
        moved = true;
      }
    });
  }
  if (!held.before) changed = format_space(para, ooxml::SpacingSide::Before, f.space_before_pt) || changed;
  if (!held.after) changed = format_space(para, ooxml::SpacingSide::After, f.space_after_pt) || changed;
  if (f.line_spacing) {
    core::absorb("a heading whose line spacing cannot be written keeps it",
                 [&] { changed = ooxml::update_line_spacing_multiple(para, *f.line_spacing) || changed; });
  }
  if (changed && before)
    changed = core::absorb_or("a look that cannot be settled stays as written", true,
                              [&] { return settle_look(para, *before); });
  return changed || moved;
}

std::string heading_comment_text(const targets::StyleSpec* spec, int lvl, const HeadingLevelFormat& f,
                                 const std::optional<std::string>& prefix) {
  std::string out = spec_label(spec) + " Level " + std::to_string(lvl) + " heading: " + f.desc + ". Applied.";
  if (prefix) {
    if (f.uppercase) out += " Uppercased.";
    out += " Numbered '" + std::string(core::py_strip(*prefix)) + "'.";
  }
  return out;
}

HeadingFormatResult apply_heading_format(ooxml::Document& doc, const targets::TargetProfile& target,
                                         const targets::StyleSpec& spec, const LevelMap* level_map,
                                         const std::optional<std::set<int>>& only_levels, bool text_locked,
                                         EmptyLinesTakenOut* taken_out) {
  HeadingFormatResult result;
  if (target.heading_levels.value_or(0) == 0 && target.heading_formats.empty()) return result;
  const HeadingFormatTable spec_rules =
      targets::spec_is_baseline(target) ? spec.heading_formats : HeadingFormatTable{};
  const HeadingFormatTable rules =
      targets::resolve_heading_formats(target.heading_formats, spec_rules, target.heading_levels);
  if (rules.empty()) return result;
  // Rules a template, questionnaire or form states are used alone and hold only what it states.
  const bool target_states_levels = !target.heading_formats.empty();
  const bool deeper = targets::deeper_levels_take_deepest_rule(target);

  LevelMap own_map;
  if (level_map == nullptr) own_map = assign_heading_levels(doc, target);
  const LevelMap& map = level_map != nullptr ? *level_map : own_map;
  for (const auto& [el, entry] : map)
    if (entry.pseudo) result.hierarchy_inferred = false;

  // APA centres its section labels whatever style a paper sets them in: they take the centred Level 1 rule.
  const HeadingLevelFormat* centred_label_rule = nullptr;
  if (core::py_lower(spec.key).starts_with("apa"))
    if (auto it = rules.find(1);
        it != rules.end() && it->second.alignment == std::optional<std::string>("center"))
      centred_label_rule = &it->second;

  // A stand-alone heading of a run-in level that heads stand-alone sections of its own stays on its line:
  // run in, it would read below them.
  const std::unordered_map<const xmlNode*, std::uint64_t> standalone_below = reader::standalone_levels_under(
      doc.paragraphs(), [&](std::size_t, const Paragraph& p) -> std::optional<int> {
        const HeadingLevel* entry = map.get(p.element());
        if (entry == nullptr || entry->pseudo) return std::nullopt;
        return entry->level;
      });

  // The space between a heading and a table that touches it is the table gap's.
  const reader::TableGapSides gap_sides = reader::table_gap_sides(doc);
  std::map<int, std::int64_t> counters;
  EmptyLinesTakenOut own_lines;
  EmptyLinesTakenOut& lines = taken_out != nullptr ? *taken_out : own_lines;
  for (const Paragraph& para : doc.paragraphs()) {
    const HeadingLevel* entry = map.get(para.element());
    if (entry == nullptr || entry->keep_look) continue;
    const int level = entry->level;
    // A level without a rule (see rule_for_level) keeps the look it has.
    const HeadingLevelFormat* rule = targets::rule_for_level(rules, level, deeper);
    if (rule == nullptr) continue;

    const bool as_label =
        centred_label_rule != nullptr && level != 1 && is_centred_section_label(para.text());
    if (as_label) rule = centred_label_rule;

    // A chapter head ("第1章 绪论", "Chapter 1") keeps the place, face and size its school gave it unless the
    // target itself states them: a style's general rule would set a thesis's chapters in body type.
    HeadingLevelFormat chapter_rule;
    if (!target_states_levels && reader::chapter_number(para.text())) {
      chapter_rule = *rule;
      chapter_rule.alignment.reset();
      chapter_rule.font_family.reset();
      chapter_rule.size_pt.reset();
      chapter_rule.desc = targets::describe_heading(chapter_rule);
      rule = &chapter_rule;
    }

    const bool numbered = rule->number_prefix && !is_non_numbered_heading(para.text());
    const bool in_scope = !only_levels || only_levels->contains(level);
    std::optional<std::string> prefix;
    if (numbered) {
      ++counters[level];
      for (auto it = counters.upper_bound(level); it != counters.end(); ++it) it->second = 0;
      if (in_scope) prefix = section_number_prefix(*rule->number_prefix, counters[level]);
    }
    if (!in_scope) continue;

    // The lines of a heading typed over two lines stay tight: its spacing stands outside them.
    const HeldSides held{gap_sides.before.contains(para.element()) || reader::set_tight_above(para.element()),
                         gap_sides.after.contains(para.element()) || reader::set_tight_below(para.element())};
    // Body text or a reference entry in a heading style gets no heading look.
    const std::optional<std::int64_t> reach = reader::heading_reach(para);
    if (reach && *reach == 0) continue;
    HeadingLevelFormat standing_rule;
    if (rule->run_in && !reach)
      if (auto it = standalone_below.find(para.element()); it != standalone_below.end()) {
        standing_rule = targets::rule_over_sections(rules, *rule, it->second, deeper);
        rule = &standing_rule;
      }
    // Blank lines typed to push a heading down leave a blank page, or most of one, once the heading starts
    // a page of its own.
    int empty_lines = 0;
    HeadingLevelFormat shared_page_rule;
    if (rule->page_break_before == true && !para.properties().page_break_before().value_or(false) &&
        !reader::para_begins_page(para)) {
      // The input sets it on the page of the empty chapter above: it stays there.
      if (only_headings_since_page_top(para, map, &doc.styles())) {
        shared_page_rule = *rule;
        shared_page_rule.page_break_before.reset();
        rule = &shared_page_rule;
      } else {
        empty_lines = lines.above(para);
      }
    }
    const std::string text_before = rule->run_in && !reach ? para.text() : std::string();
    const std::vector<std::optional<std::string>> indent_before = own_indent(para);
    const IndentInEffect effect_before = indent_in_effect(doc.styles(), para);
    const Emphasis emphasis_before = emphasis_in_effect(doc, para);
    const std::pair<std::string, std::string> line_before = line_spacing_in_effect(para, doc.styles());
    const bool break_before =
        flag_in_effect(para, &doc.styles(), &ooxml::ParagraphProperties::page_break_before);
    const std::string align_before = alignment_in_effect(doc.styles(), para);
    const SpacesInEffect spaces_before = spaces_in_effect(doc.styles(), para);
    const std::optional<double> size_before = size_in_effect(doc.styles(), para, reach);
    bool changed = format_heading_one(para, *rule, held, reach, &doc.styles()) || empty_lines > 0;
    if (own_indent(para) != indent_before) {
      result.indents_changed.insert(level);
      if (indent_in_effect(doc.styles(), para) != effect_before) result.indents_moved.insert(level);
    }
    if (const std::string after = alignment_in_effect(doc.styles(), para); after != align_before)
      result.alignments_moved[level].emplace(as_label, align_before, after);
    const SpacesInEffect spaces_after = spaces_in_effect(doc.styles(), para);
    for (const bool after : {false, true}) {
      const std::optional<double> from = after ? spaces_before.second : spaces_before.first;
      const std::optional<double> to = after ? spaces_after.second : spaces_after.first;
      if (from && to && std::fabs(*from - *to) > 0.05) result.spaces_moved[level].emplace(after, *from, *to);
    }
    if (const std::optional<double> size_after = size_in_effect(doc.styles(), para, reach);
        size_before && size_after && std::fabs(*size_before - *size_after) > 0.05)
      result.sizes_moved[level].emplace(*size_before, *size_after);
    if (line_spacing_in_effect(para, doc.styles()) != line_before) result.line_spacing_changed.insert(level);
    if (flag_in_effect(para, &doc.styles(), &ooxml::ParagraphProperties::page_break_before) != break_before)
      result.page_breaks_changed.insert(level);
    const Emphasis emphasis_after = emphasis_in_effect(doc, para);
    if (emphasis_after.bold != emphasis_before.bold) result.bold_changed.insert(level);
    if (emphasis_after.italic != emphasis_before.italic) result.italic_changed.insert(level);
    // The separator is text the copy gains: it is counted for its own line.
    if (rule->run_in && !reach && para.text() != text_before) {
      SeparatorsAdded& added = result.separators_added[level];
      added.separator = run_in_sep(*rule);
      ++added.count;
    }
    // A heading stays on the page of the text it heads, as Word's own heading styles keep it; a run-in head
    // shares its paragraph with that text and needs nothing.
    if (!rule->run_in && !reach && !keeps_with_next(para, &doc.styles()) &&
        core::absorb_or("a heading whose keep-with-next cannot be written keeps it", false,
                        [&] { return ooxml::update_on_off(para, "w:keepNext", true); })) {
      changed = true;
      ++result.kept_with_next;
    }
    if (!text_locked) changed = apply_heading_text_transform(para, *rule, prefix) || changed;
    if (!changed) continue;
    // A heading known by its look keeps the level it was formatted at: the new look (bold added or taken
    // away) would otherwise make the copy read it at another level, or as body text.
    if (entry->pseudo) {
      const std::optional<std::string> outline_before = own_outline_level(para);
      write_outline_level(para, level);
      if (own_outline_level(para) != outline_before) result.outlines_written.insert(level);
    }
    doc.mark_dirty();
    ++result.formatted;
    if (entry->pseudo) ++result.pseudo_formatted;
    std::string comment = heading_comment_text(&spec, level, *rule, text_locked ? std::nullopt : prefix);
    if (empty_lines > 0)
      comment += " " + std::to_string(empty_lines) + (empty_lines == 1 ? " empty line" : " empty lines") +
                 " above it taken out.";
    report::add_comment(doc, para, comment);
    ++result.comments;
  }
  return result;
}

LevelMap heading_levels_for_fix(FixContext& ctx, const ParaSet& exclude) {
  LevelMap map = assign_heading_levels(ctx.reads, ctx.target, &exclude);
  // A sub-heading the student set apart by hand (bold, underlined, centred or larger, no heading style) keeps
  // the look it was given: the report promises so. It still stays out of the body steps. A section title
  // known by its wording ("References", "Contents") is formatted as the section it opens.
  const ooxml::Styles& styles = ctx.doc.styles();
  const std::optional<double> body_size = ctx.prof ? ctx.prof->font_size_pt : std::nullopt;
  for (const Paragraph& p : ctx.reads.paragraphs()) {
    HeadingLevel* entry = map.get(p.element());
    if (entry == nullptr || !entry->pseudo || entry->keep_look) continue;
    const std::string text = p.text();
    if (reader::may_be_matter_title(text) && is_formattable_matter_title(reader::norm_matter_title(text)))
      continue;
    if (reader::is_set_apart_line(styles, p, body_size)) entry->keep_look = true;
  }
  return map;
}

void step_headings(FixContext& ctx) {
  if (!ctx.wants("heading") || !ctx.heading_reported) return;
  ctx.head_info = apply_heading_format(ctx.doc, ctx.target, ctx.spec, &ctx.level_map,
                                       std::optional<std::set<int>>(ctx.heading_only_levels),
                                       targets::TEXT_IS_LOCKED, &ctx.taken_out);
  ctx.record_empty_lines();
  // Its keeps are named in the one keep-with-next line, beside the page-flow step's.
  if (ctx.head_info.kept_with_next > 0) ctx.record("headings_kept_with_next", ctx.head_info.kept_with_next);
}

}  // namespace tess::engine::fixer
