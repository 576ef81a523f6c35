// Effective formatting of paragraphs and runs: font size, line spacing, paragraph-format fallbacks, space
// before and after, alignment, and bold/italic through character and paragraph styles. Each rule has its own
// fixed fallback order (they are deliberately not one general routine); every base-style walk ends at a style
// already visited. The document defaults are the last step of every chain (size, line spacing, spacing,
// indents and alignment), as Word renders them. Everything here only reads.
//
// Failures: a w:basedOn without w:val reaches the caller from every style walk; the other contained and
// propagated reads are listed per function.
#pragma once

#include <libxml/tree.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"
#include "ooxml/wml/properties.hpp"
#include "ooxml/wml/run.hpp"
#include "ooxml/wml/styles.hpp"
#include "ooxml/wml/values.hpp"

namespace tess::engine::reader {

// --- style resolution
// ---------------------------------------------------------------------------------------

// The paragraph's style (its w:pStyle paragraph style, else the default paragraph style); nullopt when there
// is none or it cannot be resolved.
std::optional<ooxml::Style> paragraph_style_of(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// --- font size
// ----------------------------------------------------------------------------------------------

// w:docDefaults/w:rPrDefault/w:rPr/w:sz read as a decimal number of half-points, in points rounded to 1 place
// (21.5 -> 10.8); nullopt when missing or unreadable (a unit suffix is unreadable here).
std::optional<double> doc_default_size_pt(const ooxml::Styles& styles);

// The size set by the first style of the paragraph's chain whose own w:sz is readable, else the document
// default size; points rounded to 1 place.
std::optional<double> style_chain_size_pt(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// The size of the first direct run with visible text and its own w:sz, else style_chain_size_pt.
std::optional<double> font_size_hint(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// The largest w:sz set directly on the paragraph's direct runs (blank runs count), unrounded; nullopt when no
// run sets one. Never fails.
std::optional<double> max_run_size_pt(const ooxml::Paragraph& para);

// The run properties a run's character style chain gives it: its w:rStyle's own, then those of the styles it
// is based on, nearest first. Empty for a run without a character style, or one whose chain cannot be read.
std::vector<ooxml::RunProperties> character_style_layers(const ooxml::Styles& styles, const ooxml::Run& run);

// --- line spacing
// -------------------------------------------------------------------------------------------

// w:line exactly as written and the w:lineRule of the same w:spacing element.
struct RawLine {
  std::string line;
  std::optional<std::string> rule;
  bool operator==(const RawLine&) const = default;
};

// The first w:spacing with a w:line: on the paragraph, then up its style chain, then in the document's
// paragraph defaults.
std::optional<RawLine> raw_line_pt(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// A "pt"-valued w:line under the auto rule is a line height in points: that height over the paragraph's font
// size (10.0 when unknown), rounded to 2 places. Nullopt for every other form.
std::optional<double> line_pt_multiple(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// The multiple that this one format states (auto rule: w:line over 12 pt, rounded to 3 places); nullopt for
// exact and at-least heights, for no rule and for unreadable values. Never fails.
std::optional<double> line_spacing_of(const ooxml::ParagraphProperties& pf);

// The effective line-spacing multiple: a pt-valued auto line height first; nullopt when the paragraph's own
// rule is exact or at-least; else the first multiple of the paragraph, its style chain and the document's
// paragraph defaults; 1.0 when nothing states one.
std::optional<double> line_spacing_of_para(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// Whether the paragraph's line spacing is a fixed or minimum height (w:lineRule "exact" or "atLeast"): the
// first of the paragraph, its style chain and the document defaults that states a rule or a line decides (a
// line without a rule is a multiple). Never fails.
bool has_height_line_rule(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// --- paragraph-format fallbacks
// -----------------------------------------------------------------------------

enum class PfAttr { Alignment, LeftIndent, FirstLineIndent };

// One paragraph-format property: the paragraph's own (a read failure reaches the caller), else the paragraph
// style's own (failures ignored, no base styles), else doc_pf's (an empty view or a failure gives nothing),
// else the document's paragraph defaults (w:pPrDefault). Zero lengths and left alignment are values and stop
// the fallback.
std::optional<ooxml::Alignment> pf_alignment(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                             const ooxml::ParagraphProperties& doc_pf);
std::optional<ooxml::Length> pf_length(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                       const ooxml::ParagraphProperties& doc_pf, PfAttr attr);

// The first-line indent counted in characters (negative for a hanging indent) at the nearest level of the
// paragraph, its style chain and the document defaults that sets one in characters, unless a nearer level
// sets it in twips; nullopt otherwise. Never fails.
std::optional<double> first_line_indent_chars(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// The first-line indent in inches (3 places, negative for a hanging indent) as Word lays it out: the nearest
// level of the paragraph, its style chain and the document defaults that sets an indent in characters
// (w:firstLineChars or w:hangingChars, hundredths of a character, non-zero) counts them at the paragraph's
// font size (font_size_hint, 12 pt when unknown), unless a nearer level sets the indent in twips; otherwise
// pf_length. A malformed own value reaches the caller.
std::optional<double> first_line_indent_in(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                           const ooxml::ParagraphProperties& doc_pf);

// The w:pPr of the list level a paragraph is numbered with (its own w:numPr, else the first of its style
// chain's; a level restated in w:lvlOverride wins); an empty view when it has none or numbering is off.
// Never fails.
ooxml::ParagraphProperties numbering_level_properties(const ooxml::Document& doc,
                                                      const ooxml::Paragraph& para);

// Whether the paragraph's list numbering draws a number ("[%1]", "%1.", "%1)"): a bullet, a level without a
// number format or without a level number in its text draws none. Never fails.
bool list_number_drawn(const ooxml::Document& doc, const ooxml::Paragraph& para);
// The level text of that number as written ("图 %1 ", "[%1]"), when one is drawn. Never fails.
std::optional<std::string> drawn_list_label(const ooxml::Document& doc, const ooxml::Paragraph& para);

// An indent as Word resolves it for a listed paragraph: as pf_length, with the list level's indents between
// the paragraph's own and its style's.
std::optional<ooxml::Length> pf_indent(const ooxml::Document& doc, const ooxml::Paragraph& para,
                                       const ooxml::ParagraphProperties& doc_pf, PfAttr attr);

// Height of one line in points per point of font size, for spacing given in lines.
inline constexpr double LINE_TO_PT = 1.2;

struct SpacingPair {
  std::optional<double> before;
  std::optional<double> after;
  bool operator==(const SpacingPair&) const = default;
};

// What automatic paragraph spacing (w:beforeAutospacing, w:afterAutospacing) lays out, in points.
inline constexpr double AUTO_SPACING_PT = 14.0;

// Space before and after in points (1 place) from one w:pPr: automatic spacing that is on reads
// AUTO_SPACING_PT; else w:beforeLines/w:afterLines (hundredths of a line at base_size_pt, 12.0 when unset or
// zero) win over w:before/w:after (twips, or a "pt" or "in" suffix). Unreadable values are unset.
SpacingPair ppr_spacing_pair(const ooxml::ParagraphProperties& ppr,
                             std::optional<double> base_size_pt = std::nullopt);

// The effective space before and after: each attribute on its own through the paragraph, its style chain and
// the document's paragraph defaults; 0.0 where nothing sets it. The base size defaults to max_run_size_pt.
std::pair<double, double> spacing_pair_of_para(const ooxml::Styles& styles, const ooxml::Paragraph& para,
                                               std::optional<double> base_size_pt = std::nullopt);

// Alignment value to w:jc name for page-number, equation and MLA-title readings; every other alignment reads
// as "left".
inline constexpr std::array<std::pair<ooxml::Alignment, std::string_view>, 4> ALIGN_NAMES{{
    {ooxml::Alignment::Left, "left"},
    {ooxml::Alignment::Center, "center"},
    {ooxml::Alignment::Right, "right"},
    {ooxml::Alignment::Both, "both"},
}};

// The paragraph's own w:jc, else its style's own, else the document's paragraph defaults', as an ALIGN_NAMES
// name; "left" when none is set or readable. Never fails.
std::string effective_para_alignment(const ooxml::Styles& styles, const ooxml::Paragraph& para);

// --- bold and italic
// ----------------------------------------------------------------------------------------

enum class RunFlag { Bold, Italic };

// Bold (w:b) or italic (w:i) of a piece of text: true when any run sets it on directly, false when every run
// sets it off; else the first run's character style that sets it (runs outside `main_document`, the main
// document part's tree, are skipped); else the first style of the paragraph's chain that sets it; else
// nullopt. No runs gives nullopt.
std::optional<bool> run_bool_with_style(const ooxml::Styles& styles, const std::vector<ooxml::Run>& runs,
                                        const ooxml::Paragraph& para, RunFlag attr,
                                        const xmlDoc* main_document);
// The same with the document's styles and main part.
std::optional<bool> run_bool_with_style(const ooxml::Document& doc, const std::vector<ooxml::Run>& runs,
                                        const ooxml::Paragraph& para, RunFlag attr);

}  // namespace tess::engine::reader
