/*
 * Sets the space around the contents heading and the indents of block quotes. The heading is
 * looked up afresh in the document, while the quote paragraphs are handed in by the caller, who
 * can use the style-name test here to pick them. Both writers mark the document dirty only when
 * something changed.
 */
#include "engine/fixer/formatters/contents_quotes.hpp"

#include <exception>
#include <string>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/formatters/spacing.hpp"
#include "engine/reader/blocks/contents.hpp"
#include "ooxml/wml/edit_paragraph.hpp"

namespace tess::engine::fixer {

using reader::detect_toc;

namespace {

constexpr std::int64_t QUOTE_LEFT_TWIPS = 720;

}  // namespace

std::optional<ooxml::Paragraph> toc_heading_paragraph(const ooxml::Document& doc) {
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  // The result points into the local list, so the paragraph is copied out before that list goes
  // away.
  const ooxml::Paragraph* heading = reader::contents_heading_of(paras, detect_toc(doc));
  if (heading == nullptr) return std::nullopt;
  return *heading;
}

bool is_block_quote(const ooxml::Document& doc, const ooxml::Paragraph& para) {
  return core::absorb_or("a paragraph whose style cannot be read is no block quote", false, [&]() -> bool {
    std::optional<ooxml::Style> style = doc.paragraph_style(para);
    // A missing style or name becomes empty text, which cannot contain "quote", so the answer is
    // no.
    std::string name = style ? style->name().value_or("") : "";
    return core::py_lower(name).find("quote") != std::string::npos;
  });
}

bool apply_toc_heading_spacing_pt(ooxml::Document& doc, std::optional<double> before_pt,
                                  std::optional<double> after_pt) {
  if (!before_pt && !after_pt) return false;
  std::optional<ooxml::Paragraph> heading = toc_heading_paragraph(doc);
  if (!heading) return false;
  const bool changed = write_para_spacing({*heading}, core::opt_value(before_pt), core::opt_value(after_pt));
  if (changed) doc.mark_dirty();
  return changed;
}

bool apply_block_quote_indent(ooxml::Document& doc, const std::vector<ooxml::Paragraph>& paras) {
  bool changed = false;
  for (const ooxml::Paragraph& para : paras) {
    changed = ooxml::update_left_indent(para, ooxml::Length::twips(QUOTE_LEFT_TWIPS)) || changed;
    // Both indents are written for each paragraph; having the call first keeps a changed left
    // indent from skipping the first-line one.
    changed = ooxml::update_first_line_indent(para, ooxml::Length::twips(0)) || changed;
  }
  if (changed) doc.mark_dirty();
  return changed;
}

}  // namespace tess::engine::fixer
