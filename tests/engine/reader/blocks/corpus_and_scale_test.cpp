#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <ctime>
#include <filesystem>

#include "blocks_fixture.hpp"
#include "engine/reader/blocks/captions.hpp"
#include "engine/reader/blocks/contents.hpp"
#include "engine/reader/blocks/equations.hpp"
#include "engine/reader/blocks/notes.hpp"
#include "engine/reader/blocks/paragraph_walk.hpp"
#include "engine/reader/blocks/references.hpp"
#include "engine/reader/blocks/table_gaps.hpp"
#include "engine/reader/blocks/tables.hpp"
#include "support/corpus.hpp"
#include "support/tools.hpp"

namespace tess::engine::reader {
namespace {

// Every locator and sampler of the block reader over one document. The ones that let read failures reach
// their caller may throw a std::exception (the profile builder contains those); nothing may crash.
std::size_t run_all(const ooxml::Document& doc) {
  std::size_t seen = 0;
  seen += iter_table_paragraphs(doc).size();
  seen += iter_all_paragraphs(doc).size();
  auto paras = doc.paragraphs();
  auto seq = body_block_sequence(doc);
  for (std::size_t j = 0; j < seq.size(); ++j) seen += caption_block_top(seq, j, doc);
  seen +=
      static_cast<std::size_t>(count_note_entries(doc, "w:footnote") + count_note_entries(doc, "w:endnote"));
  if (auto toc = detect_toc(doc)) seen += toc->entries.size();
  auto guarded = [&](auto&& fn) {
    try {
      fn();
    } catch (const std::exception&) {
    }
  };
  DocumentProfile prof;
  guarded([&] { seen += find_reference_section(doc, paras).entries.size(); });
  guarded([&] { seen += sample_table_lines(doc).size(); });
  guarded([&] { seen += table_gap_samples(doc).samples.size(); });
  guarded([&] { prof.captions = sample_captions(doc); });
  guarded([&] { seen += static_cast<std::size_t>(sample_caption_typography(doc).count); });
  guarded([&] { seen += sample_equations(doc).size(); });
  guarded([&] { prof.toc = sample_toc(doc); });
  return seen;
}

TEST(BlocksCorpus, EveryFileReadsWithoutUncontainedFailure) {
  TESS_REQUIRE_CORPUS();
  std::size_t opened = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(TESS_CORPUS_DIR)) {
    if (!e.is_regular_file() || e.path().extension() != ".docx") continue;
    std::unique_ptr<ooxml::Package> pkg;
    std::unique_ptr<ooxml::Document> doc;
    try {
      pkg = ooxml::Package::open(e.path().string());
      doc = std::make_unique<ooxml::Document>(*pkg);
    } catch (const std::exception&) {
      continue;  // not a readable package: the loader reports it
    }
    ++opened;
    EXPECT_NO_THROW(run_all(*doc)) << e.path();
  }
  EXPECT_GT(opened, 0u);
}

double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Best of three runs in CPU time, so that a busy machine (tests run in parallel) does not skew the ratio.
double seconds_for(const ooxml::Document& doc) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    double t0 = cpu_seconds();
    run_all(doc);
    best = std::min(best, cpu_seconds() - t0);
  }
  return best;
}

// A 300-page thesis takes about ten times as long as a 30-page one, not a hundred times.
TEST(BlocksScale, WalksStayLinear) {
  auto load_sample = [](int pages) {
    std::string path = testing::test_temp_dir().file("blocks-" + std::to_string(pages) + ".docx");
    auto r = testing::run_command(std::string(TESS_BINARY_DIR) + "/make-sample --pages " +
                                  std::to_string(pages) + " --out " + testing::shell_quote(path) + " 2>&1");
    EXPECT_EQ(r.status, 0);
    test::Loaded l;
    l.pkg = ooxml::Package::open(path);
    l.doc = std::make_unique<ooxml::Document>(*l.pkg);
    return l;
  };
  auto small = load_sample(30);
  auto big = load_sample(300);
  std::size_t small_paras = small.paras().size(), big_paras = big.paras().size();
  ASSERT_GT(big_paras, 5 * small_paras);
  double ts = seconds_for(*small.doc), tb = seconds_for(*big.doc);
  double per_small = ts / static_cast<double>(small_paras), per_big = tb / static_cast<double>(big_paras);
  EXPECT_LT(per_big, 4 * per_small + 1e-5) << "30 pages " << ts << " s, 300 pages " << tb << " s";
  EXPECT_LT(tb, 10.0);
  // The sample holds every kind of block, so the walks above did real work.
  EXPECT_GT(find_reference_section(*big.doc, big.paras()).entries.size(), 100u);
  EXPECT_FALSE(sample_equations(*big.doc).empty());
  EXPECT_FALSE(sample_table_lines(*big.doc).empty());
  EXPECT_FALSE(table_gap_samples(*big.doc).samples.empty());
  EXPECT_GT(sample_caption_typography(*big.doc).count + count_note_entries(*big.doc, "w:footnote"), 0);
}

}  // namespace
}  // namespace tess::engine::reader
