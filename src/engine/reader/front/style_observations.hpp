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
// The first NORMALIZED_BEGINNING_CHARS characters of normalized_text(text) (all of it when shorter), folding
// no more of an ASCII text than they need: enough to tell whether a paragraph opens with a label.
inline constexpr std::size_t NORMALIZED_BEGINNING_CHARS = 64;
std::string normalized_beginning(std::string_view text);

// Whether a line of the first page reads as flush left where the MLA heading block and title are located:
// its own left alignment; or, when the line fits on one line of the first section's text width, an
// alignment inherited from its style or the document defaults (left when nothing sets one) that is left or
// justified (a justified single line prints flush left). A longer line without its own alignment is body
// text, which ends the heading block. `text_width_pt` comes from first_text_width_pt.
bool mla_reads_left(const ooxml::Document& doc, const ooxml::Paragraph& p, double text_width_pt);

// The text width of the document's first section in points (page width less the side margins); 6.5 in when
// it cannot be read.
double first_text_width_pt(const ooxml::Document& doc);

// Whether the paragraph's text fits on one line `text_width_pt` wide, at its font size (12 pt when unknown),
// East Asian wide characters a whole em and others about half of one.
bool fits_on_one_line(const ooxml::Styles& styles, const ooxml::Paragraph& p, double text_width_pt);

// The upper-left heading block of an MLA first page: the indices of the non-blank paragraphs before the MLA
// title, in order, when the title candidate (the first non-blank paragraph that does not read as flush left)
// is centred; empty otherwise, and when the candidate is the first non-blank paragraph. Failures reach the
// caller.
std::vector<int> mla_heading_block(const ooxml::Document& doc);

// The short lines above the first body paragraph of an MLA paper, in any order (name, instructor, course,
// date, title, a topic line): the indices of the non-blank paragraphs, from the first, of at most
// MLA_OPENING_LINE_MAX characters, up to the first longer one, the first heading or the first page break.
// Counted in characters, not measured, so that the fix's own font size, margins and page breaks leave the
// same lines short. Empty when the paper opens with a reference-list heading or when more than
// MLA_OPENING_LINES_MAX such lines stand together (not a heading block). Failures reach the caller.
inline constexpr std::size_t MLA_OPENING_LINES_MAX = 10;
inline constexpr std::size_t MLA_OPENING_LINE_MAX = 90;
std::vector<int> mla_opening_lines(const ooxml::Document& doc);

// A short text that names a reference list ("Works Cited", "References"): never a paper's title.
bool reference_heading_text(std::string_view text);

// Failures of the title-repeat and Author Note steps reach the caller; the heading and first-page steps keep
// what they found before a failure.
MlaApaObservations sample_mla_apa_extras(const ooxml::Document& doc);

// The first non-blank paragraph that does not read as flush left (mla_reads_left), measured. It is certain
// only when centred and set under a heading block on page 1 (one to MLA_OPENING_LINES_MAX lines above it, no
// page break before it). Failures reach the caller.
MlaTitleSample sample_mla_title(const ooxml::Document& doc);

// Copies both samples into the profile; a failure of either leaves its own fields at their defaults.
void sample_mla_apa(const ooxml::Document& doc, DocumentProfile& prof);

}  // namespace tess::engine::reader
