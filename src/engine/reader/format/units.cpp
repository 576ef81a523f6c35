/*
 * Turns document lengths into rounded inches and points, finds the font a run is set in, and
 * compares font names. LatinFonts gathers a run's levels of properties, nearest first (its own,
 * its character style's chain, its paragraph style's chain, the defaults), and slots_through takes
 * the first name found in them, resolving theme references on the way. Runs that name no font
 * themselves share one remembered answer per paragraph style, dropped once the edit count changes.
 * Font values that may name two faces are split by script before they are compared. Failures while
 * reading run fonts are absorbed as no font.
 */
#include "engine/reader/format/units.hpp"

#include <array>
#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/xml/edits.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace {

// Unset stays unset and never becomes 0, so a caller can tell a missing length from a zero one.
std::optional<double> convert(std::optional<ooxml::Length> v, std::int64_t per_unit, int places) {
  if (!v) return std::nullopt;
  return core::absorb_or(
      "a length too large to convert counts as unset", std::nullopt, [&]() -> std::optional<double> {
        return core::round_half_even(static_cast<double>(v->emu()) / static_cast<double>(per_unit), places);
      });
}

// An empty attribute counts as missing, so that the search goes on to the next slot or level.
std::optional<std::string> non_empty_font_attr(const ooxml::RunProperties& rpr, std::string_view local) {
  auto v = rpr.font_attr(local);
  if (v && !v->empty()) return v;
  return std::nullopt;
}

const core::Regex& ref_marker_re() {
  static const core::Regex re(REF_MARKER_RE);
  return re;
}

// has_east_asian skips bytes on the strength of the lowest bound here, U+2E80; a range added below
// it would need that skip changed too. Characters above U+FFFF are in none of the ranges.
bool in_east_asian_range(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

// The nearest language set for each kind of script. It matters only where a theme leaves its ea or
// cs face empty and the face has to be chosen by script.
struct FontLangs {
  std::optional<std::string> bidi;
  std::optional<std::string> east_asia;
};

// The theme script a language tag names, for the theme's per-script font list (a:font script="…").
std::optional<std::string_view> theme_script_of(std::string_view lang) {
  // The first match wins, so the longer Chinese tags must stay ahead of plain "zh", which would
  // match "zh-tw" as well.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> SCRIPTS{{
      {"zh-tw", "Hant"},
      {"zh-hk", "Hant"},
      {"zh-mo", "Hant"},
      {"zh", "Hans"},
      {"ja", "Jpan"},
      {"ko", "Hang"},
      {"ar", "Arab"},
      {"fa", "Arab"},
      {"ur", "Arab"},
      {"he", "Hebr"},
      {"yi", "Hebr"},
      {"th", "Thai"},
      {"hi", "Deva"},
      {"el", "Grek"},
  }};
  std::string l = core::py_lower(lang);
  // A prefix counts only as the whole tag or up to a hyphen: "zh-CN" falls to "zh" and gives
  // "Hans", while a longer language code that merely begins with the same letters gives nothing.
  for (const auto& [prefix, script] : SCRIPTS)
    if (l == prefix || (l.starts_with(prefix) && l.size() > prefix.size() && l[prefix.size()] == '-'))
      return script;
  return std::nullopt;
}

