/*
 * Edits the fonts, sizes and on/off flags of a run, writing where its own value differs from the
 * wanted one. Fonts are handled slot by slot: the Latin and East Asian pairing is read from the
 * run, its gaps are filled from the inherited pairing the caller passes in, and the result helps
 * decide whether a new Latin face also takes the eastAsia slot. The inherited pairing depends on
 * the styles and the paragraph style id alone, so one result serves the runs of a paragraph.
 */
#include "ooxml/wml/edit_run.hpp"

#include "core/unicode.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::ooxml {

namespace {

xml::QName w_attr(std::string_view local) {
  return xml::QName(xml::ns::W, local, "w");
}

std::optional<FontChoice> slot_choice(const RunProperties& rpr, std::string_view name_attr,
                                      std::string_view theme_attr) {
  // The theme reference wins over the name beside it, as Word renders it.
  if (auto theme = rpr.font_attr(theme_attr); theme && !theme->empty()) return FontChoice{*theme, true};
  // An attribute that is present but empty counts as not stated, so the slot can still be filled
  // from a style.
  if (auto name = rpr.font_attr(name_attr); name && !name->empty()) return FontChoice{*name, false};
  return std::nullopt;
}

// A theme reference never equals a face name, even if both lead to the same font. Values match
// regardless of ASCII case and surrounding space: " simsun" equals "SimSun".
bool same_font(const FontChoice& a, const FontChoice& b) {
  return a.theme == b.theme &&
         core::ascii_lower(core::py_strip(a.value)) == core::ascii_lower(core::py_strip(b.value));
}

// Fills empty slots only, so sources must be merged from the nearest outward: run, style chain,
// defaults.
void fill_open(FontPairing& into, const FontPairing& from) {
  if (!into.latin) into.latin = from.latin;
  if (!into.east_asia) into.east_asia = from.east_asia;
}

bool update_size_element(Run run, bool complex_script, Length size) {
  RunProperties rpr = run.properties();
  std::optional<Length> cur = complex_script ? rpr.size_cs() : rpr.size();
  // A size of 10.75 pt is compared as 10.5 pt (w:sz 21), so a run already at 21 is left alone.
  if (cur == as_written_half_points(size)) return false;
  if (complex_script)
    run.set_size_cs(size);
  else
    run.set_size(size);
  return true;
}

}  // namespace

std::string_view font_slot_attr(FontSlot slot) {
  switch (slot) {
    case FontSlot::Ascii:
      return "ascii";
    case FontSlot::HAnsi:
      return "hAnsi";
    case FontSlot::EastAsia:
      return "eastAsia";
    case FontSlot::Cs:
      break;
  }
  return "cs";
}

std::string_view font_slot_theme_attr(FontSlot slot) {
  switch (slot) {
    case FontSlot::Ascii:
      return "asciiTheme";
    case FontSlot::HAnsi:
      return "hAnsiTheme";
    case FontSlot::EastAsia:
      return "eastAsiaTheme";
    case FontSlot::Cs:
      break;
  }
  return "cstheme";
}

bool update_font_slot(Run run, FontSlot slot, std::string_view name) {
  if (xmlNode* fonts = run.properties().fonts_element()) {
    auto cur = xml::attr(fonts, w_attr(font_slot_attr(slot)));
    // A theme attribute forces a write even when the name matches, because it would win over that
    // name. The comparison is exact here, unlike in same_font.
    if (cur && *cur == name && !xml::has_attr(fonts, w_attr(font_slot_theme_attr(slot)))) return false;
  }
  run.set_font(font_slot_attr(slot), name);
  return true;
}

FontPairing font_pairing(const RunProperties& rpr) {
  FontPairing out;
  if (!rpr.present() || rpr.fonts_element() == nullptr) return out;
  out.latin = slot_choice(rpr, "ascii", "asciiTheme");
  out.east_asia = slot_choice(rpr, "eastAsia", "eastAsiaTheme");
  return out;
}

FontPairing inherited_font_pairing(const Styles& styles, const std::optional<std::string>& para_style_id) {
  FontPairing out;
  try {
    if (auto style = styles.paragraph_style(para_style_id)) {
      styles.walk_chain(*style, [&](const Style& s) {
        fill_open(out, font_pairing(s.run_properties()));
        // A style that states one slot leaves the other to the styles further along the chain; the
        // walk ends once both are known.
        return !(out.latin && out.east_asia);
      });
    }
  } catch (const std::exception&) {
  }
  // A separate try keeps the slots found before a failure in the style chain and still lets the
  // defaults fill the rest.
  try {
    fill_open(out, font_pairing(styles.default_run_properties()));
  } catch (const std::exception&) {
  }
  return out;
}

bool update_run_font(Run run, std::string_view name, const FontPairing& inherited) {
  return update_run_fonts(run, name, std::nullopt, false, inherited);
}

bool update_run_fonts(Run run, std::optional<std::string_view> latin,
                      std::optional<std::string_view> east_asia, bool east_asian_text,
                      const FontPairing& inherited) {
  bool changed = false;
  if (latin) {
    // The old pairing must be read before the first write, which replaces the Latin face it is
    // judged by. With Times New Roman beside SimSun and a new Latin face Arial, the two differ, so
    // SimSun stays in eastAsia. With Calibri in both, eastAsia becomes Arial too, unless the run
    // holds East Asian text.
    FontPairing old = font_pairing(run.properties());
    fill_open(old, inherited);
    bool keep_east_asia = old.east_asia && old.latin && !same_font(*old.east_asia, *old.latin);
    changed |= update_font_slot(run, FontSlot::Ascii, *latin);
    changed |= update_font_slot(run, FontSlot::HAnsi, *latin);
    changed |= update_font_slot(run, FontSlot::Cs, *latin);
    if (!east_asia && !east_asian_text && !keep_east_asia)
      changed |= update_font_slot(run, FontSlot::EastAsia, *latin);
  }
  // An explicit East Asian face is written whatever the old pairing was, and also when latin is
  // absent.
  if (east_asia) changed |= update_font_slot(run, FontSlot::EastAsia, *east_asia);
  return changed;
}

bool update_size(Run run, Length size) {
  return update_size_element(run, false, size);
}

bool update_size_cs(Run run, Length size) {
  return update_size_element(run, true, size);
}

bool update_on_off(Run run, const xml::QName& child, std::optional<bool> value) {
  return update_on_off(run.element(), "w:rPr", child, value);
}

}  // namespace tess::ooxml
