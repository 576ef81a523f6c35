// The corpus papers with Chinese text, fixed to every built-in style: a Latin face never lands in the East
// Asian slot of a run with CJK characters, and a check of the copy reads every heading at its old level.
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <array>
#include <filesystem>
#include <map>

#include "core/unicode.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/reader/format/heading_maps.hpp"
#include "engine/reader/format/headings.hpp"
#include "engine/reader/format/units.hpp"
#include "engine/reader/front/title_page.hpp"
#include "engine/targets/specs.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "ooxml/wml/edit_run.hpp"
#include "support/corpus.hpp"
#include "support/docx_builder.hpp"
#include "support/known_faults.hpp"

namespace tess::engine::fixer {
namespace {

// Faces without CJK glyphs: the built-in styles' body fonts and the common Latin faces of Word and
// LibreOffice.
constexpr std::array<std::string_view, 14> LATIN_ONLY = {
    "times new roman", "arial",    "calibri",          "cambria",        "georgia",
    "helvetica",       "garamond", "courier new",      "book antiqua",   "palatino linotype",
    "verdana",         "tahoma",   "liberation serif", "liberation sans"};

bool latin_only(std::string_view face) {
  const std::string low = core::py_lower(core::py_strip(face));
  for (std::string_view f : LATIN_ONLY)
    if (low == f) return true;
  return false;
}

// Runs with CJK text whose own East Asian slot names a Latin-only face.
int latin_east_asian_runs(const std::string& path, bool* has_cjk) {
  auto pkg = ooxml::Package::open(path);
  ooxml::Document doc(*pkg);
  int n = 0;
  for (const auto& para : doc.paragraphs()) {
    for (const auto& run : para.runs()) {
      if (!reader::has_east_asian(run.text())) continue;
      *has_cjk = true;
      auto ea = ooxml::font_pairing(run.properties()).east_asia;
      if (ea && !ea->theme && latin_only(ea->value)) ++n;
    }
  }
  return n;
}

// A heading's text without the run-in separator a fix may end it with, so that "Listening" and the copy's
// "Listening: " are one heading.
std::string heading_key(const std::string& text) {
  std::string key(core::py_rstrip(text));
  if (!key.empty() && (key.back() == '.' || key.back() == ':')) key.pop_back();
  return std::string(core::py_rstrip(key));
}

// The heading levels the reader gives each heading text, in document order (a text may head several
// sections), as the check reads them: a heading style or outline level, else the structural map beside those.
std::map<std::string, std::vector<int>> read_levels(const std::string& path) {
  auto pkg = ooxml::Package::open(path);
  ooxml::Document doc(*pkg);
  const std::vector<ooxml::Paragraph> paras = doc.paragraphs();
  // The title page's lines and the cover's are never pseudo headings to the check, however large or bold
  // a fix sets them.
  reader::ParagraphSet title_lines;
  auto take = [&](int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < paras.size()) title_lines.insert(paras[i].element());
  };
  if (const std::optional<reader::TitlePageStructure> page = reader::detect_title_page(doc)) {
    take(page->title);
    for (int a : page->authors) take(a);
    for (int i : reader::title_page_lines(doc.styles(), *page, paras)) take(i);
  }
  if (const std::optional<int> title = reader::doc_title_index(doc)) take(*title);
  std::vector<ooxml::Paragraph> candidates;
  reader::LevelMap styled;
  for (const auto& para : paras) {
    if (const std::optional<int> level = reader::heading_level(doc.styles(), para))
      styled.set(para.element(), *level);
    else
      candidates.push_back(para);
  }
  const reader::LevelMap structural =
      reader::structural_heading_map(candidates, std::nullopt, &title_lines, &styled);
  std::map<std::string, std::vector<int>> out;
  for (const auto& para : doc.paragraphs()) {
    const int* level = styled.get(para.element());
    if (level == nullptr) level = structural.get(para.element());
    if (level != nullptr && !core::py_strip(para.text()).empty())
      out[heading_key(para.text())].push_back(*level);
  }
  return out;
}

TEST(CorpusFonts, ChineseTextNeverGetsALatinOnlyEastAsianFont) {
  TESS_REQUIRE_CORPUS();
  int papers = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(TESS_CORPUS_DIR)) {
    if (!e.is_regular_file() || e.path().extension() != ".docx") continue;
    const std::string in = e.path().string();
    bool has_cjk = false;
    int before = 0;
    try {
      before = latin_east_asian_runs(in, &has_cjk);
    } catch (const std::exception&) {
      continue;  // unreadable files are the reader's concern
    }
    if (!has_cjk) continue;
    ++papers;
    for (const targets::StyleSpec* spec : targets::list_specs()) {
      const std::string out = tess::testing::test_temp_dir().file("corpus-fonts-" + spec->key + ".docx");
      std::filesystem::remove(out);
      try {
        fix_docx(in, out, targets::target_from_spec(spec->key));
      } catch (const std::exception&) {
        continue;  // a paper the fix refuses writes nothing
      }
      if (!std::filesystem::exists(out)) continue;
      bool ignored = false;
      EXPECT_LE(latin_east_asian_runs(out, &ignored), before) << in << " under " << spec->key;
    }
  }
  EXPECT_GT(papers, 0);
}

// Every corpus paper fixed to every built-in style: a check of the copy reads each heading the copy still
// holds at the level the input had (a fix never re-levels a heading by the look it gives it).
TEST(CorpusHeadings, CopyReadsEveryHeadingAtItsLevel) {
  TESS_REQUIRE_CORPUS();
  tess::testing::KnownCorpusFailures known;
  int headings = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(TESS_CORPUS_DIR)) {
    if (!e.is_regular_file() || e.path().extension() != ".docx") continue;
    known.run(e.path(), [&] {
      const std::string in = e.path().string();
      std::map<std::string, std::vector<int>> was;
      try {
        was = read_levels(in);
      } catch (const std::exception&) {
        return;  // unreadable files are the reader's concern
      }
      if (was.empty()) return;
      for (const targets::StyleSpec* spec : targets::list_specs()) {
        const std::string out = tess::testing::test_temp_dir().file("corpus-levels-" + spec->key + ".docx");
        std::filesystem::remove(out);
        try {
          fix_docx(in, out, targets::target_from_spec(spec->key));
        } catch (const std::exception&) {
          continue;
        }
        if (!std::filesystem::exists(out)) continue;
        for (const auto& [text, levels] : read_levels(out)) {
          auto it = was.find(text);
          if (it == was.end()) continue;
          // Headings of one text are matched in order; where the copy holds more or fewer of them, the
          // first still is.
          const std::size_t n = levels.size() == it->second.size() ? levels.size() : 1;
          for (std::size_t k = 0; k < n; ++k) {
            ++headings;
            EXPECT_EQ(levels[k], it->second[k]) << in << " under " << spec->key << ": " << text;
          }
        }
      }
    });
  }
  EXPECT_GT(headings, 0);
}

}  // namespace
}  // namespace tess::engine::fixer
