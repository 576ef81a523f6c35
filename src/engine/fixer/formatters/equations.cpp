/*
 * Adjusts display equations: their alignment, math run size, spacing, line spacing and the tab
 * stop for their number. Each operation collects the equation paragraphs through one walk,
 * compares or updates them one at a time, and counts a paragraph once however many of its
 * equations, runs or sides were written. A count above 0 marks the document dirty. Values out of
 * range end an operation before the walk starts.
 */
#include "engine/fixer/formatters/equations.hpp"

#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/formatters/spacing.hpp"
#include "engine/reader/blocks/paragraph_walk.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/math.hpp"
#include "ooxml/wml/values.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::engine::fixer {

using reader::iter_all_paragraphs;
using reader::WalkItem;

namespace xml = ooxml::xml;

namespace {

// The m:jc value as the equation's alignment: trimmed, lower-cased, centring as a group counting as centred.
std::string alignment_read(const std::optional<std::string>& val) {
  // A missing value becomes empty text, which equals neither accepted alignment, so such an
  // equation gets an explicit one.
  std::string v = core::py_lower(core::py_strip(val.value_or("")));
  return v == "centergroup" ? "center" : v;
}

int finish(ooxml::Document& doc, int changed) {
  if (changed > 0) doc.mark_dirty();
  return changed;
}

}  // namespace

std::vector<ooxml::Paragraph> eq_display_paras(const ooxml::Document& doc) {
  std::vector<ooxml::Paragraph> out;
  for (const WalkItem& item : iter_all_paragraphs(doc)) {
    // The guard is per paragraph, so one with unreadable math drops out of the list without ending
    // the walk.
    core::absorb("a paragraph whose math cannot be read is not an equation paragraph", [&] {
      if (item.para.element() != nullptr && !ooxml::math_paragraphs(item.para.element()).empty())
        out.push_back(item.para);
    });
  }
  return out;
}

int apply_equation_alignment(ooxml::Document& doc, std::string_view want) {
  if (want != "center" && want != "left") return 0;
  int changed = 0;
  for (const ooxml::Paragraph& para : eq_display_paras(doc)) {
    std::vector<xmlNode*> maths;
    // Only the reading is guarded. A failure in the writes below leaves the function before
    // finish, so the document is then not marked here.
    if (!core::absorb("a paragraph whose math cannot be read is skipped",
                      [&] { maths = ooxml::math_paragraphs(para.element()); })) {
      continue;
    }
    bool wrote = false;
    for (xmlNode* omath_para : maths) {
      if (alignment_read(ooxml::math_justification(omath_para)) == want) continue;
      ooxml::set_math_justification(omath_para, want);
      wrote = true;
    }
    if (wrote) ++changed;
  }
  return finish(doc, changed);
}

std::optional<std::int64_t> equation_half_points(double size_pt) {
  if (!std::isfinite(size_pt)) return std::nullopt;
  const double doubled = size_pt * 2.0;
  // The limit keeps the rounded value well inside the 64-bit integer range.
  if (std::fabs(doubled) > 1e15) return std::nullopt;
  // 11 pt gives 22. 10.25 pt doubles to 20.5 and goes to the even 20, and 0.25 pt doubles to 0.5,
  // goes to 0 and is refused below.
  const std::int64_t hp = ooxml::round_to_int(doubled);
  if (hp <= 0) return std::nullopt;
  return hp;
}

int apply_equation_size(ooxml::Document& doc, double size_pt) {
  const std::optional<std::int64_t> hp = equation_half_points(size_pt);
  if (!hp) return 0;
  const std::string want = std::to_string(*hp);
  int changed = 0;
  for (const ooxml::Paragraph& para : eq_display_paras(doc)) {
    std::vector<xmlNode*> runs;
    if (!core::absorb("a paragraph whose math runs cannot be read is skipped",
                      [&] { runs = ooxml::math_runs(para.element()); })) {
      continue;
    }
    bool wrote = false;
    for (xmlNode* r : runs) {
      xmlNode* rpr = ooxml::get_or_add_math_run_word_properties(r);
      // The two sizes are checked separately, so a run with the right w:sz but no w:szCs still
      // gets the second. A newly added element has no value yet and therefore is always written.
      for (const char* name : {"w:sz", "w:szCs"}) {
        xmlNode* el = xml::get_or_add(rpr, name);
        if (xml::attr(el, "w:val") == want) continue;
        xml::set_attr(el, "w:val", want);
        wrote = true;
      }
    }
    if (wrote) ++changed;
  }
  return finish(doc, changed);
}

