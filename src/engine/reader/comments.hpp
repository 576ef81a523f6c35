// The Word comments of a document: a school's template states part of its rules as comments anchored to the
// paragraphs they speak about. Reading them is an extra, so a missing or unreadable comments part simply
// gives no comments. Nothing here changes the document.
#pragma once

#include <libxml/tree.h>

#include <vector>

#include "engine/reader/profile.hpp"

namespace tess::ooxml {
class Document;
}

namespace tess::engine::reader {

// The document's comments in the order of the comments part, each anchored to the first body paragraph
// (w:body/w:p, as the document holds them now) that holds the start of its range.
std::vector<TemplateComment> read_template_comments(const ooxml::Document& document);

// The comments of a w:comments root element, unanchored: comments without an integer id or without text
// are left out.
std::vector<TemplateComment> collect_template_comments(const xmlNode* comments_root);

// Sets each comment's anchor to the index of the first of `body_paragraphs` (w:p elements) holding a
// w:commentRangeStart with its id; when several comments share an id, only the last of them is anchored.
void anchor_template_comments(std::vector<TemplateComment>& comments,
                              const std::vector<xmlNode*>& body_paragraphs);

}  // namespace tess::engine::reader
