// Where a fixed copy may go: never onto its input, and by default under a name nothing takes yet.
#include "engine/fixer/output_paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/docx_builder.hpp"

namespace tess::engine::fixer {
namespace {

namespace fs = std::filesystem;

TEST(SameFile, NamesOfOneFileAreTheSameFile) {
  testing::TempDir dir;
  const std::string paper = dir.file("paper.docx");
  testing::write_file(paper, "x");
  fs::create_directory(dir.path() / "sub");
  fs::create_symlink(paper, dir.path() / "link.docx");
  fs::create_hard_link(paper, dir.path() / "hard.docx");
  // Holds the same byte as paper.docx, so the false case for it shows that equal content does not
  // make two names one file.
  testing::write_file(dir.file("other.docx"), "x");
  // The relative names in the cases resolve against the process-wide working directory, so it is
  // saved here and put back after the loop. EXPECT_EQ does not return on a mismatch, so a failed
  // case still reaches that restore.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir.path());
  struct Case {
    std::string a, b;
    bool same;
  };
  // new.docx is never created, so its two cases cover names that have no file on disk to compare.
  const Case cases[] = {
      {"", paper, false},
      {paper, "", false},
      {"paper.docx", paper, true},
      {"./paper.docx", paper, true},
      {"sub/../paper.docx", paper, true},
      {"link.docx", paper, true},
      {"hard.docx", paper, true},
      {"other.docx", paper, false},
      {"PAPER.docx", paper, false},  // Linux file names keep their case
      {"new.docx", "sub/../new.docx", true},
      {"new.docx", "newer.docx", false},
  };
  for (const auto& c : cases) EXPECT_EQ(same_file(c.a, c.b), c.same) << c.a << " vs " << c.b;
  fs::current_path(cwd);
}

TEST(UniqueOutputPath, TakesTheFirstFreeNumber) {
  testing::TempDir dir;
  const std::string fixed = dir.file("paper_fixed.docx");
  EXPECT_EQ(unique_output_path(fixed), fixed);
  testing::write_file(fixed, "x");
  // The unnumbered name counts as the first, so numbering starts at 2.
  EXPECT_EQ(unique_output_path(fixed), dir.file("paper_fixed-2.docx"));
  testing::write_file(dir.file("paper_fixed-2.docx"), "x");
  EXPECT_EQ(unique_output_path(fixed), dir.file("paper_fixed-3.docx"));
  // A folder and a dangling link take their names too.
  fs::create_directory(dir.path() / "report.final.docx");
  // Only the last extension is split off: the number lands after "report.final".
  EXPECT_EQ(unique_output_path(dir.file("report.final.docx")), dir.file("report.final-2.docx"));
  // The link's target does not exist, so fs::exists, which follows links, would call this name
  // free.
  fs::create_symlink(dir.file("nowhere"), dir.path() / "notes");
  EXPECT_EQ(unique_output_path(dir.file("notes")), dir.file("notes-2"));
  testing::write_file(dir.file(".hidden"), "x");
  // A leading dot starts no extension, so the number goes at the end.
  EXPECT_EQ(unique_output_path(dir.file(".hidden")), dir.file(".hidden-2"));
  // Asking for a path creates no file there.
  EXPECT_FALSE(fs::exists(dir.file("paper_fixed-3.docx")));
}

}  // namespace
}  // namespace tess::engine::fixer
