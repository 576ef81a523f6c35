#pragma once
// Fields inside a paragraph (or any element): simple fields (w:fldSimple) and complex fields (w:fldChar
// begin / w:instrText / separate / end), with their instruction text.
#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tess::ooxml {

struct Field {
  enum class Kind { Simple, Complex };
  Kind kind = Kind::Simple;
  // The instruction: w:fldSimple/@w:instr, or the w:instrText of the field (not of nested fields) joined.
  std::string instruction;
  xmlNode* begin = nullptr;     // the w:fldSimple, or the begin w:fldChar
  xmlNode* separate = nullptr;  // the separate w:fldChar (complex fields that have one)
  xmlNode* end = nullptr;       // the end w:fldChar; null for a complex field left open
  int depth = 0;                // 0 for an outermost field
};

// Every field below root (root included), in the document order of their beginnings. Unbalanced markers are
// tolerated: an end without a begin is ignored, and fields still open at the end are listed without an end.
std::vector<Field> fields(const xmlNode* root);

// The first word of an instruction, upper-cased ASCII ("page \* MERGEFORMAT" -> "PAGE"); empty when blank.
std::string field_code(std::string_view instruction);

// Of the given paragraphs (in document order), those that lie in a complex field spanning paragraphs: a
// contents list, a citation manager's bibliography, an index. The field owns their text; a field that opens
// and closes inside one paragraph (a citation, a page reference) marks nothing.
std::unordered_set<const xmlNode*> paragraphs_in_spanning_fields(const std::vector<xmlNode*>& paragraphs);

}  // namespace tess::ooxml
