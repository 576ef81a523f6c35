/*
 * Reads and edits one w:p through a plain node pointer that it does not own. While a ReadMemo is
 * active, properties, style, runs and text are looked up there and worked out on first use;
 * otherwise the tree is read at every call. The edit methods go straight to the tree and do
 * nothing to the memo themselves. Setters reach w:pPr and its children through get_or_add, which
 * creates what is absent, and write lengths in whole twips.
 */
#include "ooxml/wml/paragraph.hpp"

#include <string>

#include "ooxml/wml/content_controls.hpp"
#include "ooxml/wml/read_memo.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::ooxml {

namespace {
// For attributes whose local name arrives as a parameter; fixed names are written out as "w:...".
xml::QName w_attr(std::string_view local) {
  return xml::QName(xml::ns::W, local, "w");
}
}  // namespace

ParagraphProperties Paragraph::properties() const {
  ReadMemo* memo = ReadMemo::active();
  if (memo == nullptr) return ParagraphProperties(xml::first_child(p_, "w:pPr"));
  auto& known = memo->facts(p_).properties;
  // known is an optional around a pointer, so a paragraph without w:pPr is remembered too, as
  // null, and not searched again.
  if (!known) known = xml::first_child(p_, "w:pPr");
  return ParagraphProperties(*known);
}

std::optional<std::string> Paragraph::style_id() const {
  ReadMemo* memo = ReadMemo::active();
  if (memo == nullptr) return properties().style_id();
  auto& known = memo->facts(p_).style_id;
  if (!known) known = properties().style_id();  // a w:pStyle without w:val throws, and is asked again
  return *known;
}

namespace {

// The paragraph's runs (with those of hyperlinks or without), from the memo when one is open.
std::vector<Run> runs_of(xmlNode* p, bool hyperlinks) {
  ReadMemo* memo = ReadMemo::active();
  if (memo == nullptr) {
    std::vector<xmlNode*> elements = run_elements(p, hyperlinks);
    return std::vector<Run>(elements.begin(), elements.end());
  }
  ReadMemo::Facts& facts = memo->facts(p);
  // The two lists are remembered apart, because text_runs also holds the runs of hyperlinks.
  auto& known = hyperlinks ? facts.text_runs : facts.runs;
  if (!known) known = run_elements(p, hyperlinks);
  return std::vector<Run>(known->begin(), known->end());
}

}  // namespace

std::vector<Run> Paragraph::runs() const {
  return runs_of(p_, false);
}

std::vector<Run> Paragraph::text_runs() const {
  return runs_of(p_, true);
}

std::string Paragraph::text() const {
  // Built in one string: the samplers ask for the text of every paragraph, often more than once.
  ReadMemo* memo = ReadMemo::active();
  if (memo == nullptr) {
    std::string out;
    for (const xmlNode* r : run_elements(p_, true)) append_run_text(out, r);
    return out;
  }
  ReadMemo::Facts& facts = memo->facts(p_);
  if (!facts.text) {
    std::string out;
    // Uses the run list if text_runs() has already stored it; otherwise the list is gathered for
    // this text alone and not stored.
    if (facts.text_runs) {
      for (const xmlNode* r : *facts.text_runs) append_run_text(out, r);
    } else {
      for (const xmlNode* r : run_elements(p_, true)) append_run_text(out, r);
    }
    facts.text = std::move(out);
  }
  return *facts.text;
}

std::vector<xmlNode*> Paragraph::hyperlinks() const {
  return xml::children(p_, "w:hyperlink");
}

xmlNode* Paragraph::get_or_add_properties() {
  return xml::get_or_add(p_, "w:pPr");
}

Run Paragraph::add_run(std::string_view text) {
  Run run(xml::add_child(p_, "w:r"));
  if (!text.empty()) run.add_text(text);
  return run;
}

Run Paragraph::insert_run_at_start(std::string_view text) {
  xmlNode* r = xml::new_element(p_, "w:r");
  // The schema wants w:pPr as the first child of w:p, so prepending is right only when there is
  // none.
  if (xmlNode* ppr = xml::first_child(p_, "w:pPr"))
    xml::insert_after(ppr, r);
  else
    xml::prepend_child(p_, r);
  Run run(r);
  if (!text.empty()) run.add_text(text);
  return run;
}

void Paragraph::set_style_id(std::optional<std::string_view> style_id) {
  // Clearing looks w:pPr up without creating it, so a paragraph with no properties is left as it
  // was.
  if (!style_id) {
    if (xmlNode* ppr = xml::first_child(p_, "w:pPr")) xml::remove_children(ppr, "w:pStyle");
    return;
  }
  xml::set_attr(xml::get_or_add(get_or_add_properties(), "w:pStyle"), "w:val", *style_id);
}

