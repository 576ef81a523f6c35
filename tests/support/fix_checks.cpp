#include "fix_checks.hpp"

#include <sys/stat.h>

#include <stdexcept>

#include "core/unicode.hpp"
#include "engine/reader/read_docx.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "docx_builder.hpp"

namespace tess::testing {

namespace xml = ooxml::xml;

FileStamp stamp(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("no file " + path.string());
  return {read_file(path), static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

namespace {

void collect(const xmlNode* n, std::vector<std::string>& out) {
  for (xmlNode* c : xml::children(n)) {
    if (xml::is(c, "w:p")) {
      for (auto& line : core::py_split(ooxml::Paragraph(c).text(), "\n")) out.push_back(line);
    } else {
      collect(c, out);
    }
  }
}

}  // namespace

std::vector<std::string> text_lines(const std::filesystem::path& docx) {
  engine::OpenedDocx opened = engine::open_docx(docx.string());
  std::vector<std::string> out;
  if (const xmlNode* body = opened.document->body()) collect(body, out);
  return out;
}

std::vector<CommentSeen> comments_in(const std::filesystem::path& docx) {
  engine::OpenedDocx opened = engine::open_docx(docx.string());
  std::vector<CommentSeen> out;
  ooxml::Part* part = opened.document->comments_part();
  if (part == nullptr || part->root() == nullptr) return out;
  for (xmlNode* c : xml::children(part->root(), "w:comment"))
    out.push_back(
        {xml::attr(c, "w:author").value_or(""), xml::attr(c, "w:initials").value_or(""), xml::text(c)});
  return out;
}

}  // namespace tess::testing
