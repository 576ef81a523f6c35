// The smallest read-side conversions every formatting sampler shares: lengths to inches and points, alignment
// labels, the font a run names directly, East Asian text, the font of a reference entry, symbol fonts, and
// the document's default font. None of them fails on document content: what cannot be read is nullopt (or
// false).
#pragma once

#include <libxml/tree.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ooxml/wml/document.hpp"
#include "ooxml/wml/lengths.hpp"
#include "ooxml/wml/run.hpp"
#include "ooxml/wml/styles.hpp"
#include "ooxml/wml/values.hpp"

namespace tess::engine::reader {

// EMU to inches, rounded half to even to 3 places (57150 EMU -> 0.062).
std::optional<double> inch(std::optional<ooxml::Length> emu);
// EMU to points, rounded half to even to 1 place (130175 EMU -> 10.2).
std::optional<double> pt(std::optional<ooxml::Length> length);
// Rounded half to even to 1 place, the precision point sizes are sampled at (10.25 -> 10.2).
double round1(double x);

// Paragraph alignment to the label used for body, heading, abstract and title-page measurements. The object
// model reads "start" as left and "end" as right, so those arrive here as Left and Right.
inline constexpr std::array<std::pair<ooxml::Alignment, std::string_view>, 9> ALIGN_MAP{{
    {ooxml::Alignment::Left, "left"},
    {ooxml::Alignment::Center, "center"},
    {ooxml::Alignment::Right, "right"},
    {ooxml::Alignment::Both, "justify"},
    {ooxml::Alignment::Distribute, "justify"},
    {ooxml::Alignment::LowKashida, "justify"},
    {ooxml::Alignment::MediumKashida, "justify"},
    {ooxml::Alignment::HighKashida, "justify"},
    {ooxml::Alignment::ThaiDistribute, "justify"},
}};
// The ALIGN_MAP key of an alignment ("left", "center", "right", "justify"); nullopt for none.
std::optional<std::string> alignment_key(std::optional<ooxml::Alignment> a);

// The w:rFonts attributes run_font_name reads, in order.
inline constexpr std::array<std::string_view, 4> FONT_ATTRS{"ascii", "hAnsi", "eastAsia", "cs"};

// A whole text that is only a reference number: "12", "[3]", "(7)", "1.", "【3】、".
inline constexpr std::string_view REF_MARKER_RE = R"(^[\[\(（【]?\s*\d{1,3}\s*[\]\)）】]?[\.,，、:：;；]?$)";

// Lower-case name prefixes of symbol and math fonts (they say nothing about the body text size).
inline constexpr std::array<std::string_view, 10> SYMBOL_FONT_NAMES{
    "symbol",      "wingdings", "webdings",   "cambria math",      "mt extra",
    "euclid math", "stix",      "asana math", "latin modern math", "xits math"};

// The first non-empty ascii, hAnsi, eastAsia or cs name of the run's own w:rFonts, as written. Theme
// attributes and w:hint are never read.
std::optional<std::string> run_font_name(const ooxml::Run& run);

// True when the text holds a code point of U+2E80-9FFF, U+AC00-D7AF, U+F900-FAFF or U+FF00-FFEF.
bool has_east_asian(std::optional<std::string_view> text);

// Lower-case Latin names (or name beginnings) of common Chinese, Japanese and Korean faces.
inline constexpr std::array<std::string_view, 33> EAST_ASIAN_FONT_NAMES{
    "simsun",     "nsimsun",       "simhei",      "simkai",
    "simfang",    "kaiti",         "fangsong",    "microsoft yahei",
    "dengxian",   "stsong",        "stheiti",     "stkaiti",
    "stfangsong", "stxihei",       "stzhongsong", "pingfang",
    "songti",     "heiti",         "lisu",        "youyuan",
    "ms mincho",  "ms gothic",     "yu mincho",   "yu gothic",
    "meiryo",     "malgun gothic", "batang",      "gulim",
    "dotum",      "mingliu",       "pmingliu",    "microsoft jhenghei",
    "source han"};

// True for the name of an East Asian face: one written in East Asian characters ("宋体", "黑体") or one
// whose trimmed, lower-cased name begins with an EAST_ASIAN_FONT_NAMES entry ("SimSun", "KaiTi_GB2312").
bool is_east_asian_font(std::optional<std::string_view> name);

// The faces a font value names for each slot: a CJK face for the East Asian slot, any other for the Latin
// slots. "宋体, Times New Roman" (also "/", "、" or "，" between them) names one of each; a single name
// names one slot.
struct FontFaces {
  std::optional<std::string> latin;
  std::optional<std::string> east_asia;
};
// Nullopt for a value naming more than two faces, two of one kind, or an empty one beside a separator.
std::optional<FontFaces> split_font_value(std::string_view value);

// Whether a measured face satisfies a font value: the value's face of the same kind (East Asian or Latin)
// names it, case and outer spaces aside. A value naming no face of that kind asks nothing of it, since a
// face is only ever written into the slots of its kind; a malformed value is compared whole. A measured
// value naming two faces is accepted when each face is; an East Asian face measured alone (no Latin face
// in the Latin slots) does not meet a value that names a Latin face.
bool font_value_accepts(std::string_view value, std::string_view measured);

// The font that counts as evidence for a reference entry's font: none for blank runs and runs holding only a
// number marker; else ascii, hAnsi or cs; else eastAsia, but only when the run's text holds East Asian
// characters.
std::optional<std::string> ref_entry_font_name(const ooxml::Run& run);

// True for a symbol or math font (a prefix test on the stripped, lower-cased name).
bool is_symbol_font(std::optional<std::string_view> name);

// The font the document defaults give Latin text: the ascii, then the hAnsi slot of
// w:docDefaults/w:rPrDefault/w:rPr/w:rFonts, a theme attribute (resolved through the theme's major or minor
// font, read from `theme_root`, the a:theme element of the document's theme part, or null) winning over the
// plain name beside it. The eastAsia and cs slots never stand in. Nullopt when nothing names a font. Never
// fails.
std::optional<std::string> doc_default_font_name(const ooxml::Styles& styles,
                                                 const xmlNode* theme_root = nullptr);
// The same for a document, with the theme part related from its main part.
std::optional<std::string> doc_default_font_name(const ooxml::Document& doc);

// The font of a run's Latin text as Word shows it: the ascii slot, then the hAnsi slot, each looked up
// through the run, its character style chain, its paragraph's style chain and the document defaults, a theme
// attribute winning over the plain name beside it (a bidi or East Asian theme font whose face is empty
// falls to the theme's face for the script of the nearest w:lang). The eastAsia and cs slots never stand in
// for a Latin slot. Nullopt when nothing names a Latin font or the run cannot be read.
class LatinFonts {
 public:
  explicit LatinFonts(const ooxml::Document& doc);
  std::optional<std::string> of_run(const ooxml::Run& run,
                                    const std::optional<ooxml::Style>& para_style) const;
  // The Latin font that one set of run properties names itself (a style's own, say), the same way.
  std::optional<std::string> of_properties(const ooxml::RunProperties& rpr) const;
  // The font of a run's East Asian text: the eastAsia slot through the same levels, its theme attribute
  // winning over the plain name beside it. No Latin slot stands in.
  std::optional<std::string> east_asian_of_run(const ooxml::Run& run,
                                               const std::optional<ooxml::Style>& para_style) const;
  // Both at once: of_run's font and, when `east_asian` is set, east_asian_of_run's (else nullopt), the
  // run's levels gathered once for the two.
  struct RunFonts {
    std::optional<std::string> latin;
    std::optional<std::string> east_asia;
  };
  RunFonts fonts_of_run(const ooxml::Run& run, const std::optional<ooxml::Style>& para_style,
                        bool east_asian) const;

