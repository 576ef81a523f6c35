// Every sampler of this folder over every real document of the corpus: contained samplers never throw, and
// the others fail, if at all, only with an ordinary error that the profile builder contains.
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>

#include "engine/reader/front/boilerplate.hpp"
#include "engine/reader/front/byline.hpp"
#include "engine/reader/front/front_matter.hpp"
#include "engine/reader/front/ieee_observations.hpp"
#include "engine/reader/front/page_numbers.hpp"
#include "engine/reader/front/section_layout.hpp"
#include "engine/reader/front/style_observations.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/reader/read_docx.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {
namespace {

// Runs every sampler; returns the names of those that failed.
std::vector<std::string> sample_all(const ooxml::Document& doc, DocumentProfile& prof) {
  std::vector<std::string> failed;
  // Records a failure under the sampler's name and lets the next one run. Only exceptions derived
  // from std::exception are caught; anything else leaves the function.
  auto guarded = [&](const char* name, auto&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      failed.push_back(std::string(name) + ": " + e.what());
    }
  };
  // Failures of these samplers go straight to the test framework and are not in the returned list,
  // so an empty list alone does not mean that all of them passed.
  EXPECT_NO_THROW(sample_page_numbers(doc, prof));
  EXPECT_NO_THROW(prof.title_page = sample_title_page(doc));
  EXPECT_NO_THROW(sample_mla_apa(doc, prof));
  EXPECT_NO_THROW(sample_ieee(doc, prof));
  // The results are discarded, as only an exception would matter here.
  EXPECT_NO_THROW(for (const auto& sec
                       : doc.sections()) {
    (void)section_paper_size(sec);
    (void)section_columns(sec);
  });
  EXPECT_NO_THROW((void)body_section(doc));
  guarded("detect_title_page", [&] { (void)detect_title_page(doc); });
  guarded("doc_title_index", [&] { (void)doc_title_index(doc); });
  guarded("find_abstract_section", [&] { (void)find_abstract_section(doc.styles(), doc.paragraphs()); });
  guarded("scan_front_matter", [&] { (void)scan_front_matter(doc.styles(), doc.paragraphs()); });
  guarded("sample_byline", [&] { (void)sample_byline(doc); });
  guarded("sample_template_boilerplate", [&] { (void)sample_template_boilerplate(doc); });
  guarded("sample_text_style_notes", [&] { (void)sample_text_style_notes(doc); });
  return failed;
}

TEST(CorpusFrontMatter, EveryDocumentIsSampled) {
  const std::filesystem::path root(TESS_CORPUS_DIR);
  if (!std::filesystem::exists(root)) GTEST_SKIP() << "no corpus";
  int documents = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".docx") continue;
    // Declared outside the try block so that the document is still alive when it is sampled below.
    OpenedDocx opened;
    try {
      opened = open_docx(entry.path().string());
    } catch (const DocxReadError&) {
      continue;  // unreadable packages are the loader's business
    }
    // Counted only after a successful open, so skipped packages do not help to reach the minimum
    // below.
    ++documents;
    // A fresh profile for each document keeps one file's findings out of the next.
    DocumentProfile prof;
    // ADD_FAILURE does not stop the test, so one run lists the failures of all documents.
    for (const std::string& f : sample_all(*opened.document, prof)) ADD_FAILURE() << entry.path() << " " << f;
  }
  // Without this floor an empty or mostly unreadable corpus would pass without testing anything.
  EXPECT_GT(documents, 100);
}

TEST(CorpusFrontMatter, StrictDocumentReadsLikeTransitional) {
  const std::filesystem::path path =
      std::filesystem::path(TESS_CORPUS_DIR) / "features/pandoc/command/7691.docx";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus file missing";
  OpenedDocx opened = open_docx(path.string());
  const ooxml::Document& doc = *opened.document;
  // Fatal on purpose: the checks below assume that a section was found, and at(0) would throw
  // without one.
  ASSERT_EQ(body_sections(doc).size(), 1u);
  EXPECT_NE(body_section(doc), nullptr);
  EXPECT_TRUE(section_paper_size(doc.sections().at(0)).has_value());
  DocumentProfile prof;
  // This call also fills prof.title_page, so it must come before the check of the title page. An
  // untouched profile would tell nothing about the document.
  EXPECT_TRUE(sample_all(doc, prof).empty());
  EXPECT_FALSE(prof.title_page.title_page_detected);
}

}  // namespace
}  // namespace tess::engine::reader
