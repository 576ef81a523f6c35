#include "engine/reader/format/units.hpp"

#include <exception>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace {

std::optional<double> convert(std::optional<ooxml::Length> v, std::int64_t per_unit, int places) {
  if (!v) return std::nullopt;
  return core::absorb_or(
      "a length too large to convert counts as unset", std::nullopt, [&]() -> std::optional<double> {
        return core::round_half_even(static_cast<double>(v->emu()) / static_cast<double>(per_unit), places);
      });
}

std::optional<std::string> non_empty_font_attr(const ooxml::RunProperties& rpr, std::string_view local) {
  auto v = rpr.font_attr(local);
  if (v && !v->empty()) return v;
  return std::nullopt;
}

const core::Regex& ref_marker_re() {
  static const core::Regex re(REF_MARKER_RE);
  return re;
}

bool in_east_asian_range(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

// The typeface a theme font reference ("minorHAnsi", "majorAscii", …) stands for, Latin script only.
std::optional<std::string> theme_latin_typeface(const xmlNode* theme_root, std::string_view ref) {
  if (theme_root == nullptr) return std::nullopt;
  std::string_view scheme_font;
  if (ref.starts_with("major")) {
    scheme_font = "majorFont";
  } else if (ref.starts_with("minor")) {
    scheme_font = "minorFont";
  } else {
    return std::nullopt;
  }
  using ooxml::xml::QName;
  namespace ns = ooxml::xml::ns;
  const xmlNode* elements = ooxml::xml::first_child(theme_root, QName(ns::A, "themeElements", "a"));
  const xmlNode* scheme = ooxml::xml::first_child(elements, QName(ns::A, "fontScheme", "a"));
  const xmlNode* font = ooxml::xml::first_child(scheme, QName(ns::A, scheme_font, "a"));
  const xmlNode* latin = ooxml::xml::first_child(font, QName(ns::A, "latin", "a"));
  if (latin == nullptr) return std::nullopt;
  auto face = ooxml::xml::attr(latin, QName("", "typeface", ""));
  if (face && !face->empty()) return face;
  return std::nullopt;
}

}  // namespace

std::optional<double> inch(std::optional<ooxml::Length> emu) {
  return convert(emu, ooxml::Length::EMU_PER_INCH, 3);
}

std::optional<double> pt(std::optional<ooxml::Length> length) {
  return convert(length, ooxml::Length::EMU_PER_PT, 1);
}

double round1(double x) {
  return core::round_half_even(x, 1);
}

std::optional<std::string> alignment_key(std::optional<ooxml::Alignment> a) {
  if (!a) return std::nullopt;
  for (const auto& [value, label] : ALIGN_MAP)
    if (value == *a) return std::string(label);
  return std::nullopt;
}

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
  std::size_t pos = 0;
  while (pos < text->size()) {
    auto c = core::decode_utf8_at(*text, pos);
    if (!c) continue;  // a stray byte is no character of any range
    if (in_east_asian_range(*c)) return true;
  }
  return false;
}

std::optional<std::string> ref_entry_font_name(const ooxml::Run& run) {
  return core::absorb_or("unreadable entry fonts name no font", std::nullopt,
                         [&]() -> std::optional<std::string> {
                           std::string raw = run.text();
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

bool is_symbol_font(std::optional<std::string_view> name) {
  return core::absorb_or("a name that cannot be case-folded is no symbol font", false, [&]() -> bool {
    std::string n = core::py_lower(core::py_strip(name.value_or("")));
    if (n.empty()) return false;
    for (std::string_view prefix : SYMBOL_FONT_NAMES)
      if (std::string_view(n).starts_with(prefix)) return true;
    return false;
  });
}

std::optional<std::string> doc_default_font_name(const ooxml::Styles& styles, const xmlNode* theme_root) {
  return core::absorb_or("unreadable default fonts or theme leave the default font unresolved", std::nullopt,
                         [&]() -> std::optional<std::string> {
                           ooxml::RunProperties rpr = styles.default_run_properties();
                           if (!rpr.present() || rpr.fonts_element() == nullptr) return std::nullopt;
                           for (std::string_view local : FONT_ATTRS)
                             if (auto v = non_empty_font_attr(rpr, local)) return v;
                           for (std::string_view local : {"asciiTheme", "hAnsiTheme"}) {
                             auto ref = non_empty_font_attr(rpr, local);
                             if (!ref) continue;
                             if (auto face = theme_latin_typeface(theme_root, *ref)) return face;
                           }
                           return std::nullopt;
                         });
}

std::optional<std::string> doc_default_font_name(const ooxml::Document& doc) {
  constexpr std::string_view THEME_REL =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
  const xmlNode* theme_root = nullptr;
  core::absorb("an unreadable theme leaves theme fonts unresolved", [&] {
    if (ooxml::Part* theme = doc.related_part(THEME_REL)) theme_root = theme->root();
  });
  return doc_default_font_name(doc.styles(), theme_root);
}

}  // namespace tess::engine::reader