std::optional<std::int64_t> eq_text_width_twips(const ooxml::Document& doc) {
  return core::absorb_or(
      "an unreadable page set-up gives no text width", std::nullopt, [&]() -> std::optional<std::int64_t> {
        std::vector<ooxml::Section> sections = doc.sections();
        if (sections.empty()) return std::nullopt;
        const ooxml::Section& sec = sections.back();
        std::optional<ooxml::Length> width = sec.page_width();
        std::optional<ooxml::Length> left = sec.left_margin();
        std::optional<ooxml::Length> right = sec.right_margin();
        if (!width || !left || !right) return std::nullopt;
        // A page 12240 twips wide with margins of 1440 on each side leaves 9360; with two columns
        // the division below gives 4680.
        std::int64_t twips = (width->emu() - left->emu() - right->emu()) / ooxml::Length::EMU_PER_TWIP;
        std::int64_t cols = 1;
        if (!core::absorb("an unreadable column count counts as one column", [&] {
              if (std::optional<std::string> raw = sec.columns_raw(); raw && !raw->empty())
                cols = ooxml::lenient_int(*raw).value_or(1);
            })) {
          cols = 1;
        }
        // A count of 0 or below leaves the width undivided, which also rules out a division by
        // zero.
        if (cols > 1) twips /= cols;
        if (twips <= 0) return std::nullopt;
        return twips;
      });
}

int apply_equation_number_right(ooxml::Document& doc) {
  const std::optional<std::int64_t> width = eq_text_width_twips(doc);
  if (!width) return 0;
  // A right stop at 90 % of the width or further already carries the number.
  const auto serving_min = static_cast<std::int64_t>(0.9 * static_cast<double>(*width));
  int changed = 0;
  for (ooxml::Paragraph para : eq_display_paras(doc)) {
    // The fallback is true, so a paragraph that fails the search is passed over just like one
    // without a tab. With no tab, a new stop would have nothing to act on.
    if (core::absorb_or("a paragraph that cannot be walked is skipped", true,
                        [&] { return xml::first_descendant(para.element(), "w:tab") == nullptr; }))
      continue;
    bool serves = false;
    if (!core::absorb("unreadable tab stops serve no number", [&] {
          for (const ooxml::TabStop& stop : para.properties().tab_stops()) {
            if (core::absorb_or("a tab stop whose position cannot be read serves no number", false, [&] {
                  return stop.val == "right" && stop.position().to_twips() >= serving_min;
                })) {
              serves = true;
              break;
            }
          }
        })) {
      serves = false;
    }
    if (serves) continue;
    core::absorb("a paragraph that cannot take the tab stop keeps its own", [&] {
      // The new stop lies at the full width, beyond the 90 % threshold, so the next fix finds it
      // serving and adds no second one. The count follows the call, so a failed addition is not
      // counted.
      para.add_tab_stop(ooxml::Length::twips(*width), "right");
      ++changed;
    });
  }
  return finish(doc, changed);
}

int apply_equation_spacing(ooxml::Document& doc, std::optional<double> before_pt,
                           std::optional<double> after_pt) {
  if (!before_pt && !after_pt) return 0;
  int changed = 0;
  for (const ooxml::Paragraph& para : eq_display_paras(doc)) {
    bool wrote = false;
    const std::pair<ooxml::SpacingSide, std::optional<double>> sides[] = {
        {ooxml::SpacingSide::Before, before_pt}, {ooxml::SpacingSide::After, after_pt}};
    for (const auto& [side, value] : sides) {
      if (!value) continue;
      // Copied for the lambda: clang 14 cannot capture a structured binding.
      const ooxml::SpacingSide which = side;
      const double pt = *value;
      // Each side has its own guard, so a failure before the equation does not stop the space
      // after it from being written.
      core::absorb("a side whose spacing cannot be written keeps its own",
                   [&] { wrote = write_one_spacing(para, which, core::Value(pt)) || wrote; });
    }
    if (wrote) ++changed;
  }
  return finish(doc, changed);
}

int apply_equation_line_spacing(ooxml::Document& doc, double sp) {
  if (!std::isfinite(sp) || sp <= 0 || sp > 1e6) return 0;
  int changed = 0;
  for (const ooxml::Paragraph& para : eq_display_paras(doc)) {
    core::absorb("a paragraph whose line spacing cannot be written keeps its own", [&] {
      // The count rises only when the update reports a change, so paragraphs already at the
      // multiple are not counted.
      if (ooxml::update_line_spacing_multiple(para, sp)) ++changed;
    });
  }
  return finish(doc, changed);
}

}  // namespace tess::engine::fixer
