#include "cli/process_entry.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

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

}  // namespace
}  // namespace tess::cli
