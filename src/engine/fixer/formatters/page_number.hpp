// The automatic page number of the corrected copy: a PAGE field at the wanted place in the headers or the
// footers of every section, and no page number in the other location, so that a page never shows two.
//
// One part at a time: a paragraph that already holds a PAGE field is kept (only realigned when it holds
// nothing else), a typed number ("Page 1", "- 1 -", "第 1 页", "Page 1 of 10") becomes a field where it
// stands with the text around it kept, and otherwise the field goes into the first blank paragraph or a new
// last paragraph; a paragraph that holds text is never pushed aside. Removal takes only the PAGE, NUMPAGES
// and SECTIONPAGES fields and the typed numbers: other fields (a chapter title, a date, a link) stay whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.hpp"
#include "engine/fixer/fix_context.hpp"
#include "engine/targets/target_profile.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/lengths.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/run.hpp"
#include "ooxml/wml/section_headers.hpp"

namespace tess::engine::fixer {

// The look of what the fix writes into a header or footer: the target's body font and size (each unset when
// the target leaves it out), and the right tab stop at the first section's text width, where a page number
// or a running head goes flush right on a line with text.
struct HeaderRunFormat {
  std::optional<std::string> font_family;
  std::optional<ooxml::Length> font_size;
  std::optional<ooxml::Length> right_tab;
};

// The format for this document and target. A body size that is no number is an error (ValueError).
HeaderRunFormat header_run_format(const ooxml::Document& doc, const targets::TargetProfile& target);

// A right tab stop at `right` on the paragraph itself, and a clear for every stop of its style that lies
// before it (the Header style's centre stop would otherwise catch the tab). Without styles, only the stop.
void add_right_stop(const ooxml::Styles* styles, ooxml::Paragraph& para, ooxml::Length right);

// Appends a whole PAGE field at the end of the paragraph as Word writes it, one run for each part (begin,
// instruction " PAGE  \* MERGEFORMAT ", separate, the cached result "1", end), each given the font, size
// and bold that are given (restore_run_fmt), and returns the result's run.
ooxml::Run write_page_field(ooxml::Paragraph para, const std::optional<std::string>& name = std::nullopt,
                            const std::optional<ooxml::Length>& size = std::nullopt,
                            std::optional<bool> bold = std::nullopt);

// Gives a run a font, a size (w:sz) and bold, each only when given. The font value's Latin face goes into
// ascii and hAnsi always, cs where the run has none, and eastAsia where the run has none and the value names
// no East Asian face; its East Asian face ("宋体, Times New Roman", or "宋体" alone) goes into eastAsia. An
// error stops it silently; what was written stays.
void restore_run_fmt(ooxml::Run run, const std::optional<std::string>& name,
                     const std::optional<ooxml::Length>& size, std::optional<bool> bold);

// Sets the paragraph's own w:jc from an alignment word ("left", "center", "right", "justify", exactly);
// true only when it wrote. An unknown word, an own w:jc the program cannot read, or an error: false.
bool set_para_align(ooxml::Paragraph para, std::string_view align);

// Rebuilds a paragraph whose text is a typed page number as prefix run, PAGE field run, suffix run, in the
// bold of its first run with text and in the format's font and size (the typed text's own where the format
// leaves one unset); "Page 1 of 10" keeps its words around a PAGE and a NUMPAGES field. Graphic runs stay
// where they are. False, with the paragraph untouched, when its text is no typed page number.
bool replace_static_page_number(ooxml::Paragraph para, const HeaderRunFormat& fmt = {});

// Moves a frame or a text box that places the paragraph (its own w:framePr w:xAlign, an anchored box's
// wp:align, a VML box's mso-position-horizontal, or the paragraph holding an inline box) to the alignment;
// nullopt when nothing places the paragraph so, else whether it wrote.
std::optional<bool> set_placed_align(ooxml::Paragraph para, std::string_view align);

// What ensure_page_number_in_part did: action "kept", "replaced", "added" or "" (nothing), and whether it
// wrote.
struct PartOutcome {
  std::string action;
  bool changed = false;
  bool operator==(const PartOutcome&) const = default;
};

// A page number as its own paragraph shows it, to be written again in the other location: its words and
// its fields (PAGE, NUMPAGES, SECTIONPAGES) in order ("第 ", PAGE, " 页"; "Page ", PAGE, " of ", NUMPAGES),
// in the look of its first run with text. A piece is a field when `field` names its code, else text.
struct NumberPiece {
  std::string text;
  std::string field;
  bool operator==(const NumberPiece&) const = default;
};
struct NumberWords {
  std::vector<NumberPiece> pieces;
  std::optional<std::string> font;
  std::optional<ooxml::Length> size;
  std::optional<bool> bold;
};

// The page number a header or footer part shows (the first paragraph with a PAGE field or a typed number)
// and whether its words can go with it: they cannot when the paragraph holds other text and the number's
// own words ("第 … 页", "Page …") stand beside it. A number with no words of its own moves bare.
struct ShownNumber {
  bool present = false;
  bool movable = false;
  NumberWords words;
};
ShownNumber shown_number(const ooxml::HeaderFooter& part);

// How a number new to a part is written: in the format's font and size, with the words it had where it
// stood when `words` are given; with `join_running_head`, a part whose one line of text holds no number (a
// running head) gets it on that line, flush right (after a space in a right-aligned line, after a tab to a
// right stop at the text width in a left-aligned one). Without `may_add`, a part that shows no number
// gets none.
struct PlacementOptions {
  HeaderRunFormat format;
  bool join_running_head = false;
  const ooxml::Styles* styles = nullptr;
  const NumberWords* words = nullptr;
  bool may_add = true;
};

// For writing, as SectionHeaderFooters::get_or_add; a part made here shows no border or shading that its
// paragraphs' style (Word's and WPS's Header style often has a bottom rule) would draw on every page.
ooxml::HeaderFooter get_or_add_plain(ooxml::SectionHeaderFooters& table, std::size_t i, bool header,
                                     ooxml::HeaderFooterType t, const ooxml::Styles* styles);

// Makes one header or footer part show exactly one page number at the alignment. The part is marked
// changed when something was written. Reading the part's paragraphs failing is recorded as a soft error.
PartOutcome ensure_page_number_in_part(const ooxml::HeaderFooter& part, std::string_view align,
                                       const PlacementOptions& options = {});

// Removes the page numbers of one part (PAGE, NUMPAGES and SECTIONPAGES fields, typed numbers, and the
// "Page"/dash text around a number when nothing else is left; a number whose words stand beside other text
// stays whole) and returns the number of paragraphs from
// which something was removed. Nothing that held the number stays visible: a layout table whose cells are
// all empty afterwards goes with it, and so does an emptied text box or frame (a frame's paragraph is kept
// as a plain empty paragraph when the part has no other).
int strip_page_numbers_in_part(const ooxml::HeaderFooter& part);

// Where a paper's cover ends, as far as the page-number step can tell.
enum class CoverExtent {
  none,        // no cover known
  section,     // the first section holds only the cover
  first_page,  // the first page is a cover and shares its section with what follows
};

struct PageNumberResult {
  std::string location;  // "header" or "footer"
  std::string alignment;
  int added = 0;
  int replaced = 0;
  int aligned_only = 0;
  int removed_elsewhere = 0;
  core::Value to_value() const;  // the summary record, keys in this order
};

// The page-number step over the whole document: placement in every section's parts of the wanted location
// (the first section's main part, a later section's only when not linked, the first-page part where the
// section has a different first page, the even-page part when the settings separate even and odd pages),
// then removal from the same parts of the other location. A part that no section up to the visited one
// defines is created for the first section. In a paper that numbers its pages, a number moves from the
// other location with its words, a page that shows no number (a cover, a different first page, an
// unnumbered front section) gets none, and a section linked to such a page's part gets a part of its own.
// nullopt when nothing changed. Without `keep_unnumbered` every page gets a number, a cover and a
// different first page included (the number of the other location still moves with its words). With
// `keep_unnumbered` and `cover` (the first section holds only the cover, or its first page is a cover and
// the paper prints nothing in the headers and footers of that section), a paper without any number gets one
// on every page but the cover, which keeps printing none: a cover page that ends its own section keeps its
// section unnumbered, a cover that shares its section with the text is made the section's different first
// page, with nothing on it. No page end is guessed and no text moves.
// New numbers take `format`; in the headers, a number joins the running head's line.
std::optional<PageNumberResult> apply_page_number(ooxml::Document& doc, std::string_view position,
                                                  const HeaderRunFormat& format = {},
                                                  bool keep_unnumbered = true,
                                                  CoverExtent cover = CoverExtent::none);

// The fix's page-number step: when a fix action asks for "page_number" and the target names a position,
// records the result under "page_number" when something changed.
void step_page_number(FixContext& ctx);

}  // namespace tess::engine::fixer
