#pragma once
// Edits of a run's own properties (w:rPr) that report whether they changed the document. Each compares the
// run's own value with the value as it will be written (whole half-points) and writes only when they
// differ, creating w:rPr and its children at their schema positions.
#include <optional>
#include <string>
#include <string_view>

#include "ooxml/wml/lengths.hpp"
#include "ooxml/wml/run.hpp"
#include "ooxml/wml/styles.hpp"
#include "ooxml/xml/names.hpp"

namespace tess::ooxml {

enum class FontSlot { Ascii, HAnsi, EastAsia, Cs };
std::string_view font_slot_attr(FontSlot slot);  // "ascii", "hAnsi", "eastAsia", "cs"
std::string_view font_slot_theme_attr(
    FontSlot slot);  // "asciiTheme", "hAnsiTheme", "eastAsiaTheme", "cstheme"

// One w:rFonts slot set to name unless it already names it with no theme attribute beside it. A slot that
// is written loses its theme attribute, since a theme font overrides the name next to it. w:hint stays.
bool update_font_slot(Run run, FontSlot slot, std::string_view name);

// A font as a w:rFonts slot states it: a face name, or a theme font reference ("minorEastAsia").
struct FontChoice {
  std::string value;
  bool theme = false;
  bool operator==(const FontChoice&) const = default;
};
// The Latin (ascii) and East Asian (eastAsia) fonts an rPr states, each the name or else the theme
// reference; nullopt for a slot it leaves open.
struct FontPairing {
  std::optional<FontChoice> latin;
  std::optional<FontChoice> east_asia;
};
FontPairing font_pairing(const RunProperties& rpr);
// The pairing a paragraph's runs inherit: the paragraph style chain, then the document defaults, each slot
// from the first that states it. Never throws (what cannot be read leaves the slot open).
FontPairing inherited_font_pairing(const Styles& styles, const std::optional<std::string>& para_style_id);

// Sets the run's font to name in the ascii, hAnsi and cs slots, and in eastAsia unless the run pairs a
// different East Asian font with its Latin one (a Chinese paper's SimSun beside Times New Roman): the
// run's own slots decide, slots it leaves open are taken from `inherited`. True when anything changed.
bool update_run_font(Run run, std::string_view name, const FontPairing& inherited = {});
// The same per slot: `latin` into ascii, hAnsi and cs; `east_asia` into eastAsia. Without an East Asian
// face the eastAsia slot of a run holding East Asian text keeps its font (a Latin face has no glyphs for
// it); other runs take the Latin face there as above.
bool update_run_fonts(Run run, std::optional<std::string_view> latin,
                      std::optional<std::string_view> east_asia, bool east_asian_text,
                      const FontPairing& inherited = {});

// w:sz set to size in whole half-points (truncated) unless it already reads as that; likewise w:szCs.
bool update_size(Run run, Length size);
bool update_size_cs(Run run, Length size);

// An on/off property (w:b, w:i, w:caps, …): as update_on_off for paragraphs.
bool update_on_off(Run run, const xml::QName& child, std::optional<bool> value);

}  // namespace tess::ooxml
