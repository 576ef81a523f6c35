/*
 * Works out what formatting a paragraph or run ends up with by asking one level after another,
 * nearest first, and stopping at the first that answers. Two routes serve paragraph formats:
 * cascade_of lists the paragraph, its whole style chain and the defaults, which line spacing,
 * space before and after and indents in characters scan, while pf_attr checks a shorter fixed
 * series for alignment and indents in lengths. Run sizes and flags look at the runs first and then
 * walk the style chain. Reads that may fail are mostly wrapped in core::absorb or absorb_or, so a
 * malformed level counts as silent and the next one is asked. Styles, style chains, line spacing
 * and spacing pairs go through remembered, which ties results to a paragraph or style in
 * ParagraphFacts.
 */
#include "engine/reader/format/inheritance.hpp"

#include <cmath>
#include <exception>
#include <set>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/paragraph_facts.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

using ooxml::Length;
using ooxml::ParagraphProperties;
using ooxml::Style;
using ooxml::Styles;

namespace {

// Under the auto rule w:line counts 240ths of a line, and 240 twips are 12 pt, so dividing a
// length by this gives the multiple.
constexpr double EMU_PER_12PT = static_cast<double>(Length::EMU_PER_PT * 12);

// A style's own w:sz in points (1 place); nullopt when absent or unreadable.
std::optional<double> style_own_size(const Style& s) {
  return core::absorb_or("an unreadable style size counts as unset", std::nullopt,
                         [&]() -> std::optional<double> {
                           if (auto sz = s.run_properties().size()) return round1(sz->pt());
                           return std::nullopt;
                         });
}

// The chain from the paragraph's style upwards (empty without a style). A w:basedOn without w:val throws.
std::vector<Style> style_chain_of(const Styles& styles, const ooxml::Paragraph& para) {
  // The style lookup contains its own failures, but the chain walk is not guarded, so its
  // exceptions pass through cascade_of to whoever called it. The chain is remembered per style, so
  // paragraphs that share a style share one entry.
  auto s = paragraph_style_of(styles, para);
  if (!s) return {};
  return remembered(styles, *s, &ParagraphFacts::StyleEntry::chain, [&] { return styles.chain(*s); });
}

// Falling back to an empty view lets callers test present() alone, without telling an unreadable
// w:pPr from a missing one.
ParagraphProperties own_properties(const ooxml::Paragraph& para) {
  return core::absorb_or("unreadable paragraph properties count as none stated", {},
                         [&] { return para.properties(); });
}

// Needs w:line itself: a w:spacing that only sets space before or after yields nullopt, so the
// search moves on to the next level. The rule comes from the same element and may be unset,
// because a rule from another level must not be paired with this line.
std::optional<RawLine> raw_line_from(const ParagraphProperties& ppr) {
  if (!ppr.present()) return std::nullopt;
  xmlNode* spacing = ooxml::xml::first_child(ppr.element(), "w:spacing");
  if (spacing == nullptr) return std::nullopt;
  auto line = ooxml::xml::attr(spacing, "w:line");
  if (!line) return std::nullopt;
  return RawLine{*line, ooxml::xml::attr(spacing, "w:lineRule")};
}

// The w:lineRule a format states; an unreadable rule or line counts as no rule.
std::optional<ooxml::LineRule> readable_rule(const ParagraphProperties& pf) {
  return core::absorb_or("an unreadable line rule or line counts as no rule", std::nullopt,
                         [&]() -> std::optional<ooxml::LineRule> {
                           auto rule = pf.line_rule();
                           // The line is read only for its failure: if w:line is malformed this
                           // throws, and the rule beside it is dropped as well.
                           if (rule) (void)pf.line();
                           return rule;
                         });
}

// An empty optional equals neither value, so a format without a rule gives false.
bool is_height_rule(std::optional<ooxml::LineRule> rule) {
  return rule == ooxml::LineRule::Exact || rule == ooxml::LineRule::AtLeast;
}

// Reads one side of the spacing in points, trying automatic spacing, then lines, then the plain
// value. With base 12, a lines value of 50 gives 50 / 100 * 1.2 * 12 = 7.2, while plain values of
// "240", "6pt" and "0.5in" give 12.0, 6.0 and 36.0.
std::optional<double> spacing_value(const xmlNode* spacing, std::string_view lines_attr,
                                    std::string_view plain_attr, std::string_view auto_attr, double base) {
  using ooxml::xml::QName;
  namespace ns = ooxml::xml::ns;
  // Automatic spacing ignores the number written beside it: Word and LibreOffice lay out 14 pt.
  if (auto automatic = ooxml::xml::attr(spacing, QName(ns::W, auto_attr, "w"))) {
    // A flag that is off or unreadable does not end the search; the numbers beside it are read as
    // usual.
    const bool on = core::absorb_or("an unreadable automatic-spacing flag counts as off", false,
                                    [&] { return ooxml::parse_on_off(core::py_strip(*automatic)); });
    if (on) return AUTO_SPACING_PT;
  }
  if (auto lines = ooxml::xml::attr(spacing, QName(ns::W, lines_attr, "w"))) {
    // A readable zero is returned and so beats the plain attribute; only an unreadable number
    // falls through to it.
    if (auto l = core::py_parse_float(*lines)) return round1(*l / 100.0 * LINE_TO_PT * base);
  }
  auto plain = ooxml::xml::attr(spacing, QName(ns::W, plain_attr, "w"));
  if (!plain) return std::nullopt;
  // This view points into the string held by plain, which has to outlive it. The suffix is tested
  // on a lower-case copy so that "PT" matches too, while the number is cut from the original text.
  std::string_view text = core::py_strip(*plain);
  std::string lower = core::py_lower(text);
  if (lower.size() >= 2 && lower.ends_with("pt")) {
    auto v = core::py_parse_float(text.substr(0, text.size() - 2));
    if (v) return round1(*v);
    // A recognised suffix with a bad number ends here as unset rather than being tried again as
    // twips.
    return std::nullopt;
  }
  if (lower.size() >= 2 && lower.ends_with("in")) {
    auto v = core::py_parse_float(text.substr(0, text.size() - 2));
    if (v) return round1(*v * 72.0);
    return std::nullopt;
  }
  auto v = core::py_parse_float(text);
  // Without a suffix the number is in twips, 20 to the point.
  if (v) return round1(*v / 20.0);
  return std::nullopt;
}

// Only declared, so that pf_attr and default_pf can share one body; each property type they are
// used with needs a specialization below.
template <class T>
std::optional<T> read_pf(const ParagraphProperties& pf, PfAttr attr);

template <>
std::optional<ooxml::Alignment> read_pf(const ParagraphProperties& pf, PfAttr) {
  return pf.alignment();
}

template <>
std::optional<Length> read_pf(const ParagraphProperties& pf, PfAttr attr) {
  // Alignment is not a length, so asking for it here yields nullopt instead of a wrong field.
  switch (attr) {
    case PfAttr::LeftIndent:
      return pf.left_indent();
    case PfAttr::FirstLineIndent:
      return pf.first_line_indent();
    case PfAttr::Alignment:
      break;
  }
  return std::nullopt;
}

// Where a paragraph's format is looked up, nearest first: its own properties, each style of its chain
// (unreadable ones skipped) and the document defaults.
std::vector<ParagraphProperties> cascade_of(const Styles& styles, const ooxml::Paragraph& para,
                                            const ParagraphProperties& own) {
  // The result is ordered by precedence, so callers take the first entry that answers. The
  // defaults are added at the end without a present() test, which is why the list is never empty
  // and why its last entry may be an empty view.
  std::vector<ParagraphProperties> out;
  if (own.present()) out.push_back(own);
  for (const Style& st : style_chain_of(styles, para)) {
    // The guard sits inside the loop, so one unreadable style costs only its own entry and the
    // styles above it still count. Building the chain happens outside the guard and can still
    // throw.
    core::absorb("a style whose paragraph properties cannot be read adds none to the chain", [&] {
      ParagraphProperties ppr = st.paragraph_properties();
      if (ppr.present()) out.push_back(ppr);
    });
  }
  out.push_back(styles.default_paragraph_properties());
  return out;
}

// The document's paragraph defaults, which every paragraph inherits last; nullopt when they are silent or
// unreadable.
template <class T>
std::optional<T> default_pf(const Styles& styles, PfAttr attr) {
  return core::absorb_or("unreadable document defaults count as silent", std::nullopt,
                         [&] { return read_pf<T>(styles.default_paragraph_properties(), attr); });
}

// Precedence is own value, list level, style, doc_pf, then the document defaults. Each step tests
// whether a value is present, not whether it is non-zero, so an own indent of 0 wins over a style
// indent of 720 twips. Only the first step lets a read failure out; the others absorb it and leave
// their optional empty.
template <class T>
std::optional<T> pf_attr(const Styles& styles, const ooxml::Paragraph& para,
                         const ParagraphProperties& doc_pf, PfAttr attr,
                         const ParagraphProperties& list_level = ParagraphProperties{}) {
  ParagraphProperties own = own_properties(para);
  if (own.present()) {
    if (auto v = read_pf<T>(own, attr)) return v;  // a malformed own value reaches the caller
  }
  std::optional<T> from_list;
  core::absorb("an unreadable list-level value leaves the value to the style",
               [&] { from_list = list_level.present() ? read_pf<T>(list_level, attr) : std::nullopt; });
  if (from_list) return from_list;
  std::optional<T> from_style;
  core::absorb("an unreadable style value leaves the value to the document defaults", [&] {
    // Only the paragraph's style itself is asked, not the styles it is based on, unlike the scans
    // over cascade_of.
    if (auto s = paragraph_style_of(styles, para)) from_style = read_pf<T>(s->paragraph_properties(), attr);
  });
  if (from_style) return from_style;
  std::optional<T> from_defaults;
  core::absorb("an unreadable document-default value leaves the value to the built-in default",
               [&] { from_defaults = read_pf<T>(doc_pf, attr); });
  if (from_defaults) return from_defaults;
  return default_pf<T>(styles, attr);
}

}  // namespace

