// Every real document of the shared corpus opens and walks; the broken ones fail as read errors.
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/main_part.hpp"
#include "ooxml/xml/names.hpp"
#include "support/corpus.hpp"

namespace fs = std::filesystem;
using tess::ooxml::Package;
using tess::ooxml::PackageError;

namespace {

struct CorpusFile {
  std::string path;
  std::string sanity;  // "ok", "ok-nonstandard-main-part:...", "BROKEN-not-zip"
  std::string flavour;
};

// Reads the manifest into path, sanity and flavour. A manifest that cannot be opened makes the
// first getline fail, so the result is empty and the caller can skip.
std::vector<CorpusFile> corpus() {
  std::vector<CorpusFile> files;
  const fs::path root(TESS_CORPUS_DIR);
  std::ifstream in(root / "MANIFEST.tsv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::size_t start = 0;
    // Splits on tabs and keeps empty columns: "a", tab, tab, "b" gives three fields. The last
    // field has no tab after it, which ends the loop.
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      cols.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // Column 8 is the highest one read, so a row needs nine columns; shorter rows, blank lines
    // included, are dropped.
    if (cols.size() < 9) continue;
    files.push_back({(root / cols[0]).string(), cols[6], cols[8]});
  }
  return files;
}

}  // namespace

TEST(Corpus, EveryValidFileOpensAndWalks) {
  const std::vector<CorpusFile> files = corpus();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << TESS_CORPUS_DIR;
  int opened = 0;
  for (const CorpusFile& f : files) {
    // A match at position 0 is a prefix test, so both "ok" and "ok-nonstandard-main-part:..."
    // pass.
    if (f.sanity.rfind("ok", 0) != 0) continue;
    SCOPED_TRACE(f.path);
    std::unique_ptr<Package> pkg;
    ASSERT_NO_THROW(pkg = Package::open(f.path)) << f.path;
    const auto parts = pkg->parts();
    EXPECT_FALSE(parts.empty());
    for (tess::ooxml::Part* p : parts) {
      EXPECT_EQ(p->partname().front(), '/');
      if (p->is_xml()) {
        EXPECT_NO_THROW(p->xml()) << p->partname();
      } else {
        EXPECT_EQ(p->xml(), nullptr);
      }
    }
    // A Strict file must still open and walk as a package; the refusal comes from looking up its
    // main document part.
    if (f.flavour == "Strict") {
      EXPECT_THROW(tess::ooxml::main_document_part(*pkg), PackageError);
    } else {
      tess::ooxml::Part* main = nullptr;
      ASSERT_NO_THROW(main = &tess::ooxml::main_document_part(*pkg));
      ASSERT_NE(main->root(), nullptr);
      EXPECT_STREQ(reinterpret_cast<const char*>(main->root()->name), "document");
      if (f.sanity.rfind("ok-nonstandard-main-part:", 0) == 0) {
        // The manifest gives the name without its leading slash: a suffix of "word/document2.xml"
        // expects the part "/word/document2.xml".
        EXPECT_EQ(main->partname(), "/" + f.sanity.substr(f.sanity.find(':') + 1));
      }
    }
    ++opened;
  }
  // A floor on the count, so that a manifest whose rows were mostly skipped cannot make the test
  // pass.
  EXPECT_GT(opened, 150);
}

TEST(Corpus, BrokenFilesAreReadErrors) {
  TESS_REQUIRE_CORPUS();
  int broken = 0;
  for (const CorpusFile& f : corpus()) {
    if (f.sanity.rfind("BROKEN", 0) != 0) continue;
    SCOPED_TRACE(f.path);
    try {
      Package::open(f.path);
      // Records a failure without leaving the loop, so the remaining broken files are still tried
      // and counted.
      ADD_FAILURE() << "opened a broken file";
    } catch (const PackageError& e) {
      EXPECT_NE(std::string(e.what()).find("not a zip archive"), std::string::npos) << e.what();
    }
    ++broken;
  }
  EXPECT_EQ(broken, 2);
}

TEST(Corpus, StrictPackageOpensAsPackage) {
  const std::string path = std::string(TESS_CORPUS_DIR) + "/features/pandoc/command/7691.docx";
  if (!fs::exists(path)) GTEST_SKIP();
  auto pkg = Package::open(path);
  // The Strict relationship is present and readable, so the error below comes from the main part
  // lookup and not from a package that failed to load.
  EXPECT_FALSE(pkg->rels().by_type(tess::ooxml::xml::reltype::OFFICE_DOCUMENT_STRICT).empty());
  try {
    tess::ooxml::main_document_part(*pkg);
    ADD_FAILURE() << "a Strict package has no Transitional main part";
  } catch (const PackageError& e) {
    EXPECT_NE(std::string(e.what()).find("Strict"), std::string::npos) << e.what();
  }
}
