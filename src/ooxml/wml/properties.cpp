/*
 * Turns the children and attributes of one w:pPr or w:rPr into optional typed values, and writes
 * on/off children back. A read looks its child up anew and hands the attribute text to a parser
 * only when there is some, so an absent element comes back as nullopt while bad text surfaces as
 * the parser's exception. Nothing is cached, so a view sees later edits beneath its element. The
 * two free functions at the end take the owner, because the properties element may have to be
 * created.
 */
#include "ooxml/wml/properties.hpp"

#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::ooxml {

namespace {

// A missing child and a child without the attribute both give nullopt, so callers cannot tell the
// two apart.
std::optional<std::string> attr_of_child(xmlNode* parent, const xml::QName& child, std::string_view local) {
  xmlNode* c = xml::first_child(parent, child);
  if (c == nullptr) return std::nullopt;
  return xml::attr(c, xml::QName(xml::ns::W, local, "w"));
}

// Keeps absence apart from bad input: `parse` runs only on text that exists, and whatever it
// throws passes through to the caller.
template <class F>
std::optional<Length> measure(const std::optional<std::string>& raw, F parse) {
  if (!raw) return std::nullopt;
  return parse(*raw);
}

}  // namespace

// --- RunProperties ----------------------------------------------------------------------------------------

std::optional<bool> RunProperties::on_off(const xml::QName& child) const {
  return read_on_off(xml::first_child(rpr_, child));
}

std::optional<Length> RunProperties::size() const {
  xmlNode* sz = xml::first_child(rpr_, "w:sz");
  if (sz == nullptr) return std::nullopt;
  return parse_hps_measure(required_attr(sz, "w:val"));
}

std::optional<Length> RunProperties::size_cs() const {
  xmlNode* sz = xml::first_child(rpr_, "w:szCs");
  if (sz == nullptr) return std::nullopt;
  return parse_hps_measure(required_attr(sz, "w:val"));
}

std::optional<std::string> RunProperties::size_raw() const {
  return val_of(xml::first_child(rpr_, "w:sz"));
}

std::optional<std::string> RunProperties::font_attr(std::string_view local) const {
  return attr_of_child(rpr_, "w:rFonts", local);
}

xmlNode* RunProperties::fonts_element() const {
  return xml::first_child(rpr_, "w:rFonts");
}

std::optional<std::string> RunProperties::style_id() const {
  return val_of(xml::first_child(rpr_, "w:rStyle"));
}
std::optional<std::string> RunProperties::vert_align() const {
  return val_of(xml::first_child(rpr_, "w:vertAlign"));
}
std::optional<std::string> RunProperties::underline() const {
  return val_of(xml::first_child(rpr_, "w:u"));
}
std::optional<std::string> RunProperties::color() const {
  return val_of(xml::first_child(rpr_, "w:color"));
}

// --- TabStop ----------------------------------------------------------------------------------------------

Length TabStop::position() const {
  // Works from the text held in `pos`, not from the element, so a later change of the attribute
  // does not show here.
  if (!pos) throw ValueError("required 'w:pos' attribute not present on element tab");
  return parse_signed_twips_measure(*pos);
}

// --- ParagraphProperties ----------------------------------------------------------------------------------

xmlNode* ParagraphProperties::child(const xml::QName& name) const {
  return xml::first_child(ppr_, name);
}

std::optional<std::string> ParagraphProperties::style_id() const {
  xmlNode* ps = child("w:pStyle");
  if (ps == nullptr) return std::nullopt;
  return required_attr(ps, "w:val");
}

std::optional<Alignment> ParagraphProperties::alignment() const {
  return read_alignment(child("w:jc"));
}
std::optional<std::string> ParagraphProperties::alignment_raw() const {
  return val_of(child("w:jc"));
}

std::optional<std::string> ParagraphProperties::ind_attr(std::string_view local) const {
  return attr_of_child(ppr_, "w:ind", local);
}

std::optional<Length> ParagraphProperties::left_indent() const {
  return measure(ind_attr("left"), parse_signed_twips_measure);
}

std::optional<Length> ParagraphProperties::right_indent() const {
  return measure(ind_attr("right"), parse_signed_twips_measure);
}

std::optional<Length> ParagraphProperties::first_line_indent() const {
  // Hanging wins when both attributes are present. w:hanging="360" parses to 18pt, 228600 EMU, and
  // is returned as -228600.
  if (auto hanging = ind_attr("hanging")) return Length::emu(-parse_twips_measure(*hanging).emu());
  return measure(ind_attr("firstLine"), parse_twips_measure);
}

std::optional<std::string> ParagraphProperties::spacing_attr(std::string_view local) const {
  return attr_of_child(ppr_, "w:spacing", local);
}