std::optional<Style> paragraph_style_of(const Styles& styles, const ooxml::Paragraph& para) {
  // The failure is absorbed inside the function given to remembered, so an unresolvable id arrives
  // there as an ordinary "no style" and not as an exception.
  return remembered(styles, para, &ParagraphFacts::Entry::style, [&] {
    return core::absorb_or("a paragraph style id that cannot be resolved counts as no style", std::nullopt,
                           [&] { return styles.paragraph_style(para.style_id()); });
  });
}

// --- font size
// ----------------------------------------------------------------------------------------------

std::optional<double> doc_default_size_pt(const Styles& styles) {
  return core::absorb_or("an unreadable document-default size counts as unset", std::nullopt,
                         [&]() -> std::optional<double> {
                           auto raw = styles.default_run_properties().size_raw();
                           if (!raw) return std::nullopt;
                           auto v = core::py_parse_float(*raw);
                           if (!v) return std::nullopt;
                           // w:sz counts half-points, so "21" gives 10.5.
                           return round1(*v / 2.0);
                         });
}

std::optional<double> style_chain_size_pt(const Styles& styles, const ooxml::Paragraph& para) {
  std::optional<double> found;
  if (auto s = paragraph_style_of(styles, para)) {
    // The callback's return value steers the walk: true goes on to the base style, false stops.
    // Since found is overwritten at each style, stopping at the first size is what keeps the
    // nearest one.
    styles.walk_chain(*s, [&](const Style& st) {
      found = style_own_size(st);
      return !found;
    });
  }
  if (found) return found;
  // The document defaults are what every style chain inherits last.
  return doc_default_size_pt(styles);
}

