#pragma once
// The body-text formatters of a fix: run font and size, line spacing, alignment, first-line indent and
// paragraph spacing. Each takes the target's page settings (or the values it needs) and a list of body
// paragraphs, writes direct paragraph or run formatting where the document differs from the target, and
// says whether it really changed the document, so that a second fix of the corrected copy changes nothing.
// Styles are never written: headings and other styles based on the body style must keep their own look.
//
// Values are compared as they will be written (whole half-points for sizes, whole twips for lengths,
// 240ths of a line for spacing), so a target the document cannot hold exactly is written once, not at every
// fix.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/ordered_map.hpp"
#include "core/value.hpp"
#include "engine/fixer/fixer_tables.hpp"
#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"
#include "ooxml/wml/edit_paragraph.hpp"
#include "ooxml/wml/edit_run.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/run.hpp"
#include "ooxml/wml/styles.hpp"

namespace tess::engine::fixer {

// The value of a page key; None when absent.
core::Value page_get(const targets::PageMap& page, std::string_view key);

// A font value written slot by slot (split_font_value): a Latin face into the ascii, hAnsi and cs slots,
// dropping their theme attributes, a CJK face into eastAsia; without a CJK face the eastAsia slot of a run
// holding East Asian text keeps its font, and elsewhere takes the Latin face unless the run pairs a
// different East Asian font with its Latin one (its own fonts, open slots from `inherited`). A malformed
// value writes nothing. True when the run changed; edit errors reach the caller.
bool write_font_value(ooxml::Run run, std::string_view font, const ooxml::FontPairing& inherited = {});

// One run's font and size. A non-empty font is split into its faces (split_font_value): a Latin face sets
// the ascii, hAnsi and cs slots (dropping their theme attributes), a CJK face the eastAsia slot. Without a
// CJK face the eastAsia slot is left alone in a run holding East Asian text, and elsewhere takes the Latin
// face unless the run pairs a different East Asian font with its Latin one (its own fonts, open slots from
// `inherited`). A size (points, a number or text holding one) sets w:sz.
// Errors of the font part and of the size part are contained separately. True when the run changed.
bool set_run_font(ooxml::Run run, const std::optional<std::string>& font, const core::Value& size,
                  const ooxml::FontPairing& inherited = {});

// "font_family" and "font_size_pt" of `page` on every direct run of the paragraphs, comment-reference and
// note-reference runs passed over. `styles` (optional) gives the fonts the runs inherit, so that an East
// Asian font a style pairs with the Latin one is kept, and so that runs shown in a monospaced face (code)
// keep their face, unless such runs hold half the text or more. False without looking at the paragraphs
// when both values are absent.
bool apply_font_and_size(const targets::PageMap& page, const std::vector<ooxml::Paragraph>& paras,
                         const ooxml::Styles* styles = nullptr);

// A paragraph's line spacing: a multiple of single spacing, or an absolute height (exact or at-least).
struct LineHeight {
  double twips = 0;
  bool operator==(const LineHeight&) const = default;
};
using LineSpacing = std::variant<std::monostate, double, LineHeight>;
// The paragraph's own line spacing, else the first along its style chain (the paragraph style, or the
// default paragraph style); the document defaults are not consulted. Unreadable values count as absent;
// the walk stops at a style already visited.
LineSpacing effective_line_spacing(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// "line_spacing" as a multiple (w:line = round(x * 240), rule auto) on each paragraph whose effective
// spacing is not already a multiple within 0.01 of it. Throws core::ValueError when the value is no number.
bool apply_line_spacing(const targets::PageMap& page, const std::vector<ooxml::Paragraph>& paras,
                        const ooxml::Styles& styles);

// "body_alignment" (through ALIGN_ENUM) as each paragraph's own w:jc; paragraphs that hold only a picture and
// display equations keep theirs. An unknown word changes nothing.
bool apply_alignment(const targets::PageMap& page, const std::vector<ooxml::Paragraph>& paras);

// "first_line_indent_in" (inches; negative is a hanging indent) as each paragraph's own first-line indent,
// and its left indent set to 0. Numbered and bulleted paragraphs (own or style numbering), paragraphs that
// hold only a picture and display equations keep their indents. Throws core::ValueError when the value is
// no number.
bool apply_first_line_indent(const targets::PageMap& page, const std::vector<ooxml::Paragraph>& paras,
                             const ooxml::Styles& styles);

// "space_after_pt" / "space_before_pt" through write_one_spacing (which also drops the lines attribute of
// that side). apply_para_spacing takes the page key and the side.
bool apply_space_after(const targets::PageMap& page, const std::vector<ooxml::Paragraph>& paras);
bool apply_space_before(const targets::PageMap& page, const std::vector<ooxml::Paragraph>& paras);
bool apply_para_spacing(const targets::PageMap& page, const std::vector<ooxml::Paragraph>& paras,
                        std::string_view key, ooxml::SpacingSide side);

// Each non-blank run's size set to what `pairs` lists for the run's own font (names compared without case,
// white space or quotes); runs whose font is not listed, and comment-reference runs, are left alone. The
// result: how many runs changed, and the size written per font name.
struct SizeByFontResult {
  int count = 0;
  core::OrderedMap<std::string, double> detail;
};
SizeByFontResult apply_size_by_font_family(const std::vector<ooxml::Paragraph>& paras,
                                           const targets::FontSizeTable& pairs);

}  // namespace tess::engine::fixer
