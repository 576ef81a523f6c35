#include "cli/selfcheck.hpp"
#include "tess_build_paths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/errors.hpp"
#include "core/unicode.hpp"
#include "engine/fixer/soft_errors.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace tess::cli::selfcheck {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "<w:hdr/>";
}

TEST(Selfcheck, ProgramDirsAreTheFoldersAndThreeAbove) {
  EXPECT_EQ(program_dirs("", "/opt/t/app/bin/tessaline"),
            (Strings{"/opt/t/app/bin", "/opt/t/app", "/opt/t", "/opt"}));
  // The same folder from both values is listed once.
  EXPECT_EQ(program_dirs("/opt/t/app/bin/tessaline", "/opt/t/app/bin/tessaline"),
            (Strings{"/opt/t/app/bin", "/opt/t/app", "/opt/t", "/opt"}));
  // Two levels below the root: the folder, its parent and the root, each once.
  EXPECT_EQ(program_dirs("", "/a/b/tessaline"), (Strings{"/a/b", "/a", "/"}));
  // A relative argv0 counts from the working folder; both values contribute, and a folder that
  // the first value already listed (the root, when the working folder is shallow) is not repeated.
  Strings expected;
  fs::path up = fs::current_path();
  for (int level = 0; level < 4; ++level) {
    if (std::find(expected.begin(), expected.end(), up.string()) == expected.end())
      expected.push_back(up.string());
    up = up.parent_path();
  }
  for (const std::string dir : {"/x/y", "/x", "/"})
    if (std::find(expected.begin(), expected.end(), dir) == expected.end()) expected.push_back(dir);
  EXPECT_EQ(program_dirs("tessaline", "/x/y/tessaline"), expected);
}