// The typeface a theme font reference ("minorHAnsi", "majorBidi", …) stands for: the major or minor font's
// latin, ea or cs face, or, when that face is empty, the face the theme names for the script of `lang`.
std::optional<std::string> theme_typeface(const xmlNode* theme_root, std::string_view ref,
                                          const FontLangs& langs) {
  if (theme_root == nullptr) return std::nullopt;
  std::string_view scheme_font;
  if (ref.starts_with("major")) {
    scheme_font = "majorFont";
    ref.remove_prefix(5);
  } else if (ref.starts_with("minor")) {
    scheme_font = "minorFont";
    ref.remove_prefix(5);
  } else {
    return std::nullopt;
  }
  // With "major" or "minor" cut off, whatever is neither "EastAsia" nor "Bidi" means the Latin
  // face: "minorHAnsi" reads the latin child of minorFont, "majorEastAsia" the ea child of
  // majorFont.
  std::string_view slot = ref == "EastAsia" ? "ea" : ref == "Bidi" ? "cs" : "latin";
  using ooxml::xml::QName;
  namespace ns = ooxml::xml::ns;
  const xmlNode* elements = ooxml::xml::first_child(theme_root, QName(ns::A, "themeElements", "a"));
  const xmlNode* scheme = ooxml::xml::first_child(elements, QName(ns::A, "fontScheme", "a"));
  const xmlNode* font = ooxml::xml::first_child(scheme, QName(ns::A, scheme_font, "a"));
  if (const xmlNode* face_el = ooxml::xml::first_child(font, QName(ns::A, slot, "a"))) {
    auto face = ooxml::xml::attr(face_el, QName("", "typeface", ""));
    // An empty typeface is no answer: it sends an ea or cs reference on to the per-script list.
    if (face && !face->empty()) return face;
  }
  const std::optional<std::string>& lang = slot == "ea" ? langs.east_asia : langs.bidi;
  // The latin slot has no fallback by script, and without a language there is nothing to choose a
  // script by.
  if (slot == "latin" || !lang) return std::nullopt;
  std::optional<std::string_view> script = theme_script_of(*lang);
  if (!script) return std::nullopt;
  // Looks for the a:font child whose script is that of the language: an East Asian reference with
  // "ja" takes the face listed under "Jpan". An entry with an empty face is passed over.
  for (const xmlNode* c = font ? font->children : nullptr; c != nullptr; c = c->next) {
    if (!ooxml::xml::is(c, QName(ns::A, "font", "a"))) continue;
    if (ooxml::xml::attr(c, QName("", "script", "")) != std::optional<std::string>(*script)) continue;
    auto face = ooxml::xml::attr(c, QName("", "typeface", ""));
    if (face && !face->empty()) return face;
  }
  return std::nullopt;
}

// The name one w:rFonts slot gives at one level: its theme attribute, when the theme resolves it, wins over
// the plain name beside it.
std::optional<std::string> slot_at(const ooxml::RunProperties& rpr, std::string_view slot,
                                   const xmlNode* theme_root, const FontLangs& langs) {
  if (!rpr.present() || rpr.fonts_element() == nullptr) return std::nullopt;
  // The theme attributes are the slot name plus "Theme" ("asciiTheme", "eastAsiaTheme"), except
  // for cs, whose attribute is "cstheme" in lower case.
  const std::string theme_attr = slot == "cs" ? std::string("cstheme") : std::string(slot) + "Theme";
  if (auto ref = non_empty_font_attr(rpr, theme_attr))
    if (auto face = theme_typeface(theme_root, *ref, langs)) return face;
  // Also reached when a theme reference is there but leads to no face, so the plain name still
  // serves.
  return non_empty_font_attr(rpr, slot);
}

// w:lang/@w:bidi or @w:eastAsia of one level's run properties.
std::optional<std::string> lang_at(const ooxml::RunProperties& rpr, std::string_view which) {
  using ooxml::xml::QName;
  const xmlNode* lang =
      rpr.present() ? ooxml::xml::first_child(rpr.element(), QName(ooxml::xml::ns::W, "lang", "w")) : nullptr;
  auto v = ooxml::xml::attr(lang, QName(ooxml::xml::ns::W, which, "w"));
  // An empty language counts as unset, which lets a farther level supply it.
  if (v && !v->empty()) return v;
  return std::nullopt;
}

// The Latin font through levels of run properties, nearest first: the ascii slot through every level, then
// the hAnsi slot. The language a bidi or East Asian theme font needs is the nearest one set.
std::optional<std::string> slots_through(const std::vector<ooxml::RunProperties>& levels,
                                         const xmlNode* theme_root,
                                         std::initializer_list<std::string_view> slots) {
  // Languages are gathered over all levels before any font is looked up, because the theme
  // reference and the language that decides its face may sit on different levels.
  FontLangs langs;
  for (const ooxml::RunProperties& rpr : levels) {
    if (!langs.bidi) langs.bidi = lang_at(rpr, "bidi");
    if (!langs.east_asia) langs.east_asia = lang_at(rpr, "eastAsia");
  }
  // Slots form the outer loop on purpose: an ascii name in the document defaults wins over an
  // hAnsi name on the run itself. Swapping the loops would change the font found.
  for (std::string_view slot : slots)
    for (const ooxml::RunProperties& rpr : levels)
      if (auto v = slot_at(rpr, slot, theme_root, langs)) return v;
  return std::nullopt;
}