void Paragraph::set_alignment(std::optional<Alignment> a) {
  if (!a) {
    if (xmlNode* ppr = xml::first_child(p_, "w:pPr")) xml::remove_children(ppr, "w:jc");
    return;
  }
  xml::set_attr(xml::get_or_add(get_or_add_properties(), "w:jc"), "w:val", alignment_xml(*a));
}

xmlNode* Paragraph::spacing() {
  return xml::get_or_add(get_or_add_properties(), "w:spacing");
}
xmlNode* Paragraph::ind() {
  return xml::get_or_add(get_or_add_properties(), "w:ind");
}

// Shared by the indent and spacing setters. nullopt removes the one attribute and keeps the
// element, which may carry others.
void Paragraph::set_twips_attr(xmlNode* el, std::string_view local, std::optional<Length> v) {
  if (!v)
    xml::remove_attr(el, w_attr(local));
  else
    xml::set_attr(el, w_attr(local), std::to_string(v->to_twips()));
}

void Paragraph::set_left_indent(std::optional<Length> v) {
  set_twips_attr(ind(), "left", v);
}
void Paragraph::set_right_indent(std::optional<Length> v) {
  set_twips_attr(ind(), "right", v);
}

void Paragraph::set_first_line_indent(std::optional<Length> v) {
  // w:hanging holds a positive distance, so the sign is turned: -457200 EMU, half an inch, is
  // written as w:hanging="720". A w:hanging left beside w:firstLine would override it, so each
  // branch removes what it does not write. Zero counts as a first-line indent and is written as
  // "0".
  xmlNode* el = ind();
  if (!v) {
    xml::remove_attr(el, "w:firstLine");
    xml::remove_attr(el, "w:hanging");
  } else if (v->emu() < 0) {
    xml::remove_attr(el, "w:firstLine");
    set_twips_attr(el, "hanging", Length::emu(-v->emu()));
  } else {
    xml::remove_attr(el, "w:hanging");
    set_twips_attr(el, "firstLine", v);
  }
}

void Paragraph::set_space_before(std::optional<Length> v) {
  set_twips_attr(spacing(), "before", v);
}
void Paragraph::set_space_after(std::optional<Length> v) {
  set_twips_attr(spacing(), "after", v);
}

void Paragraph::set_line_spacing_multiple(double multiple) {
  xmlNode* el = spacing();
  // Under the rule auto, w:line counts 240ths of a line: 1.5 lines give 360.
  xml::set_attr(el, "w:line", std::to_string(round_to_int(multiple * 240.0)));
  xml::set_attr(el, "w:lineRule", "auto");
}

void Paragraph::set_line_spacing_height(Length height, LineRule rule) {
  xmlNode* el = spacing();
  xml::set_attr(el, "w:line", std::to_string(height.to_twips()));
  // Written together with w:line because the rule decides its unit: an auto left from before would
  // turn the twips into 240ths of a line.
  xml::set_attr(el, "w:lineRule", line_rule_xml(rule));
}

void Paragraph::clear_line_spacing() {
  xmlNode* el = xml::child_path(p_, {"w:pPr", "w:spacing"});
  if (el == nullptr) return;
  xml::remove_attr(el, "w:line");
  xml::remove_attr(el, "w:lineRule");
}

void Paragraph::remove_spacing_attr(std::string_view local) {
  if (xmlNode* el = xml::child_path(p_, {"w:pPr", "w:spacing"})) xml::remove_attr(el, w_attr(local));
}

void Paragraph::set_on_off(const xml::QName& child, std::optional<bool> value) {
  ooxml::set_on_off(p_, "w:pPr", child, value);
}

xmlNode* Paragraph::add_tab_stop(Length position, std::string_view alignment,
                                 std::optional<std::string_view> leader) {
  xmlNode* tabs = xml::get_or_add(get_or_add_properties(), "w:tabs");
  xmlNode* tab = xml::new_element(tabs, "w:tab");
  xml::set_attr(tab, "w:val", alignment);
  if (leader) xml::set_attr(tab, "w:leader", *leader);
  // Taken in whole twips before comparing, so that the stop is ordered by the value that is
  // written.
  std::int64_t twips = position.to_twips();
  xml::set_attr(tab, "w:pos", std::to_string(twips));
  // Before the first stop further right; stops whose position cannot be read do not move it.
  for (xmlNode* other : xml::children(tabs, "w:tab")) {
    auto pos = xml::attr(other, "w:pos");
    auto other_twips = pos ? lenient_float(*pos) : std::nullopt;
    // The comparison is strict, so a stop at an equal position goes behind the present one: with
    // stops at 720 and 1440, a new 720 lands between them.
    if (other_twips && *other_twips > static_cast<double>(twips)) return xml::insert_before(other, tab);
  }
  return xml::append_child(tabs, tab);
}

}  // namespace tess::ooxml