std::optional<double> font_size_hint(const Styles& styles, const ooxml::Paragraph& para) {
  std::optional<double> own;
  // One guard covers the whole scan, so a run that fails to read ends it: later runs are not tried
  // and the style chain answers instead.
  core::absorb("runs whose size cannot be read leave the size to the style chain", [&] {
    for (const ooxml::Run& r : para.runs()) {
      std::string text = r.text();
      // Runs holding only white space are passed over because their size does not show in the
      // text.
      if (core::py_strip(text).empty()) continue;
      if (auto sz = r.properties().size()) {
        own = round1(sz->pt());
        return;
      }
    }
  });
  if (own) return own;
  return style_chain_size_pt(styles, para);
}

std::optional<double> max_run_size_pt(const ooxml::Paragraph& para) {
  std::vector<ooxml::Run> runs;
  // absorb reports whether its body completed, which separates unreadable runs from a paragraph
  // that simply has none set.
  if (!core::absorb("a paragraph whose runs cannot be read has no size", [&] { runs = para.runs(); })) {
    return std::nullopt;
  }
  std::optional<double> best;
  for (const ooxml::Run& r : runs) {
    // Guarded run by run, unlike font_size_hint: a bad run is left out and the largest size among
    // the others still counts. Runs of 10.5 and 14 pt around an unreadable one give 14.
    core::absorb("a run whose size cannot be read does not count", [&] {
      auto sz = r.properties().size();
      if (!sz) return;
      double v = sz->pt();
      if (!best || v > *best) best = v;
    });
  }
  return best;
}

