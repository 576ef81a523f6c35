/*
 * Reads page layout from a document's section properties: which section covers most of the body,
 * and what margins, columns and paper a section states. body_sections walks the body once,
 * body_section picks the fullest entry, and body_section_values reads a w:sectPr through sect_attr
 * and twips_to_inch. A second route starts from an ooxml::Section and serves section_paper_size
 * and section_columns. Both routes end in columns_of and identify_paper_size, so that they apply
 * the same rules.
 */
#include "engine/reader/front/section_layout.hpp"

#include <algorithm>
#include <cmath>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/profile.hpp"
#include "ooxml/wml/content_controls.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace x = ooxml::xml;

namespace {

// A whole decimal number with optional sign and surrounding white space; nullopt for anything else.
std::optional<long long> whole_number(std::string_view text) {
  std::string_view s = core::py_strip(text);
  if (s.empty()) return std::nullopt;
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  // Testing the characters here refuses "2.0" and "1_000" before py_parse_int sees them.
  for (std::size_t j = i; j < s.size(); ++j)
    if (s[j] < '0' || s[j] > '9') return std::nullopt;
  return core::py_parse_int(s);
}

// The clamp works on the long long, so the cast to int cannot overflow: "0" and "-3" give 1, "3"
// gives 3 and "3000000" gives 1048576.
int columns_of(std::optional<std::string_view> num) {
  if (!num) return 1;
  std::optional<long long> n = whole_number(*num);
  if (!n) return 1;
  return static_cast<int>(std::clamp<long long>(*n, 1, 1 << 20));
}

}  // namespace

std::pair<double, double> normalize_paper_dims(double width_in, double height_in) {
  return {std::min(width_in, height_in), std::max(width_in, height_in)};
}

std::pair<double, double> normalize_paper_dims(std::string_view width_in, std::string_view height_in) {
  std::optional<double> w = core::py_parse_float(width_in);
  std::optional<double> h = core::py_parse_float(height_in);
  if (!w || !h) throw core::ValueError("could not convert string to float");
  return normalize_paper_dims(*w, *h);
}

std::optional<std::string> identify_paper_size(std::optional<double> width_in,
                                               std::optional<double> height_in) {
  if (!width_in || !height_in) return std::nullopt;
  return match_paper_size(*width_in, *height_in);
}

std::optional<std::string> section_paper_size(const ooxml::Section& sec) {
  return core::absorb_or("a section whose page size cannot be read names no paper", std::nullopt, [&] {
    return identify_paper_size(inch(sec.page_width()), inch(sec.page_height()));
  });
}

int section_columns(const ooxml::Section& sec) {
  return core::absorb_or("an unreadable column count counts as one column", 1, [&]() -> int {
    std::optional<std::string> raw = sec.columns_raw();
    // The view points into raw, which has to outlive the call to columns_of.
    return columns_of(raw ? std::optional<std::string_view>(*raw) : std::nullopt);
  });
}

// WordprocessingML stores a section's properties at its end, so a running count is handed over
// when a w:sectPr turns up. A paragraph, a table, a paragraph holding a w:sectPr, one more
// paragraph and the body's own w:sectPr give the counts 3 and 1.
std::vector<BodySectionEntry> body_sections(const ooxml::Document& doc) {
  std::vector<BodySectionEntry> out;
  xmlNode* body = nullptr;
  if (!core::absorb("a document whose body cannot be read has no body sections",
                    [&] { body = doc.body(); })) {
    return out;
  }
  if (body == nullptr) return out;
  int pending = 0;
  for (xmlNode* child : ooxml::children_through_controls(body)) {
    if (x::is(child, "w:p")) {
      // Counted before the look for a w:sectPr, so that the paragraph ending a section belongs to
      // that section.
      ++pending;
      xmlNode* sect = x::first_child(x::first_child(child, "w:pPr"), "w:sectPr");
      if (sect != nullptr) {
        out.push_back({sect, pending});
        pending = 0;
      }
    } else if (x::is(child, "w:tbl")) {
      ++pending;
    } else if (x::is(child, "w:sectPr")) {
      out.push_back({child, pending});
      pending = 0;
    }
  }
  return out;
}

