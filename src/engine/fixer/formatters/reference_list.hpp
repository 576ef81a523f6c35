// The reference list laid out as the target's reference rule asks: the opt-in IEEE rewrite of APA entries,
// the entries' hanging indent, their number marks, font, size, line spacing and space before and after,
// and the reference heading's page break, bold and alignment. Everything is direct paragraph and run
// formatting; no style is touched. The only text changed is the entries' number marks and, on request, the
// IEEE rewrite.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/fixer/fix_context.hpp"
#include "engine/targets/target_profile.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/run.hpp"

namespace tess::engine::fixer {

// Which parts of the reference step run; each is switched by its own fix dimension, and `rewrite` by a
// reported reference problem.
struct ReferenceFixSwitches {
  bool hang = false;          // "reference_hanging_indent"
  bool number = false;        // "reference_numbered"
  bool font = false;          // "reference_font"
  bool size = false;          // "reference_size"
  bool spacing = false;       // "reference_spacing" (line spacing)
  bool new_page = false;      // "reference_new_page"
  bool heading = false;       // "reference_heading"
  bool rewrite = false;       // a "reference" finding that does not pass
  bool space_before = false;  // "reference_space_before"
  bool space_after = false;   // "reference_space_after"
  // The body's space before and after, which entries take when the target sets none for them: a gap of the
  // style's or automatic spacing must not stay between entries.
  std::optional<double> body_space_before_pt{};
  std::optional<double> body_space_after_pt{};
  // The text cites the entries by number ("[2]"): their typed numbers are never taken out.
  bool cited_by_number = false;
};

// Formats the entries at `ref_indices` (positions in the body paragraph list, taken after every split) and
// the reference heading, in this order: IEEE rewrite (style exactly "IEEE", reference_rewrite and
// sw.rewrite), hanging indent (written whatever the entries had, so hanging_applied is true whenever it
// runs), numbering (true: normalise then add; false: strip; unset: nothing), font/size/line spacing, space
// before/after, then the heading's page break (the blank lines typed above a heading it starts on a new
// page go into `lines`) and its bold and alignment. An empty index list does nothing at all. Catches nothing:
// an index outside the list throws std::out_of_range, an unreadable present value ValueError.
ReferenceFormatResult apply_reference_format(ooxml::Document& doc, const targets::TargetProfile& target,
                                             const std::vector<std::size_t>& ref_indices,
                                             const ReferenceFixSwitches& sw,
                                             EmptyLinesTakenOut* lines = nullptr);

// One entry's line spacing (a multiple), and the font and size of its runs other than comment-reference
// runs. Unset, empty or non-positive values are not regulated. True when anything changed.
bool format_reference_entry(const ooxml::Document& doc, ooxml::Paragraph para,
                            const std::optional<std::string>& font, std::optional<double> size_pt,
                            std::optional<double> line_spacing);

// The runs of an entry's links (inside w:hyperlink, or in the Hyperlink character style) take the font and
// size its other text states directly; colour and underline stay. True when anything changed.
bool match_link_runs(ooxml::Paragraph para);

// One entry's space before and after in points (unset: not regulated; 0 is a value). True when changed.
bool apply_entry_spacing(ooxml::Paragraph para, std::optional<double> before_pt,
                         std::optional<double> after_pt);

// A run that holds a page break and nothing else that would be lost: its text is white space only, and it
// holds no picture, field character, symbol or note or comment reference. Never throws.
bool is_page_break_only(const ooxml::Run& run);

// The reference step of a fix: runs when the target names a reference style or a reference dimension is
// among the fix dimensions, and always sets ctx.ref_info when it runs.
void step_references(FixContext& ctx);

}  // namespace tess::engine::fixer
