// Which runs the block formatters may format.
#pragma once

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

}  // namespace tess::engine::fixer
