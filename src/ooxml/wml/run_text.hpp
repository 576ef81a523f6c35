#pragma once
// Text edits at the start of a paragraph that leave everything else alone: cutting leading characters out of
// plain-text runs, and putting a new run in front of every other child with the formatting of the
// paragraph's first text run. Counts are in code points of the paragraph text (Paragraph::text()).
#include <cstdint>
#include <string_view>

#include "ooxml/wml/paragraph.hpp"

namespace tess::ooxml {

// A run whose children besides w:rPr are all w:t; a run with nothing besides w:rPr is plain too. Tabs,
// breaks, drawings, field characters, symbols, note references and even XML comments make a run not plain.
bool is_plain_run(const Run& run);

// Removes the first n_chars code points of the paragraph text, on condition that every one of them lies in
// a plain run. The w:r and w:hyperlink children (content controls seen through) are checked in order until the count is covered: a hyperlink
// with text, a run that is not plain, or running out of children gives up and leaves the paragraph exactly
// as it was (false). Otherwise each covered run loses its covered characters from the front and keeps its
// w:rPr; a run whose text is used up stays with its properties only. 0 changes nothing and gives true; a
// negative count gives false.
bool drop_leading_chars(Paragraph& para, std::int64_t n_chars);

// Gives new_run a deep copy of the run properties of the paragraph's first run (other than new_run
// and comment-reference runs) whose text is not blank. Without such a run, or when it has no w:rPr, new_run
// is left as it is. Never throws.
void inherit_run_format(Run& new_run, const Paragraph& para);

// Puts a new run holding `prefix` (one w:t) right after the paragraph's w:pPr, ahead of every other child,
// formatted like the paragraph's first text run (inherit_run_format). No other child is touched. False only
// when the run could not be created.
bool insert_prefix_run(Paragraph& para, std::string_view prefix);

}  // namespace tess::ooxml
