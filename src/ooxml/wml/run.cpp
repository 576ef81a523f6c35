/*
 * Reads and edits one w:r in place: its text, its special children and the formatting in its
 * w:rPr. Text is converted both ways, by append_run_text when reading and add_text when writing,
 * but not symmetrically: a w:cr reads as a newline, and a newline is written as w:br. Setters
 * given a value create w:rPr and the child they need; given none, they remove what is there and
 * create nothing.
 */
#include "ooxml/wml/run.hpp"

#include "core/unicode.hpp"
#include "ooxml/xml/edits.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::ooxml {

namespace {

void append_text_piece(xmlNode* r, std::string_view piece) {
  if (piece.empty()) return;
  xmlNode* t = xml::add_child(r, "w:t");
  xml::set_text(t, piece);
  // Word drops leading and trailing spaces of a w:t unless told to keep them.
  if (core::py_strip(piece).size() < piece.size()) xml::set_space_preserve(t, true);
}

// The complex-script theme attribute is spelled "cstheme", with a small t, unlike "asciiTheme".
std::string theme_attr_for(std::string_view slot) {
  if (slot == "cs") return "cstheme";
  return std::string(slot) + "Theme";
}

}  // namespace

RunProperties Run::properties() const {
  return RunProperties(xml::first_child(r_, "w:rPr"));
}

void append_run_text(std::string& out, const xmlNode* r) {
  // Matched by whole name: most children (w:rPr above all) are told apart by their first letter alone.
  for (xmlNode* c = xml::first_element_child(r); c != nullptr; c = xml::next_element(c)) {
    if (xml::is(c, "w:t")) {
      xml::append_text(out, c);
    } else if (xml::is(c, "w:tab") || xml::is(c, "w:ptab")) {
      out += '\t';
    } else if (xml::is(c, "w:cr")) {
      out += '\n';
    } else if (xml::is(c, "w:br")) {
      // Only a line break adds a newline; page and column breaks add nothing to the text.
      auto type = xml::attr(c, "w:type");
      if (!type || *type == "textWrapping") out += '\n';
    } else if (xml::is(c, "w:noBreakHyphen")) {
      out += '-';
    }
  }
}

std::string Run::text() const {
  std::string out;
  append_run_text(out, r_);
  return out;
}

bool Run::has_child(const xml::QName& name) const {
  return xml::first_child(r_, name) != nullptr;
}

bool Run::is_comment_reference() const {
  return has_child("w:commentReference");
}

bool Run::is_note_reference() const {
  return has_child("w:footnoteReference") || has_child("w:endnoteReference");
}

// An mc:AlternateContent counts by its presence alone: only direct children are tested, so a
// drawing wrapped inside it would otherwise go unseen.
bool Run::has_graphic() const {
  return has_child("w:drawing") || has_child("w:pict") || has_child("w:object") ||
         has_child("mc:AlternateContent");
}

xmlNode* Run::get_or_add_properties() {
  return xml::get_or_add(r_, "w:rPr");
}

// Everything but w:rPr goes, drawings and note references included; the formatting stays for the
// new text.
void Run::set_text(std::string_view text) {
  for (xmlNode* c : xml::child_items(r_))
    if (!xml::is(c, "w:rPr")) xml::remove(c);
  add_text(text);
}

// Appends after what the run already holds. "a\tb\n" becomes w:t "a", w:tab, w:t "b", w:br; the
// empty piece after the newline makes no w:t.
void Run::add_text(std::string_view text) {
  xml::check_xml_text(text);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\t' && c != '\n' && c != '\r') continue;
    append_text_piece(r_, text.substr(start, i - start));
    xml::add_child(r_, c == '\t' ? "w:tab" : "w:br");
    start = i + 1;
  }
  append_text_piece(r_, text.substr(start));
}

void Run::set_on_off(const xml::QName& child, std::optional<bool> value) {
  ooxml::set_on_off(r_, "w:rPr", child, value);
}

// The size is stored in half-points, so 12pt is written as "24". w:szCs is separate and is not
// touched.
void Run::set_size(std::optional<Length> size) {
  if (!size) {
    if (xmlNode* rpr = xml::first_child(r_, "w:rPr")) xml::remove_children(rpr, "w:sz");
    return;
  }
  xmlNode* sz = xml::get_or_add(get_or_add_properties(), "w:sz");
  xml::set_attr(sz, "w:val", std::to_string(size->to_half_points()));
}

void Run::set_size_cs(std::optional<Length> size) {
  if (!size) {
    if (xmlNode* rpr = xml::first_child(r_, "w:rPr")) xml::remove_children(rpr, "w:szCs");
    return;
  }
  xmlNode* sz = xml::get_or_add(get_or_add_properties(), "w:szCs");
  xml::set_attr(sz, "w:val", std::to_string(size->to_half_points()));
}

void Run::set_font(std::string_view slot, std::optional<std::string_view> name) {
  xml::QName slot_attr(xml::ns::W, slot, "w");
  std::string theme = theme_attr_for(slot);
  xml::QName theme_attr(xml::ns::W, theme, "w");
  if (!name) {
    if (xmlNode* fonts = properties().fonts_element()) {
      xml::remove_attr(fonts, slot_attr);
      xml::remove_attr(fonts, theme_attr);
    }
    return;
  }
  xmlNode* fonts = xml::get_or_add(get_or_add_properties(), "w:rFonts");
  xml::set_attr(fonts, slot_attr, *name);
  // In Word a theme attribute takes precedence over the plain font name, so left in place it would
  // hide the name just set.
  xml::remove_attr(fonts, theme_attr);
}

void Run::set_style_id(std::optional<std::string_view> style_id) {
  if (!style_id) {
    if (xmlNode* rpr = xml::first_child(r_, "w:rPr")) xml::remove_children(rpr, "w:rStyle");
    return;
  }
  xml::set_attr(xml::get_or_add(get_or_add_properties(), "w:rStyle"), "w:val", *style_id);
}

void Run::copy_properties_from(const Run& other) {
  // Without this test the removal below would delete the very properties about to be copied.
  if (other.r_ == r_) return;
  if (xmlNode* old = xml::first_child(r_, "w:rPr")) xml::remove(old);
  xmlNode* src = xml::first_child(other.r_, "w:rPr");
  // A source without w:rPr leaves this run with none, since the old one is already gone.
  if (src == nullptr) return;
  // Cloned against this run, so that the copy uses the namespace declarations in scope here and declares
  // only what this tree lacks (a copy from another part may bind prefixes differently).
  xmlNode* copy = nullptr;
  if (xmlDOMWrapCloneNode(nullptr, src->doc, src, &copy, r_->doc, r_, 1, 0) != 0 || copy == nullptr) {
    if (copy != nullptr) xmlFreeNode(copy);
    copy = xml::deep_copy(src, r_->doc);
  }
  xml::insert_in_order(r_, copy);
  // libxml2 knows nothing of the edit count, so the change is reported here; a closing ReadMemo
  // compares that count before it touches any slot.
  count_edit(r_);
  xmlReconciliateNs(r_->doc, copy);
}

}  // namespace tess::ooxml
