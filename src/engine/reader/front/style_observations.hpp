// Observations for the conventions of particular styles that no other sampler measures. MLA and APA: the
// title repeated at the start of the text, numbered headings, the Author Note and its superscript markers,
// the left-aligned heading block of an MLA first page, and the MLA title after it. Read only; the checks
// report them, and only a title located with certainty is offered for correction.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reader/profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {

inline constexpr std::string_view NUMBERED_HEADING_RE =
    R"(^\s*(?:\d+(?:\.\d+)*[.)]?|[IVXLCDM]+[.)]?|[A-Z][.)])\s+\S)";

// Text stripped, lower-cased, runs of white space as one space.
std::string normalized_text(std::string_view text);

// Failures of the title-repeat and Author Note steps reach the caller; the heading and first-page steps keep
// what they found before a failure.
MlaApaObservations sample_mla_apa_extras(const ooxml::Document& doc);

// The first non-blank paragraph without its own left alignment, measured. Failures reach the caller.
MlaTitleSample sample_mla_title(const ooxml::Document& doc);

// Copies both samples into the profile; a failure of either leaves its own fields at their defaults.
void sample_mla_apa(const ooxml::Document& doc, DocumentProfile& prof);

}  // namespace tess::engine::reader
