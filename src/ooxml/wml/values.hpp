#pragma once
// Readers of WordprocessingML simple values. The strict readers throw ValueError where python-docx refuses a
// value (the callers' containment contracts are written around those failures); the lenient ones return
// nullopt instead.
#include <libxml/tree.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ooxml/xml/names.hpp"
#include "ooxml/xml/value_error.hpp"

namespace tess::ooxml {

// --- numbers with Python's int() / float() grammar --------------------------------------------------------

// Python's int(text) in base 10 (white space, a sign, "_" between digits, Unicode digits). Throws ValueError
// ("invalid literal for int() with base 10: '…'"), also past the int64 range.
std::int64_t parse_int(std::string_view text);
// Python's float(text), NaN and infinities (spelled or overflowing) refused. Throws ValueError
// ("could not convert string to float: '…'").
double parse_float(std::string_view text);
std::optional<std::int64_t> lenient_int(std::string_view text);
std::optional<double> lenient_float(std::string_view text);
// Python's round(x) to a whole number (half to even); throws ValueError when x is not finite or out of range.
std::int64_t round_to_int(double x);
// A count of measure units (twips, half-points, eighths of a point): a whole number as parse_int, or a
// decimal number rounded half to even to a whole unit, as Word and LibreOffice read the fractional twips that
// Google Docs writes ("1417.3228346456694"). Text that is no number throws parse_int's ValueError.
std::int64_t parse_whole_units(std::string_view text);

// --- on/off -----------------------------------------------------------------------------------------------

// "1", "true", "on" -> true; "0", "false", "off" -> false; anything else (other letter case included) throws.
bool parse_on_off(std::string_view text);
// An on/off element (w:b, w:pageBreakBefore, …): null -> nullopt; no w:val -> true; else parse_on_off.
std::optional<bool> read_on_off(const xmlNode* element);
// The same for an on/off attribute (w:default on a style): absent -> fallback.
bool read_on_off_attr(const xmlNode* element, const xml::QName& attr, bool fallback);
// Character-style reading: a present element without w:val is on; else its w:val, stripped and lower-cased,
// is off for "0", "false", "off" and on for anything else. Null -> nullopt.
std::optional<bool> read_on_off_loose(const xmlNode* element);

// --- enumerations -----------------------------------------------------------------------------------------

enum class Alignment {
  Left,
  Center,
  Right,
  Both,
  Distribute,
  MediumKashida,
  HighKashida,
  LowKashida,
  ThaiDistribute
};
// The w:jc names; "start" reads as Left and "end" as Right. Other values throw ValueError.
Alignment parse_alignment(std::string_view text);
// The w:jc value written for an alignment ("left", "center", "right", "both", …).
std::string_view alignment_xml(Alignment a);
// A w:jc element: null -> nullopt; a missing w:val throws.
std::optional<Alignment> read_alignment(const xmlNode* jc);

enum class LineRule { Auto, Exact, AtLeast };
LineRule parse_line_rule(std::string_view text);  // "auto", "exact", "atLeast"; else ValueError
std::string_view line_rule_xml(LineRule r);

enum class Orientation { Portrait, Landscape };
Orientation parse_orientation(std::string_view text);  // "portrait", "landscape"; else ValueError
std::string_view orientation_xml(Orientation o);

// --- attributes -------------------------------------------------------------------------------------------

// A required attribute: its value, or ValueError naming the element and attribute.
std::string required_attr(const xmlNode* element, const xml::QName& attr);
// w:val of the element, nullopt when the element is null or has no w:val.
std::optional<std::string> val_of(const xmlNode* element);

}  // namespace tess::ooxml