std::optional<std::string> latin_through(const std::vector<ooxml::RunProperties>& levels,
                                         const xmlNode* theme_root) {
  return slots_through(levels, theme_root, {"ascii", "hAnsi"});
}

// Null when there is no theme or it cannot be read; theme_typeface then resolves nothing and the
// plain names are used. The node is borrowed, not owned, so it is good only as long as the theme's
// tree is.
const xmlNode* theme_root_of(const ooxml::Document& doc) {
  constexpr std::string_view THEME_REL =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
  const xmlNode* theme_root = nullptr;
  core::absorb("an unreadable theme leaves theme fonts unresolved", [&] {
    if (ooxml::Part* theme = doc.related_part(THEME_REL)) theme_root = theme->root();
  });
  return theme_root;
}

}  // namespace

// Three decimal places: 457200 EMU, at 914400 to the inch, is 0.5.
std::optional<double> inch(std::optional<ooxml::Length> emu) {
  return convert(emu, ooxml::Length::EMU_PER_INCH, 3);
}

// One decimal place is enough for half-point sizes: 133350 EMU, at 12700 to the point, is 10.5.
std::optional<double> pt(std::optional<ooxml::Length> length) {
  return convert(length, ooxml::Length::EMU_PER_PT, 1);
}

// Halves go to the even digit, so 0.25 becomes 0.2 where std::round's rule would give 0.3.
double round1(double x) {
  return core::round_half_even(x, 1);
}

// An alignment that ALIGN_MAP does not list gives nullopt, the same as an unset one.
std::optional<std::string> alignment_key(std::optional<ooxml::Alignment> a) {
  if (!a) return std::nullopt;
  for (const auto& [value, label] : ALIGN_MAP)
    if (value == *a) return std::string(label);
  return std::nullopt;
}

// Looks at the run's own w:rFonts only, with no styles, defaults or theme; the order of FONT_ATTRS
// decides which name wins. LatinFonts::of_run gives the font with styles taken into account.
std::optional<std::string> run_font_name(const ooxml::Run& run) {
  return core::absorb_or("unreadable run fonts name no font", std::nullopt,
                         [&]() -> std::optional<std::string> {
                           ooxml::RunProperties rpr = run.properties();
                           if (!rpr.present() || rpr.fonts_element() == nullptr) return std::nullopt;
                           for (std::string_view local : FONT_ATTRS)
                             if (auto v = non_empty_font_attr(rpr, local)) return v;
                           return std::nullopt;
                         });
}

bool has_east_asian(std::optional<std::string_view> text) {
  if (!text || text->empty()) return false;
  // Every range starts at U+2E80 or above, so only a three- or four-byte sequence (lead byte 0xE2 or more)
  // can fall in one: skip to the first such lead byte without decoding.
  std::size_t pos = 0;
  // Read as unsigned: where char is signed, each byte of 0x80 or more would be negative and
  // compare as less than 0xE2.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text->data());
  while (pos < text->size() && bytes[pos] < 0xE2) ++pos;
  while (pos < text->size()) {
    // Decoding moves `pos` on even when it fails; the `continue` below relies on that to end the
    // loop.
    auto c = core::decode_utf8_at(*text, pos);
    if (!c) continue;  // a stray byte is no character of any range
    if (in_east_asian_range(*c)) return true;
  }
  return false;
}

// A name is East Asian when it holds an East Asian character, or when it begins with a listed
// prefix once stripped and lower-cased. The list entries must therefore be in lower case to match
// at all.
bool is_east_asian_font(std::optional<std::string_view> name) {
  return core::absorb_or("a name that cannot be case-folded is no East Asian face", false, [&]() -> bool {
    if (has_east_asian(name)) return true;
    const std::string n = core::py_lower(core::py_strip(name.value_or("")));
    if (n.empty()) return false;
    for (std::string_view prefix : EAST_ASIAN_FONT_NAMES)
      if (std::string_view(n).starts_with(prefix)) return true;
    return false;
  });
}