std::vector<ooxml::RunProperties> character_style_layers(const Styles& styles, const ooxml::Run& run) {
  std::vector<ooxml::RunProperties> out;
  core::absorb("a character style that cannot be read gives nothing", [&] {
    const std::optional<std::string> id = run.properties().style_id();
    if (!id || id->empty()) return;
    const std::optional<Style> style = styles.by_id(*id, "character");
    if (!style) return;
    // Collected in a local list and handed over only after the walk completes, so a failure
    // halfway up returns an empty result rather than part of a chain.
    std::vector<ooxml::RunProperties> chain;
    styles.walk_chain(*style, [&](const Style& st) {
      chain.push_back(st.run_properties());
      return true;
    });
    out = std::move(chain);
  });
  return out;
}

// --- line spacing
// -------------------------------------------------------------------------------------------

std::optional<RawLine> raw_line_pt(const Styles& styles, const ooxml::Paragraph& para) {
  std::optional<RawLine> own;
  // The reads of the paragraph, each style and the defaults are guarded separately, so trouble at
  // one level only passes the question on. The walk itself is not guarded.
  core::absorb("unreadable own properties leave the line to the style chain",
               [&] { own = raw_line_from(para.properties()); });
  if (own) return own;
  std::optional<RawLine> found;
  if (auto s = paragraph_style_of(styles, para)) {
    styles.walk_chain(*s, [&](const Style& st) {
      // If the read throws, found stays empty, since a filled one would already have stopped the
      // walk, and the base style is asked next.
      core::absorb("a style whose line spacing cannot be read states none",
                   [&] { found = raw_line_from(st.paragraph_properties()); });
      return !found;
    });
  }
  if (found) return found;
  return core::absorb_or("unreadable document defaults state no line spacing", std::nullopt,
                         [&] { return raw_line_from(styles.default_paragraph_properties()); });
}

// Turns a height written with a unit into a multiple: "18pt" on 12 pt text gives 1.5. Plain
// numbers are left to line_spacing_of, which reads them through the typed properties.
std::optional<double> line_pt_multiple(const Styles& styles, const ooxml::Paragraph& para) {
  auto raw = raw_line_pt(styles, para);
  if (!raw) return std::nullopt;
  std::string_view text = core::py_strip(raw->line);
  std::string lower = core::py_lower(text);
  if (lower.size() < 2 || !lower.ends_with("pt")) return std::nullopt;
  // A missing or empty rule is treated as auto; any other rule means a height, which has no
  // multiple.
  if (raw->rule && !raw->rule->empty() && *raw->rule != "auto") return std::nullopt;
  auto points = core::py_parse_float(text.substr(0, text.size() - 2));
  if (!points) return std::nullopt;
  auto size = font_size_hint(styles, para);
  // A size of zero is replaced like an unknown one to keep the division below defined, and a
  // negative size is turned away on the next line.
  double base = (!size || *size == 0.0) ? 10.0 : *size;
  if (base <= 0.0) return std::nullopt;
  return core::round_half_even(*points / base, 2);
}

std::optional<double> line_spacing_of(const ParagraphProperties& pf) {
  if (!pf.present()) return std::nullopt;
  return core::absorb_or("an unreadable line rule or line gives no line spacing", std::nullopt,
                         [&]() -> std::optional<double> {
                           auto rule = readable_rule(pf);
                           // An unset rule also differs from Auto, so a format without a readable
                           // rule gives no multiple.
                           if (rule != ooxml::LineRule::Auto) return std::nullopt;
                           auto line = pf.line();
                           if (!line) return std::nullopt;
                           return core::round_half_even(static_cast<double>(line->emu()) / EMU_PER_12PT, 3);
                         });
}

