#include "engine/report/comments.hpp"

#include <ctime>
#include <set>
#include <vector>

#include "core/absorb.hpp"
#include "core/errors.hpp"
#include "core/number.hpp"
#include "core/value.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/names.hpp"

namespace tess::engine::report {

namespace xml = ooxml::xml;
using xml::qn;

namespace {

constexpr xml::QName W_COMMENT = qn("w:comment");
constexpr xml::QName W_ID = qn("w:id");
constexpr xml::QName W_AUTHOR = qn("w:author");

// The comments root of a part, refusing a part that holds no XML tree.
xmlNode* comments_root(const ooxml::Part& part) {
  xmlNode* root = part.root();
  if (root == nullptr) throw core::ValueError("the comments part " + part.partname() + " holds no XML");
  return root;
}

// The highest id of every annotation the package numbers: the comments of the part (an id that is missing or
// no integer is an error), and every w:id of the main document, its headers and footers, and its footnotes
// and endnotes (comment marks, bookmarks, notes, tracked changes). A new comment that shared its number with
// a footnote or a bookmark makes LibreOffice drop the note's text from the print, and one that shared it with
// a stray mark would adopt it.
std::optional<std::int64_t> highest_id(const ooxml::Document& document, xmlNode* comments) {
  std::optional<std::int64_t> top;
  auto take = [&](std::int64_t v) { top = top ? std::max(*top, v) : v; };
  for (xmlNode* c : xml::children(comments, W_COMMENT)) {
    std::optional<std::string> text = xml::attr(c, W_ID);
    std::optional<std::int64_t> id = text ? core::py_parse_int(*text) : std::nullopt;
    if (!id) {
      // Word numbers its comments; a new one cannot be numbered beside a comment whose number is unknown.
      const std::string what =
          text ? "its w:id " + core::py_repr_str(*text) + " is not a whole number" : "it has no w:id";
      throw core::ValueError("the document holds a comment that cannot be numbered (" + what +
                             "), so no comment can be added to it; open and save the document in Word to "
                             "repair its comments, then try again");
    }
    take(*id);
  }
  auto take_ids = [&](xmlNode* root) {
    xml::walk(root, [&](xmlNode* n) {
      // Straight over the attributes: this visits every element of the document.
      for (const xmlAttr* a = n->properties; a != nullptr; a = a->next) {
        const xmlChar* name = a->name;
        if (name[0] != 'i' || name[1] != 'd' || name[2] != 0 || a->ns == nullptr ||
            xmlStrEqual(a->ns->href, BAD_CAST xml::ns::W.data()) == 0)
          continue;
        if (auto text = xml::attr(n, W_ID))
          if (auto id = core::py_parse_int(*text)) take(*id);
        break;
      }
    });
  };
  const ooxml::Part& main = document.part();
  take_ids(main.root());
  std::vector<const ooxml::Part*> others;
  for (std::string_view type :
       {xml::reltype::HEADER, xml::reltype::FOOTER, xml::reltype::FOOTNOTES, xml::reltype::ENDNOTES})
    for (const ooxml::Part* part : main.related_by_type(type)) others.push_back(part);
  for (const ooxml::Part* part : others) {
    // A note or header part that cannot be parsed holds no ids we could collide with.
    xmlNode* root = nullptr;
    if (core::absorb("an unreadable part numbers nothing", [&] { root = part->root(); }) && root != nullptr)
      take_ids(root);
  }
  return top;
}

// The same answer as highest_id without walking the document again: once a comment has been added here,
// nothing but this writer adds comments or marks, so the comment it appended last holds the highest id for
// as long as it is still the part's last child with that id. Anything else walks.
std::optional<std::int64_t> highest_id_in_use(const ooxml::Document& document, xmlNode* comments) {
  const ooxml::Document::CommentMemo& memo = document.comment_memo();
  if (memo.comment != nullptr && comments->last == memo.comment &&
      xml::attr(memo.comment, W_ID) == std::to_string(memo.id))
    return memo.id;
  return highest_id(document, comments);
}

xmlNode* add_with_id(xmlNode* context, const xml::QName& name, const std::string& id) {
  xmlNode* n = xml::new_element(context, name);
  xml::set_attr(n, W_ID, id);
  return n;
}

// The first paragraph after `from` (document order, within the body) that shows something; with `backward`,
// the last one before it.
xmlNode* nearest_shown_paragraph(const xmlNode* from, bool backward) {
  auto step = [backward](const xmlNode* n) {
    return backward ? xml::previous_element(n) : xml::next_element(n);
  };
  auto inner = [backward](const xmlNode* n) {
    return backward ? xml::last_element_child(n) : xml::first_element_child(n);
  };
  // Tables, rows, cells and content controls are looked into; a paragraph's own text boxes are not.
  auto container = [](const xmlNode* n) {
    return xml::is(n, qn("w:tbl")) || xml::is(n, qn("w:tr")) || xml::is(n, qn("w:tc")) ||
           xml::is(n, qn("w:sdt")) || xml::is(n, qn("w:sdtContent")) || xml::is(n, qn("w:customXml"));
  };
  // The next element in that direction that is not inside n, within the body.
  auto past = [&](const xmlNode* n) -> xmlNode* {
    for (const xmlNode* up = n; up != nullptr && up->type == XML_ELEMENT_NODE && !xml::is(up, qn("w:body"));
         up = up->parent)
      if (xmlNode* s = step(up)) return s;
    return nullptr;
  };
  xmlNode* cur = past(from);
  while (cur != nullptr) {
    if (xml::is(cur, qn("w:p")) && !holds_nothing(cur)) return cur;
    xmlNode* in = container(cur) ? inner(cur) : nullptr;
    cur = in != nullptr ? in : past(cur);
  }
  return nullptr;
}

}  // namespace

namespace {

// Whether anything under `n` prints: a character other than an ASCII space, tab or line end (a non-breaking
// or wide space included), a picture, an object, an equation, a symbol, a note mark or a field. Paragraph and
// run properties hold none of these and are skipped whole; the walk stops at the first thing shown.
bool shows_something(const xmlNode* n) {
  for (const xmlNode* c = n->children; c != nullptr; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (xml::is(c, qn("w:pPr")) || xml::is(c, qn("w:rPr"))) continue;
    if (xml::is(c, qn("w:t"))) {
      for (const char ch : xml::text(c))
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') return true;
      continue;
    }
    for (const char* name : {"w:drawing", "w:pict", "w:object", "m:oMath", "m:oMathPara", "w:sym",
                             "w:footnoteReference", "w:endnoteReference", "w:fldSimple", "w:instrText"})
      if (xml::is(c, qn(name))) return true;
    if (shows_something(c)) return true;
  }
  return false;
}

}  // namespace

bool holds_nothing(const xmlNode* p) {
  return !shows_something(p);
}

std::string format_comment_date(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

ooxml::Part& comments_part(ooxml::Document& document) {
  if (ooxml::Part* existing = document.comments_part()) return *existing;
  ooxml::Package& pkg = document.package();
  // Our own empty part, never the library's comments template: a template file that is missing or that
  // holds comments must not decide what a fix writes.
  const std::string bytes =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:comments xmlns:w=\"" +
      std::string(xml::ns::W) + "\"/>";
  ooxml::Part* part = nullptr;
  try {
    part = &pkg.add_part(COMMENT_PARTNAME, COMMENT_CONTENT_TYPE, bytes);
  } catch (const core::ValueError&) {
    // Another part (or archive entry) already uses the usual name without being related as the comments.
    part = &pkg.add_part(pkg.next_partname("/word/comments%d.xml"), COMMENT_CONTENT_TYPE, bytes);
  }
  document.part().add_relationship(xml::reltype::COMMENTS, *part);
  return *part;
}

std::int64_t add_comment(ooxml::Document& document, const ooxml::Paragraph& para, std::string_view text) {
  ooxml::Part& part = comments_part(document);
  xmlNode* root = comments_root(part);
  xmlNode* p = para.element();
  if (holds_nothing(p) && (xml::first_descendant(p, qn("w:br")) != nullptr ||
                           xml::child_path(p, {qn("w:pPr"), qn("w:sectPr")}) != nullptr ||
                           xml::child_path(p, {qn("w:pPr"), qn("w:pStyle")}) != nullptr ||
                           xml::child_path(p, {qn("w:pPr"), qn("w:numPr")}) != nullptr)) {
    xmlNode* shown = nearest_shown_paragraph(p, false);
    if (shown == nullptr) shown = nearest_shown_paragraph(p, true);
    if (shown != nullptr) p = shown;
  }

  std::optional<std::int64_t> top = highest_id_in_use(document, root);
  if (top && *top == INT64_MAX) throw core::ValueError("no comment id is left above " + std::to_string(*top));
  const std::int64_t new_id = top ? *top + 1 : 0;
  xml::check_xml_text(text);
  const std::string id = std::to_string(new_id);

  xmlNode* comment = add_with_id(root, W_COMMENT, id);
  xml::set_attr(comment, W_AUTHOR, COMMENT_AUTHOR);
  xml::set_attr(comment, qn("w:date"), format_comment_date(std::chrono::system_clock::now()));
  xml::set_attr(comment, qn("w:initials"), COMMENT_INITIALS);
  xmlNode* t = xml::add_child(xml::add_child(xml::add_child(comment, qn("w:p")), qn("w:r")), qn("w:t"));
  xml::set_space_preserve(t, true);
  xml::set_text(t, text);
  xml::append_child(root, comment);
  part.mark_dirty();
  document.comment_memo() = {comment, new_id};

  // The range covers everything the paragraph already holds.
  xmlNode* start = add_with_id(p, qn("w:commentRangeStart"), id);
  if (xmlNode* ppr = xml::first_child(p, qn("w:pPr")))
    xml::insert_after(ppr, start);
  else
    xml::prepend_child(p, start);
  xmlNode* end = add_with_id(p, qn("w:commentRangeEnd"), id);
  xmlNode* run = xml::add_child(p, qn("w:r"));
  xml::append_child(run, add_with_id(p, qn("w:commentReference"), id));
  // A page break that ends the paragraph stays its last content: LibreOffice drops the break when the
  // comment mark follows it.
  xmlNode* last = nullptr;
  for (xmlNode* c = p->children; c != nullptr; c = c->next)
    if (c->type == XML_ELEMENT_NODE && c != end && c != run) last = c;
  bool trailing_break = false;
  if (last != nullptr && xml::is(last, qn("w:r")))
    for (xmlNode* br : xml::descendants(last, qn("w:br")))
      trailing_break = trailing_break || xml::attr(br, qn("w:type")) == "page";
  if (trailing_break) {
    xml::insert_before(last, end);
    xml::insert_before(last, run);
  } else {
    xml::append_child(p, end);
    xml::append_child(p, run);
  }
  document.part().mark_dirty();
  return new_id;
}

int strip_our_comments(ooxml::Document& document) {
  ooxml::Part* part = document.comments_part();
  if (part == nullptr) return 0;
  xmlNode* root = comments_root(*part);
  document.comment_memo() = {};

  std::set<std::string> ids;
  for (xmlNode* c : xml::children(root, W_COMMENT)) {
    std::optional<std::string> author = xml::attr(c, W_AUTHOR);
    std::optional<std::string> id = xml::attr(c, W_ID);
    if (author && *author == COMMENT_AUTHOR && id) ids.insert(*id);
  }
  if (ids.empty()) return 0;
  auto ours = [&](const xmlNode* n) {
    std::optional<std::string> id = xml::attr(n, W_ID);
    return id && ids.count(*id) > 0;
  };

  for (xmlNode* child : xml::children(root))
    if (ours(child)) xml::remove(child);
  part->mark_dirty();

  // Collected first, removed after the walk.
  std::vector<xmlNode*> doomed;
  xml::walk(document.part().root(), [&](xmlNode* n) {
    if ((xml::is(n, qn("w:commentRangeStart")) || xml::is(n, qn("w:commentRangeEnd"))) && ours(n)) {
      doomed.push_back(n);
    } else if (xml::is(n, qn("w:r"))) {
      xmlNode* ref = xml::first_child(n, qn("w:commentReference"));
      if (ref == nullptr || !ours(ref)) return;
      // A run that holds anything besides its properties and our references keeps that content.
      bool only_ours = true;
      std::vector<xmlNode*> refs;
      for (xmlNode* c : xml::child_items(n)) {
        if (xml::is(c, qn("w:commentReference")) && ours(c))
          refs.push_back(c);
        else if (!xml::is(c, qn("w:rPr")))
          only_ours = false;
      }
      if (only_ours)
        doomed.push_back(n);
      else
        doomed.insert(doomed.end(), refs.begin(), refs.end());
    }
  });
  // Pre-order: inner nodes come after their ancestors, so going backwards never frees a node twice.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) xml::remove(*it);
  document.part().mark_dirty();
  return static_cast<int>(ids.size());
}

}  // namespace tess::engine::report