// Splits a value such as "宋体 / Some Latin Face" into one face per script. A blank value gives a
// result with both faces unset; nullopt means the value does not fit the scheme: more than two
// parts, a blank part beside another, or two faces of the same script.
std::optional<FontFaces> split_font_value(std::string_view value) {
  std::vector<std::string> parts{std::string()};
  for (size_t i = 0; i < value.size();) {
    // Byte length of the separator at `i`, 0 when there is none; the wide ones take several bytes,
    // so `i` must advance by this and not by one.
    size_t sep = 0;
    if (value[i] == ',' || value[i] == '/') sep = 1;
    for (std::string_view wide : {std::string_view("\u3001"), std::string_view("\uFF0C")})
      if (value.substr(i, wide.size()) == wide) sep = wide.size();
    if (sep != 0) {
      parts.emplace_back();
      i += sep;
    } else {
      parts.back() += value[i++];
    }
  }
  FontFaces out;
  if (parts.size() > 2) return std::nullopt;
  for (const std::string& raw : parts) {
    std::string face(core::py_strip(raw));
    if (face.empty()) {
      if (parts.size() == 1) return out;
      return std::nullopt;
    }
    std::optional<std::string>& slot = is_east_asian_font(face) ? out.east_asia : out.latin;
    // The slot is already taken: two Latin or two East Asian names cannot be told apart by script.
    if (slot) return std::nullopt;
    slot = std::move(face);
  }
  return out;
}

// Whether a measured font satisfies a wanted value. Each measured face is held against the wanted
// face of its own script, and a script the value does not mention accepts anything: "宋体" accepts a
// run whose Latin face is whatever it likes, as long as its East Asian face is 宋体. A blank value
// thus accepts every font.
bool font_value_accepts(std::string_view value, std::string_view measured) {
  auto same = [](std::string_view a, std::string_view b) {
    return core::py_lower(core::py_strip(a)) == core::py_lower(core::py_strip(b));
  };
  const std::optional<FontFaces> faces = split_font_value(value);
  // A value that cannot be split by script is compared as one whole string, ignoring case and
  // outer blanks.
  if (!faces) return same(value, measured);
  auto accepts = [&](std::string_view one) {
    const std::optional<std::string>& face = is_east_asian_font(one) ? faces->east_asia : faces->latin;
    return !face || same(*face, one);
  };
  // A measured value may name two faces itself (a heading's East Asian and Latin ones): each must do.
  const std::optional<FontFaces> seen = split_font_value(measured);
  // A measured text that does not split, or is blank, is judged as a single name.
  if (!seen || (!seen->latin && !seen->east_asia)) return accepts(measured);
  // An East Asian face measured alone says the Latin slots name no Latin face of their own.
  if (!seen->latin && faces->latin) return false;
  return (!seen->latin || accepts(*seen->latin)) && (!seen->east_asia || accepts(*seen->east_asia));
}

// The font a run gives as evidence for its reference entry. Blank runs and runs whose text matches
// the marker pattern give none, so they cannot outvote the entry's real text. Only names set on
// the run itself count, not those of styles or themes.
std::optional<std::string> ref_entry_font_name(const ooxml::Run& run) {
  return core::absorb_or("unreadable entry fonts name no font", std::nullopt,
                         [&]() -> std::optional<std::string> {
                           std::string raw = run.text();
                           // A view into `raw`, which has to outlive it.
                           std::string_view t = core::py_strip(raw);
                           if (t.empty()) return std::nullopt;
                           if (ref_marker_re().match(t)) return std::nullopt;
                           ooxml::RunProperties rpr = run.properties();
                           if (!rpr.present() || rpr.fonts_element() == nullptr) return std::nullopt;
                           for (std::string_view local : {"ascii", "hAnsi", "cs"})
                             if (auto v = non_empty_font_attr(rpr, local)) return v;
                           // w:eastAsia governs East Asian characters only: it is evidence for runs that hold
                           // some.
                           auto ea = non_empty_font_attr(rpr, "eastAsia");
                           if (ea && has_east_asian(t)) return ea;
                           return std::nullopt;
                         });
}