namespace {

// Tries the unit-suffixed height, then lets a height rule on the paragraph itself end the search,
// then scans the cascade. The order matters: the scan treats a height rule as silence, so without
// the check on the paragraph's own rule a multiple from its style would be reported.
std::optional<double> read_line_spacing(const Styles& styles, const ooxml::Paragraph& para) {
  ParagraphProperties own = own_properties(para);
  std::optional<double> pt_multiple;
  // Absorbed because the size lookup behind it walks the style chain and may throw. The cascade
  // built further down is not guarded, so a broken base-style link can still reach the caller
  // there.
  core::absorb("a line spacing that cannot be turned into a multiple is read another way",
               [&] { pt_multiple = line_pt_multiple(styles, para); });
  if (pt_multiple) return pt_multiple;
  // A fixed or minimum height on the paragraph itself is no multiple, whatever its style says.
  if (own.present() && is_height_rule(readable_rule(own))) return std::nullopt;

  // A style with an exact or at-least rule is skipped, not decisive, so 1.0 may be returned
  // although a style fixes the height. Callers who need to tell these apart ask
  // has_height_line_rule.
  for (const ParagraphProperties& pf : cascade_of(styles, para, own))
    if (auto v = line_spacing_of(pf)) return v;
  // Nothing states a spacing: Word renders the paragraph single-spaced.
  return 1.0;
}

}  // namespace

std::optional<double> line_spacing_of_para(const Styles& styles, const ooxml::Paragraph& para) {
  // Samplers of the body, headings, captions and equations each ask it of the same paragraphs.
  return remembered(styles, para, &ParagraphFacts::Entry::line_spacing,
                    [&] { return read_line_spacing(styles, para); });
}

bool has_height_line_rule(const Styles& styles, const ooxml::Paragraph& para) {
  return core::absorb_or(
      "a paragraph whose formatting cannot be read has no height rule", false, [&]() -> bool {
        // Reads the raw attributes so that the nearest level with a rule or a line settles the
        // answer, even with a rule name that is neither of the two heights. line_spacing_of cannot
        // serve here, as it gives nullopt both for heights and for silence.
        for (const ParagraphProperties& pf : cascade_of(styles, para, own_properties(para))) {
          if (!pf.present()) continue;
          const xmlNode* spacing = ooxml::xml::first_child(pf.element(), "w:spacing");
          if (spacing == nullptr) continue;
          if (auto rule = ooxml::xml::attr(spacing, "w:lineRule"))
            return *rule == "exact" || *rule == "atLeast";
          if (ooxml::xml::attr(spacing, "w:line")) return false;
        }
        return false;
      });
}

// --- paragraph-format fallbacks
// -----------------------------------------------------------------------------

std::optional<ooxml::Alignment> pf_alignment(const Styles& styles, const ooxml::Paragraph& para,
                                             const ParagraphProperties& doc_pf) {
  return pf_attr<ooxml::Alignment>(styles, para, doc_pf, PfAttr::Alignment);
}

// Leaves out the list level, so pf_attr goes from the paragraph straight to its style; pf_indent
// is the variant that includes it.
std::optional<Length> pf_length(const Styles& styles, const ooxml::Paragraph& para,
                                const ParagraphProperties& doc_pf, PfAttr attr) {
  return pf_attr<Length>(styles, para, doc_pf, attr);
}

