/*
 * Reads the comments stored in a document's package and ties each to the body paragraph where its
 * range starts. The work runs in three steps: locate the root of the comments part, collect id,
 * author and text from it, then scan the body paragraphs for range starts with the same ids.
 * Missing or unreadable input shrinks the result instead of stopping the read: without a root the
 * list is empty, and without a readable body the comments come back unanchored. Collecting and
 * anchoring are separate functions that work on plain nodes, so they can run without a package.
 */
#include "engine/reader/comments.hpp"

#include <exception>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/names.hpp"
#include "ooxml/xml/parse.hpp"

namespace tess::engine::reader {

namespace x = ooxml::xml;

namespace {

// Comments and range starts both get their id here, so they are matched as integers and not as
// text. An absent attribute gives nullopt, and callers skip the element.
std::optional<std::int64_t> comment_id(const xmlNode* n) {
  const auto id = x::attr(n, "w:id");
  if (!id) return std::nullopt;
  return core::py_parse_int(*id);
}

// The comment's paragraphs (direct children only), each the concatenation of its w:t texts, stripped;
// the non-empty ones joined by single blanks.
std::string comment_text(const xmlNode* comment) {
  std::string joined;
  for (const xmlNode* p : x::children(comment, "w:p")) {
    std::string para;
    for (const xmlNode* t : x::descendants(p, "w:t")) para += x::text(t);
    // A view into `para`, so it has to be copied into `joined` before this pass of the loop ends.
    // Paragraphs reading " Use ", "" and "12 pt" give "Use 12 pt".
    const std::string_view stripped = core::py_strip(para);
    if (stripped.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += stripped;
  }
  return std::string(core::py_strip(joined));
}

// The root element of a part's tree, parsing its bytes when the package holds it only as bytes (the parsed
// copy is kept in `holder`). Any failure means there is no root.
const xmlNode* part_root(const ooxml::Part& part, ooxml::XmlDocPtr& holder) {
  return core::absorb_or("a comments part that cannot be parsed has no root", nullptr,
                         [&]() -> const xmlNode* {
                           if (part.is_xml()) return part.root();
                           // The returned root points into the tree that `holder` owns, so the
                           // caller must keep `holder` alive while it uses the node. For a part
                           // already held as XML, `holder` stays untouched.
                           holder = ooxml::parse_xml(part.blob(), part.partname());
                           return xmlDocGetRootElement(holder.get());
                         });
}

// The comments part related from the main document, else the first part of the package named
// /word/comments.xml whatever the letter case.
const xmlNode* comments_root(const ooxml::Document& document, ooxml::XmlDocPtr& holder) {
  const ooxml::Part* related = nullptr;
  if (!core::absorb("a comments part that cannot be resolved counts as absent",
                    [&] { related = &document.part().exactly_one_related(ooxml::xml::reltype::COMMENTS); })) {
    related = nullptr;
  }
  // A related part without a usable root does not end the search; control falls through to the
  // lookup by name.
  if (related != nullptr)
    if (const xmlNode* root = part_root(*related, holder)) return root;
  return core::absorb_or("a package whose parts cannot be listed has no comments part", nullptr,
                         [&]() -> const xmlNode* {
                           // The first name match decides: if that part has no root, the result is
                           // null and later parts are not tried.
                           for (const ooxml::Part* part : document.package().parts())
                             if (core::py_lower(part->partname()) == "/word/comments.xml")
                               return part_root(*part, holder);
                           return nullptr;
                         });
}

}  // namespace

// `holder` is declared here because it may own the tree that collect_template_comments walks; the
// collected comments hold their own strings and no nodes. The body is listed only when there is
// something to anchor, and if listing fails midway the partial list is dropped and all anchors
// stay unset.
std::vector<TemplateComment> read_template_comments(const ooxml::Document& document) {
  ooxml::XmlDocPtr holder;
  std::vector<TemplateComment> comments = collect_template_comments(comments_root(document, holder));
  if (comments.empty()) return comments;
  std::vector<xmlNode*> paragraphs;
  if (!core::absorb("a body that cannot be read anchors no comment", [&] {
        for (const auto& p : document.paragraphs()) paragraphs.push_back(p.element());
      })) {
    return comments;
  }
  anchor_template_comments(comments, paragraphs);
  return comments;
}

// Keeps the order of the part. A comment without a readable id or with blank text is left out,
// while a missing author becomes an empty string. Anchors start unset.
std::vector<TemplateComment> collect_template_comments(const xmlNode* comments_root) {
  std::vector<TemplateComment> out;
  if (comments_root == nullptr) return out;
  for (const xmlNode* c : x::children(comments_root, "w:comment")) {
    const auto id = comment_id(c);
    if (!id) continue;
    std::string text = comment_text(c);
    if (text.empty()) continue;
    const auto author = x::attr(c, "w:author");
    out.push_back(TemplateComment{*id, std::string(core::py_strip(author.value_or(""))), std::move(text),
                                  std::nullopt});
  }
  return out;
}

void anchor_template_comments(std::vector<TemplateComment>& comments,
                              const std::vector<xmlNode*>& body_paragraphs) {
  if (comments.empty()) return;
  // A later comment with the same id takes the id over.
  std::unordered_map<std::int64_t, std::size_t> by_id;
  // With ids 3, 5, 3 the map sends 3 to index 2 and 5 to index 1, so the comment at index 0 gets
  // no anchor.
  for (std::size_t i = 0; i < comments.size(); ++i) by_id[comments[i].id] = i;
  core::absorb("the anchors found so far stay; the rest remain unset", [&] {
    for (std::size_t index = 0; index < body_paragraphs.size(); ++index) {
      for (const xmlNode* start : x::descendants(body_paragraphs[index], "w:commentRangeStart")) {
        const auto id = comment_id(start);
        if (!id) continue;
        const auto it = by_id.find(*id);
        if (it == by_id.end()) continue;
        TemplateComment& comment = comments[it->second];
        // The anchor is the zero-based position in `body_paragraphs`, and the first start found
        // wins: starts for one id in paragraphs 4 and 9 give 4. An anchor set before the call is
        // kept too.
        if (!comment.anchor) comment.anchor = static_cast<int>(index);
      }
    }
  });
}

}  // namespace tess::engine::reader
