// Observations for IEEE papers, in one read-only pass: caption label forms and whether a table caption
// stands above its table, the order of first figure and table mentions, the first footnote, back-matter
// openings (acknowledgment, conflict of interest, biography), the Index Terms paragraph against the abstract
// block, numbers inside the abstract, and numbered headings whose word is a fixed section name.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ordered_map.hpp"
#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

inline constexpr std::string_view CAP_TABLE_LABEL_RE = R"(^\s*TABLE\s+([IVXLCDM]+|\d+)\b)";  // ignoring case
inline constexpr std::string_view CAP_FIG_LABEL_RE = R"(^\s*Fig(?:ure)?\.?\s+(\d+)\b)";      // ignoring case
inline constexpr std::string_view FIG_REF_RE = R"(\bFig(?:ure)?\.?\s+(\d+)\b)";              // ignoring case
inline constexpr std::string_view TAB_REF_RE = R"(\bTABLE\s+(\d+|I|II|III|IV|V|VI|VII|VIII|IX|X)\b)";
inline constexpr std::array<std::string_view, 9> SINGULAR_HEADS{
    "abstract",        "introduction", "conclusion", "conclusions", "acknowledgment",
    "acknowledgement", "appendix",     "references", "biography"};
inline constexpr std::string_view FOOTNOTES_PARTNAME = "/word/footnotes.xml";

// The word of a heading once its leading numbering ("VI.", "2", "(iv)") is gone, trimmed of spaces, full
// stops and colons; Roman numerals are taken as whole tokens, so "i. introduction" gives "introduction".
std::string heading_word(std::string_view lowered);

// The caption-position, footnote and numbered-heading steps contain their failures; others reach the caller.
IeeeObservations sample_ieee_extras(const ooxml::Document& doc);

// The two reference-order verdicts, as figure_ref_order_ok and table_ref_order_ok, that the profile keeps
// beside the observations.
core::OrderedMap<std::string, std::optional<bool>> reference_order_verdicts(const IeeeObservations& o);

// The observations and their verdicts into the profile; a failure leaves both at their defaults.
void sample_ieee(const ooxml::Document& doc, DocumentProfile& prof);

}  // namespace tess::engine::reader