TEST(Selfcheck, HeaderTemplateSearch) {
  tess::testing::TempDir dir;
  const fs::path root = dir.path();
  // Six template folders below the first folder: the walk collects all, four are kept, and the
  // second folder is not walked.
  for (int i = 0; i < 6; ++i)
    touch(root / "one" / core::concat({"t", std::to_string(i)}) / "templates" / "default-header.xml");
  touch(root / "two" / "templates" / "default-header.xml");
  const Strings found = find_header_templates({(root / "one").string(), (root / "two").string()});
  ASSERT_EQ(found.size(), 4u);
  for (const auto& f : found) EXPECT_EQ(f.rfind((root / "one").string(), 0), 0u) << f;

  // A header without a footer counts; a folder that contains the other is walked too, so the same
  // file can be listed twice. Five levels down is found, six is not; links are not followed.
  const fs::path three = root / "three";
  touch(three / "templates" / "default-header.xml");
  touch(three / "1" / "2" / "3" / "4" / "templates" / "default-header.xml");
  touch(three / "1" / "2" / "3" / "4" / "5" / "templates" / "default-header.xml");
  fs::create_directory_symlink(three / "templates", three / "1" / "link");
  fs::create_directories(three / "dirs" / "templates" / "default-header.xml");  // a folder, not a file
  // Within one walk the order is the file system's, so compare as sorted lists.
  Strings got = find_header_templates({three.string(), (three / "templates").string()});
  Strings want = {(three / "templates" / "default-header.xml").string(),
                  (three / "1" / "2" / "3" / "4" / "templates" / "default-header.xml").string(),
                  (three / "templates" / "default-header.xml").string()};
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// The command itself, in a program folder of its own (deep enough that no walk reaches the root).
TEST(Selfcheck, CommandPrintsTheReportAndExitsZero) {
  tess::testing::TempDir dir;
  const fs::path program = dir.path() / "a" / "b" / "prog";
  fs::create_directories(program);
  fs::copy_file(fs::path(TESS_BINARY_DIR) / "tessaline", program / "tessaline");
  const auto r =
      tess::testing::run_command("cd " + tess::testing::shell_quote(dir.path().string()) + " && " +
                                 tess::testing::shell_quote((program / "tessaline").string()) + " selfcheck");
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.output.empty());
  EXPECT_EQ(r.output.back(), '\n');
  // Chinese diagnostics are written as characters, not escapes.
  EXPECT_NE(r.output.find("未在候选目录下找到 docx/templates（候选：" + program.string() + "）"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("\\u"), std::string::npos);
  const auto j = nlohmann::ordered_json::parse(r.output);
  Strings keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  const Strings expected_head = {"python",       "platform",  "frozen",
                                 "executable",   "argv0",     "cwd",
                                 "program_dirs", "docx_boot", "header_template_found",
                                 "blank_doc"};
  ASSERT_GE(keys.size(), expected_head.size());
  EXPECT_EQ(Strings(keys.begin(), keys.begin() + expected_head.size()), expected_head);
  EXPECT_EQ(keys.back(), "soft_errors");
  EXPECT_EQ(j["platform"], "linux");
  EXPECT_EQ(j["executable"], (program / "tessaline").string());
  EXPECT_EQ(j["cwd"], dir.path().string());
  EXPECT_EQ(j["program_dirs"],
            nlohmann::ordered_json(Strings{program.string(), (dir.path() / "a" / "b").string(),
                                           (dir.path() / "a").string(), dir.path().string()}));
  EXPECT_EQ(j["header_template_found"], nlohmann::ordered_json::array());
  EXPECT_EQ(j["docx_boot"]["templates_dir"], "");
  // Without a templates folder the model's own templates serve both probes.
  EXPECT_EQ(j["blank_doc"], "ok");
  EXPECT_EQ(j["header_create"], "ok");
  EXPECT_EQ(j["soft_errors"], nlohmann::ordered_json::array());
}

// The probes show what creating parts from the shipped templates meets.
TEST(Selfcheck, ProbesReportTemplateFailures) {
  tess::testing::TempDir dir;
  const fs::path program = dir.path() / "a" / "b" / "prog";
  const fs::path templates = program / "docx" / "templates";
  fs::create_directories(templates);
  fs::copy_file(fs::path(TESS_BINARY_DIR) / "tessaline", program / "tessaline");
  for (const char* name :
       {"default-footer.xml", "default-settings.xml", "default-styles.xml", "default-comments.xml"}) {
    fs::copy_file(fs::path(TESS_BINARY_DIR) / "docx" / "templates" / name, templates / name);
  }
  std::ofstream(templates / "default-header.xml") << "<w:hdr";
  auto run = [&] {
    const auto r = tess::testing::run_command(tess::testing::shell_quote((program / "tessaline").string()) +
                                              " selfcheck");
    EXPECT_EQ(r.status, 0);
    return nlohmann::ordered_json::parse(r.output);
  };

  auto j = run();
  EXPECT_EQ(j["docx_boot"]["templates_dir"], templates.string());
  EXPECT_EQ(j["docx_boot"]["templates_ok"], 6);
  EXPECT_EQ(j["header_template_found"][0], (templates / "default-header.xml").string());
  EXPECT_EQ(j["blank_doc"], "ok");
  const std::string header = j["header_create"];
  EXPECT_EQ(header.back(), '\n');
  EXPECT_EQ(header.find("ok"), std::string::npos) << header;

  // Without the styles template not even a blank document can be made; the header key goes.
  fs::remove(templates / "default-styles.xml");
  j = run();
  EXPECT_EQ(j["blank_doc"], "FileNotFoundError: [Errno 2] No such file or directory: '" +
                                (templates / "default-styles.xml").string() + "'\n");
  EXPECT_FALSE(j.contains("header_create"));
  EXPECT_EQ(j["soft_errors"], nlohmann::ordered_json::array());
}

}  // namespace
}  // namespace tess::cli::selfcheck

namespace tess::cli::selfcheck {
namespace {

// The failures the fixer contained in this process, oldest first.
TEST(Selfcheck, ListsTheFixersContainedFailures) {
  engine::fixer::soft_fail("page_number:read_header_paragraphs", core::KeyError("rId9"));
  const auto j = build_report();
  ASSERT_TRUE(j["soft_errors"].is_array());
  EXPECT_EQ(j["soft_errors"].back(), "page_number:read_header_paragraphs: KeyError: rId9");
}

}  // namespace
}  // namespace tess::cli::selfcheck
