/*
 * Samples a document for leftover template text and a few punctuation habits, and judges whether
 * one paragraph is a template instruction. Both samplers walk the body paragraphs in order and
 * store each hit's paragraph index with a shortened excerpt. The guidance test looks at the text
 * first and turns to run colours only when the wording does not settle it.
 */
#include "engine/reader/front/boilerplate.hpp"

#include <set>

#include "core/absorb.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/front/header_footer.hpp"

namespace tess::engine::reader {

std::optional<std::string> excerpt(std::string_view text, std::size_t limit) {
  std::string_view s = core::py_strip(text);
  if (s.empty()) return std::nullopt;
  if (core::cp_len(s) <= limit) return std::string(s);
  // The cut counts code points, so no multi-byte character is split. The ellipsis comes on top of
  // the limit: a limit of 60 can give 61 code points.
  return std::string(core::cp_prefix(s, limit)) + "\u2026";
}

std::vector<BoilerplateHit> sample_template_boilerplate(const ooxml::Document& doc) {
  std::vector<BoilerplateHit> hits;
  auto scan = [&](const std::string& text, const std::string& where, int index) {
    std::string_view s = core::py_strip(text);
    if (s.empty() || !is_template_boilerplate_text(s)) return;
    hits.push_back({where, index, *excerpt(s, 60)});
  };
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  for (std::size_t i = 0; i < paras.size(); ++i) scan(paras[i].text(), "body", static_cast<int>(i));
  core::absorb("the hits found so far stand", [&] {
    for_each_header_footer(doc, [&](const HeaderFooterEntry& e) {
      const std::vector<ooxml::Paragraph> hf = part_paragraphs(e.part);
      // The index restarts at 0 in each part, so it means nothing without the kind beside it.
      for (std::size_t j = 0; j < hf.size(); ++j) scan(hf[j].text(), e.kind, static_cast<int>(j));
      return true;
    });
  });
  return hits;
}

namespace {

// A hex colour whose red channel dominates ("FF0000", "C00000", "E30000").
bool is_red(std::string_view hex) {
  // Also keeps the channel reads at offsets 0, 2 and 4 within the string.
  if (hex.size() != 6) return false;
  auto channel = [&](std::size_t at) -> int {
    int v = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
      const char c = core::ascii_lower(hex[i]);
      if (c >= '0' && c <= '9')
        v = v * 16 + (c - '0');
      else if (c >= 'a' && c <= 'f')
        v = v * 16 + (c - 'a' + 10);
      else
        return -1;
    }
    return v;
  };
  const int r = channel(0), g = channel(2), b = channel(4);
  // A bad digit yields -1, which would pass the upper bounds on green and blue, hence their >= 0
  // tests. "C00000" gives 192, 0, 0 and passes; "FF6666" fails, as 102 exceeds 80.
  return r >= 0xB0 && g >= 0 && g <= 0x50 && b >= 0 && b <= 0x50;
}

}  // namespace

bool is_guidance_line(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  return core::absorb_or("a line that cannot be read is no guidance", false, [&]() -> bool {
    const std::string text = para.text();
    if (core::py_strip(text).empty()) return false;
    if (is_template_boilerplate_text(text)) return true;
    std::optional<std::string> style_colour;
    if (std::optional<ooxml::Style> st = paragraph_style_of(styles, para))
      styles.walk_chain(*st, [&](const ooxml::Style& s) {
        style_colour = s.run_properties().color();
        return !style_colour;
      });
    // Without this flag, a paragraph whose runs are all blank would count as wholly red.
    bool any = false;
    for (const ooxml::Run& r : para.runs()) {
      if (core::py_strip(r.text()).empty()) continue;
      std::optional<std::string> colour = r.properties().color();
      if (!colour) colour = style_colour;
      if (!colour || !is_red(*colour)) return false;
      any = true;
    }
    return any;
  });
}

TextStyleNotes sample_text_style_notes(const ooxml::Document& doc) {
  static const core::Regex citation_range(CITATION_RANGE_RE);
  static const core::Regex suffix_comma(SUFFIX_COMMA_RE);
  static const std::vector<std::pair<std::string_view, core::Regex>> eq_styles = [] {
    std::vector<std::pair<std::string_view, core::Regex>> out;
    for (const auto& [name, pattern] : EQ_NUM_STYLE_RES) out.emplace_back(name, core::Regex(pattern));
    return out;
  }();
  TextStyleNotes notes;
  std::set<std::string> styles;
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const std::string t = paras[i].text();
    if (core::py_strip(t).empty()) continue;
    const int para = static_cast<int>(i);
    for (const core::Match& m : citation_range.finditer(t))
      if (auto e = excerpt(*m.group(), 48)) notes.citation_range_en_dash.push_back({para, *e});
    for (const core::Match& m : suffix_comma.finditer(t))
      if (auto e = excerpt(*m.group(), 48)) notes.suffix_name_comma.push_back({para, *e});
    // Every equation pattern needs a literal "(".
    if (t.find('(') == std::string::npos) continue;
    for (const auto& [name, re] : eq_styles) {
      if (re.search(t)) {
        styles.emplace(name);
        // Table order decides, not position in the text: "(2a) and (3)" counts as plain.
        break;
      }
    }
  }
  // The set drops repeats and leaves the names in alphabetical order.
  notes.equation_number_styles.assign(styles.begin(), styles.end());
  return notes;
}

}  // namespace tess::engine::reader
