#pragma once
// Office Math (OMML) inside paragraphs: display equations (m:oMathPara), inline ones (m:oMath), math runs.
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess::ooxml {

// The direct m:oMathPara children of a paragraph (display equations).
std::vector<xmlNode*> math_paragraphs(const xmlNode* p);
// The direct m:oMath children of a paragraph (inline equations).
std::vector<xmlNode*> inline_maths(const xmlNode* p);
// m:oMathParaPr/m:jc/@m:val of a display equation, as written.
std::optional<std::string> math_justification(const xmlNode* omath_para);
// Writes m:jc (creating m:oMathParaPr as the first child and m:jc as its first child when absent).
void set_math_justification(xmlNode* omath_para, std::string_view value);
// Every m:r at any depth, in document order.
std::vector<xmlNode*> math_runs(const xmlNode* root);
// The Word run properties of a math run (m:r/w:rPr), or null.
xmlNode* math_run_word_properties(const xmlNode* math_run);
// The same, created after m:rPr (first when there is none).
xmlNode* get_or_add_math_run_word_properties(xmlNode* math_run);

}  // namespace tess::ooxml
