/*
 * Turns the text of WordprocessingML attributes into numbers, booleans and enum values, and enum
 * values back into text. Number text goes through the core Python-grammar parsers, which report
 * failure as an empty optional; the strict readers turn that into a ValueError quoting the text,
 * and the lenient ones catch it again. The element readers keep two kinds of absence apart: a null
 * element gives nullopt, while an element without w:val means on for the on/off readers and an
 * error for alignment. Nothing here changes the tree or keeps state between calls.
 */
#include "ooxml/wml/values.hpp"

#include <cmath>
#include <string>

#include "core/number.hpp"
#include "core/unicode.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::ooxml {

namespace {

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Being noreturn lets the parsers end on this call without a return value after it.
[[noreturn]] void bad_int(std::string_view text) {
  throw ValueError("invalid literal for int() with base 10: " + quoted(text));
}

[[noreturn]] void bad_float(std::string_view text) {
  throw ValueError("could not convert string to float: " + quoted(text));
}

}  // namespace

std::int64_t parse_int(std::string_view text) {
  if (auto v = core::py_parse_int(text)) return *v;
  bad_int(text);
}

double parse_float(std::string_view text) {
  if (auto v = core::py_parse_float(text)) return *v;
  bad_float(text);
}

// Only ValueError becomes nullopt; any other exception, such as a failed allocation, still reaches
// the caller.
std::optional<std::int64_t> lenient_int(std::string_view text) {
  try {
    return parse_int(text);
  } catch (const ValueError&) {
    return std::nullopt;
  }
}

std::optional<double> lenient_float(std::string_view text) {
  try {
    return parse_float(text);
  } catch (const ValueError&) {
    return std::nullopt;
  }
}

std::int64_t round_to_int(double x) {
  // The bound sits just below 2^63 (about 9.223e18), so the cast below cannot overflow; NaN and
  // infinities are stopped here too.
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) throw ValueError("cannot convert float to integer");
  // nearbyint follows the current rounding mode, half to even by default: 2.5 gives 2 and 3.5
  // gives 4.
  return static_cast<std::int64_t>(std::nearbyint(x));
}

std::int64_t parse_whole_units(std::string_view text) {
  // Whole numbers are tried first because a double holds integers exactly only up to 2^53. An
  // integer past the int64 range falls through to the float reading and is refused by
  // round_to_int, with its message instead of parse_int's.
  if (auto v = core::py_parse_int(text)) return *v;
  if (auto v = core::py_parse_float(text)) return round_to_int(*v);
  bad_int(text);
}

bool parse_on_off(std::string_view text) {
  if (text == "1" || text == "true" || text == "on") return true;
  if (text == "0" || text == "false" || text == "off") return false;
  throw ValueError("value must be one of '1', '0', 'true', 'false', 'on', or 'off', got '" +
                   std::string(text) + "'");
}

std::optional<bool> read_on_off(const xmlNode* element) {
  if (element == nullptr) return std::nullopt;
  auto v = xml::attr(element, "w:val");
  if (!v) return true;
  return parse_on_off(*v);
}

bool read_on_off_attr(const xmlNode* element, const xml::QName& attr, bool fallback) {
  auto v = xml::attr(element, attr);
  if (!v) return fallback;
  return parse_on_off(*v);
}

std::optional<bool> read_on_off_loose(const xmlNode* element) {
  if (element == nullptr) return std::nullopt;
  auto v = xml::attr(element, "w:val");
  if (!v) return true;
  const std::string s = core::ascii_lower(core::py_strip(*v));
  // Unlike parse_on_off this never throws: " OFF " is off, but an unknown word such as "no" counts
  // as on.
  return !(s == "0" || s == "false" || s == "off");
}

namespace {
struct AlignName {
  Alignment value;
  std::string_view xml;
};
// Serves both reading and writing, so a new Alignment needs a row here; without one alignment_xml
// would write it as "left".
constexpr AlignName ALIGN_NAMES[] = {
    {Alignment::Left, "left"},
    {Alignment::Center, "center"},
    {Alignment::Right, "right"},
    {Alignment::Both, "both"},
    {Alignment::Distribute, "distribute"},
    {Alignment::MediumKashida, "mediumKashida"},
    {Alignment::HighKashida, "highKashida"},
    {Alignment::LowKashida, "lowKashida"},
    {Alignment::ThaiDistribute, "thaiDistribute"},
};
}  // namespace

Alignment parse_alignment(std::string_view text) {
  for (const auto& a : ALIGN_NAMES)
    if (a.xml == text) return a.value;
  // Strict documents (and newer Transitional ones) write the logical names.
  if (text == "start") return Alignment::Left;
  // The logical names are not kept: "end" reads as Right and is written back as "right".
  if (text == "end") return Alignment::Right;
  throw ValueError("'" + std::string(text) + "' is not a valid alignment value");
}

std::string_view alignment_xml(Alignment a) {
  for (const auto& n : ALIGN_NAMES)
    if (n.value == a) return n.xml;
  return "left";
}

std::optional<Alignment> read_alignment(const xmlNode* jc) {
  if (jc == nullptr) return std::nullopt;
  return parse_alignment(required_attr(jc, "w:val"));
}

LineRule parse_line_rule(std::string_view text) {
  if (text == "auto") return LineRule::Auto;
  if (text == "exact") return LineRule::Exact;
  if (text == "atLeast") return LineRule::AtLeast;
  throw ValueError("'" + std::string(text) + "' is not a valid line spacing rule");
}

std::string_view line_rule_xml(LineRule r) {
  switch (r) {
    case LineRule::Exact:
      return "exact";
    case LineRule::AtLeast:
      return "atLeast";
    case LineRule::Auto:
      // Auto shares the final return, which also gives a result for a value outside the enum.
      break;
  }
  return "auto";
}

Orientation parse_orientation(std::string_view text) {
  if (text == "portrait") return Orientation::Portrait;
  if (text == "landscape") return Orientation::Landscape;
  throw ValueError("'" + std::string(text) + "' is not a valid page orientation");
}

std::string_view orientation_xml(Orientation o) {
  return o == Orientation::Landscape ? "landscape" : "portrait";
}

std::string required_attr(const xmlNode* element, const xml::QName& attr) {
  auto v = xml::attr(element, attr);
  // Only a missing attribute fails; one that is present but empty is returned as it is.
  if (!v)
    throw ValueError("required '" + std::string(attr.prefix) + (attr.prefix.empty() ? "" : ":") +
                     std::string(attr.local) + "' attribute not present on element " +
                     std::string(xml::local_name(element)));
  return *v;
}

std::optional<std::string> val_of(const xmlNode* element) {
  if (element == nullptr) return std::nullopt;
  return xml::attr(element, "w:val");
}

}  // namespace tess::ooxml
