#include "engine/reader/format/heading_format.hpp"

#include <array>
#include <exception>
#include <vector>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/units.hpp"
#include "ooxml/wml/edit_paragraph.hpp"

namespace tess::engine::reader {

namespace {

struct PrefixPattern {
  core::Regex re;
  std::string_view kind;
};

const std::vector<PrefixPattern>& prefix_patterns() {
  static const std::vector<PrefixPattern> patterns = [] {
    std::vector<PrefixPattern> v;
    v.push_back({core::Regex(R"(^\d+(?:\.\d+)+\.?\s)"), "number"});
    v.push_back({core::Regex(R"(^\d+\)\s)"), "number_paren"});
    v.push_back({core::Regex(R"(^\d+\.\s)"), "number"});
    v.push_back({core::Regex(R"(^[IVXLCDM]+\.\s)"), "roman"});
    v.push_back({core::Regex(R"(^[A-Z]\.\s)"), "upper_letter"});
    v.push_back({core::Regex(R"(^[ivxlcdm]+\.\s)"), "lower_roman"});
    v.push_back({core::Regex(R"(^[a-z]\)\s)"), "lower_letter"});
    v.push_back({core::Regex(R"(^\(?[a-z]\)?\s)"), "lower_letter"});
    return v;
  }();
  return patterns;
}

// All true -> true, all false -> false, anything else (a run that does not set it) -> nullopt.
std::optional<bool> agreed(const std::vector<std::optional<bool>>& values) {
  if (values.empty()) return std::nullopt;
  bool all_true = true;
  bool all_false = true;
  for (const auto& v : values) {
    if (v != true) all_true = false;
    if (v != false) all_false = false;
  }
  if (all_true) return true;
  if (all_false) return false;
  return std::nullopt;
}

// Only letters that have a case speak: a Chinese heading is neither upper nor lower case.
std::optional<bool> uppercase_of(std::string_view text) {
  bool any_upper = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto c = core::decode_utf8_at(text, pos);
    if (!c) continue;
    if (core::py_islower(*c)) return false;
    if (core::py_isupper(*c)) any_upper = true;
  }
  if (!any_upper) return std::nullopt;
  return true;
}

// w:caps on every text run, each through its own properties, then the paragraph style chain.
bool all_caps_on(const ooxml::Styles& styles, const std::optional<ooxml::Style>& style,
                 const std::vector<ooxml::Run>& runs) {
  std::optional<bool> from_style;
  if (style)
    styles.walk_chain(*style, [&](const ooxml::Style& st) {
      from_style = st.run_properties().on_off("w:caps");
      return !from_style;
    });
  if (runs.empty()) return false;
  for (const ooxml::Run& r : runs)
    if (!r.properties().on_off("w:caps").value_or(from_style.value_or(false))) return false;
  return true;
}

// The East Asian font of a heading set in East Asian characters: the first text run's own eastAsia slot,
// else the paragraph style chain's, else the document defaults'. A theme's Latin face is no answer for it.
// With `fonts`, a theme East Asian font (a thesis's majorEastAsia) is read as the face the theme names.
std::optional<std::string> east_asian_font_of(const ooxml::Styles& styles,
                                              const std::optional<ooxml::Style>& style,
                                              const std::vector<ooxml::Run>& runs, const LatinFonts* fonts) {
  if (fonts != nullptr && !runs.empty()) {
    auto states = [](const ooxml::RunProperties& rpr) {
      for (std::string_view slot : {"eastAsia", "eastAsiaTheme"})
        if (auto v = rpr.font_attr(slot); v && !core::py_strip(*v).empty()) return true;
      return false;
    };
    const ooxml::Run* first = &runs.front();
    for (const ooxml::Run& r : runs)
      if (states(r.properties())) {
        first = &r;
        break;
      }
    if (auto face = fonts->east_asian_of_run(*first, style)) return face;
  }
  auto named = [](const ooxml::RunProperties& rpr) -> std::optional<std::string> {
    auto v = rpr.font_attr("eastAsia");
    if (v && !core::py_strip(*v).empty()) return std::string(core::py_strip(*v));
    return std::nullopt;
  };
  for (const ooxml::Run& r : runs)
    if (auto v = named(r.properties())) return v;
  std::optional<std::string> found;
  if (style)
    styles.walk_chain(*style, [&](const ooxml::Style& st) {
      found = named(st.run_properties());
      return !found;
    });
  if (!found) found = named(styles.default_run_properties());
  return found;
}

// Whether the style's chain reaches the default paragraph style (Normal), whose look it then inherits.
bool based_on_default(const ooxml::Styles& styles, const ooxml::Style& style) {
  const std::optional<ooxml::Style> normal = styles.default_paragraph_style();
  if (!normal) return true;
  const std::optional<std::string> normal_id = normal->style_id();
  bool reached = false;
  styles.walk_chain(style, [&](const ooxml::Style& st) {
    reached = st.style_id() == normal_id;
    return !reached;
  });
  return reached;
}

}  // namespace