namespace {

// The w:lvl a paragraph is numbered with (its own w:numPr, else the first of its style chain's; a level
// restated in w:lvlOverride wins, where it holds `child` when one is named); null when it has none or
// numbering is off.
xmlNode* numbering_level(const ooxml::Document& doc, const ooxml::Paragraph& para,
                         const char* child = nullptr) {
  std::optional<ooxml::NumberingProperties> num;
  ParagraphProperties own = own_properties(para);
  // A w:numPr on the paragraph fills num and so keeps the style chain from being asked, even when
  // it names list 0. That is how a paragraph switches off the numbering its style would give it.
  if (own.present() && own.has_numbering()) num = own.numbering();
  if (!num) {
    if (auto s = paragraph_style_of(doc.styles(), para))
      doc.styles().walk_chain(*s, [&](const Style& st) {
        ParagraphProperties pf = st.paragraph_properties();
        if (pf.present() && pf.has_numbering()) num = pf.numbering();
        return !num;
      });
  }
  // List id "0" means numbering is off.
  if (!num || !num->num_id || *num->num_id == "0") return nullptr;
  // A missing level counts as level 0, here as in the w:ilvl comparisons below.
  const std::string ilvl = num->ilvl.value_or("0");
  ooxml::Part* part = doc.numbering_part();
  const xmlNode* root = part != nullptr ? part->root() : nullptr;
  if (root == nullptr) return nullptr;
  namespace x = ooxml::xml;
  // Serves both places a level can be defined, since w:lvlOverride and w:abstractNum each hold
  // w:lvl children keyed by w:ilvl.
  auto level_in = [&](const xmlNode* parent) -> xmlNode* {
    for (xmlNode* lvl : x::children(parent, "w:lvl"))
      if (x::attr(lvl, "w:ilvl").value_or("0") == ilvl) return lvl;
    return nullptr;
  };
  // A list id leads to a w:num, which names a w:abstractNum that holds the levels. An override is
  // taken first, but when child is given only if its level has that element: one that restates
  // just the number format does not hide the abstract level's w:pPr.
  for (xmlNode* n : x::children(root, "w:num")) {
    // num_id is known to be set here, so a w:num without an id compares unequal and is skipped.
    if (x::attr(n, "w:numId") != num->num_id) continue;
    // A level restated in the list instance wins over its abstract definition.
    for (xmlNode* o : x::children(n, "w:lvlOverride"))
      if (x::attr(o, "w:ilvl").value_or("0") == ilvl)
        if (xmlNode* lvl = level_in(o); lvl != nullptr && (child == nullptr || x::first_child(lvl, child)))
          return lvl;
    const xmlNode* abs_ref = x::first_child(n, "w:abstractNumId");
    std::optional<std::string> abs_id = abs_ref ? x::attr(abs_ref, "w:val") : std::nullopt;
    if (!abs_id) return nullptr;
    for (xmlNode* a : x::children(root, "w:abstractNum"))
      if (x::attr(a, "w:abstractNumId") == abs_id) return level_in(a);
    return nullptr;
  }
  return nullptr;
}

}  // namespace

// Finds the nearest indent counted in characters. At each level a usable character count comes
// before twips, and a level that has only twips ends the search, because its indent is nearer than
// any count further up. A w:ind that sets neither, such as one with just a left indent, is passed
// over.
std::optional<double> first_line_indent_chars(const Styles& styles, const ooxml::Paragraph& para) {
  namespace x = ooxml::xml;
  std::optional<double> chars;
  core::absorb("unreadable indents in characters leave the indent in twips to speak", [&] {
    for (const ParagraphProperties& ppr : cascade_of(styles, para, own_properties(para))) {
      const xmlNode* ind = x::first_child(ppr.element(), "w:ind");
      if (ind == nullptr) continue;
      auto count = [&](const char* name) -> std::optional<double> {
        auto v = core::py_parse_float(x::attr(ind, name).value_or(""));
        // Zero counts as unset, so a level with a zero count and a w:firstLine in twips is decided
        // by the twips.
        return v && *v != 0.0 && std::isfinite(*v) ? v : std::nullopt;
      };
      // Hanging is checked first and negated: w:hangingChars of 200 gives -2.0, and
      // w:firstLineChars of 200 gives 2.0.
      if (auto h = count("w:hangingChars")) {
        chars = -*h / 100.0;
        return;
      }
      if (auto f = count("w:firstLineChars")) {
        chars = *f / 100.0;
        return;
      }
      if (x::attr(ind, "w:firstLine") || x::attr(ind, "w:hanging")) return;
    }
  });
  return chars;
}

std::optional<double> first_line_indent_in(const Styles& styles, const ooxml::Paragraph& para,
                                           const ParagraphProperties& doc_pf) {
  if (const std::optional<double> chars = first_line_indent_chars(styles, para)) {
    const double size = font_size_hint(styles, para).value_or(12.0);
    // Takes one character to be as wide as the font size: 2 characters at 10.5 pt are 21 pt, and
    // 21 / 72 rounds to 0.292 inches.
    return core::round_half_even(*chars * size / 72.0, 3);
  }
  return inch(pf_length(styles, para, doc_pf, PfAttr::FirstLineIndent));
}

