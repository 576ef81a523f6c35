#include "engine/reader/front/page_numbers.hpp"

#include <unordered_set>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/front/header_footer.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/fields.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace x = ooxml::xml;

namespace {

// The paragraphs of a header or footer, with those of its tables in their place when `with_tables` (a page
// number is often set in a layout table); false when they cannot be obtained (that header or footer is
// skipped).
bool readable_paragraphs(const HeaderFooterEntry& e, std::vector<ooxml::Paragraph>& out,
                         bool with_tables = false) {
  return core::absorb_or("a header or footer whose paragraphs cannot be read is skipped", false,
                         [&]() -> bool {
                           if (!with_tables) {
                             out = part_paragraphs(e.part);
                             return true;
                           }
                           out.clear();
                           for (xmlNode* p : ooxml::paragraphs_with_tables(e.part.root())) out.emplace_back(p);
                           return true;
                         });
}

// The alignment ("right", "center") of the last positional tab before the paragraph's PAGE field; nullopt
// when there is none, it is left-aligned, or the paragraph has no PAGE field.
std::optional<std::string> positional_tab_before_page_field(const ooxml::Paragraph& para) {
  const xmlNode* begin = nullptr;
  for (const ooxml::Field& f : ooxml::fields(para.element())) {
    if (ooxml::field_code(f.instruction) == "PAGE") {
      begin = f.begin;
      break;
    }
  }
  if (begin == nullptr) return std::nullopt;
  std::optional<std::string> last;
  bool reached = false;
  x::walk(
      para.element(),
      [&](xmlNode* n) {
        if (reached || n == begin) {
          reached = true;
          return;
        }
        if (x::is(n, "w:ptab")) last = x::attr(n, "w:alignment");
      },
      false);
  if (last == "right" || last == "center") return last;
  return std::nullopt;
}

}  // namespace

std::vector<xmlNode*> tabs_in(const xmlNode* el) {
  return core::absorb_or("a paragraph whose tab stops cannot be read has none", {}, [&] {
    return x::children(x::first_child(x::first_child(el, "w:pPr"), "w:tabs"), "w:tab");
  });
}

bool page_field_pushed_right_by_tab(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  std::vector<xmlNode*> stops = tabs_in(para.element());
  core::absorb("the stops collected so far stay in use", [&] {
    if (std::optional<ooxml::Style> st = paragraph_style_of(styles, para)) {
      styles.walk_chain(*st, [&](const ooxml::Style& s) {
        for (xmlNode* t : tabs_in(s.element())) stops.push_back(t);
        return true;
      });
    }
  });
  bool has_right_tab = false;
  for (xmlNode* t : stops)
    if (x::attr(t, "w:val") == "right") has_right_tab = true;
  return core::absorb_or("runs that cannot be walked push no field right", false, [&]() -> bool {
    int tab_count = 0;
    for (xmlNode* r : x::descendants(para.element(), "w:r")) {
      for (xmlNode* child = x::first_element_child(r); child != nullptr; child = x::next_element(child)) {
        if (x::is(child, "w:tab")) {
          ++tab_count;
        } else if (x::is(child, "w:fldChar") && x::attr(child, "w:fldCharType") == "begin") {
          return (has_right_tab && tab_count >= 1) || tab_count >= 2;
        }
      }
    }
    return false;
  });
}

std::string page_number_alignment(const ooxml::Styles& styles, const ooxml::Paragraph& para) {
  // A positional tab (Word's own header layouts) places what follows it whatever the paragraph's alignment.
  const std::optional<std::string> placed = core::absorb_or(
      "a paragraph whose positional tabs cannot be read is placed by its alignment", std::nullopt,
      [&] { return positional_tab_before_page_field(para); });
  if (placed) return *placed;
  std::string align = effective_para_alignment(styles, para);
  if (align != "right" && page_field_pushed_right_by_tab(styles, para)) return "right";
  return align;
}

PageNumberInfo read_page_number_info(const ooxml::Document& doc) {
  PageNumberInfo info;
  const ooxml::Styles& styles = doc.styles();
  for_each_header_footer(doc, [&](const HeaderFooterEntry& e) {
    std::vector<ooxml::Paragraph> paras;
    if (!readable_paragraphs(e, paras, true)) return true;
    for (const ooxml::Paragraph& p : paras) {
      if (para_has_page_field(p)) {
        if (!info.has_field || (e.kind == "header" && info.location != "header")) {
          info.has_field = true;
          info.location = e.kind;
          info.alignment = page_number_alignment(styles, p);
        }
        continue;
      }
      const std::string visible = para_text_excl_fields(p);
      if (!detect_static_page_number(visible)) continue;
      if (!info.has_static) {
        info.has_static = true;
        info.static_text = std::string(core::py_strip(visible));
      }
      if (!info.has_field && !info.location) {
        info.location = e.kind;
        info.alignment = effective_para_alignment(styles, p);
      }
    }
    return true;
  });
  return info;
}

HeaderSummary read_header_footer_info(const ooxml::Document& doc) {
  std::vector<std::string> texts;
  // A header that several sections show is one running head, not one per section; so is the same text in
  // the headers of several sections.
  std::unordered_set<const void*> seen_parts;
  std::unordered_set<std::string> seen_texts;
  for_each_header_footer(doc, [&](const HeaderFooterEntry& e) {
    if (e.kind != "header" || e.scope != "main") return true;
    if (e.part.exists() && !seen_parts.insert(e.part.part()).second) return true;
    std::vector<ooxml::Paragraph> paras;
    if (!readable_paragraphs(e, paras)) return true;
    for (const ooxml::Paragraph& p : paras) {
      std::string t = para_text_excl_fields(p);
      if (!t.empty() && seen_texts.insert(t).second) texts.push_back(std::move(t));
    }
    return true;
  });
  std::string joined;
  for (const std::string& t : texts) {
    if (!joined.empty()) joined += ' ';
    joined += t;
  }
  HeaderSummary out;
  out.running_head_text = std::string(core::py_strip(joined));
  PageNumberInfo info = read_page_number_info(doc);
  out.page_number_present = info.present();
  if (info.present()) out.page_number_right_aligned = info.alignment == "right";
  return out;
}

void sample_page_numbers(const ooxml::Document& doc, DocumentProfile& prof) {
  if (!core::absorb("a header or footer that cannot be read must not reject a readable document", [&] {
        HeaderSummary summary = read_header_footer_info(doc);
        PageNumberInfo info = read_page_number_info(doc);
        prof.header_text = summary.running_head_text;
        prof.page_number_present = summary.page_number_present;
        prof.page_number_right_aligned = summary.page_number_right_aligned;
        prof.page_number_in = info.location;
        prof.page_number_alignment = info.alignment;
        prof.page_number_is_static = info.has_static && !info.has_field;
        prof.page_number_static_text = info.static_text;
      })) {
    prof.header_text.clear();
    prof.page_number_present = false;
    prof.page_number_right_aligned.reset();
    prof.page_number_in.reset();
    prof.page_number_alignment.reset();
    prof.page_number_is_static = false;
    prof.page_number_static_text.clear();
  }
}

}  // namespace tess::engine::reader
