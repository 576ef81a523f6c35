// Table and figure captions: their run size, line spacing and space before and after, and the APA typography
// in which a label line ("Table 1") is bold and the title line right under it italic. Which paragraphs are
// captions is always the reader's caption test over the body paragraphs, so the fix changes what the check
// judged; a caption that already complies is left as it is.
#pragma once

#include <optional>
#include <vector>

#include "core/value.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// The body paragraphs that the reader takes for captions, in document order.
std::vector<ooxml::Paragraph> caption_paragraphs(const ooxml::Document& doc);

// Writes w:sz on every run of every caption (comment runs excepted) whose own size differs from the size as
// it will be written (whole half-points). An error on one run leaves that run.
bool apply_caption_size(ooxml::Document& doc, double size_pt);

// Sets the line-spacing multiple of every caption that does not hold it as it will be written.
bool apply_caption_spacing(ooxml::Document& doc, double spacing);

// Space before and after in points on every caption; an unset side is not touched. With `leave_table_gaps`
// (the gap around tables is regulated), a caption whose space before holds a table's gap keeps it: the
// table-gap step owns that side, and writing the caption value there would undo the gap at every fix.
bool apply_caption_spacing_pt(ooxml::Document& doc, std::optional<double> before_pt,
                              std::optional<double> after_pt, bool leave_table_gaps = false);

struct CaptionTypographyResult {
  bool changed = false;
  int labels = 0;  // runs made bold
  int titles = 0;  // runs made italic
  core::Value to_value() const;
};

// A caption whose whole text is a label ("Table 1", "Fig. 2.") gets its visible runs bold (label_bold); the
// next body element, when it is a paragraph with text that is no caption itself, gets its visible runs italic
// (title_italic). A table right under the label ends the pairing, so body text after a table is never taken
// for a title. Comment runs are never touched.
CaptionTypographyResult apply_caption_typography(ooxml::Document& doc, bool label_bold, bool title_italic);

}  // namespace tess::engine::fixer