 private:
  // The font of one slot of a run: the Latin slots, or the eastAsia slot.
  std::optional<std::string> slot_of_run(const ooxml::Run& run, const std::optional<ooxml::Style>& para_style,
                                         bool east_asian) const;
  // The same for a run whose properties name no font of their own, by paragraph style.
  std::optional<std::string> plain_slot(const ooxml::RunProperties& own,
                                        const std::optional<ooxml::Style>& para_style, bool east_asian) const;
  // The run's own properties, its character style chain, its paragraph style chain, the defaults.
  std::vector<ooxml::RunProperties> levels_of(const ooxml::RunProperties& own,
                                              const std::optional<ooxml::Style>& para_style) const;
  std::optional<std::string> slot_through(const std::vector<ooxml::RunProperties>& levels,
                                          bool east_asian) const;
  std::optional<std::string> through_levels(const ooxml::RunProperties& own,
                                            const std::optional<ooxml::Style>& para_style,
                                            bool east_asian = false) const;

  const ooxml::Styles& styles_;
  const xmlNode* theme_root_;
  mutable std::unordered_map<const xmlNode*, std::vector<ooxml::RunProperties>> chains_;
  // The font of a run that names no font, language or character style of its own, by paragraph style (null
  // for none), as of an edit count: such a run takes its font from the paragraph's style chain alone.
  mutable std::unordered_map<const xmlNode*, std::optional<std::string>> plain_;
  mutable std::unordered_map<const xmlNode*, std::optional<std::string>> plain_east_asian_;
  mutable std::uint64_t plain_edits_ = 0;
};

}  // namespace tess::engine::reader
