/*
 * Works out how far typed tabs and blanks push a paragraph's first line to the right, and adds
 * that to the indent its format sets. seen_first_line_indent_in takes the format's indent, returns
 * it at once when opens_with_typed_indent says no, and otherwise lets typed_indent_in walk the
 * blanks from where the line starts. Both of these read the text through leading_blanks and absorb
 * its failures; failures of the format lookups are passed on.
 */
#include "engine/reader/format/typed_indent.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/units.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace x = ooxml::xml;

namespace {

constexpr double TWIPS_PER_INCH = 1440.0;
// The least width of leading blanks that reads as an indent: four spaces at 12 pt are 0.167″.
constexpr double MIN_TYPED_INDENT_IN = 0.15;

// The paragraph's own tab stops in inches from the margin, cleared and bar stops left out.
std::vector<double> own_tab_stops(const ooxml::Paragraph& para) {
  std::vector<double> out;
  const xmlNode* ppr = x::first_child(para.element(), "w:pPr");
  const xmlNode* tabs = ppr != nullptr ? x::first_child(ppr, "w:tabs") : nullptr;
  if (tabs == nullptr) return out;
  for (const xmlNode* tab : x::children(tabs, "w:tab")) {
    const std::optional<std::string> val = x::attr(tab, "w:val");
    if (val && (*val == "clear" || *val == "bar")) continue;
    const std::optional<std::string> pos = x::attr(tab, "w:pos");
    if (!pos) continue;
    char* end = nullptr;
    const double v = std::strtod(pos->c_str(), &end);
    // The whole attribute must be a finite number; 720 twips become 0.5 in. Stops stay in document
    // order, so the caller has to search for the nearest.
    if (end != pos->c_str() && *end == '\0' && std::isfinite(v)) out.push_back(v / TWIPS_PER_INCH);
  }
  return out;
}

// The leading tabs and spaces of the text, when other text follows them.
std::optional<std::u32string> leading_blanks(const ooxml::Paragraph& para) {
  const std::string text = para.text();
  std::u32string lead;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char32_t> c = core::decode_utf8_at(text, pos);
    // decode_utf8_at moves `pos` past the character; text that cannot be decoded counts as having
    // no leading blanks.
    if (!c) return std::nullopt;
    if (*c == U'\t' || *c == U' ' || *c == U'\u00A0' || *c == U'\u3000') {
      lead.push_back(*c);
      continue;
    }
    if (lead.empty()) return std::nullopt;
    return lead;
  }
  // Reached for empty text and for text of blanks alone: no other character is there to be moved.
  return std::nullopt;
}

}  // namespace

bool opens_with_typed_indent(const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph whose text cannot be read opens with no typed indent", false, [&] {
    const std::optional<std::u32string> lead = leading_blanks(para);
    if (!lead) return false;
    // A tab always moves the line; spaces only when there are enough of them (an em) at any common size.
    if (lead->find(U'\t') != std::u32string::npos) return true;
    // Quarters add up exactly in binary, so four spaces make 1.0 and pass without a tolerance;
    // three make 0.75.
    double ems = 0;
    for (char32_t c : *lead) ems += c == U'\u3000' ? 1.0 : 0.25;
    return ems >= 1.0;
  });
}

std::optional<double> typed_indent_in(const ooxml::Paragraph& para, double first_line_start_in,
                                      double size_pt) {
  return core::absorb_or("a paragraph whose text cannot be read has no typed indent", std::nullopt,
                         [&]() -> std::optional<double> {
                           const std::optional<std::u32string> lead = leading_blanks(para);
                           if (!lead) return std::nullopt;
                           const std::vector<double> stops = own_tab_stops(para);
                           // Positions run from the margin, as tab stops do, not from the start of
                           // the line.
                           double at = first_line_start_in;
                           for (char32_t c : *lead) {
                             if (c == U'\t') {
                               std::optional<double> next;
                               for (double s : stops)
                                 if (s > at + 1e-6 && (!next || s < *next)) next = s;
                               // The next multiple of half an inch: from 0.3 floor gives 0, so
                               // 0.5; from 0.5 it gives 1, so 1.0. The tolerance counts a position
                               // a rounding error short of a stop as on it, so the tab still moves
                               // on.
                               if (!next)
                                 next = (std::floor(at / DEFAULT_TAB_STOP_IN + 1e-6) + 1.0) *
                                        DEFAULT_TAB_STOP_IN;
                               at = *next;
                             } else {
                               // At 12 pt a space adds 0.25 * 12 / 72 = 0.042 in.
                               at += (c == U'\u3000' ? 1.0 : 0.25) * size_pt / 72.0;
                             }
                           }
                           // A space or two slipped in before the text is a typing habit, not an indent.
                           if (at - first_line_start_in < MIN_TYPED_INDENT_IN) return std::nullopt;
                           return at - first_line_start_in;
                         });
}

double seen_first_line_indent_in(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                 const ooxml::ParagraphProperties& doc_pf) {
  const double own = first_line_indent_in(styles, para, doc_pf).value_or(0.0);
  if (!opens_with_typed_indent(para)) return own;
  const double left = inch(pf_length(styles, para, doc_pf, PfAttr::LeftIndent)).value_or(0.0);
  const double size = core::absorb_or("a paragraph whose size cannot be read is set at 12 pt", 12.0,
                                      [&] { return font_size_hint(styles, para).value_or(12.0); });
  const std::optional<double> typed = typed_indent_in(para, left + own, size);
  // A tab can pass the first test and still move too little: from 0.4 to the default stop at 0.5
  // is only 0.1.
  if (!typed) return own;
  return std::round((own + *typed) * 1000.0) / 1000.0;
}

}  // namespace tess::engine::reader
