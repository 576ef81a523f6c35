// Small tests that the block formatters share: which runs they may format, and whether a paragraph's own line
// spacing already holds a multiple as it would be written.
#pragma once

#include <cstdint>
#include <vector>

#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/run.hpp"

namespace tess::engine::fixer {

// A run that anchors a Word comment (a direct w:commentReference child): never formatted as text, so that the
// program's own comment marks are not restyled by every fix. False on any error.
bool is_comment_run(const ooxml::Run& run);

// A run whose text, stripped of white space, is empty: pictures, field codes, symbols and note or comment
// references only.
bool is_blank_run(const ooxml::Run& run);

// The runs a block formatter writes: the paragraph's direct runs that are neither blank nor comment runs.
std::vector<ooxml::Run> formattable_runs(const ooxml::Paragraph& para);

// w:line for a multiple of single spacing: multiple x 240, rounded half to even.
std::int64_t line_twips_for(double multiple);

// Whether the paragraph's own w:spacing already holds `multiple` as it would be written: w:line equal to
// line_twips_for(multiple) under rule auto (or no rule). An exact or at-least height never matches; an
// unreadable value does not either.
bool line_multiple_in_place(const ooxml::Paragraph& para, double multiple);

}  // namespace tess::engine::fixer
