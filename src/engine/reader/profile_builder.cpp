#include "engine/reader/profile_builder.hpp"

#include <exception>

#include "engine/reader/comments.hpp"
#include "engine/reader/soft_breaks.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine {

DocumentProfile read_docx_impl(ooxml::Document& doc) {
  DocumentProfile prof;

  // Everything after this sees the split paragraphs, as the fixer does, so that paragraph indices agree.
  try {
    prof.soft_break_splits = split_body_soft_breaks(doc);
  } catch (const std::exception&) {
    prof.soft_break_splits = 0;
  }
  try {
    prof.template_comments = read_template_comments(doc);
  } catch (const std::exception&) {
    prof.template_comments.clear();
  }

  // The measuring phases (page set-up, body text, references, headings, front matter, ...) follow here.
  return prof;
}

}  // namespace tess::engine