// The >= moves best to the later of equal entries: counts 3, 5, 5 pick the third. The node
// returned belongs to the document, so it stays valid after the entries are gone.
xmlNode* body_section(const ooxml::Document& doc) {
  std::vector<BodySectionEntry> entries = body_sections(doc);
  if (entries.empty()) return nullptr;
  const BodySectionEntry* best = &entries.front();
  for (const BodySectionEntry& e : entries)
    if (e.blocks >= best->blocks) best = &e;
  return best->blocks > 0 ? best->sect_pr : nullptr;
}

// The suffix is sought in a lower-cased copy, so "72PT" and "1IN" both give 1.0, as "1440" does.
// Text in another unit, such as "2cm", falls to the last branch, where it does not parse and gives
// nullopt.
std::optional<double> twips_to_inch(std::optional<std::string_view> raw) {
  if (!raw) return std::nullopt;
  std::string_view s = core::py_strip(*raw);
  const std::string low = core::py_lower(s);
  auto ends = [&](std::string_view suffix) {
    return low.size() >= suffix.size() && low.compare(low.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  std::optional<double> value;
  if (ends("pt")) {
    if (auto v = core::py_parse_float(s.substr(0, s.size() - 2))) value = *v / 72.0;
  } else if (ends("in")) {
    value = core::py_parse_float(s.substr(0, s.size() - 2));
  } else if (auto v = core::py_parse_float(s)) {
    // A decimal number of twips (Google Docs writes them) counts as the whole twips Word reads.
    value = std::nearbyint(*v) / 1440.0;
  }
  // Python's float syntax admits "inf" and "nan", which are no measure.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return core::round_half_even(*value, 4);
}

std::vector<std::pair<std::string, std::string>> sect_attr(const xmlNode* sect_pr, const x::QName& tag) {
  if (sect_pr == nullptr) return {};
  xmlNode* child = x::first_child(sect_pr, tag);
  if (child == nullptr) return {};
  return x::attrs_by_local(child);
}

int sect_columns(const xmlNode* sect_pr) {
  for (const auto& [name, value] : sect_attr(sect_pr, "w:cols"))
    if (name == "num") return columns_of(value);
  return 1;
}

namespace {

// The last value of `key` among a child's attributes (a later duplicate wins).
std::optional<std::string> attr_of(const std::vector<std::pair<std::string, std::string>>& attrs,
                                   std::string_view key) {
  for (auto it = attrs.rbegin(); it != attrs.rend(); ++it)
    if (it->first == key) return it->second;
  return std::nullopt;
}

std::optional<double> attr_inch(const std::vector<std::pair<std::string, std::string>>& attrs,
                                std::string_view key) {
  auto raw = attr_of(attrs, key);
  return raw ? twips_to_inch(std::string_view(*raw)) : std::nullopt;
}

}  // namespace

// A null w:sectPr or a missing child leaves margins and paper unset and columns at 1, so a caller
// can tell an absent margin from one of 0.
BodySectionValues body_section_values(const xmlNode* sect_pr) {
  BodySectionValues v;
  auto mar = sect_attr(sect_pr, "w:pgMar");
  v.top = attr_inch(mar, "top");
  v.bottom = attr_inch(mar, "bottom");
  v.left = attr_inch(mar, "left");
  v.right = attr_inch(mar, "right");
  v.columns = sect_columns(sect_pr);
  auto sz = sect_attr(sect_pr, "w:pgSz");
  auto w = attr_inch(sz, "w");
  auto h = attr_inch(sz, "h");
  // A side of 0 is treated like a missing one and names no paper.
  if (w && h && *w != 0.0 && *h != 0.0) v.paper_size = identify_paper_size(w, h);
  return v;
}

}  // namespace tess::engine::reader