std::optional<std::string> detect_number_prefix(std::optional<std::string_view> text) {
  return core::absorb_or("a prefix pattern that hits the regex limit names no prefix", std::nullopt,
                         [&]() -> std::optional<std::string> {
                           std::string t(core::py_strip(text.value_or("")));
                           if (t.empty()) return std::nullopt;
                           for (const PrefixPattern& pattern : prefix_patterns())
                             if (pattern.re.match(t)) return std::string(pattern.kind);
                           return std::nullopt;
                         });
}

HeadingFormatSample sample_heading_format(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                          const ooxml::ParagraphProperties& normal_pf,
                                          std::optional<std::string_view> doc_default_font,
                                          const LatinFonts* fonts) {
  HeadingFormatSample out;
  auto style = paragraph_style_of(styles, para);
  // A heading style based on no style takes nothing from Normal (a Chinese template's justified Normal
  // leaves its headings left-aligned): Normal's alignment and indents are read only through its chain.
  const ooxml::ParagraphProperties doc_pf =
      style && !core::absorb_or("an unreadable style chain counts as based on Normal", true,
                                [&] { return based_on_default(styles, *style); })
          ? ooxml::ParagraphProperties()
          : normal_pf;

  // A run-in head's look is that of its own text, not of the body text after it in the paragraph; it has no
  // alignment of its own, the paragraph's is the text's.
  const std::optional<std::int64_t> reach = heading_reach(para);
  if (!reach || *reach == 0) {
    out.alignment = alignment_key(para.properties().alignment());
    if (!out.alignment) out.alignment = alignment_key(pf_alignment(styles, para, doc_pf));
    if (!out.alignment) out.alignment = "left";
  }
  std::vector<ooxml::Run> text_runs;
  std::int64_t start = 0;
  for (const ooxml::Run& r : para.runs()) {
    const std::string t = r.text();
    if (reach && *reach > 0 && start >= *reach) break;
    start += static_cast<std::int64_t>(core::cp_len(t));
    if (!core::py_strip(t).empty()) text_runs.push_back(r);
  }

  // A run shows what it sets itself, else what its character style chain sets (a "Strong" on a heading's
  // runs gives them its bold and its size), before the paragraph's style has a say.
  std::vector<std::vector<ooxml::RunProperties>> char_layers;
  for (const ooxml::Run& r : text_runs) char_layers.push_back(character_style_layers(styles, r));
  auto through_character_style = [&](std::size_t k, auto read) {
    auto v = read(text_runs[k].properties());
    for (const ooxml::RunProperties& layer : char_layers[k]) {
      if (v) break;
      core::absorb("an unreadable character style value counts as unset", [&] { v = read(layer); });
    }
    return v;
  };
  std::vector<std::optional<bool>> bolds, italics;
  for (std::size_t k = 0; k < text_runs.size(); ++k) {
    bolds.push_back(through_character_style(k, [](const ooxml::RunProperties& p) { return p.bold(); }));
    italics.push_back(through_character_style(k, [](const ooxml::RunProperties& p) { return p.italic(); }));
  }
  out.bold = agreed(bolds);
  out.italic = agreed(italics);
  if ((!out.bold || !out.italic) && style) {
    // Only the undecided values are read from the style; a failure leaves both as they were.
    core::absorb("unreadable style emphasis leaves bold and italic as the paragraph states them", [&] {
      ooxml::RunProperties srpr = style->run_properties();
      std::optional<bool> bold = out.bold ? out.bold : srpr.bold();
      std::optional<bool> italic = out.italic ? out.italic : srpr.italic();
      out.bold = bold;
      out.italic = italic;
    });
  }

  out.size_pt = max_run_size_pt(para);
  for (std::size_t k = 0; k < text_runs.size(); ++k) {
    if (char_layers[k].empty()) continue;
    const std::optional<ooxml::Length> size =
        through_character_style(k, [](const ooxml::RunProperties& p) { return p.size(); });
    if (size && (!out.size_pt || size->pt() > *out.size_pt)) out.size_pt = size->pt();
  }
  if (!out.size_pt) {
    core::absorb("an unreadable style size leaves the size unset",
                 [&] { out.size_pt = style_chain_size_pt(styles, para); });
  }

  std::string text(core::py_strip(para.text()));
  const bool east_asian = has_east_asian(text);
  if (east_asian) {
    // Fonts are compared per slot: East Asian text shows in the eastAsia slot's face.
    core::absorb("an unreadable East Asian font leaves the font unset",
                 [&] { out.font_family = east_asian_font_of(styles, style, text_runs, fonts); });
  }
  if (east_asian && out.font_family && is_east_asian_font(*out.font_family)) {
    // A Chinese heading whose Latin slots hold a Latin face (a school's 黑体 beside Times New Roman) shows
    // both: its value names each face, as a school's rules do.
    core::absorb("an unreadable Latin font leaves the East Asian one alone", [&] {
      std::optional<std::string> latin;
      for (const ooxml::Run& r : text_runs) {
        const ooxml::RunProperties rpr = r.properties();
        for (std::string_view slot : {"ascii", "hAnsi"})
          if (auto v = rpr.font_attr(slot); !latin && v && !core::py_strip(*v).empty())
            latin = std::string(core::py_strip(*v));
        if (latin) break;
      }
      if (!latin && style)
        if (auto v = style->run_properties().font_attr("ascii"); v && !core::py_strip(*v).empty())
          latin = std::string(core::py_strip(*v));
      if (latin && !is_east_asian_font(*latin)) out.font_family = *out.font_family + ", " + *latin;
    });
  }
  for (std::size_t k = 0; k < text_runs.size() && !east_asian; ++k) {
    std::optional<std::string> name = run_font_name(text_runs[k]);
    for (const ooxml::RunProperties& layer : char_layers[k]) {
      if (name && !name->empty()) break;
      core::absorb("an unreadable character style font counts as unset",
                   [&] { name = layer.font_attr("ascii"); });
    }
    if (name && !name->empty()) {
      out.font_family = name;
      break;
    }
  }
  if (!out.font_family && style && !east_asian) {
    core::absorb("an unreadable style font leaves the font unset", [&] {
      auto ascii = style->run_properties().font_attr("ascii");
      if (ascii && !ascii->empty()) out.font_family = ascii;
    });
  }
  if (!out.font_family && !east_asian && doc_default_font && !doc_default_font->empty())
    out.font_family = std::string(*doc_default_font);

  // A heading numbered by its list stands where the list puts its number: that indent is the list's, not
  // the heading's, and is left unread.
  const bool listed = core::absorb_or("unreadable numbering counts as none", false,
                                      [&] { return ooxml::is_numbered(para, styles); });
  auto left = listed ? std::nullopt : inch(pf_length(styles, para, doc_pf, PfAttr::LeftIndent));
  auto first = listed ? std::nullopt : inch(pf_length(styles, para, doc_pf, PfAttr::FirstLineIndent));
  if (first && *first < 0) {
    // A hanging indent as written: the first line starts at the left indent less the hang.
    const double start = core::round_half_even(left.value_or(0.0) + *first, 3);
    if (start > 0) out.indent_in = start;
  } else if (left && *left > 0) {
    out.indent_in = left;
  } else if (first && *first > 0) {
    out.indent_in = first;
  }
  out.indent = out.indent_in.has_value();

  out.uppercase = uppercase_of(text);
  // Capitals that the run properties set count as much as capitals typed.
  if (out.uppercase != true && core::absorb_or("unreadable capitals count as none", false,
                                               [&] { return all_caps_on(styles, style, text_runs); }))
    out.uppercase = true;

  if (!core::absorb("an unreadable page-break setting leaves it unset",
                    [&] { out.page_break_before = para.properties().page_break_before(); })) {
    out.page_break_before = std::nullopt;
  }

  out.number_prefix = detect_number_prefix(text);

  auto [before, after] = spacing_pair_of_para(styles, para, out.size_pt);
  out.space_before_pt = before;
  out.space_after_pt = after;
  out.line_spacing = line_spacing_of_para(styles, para);
  return out;
}

}  // namespace tess::engine::reader
