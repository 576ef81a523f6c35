// The running head of a built-in style, written into the page headers of the corrected copy: for APA the
// paper's short title in capitals, a tab to a right stop at the text width and the page number, in a
// left-aligned paragraph; for MLA the author's surname, a space and the page number, flush right.
//
// Only headers that hold no text are written (for APA, a page number standing alone in one is kept and
// takes the short title before it), so a header the author filled is never overwritten and a second fix
// finds nothing to do. The parts visited are
// each section's default header (the first section's always, a later one's only when it has its own) and,
// where the section has a different first page, its first-page header; a header that no section defines is
// created for the first section. Even-page headers and footers are never touched.
#pragma once

#include <optional>
#include <string>

#include "engine/fixer/fix_context.hpp"
#include "engine/fixer/formatters/page_number.hpp"
#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/lengths.hpp"

namespace tess::engine::fixer {

// The APA short title: the title page's title, else the first non-blank body paragraph, upper-cased with
// full Unicode case mapping and its white space collapsed; longer than max_chars code points (0 or unset:
// no limit), cut back to the last space within the limit and stripped of " ,;:-–—" at both ends. "" when
// the body has no text.
std::string short_title_from_doc(const ooxml::Document& doc, std::optional<double> max_chars);

// The MLA surname from the title page's author lines: labels ("By:", "Name：") and bracketed parts dropped,
// the last word of the first line that has one (letters of any script, apostrophes and hyphens kept); a
// name of CJK ideographs whole. "" when there is no title page or no word.
std::string mla_surname_from_doc(const ooxml::Document& doc);

// What the running head's runs carry: the target's body font and size (each unset when the target leaves it
// out) and the right tab stop at the first section's text width.
using RunningHeadBand = HeaderRunFormat;

// Writes the running head into one header part that holds no text; true when it wrote. A part without a
// page number gets the head and a new number in its first paragraph; a part whose only page number stands
// alone on its line gets an APA head in front of it (a number framed on its own leaves its frame); any
// other part is left. kind "mla" gives the MLA layout, anything else the APA one. With the document's
// styles, the stops of the paragraph's style that lie before the APA right stop are cleared.
bool write_running_head_part(const ooxml::HeaderFooter& part, const std::string& text, std::string_view kind,
                             const RunningHeadBand& band, const ooxml::Styles* styles = nullptr);

struct RunningHeadResult {
  std::string running_head;  // the text written, without the tab or space after it
  std::string kind;
  core::Value to_value() const;  // {"running_head": ..., "kind": ...}
};

// The kind of running head the specification asks for: its own, "apa" when it names none.
std::string running_head_kind(const targets::StyleSpec& spec);

// The text the running head of this target would hold in this document: "" when the target names no
// built-in style with a running head or the document gives no text.
std::string running_head_text_of(const ooxml::Document& doc, const targets::TargetProfile& target,
                                 const targets::StyleSpec& spec);

// Whether some header the step visits would receive the running head of this kind (a header that does not
// exist yet counts). Reads only.
bool running_head_has_room(const ooxml::Document& doc, std::string_view kind);

// The step over the whole document; nullopt when no header was written.
std::optional<RunningHeadResult> apply_running_head(ooxml::Document& doc,
                                                    const targets::TargetProfile& target,
                                                    const targets::StyleSpec& spec);

// The fix's running-head step: when a fix action asks for "running_head", records the result under
// "running_head" when a header was written.
void step_running_head(FixContext& ctx);

}  // namespace tess::engine::fixer