// Matches by prefix after stripping and lower-casing, so the entries of SYMBOL_FONT_NAMES must be
// lower case; an unset or blank name is no symbol font.
bool is_symbol_font(std::optional<std::string_view> name) {
  return core::absorb_or("a name that cannot be case-folded is no symbol font", false, [&]() -> bool {
    std::string n = core::py_lower(core::py_strip(name.value_or("")));
    if (n.empty()) return false;
    for (std::string_view prefix : SYMBOL_FONT_NAMES)
      if (std::string_view(n).starts_with(prefix)) return true;
    return false;
  });
}

// The defaults are the only level here, so the language that picks a theme face also has to come
// from them.
std::optional<std::string> doc_default_font_name(const ooxml::Styles& styles, const xmlNode* theme_root) {
  return core::absorb_or("unreadable default fonts or theme leave the default font unresolved", std::nullopt,
                         [&]() -> std::optional<std::string> {
                           return latin_through({styles.default_run_properties()}, theme_root);
                         });
}

std::optional<std::string> doc_default_font_name(const ooxml::Document& doc) {
  return doc_default_font_name(doc.styles(), theme_root_of(doc));
}

// The theme is looked up once, here, and used for every later question to this object.
LatinFonts::LatinFonts(const ooxml::Document& doc) : styles_(doc.styles()), theme_root_(theme_root_of(doc)) {}

// Considers just the given properties and the theme; neither styles nor defaults are added.
std::optional<std::string> LatinFonts::of_properties(const ooxml::RunProperties& rpr) const {
  return core::absorb_or("unreadable run fonts name no font", std::nullopt,
                         [&]() -> std::optional<std::string> { return latin_through({rpr}, theme_root_); });
}

namespace {

// True when run properties name no font, language or character style: nothing of theirs reaches the font.
bool names_no_font(const ooxml::RunProperties& rpr) {
  // A language or character style alone already sends a run down the full path: the one can change
  // which theme face is chosen, the other can bring fonts of its own.
  static const ooxml::xml::QName fonts("w:rFonts"), lang("w:lang"), style("w:rStyle");
  if (!rpr.present()) return true;
  for (const xmlNode* c = rpr.element()->children; c != nullptr; c = c->next)
    if (ooxml::xml::is(c, fonts) || ooxml::xml::is(c, lang) || ooxml::xml::is(c, style)) return false;
  return true;
}

}  // namespace

std::optional<std::string> LatinFonts::of_run(const ooxml::Run& run,
                                              const std::optional<ooxml::Style>& para_style) const {
  return slot_of_run(run, para_style, false);
}

std::optional<std::string> LatinFonts::east_asian_of_run(
    const ooxml::Run& run, const std::optional<ooxml::Style>& para_style) const {
  return slot_of_run(run, para_style, true);
}

std::optional<std::string> LatinFonts::slot_of_run(const ooxml::Run& run,
                                                   const std::optional<ooxml::Style>& para_style,
                                                   bool east_asian) const {
  // Most runs of a paper name no font of their own: theirs is their paragraph style's, worked out once.
  ooxml::RunProperties own;
  if (!core::absorb("unreadable run properties name no font", [&] { own = run.properties(); }))
    return std::nullopt;
  if (!names_no_font(own)) return through_levels(own, para_style, east_asian);
  return plain_slot(own, para_style, east_asian);
}

