// The abstract heading and the Keywords line: the heading's alignment, bold and italic, and the line's
// first-line indent and italic label. Both are found by the reader's abstract locator, so the fix changes
// what the check judged. Not a character of text is written, removed or reordered: the run that holds the
// end of the Keywords label may be split in two runs with the same properties.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value.hpp"
#include "engine/fixer/fix_context.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/run.hpp"

namespace tess::engine::fixer {

// On the abstract heading: its own alignment (an exact alignment word; another word is skipped) and the
// bold and italic of its runs that hold more than white space, each only when given. True when anything
// was written; false without an abstract heading.
bool apply_abstract_heading(ooxml::Document& doc, const std::optional<std::string>& alignment,
                            std::optional<bool> bold, std::optional<bool> italic);

// Splits the run at a character offset of its text into two adjacent runs with the same properties and
// returns the second one; unset (nothing changed) when the offset is not inside the text or the run holds
// a break or a tab. Content without text (a drawing, a field character) stays on its own side.
std::optional<ooxml::Run> split_run(ooxml::Paragraph para, ooxml::Run run, std::int64_t offset);

// Italic (want) or upright on the Keywords label only, splitting the run that crosses the label's end; when
// that run cannot be split the whole line gets it. True when any run's italic was written.
bool set_keywords_label_italic(ooxml::Paragraph para, bool want);

// On the first Keywords line of the abstract: the first-line indent (inches, a number or numeric text;
// 0.001 in tolerance) and the label's italic, each only when given, and one comment naming both. True when
// the line changed.
bool apply_keywords_format(ooxml::Document& doc, std::optional<bool> label_italic,
                           const core::Value& indent_in = core::Value());

// The other labels of the front matter ("Table of Contents", "List of Figures", "Table of Figures", "List of
// Tables") that no heading rule reaches: they take the abstract heading's look, so the labels look alike.
std::vector<ooxml::Paragraph> front_matter_labels(const FixContext& ctx);

void step_abstract_heading(FixContext& ctx);
void step_keywords(FixContext& ctx);

}  // namespace tess::engine::fixer
