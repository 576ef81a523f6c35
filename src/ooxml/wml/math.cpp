/*
 * Small queries and edits on the equation elements of a paragraph. The display and inline lists
 * look at direct children only, so an m:oMath inside an m:oMathPara is not listed as inline, while
 * math_runs() searches the whole subtree.
 */
#include "ooxml/wml/math.hpp"

#include "ooxml/xml/elements.hpp"
#include "ooxml/xml/order.hpp"

namespace tess::ooxml {

std::vector<xmlNode*> math_paragraphs(const xmlNode* p) {
  return xml::children(p, "m:oMathPara");
}
std::vector<xmlNode*> inline_maths(const xmlNode* p) {
  return xml::children(p, "m:oMath");
}

std::optional<std::string> math_justification(const xmlNode* omath_para) {
  xmlNode* jc = xml::child_path(omath_para, {"m:oMathParaPr", "m:jc"});
  // A missing m:jc and an m:jc without m:val both read as nullopt.
  if (jc == nullptr) return std::nullopt;
  return xml::attr(jc, "m:val");
}

void set_math_justification(xmlNode* omath_para, std::string_view value) {
  xmlNode* pr = xml::get_or_add(omath_para, "m:oMathParaPr");
  xmlNode* jc = xml::get_or_add(pr, "m:jc");
  xml::set_attr(jc, "m:val", value);
}

std::vector<xmlNode*> math_runs(const xmlNode* root) {
  return xml::descendants(root, "m:r");
}

xmlNode* math_run_word_properties(const xmlNode* math_run) {
  return xml::first_child(math_run, "w:rPr");
}

xmlNode* get_or_add_math_run_word_properties(xmlNode* math_run) {
  return xml::get_or_add(math_run, "w:rPr");
}

}  // namespace tess::ooxml
