// Section layout: the sections of the body with the blocks each covers, the body section (the one covering
// the most blocks, so that a template's title or author section does not speak for the whole paper), and the
// margins, columns and paper size of one section. Everything here only reads. Paper descriptions for reports
// are describe_paper_size (checker/page_setup_checks.hpp); both name papers through match_paper_size.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ooxml/wml/document.hpp"
#include "ooxml/xml/names.hpp"

namespace tess::engine::reader {

// (short side, long side).
std::pair<double, double> normalize_paper_dims(double width_in, double height_in);
// The same from numeric text ("8.5"); ValueError when a text is no decimal number.
std::pair<double, double> normalize_paper_dims(std::string_view width_in, std::string_view height_in);

// The known paper within PAPER_TOL_IN on both sides, orientation ignored; nullopt when a side is unknown or
// nothing matches.
std::optional<std::string> identify_paper_size(std::optional<double> width_in,
                                               std::optional<double> height_in);

// The paper a section names through its w:pgSz (sides in inches to 3 places); nullopt when unreadable.
std::optional<std::string> section_paper_size(const ooxml::Section& sec);
// w:cols/@w:num as a whole number, at least 1; 1 when missing or unreadable.
int section_columns(const ooxml::Section& sec);

struct BodySectionEntry {
  xmlNode* sect_pr = nullptr;
  int blocks = 0;  // body paragraphs and tables since the previous section's end, this section's end included
  bool operator==(const BodySectionEntry&) const = default;
};

// The body's sections in order with their block counts; blocks after the last section end are in none.
std::vector<BodySectionEntry> body_sections(const ooxml::Document& doc);
// The section covering the most blocks (ties go to the later one); nullptr when none covers a block.
xmlNode* body_section(const ooxml::Document& doc);

// One measure in inches, 4 places: twips (a decimal number rounded to whole twips first), or a number with a
// "pt" or "in" suffix; nullopt for other units and unreadable text.
std::optional<double> twips_to_inch(std::optional<std::string_view> raw);

// The attributes of the first child `tag` of a w:sectPr, keyed by local name (a later duplicate wins); empty
// when there is no such child.
std::vector<std::pair<std::string, std::string>> sect_attr(const xmlNode* sect_pr,
                                                           const ooxml::xml::QName& tag);
// w:cols/@w:num of a w:sectPr as a whole number, at least 1.
int sect_columns(const xmlNode* sect_pr);

// A section's own page set-up: margins (top, bottom, left, right; inches, 4 places), columns and the paper
// its page size names.
struct BodySectionValues {
  std::optional<double> top, bottom, left, right;
  int columns = 1;
  std::optional<std::string> paper_size;
};

// The page set-up a w:sectPr states (the body section's, for the profile). Never fails on its attributes.
BodySectionValues body_section_values(const xmlNode* sect_pr);

}  // namespace tess::engine::reader
