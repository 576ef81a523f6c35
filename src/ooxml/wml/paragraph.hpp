#pragma once
// A paragraph (w:p) as python-docx presents it: text, runs, and the paragraph's own properties, with the
// editing helpers the formatters need (every child goes in at its schema position).
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ooxml/wml/properties.hpp"
#include "ooxml/wml/run.hpp"

namespace tess::ooxml {

class Paragraph {
 public:
  explicit Paragraph(xmlNode* p) : p_(p) {}
  xmlNode* element() const { return p_; }
  bool operator==(const Paragraph& o) const { return p_ == o.p_; }

  ParagraphProperties properties() const;  // own w:pPr (empty view when none)
  std::optional<std::string> style_id() const;
  xmlNode* section_properties() const { return properties().section_properties(); }

  // The paragraph's w:r, those of inline content controls included (see content_controls.hpp).
  std::vector<Run> runs() const;
  // The runs that make the text: runs() and the w:r of hyperlinks, in order.
  std::vector<Run> text_runs() const;
  // The concatenated text of text_runs(); nothing from w:ins, w:fldSimple or w:smartTag.
  std::string text() const;
  std::vector<xmlNode*> hyperlinks() const;  // direct w:hyperlink children

  // --- edits ---
  xmlNode* get_or_add_properties();  // w:pPr, always the first child
  // A new run with that text appended as the last child.
  Run add_run(std::string_view text = "");
  // A new run inserted right after w:pPr (first when there is none).
  Run insert_run_at_start(std::string_view text = "");
  void set_style_id(std::optional<std::string_view> style_id);
  void set_alignment(std::optional<Alignment> a);
  void set_left_indent(std::optional<Length> v);
  void set_right_indent(std::optional<Length> v);
  // Negative values are written as w:hanging, others as w:firstLine; the other attribute goes.
  void set_first_line_indent(std::optional<Length> v);
  void set_space_before(std::optional<Length> v);
  void set_space_after(std::optional<Length> v);
  // w:line = multiple x 240 (rounded half to even) with w:lineRule="auto".
  void set_line_spacing_multiple(double multiple);
  // w:line = height in twips with the given rule (Exact or AtLeast).
  void set_line_spacing_height(Length height, LineRule rule);
  void clear_line_spacing();
  void remove_spacing_attr(std::string_view local);
  // On/off paragraph property (w:pageBreakBefore, w:keepNext, …): true without w:val, false with w:val="0",
  // nullopt removes it.
  void set_on_off(const xml::QName& child, std::optional<bool> value);
  void set_page_break_before(std::optional<bool> v) { set_on_off("w:pageBreakBefore", v); }
  // A w:tab stop inserted so that w:tabs stays sorted by position.
  xmlNode* add_tab_stop(Length position, std::string_view alignment,
                        std::optional<std::string_view> leader = std::nullopt);

 private:
  xmlNode* spacing();
  xmlNode* ind();
  void set_twips_attr(xmlNode* el, std::string_view local, std::optional<Length> v);
  xmlNode* p_;
};

}  // namespace tess::ooxml
