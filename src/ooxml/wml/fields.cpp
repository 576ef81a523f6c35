/*
 * Scans element trees for field markers. fields() keeps a stack of open complex fields, so that
 * separators, ends and instruction text go to the innermost one. paragraphs_in_spanning_fields()
 * needs only a running depth, which it carries from one paragraph to the next, so a caller must
 * pass the paragraphs in document order.
 */
#include "ooxml/wml/fields.hpp"

#include "core/unicode.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::ooxml {

std::vector<Field> fields(const xmlNode* root) {
  std::vector<Field> out;
  // Indexes are kept because push_back may reallocate out, which would leave pointers to its
  // elements dangling.
  std::vector<size_t> open;  // indexes into out of the complex fields not yet ended, innermost last
  xml::walk(root, [&](xmlNode* e) {
    if (xml::is(e, "w:fldSimple")) {
      Field f;
      f.kind = Field::Kind::Simple;
      f.instruction = xml::attr(e, "w:instr").value_or("");
      f.begin = e;
      f.end = e;
      int depth = static_cast<int>(open.size());
      // Enclosing simple fields are not on the stack, so they are counted by climbing the parents,
      // up to and including root.
      for (const xmlNode* up = e->parent; up != nullptr && up != root->parent; up = up->parent)
        if (xml::is(up, "w:fldSimple")) ++depth;
      f.depth = depth;
      out.push_back(std::move(f));
    } else if (xml::is(e, "w:fldChar")) {
      auto type = xml::attr(e, "w:fldCharType").value_or("");
      if (type == "begin") {
        Field f;
        f.kind = Field::Kind::Complex;
        f.begin = e;
        f.depth = static_cast<int>(open.size());
        out.push_back(std::move(f));
        open.push_back(out.size() - 1);
      } else if (type == "separate") {
        if (!open.empty()) out[open.back()].separate = e;
      } else if (type == "end") {
        if (!open.empty()) {
          out[open.back()].end = e;
          open.pop_back();
        }
      }
    } else if (xml::is(e, "w:instrText")) {
      // Only the instruction part counts: text after the separator is the field's result.
      if (!open.empty() && out[open.back()].separate == nullptr) out[open.back()].instruction += xml::text(e);
    }
  });
  return out;
}

std::string field_code(std::string_view instruction) {
  size_t i = 0;
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (i < instruction.size() && blank(instruction[i])) ++i;
  size_t j = i;
  while (j < instruction.size() && !blank(instruction[j])) ++j;
  return core::ascii_upper(instruction.substr(i, j - i));
}

std::unordered_set<const xmlNode*> paragraphs_in_spanning_fields(const std::vector<xmlNode*>& paragraphs) {
  std::unordered_set<const xmlNode*> out;
  int depth = 0;
  for (const xmlNode* p : paragraphs) {
    // Taken before the walk, so that a paragraph holding just the end marker counts too. With
    // begin in the first paragraph and end in the third, the first enters by its depth of 1
    // afterwards, the third by inside.
    const bool inside = depth > 0;
    xml::walk(p, [&](xmlNode* e) {
      if (!xml::is(e, "w:fldChar")) return;
      const std::string type = xml::attr(e, "w:fldCharType").value_or("");
      if (type == "begin")
        ++depth;
      else if (type == "end" && depth > 0)
        --depth;
    });
    if (inside || depth > 0) out.insert(p);
  }
  return out;
}

}  // namespace tess::ooxml
