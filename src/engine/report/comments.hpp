// The program's own Word comments: written into the document a fix produces, one per changed block and a
// summary, and removed again at the start of the next fix, recognised by their author alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "ooxml/wml/document.hpp"
#include "ooxml/wml/paragraph.hpp"

namespace tess::engine::report {

inline constexpr std::string_view COMMENT_AUTHOR = "Tessaline Pro";
inline constexpr std::string_view COMMENT_INITIALS = "KZV";
inline constexpr std::string_view COMMENT_CONTENT_TYPE =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml";
inline constexpr std::string_view COMMENT_PARTNAME = "/word/comments.xml";

// The comments part the main document relates (the first when several), created when there is none under
// a part name no other part uses. Its root is w:comments.
ooxml::Part& comments_part(ooxml::Document& document);

// True when the paragraph shows nothing: no word, picture, object, equation, symbol or note mark. Such a
// paragraph may still hold a page or section break.
bool holds_nothing(const xmlNode* p);

// Attaches one comment by COMMENT_AUTHOR holding `text` (one paragraph, one run, line feeds kept) to the
// whole of `para`, a paragraph of the main document part, and returns its id: one more than every comment id
// of the comments part and every comment mark in the main document (0 when there is none). A paragraph that
// holds nothing but a break, a style or numbering passes the comment to the next paragraph that shows
// something (the one before when none follows): LibreOffice numbers an empty numbered heading that carries a
// comment and drops the page break of a break-only one. A bare empty line keeps it, as moving it would
// change the print. Throws core::ValueError, before anything changes, when an existing comment's id is
// missing or no integer and when `text` holds characters XML cannot carry.
std::int64_t add_comment(ooxml::Document& document, const ooxml::Paragraph& para, std::string_view text);

// Removes every comment by COMMENT_AUTHOR (exact, case-sensitive) with its range marks and reference runs in
// the main document; a run that also holds other content keeps it and loses only the reference. Comments of
// other authors and their marks stay; the comments part stays, even when empty. Returns the number of
// distinct ids removed; 0 without a comments part (none is created).
int strip_our_comments(ooxml::Document& document);

// A comment date: UTC to the second, "2025-03-01T14:05:09Z".
std::string format_comment_date(std::chrono::system_clock::time_point when);

}  // namespace tess::engine::report
