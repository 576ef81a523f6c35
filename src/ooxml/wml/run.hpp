#pragma once
// A run (w:r, or a math run's Word properties) as python-docx presents it.
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>

#include "ooxml/wml/properties.hpp"

namespace tess::ooxml {

// Appends the text of the run `r` (as Run::text gives it) to `out`.
void append_run_text(std::string& out, const xmlNode* r);

class Run {
 public:
  explicit Run(xmlNode* r) : r_(r) {}
  xmlNode* element() const { return r_; }
  bool operator==(const Run& o) const { return r_ == o.r_; }

  RunProperties properties() const;  // the run's own w:rPr (empty view when it has none)
  // Run text: w:t text, "\t" for w:tab and w:ptab, "\n" for w:cr and for a w:br without type or of type
  // textWrapping, "-" for w:noBreakHyphen; page and column breaks, drawings and field codes give nothing.
  std::string text() const;
  bool has_child(const xml::QName& name) const;
  bool is_comment_reference() const;  // holds a w:commentReference
  bool is_note_reference() const;     // holds a w:footnoteReference or w:endnoteReference
  bool has_graphic() const;           // holds a w:drawing, w:pict, w:object or mc:AlternateContent

  // --- edits ---
  // w:rPr, created as the first child (in a math run: after m:rPr).
  xmlNode* get_or_add_properties();
  // Replaces the run's content (its properties stay): "\t" becomes w:tab, "\n" and "\r" become w:br, other
  // stretches become w:t (xml:space="preserve" when they start or end with white space).
  void set_text(std::string_view text);
  void add_text(std::string_view text);
  // On/off property: nullopt removes it, true writes the element without w:val, false writes w:val="0".
  void set_on_off(const xml::QName& child, std::optional<bool> value);
  void set_bold(std::optional<bool> v) { set_on_off("w:b", v); }
  void set_italic(std::optional<bool> v) { set_on_off("w:i", v); }
  // w:sz in half-points (truncated, as python-docx writes it); nullopt removes it.
  void set_size(std::optional<Length> size);
  // w:szCs likewise.
  void set_size_cs(std::optional<Length> size);
  // One w:rFonts slot ("ascii", "hAnsi", "eastAsia", "cs"); the slot's theme attribute goes too, since a
  // theme font overrides the name beside it. nullopt removes the slot's name.
  void set_font(std::string_view slot, std::optional<std::string_view> name);
  void set_style_id(std::optional<std::string_view> style_id);
  // Replaces this run's w:rPr by a deep copy of other's (removes it when other has none).
  void copy_properties_from(const Run& other);

 private:
  xmlNode* r_;
};

}  // namespace tess::ooxml
