/*
 * Tests reading a Word document from the file on disk to the finished profile, and the exact
 * messages given when that fails. Small packages are built in a temporary directory, damaged or
 * varied in one respect, and passed to `read_docx`. Expected reasons come from opening the same
 * package directly with the object model, so the tests check how errors are wrapped and not the
 * wording below. Other tests take the path in steps, `open_docx`, then the soft break split, then
 * the comments, because comment anchors count paragraphs after the split. The last test runs over
 * the whole corpus.
 */
#include "engine/reader/read_docx.hpp"
#include "tess_build_paths.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/errors.hpp"
#include "engine/reader/blocks/soft_breaks.hpp"
#include "engine/reader/comments.hpp"
#include "engine/reader/strict.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "support/corpus.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::reader {
namespace {

using testing::DocxBuilder;
namespace fs = std::filesystem;

// An open failure reads as prefix, reason, suffix. The texts are repeated here and not taken from
// the reader, so a change of wording there has to be made here as well.
constexpr std::string_view kReadPrefix = "Cannot read the Word document: ";
constexpr std::string_view kReadSuffix = " (make sure it is a .docx file, not corrupted, and not encrypted)";
constexpr std::string_view kCommentsType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml";

std::string write(const DocxBuilder& b, const std::string& name) {
  const std::string path = testing::test_temp_dir().file(name);
  b.write(path);
  return path;
}

// The reason the object model gives for refusing a package (file or bytes).
std::string open_failure(const std::string& path_or_bytes, bool in_memory = false) {
  // Covers both steps that can refuse a package: opening the archive, and building the document on
  // top of it. With `in_memory` set, the string holds the package's bytes and not a path.
  // `<opened>` stands for success, so callers must rule it out before using the result as a
  // reason.
  try {
    auto package =
        in_memory ? ooxml::Package::open_memory(path_or_bytes) : ooxml::Package::open(path_or_bytes);
    ooxml::Document doc(*package);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<opened>";
}

// Returns the message of the expected error type. Success gives `<read>`; so does a foreign
// exception, after it has been recorded as a failure, and a comparison with a real message then
// fails too. A null `builder` selects the overload that measures the document the standard way.
std::string read_error(const std::string& path, const ProfileBuilder* builder = nullptr) {
  try {
    if (builder)
      read_docx(path, *builder);
    else
      read_docx(path);
  } catch (const DocxReadError& e) {
    // This handler has to come before the general one, as handlers are tried in order and the
    // wider one would otherwise take the read errors too.
    EXPECT_STREQ(e.kind(), "DocxReadError");
    return e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not a DocxReadError: " << e.what();
  }
  return "<read>";
}

// Goes through eleven inputs that fail for different reasons: a missing file, a directory, content
// that is no archive, template and macro content types, a missing main part, and main parts that
// cannot be parsed or unpacked as declared. In each case the user must see the object model's own
// reason inside the fixed message.
TEST(ReadDocx, PackagesThatCannotBeOpenedGiveTheFirstReason) {
  const std::string text_file = testing::test_temp_dir().file("notes.docx");
  testing::write_file(text_file, "just some text");
  DocxBuilder dotx;
  dotx.body(testing::p("x"))
      .document_content_type(
          "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
  DocxBuilder docm;
  docm.body(testing::p("x")).document_content_type("application/vnd.ms-word.document.macroEnabled.main+xml");
  DocxBuilder no_main;
  no_main.body(testing::p("x")).omit("word/document.xml");
  DocxBuilder doctype;  // an entity bomb must not even be parsed
  doctype.document(R"(<?xml version="1.0"?><!DOCTYPE w:document [<!ENTITY a "aaaaaaaaaa">]>)"
                   R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                   R"(<w:body><w:p><w:r><w:t>&a;</w:t></w:r></w:p></w:body></w:document>)");

  DocxBuilder deep;  // nesting past the parser's depth limit
  std::string nested;
  // Each round opens two elements, so the innermost one sits 2200 levels below the body. The
  // second loop closes them all, which keeps the XML well formed, so depth is the only thing wrong
  // with it.
  for (int i = 0; i < 1100; ++i) nested += "<w:sdt><w:sdtContent>";
  for (int i = 0; i < 1100; ++i) nested += "</w:sdtContent></w:sdt>";
  deep.body(nested);
  // An entry whose inflated size is far beyond what its header declares.
  const std::string lying = testing::test_temp_dir().file("lying.docx");
  {
    // Starts from a good package and copies its entries under the same names, then falsifies one
    // number: the main part claims 10 bytes. Nothing else differs from a file that opens.
    const std::string good = DocxBuilder().body(testing::p("x")).bytes();
    std::vector<testing::HandZipEntry> entries;
    for (const auto& name : testing::zip_entry_names(good))
      entries.push_back({name, *testing::read_zip_entry(good, name), std::nullopt});
    for (auto& e : entries)
      if (e.name == "word/document.xml") e.declared_size = 10;
    testing::write_file(lying, testing::hand_zip(entries));
  }

  const std::vector<std::string> paths = {
      testing::test_temp_dir().file("missing.docx"),
      std::string(TESS_CORPUS_DIR) + "/broken/apa-template-1byte.docx",
      std::string(TESS_CORPUS_DIR) + "/broken/git-lfs-pointer-named-docx.docx",
      text_file,
      testing::test_temp_dir().path().string(),
      write(dotx, "template.dotx"),
      write(docm, "macros.docm"),
      write(no_main, "no-main.docx"),
      write(doctype, "doctype.docx"),
      write(deep, "deep.docx"),
      lying,
  };
  for (const auto& path : paths) {
    // The assert guards the sentinel: if a package did open, `<opened>` would otherwise be built
    // into the expected message.
    const std::string reason = open_failure(path);
    ASSERT_NE(reason, "<opened>") << path;
    EXPECT_EQ(read_error(path), std::string(kReadPrefix) + reason + std::string(kReadSuffix)) << path;
  }
}

// A Strict package gets a second attempt on its rewritten copy. Here the copy fails too, because
// the template content type survives the rewrite, and the message must then carry the reason from
// the second attempt.
TEST(ReadDocx, StrictPackageThatStillFailsGivesTheSecondReason) {
  DocxBuilder b;
  b.strict()
      .body(testing::p("x"))
      .document_content_type(
          "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
  const std::string path = write(b, "strict-template.docx");
  const std::string first = open_failure(path);
  const std::string second = open_failure(*normalize_strict_ooxml(path), true);
  // If both attempts gave the same text, the last check could not tell which one was reported.
  ASSERT_NE(first, second);
  EXPECT_EQ(read_error(path), std::string(kReadPrefix) + second + std::string(kReadSuffix));
}

TEST(ReadDocx, CauseIsNestedInTheReadError) {
  try {
    read_docx(testing::test_temp_dir().file("missing.docx"));
    FAIL();
  } catch (const DocxReadError& e) {
    // `rethrow_if_nested` does nothing when no cause is attached, and `EXPECT_THROW` then fails.
    // The error must be caught by reference, since a copy would lose the part of the object that
    // holds the cause.
    EXPECT_THROW(std::rethrow_if_nested(e), ooxml::PackageError);
  }
}

// Once a package is open, an exception from the profile builder gets the other message, "Cannot
// parse", with the builder's text in the middle. A `DocxReadError` is the exception and is not
// wrapped a second time.
TEST(ReadDocx, MeasuringFailuresBecomeParseErrors) {
  DocxBuilder b;
  b.body(testing::p("x"));
  const std::string path = write(b, "plain.docx");

  // The return type has to be spelled out: a lambda that only throws would be deduced as returning
  // void and would not fit `ProfileBuilder`.
  const ProfileBuilder fails = [](ooxml::Document&) -> DocumentProfile { throw core::ValueError("boom"); };
  EXPECT_EQ(read_error(path, &fails),
            "Cannot parse the Word document content: boom (the document may be protected or structurally "
            "corrupted)");
  // An empty reason is not trimmed away.
  const ProfileBuilder silent = [](ooxml::Document&) -> DocumentProfile { throw core::KeyError(""); };
  EXPECT_EQ(
      read_error(path, &silent),
      "Cannot parse the Word document content:  (the document may be protected or structurally corrupted)");
  // The builder's own read error passes unchanged.
  const ProfileBuilder refuses = [](ooxml::Document&) -> DocumentProfile {
    throw DocxReadError("as it was");
  };
  EXPECT_EQ(read_error(path, &refuses), "as it was");
}

// A document with soft breaks, a table cell with a break, and comments anchored after the splits.
DocxBuilder sample_document() {
  // Three body paragraphs and a table. The first paragraph splits at `w:br` and the last at
  // `w:cr`, which gives five. Comment 1 surrounds "Body"; comment 2 has no range in the body, so
  // it ends up without an anchor.
  DocxBuilder b;
  b.styles(testing::basic_styles())
      .body(R"(<w:p><w:r><w:t>Introduction</w:t><w:br/><w:t>First line of text.</w:t></w:r></w:p>)")
      .body(testing::table({{"cell"}}))
      .body(
          R"(<w:p><w:commentRangeStart w:id="1"/><w:r><w:t>Body</w:t></w:r><w:commentRangeEnd w:id="1"/></w:p>)")
      .body(R"(<w:p><w:r><w:t>Smith, J. (2020).</w:t><w:cr/><w:t>Jones, K. (2021).</w:t><w:br/></w:r></w:p>)")
      .comments(testing::comment(1, "School", "Body text: 12 pt") +
                testing::comment(2, "School", "Unanchored"));
  return b;
}

TEST(ReadDocx, BuilderSplitsSoftBreaksAndReadsComments) {
  const std::string path = write(sample_document(), "sample.docx");
  const std::string before = testing::read_file(path);
  const DocumentProfile prof = read_docx(path);
  // The break that ends the last paragraph has nothing after it: it makes no paragraph.
  EXPECT_EQ(prof.soft_break_splits, 2);
  // The anchor is a zero-based paragraph index taken after the split: "Introduction" is 0, "First
  // line of text." is 1 and "Body" is 2. Counted before the split it would be 1. The table cell
  // does not count.
  const std::vector<TemplateComment> expected = {{1, "School", "Body text: 12 pt", 2},
                                                 {2, "School", "Unanchored", std::nullopt}};
  EXPECT_EQ(prof.template_comments, expected);
  // Reading never writes the file.
  EXPECT_EQ(testing::read_file(path), before);
}

TEST(ReadDocx, StrictPackageReadsLikeItsTransitionalTwin) {
  DocxBuilder strict = sample_document();
  strict.strict();
  const std::string strict_path = write(strict, "sample-strict.docx");
  ASSERT_NE(open_failure(strict_path), "<opened>");  // only the rewritten copy opens
  const std::string before = testing::read_file(strict_path);
  // Comparing the complete reports means that any field the rewrite disturbs will show up, not
  // just the text.
  EXPECT_EQ(read_docx(strict_path).to_json(),
            read_docx(write(sample_document(), "sample-twin.docx")).to_json());
  EXPECT_EQ(testing::read_file(strict_path), before);

  // The rewritten document is read in Transitional terms.
  OpenedDocx opened = open_docx(strict_path);
  const auto paragraphs = opened.document->paragraphs();
  ASSERT_EQ(paragraphs.size(), 3u);
  // The break is still a newline inside one paragraph, and the count is three and not five:
  // `open_docx` alone does not split anything.
  EXPECT_EQ(paragraphs[0].text(), "Introduction\nFirst line of text.");
}

// Splitting changes the document in memory and has to flag the part as changed. A second call
// finds nothing left to do, so the break at the very end is not counted on either run.
TEST(ReadDocx, BodySplitMarksTheDocumentChangedAndRunsOnce) {
  OpenedDocx opened = open_docx(write(sample_document(), "split.docx"));
  ooxml::Document& doc = *opened.document;
  EXPECT_FALSE(doc.part().dirty());
  EXPECT_EQ(split_body_soft_breaks(doc), 2);
  EXPECT_TRUE(doc.part().dirty());
  EXPECT_EQ(doc.paragraphs().size(), 5u);
  EXPECT_EQ(split_body_soft_breaks(doc), 0);
  // The saved copy holds the split paragraphs; the whole document still reads.
  const std::string saved = opened.package->save_to_memory();
  // `again` has to stay alive for as long as a document is built on it, so it is a named variable
  // and not a temporary.
  auto again = ooxml::Package::open_memory(saved);
  EXPECT_EQ(ooxml::Document(*again).paragraphs().size(), 5u);
}

// Each case builds one package and states the comments expected from it. Missing, blank and
// malformed comments all give an empty list and no error.
TEST(TemplateComments, FoundThroughTheRelationshipOrByName) {
  const std::string comments =
      "<w:comments xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
      testing::comment(4, "A", "Found by name") + "</w:comments>";
  struct Case {
    const char* name;
    DocxBuilder builder;
    std::vector<TemplateComment> expected;
  };
  std::vector<Case> cases;
  {
    DocxBuilder b;
    b.body(testing::p("x"));
    cases.push_back({"no comments part", b, {}});
  }
  {
    DocxBuilder b;
    b.body(testing::p("x")).comments(testing::comment(1, "A", " ") + testing::comment(2, "A", ""));
    cases.push_back({"only blank comments", b, {}});
  }
  {
    // Name and relationship type are both unusual here: the type is unrelated to comments, and the
    // part name is in capitals. The comment must still be found, which shows that the name is
    // compared without regard to case.
    DocxBuilder b;
    b.body(testing::p("x"))
        .part("WORD/COMMENTS.XML", std::string(kCommentsType), comments,
              "http://example.com/relationships/other");
    cases.push_back(
        {"another relationship, found by its name", b, {{4, "A", "Found by name", std::nullopt}}});
  }
  {
    DocxBuilder b;
    b.body(testing::p("x")).part("word/notes.xml", std::string(kCommentsType), "<w:comments", "comments");
    cases.push_back({"related part that is not XML", b, {}});
  }
  for (auto& c : cases) {
    const std::string path = write(c.builder, "comments.docx");
    if (open_failure(path) != "<opened>") {
      // A package that refuses a malformed part at open is a read error instead; that is fine too.
      EXPECT_TRUE(c.expected.empty()) << c.name;
      continue;
    }
    OpenedDocx opened = open_docx(path);
    EXPECT_EQ(read_template_comments(*opened.document), c.expected) << c.name;
  }
}

// Every package of the corpus is read; the two that are no ZIP archive fail with the read message.
TEST(ReadDocx, CorpusFilesReadOrFailWithTheReadMessage) {
  TESS_REQUIRE_CORPUS();
  int read = 0;
  for (const auto& entry : fs::recursive_directory_iterator(TESS_CORPUS_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".docx") continue;
    const std::string path = entry.path().string();
    // Here only the prefix is compared, since the reason in the middle differs from file to file.
    if (path.find("/broken/") != std::string::npos) {
      EXPECT_TRUE(read_error(path).starts_with(kReadPrefix)) << path;
      continue;
    }
    // Catching inside the loop records the path and goes on, so one run lists all corpus files
    // that fail.
    try {
      read_docx(path);
      ++read;
    } catch (const std::exception& e) {
      ADD_FAILURE() << path << ": " << e.what();
    }
  }
  // A lower bound and not an exact count: new corpus files do not break it, but a loop that
  // silently found too few files would.
  EXPECT_GE(read, 180);

  OpenedDocx strict = open_docx(std::string(TESS_CORPUS_DIR) + "/features/pandoc/command/7691.docx");
  ASSERT_FALSE(strict.document->paragraphs().empty());
  EXPECT_EQ(strict.document->paragraphs()[0].text(), "Some text");
}

}  // namespace
}  // namespace tess::engine::reader
