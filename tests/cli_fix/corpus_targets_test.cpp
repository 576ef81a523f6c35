// Every real paper of corpus/papers run through the program as a student runs it, with the target its
// folder's MANIFEST.tsv names (a built-in style, the school's template beside it, or an AI form): `check`
// and `fix` end with exit 0, or 2 with a one-line "Error: Cannot …" for a file that is not a readable .docx;
// never exit 1, never a signal; a second fix of each copy has nothing to change. The built-in styles and
// Other are walked in process by FixCorpus.
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/corpus.hpp"
#include "support/docx_builder.hpp"
#include "support/known_faults.hpp"
#include "support/tools.hpp"

namespace {

namespace fs = std::filesystem;
using tess::testing::run_command;
using tess::testing::shell_quote;

struct PaperTarget {
  fs::path paper;
  std::string target_args;  // "--spec KEY", "--template FILE" or "--ai FILE"
};

// The papers of every MANIFEST.tsv below `root`, each with the target its row names.
std::vector<PaperTarget> manifest_targets(const fs::path& root) {
  std::vector<PaperTarget> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().filename() != "MANIFEST.tsv") continue;
    std::ifstream in(e.path());
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> head = tess::testing::split_tabs(line);
    std::size_t file_col = head.size(), spec_col = head.size();
    for (std::size_t i = 0; i < head.size(); ++i) {
      if (head[i] == "file") file_col = i;
      if (head[i] == "spec") spec_col = i;
    }
    while (std::getline(in, line)) {
      const std::vector<std::string> row = tess::testing::split_tabs(line);
      if (file_col >= row.size() || spec_col >= row.size() || row[file_col].empty()) continue;
      const fs::path folder = e.path().parent_path();
      const std::string& spec = row[spec_col];
      PaperTarget t{folder / row[file_col], ""};
      if (spec.starts_with("template:"))
        t.target_args = "--template " + shell_quote((folder / spec.substr(9)).string());
      else if (spec.starts_with("ai:"))
        t.target_args = "--ai " + shell_quote((folder / spec.substr(3)).string());
      else
        t.target_args = "--spec " + shell_quote(spec);
      out.push_back(t);
    }
  }
  return out;
}

TEST(CorpusTargets, EveryRealPaperIsCheckedAndFixedToItsOwnTargetWithoutAnError) {
  TESS_REQUIRE_CORPUS();
  const fs::path papers = fs::path(TESS_CORPUS_DIR) / "papers";
  if (!fs::is_directory(papers)) GTEST_SKIP() << "no real papers at " << papers;
  const std::vector<PaperTarget> targets = manifest_targets(papers);
  ASSERT_FALSE(targets.empty());
  tess::testing::TempDir dir;
  const std::string exe = shell_quote((fs::path(TESS_BINARY_DIR) / "tessaline").string());
  const std::string err = dir.file("stderr.txt");
  int fixed = 0;
  for (const PaperTarget& t : targets) {
    SCOPED_TRACE(t.paper.string() + " " + t.target_args);
    ASSERT_TRUE(fs::exists(t.paper));
    const std::string out = dir.file("copy.docx");
    fs::remove(out);
    for (const std::string& command :
         {exe + " check " + shell_quote(t.paper.string()) + " " + t.target_args + " --json",
          exe + " fix " + shell_quote(t.paper.string()) + " " + t.target_args + " --json --out " +
              shell_quote(out)}) {
      const auto r = run_command(command + " >/dev/null 2>" + shell_quote(err));
      const std::string said = tess::testing::read_file(err);
      EXPECT_TRUE(r.status == 0 || r.status == 2) << command << "\nexit " << r.status << ": " << said;
      if (r.status == 2) {
        EXPECT_EQ(said.rfind("Error: Cannot ", 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
      }
    }
    if (!fs::exists(out)) continue;
    ++fixed;
    // One fix settles the paper under its own target, a school's template or a form as much as a style:
    // a second fix of the copy has nothing to change and writes nothing.
    const std::string again = dir.file("again.docx");
    fs::remove(again);
    const auto r = run_command(exe + " fix " + shell_quote(out) + " " + t.target_args + " --json --out " +
                               shell_quote(again) + " 2>" + shell_quote(err));
    EXPECT_EQ(r.status, 0) << tess::testing::read_file(err);
    EXPECT_NE(r.output.find("\"mode\": \"noop\""), std::string::npos) << "fixed again:\n" << r.output;
    EXPECT_FALSE(fs::exists(again));
  }
  EXPECT_GT(fixed, 0);
}

// A school template is its own requirement: checked against itself it gives no warning and no fail, and
// fixed against itself it writes no copy.
TEST(CorpusTargets, SchoolTemplatesAgainstThemselvesAreAlreadyRight) {
  TESS_REQUIRE_CORPUS();
  const fs::path papers = fs::path(TESS_CORPUS_DIR) / "papers";
  if (!fs::is_directory(papers)) GTEST_SKIP() << "no real papers at " << papers;
  tess::testing::TempDir dir;
  const std::string exe = shell_quote((fs::path(TESS_BINARY_DIR) / "tessaline").string());
  const std::string said = dir.file("stdout.txt"), out = dir.file("copy.docx");
  int templates = 0;
  for (const PaperTarget& t : manifest_targets(papers)) {
    if (t.target_args != "--template " + shell_quote(t.paper.string())) continue;
    SCOPED_TRACE(t.paper.string());
    ++templates;
    const std::string paper = shell_quote(t.paper.string());
    ASSERT_EQ(run_command(exe + " check " + paper + " " + t.target_args + " >" + shell_quote(said)).status,
              0);
    EXPECT_NE(tess::testing::read_file(said).find(" \u00b7 Warning 0 \u00b7 Fail 0"), std::string::npos)
        << tess::testing::read_file(said);
    fs::remove(out);
    ASSERT_EQ(run_command(exe + " fix " + paper + " " + t.target_args + " --out " + shell_quote(out) + " >" +
                          shell_quote(said))
                  .status,
              0);
    EXPECT_FALSE(fs::exists(out)) << tess::testing::read_file(said);
  }
  EXPECT_GT(templates, 0);
}

}  // namespace
