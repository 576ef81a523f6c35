#pragma once
// The page set-up formatters of a fix: the four page margins, the header distance, the paper size and the
// number of text columns of every section of the main document. Each compares a section's present value
// with the wanted one, writes only where they differ (lengths compared in whole twips, as written) and says
// whether it wrote anything.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/targets/target_profile.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::fixer {

// Paper name -> portrait size in twips as written. The ISO sizes are exact (A4 is 210 x 297 mm), not the
// inch values the reader matches with.
struct PaperTwips {
  std::string_view name;
  std::int64_t width;
  std::int64_t height;
};
inline constexpr PaperTwips PAPER_TWIPS[] = {
    {"Letter", 12240, 15840},
    {"A4", 11906, 16838},
    {"Legal", 12240, 20160},
    {"A5", 8391, 11906},
};
std::optional<PaperTwips> paper_twips(std::string_view name);  // exact, case-sensitive name

// The margin keys of `page` ("margin_top_in", … in inches) on every section. With `keep_front` (the target
// sets columns) the cover and front-matter pages that apply_columns leaves in their own column keep their
// margins too: narrower ones would rewrap their lines and push the last of them onto another page; so do the
// pages drawn in text boxes placed from the page's edge, whose boxes would part from what flows under them. A
// value that is no number throws core::ValueError. `kept`, when given, tells which of those pages kept
// margins other than the target's.
struct MarginsKept {
  bool cover = false;
  bool front_pages = false;
  bool drawn_pages = false;  // pages drawn in text boxes placed from the page's edge
  bool any() const { return cover || front_pages || drawn_pages; }
};
bool apply_margins(ooxml::Document& doc, const targets::PageMap& page, bool keep_front = false,
                   MarginsKept* kept = nullptr);

// "header_distance_in" of `page` as every section's w:pgMar/@w:header. A value that is no number changes
// nothing; a section that cannot be read or written is skipped.
bool apply_header_distance(ooxml::Document& doc, const targets::PageMap& page);

// target.paper_size on every section, each keeping its orientation (wider than high is landscape). A
// section within the reader's paper tolerance of the wanted size is left alone; a rewritten one loses its
// printer paper code. An unknown paper name changes nothing.
bool apply_paper_size(ooxml::Document& doc, const targets::TargetProfile& target);

// target.columns (at least 1) on every section but those of the title and author blocks when these are
// laid out in columns by their own section breaks (the sections ending before the paper's first heading,
// table or body-length paragraph, one of them more than one column wide; sections of blank lines only
// follow the target) and the first section when it holds short lines only (a cover or title page) before a
// new page and is not the body section, nor the front-matter pages after that cover (each opening a page
// with a label such as "Declaration" or "Contents", with the sections that go on from them), nor the pages
// drawn in text boxes (a section on pages of its own, short lines only, text boxes placed from the page's
// edge): w:cols/@w:num,
// and w:space 425 twips for two or more columns when the section names no gap. Every section changed is given
// a w:cols. When printed page 1 is filled with short lines only, no page break ending it, and its section
// goes on past it, no section changes.
bool apply_columns(ooxml::Document& doc, const targets::TargetProfile& target);

}  // namespace tess::engine::fixer
