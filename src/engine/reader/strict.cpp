/*
 * Converts a Strict package into Transitional form in memory. The archive is read whole and
 * searched for the Strict base; if that is found, the markup members have their namespaces
 * replaced, and those under word/ then have their measures turned into twips. Namespaces must come
 * first, because the measure step recognises elements and attributes by the namespace the object
 * model uses. The namespace pairs are built on first use and shared by later calls. A failure to
 * read or rewrite gives an empty result, which leaves the caller with its original error.
 */
#include "engine/reader/strict.hpp"

#include <algorithm>
#include <exception>

#include "core/absorb.hpp"
#include "core/unicode.hpp"
#include "ooxml/package/zip_io.hpp"
#include "ooxml/wml/lengths.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/parse.hpp"

namespace tess::engine::reader {

namespace {

std::string full(std::string_view base, std::string_view path) {
  std::string s(base);
  s += '/';
  s += path;
  return s;
}

// Relationship parts and XML parts carry namespaces; media and other members are copied untouched.
bool is_markup_member(std::string_view name) {
  const std::string lower = core::ascii_lower(name);
  auto ends_with = [&](std::string_view suffix) {
    // The size test keeps the subtraction from wrapping round on names shorter than the suffix.
    return lower.size() >= suffix.size() &&
           lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return ends_with(".xml") || ends_with(".rels");
}

void replace_all(std::string& data, const std::string& from, const std::string& to) {
  // An empty `from` would match at every position without moving `last` on, so the loop below
  // would never end.
  if (from.empty() || from == to) return;
  std::string::size_type pos = data.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(data.size());
  std::string::size_type last = 0;
  // The search runs over the old text and resumes after each match, so inserted text is not
  // searched again. Replacing "ab" by "abc" in "xabab" gives "xabcabc".
  for (; pos != std::string::npos; pos = data.find(from, last)) {
    out.append(data, last, pos - last);
    out += to;
    last = pos + from.size();
  }
  out.append(data, last, std::string::npos);
  data = std::move(out);
}

// The units a universal measure may end in.
constexpr std::array<std::string_view, 6> MEASURE_UNITS{"pt", "in", "cm", "mm", "pc", "pi"};

bool ends_in_unit(std::string_view v) {
  // A bare unit such as "in" is refused, while "1in" passes. Just the ending is checked, so "main"
  // passes too and is left for the measure parser to reject.
  return v.size() > 2 &&
         std::find(MEASURE_UNITS.begin(), MEASURE_UNITS.end(), v.substr(v.size() - 2)) != MEASURE_UNITS.end();
}

// Whether the text may hold a universal measure in an attribute (a unit right before a closing quote).
bool may_hold_measure(std::string_view data) {
  // A cheap search that can spare the part a full parse. A false hit, such as the end of "begin"
  // before its quote, costs a parse and changes nothing.
  for (std::string_view unit : MEASURE_UNITS)
    for (char quote : {'"', '\''}) {
      std::string needle(unit);
      needle += quote;
      if (data.find(needle) != std::string_view::npos) return true;
    }
  return false;
}

// The attributes written in twips (a universal measure is allowed in their place), per WordprocessingML
// element.
struct TwipsAttributes {
  std::string_view element;
  std::initializer_list<std::string_view> attributes;
};

const std::array<TwipsAttributes, 24> TWIPS_ATTRIBUTES{{
    {"spacing", {"before", "after", "line", "val"}},
    {"ind", {"left", "right", "start", "end", "hanging", "firstLine"}},
    {"pgSz", {"w", "h"}},
    {"pgMar", {"top", "bottom", "left", "right", "header", "footer", "gutter"}},
    {"tab", {"pos"}},
    {"cols", {"space"}},
    {"col", {"w", "space"}},
    {"gridCol", {"w"}},
    {"tblInd", {"w"}},
    {"tblW", {"w"}},
    {"tcW", {"w"}},
    {"tblCellSpacing", {"w"}},
    {"wBefore", {"w"}},
    {"wAfter", {"w"}},
    {"top", {"w"}},
    {"bottom", {"w"}},
    {"left", {"w"}},
    {"right", {"w"}},
    {"start", {"w"}},
    {"end", {"w"}},
    {"trHeight", {"val"}},
    {"framePr", {"w", "h", "hSpace", "vSpace", "x", "y"}},
    {"defaultTabStop", {"val"}},
    {"lnNumType", {"distance"}},
}};

// The lookup stops at the first row naming the element, so all the attributes of one element
// belong in a single row.
bool is_twips_attribute(std::string_view element, std::string_view attribute) {
  for (const TwipsAttributes& t : TWIPS_ATTRIBUTES)
    if (t.element == element)
      return std::find(t.attributes.begin(), t.attributes.end(), attribute) != t.attributes.end();
  return false;
}

}  // namespace

std::string whole_twips_measures(std::string data) {
  if (!may_hold_measure(data)) return data;
  // Filled in after a successful serialization; if parsing or serializing throws, it stays empty
  // and the input is returned as it came.
  std::optional<std::string> rewritten;
  core::absorb("a part that does not parse is left for the package reader to refuse", [&] {
    ooxml::XmlDocPtr doc = ooxml::parse_xml(data, "part");
    namespace x = ooxml::xml;
    const std::string_view w = x::ns::W;
    bool changed = false;
    x::walk(xmlDocGetRootElement(doc.get()), [&](xmlNode* el) {
      if (x::namespace_uri(el) != w) return;
      const std::string_view element = x::local_name(el);
      for (xmlAttr* a = el->properties; a != nullptr; a = a->next) {
        // Attributes without a namespace, or in another one, are passed over even when their local
        // name is in the table.
        if (a->ns == nullptr || a->ns->href == nullptr || reinterpret_cast<const char*>(a->ns->href) != w)
          continue;
        const std::string_view name = reinterpret_cast<const char*>(a->name);
        if (!is_twips_attribute(element, name)) continue;
        xmlChar* raw = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
        if (raw == nullptr) continue;
        // Copied and freed at once, so an exception from the measure parser below cannot leak the
        // libxml2 buffer.
        const std::string value = reinterpret_cast<const char*>(raw);
        xmlFree(raw);
        if (!ends_in_unit(value)) continue;
        // Absorbed per value, so one malformed measure does not stop the others in the part from
        // being converted.
        core::absorb("a value that is not a measure after all is left for the reader to judge as written", [&] {
          const std::string twips = std::to_string(ooxml::parse_universal_measure(value).to_twips());
          // Setting an attribute that already exists changes its value in place, so `a` is still
          // valid for the loop's next step. A value of "1in" is written as "1440".
          xmlSetNsProp(el, a->ns, a->name, reinterpret_cast<const xmlChar*>(twips.c_str()));
          changed = true;
        });
      }
    });
    // Without a change the part is not serialized, which keeps its original bytes.
    if (changed) rewritten = ooxml::serialize_xml(doc.get());
  });
  if (rewritten) return std::move(*rewritten);
  return data;
}

const std::vector<std::pair<std::string, std::string>>& strict_ns_sorted() {
  static const std::vector<std::pair<std::string, std::string>> sorted = [] {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& row : STRICT_TO_TRANSITIONAL)
      pairs.emplace_back(full(STRICT_BASE, row.strict_path), full(TRANSITIONAL_BASE, row.transitional_path));
    // Were the bare officeDocument row applied before officeDocument/math, a math namespace would
    // come out as officeDocument/2006/relationships/math.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return pairs;
  }();
  return sorted;
}

std::string rewrite_strict_ns(std::string data) {
  // One pass over the text for each pair. Replaced text starts with the Transitional base, so a
  // later Strict pair cannot match it again.
  for (const auto& [strict, transitional] : strict_ns_sorted()) replace_all(data, strict, transitional);
  return data;
}

std::optional<std::string> normalize_strict_ooxml(const std::string& path) {
  return core::absorb_or(
      "a file that cannot be read or rewritten is left to the ordinary reader", std::nullopt,
      [&]() -> std::optional<std::string> {
        const ooxml::Limits limits;
        std::vector<ooxml::ZipEntry> entries =
            ooxml::read_zip(ooxml::read_file(path, limits.max_file_size), limits);

        // The Strict base without its scheme; compressed bytes never show it, so the inflated members are read.
        static const std::string marker(STRICT_BASE.substr(STRICT_BASE.find("://") + 3));
        // One mention in one markup member is enough to treat the whole package as Strict.
        const bool strict = std::any_of(entries.begin(), entries.end(), [](const ooxml::ZipEntry& e) {
          return is_markup_member(e.name) && e.data.find(marker) != std::string::npos;
        });
        // An empty result tells open_docx not to retry and to report its first failure.
        if (!strict) return std::nullopt;

        for (auto& e : entries) {
          if (!is_markup_member(e.name)) continue;
          e.data = rewrite_strict_ns(std::move(e.data));
          // So word/document.xml has its measures converted, while word/_rels/document.xml.rels
          // and docProps/app.xml have just their namespaces replaced.
          if (e.name.starts_with("word/") && !e.name.ends_with(".rels"))
            e.data = whole_twips_measures(std::move(e.data));
        }
        // All the entries are written, including the media that was left alone, so the copy is a
        // complete package.
        return ooxml::write_zip(entries);
      });
}

}  // namespace tess::engine::reader
