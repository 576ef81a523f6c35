// The executable run as a user runs it. Each test gets a program folder of its own holding a copy
// of the built program, so that what lies beside the program (template, VERSION file, window
// module) is under the test's control.

#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace {

namespace fs = std::filesystem;
using tess::testing::run_command;
using tess::testing::shell_quote;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

class Executable : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = dir_.path() / "prog";
    work_ = dir_.path() / "work";
    fs::create_directories(program_);
    fs::create_directories(work_);
    exe_ = program_ / "tessaline";
    fs::copy_file(fs::path(TESS_BINARY_DIR) / "tessaline", exe_);
  }

  fs::path template_file() const { return program_ / "src" / "data" / "ai_questionnaire_template.yaml"; }

  // Runs the program from the work folder with `args` (shell words and redirections), without
  // KZV_VERSION unless `env` sets it.
  RunResult run(const std::string& args, const std::string& env = "") const {
    const fs::path err = dir_.path() / "stderr.txt";
    const std::string cmd = "cd " + shell_quote(work_.string()) + " && env -u KZV_VERSION " + env + " " +
                            shell_quote(exe_.string()) + " " + args + " 2>" + shell_quote(err.string());
    auto r = run_command(cmd);
    return {r.status, r.output, read_file(err)};
  }

  tess::testing::TempDir dir_;
  fs::path program_, work_, exe_;
};

TEST_F(Executable, VersionComesFromTheEnvironmentThenTheVersionFileElseDev) {
  EXPECT_EQ(run("-V").out, "Tessaline Pro dev\n");
  write_file(program_ / "VERSION", "vV2.0.2\r\n");
  RunResult r = run("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Tessaline Pro 2.0.2\n");
  EXPECT_EQ(run("-V", "KZV_VERSION=' v9 '").out, "Tessaline Pro v9\n");
  EXPECT_EQ(run("-V", "KZV_VERSION='  '").out, "Tessaline Pro 2.0.2\n");
  // A file that is not UTF-8 is passed over; a later candidate (the working folder) still counts.
  write_file(program_ / "VERSION", "\xff\xfe");
  write_file(work_ / "VERSION", "1.5\n");
  EXPECT_EQ(run("-V").out, "Tessaline Pro 1.5\n");
}

TEST_F(Executable, HelpWithAndWithoutAConsole) {
  RunResult r = run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: tessaline [-h] [-V] {gui,check,fix,export-schema} ...\n", 0), 0u);
  EXPECT_EQ(r.err, "");

  // Output redirected into a file, and output closed altogether: help still succeeds.
  r = run("--help >help.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(read_file(work_ / "help.txt").find("Run a format check from the command line"),
            std::string::npos);
  r = run("--help >&-");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");

  // No command: help on a console; without standard output the window is asked for instead.
  r = run("--");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: tessaline", 0), 0u);
  r = run("-- >&-");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Cannot start the graphical interface: ", 0), 0u) << r.err;
}

TEST_F(Executable, UsageErrorsExitTwo) {
  RunResult r = run("--spec MLA");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("tessaline: error: argument cmd: invalid choice: 'MLA'"), std::string::npos);
  EXPECT_EQ(run("check a.docx --spec APA").status, 2);
}

TEST_F(Executable, WindowWithoutItsModuleReportsTheMissingToolkit) {
  const std::string expected_start =
      "Cannot start the graphical interface: Tk, the interface toolkit, is missing from this environment.\n\n"
      "Details: " +
      (program_ / "libtessaline_gui.so").string();
  const std::string expected_end = "\n\nYou can use the `check` subcommand from the command line instead.\n";
  for (const char* args : {"gui", ""}) {  // an empty command line opens the window
    SCOPED_TRACE(args);
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(expected_start, 0), 0u) << r.err;
    ASSERT_GE(r.err.size(), expected_end.size());
    EXPECT_EQ(r.err.substr(r.err.size() - expected_end.size()), expected_end);
  }

  // A module that cannot be loaded (not a shared object) is reported the same way.
  write_file(program_ / "libtessaline_gui.so", "not an ELF file");
  const RunResult r = run("gui");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind(expected_start, 0), 0u) << r.err;
}

