/*
 * Turns each paragraph that holds math into one layout record. sample_equations takes the
 * paragraphs from the shared walk, drops those with neither display nor inline math, and fills the
 * record from the small readers above it, which look at the paragraph's own XML, and from the
 * inheritance helpers, which also take the styles. Reads of math, tabs, spacing and alignment run
 * under core::absorb, so a malformed element costs one value or one paragraph; the size fallbacks
 * run without it.
 */
#include "engine/reader/blocks/equations.hpp"

#include <exception>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "engine/reader/blocks/paragraph_walk.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/most_common.hpp"
#include "ooxml/wml/math.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace xml = ooxml::xml;

namespace {

const core::Regex& number_only_re() {
  static const core::Regex re(EQ_NUMBER_ONLY_RE);
  return re;
}

// Python float() on a w:sz value: surrounding white space and a sign allowed, no infinities or NaN.
std::optional<double> parse_decimal(std::string_view s) {
  return core::py_parse_float(s);
}

// Only w:t counts, so the letters of the equation itself, which Office Math keeps in m:t, stay
// out: an equation followed by "(2.1)" yields just "(2.1)".
std::string joined_w_text(const xmlNode* p) {
  std::string out;
  if (!core::absorb("a paragraph whose text cannot be walked counts as empty", [&] {
        xml::walk(p, [&](xmlNode* n) {
          if (xml::is(n, "w:t")) out += xml::text(n);
        });
      })) {
    // Text gathered before the failure is dropped, as a fragment could pass for a complete
    // equation number.
    out.clear();
  }
  return out;
}

bool has_tab_character(const xmlNode* p) {
  return core::absorb_or("a paragraph that cannot be walked holds no tab", false, [&]() -> bool {
    bool found = false;
    xml::walk(p, [&](xmlNode* n) {
      // WordprocessingML uses w:tab both for a tab character in a run and for a tab stop inside
      // w:tabs; the parent tells them apart, so defining a stop does not count as typing a tab.
      if (!found && xml::is(n, "w:tab") && !xml::is(n->parent, "w:tabs")) found = true;
    });
    return found;
  });
}

}  // namespace

std::string eq_display_alignment(const xmlNode* p) {
  std::string raw;
  if (!core::absorb("unreadable math justification falls back to the paragraph's", [&] {
        for (const xmlNode* mp : ooxml::math_paragraphs(p)) {
          auto v = ooxml::math_justification(mp);
          if (!v || v->empty()) continue;
          raw = core::py_lower(core::py_strip(*v));
          break;
        }
      })) {
    raw.clear();
  }
  if (!raw.empty()) {
    // "centerGroup" arrives here as "centergroup" and gives "center"; a value outside the table is
    // returned lower-cased as it is.
    for (const auto& [k, v] : MATH_JC_ALIASES)
      if (k == raw) return std::string(v);
    return raw;
  }
  return core::absorb_or(
      "an unreadable paragraph alignment counts as centred", "center", [&]() -> std::string {
        const xmlNode* jc = xml::child_path(p, {"w:pPr", "w:jc"});
        std::string v = core::py_lower(core::py_strip(xml::attr(jc, "w:val").value_or("")));
        if (v == "left" || v == "start") return "left";
        if (v == "right" || v == "end") return "right";
        return "center";
      });
}

bool eq_has_right_tab_stop(const xmlNode* p) {
  return core::absorb_or("unreadable tab stops hold no right tab", false, [&]() -> bool {
    const xmlNode* tabs = xml::child_path(p, {"w:pPr", "w:tabs"});
    if (tabs == nullptr) return false;
    for (const xmlNode* t : xml::children(tabs, "w:tab")) {
      std::string v = core::py_lower(core::py_strip(xml::attr(t, "w:val").value_or("")));
      if (v == "right" || v == "end") return true;
    }
    return false;
  });
}

std::optional<double> eq_math_size_pt(const xmlNode* p) {
  std::vector<xmlNode*> runs;
  if (!core::absorb("an equation whose math runs cannot be read has no size",
                    [&] { runs = ooxml::math_runs(p); })) {
    return std::nullopt;
  }
  std::vector<double> sizes;
  for (const xmlNode* r : runs) {
    const xmlNode* rpr = nullptr;
    if (!core::absorb("a math run whose formatting cannot be read is not measured",
                      [&] { rpr = ooxml::math_run_word_properties(r); })) {
      continue;
    }
    const xmlNode* sz = xml::first_child(rpr, "w:sz");
    if (rpr == nullptr || sz == nullptr) continue;
    auto v = xml::attr(sz, "w:val");
    if (!v) continue;
    auto half = parse_decimal(*v);
    if (!half) continue;
    // w:sz is in half-points: "21" gives 10.5. Rounding comes before the vote, so "21" and "21.04"
    // count as the same size.
    sizes.push_back(core::round_half_even(*half / 2, 1));
  }
  return most_common(sizes);
}

std::vector<EquationSample> sample_equations(const ooxml::Document& doc) {
  std::vector<EquationSample> out;
  const ooxml::Styles& styles = doc.styles();
  int counter = 0;
  for (const WalkItem& item : iter_all_paragraphs(doc)) {
    const xmlNode* el = item.para.element();
    if (el == nullptr) continue;
    int display = 0, inline_n = 0;
    if (!core::absorb("a paragraph whose math cannot be read is not an equation", [&] {
          display = static_cast<int>(ooxml::math_paragraphs(el).size());
          inline_n = static_cast<int>(ooxml::inline_maths(el).size());
        })) {
      continue;
    }
    if (display == 0 && inline_n == 0) continue;

    EquationSample s;
    s.index = ++counter;
    s.display = display > 0;
    s.display_count = display;
    s.inline_count = inline_n;
    s.in_table = item.in_table;

    std::string number(core::py_strip(joined_w_text(el)));
    // Words around the number, as in "see (2.1)", leave number_text unset.
    if (!number.empty() && number_only_re().match(number)) s.number_text = number;

    s.size_pt = eq_math_size_pt(el);
    if (!s.size_pt) {
      // Tried in this order, and a zero is passed over like a missing value. All three are
      // computed before the loop starts, so a failure in the last one surfaces even when the first
      // has a size.
      for (auto v : {style_chain_size_pt(styles, item.para), font_size_hint(styles, item.para),
                     doc_default_size_pt(styles)}) {
        if (v && *v != 0) {
          s.size_pt = v;
          break;
        }
      }
    }
    core::absorb("unreadable spacing leaves the equation's spacing unset", [&] {
      auto [before, after] = spacing_pair_of_para(styles, item.para);
      s.space_before_pt = before;
      s.space_after_pt = after;
    });
    core::absorb("an unreadable line spacing leaves it unset",
                 [&] { s.line_spacing = line_spacing_of_para(styles, item.para); });
    if (!core::absorb("an unreadable alignment counts as left",
                      [&] { s.align_para = effective_para_alignment(styles, item.para); })) {
      s.align_para = "left";
    }
    s.number_by_tab = has_tab_character(el);
    // A tab alone does not put the number at the right: a centred paragraph needs both a typed tab
    // and a right stop of its own, while a right-aligned one needs neither.
    s.number_at_right = s.align_para == "right" || (s.number_by_tab && eq_has_right_tab_stop(el));
    if (display > 0) s.alignment = eq_display_alignment(el);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace tess::engine::reader
