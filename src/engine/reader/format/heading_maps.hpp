// Heading levels for paragraphs that look like headings without a heading style: pseudo headings levelled by
// type size, and the structural map that also takes numbered section lines when the document's numbering is
// consistent. Reader and fixer both use these maps, so that what is measured is what is corrected.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ordered_map.hpp"
#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::reader {

// w:p element -> heading level (1 is the highest), in insertion order.
using LevelMap = core::OrderedMap<xmlNode*, int>;
// w:p elements that never enter a map (for example the title-page title and author lines).
using ParagraphSet = std::unordered_set<const xmlNode*>;

// Default size floor for pseudo headings in these maps (lower than is_pseudo_heading's own).
inline constexpr double PSEUDO_HEADING_FORMAT_MIN_PT = 10.0;

// Pseudo headings (is_pseudo_heading at min_pt, default PSEUDO_HEADING_FORMAT_MIN_PT) levelled by their
// largest run size rounded to 1 place: the largest size is level 1, one level per distinct size. Failures of
// the tests reach the caller.
LevelMap pseudo_heading_level_map(const std::vector<ooxml::Paragraph>& paras,
                                  std::optional<double> min_pt = std::nullopt,
                                  const ParagraphSet* exclude_ps = nullptr);

// The pseudo map without matter titles, its levels compacted to 1..B, followed by numbered section lines when
// there are at least two top-level lines numbered 1, 2, 3 … (restarts at 1 allowed): top-level lines at
// min(5, B + 1), deeper lines whose top-level number occurs at min(5, B + depth).
// `styled` holds the levels of headings outside `paras` (heading styles, outline levels). With them and the
// pseudo headings, a line takes the level that headings of its numbering depth share; in a paper divided
// into chapters ("第1章", "Chapter 1") the chapter heads are the top level, dotted numbers count down from
// them, and lines numbered "1.", "2." come below the deepest dotted level.
LevelMap structural_heading_map(const std::vector<ooxml::Paragraph>& paras,
                                std::optional<double> min_pt = std::nullopt,
                                const ParagraphSet* exclude_ps = nullptr, const LevelMap* styled = nullptr);

// One paragraph as the typed-number levelling sees it, in document order: `level` the level the paper gives
// it (nullopt for a heading-like line that no style or outline level makes a heading), `style_names_level`
// when its style's name says that level ("heading 2"), `movable` when only an outline level makes it a
// heading and its look may be set.
struct LevelledLine {
  ooxml::Paragraph para;
  std::optional<int> level;
  bool style_names_level = false;
  bool movable = false;
};

// Sub-headings whose typed number ("2.3", "2.3.1", under "第二章") contradicts the outline level that
// alone makes them headings, with the level their number says. Only where the numbering reads as one
// outline: the heading it belongs under is a line before it, and no heading whose style names its level
// types a number that says another (then nothing moves). Unreadable texts type no number.
std::unordered_map<const xmlNode*, int> levels_by_typed_numbers(const std::vector<LevelledLine>& lines);

}  // namespace tess::engine::reader
