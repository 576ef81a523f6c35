// Real papers that a corpus test still fails on. tests/corpus/never-worse-known.tsv lists them, a line per
// paper and test (paper, test, what fails), beside the faults never-worse still finds (paper, kind, reason).
// A corpus test walks every file as before; a listed paper's failures are expected, any other paper's are
// reported as they stand, and a listed paper that no longer fails fails the test: the file only shrinks.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tess::testing {

// A line of a tab-separated file, cut into its cells.
std::vector<std::string> split_tabs(const std::string& line);

// The repository's known-faults file.
std::filesystem::path known_faults_file();

// The name a corpus file goes by in the known-faults file, as never-worse names it: its path below
// corpus/papers (or below the corpus, for the other files) without ".docx", folders joined by "__".
std::string corpus_paper_name(const std::filesystem::path& file);

class KnownCorpusFailures {
 public:
  // The papers listed for the running test (its full name, "Suite.Name" or "Prefix/Suite.Name/Param").
  KnownCorpusFailures();
  // Fails the test for every listed paper that ran and did not fail, or that never ran.
  ~KnownCorpusFailures();
  KnownCorpusFailures(const KnownCorpusFailures&) = delete;
  KnownCorpusFailures& operator=(const KnownCorpusFailures&) = delete;

  // Runs `body`, the test's work and expectations for one corpus file, and settles its failures.
  template <class F>
  void run(const std::filesystem::path& file, F&& body) {
    ::testing::TestPartResultArray results;
    {
      ::testing::ScopedFakeTestPartResultReporter intercept(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      std::forward<F>(body)();
    }
    settle(file, results);
  }

  // Whether the file is listed (a test whose expectations cannot be split by file may ask).
  bool listed(const std::filesystem::path& file) const;

  const std::string& test_name() const { return test_; }

 private:
  void settle(const std::filesystem::path& file, const ::testing::TestPartResultArray& results);

  std::string test_;
  std::map<std::string, std::string> listed_;  // paper -> what the file says fails
  std::set<std::string> failed_, ran_;
};

}  // namespace tess::testing
