/*
 * Counts notes by going from the main document part to its one related notes part, then over the
 * root's element children, keeping the untyped ones with a positive id. Each stage that can fail
 * is guarded separately: before the loop a failure gives 0, inside it the running count stands.
 */
#include "engine/reader/blocks/notes.hpp"

#include <exception>

#include "core/absorb.hpp"
#include "core/number.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::engine::reader {

namespace xml = ooxml::xml;

int count_note_entries(const ooxml::Document& doc, std::string_view tag) {
  const bool foot = tag == "w:footnote";
  const ooxml::Part* part = nullptr;
  const bool related = core::absorb("notes that cannot be related count as none", [&] {
    auto parts = doc.part().related_by_type(foot ? xml::reltype::FOOTNOTES : xml::reltype::ENDNOTES);
    if (parts.size() == 1) part = parts.front();
  });
  if (!related || part == nullptr) return 0;
  const xmlNode* root = nullptr;
  if (!core::absorb("a notes part that cannot be parsed holds no notes", [&] { root = part->root(); })) {
    return 0;
  }
  if (root == nullptr) return 0;
  const xml::QName entry = foot ? xml::QName("w:footnote") : xml::QName("w:endnote");
  int count = 0;
  core::absorb("the notes counted before an unreadable one stand", [&] {
    for (const xmlNode* c = xml::first_element_child(root); c != nullptr; c = xml::next_element(c)) {
      if (!xml::is(c, entry)) continue;
      if (!xml::attr(c, "w:type").value_or("").empty()) continue;
      // A missing or non-integer id becomes 0 and is left out by the test below, like "0" and "-1"
      // themselves.
      std::int64_t id = core::py_parse_int(xml::attr(c, "w:id").value_or("")).value_or(0);
      if (id > 0) ++count;
    }
  });
  return count;
}

NoteCounts sample_notes(const ooxml::Document& doc) {
  return NoteCounts{count_note_entries(doc, "w:footnote"), count_note_entries(doc, "w:endnote")};
}

}  // namespace tess::engine::reader
