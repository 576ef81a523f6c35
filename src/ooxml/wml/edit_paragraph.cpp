/*
 * Compares a paragraph's own formatting with the value a caller wants and writes through the
 * Paragraph setters only on a difference, so the returned bool tells whether the tree was edited.
 * The updates read first, write second, and several then drop attributes that would compete with
 * the new value. The other functions only read: numbering is looked up in the paragraph and then
 * along its style chain, while the picture and equation tests examine the paragraph's content.
 */
#include "ooxml/wml/edit_paragraph.hpp"

#include <exception>
#include <string>

#include "core/unicode.hpp"
#include "ooxml/wml/math.hpp"
#include "ooxml/wml/values.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::ooxml {

namespace {

xml::QName w_attr(std::string_view local) {
  return xml::QName(xml::ns::W, local, "w");
}

// Yields null when w:pPr or the child is absent, so callers can look for a value without adding
// empty elements.
xmlNode* own_child(const Paragraph& p, const xml::QName& name) {
  return xml::child_path(p.element(), {"w:pPr", name});
}

// Removes an attribute of the paragraph's own w:ind / w:spacing; true when it was there.
bool drop_attr(const Paragraph& p, const xml::QName& element, std::string_view local) {
  xmlNode* el = own_child(p, element);
  return el != nullptr && xml::remove_attr(el, w_attr(local));
}

// A numPr decides numbering: on unless its w:numId is 0.
bool numbering_on(const ParagraphProperties& pf) {
  auto num = pf.numbering();
  if (!num) return false;
  // A missing or unreadable w:numId still counts as on; a value must parse to 0 to switch
  // numbering off.
  if (!num->num_id) return true;
  auto id = lenient_int(*num->num_id);
  return !id || *id != 0;
}

}  // namespace

bool drop_lines_spacing(Paragraph p, SpacingSide side) {
  bool changed = drop_attr(p, "w:spacing", side == SpacingSide::Before ? "beforeLines" : "afterLines");
  // Automatic spacing lays out 14 pt whatever the point value says: it is turned off where it is on.
  if (xmlNode* spacing = own_child(p, "w:spacing")) {
    const xml::QName name = w_attr(side == SpacingSide::Before ? "beforeAutospacing" : "afterAutospacing");
    // An absent flag needs no explicit "0", so nothing is added for it.
    if (auto v = xml::attr(spacing, name)) {
      bool on = true;
      try {
        on = parse_on_off(*v);
      } catch (const std::exception&) {
        // An unreadable flag is written over.
      }
      if (on) {
        xml::set_attr(spacing, name, "0");
        changed = true;
      }
    }
  }
  return changed;
}

bool update_space(Paragraph p, SpacingSide side, Length v) {
  ParagraphProperties pf = p.properties();
  std::optional<Length> cur = side == SpacingSide::Before ? pf.space_before() : pf.space_after();
  // The wanted value is reduced to what the file can hold, so a fraction of a twip does not cause
  // a rewrite on every pass. An empty cur differs from any length, zero included, so a zero is
  // then written out.
  if (cur == as_written_twips(v)) return false;
  if (side == SpacingSide::Before)
    p.set_space_before(v);
  else
    p.set_space_after(v);
  return true;
}

std::int64_t line_value_of_multiple(double multiple) {
  return round_to_int(multiple * 240.0);
}

bool update_line_spacing_multiple(Paragraph p, double multiple) {
  std::int64_t want = line_value_of_multiple(multiple);
  if (xmlNode* spacing = own_child(p, "w:spacing")) {
    // The raw text is compared: for 1.5 the line must read "360" with the rule absent or "auto".
    // The same 360 under "exact" means a fixed 18 pt height, so it is rewritten.
    auto line = xml::attr(spacing, "w:line");
    auto rule = xml::attr(spacing, "w:lineRule");
    if (line && *line == std::to_string(want) && (!rule || *rule == "auto")) return false;
  }
  p.set_line_spacing_multiple(multiple);
  return true;
}