ParagraphProperties numbering_level_properties(const ooxml::Document& doc, const ooxml::Paragraph& para) {
  return core::absorb_or("unreadable numbering gives the paragraph no list level", ParagraphProperties{},
                         [&]() -> ParagraphProperties {
                           // Naming "w:pPr" makes an override level without paragraph properties
                           // give way to the abstract level, so its indents are not lost.
                           xmlNode* lvl = numbering_level(doc, para, "w:pPr");
                           xmlNode* ppr = lvl != nullptr ? ooxml::xml::first_child(lvl, "w:pPr") : nullptr;
                           return ppr != nullptr ? ParagraphProperties(ppr) : ParagraphProperties{};
                         });
}

std::optional<std::string> drawn_list_label(const ooxml::Document& doc, const ooxml::Paragraph& para) {
  return core::absorb_or("unreadable numbering draws no number", std::optional<std::string>{},
                         [&]() -> std::optional<std::string> {
                           namespace x = ooxml::xml;
                           // No child is named, so a level restated in the override is used as it
                           // stands.
                           xmlNode* lvl = numbering_level(doc, para);
                           if (lvl == nullptr) return std::nullopt;
                           const xmlNode* fmt = x::first_child(lvl, "w:numFmt");
                           // A level without w:numFmt, or whose format has no value, is read as
                           // decimal and can therefore draw a number.
                           const std::string kind =
                               fmt != nullptr ? x::attr(fmt, "w:val").value_or("decimal") : "decimal";
                           if (kind == "bullet" || kind == "none") return std::nullopt;
                           const xmlNode* text = x::first_child(lvl, "w:lvlText");
                           std::optional<std::string> label = text ? x::attr(text, "w:val") : std::nullopt;
                           // A percent sign marks where a level number goes, so "%1." draws one
                           // while fixed text such as "-" does not.
                           if (!label || label->find('%') == std::string::npos) return std::nullopt;
                           return label;
                         });
}

bool list_number_drawn(const ooxml::Document& doc, const ooxml::Paragraph& para) {
  return drawn_list_label(doc, para).has_value();
}

std::optional<Length> pf_indent(const ooxml::Document& doc, const ooxml::Paragraph& para,
                                const ParagraphProperties& doc_pf, PfAttr attr) {
  // With a list level indented by 720 twips and a style indented by 360, a paragraph without an
  // indent of its own gets 720.
  return pf_attr<Length>(doc.styles(), para, doc_pf, attr, numbering_level_properties(doc, para));
}

SpacingPair ppr_spacing_pair(const ParagraphProperties& ppr, std::optional<double> base_size_pt) {
  if (!ppr.present()) return {};
  const xmlNode* spacing = ooxml::xml::first_child(ppr.element(), "w:spacing");
  if (spacing == nullptr) return {};
  // The base matters only for spacing given in lines; a zero would turn such spacing into nothing,
  // so it is replaced like a missing one.
  double base = (base_size_pt && *base_size_pt != 0.0) ? *base_size_pt : 12.0;
  return SpacingPair{spacing_value(spacing, "beforeLines", "before", "beforeAutospacing", base),
                     spacing_value(spacing, "afterLines", "after", "afterAutospacing", base)};
}

namespace {

std::pair<double, double> read_spacing_pair(const Styles& styles, const ooxml::Paragraph& para,
                                            std::optional<double> base_size_pt) {
  // Without a given size the largest size set directly on the runs is used. Sizes from styles are
  // not consulted, so runs that set none lead to the 12.0 fallback. The one base applies to each
  // level of the cascade.
  std::optional<double> base = base_size_pt ? base_size_pt : max_run_size_pt(para);
  SpacingPair out;
  for (const ParagraphProperties& ppr : cascade_of(styles, para, own_properties(para))) {
    SpacingPair p = ppr_spacing_pair(ppr, base);
    // Only empty sides are filled, so each side keeps its nearest value: own before 6.0 with a
    // style's before 12.0 and after 8.0 gives 6.0 and 8.0.
    if (!out.before) out.before = p.before;
    if (!out.after) out.after = p.after;
    if (out.before && out.after) break;
  }
  return {out.before.value_or(0.0), out.after.value_or(0.0)};
}

}  // namespace

std::pair<double, double> spacing_pair_of_para(const Styles& styles, const ooxml::Paragraph& para,
                                               std::optional<double> base_size_pt) {
  // The remembered entry has no place for a base size, so a result for a given base must bypass
  // it; otherwise callers who pass none could receive spacing scaled to another size.
  if (base_size_pt) return read_spacing_pair(styles, para, base_size_pt);
  // With the paragraph's own base size, as most callers ask: remembered, since many samplers ask it.
  return remembered(styles, para, &ParagraphFacts::Entry::spacing,
                    [&] { return read_spacing_pair(styles, para, std::nullopt); });
}

