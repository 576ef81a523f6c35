// A fixed copy prints every footnote and endnote its input prints: the program's comments must not take the
// numbers of the notes, which makes LibreOffice leave the notes' texts out of the print.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/unicode.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/xml/elements.hpp"
#include "support/corpus.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer {
namespace {

namespace fs = std::filesystem;
namespace xml = ooxml::xml;
using testing::DocxBuilder;
using testing::p;
using testing::run;

// Runs of white space as one blank, so that texts compare across line breaks.
std::string squeezed(const std::string& text) {
  std::string out;
  for (const std::string& w : core::py_split(text)) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The text LibreOffice prints for the document, as pdftotext reads its pages; empty when it cannot.
std::string printed(const std::string& docx, const testing::TempDir& dir) {
  return squeezed(testing::printed_text(docx, dir.path().string()));
}

// The text of every footnote and endnote of the package (separators left out), squeezed.
std::vector<std::string> note_texts(const std::string& docx) {
  auto pkg = ooxml::Package::open(docx);
  ooxml::Document doc(*pkg);
  std::vector<std::string> out;
  std::vector<ooxml::Part*> parts = doc.footnotes_parts();
  for (ooxml::Part* part : doc.endnotes_parts()) parts.push_back(part);
  for (ooxml::Part* part : parts) {
    for (xmlNode* note : xml::children(part->root())) {
      const std::string type = xml::attr(note, "w:type").value_or("normal");
      if (type != "normal") continue;
      const std::string text = squeezed(xml::text(note));
      if (!text.empty()) out.push_back(text);
    }
  }
  return out;
}

// Fixes `in` to APA and expects the copy to print every note text the input prints; returns how many notes
// the input printed.
int expect_notes_printed(const std::string& in, const testing::TempDir& dir) {
  const std::string out = (dir.path() / (fs::path(in).stem().string() + "_fixed.docx")).string();
  fix_docx(in, out, targets::target_from_spec("APA-Student"));
  if (!fs::exists(out)) return 0;  // nothing to fix: no copy
  const std::string before = printed(in, dir), after = printed(out, dir);
  EXPECT_FALSE(before.empty()) << in;
  int shown = 0;
  for (const std::string& note : note_texts(in)) {
    if (before.find(note) == std::string::npos) continue;
    ++shown;
    EXPECT_NE(after.find(note), std::string::npos)
        << in << ": the copy does not print the note \"" << note << "\"";
  }
  return shown;
}

const std::string BODY_TEXT =
    "This paragraph of the paper runs long enough to be taken for running text, with more words than a "
    "heading or a short label would ever hold in one line.";

std::string noted(const std::string& text, const char* kind, int id) {
  return "<w:p>" + run(text) + "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + kind +
         "Reference w:id=\"" + std::to_string(id) + "\"/></w:r></w:p>";
}

TEST(InteropPrintedNotes, TheCopyOfAPaperWithNotesAndTheProgramsCommentsPrintsEveryNote) {
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  testing::TempDir dir;
  // A single-spaced Arial paper, so that the fix changes it and writes its comments, with four footnotes and
  // two endnotes numbered from 1 as Word numbers them; the first paragraph, where the fix's summary comment
  // goes, and the last one hold notes.
  std::string body;
  std::string footnotes, endnotes;
  for (int i = 1; i <= 4; ++i) {
    body += noted(BODY_TEXT + " Footnoted " + std::to_string(i) + ".", "footnote", i);
    footnotes += testing::footnote(i, "Footnote text number " + std::to_string(i) + " of the paper.");
  }
  for (int i = 1; i <= 2; ++i) {
    body += noted(BODY_TEXT + " Endnoted " + std::to_string(i) + ".", "endnote", i);
    endnotes += testing::endnote(i, "Endnote text number " + std::to_string(i) + " of the paper.");
  }
  DocxBuilder b;
  b.body(body).footnotes(footnotes).endnotes(endnotes).doc_defaults(
      R"(<w:rPrDefault><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:sz w:val="22"/></w:rPr></w:rPrDefault>)");
  const std::string in = dir.file("notes.docx");
  b.write(in);
  EXPECT_EQ(expect_notes_printed(in, dir), 6);
  EXPECT_FALSE(testing::comments_in(dir.file("notes_fixed.docx")).empty());
}

TEST(InteropPrintedNotes, EveryCorpusPaperWithNotesPrintsThemInItsCopy) {
  TESS_REQUIRE_CORPUS();
  if (!testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  int papers = 0;
  for (const auto& e : fs::recursive_directory_iterator(TESS_CORPUS_DIR)) {
    if (e.path().extension() != ".docx") continue;
    const auto doc = testing::read_zip_entry_file(e.path(), "word/document.xml");
    if (!doc || (doc->find("w:footnoteReference") == std::string::npos &&
                 doc->find("w:endnoteReference") == std::string::npos))
      continue;
    SCOPED_TRACE(e.path().string());
    testing::TempDir dir;
    expect_notes_printed(e.path().string(), dir);
    ++papers;
  }
  EXPECT_GT(papers, 0);
}

}  // namespace
}  // namespace tess::engine::fixer