std::optional<Length> ParagraphProperties::space_before() const {
  return measure(spacing_attr("before"), parse_twips_measure);
}

std::optional<Length> ParagraphProperties::space_after() const {
  return measure(spacing_attr("after"), parse_twips_measure);
}

std::optional<Length> ParagraphProperties::line() const {
  return measure(spacing_attr("line"), parse_signed_twips_measure);
}

std::optional<LineRule> ParagraphProperties::line_rule() const {
  if (auto rule = spacing_attr("lineRule")) return parse_line_rule(*rule);
  // Auto is supplied only when w:line exists without a rule; with neither attribute the result
  // stays nullopt.
  if (spacing_attr("line")) return LineRule::Auto;
  return std::nullopt;
}

// w:line="360" without a rule is 18pt, 228600 EMU; divided by the 152400 EMU of 12pt it gives 1.5.
// The line is tested first, so without w:line the rule is never parsed and cannot throw.
std::optional<double> ParagraphProperties::line_spacing_multiple() const {
  auto l = line();
  if (!l) return std::nullopt;
  if (line_rule() != LineRule::Auto) return std::nullopt;
  return static_cast<double>(l->emu()) / static_cast<double>(Length::EMU_PER_PT * 12);
}

std::optional<bool> ParagraphProperties::page_break_before() const {
  return read_on_off(child("w:pageBreakBefore"));
}
std::optional<bool> ParagraphProperties::keep_next() const {
  return read_on_off(child("w:keepNext"));
}
std::optional<bool> ParagraphProperties::keep_lines() const {
  return read_on_off(child("w:keepLines"));
}
std::optional<bool> ParagraphProperties::widow_control() const {
  return read_on_off(child("w:widowControl"));
}
std::optional<std::string> ParagraphProperties::outline_level() const {
  return val_of(child("w:outlineLvl"));
}

bool ParagraphProperties::has_numbering() const {
  return child("w:numPr") != nullptr;
}

// Either field may still be unset: a w:numPr counts as numbering even when its w:numId or w:ilvl
// is missing.
std::optional<NumberingProperties> ParagraphProperties::numbering() const {
  xmlNode* num = child("w:numPr");
  if (num == nullptr) return std::nullopt;
  return NumberingProperties{val_of(xml::first_child(num, "w:numId")),
                             val_of(xml::first_child(num, "w:ilvl"))};
}

// Positions are kept as text here, so one unreadable w:pos does not spoil the whole list; the
// error waits until position() is called on that stop. Stops marked "clear" are listed too.
std::vector<TabStop> ParagraphProperties::tab_stops() const {
  std::vector<TabStop> out;
  for (xmlNode* tab : xml::children(child("w:tabs"), "w:tab"))
    out.push_back(TabStop{tab, xml::attr(tab, "w:val"), xml::attr(tab, "w:pos"), xml::attr(tab, "w:leader")});
  return out;
}

xmlNode* ParagraphProperties::section_properties() const {
  return child("w:sectPr");
}

RunProperties ParagraphProperties::mark_run_properties() const {
  return RunProperties(child("w:rPr"));
}

void set_on_off(xmlNode* owner, const xml::QName& properties, const xml::QName& child,
                std::optional<bool> value) {
  if (!value) {
    // Looked up, not created, so that clearing a value never leaves an empty properties element
    // where there was none.
    if (xmlNode* pr = xml::first_child(owner, properties)) xml::remove_children(pr, child);
    return;
  }
  xmlNode* el = xml::get_or_add(xml::get_or_add(owner, properties), child);
  // An existing child is reused, so true has to drop any old w:val: a "0" left there would still
  // read as false.
  if (*value)
    xml::remove_attr(el, "w:val");
  else
    xml::set_attr(el, "w:val", "0");
}

bool update_on_off(xmlNode* owner, const xml::QName& properties, const xml::QName& child,
                   std::optional<bool> value) {
  xmlNode* el = xml::child_path(owner, {properties, child});
  if (!value) {
    if (el == nullptr) return false;
    set_on_off(owner, properties, child, std::nullopt);
    return true;
  }
  // An absent child never equals a set value, not even false: absence leaves the setting to
  // inheritance, while w:val="0" switches it off, so false is still written.
  if (el != nullptr) {
    try {
      // Compared by meaning, not spelling: a child with w:val="1" already reads as true and is
      // kept as written.
      if (read_on_off(el) == value) return false;
    } catch (const std::exception&) {
      // Unreadable: overwritten below.
    }
  }
  set_on_off(owner, properties, child, value);
  return true;
}

}  // namespace tess::ooxml
