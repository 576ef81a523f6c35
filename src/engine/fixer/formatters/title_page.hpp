// The title page and the page break after the abstract: the title's and author lines' direct formatting,
// the title page on a page of its own, its vertical layout through paragraph spacing, and the body starting
// on a new page after the abstract. The title page is the reader's (detect_title_page), so a fix changes the
// very paragraphs a check judges. No paragraph is inserted or removed and no text changes; a page break that
// the author typed into a paragraph is never touched.
#pragma once

#include <optional>

#include "core/value.hpp"
#include "engine/fixer/fix_context.hpp"
#include "engine/reader/profile.hpp"
#include "engine/targets/style_spec.hpp"
#include "engine/targets/target_profile.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::fixer {

// What a page-break step did: `changed`, the state asked for, and the index of the paragraph written.
struct NewPageResult {
  bool changed = false;
  bool new_page = false;
  std::optional<int> anchor;
  core::Value to_value() const;  // {"changed", "new_page", "anchor"}
};

// What the title-page layout step did. `want_pt`/`lines` are set when the title's space before was out of
// range, `after_pt` when its space after was, `zeroed` when the author lines are to carry no spacing.
// Said of the page break that keeps page 2 in place, in the comment and the change line.
inline constexpr std::string_view TITLE_PAGE_KEPT_TEXT = "a page break keeps the next page's text on page 2";

struct TitlePageLayoutResult {
  bool changed = false;
  std::optional<double> want_pt;
  std::optional<double> lines;
  std::optional<double> after_pt;
  bool zeroed = false;
  // The title page was ended by empty lines filling it, and a page break now starts page 2 where it started.
  bool kept_page_two = false;
  // Lines that only their cleared space kept apart now take this line spacing, so the block is not jammed.
  std::optional<double> spread_lines;
  // {"changed", "want_pt", "lines", "after_pt", "zeroed"}, and "kept_page_two" and "spread_lines" when set
  core::Value to_value() const;
};

// Writes (true) or clears with an explicit off (false) the paragraph's own page break before, unless the
// paragraph already breaks the page as wanted (with styles, a break it takes from its style chain or the
// document defaults counts, and an explicit off overrides it); true only when it wrote. Errors count as no
// change.
bool set_page_break_before(ooxml::Paragraph para, bool want, const ooxml::Styles* styles = nullptr);

// Starts the paragraph on a new page: a page break before it, unless it already breaks the page or begins
// one; the blank lines typed directly above it are taken out into `lines`. True when it changed anything.
bool start_new_page(ooxml::Paragraph para, const ooxml::Styles* styles, EmptyLinesTakenOut& lines);

// Whether a page break before the paragraph would split the first page's title page or cover: it is a line
// of that block, which surely prints on page 1.
bool would_split_first_page(const ooxml::Paragraph& para, const ooxml::Styles& styles);

// The index of the last paragraph of the title-page block (title and author lines); unset without a title
// page or when it cannot be detected.
std::optional<int> tp_block_last_index(const ooxml::Document& doc);

// Sets or clears the page break before the paragraph that follows the title-page block, with a comment.
// A break wanted goes to the first paragraph past the blank lines there, and those lines go into `lines`.
NewPageResult apply_title_page_new_page(ooxml::Document& doc, bool new_page,
                                        EmptyLinesTakenOut* lines = nullptr);

// The title's alignment, bold, size, font and spacing and the author lines' alignment and font, from the
// target and (for a built-in specification) its title-page rule; one comment on the title when anything
// changed.
TitlePageFormatResult apply_title_page_format(ooxml::Document& doc, const targets::TargetProfile& target,
                                              const targets::StyleSpec& spec);

// The title's distance below the top margin, one blank line after it and no extra spacing on the author
// lines, from the checker's title-page spacing plan; one comment when anything changed. `prof` is the
// profile of the input (null when it could not be read).
TitlePageLayoutResult apply_title_page_layout(ooxml::Document& doc, const targets::TargetProfile& target,
                                              const reader::DocumentProfile* prof,
                                              const targets::StyleSpec& spec);

// Sets or clears the page break before the paragraph that follows the abstract (its Keywords line
// included), with a comment; a break wanted takes out the blank lines above it, as the title page's does.
NewPageResult apply_text_new_page(ooxml::Document& doc, bool new_page, EmptyLinesTakenOut* lines = nullptr);

void step_title_page_new_page(FixContext& ctx);
void step_title_page_layout(FixContext& ctx);
void step_text_new_page(FixContext& ctx);
void step_title_page_format(FixContext& ctx);

}  // namespace tess::engine::fixer
