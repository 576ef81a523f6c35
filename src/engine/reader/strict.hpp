// Strict packages (ISO/IEC 29500 Strict) spell their namespaces and relationship types under another base
// than the Transitional ones that the object model reads. When a package fails to open, the reader makes an
// in-memory copy with every Strict namespace replaced by its Transitional twin and opens that copy instead.
// Measures are written the Transitional way too (see whole_twips_measures). The file on disk is never changed
// and no temporary file is written.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tess::engine::reader {

// The common prefix of the Strict namespaces, and that of the Transitional ones.
inline constexpr std::string_view STRICT_BASE = "http://purl.oclc.org/ooxml";
inline constexpr std::string_view TRANSITIONAL_BASE = "http://schemas.openxmlformats.org";

// The path after each base ("<base>/<path>"), Strict then Transitional, in the order of declaration.
struct StrictNamespacePath {
  std::string_view strict_path;
  std::string_view transitional_path;
};

inline constexpr std::array<StrictNamespacePath, 19> STRICT_TO_TRANSITIONAL{{
    {"officeDocument/relationships", "officeDocument/2006/relationships"},
    {"officeDocument/docProps/core-properties", "package/2006/metadata/core-properties"},
    {"officeDocument/docPropsVTypes", "officeDocument/2006/docPropsVTypes"},
    {"officeDocument/extendedProperties", "officeDocument/2006/extended-properties"},
    {"officeDocument/custom-properties", "officeDocument/2006/custom-properties"},
    {"officeDocument/customXml", "officeDocument/2006/customXml"},
    {"officeDocument/math", "officeDocument/2006/math"},
    // Whatever Strict officeDocument namespace the longer rows leave.
    {"officeDocument", "officeDocument/2006/relationships"},
    {"wordprocessingml/main", "wordprocessingml/2006/main"},
    {"drawingml/main", "drawingml/2006/main"},
    {"drawingml/wordprocessingDrawing", "drawingml/2006/wordprocessingDrawing"},
    {"drawingml/picture", "drawingml/2006/picture"},
    {"drawingml/chart", "drawingml/2006/chart"},
    {"drawingml/chartDrawing", "drawingml/2006/chartDrawing"},
    {"drawingml/diagram", "drawingml/2006/diagram"},
    {"drawingml/lockedCanvas", "drawingml/2006/lockedCanvas"},
    {"package/2006/relationships", "package/2006/relationships"},
    {"package/2006/content-types", "package/2006/content-types"},
    {"markup-compatibility/2006", "markup-compatibility/2006"},
}};

// The full (Strict, Transitional) namespace pairs, longest Strict namespace first, ties in declared order,
// so that a namespace is replaced before any shorter one that is a prefix of it. Built once.
const std::vector<std::pair<std::string, std::string>>& strict_ns_sorted();

// The content of one package member with every Strict namespace replaced by its Transitional equivalent (a
// plain substring replacement, wherever the namespace occurs).
std::string rewrite_strict_ns(std::string data);

// The content of one WordprocessingML part with every universal measure ("11.40pt", "1in", "2.5cm") of an
// attribute written in twips (spacing, indents, page size and margins, tab stops, column and table widths)
// turned into whole twips, as Word writes them when it saves the package as Transitional: the reader then
// reads a Strict package exactly like its Transitional re-save. A part that holds none, or does not parse,
// comes back as it was.
std::string whole_twips_measures(std::string data);

// A rewritten in-memory copy (ZIP bytes) of the package at `path` when it is a Strict package; nullopt when
// no .xml or .rels member mentions the Strict base, or when the file cannot be read or rewritten. Never
// throws for an ordinary error.
std::optional<std::string> normalize_strict_ooxml(const std::string& path);

}  // namespace tess::engine::reader
