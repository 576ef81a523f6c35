#pragma once
// Readers over one w:pPr or w:rPr element (a paragraph's, a run's or a style's own; never inherited). The
// view may be empty (no element): every read then gives nullopt. Strict reads throw ValueError as python-docx
// does.
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ooxml/wml/lengths.hpp"
#include "ooxml/wml/values.hpp"

namespace tess::ooxml {

class RunProperties {
 public:
  RunProperties() = default;
  explicit RunProperties(xmlNode* rpr) : rpr_(rpr) {}
  xmlNode* element() const { return rpr_; }
  bool present() const { return rpr_ != nullptr; }

  // Strict on/off of a child (w:b, w:i, w:caps, …); nullopt when absent.
  std::optional<bool> on_off(const xml::QName& child) const;
  std::optional<bool> bold() const { return on_off("w:b"); }
  std::optional<bool> italic() const { return on_off("w:i"); }
  // w:sz as a length (half-points or a universal measure); a w:sz without w:val throws.
  std::optional<Length> size() const;
  std::optional<Length> size_cs() const;
  std::optional<std::string> size_raw() const;  // the w:sz/@w:val text
  // A w:rFonts attribute by local name ("ascii", "hAnsi", "eastAsia", "cs", "asciiTheme", "hint", …).
  std::optional<std::string> font_attr(std::string_view local) const;
  xmlNode* fonts_element() const;
  std::optional<std::string> style_id() const;    // w:rStyle/@w:val
  std::optional<std::string> vert_align() const;  // w:vertAlign/@w:val
  std::optional<std::string> underline() const;   // w:u/@w:val
  std::optional<std::string> color() const;       // w:color/@w:val

 private:
  xmlNode* rpr_ = nullptr;
};

struct TabStop {
  xmlNode* element = nullptr;
  std::optional<std::string> val;  // "left", "right", "center", "decimal", "clear", …
  std::optional<std::string> pos;  // as written
  std::optional<std::string> leader;
  // The position as a signed twips measure; a missing or unreadable w:pos throws ValueError.
  Length position() const;
};

struct NumberingProperties {
  std::optional<std::string> num_id;  // w:numId/@w:val
  std::optional<std::string> ilvl;    // w:ilvl/@w:val
};

class ParagraphProperties {
 public:
  ParagraphProperties() = default;
  explicit ParagraphProperties(xmlNode* ppr) : ppr_(ppr) {}
  xmlNode* element() const { return ppr_; }
  bool present() const { return ppr_ != nullptr; }
  xmlNode* child(const xml::QName& name) const;

  // w:pStyle/@w:val; a w:pStyle without w:val throws.
  std::optional<std::string> style_id() const;
  // w:jc through the alignment enumeration (start/end read as left/right); unknown values throw.
  std::optional<Alignment> alignment() const;
  std::optional<std::string> alignment_raw() const;

  // w:ind: left and right are signed twips measures; the first-line indent is -hanging when w:hanging is
  // present, else w:firstLine.
  std::optional<Length> left_indent() const;
  std::optional<Length> right_indent() const;
  std::optional<Length> first_line_indent() const;
  std::optional<std::string> ind_attr(std::string_view local) const;  // raw w:ind attribute

  // w:spacing: before and after are twips measures, line a signed twips measure.
  std::optional<Length> space_before() const;
  std::optional<Length> space_after() const;
  std::optional<Length> line() const;
  // w:lineRule; absent while w:line is present reads as Auto; unknown values throw.
  std::optional<LineRule> line_rule() const;
  // python-docx line_spacing: line / 12pt under Auto; nullopt without w:line or under Exact/AtLeast.
  std::optional<double> line_spacing_multiple() const;
  std::optional<std::string> spacing_attr(std::string_view local) const;  // raw w:spacing attribute

  std::optional<bool> page_break_before() const;
  std::optional<bool> keep_next() const;
  std::optional<bool> keep_lines() const;
  std::optional<bool> widow_control() const;
  std::optional<std::string> outline_level() const;  // w:outlineLvl/@w:val as written
  bool has_numbering() const;                        // a w:numPr child exists
  std::optional<NumberingProperties> numbering() const;
  std::vector<TabStop> tab_stops() const;     // w:tabs/w:tab in order
  xmlNode* section_properties() const;        // w:sectPr child
  RunProperties mark_run_properties() const;  // w:rPr of the paragraph mark

 private:
  xmlNode* ppr_ = nullptr;
};

// Writes the on/off child (w:b, w:pageBreakBefore, ...) of `owner`'s properties element (w:rPr, w:pPr):
// removed when `value` is unset, bare for true, w:val="0" for false. The properties element is only
// created when something is written.
void set_on_off(xmlNode* owner, const xml::QName& properties, const xml::QName& child,
                std::optional<bool> value);
// The same, written only when the child does not already read as `value` (an unreadable w:val counts as
// different); true when the document changed.
bool update_on_off(xmlNode* owner, const xml::QName& properties, const xml::QName& child,
                   std::optional<bool> value);

}  // namespace tess::ooxml