// Gives both faces from one reading of the run, so the levels are collected once and searched
// twice. `east_asia` stays unset unless asked for, and a failure leaves unset whatever was not yet
// found.
LatinFonts::RunFonts LatinFonts::fonts_of_run(const ooxml::Run& run,
                                              const std::optional<ooxml::Style>& para_style,
                                              bool east_asian) const {
  RunFonts out;
  ooxml::RunProperties own;
  if (!core::absorb("unreadable run properties name no font", [&] { own = run.properties(); })) return out;
  if (names_no_font(own)) {
    out.latin = plain_slot(own, para_style, false);
    if (east_asian) out.east_asia = plain_slot(own, para_style, true);
    return out;
  }
  std::vector<ooxml::RunProperties> levels;
  if (!core::absorb("unreadable run fonts or styles name no font",
                    [&] { levels = levels_of(own, para_style); }))
    return out;
  out.latin = slot_through(levels, false);
  if (east_asian) out.east_asia = slot_through(levels, true);
  return out;
}

// Answers for runs that pass names_no_font, and must be called for no others: the result is stored
// for the paragraph style and handed to every such run after it, so a run with a font of its own
// would spoil the rest.
std::optional<std::string> LatinFonts::plain_slot(const ooxml::RunProperties& own,
                                                  const std::optional<ooxml::Style>& para_style,
                                                  bool east_asian) const {
  // Any edit may have touched a style or the defaults, so a changed count empties both maps. They
  // share one stamp and must be cleared together.
  if (plain_edits_ != ooxml::edit_count()) {
    plain_.clear();
    plain_east_asian_.clear();
    plain_edits_ = ooxml::edit_count();
  }
  auto& plain = east_asian ? plain_east_asian_ : plain_;
  // Runs without a paragraph style share the null key; their font comes from the defaults.
  const xmlNode* key = para_style ? para_style->element() : nullptr;
  auto it = plain.find(key);
  // A result of no font is stored too, so a style that leads nowhere is not walked again for each
  // run.
  if (it == plain.end()) it = plain.emplace(key, through_levels(own, para_style, east_asian)).first;
  return it->second;
}

// Collects the levels in the order they are searched: for a run with character style C based on D,
// in paragraph style P, that is own, C, D, P, defaults. It absorbs nothing itself, so callers wrap
// it.
std::vector<ooxml::RunProperties> LatinFonts::levels_of(const ooxml::RunProperties& own,
                                                        const std::optional<ooxml::Style>& para_style) const {
  std::vector<ooxml::RunProperties> levels{own};
  if (auto rstyle = levels.front().style_id())
    if (auto cs = styles_.by_id(*rstyle, "character"))
      styles_.walk_chain(*cs, [&](const ooxml::Style& s) {
        levels.push_back(s.run_properties());
        return true;
      });
  if (para_style) {
    const xmlNode* key = para_style->element();
    // The paragraph style's chain is kept by its style element, since many runs share it; the
    // run's own part differs and is rebuilt each time.
    auto it = chains_.find(key);
    if (it == chains_.end()) {
      std::vector<ooxml::RunProperties> chain;
      styles_.walk_chain(*para_style, [&](const ooxml::Style& s) {
        chain.push_back(s.run_properties());
        return true;
      });
      it = chains_.emplace(key, std::move(chain)).first;
    }
    levels.insert(levels.end(), it->second.begin(), it->second.end());
  }
  // Last, so the defaults decide only where nothing nearer names a font.
  levels.push_back(styles_.default_run_properties());
  return levels;
}

std::optional<std::string> LatinFonts::slot_through(const std::vector<ooxml::RunProperties>& levels,
                                                    bool east_asian) const {
  return core::absorb_or("unreadable run fonts or styles name no font", std::nullopt,
                         [&]() -> std::optional<std::string> {
                           // East Asian text has the one slot; Latin text tries ascii and then
                           // hAnsi.
                           if (east_asian) return slots_through(levels, theme_root_, {"eastAsia"});
                           return latin_through(levels, theme_root_);
                         });
}

std::optional<std::string> LatinFonts::through_levels(const ooxml::RunProperties& own,
                                                      const std::optional<ooxml::Style>& para_style,
                                                      bool east_asian) const {
  std::vector<ooxml::RunProperties> levels;
  // Collecting the levels is guarded here and searching them in slot_through, so a failure in
  // either ends as no font.
  if (!core::absorb("unreadable run fonts or styles name no font",
                    [&] { levels = levels_of(own, para_style); }))
    return std::nullopt;
  return slot_through(levels, east_asian);
}

}  // namespace tess::engine::reader