bool update_alignment(Paragraph p, Alignment a) {
  try {
    if (p.properties().alignment() == a) return false;
  } catch (const std::exception&) {
    // An unreadable w:jc is overwritten.
  }
  p.set_alignment(a);
  return true;
}

bool update_first_line_indent(Paragraph p, Length v) {
  // The magnitude is converted and the sign put back afterwards, because a hanging indent is
  // stored as a positive w:hanging.
  Length want = as_written_twips(v.emu() < 0 ? Length::emu(-v.emu()) : v);
  if (v.emu() < 0) want = Length::emu(-want.emu());
  bool changed = false;
  if (p.properties().first_line_indent() != want) {
    p.set_first_line_indent(v);
    changed = true;
  }
  // Runs even when the twips value already matched, since a character count left behind would
  // still override it.
  changed |= drop_attr(p, "w:ind", "firstLineChars");
  changed |= drop_attr(p, "w:ind", "hangingChars");
  return changed;
}

bool update_left_indent(Paragraph p, Length v) {
  bool changed = false;
  if (p.properties().left_indent() != as_written_twips(v)) {
    p.set_left_indent(v);
    changed = true;
  }
  // drop_attr stands first so that it runs even when changed is true; with the operands swapped,
  // || would skip the removal.
  return drop_attr(p, "w:ind", "leftChars") || changed;
}

bool update_right_indent(Paragraph p, Length v) {
  bool changed = false;
  if (p.properties().right_indent() != as_written_twips(v)) {
    p.set_right_indent(v);
    changed = true;
  }
  return drop_attr(p, "w:ind", "rightChars") || changed;
}

bool update_on_off(Paragraph p, const xml::QName& child, std::optional<bool> value) {
  return update_on_off(p.element(), "w:pPr", child, value);
}

bool is_numbered(const Paragraph& p, const Styles& styles) {
  try {
    ParagraphProperties own = p.properties();
    // An own w:numPr ends the search, even with w:numId 0, which lets a paragraph opt out of its
    // style's list. If reading it throws, the style decides instead.
    if (own.has_numbering()) return numbering_on(own);
  } catch (const std::exception&) {
  }
  bool found = false, on = false;
  try {
    auto style = styles.paragraph_style(p.style_id());
    if (!style) return false;
    // The callback returns true to go on along the chain and false to stop at the first w:numPr.
    // found is set before numbering_on runs, so a throw there leaves on false and the answer is
    // "not numbered".
    styles.walk_chain(*style, [&](const Style& s) {
      ParagraphProperties pf = s.paragraph_properties();
      if (!pf.has_numbering()) return true;
      found = true;
      on = numbering_on(pf);
      return false;
    });
  } catch (const std::exception&) {
    return found && on;
  }
  return found && on;
}

bool is_drawing_only(const Paragraph& p) {
  bool graphic = false;
  for (const Run& r : p.text_runs()) {
    if (r.has_graphic()) graphic = true;
    // One run with visible text settles the answer, whatever graphics came before it. An empty
    // paragraph also yields false, as graphic was never set.
    if (!core::py_strip(r.text()).empty()) return false;
  }
  return graphic;
}

bool holds_picture(const Paragraph& p) {
  // Static names can be used in the lambda without a capture and are built once.
  static const xml::QName DRAWING = xml::qn("w:drawing");
  static const xml::QName PICT = xml::qn("w:pict");
  static const xml::QName OBJECT = xml::qn("w:object");
  return xml::any_element_below(p.element(), [](const xmlNode* n) {
    return xml::is(n, DRAWING) || xml::is(n, PICT) || xml::is(n, OBJECT);
  });
}

bool is_display_equation(const Paragraph& p) {
  return !math_paragraphs(p.element()).empty();
}

}  // namespace tess::ooxml
