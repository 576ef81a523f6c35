/*
 * Reads finished .docx files back for comparison and builds two documents for such tests to start
 * from. The text and comment readers open the package with the engine's own reader and copy
 * strings out of its XML tree, so their results outlive the opened document. The builders assemble
 * WordprocessingML from the fragment helpers: one returns a body fragment, the other writes a
 * whole package to disk.
 */
#include "fix_checks.hpp"

#include <sys/stat.h>

#include <stdexcept>

#include "core/regex.hpp"
#include "core/unicode.hpp"
#include "docx_builder.hpp"
#include "engine/reader/read_docx.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"

namespace tess::testing {

namespace xml = ooxml::xml;

FileStamp stamp(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("no file " + path.string());
  // Seconds are widened before scaling, so the product is computed in 64 bits: 2 s and 5 ns give
  // 2000000005.
  return {read_file(path), static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

namespace {

// Recurses through everything except w:p, which is how paragraphs in table cells are reached in
// document order. It stops at a paragraph and takes its text whole.
void collect(const xmlNode* n, bool without_marks, std::vector<std::string>& out) {
  // Bare digits count as a mark only when a dot or closing bracket follows: "3. Roe" becomes
  // "Roe", while "2020 was" stays whole.
  static const core::Regex mark(R"(^\s*(?:\[\s*\d+\s*\]|\(\s*\d+\s*\)|\d+\s*[.)])\s*)");
  for (xmlNode* c : xml::children(n)) {
    if (xml::is(c, "w:p")) {
      for (auto& line : core::py_split(ooxml::Paragraph(c).text(), "\n"))
        out.push_back(without_marks ? mark.sub("", line, 1) : line);
    } else {
      collect(c, without_marks, out);
    }
  }
}

}  // namespace

std::vector<std::string> text_lines(const std::filesystem::path& docx, bool without_number_marks) {
  engine::reader::OpenedDocx opened = engine::reader::open_docx(docx.string());
  std::vector<std::string> out;
  if (const xmlNode* body = opened.document->body()) collect(body, without_number_marks, out);
  return out;
}

std::vector<CommentSeen> comments_in(const std::filesystem::path& docx) {
  engine::reader::OpenedDocx opened = engine::reader::open_docx(docx.string());
  std::vector<CommentSeen> out;
  ooxml::Part* part = opened.document->comments_part();
  if (part == nullptr || part->root() == nullptr) return out;
  // A missing author or initials attribute reads as an empty string, just like one that is present
  // but empty.
  for (xmlNode* c : xml::children(part->root(), "w:comment"))
    out.push_back(
        {xml::attr(c, "w:author").value_or(""), xml::attr(c, "w:initials").value_or(""), xml::text(c)});
  return out;
}

std::string deviating_apa_body() {
  // w:sz counts half-points, so 22 is 11 pt, against the 12 pt of basic_styles().
  const std::string rpr = "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"22\"/>";
  return p("A Study of Things", "<w:jc w:val=\"center\"/>", "<w:b/>") + "<w:p><w:r><w:rPr>" + rpr +
         "</w:rPr><w:t>Jane Doe</w:t><w:br/><w:t>Some University</w:t></w:r></w:p>" +
         heading(1, "Introduction") +
         p("The first body paragraph says what the paper is about and why it matters to anyone.",
           "<w:spacing w:line=\"240\" w:lineRule=\"auto\"/>", rpr) +
         p("A second body paragraph goes on with more words of the body text.",
           "<w:spacing w:line=\"240\" w:lineRule=\"auto\"/>", rpr) +
         heading(1, "References") + p("Doe, J. (2020). A title of a work. Journal of Things, 1(2), 3-4.") +
         p("Roe, R. (2019). Another title. Publisher.");
}

// Page measures are twentieths of a point: 11906 by 16838 is 210 by 297 mm, and 1440 is one inch.
// Automatic line spacing counts 240ths of a line, so 360 gives 1.5.
void write_a4_school_template(const std::filesystem::path& path) {
  DocxBuilder b;
  b.styles(basic_styles())
      .body(p("School body text, justified.",
              R"(<w:spacing w:line="360" w:lineRule="auto"/><w:jc w:val="both"/>)"))
      .sect_pr(
          R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="851" w:footer="992" w:gutter="0"/>)");
  b.write(path.string());
}

}  // namespace tess::testing
