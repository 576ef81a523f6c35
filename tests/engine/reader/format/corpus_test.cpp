// Heading recognition and effective formatting on real documents written by word processors.
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>

#include "engine/reader/format/heading_format.hpp"
#include "engine/reader/format/heading_maps.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/inheritance.hpp"
#include "engine/reader/format/units.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"

namespace tess::engine::reader {
namespace {

// Members are destroyed in reverse order, so the paragraphs and the document go before the package
// they were made from. Moving the struct leaves both heap objects where they are.
struct CorpusDoc {
  std::unique_ptr<ooxml::Package> pkg;
  std::unique_ptr<ooxml::Document> doc;
  std::vector<ooxml::Paragraph> paras;
};

// Only a missing path gives nullopt. An exception from opening or parsing goes through to the
// test, so a damaged file fails it instead of skipping it.
std::optional<CorpusDoc> open_corpus(const std::string& rel) {
  std::filesystem::path path = std::filesystem::path(TESS_CORPUS_DIR) / rel;
  if (!std::filesystem::exists(path)) return std::nullopt;
  CorpusDoc d;
  d.pkg = ooxml::Package::open(path.string());
  d.doc = std::make_unique<ooxml::Document>(*d.pkg);
  d.paras = d.doc->paragraphs();
  return d;
}

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body. It
// declares two names, var and var_opt, and var refers into the optional, which must stay in scope
// as long as var is used.
#define OPEN_OR_SKIP(var, rel)                                    \
  auto var##_opt = open_corpus(rel);                              \
  if (!var##_opt) GTEST_SKIP() << "corpus file missing: " << rel; \
  CorpusDoc& var = *var##_opt

// Compares the whole paragraph text exactly, and the first match wins. The result indexes d.paras;
// a caller that dereferences it at once relies on the text being in the document.
std::optional<std::size_t> index_of(const CorpusDoc& d, std::string_view text) {
  for (std::size_t i = 0; i < d.paras.size(); ++i)
    if (d.paras[i].text() == text) return i;
  return std::nullopt;
}

TEST(CorpusHeadings, HeadingStylesGiveTheirLevels) {
  OPEN_OR_SKIP(d, "features/pandoc/headers.docx");
  const ooxml::Styles& styles = d.doc->styles();
  // One column serves both checks: the level itself, and through has_value() whether is_heading
  // should agree that there is one.
  const std::pair<const char*, std::optional<int>> expected[] = {
      {"A Test of Headers", 1},
      {"Second Level", 2},
      {"Third level", 3},
      {"Fourth level", 4},
      {"Fifth level", 5},
      {"Sixth level", 6},
      {"Some plain text.", std::nullopt},
  };
  for (const auto& [text, level] : expected) {
    auto i = index_of(d, text);
    // ASSERT ends the test here, before an empty index could be dereferenced below.
    ASSERT_TRUE(i) << text;
    EXPECT_EQ(heading_level(styles, d.paras[*i]), level) << text;
    EXPECT_EQ(is_heading(styles, d.paras[*i]), level.has_value()) << text;
  }
  // A paragraph naming a style the document lacks falls back to Normal: no level.
  auto i7 = index_of(d, "Seventh level");
  ASSERT_TRUE(i7);
  EXPECT_EQ(heading_level(styles, d.paras[*i7]), std::nullopt);

  HeadingFormatSample h1 = sample_heading_format(styles, d.paras[*index_of(d, "A Test of Headers")],
                                                 styles.by_name("Normal")->paragraph_properties());
  EXPECT_EQ(h1.size_pt, 16.0);
  EXPECT_EQ(h1.space_before_pt, 24.0);
  EXPECT_EQ(h1.space_after_pt, 0.0);
  EXPECT_EQ(h1.alignment, "left");
  // Styled headings have no shape-recognised levels here.
  EXPECT_TRUE(structural_heading_map(d.paras).empty());
}

TEST(CorpusHeadings, LocalisedReferenceAndOutlineLevels) {
  OPEN_OR_SKIP(g, "features/pandoc/german-reference.docx");
  // Taken by position, not by text; at() throws if the document yields no paragraphs.
  EXPECT_EQ(heading_level(g.doc->styles(), g.paras.at(0)), 1);

  OPEN_OR_SKIP(d, "features/pandoc/0_level_headers.docx");
  const ooxml::Styles& styles = d.doc->styles();
  // "Heading 0" is no level by name; its style's own outline level 7 makes it level 8.
  EXPECT_EQ(heading_level(styles, d.paras[*index_of(d, "FIGURES")]), 8);
  EXPECT_EQ(heading_level(styles, d.paras[*index_of(d, "Introduction")]), 1);
  EXPECT_EQ(heading_level(styles, d.paras[*index_of(d, "Nothing to introduce, yet.")]), std::nullopt);
  // Title styles are level 1 and the document's title, unlike section headings.
  auto contents = d.paras[*index_of(d, "CONTENTS")];
  EXPECT_EQ(heading_level(styles, contents), 1);
  EXPECT_TRUE(is_doc_title_style_name(d.doc->paragraph_style(contents)->name()));
  EXPECT_FALSE(
      is_doc_title_style_name(d.doc->paragraph_style(d.paras[*index_of(d, "Introduction")])->name()));
}

TEST(CorpusFormatting, WordTemplateBodyMeasuresAsWordShowsIt) {
  // Word keeps the body size and spacing of its template in the document defaults only.
  OPEN_OR_SKIP(d, "features/pandoc/headers.docx");
  const ooxml::Styles& styles = d.doc->styles();
  ooxml::Paragraph body = d.paras[*index_of(d, "Some plain text.")];
  // Word stores sizes in half-points, so 12.0 corresponds to a w:sz of 24.
  EXPECT_EQ(doc_default_size_pt(styles), 12.0);
  // With no size in the styles themselves, the walk up the chain has to end at the document
  // defaults to reach 12.0.
  EXPECT_EQ(style_chain_size_pt(styles, body), 12.0);
  EXPECT_EQ(font_size_hint(styles, body), 12.0);
  EXPECT_EQ(line_spacing_of_para(styles, body), 1.0);
  EXPECT_EQ(spacing_pair_of_para(styles, body), (std::pair<double, double>{0.0, 10.0}));
  EXPECT_EQ(effective_para_alignment(styles, body), "left");

  OPEN_OR_SKIP(blank, "features/python-docx/features/doc-word-default-blank.docx");
  EXPECT_EQ(doc_default_size_pt(blank.doc->styles()), 12.0);
  // Needs the whole document, not just its styles, because a theme font's face is written in the
  // theme part.
  EXPECT_EQ(doc_default_font_name(*blank.doc), "Cambria");  // the theme's minor Latin font
}

// Checks no measured values: a file passes if the calls return or throw something derived from
// std::exception.
TEST(CorpusFormatting, EveryParagraphOfEveryCorpusFileIsMeasuredWithoutCrashing) {
  std::filesystem::path root = std::filesystem::path(TESS_CORPUS_DIR) / "features";
  // Tested first because the directory iterator throws on a missing root.
  if (!std::filesystem::exists(root)) GTEST_SKIP() << "no corpus";
  int documents = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".docx") continue;
    // Declared outside the try so that they outlive it, with the package first so that the
    // document is destroyed before it.
    std::unique_ptr<ooxml::Package> pkg;
    std::unique_ptr<ooxml::Document> doc;
    // Asking for the styles here puts a document whose styles cannot be read among the skipped
    // ones, rather than failing the test further down.
    try {
      pkg = ooxml::Package::open(entry.path().string());
      doc = std::make_unique<ooxml::Document>(*pkg);
      (void)doc->styles();
    } catch (const std::exception&) {
      continue;  // unreadable packages are the loader's business
    }
    // Reached only by documents that opened, so skipped packages do not count towards the minimum
    // below.
    ++documents;
    const ooxml::Styles& styles = doc->styles();
    std::vector<ooxml::Paragraph> paras = doc->paragraphs();
    for (const ooxml::Paragraph& p : paras) {
      // One try for each paragraph: a throw drops the remaining calls for that paragraph, and the
      // loop goes on with the next. structural_heading_map runs outside it, so an exception there
      // fails the test.
      try {
        (void)heading_level(styles, p);
        (void)is_heading(styles, p);
        (void)is_section_heading_line(p);
        (void)line_spacing_of_para(styles, p);
        (void)spacing_pair_of_para(styles, p);
        (void)font_size_hint(styles, p);
        (void)sample_heading_format(styles, p);
        (void)run_bool_with_style(*doc, p.runs(), p, RunFlag::Bold);
      } catch (const std::exception&) {
        // Malformed values may reach the caller; they must be ordinary errors.
      }
    }
    (void)structural_heading_map(paras);
  }
  // Keeps the sweep from passing on an empty or wholly unreadable corpus: at least 11 documents
  // must have opened.
  EXPECT_GT(documents, 10);
}

}  // namespace
}  // namespace tess::engine::reader