// A stand-in window module built from C for the test: it shows what the host hands over and
// fails or not as the environment says.
TEST_F(Executable, WindowModuleRunsThroughTheHostTable) {
  const fs::path source = dir_.path() / "module.c";
  write_file(source, R"C(
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "cli/gui_api.h"
int tessaline_gui_main(const TessHostApi* host, TessGuiError* error) {
  if (host->version != TESS_GUI_API_VERSION || host->size < sizeof(TessHostApi)) return 2;
  printf("window %s\n", host->app_version());
  if (getenv("FAKE_GUI_FAIL") == NULL) return 0;
  strcpy(error->kind, "TclError");
  strcpy(error->message, "no display name and no $DISPLAY environment variable");
  return 1;
}
)C");
  const std::string compile = "cc -shared -fPIC -I" + shell_quote(std::string(TESS_SOURCE_DIR) + "/src") +
                              " -o " + shell_quote((program_ / "libtessaline_gui.so").string()) + " " +
                              shell_quote(source.string()) + " 2>&1";
  if (run_command(compile).status != 0) GTEST_SKIP() << "no C compiler to build the stand-in module";

  RunResult r = run("gui", "KZV_VERSION=4.2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "window 4.2\n");
  EXPECT_EQ(r.err, "");

  r = run("gui", "FAKE_GUI_FAIL=1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "The graphical interface exited unexpectedly:\n\n"
            "TclError: no display name and no $DISPLAY environment variable\n");
}

TEST_F(Executable, ExportSchemaWithoutTheShippedTemplate) {
  const RunResult r = run("export-schema out.yaml");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Error: built-in template file not found.\n");
  EXPECT_FALSE(fs::exists(work_ / "out.yaml"));
}

TEST_F(Executable, ExportSchemaCopiesTheTemplateAsText) {
  write_file(template_file(), "# \xE9\x97\xAE\xE5\x8D\xB7 questionnaire\r\nfont_size_pt: 12\rmargins: 1\n");
  const std::string text = "# \xE9\x97\xAE\xE5\x8D\xB7 questionnaire\nfont_size_pt: 12\nmargins: 1\n";

  // Onto an existing file: replaced, and the path is echoed as typed.
  write_file(work_ / "old.yaml", "old content that is longer than the template ....................\n");
  RunResult r = run("export-schema ./old.yaml");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "AI questionnaire template exported to: ./old.yaml\n");
  EXPECT_EQ(read_file(work_ / "old.yaml"), text);

  // With standard output closed the output file must not pick up the program's messages.
  r = run("export-schema closed.yaml >&-");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(work_ / "closed.yaml"), text);

  // Into a folder that does not exist: an unexpected error, nothing written.
  r = run("export-schema missing/out.yaml");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Unexpected error while running.\n\n"
            "FileNotFoundError: [Errno 2] No such file or directory: 'missing/out.yaml'\n");
  EXPECT_FALSE(fs::exists(work_ / "missing"));

  // Onto a folder: refused the same way, the folder untouched.
  fs::create_directories(work_ / "folder");
  r = run("export-schema folder");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("IsADirectoryError: [Errno 21] Is a directory: 'folder'"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_directory(work_ / "folder"));
}

TEST_F(Executable, ExportSchemaOntoTheShippedTemplateKeepsIt) {
  const std::string text = "language: en\nfont_family: Times New Roman\n";
  write_file(template_file(), text);
  const RunResult r = run("export-schema " + shell_quote(template_file().string()));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(template_file()), text);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(template_file().parent_path()), fs::directory_iterator()),
            1);
}

TEST_F(Executable, ExportSchemaOfATemplateThatIsNotUtf8IsAnUnexpectedError) {
  write_file(template_file(), "ok\n\xff\n");
  write_file(work_ / "keep.yaml", "keep\n");
  const RunResult r = run("export-schema keep.yaml");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Unexpected error while running.\n\n"
            "UnicodeDecodeError: 'utf-8' codec can't decode byte 0xff in position 3: invalid start byte\n");
  EXPECT_EQ(read_file(work_ / "keep.yaml"), "keep\n");
}

}  // namespace
