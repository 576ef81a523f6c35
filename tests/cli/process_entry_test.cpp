#include "cli/process_entry.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "cli/command_line.hpp"
#include "cli/docx_boot.hpp"
#include "cli/program.hpp"
#include "core/errors.hpp"

namespace tess::cli {
namespace {

class ProcessEntry : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = command_table(); }
  void TearDown() override {
    command_table() = saved_;
    docx_boot::reset_for_tests();
  }
  CommandTable saved_;
};

TEST_F(ProcessEntry, AnEmptyCommandLineOpensTheWindow) {
  int gui_calls = 0;
  command_table().gui = [&gui_calls](const ParsedArgs& a) {
    EXPECT_EQ(a.cmd, "gui");
    ++gui_calls;
    return 0;
  };
  EXPECT_EQ(process_entry({}, "/opt/t/tessaline"), 0);
  EXPECT_EQ(gui_calls, 1);
  EXPECT_EQ(recorded_argv(), (std::vector<std::string>{"/opt/t/tessaline", "gui"}));
  // Start-up has run: the templates set-up was applied once.
  EXPECT_TRUE(docx_boot::last_run().count.has_value());
}

TEST_F(ProcessEntry, ErrorsEscapingACommandAreReportedAsUnexpected) {
  command_table().check = [](const ParsedArgs&) -> int { throw core::ValueError("boom"); };
  command_table().fix = [](const ParsedArgs&) -> int { throw std::runtime_error("odd"); };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(process_entry({"check", "a.docx"}, "tessaline"), 1);
  EXPECT_EQ(process_entry({"fix", "a.docx"}, "tessaline"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Unexpected error while running.\n\nValueError: boom\n"
            "Unexpected error while running.\n\nException: odd\n");
  EXPECT_EQ(recorded_argv(), (std::vector<std::string>{"tessaline", "fix", "a.docx"}));
}

TEST_F(ProcessEntry, ParserExitsPassThrough) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(process_entry({"-V"}, "tessaline"), 0);
  EXPECT_EQ(process_entry({"check", "--spec", "APA", "x.docx"}, "tessaline"), 2);
  ::testing::internal::GetCapturedStdout();
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("error: argument --spec"), std::string::npos);
}

// In a child process: the allocator set up for one document, then a block as large as a long document.xml.
// 0 when the block comes from the heap (not a mapping of its own), in a stretch advised for huge pages.
int large_block_from_the_advised_heap() {
  tune_allocator_for_one_document();
  constexpr std::uintptr_t SIZE = 8 << 20;
  const auto at = reinterpret_cast<std::uintptr_t>(std::malloc(SIZE));
  const bool on_heap = at != 0 && at + SIZE <= reinterpret_cast<std::uintptr_t>(::sbrk(0));
  // The mappings that hold the block (the heap may be more than one), each with the advice ("hg") among its
  // flags, and together covering the block.
  std::ifstream smaps("/proc/self/smaps");
  std::uintptr_t covered = at;
  bool inside = false, advised = true;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long lo = 0, hi = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &lo, &hi) == 2) {
      inside = lo <= covered && covered < hi && covered < at + SIZE;
      if (inside) covered = hi;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      advised = advised && line.find(" hg") != std::string::npos;
    }
  }
  advised = advised && covered >= at + SIZE;
  return on_heap && advised ? 0 : 1;
}

TEST(AllocatorForOneDocument, LargeBlocksComeFromTheAdvisedHeap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator does not use the program break";
#endif
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no huge pages here";
  EXPECT_EXIT(std::exit(large_block_from_the_advised_heap()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tess::cli
