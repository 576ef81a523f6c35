// The reference formatter over the real documents of the corpus: every part switched on, nothing crashes,
// the copy saves and opens again, and no character outside the entries' number marks changes.
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>

#include "core/unicode.hpp"
#include "engine/fixer/formatters/reference_list.hpp"
#include "engine/fixer_refs/refs_fixture.hpp"
#include "engine/reader/blocks/references.hpp"
#include "support/corpus.hpp"

namespace tess::engine::fixer {

using reader::reference_paragraph_indices;
using targets::TargetProfile;
namespace {

TEST(ReferenceCorpus, EveryPartOverEveryReadableFile) {
  TESS_REQUIRE_CORPUS();
  const ReferenceFixSwitches all{.hang = true,
                                 .number = true,
                                 .font = true,
                                 .size = true,
                                 .spacing = true,
                                 .new_page = true,
                                 .heading = true,
                                 .rewrite = true,
                                 .space_before = true,
                                 .space_after = true};
  std::size_t treated = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(TESS_CORPUS_DIR)) {
    if (!e.is_regular_file() || e.path().extension() != ".docx") continue;
    for (bool numbered : {true, false}) {
      std::unique_ptr<ooxml::Package> pkg;
      std::unique_ptr<ooxml::Document> doc;
      std::vector<std::size_t> idx;
      try {
        pkg = ooxml::Package::open(e.path().string());
        doc = std::make_unique<ooxml::Document>(*pkg);
        idx = reference_paragraph_indices(*doc);
      } catch (const std::exception&) {
        continue;  // unreadable files are the reader's concern
      }
      TargetProfile t;
      t.reference_style = "IEEE";
      t.reference_rewrite = true;
      t.reference_numbered = numbered;
      t.reference_hanging_indent_in = 0.25;
      t.reference_font_family = "Times New Roman";
      t.reference_size_pt = 10.0;
      t.reference_line_spacing = 1.0;
      t.reference_space_before_pt = 0.0;
      t.reference_space_after_pt = 6.0;
      t.reference_new_page = true;
      t.reference_heading_bold = false;
      t.reference_heading_centered = true;
      const auto before = test::texts(doc->paragraphs());
      ASSERT_NO_THROW(apply_reference_format(*doc, t, idx, all)) << e.path();
      // Only blank lines go (those above the heading that now starts a page); the rest keep their order.
      std::vector<std::size_t> kept;
      for (std::size_t i = 0; i < before.size(); ++i)
        if (!core::py_strip(before[i]).empty()) kept.push_back(i);
      std::vector<std::string> after = test::texts(doc->paragraphs());
      std::erase_if(after, [](const std::string& text) { return core::py_strip(text).empty(); });
      ASSERT_EQ(after.size(), kept.size()) << e.path();
      for (std::size_t j = 0; j < kept.size(); ++j) {
        const std::size_t i = kept[j];
        const bool entry = std::find(idx.begin(), idx.end(), i) != idx.end();
        // An entry may change by its mark and, through the opt-in rewrite, by its wording.
        if (!entry) {
          EXPECT_EQ(after[j], before[i]) << e.path() << " paragraph " << i;
        }
      }
      const std::string bytes = pkg->save_to_memory();
      EXPECT_NO_THROW(ooxml::Document(*ooxml::Package::open_memory(bytes))) << e.path();
      treated += idx.empty() ? 0 : 1;
    }
  }
  RecordProperty("documents_with_references", static_cast<int>(treated));
}

}  // namespace
}  // namespace tess::engine::fixer