std::string effective_para_alignment(const Styles& styles, const ooxml::Paragraph& para) {
  std::optional<ooxml::Alignment> a;
  // Base styles are not walked here: after the paragraph and its style come the document defaults.
  core::absorb("an unreadable own alignment counts as unset", [&] { a = para.properties().alignment(); });
  if (!a) {
    core::absorb("an unreadable style alignment counts as unset", [&] {
      if (auto s = paragraph_style_of(styles, para)) a = s->paragraph_properties().alignment();
    });
  }
  if (!a) a = default_pf<ooxml::Alignment>(styles, PfAttr::Alignment);
  // The name is looked up only after the search has ended, so an own alignment that is not in
  // ALIGN_NAMES reads as "left" and does not fall back to the style.
  if (a)
    for (const auto& [value, name] : ALIGN_NAMES)
      if (value == *a) return std::string(name);
  return "left";
}

// --- bold and italic
// ----------------------------------------------------------------------------------------

std::optional<bool> run_bool_with_style(const Styles& styles, const std::vector<ooxml::Run>& runs,
                                        const ooxml::Paragraph& para, RunFlag attr,
                                        const xmlDoc* main_document) {
  const ooxml::xml::QName name = attr == RunFlag::Bold ? "w:b" : "w:i";
  // Without this, all_false would remain true for an empty list and report the flag as off.
  if (runs.empty()) return std::nullopt;
  bool any_true = false;
  bool all_false = true;
  for (const ooxml::Run& r : runs) {
    std::optional<bool> v;
    core::absorb("a run whose flag cannot be read counts as unset", [&] { v = r.properties().on_off(name); });
    // One run that is on settles it, but off needs agreement: off and off give false, whereas off
    // and unset leave the question to the styles.
    if (v == true) any_true = true;
    if (v != false) all_false = false;
  }
  if (any_true) return true;
  if (all_false) return false;

  // Character styles: the first run whose character style says anything decides.
  bool decided = false;
  std::optional<bool> from_character_style;
  // As one guard spans the loop, a failing run ends the search through character styles
  // altogether. Only the named style itself is looked at, not its base styles.
  core::absorb("unreadable character styles leave the flag to the paragraph style", [&] {
    for (const ooxml::Run& r : runs) {
      ooxml::RunProperties rpr = r.properties();
      if (!rpr.present()) continue;
      auto sid = rpr.style_id();
      if (!sid || sid->empty()) continue;
      // Compares the libxml2 document that owns the run; with a null main_document no run
      // qualifies and the character styles are skipped.
      if (main_document == nullptr || r.element()->doc != main_document) continue;
      auto cs = styles.by_id(*sid);
      if (!cs) continue;
      ooxml::RunProperties srpr = cs->run_properties();
      if (!srpr.present()) continue;
      xmlNode* el = ooxml::xml::first_child(srpr.element(), name);
      if (el == nullptr) continue;
      from_character_style = ooxml::read_on_off_loose(el);
      // Kept apart from the value so that finding the element ends the search, however its value
      // reads.
      decided = true;
      return;
    }
  });
  if (decided) return from_character_style;

  std::optional<Style> s;
  if (!core::absorb("a paragraph style that cannot be resolved gives no flag",
                    [&] { s = styles.paragraph_style(para.style_id()); })) {
    return std::nullopt;
  }
  if (!s) return std::nullopt;
  std::optional<bool> found;
  styles.walk_chain(*s, [&](const Style& st) {
    core::absorb("a style whose flag cannot be read counts as unset",
                 [&] { found = st.run_properties().on_off(name); });
    // Tests whether a value was found, not what it is: an explicit off in a near style stops the
    // walk and hides an on further up.
    return !found;
  });
  return found;
}

std::optional<bool> run_bool_with_style(const ooxml::Document& doc, const std::vector<ooxml::Run>& runs,
                                        const ooxml::Paragraph& para, RunFlag attr) {
  return run_bool_with_style(doc.styles(), runs, para, attr, doc.part().xml());
}

}  // namespace tess::engine::reader
