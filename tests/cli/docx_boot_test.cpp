#include "cli/docx_boot.hpp"
#include "tess_build_paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/errors.hpp"
#include "ooxml/wml/part_templates.hpp"
#include "support/docx_builder.hpp"

namespace tess::cli::docx_boot {
namespace {

namespace fs = std::filesystem;
using ooxml::part_template_xml;
using ooxml::PartTemplate;

void write_file(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A templates folder at `dir` holding the named files, each with its own recognisable text.
void make_templates(const fs::path& dir,
                    std::initializer_list<const char*> files = {"default-header.xml", "default-footer.xml",
                                                                "default-settings.xml", "default-styles.xml",
                                                                "default-comments.xml"}) {
  for (const char* f : files) write_file(dir / f, std::string("<from ") + f + "/>");
}

class DocxBoot : public ::testing::Test {
 protected:
  void SetUp() override { reset_for_tests(); }
  void TearDown() override { reset_for_tests(); }
  std::string base() const { return dir_.path().string(); }
  tess::testing::TempDir dir_;
};

TEST_F(DocxBoot, SearchFindsTheRightFolder) {
  const fs::path root = dir_.path();
  // Only the header: not a templates folder.
  make_templates(root / "a" / "docx" / "templates", {"default-header.xml"});
  EXPECT_FALSE(looks_like_templates((root / "a" / "docx" / "templates").string()));
  EXPECT_EQ(find_templates_dir({(root / "a").string()}), "");

  // The walk finds a "templates" folder five levels below the base, not six.
  make_templates(root / "b" / "1" / "2" / "3" / "4" / "templates");
  make_templates(root / "c" / "1" / "2" / "3" / "4" / "5" / "templates");
  EXPECT_EQ(find_templates_dir({(root / "b").string()}),
            (root / "b" / "1" / "2" / "3" / "4" / "templates").string());
  EXPECT_EQ(find_templates_dir({(root / "c").string()}), "");

  // The walk matches the name exactly and never follows a symbolic link.
  make_templates(root / "d" / "Templates");
  EXPECT_EQ(find_templates_dir({(root / "d").string()}), "");
  fs::create_directories(root / "e");
  fs::create_directory_symlink(root / "b" / "1" / "2" / "3" / "4" / "templates", root / "e" / "templates");
  fs::create_directory_symlink(root / "b", root / "e" / "link");
  EXPECT_EQ(find_templates_dir({(root / "e").string()}), "");

  // The direct pass over every base comes before any walk; the first base wins.
  make_templates(root / "f" / "docx" / "templates");
  EXPECT_EQ(find_templates_dir({(root / "b").string(), (root / "f").string()}),
            (root / "f" / "docx" / "templates").string());
  make_templates(root / "g" / "docx" / "templates");
  EXPECT_EQ(find_templates_dir({(root / "g").string(), (root / "f").string()}),
            (root / "g" / "docx" / "templates").string());
  // A header-only direct candidate does not stop the walk below the bases.
  EXPECT_EQ(find_templates_dir({(root / "a").string(), (root / "b").string()}),
            (root / "b" / "1" / "2" / "3" / "4" / "templates").string());
}

TEST_F(DocxBoot, ApplyInstallsCachingReadersForAllFive) {
  const fs::path templates = dir_.path() / "docx" / "templates";
  make_templates(templates, {"default-header.xml", "default-footer.xml", "default-settings.xml",
                             "default-comments.xml"});  // no styles template
  EXPECT_EQ(apply(base()), 5);
  const LastRun& run = last_run();
  EXPECT_EQ(run.templates_dir, templates.string());
  EXPECT_EQ(run.patched,
            (std::vector<std::string>{"HeaderPart._default_header_xml", "FooterPart._default_footer_xml",
                                      "SettingsPart._default_settings_xml", "StylesPart._default_styles_xml",
                                      "CommentsPart._default_comments_xml"}));
  EXPECT_TRUE(run.reasons.empty());
  ASSERT_TRUE(run.ok.has_value());
  EXPECT_EQ(std::get<std::int64_t>(*run.ok), std::int64_t(std::string("<from default-header.xml/>").size()));
  EXPECT_EQ(run.count, 5);

  EXPECT_EQ(part_template_xml(PartTemplate::Settings), "<from default-settings.xml/>");
  // A missing template fails when its part is made, and tries again next time.
  EXPECT_THROW(part_template_xml(PartTemplate::Styles), core::FileNotFoundError);
  write_file(templates / "default-styles.xml", "<styles/>");
  EXPECT_EQ(part_template_xml(PartTemplate::Styles), "<styles/>");

  // Once read, a template is kept: deleting the header file changes nothing; a footer deleted
  // before its first use cannot be read.
  fs::remove(templates / "default-header.xml");
  fs::remove(templates / "default-footer.xml");
  EXPECT_EQ(part_template_xml(PartTemplate::Header), "<from default-header.xml/>");
  try {
    part_template_xml(PartTemplate::Footer);
    ADD_FAILURE() << "the footer was read";
  } catch (const core::FileNotFoundError& e) {
    EXPECT_EQ(std::string(e.what()),
              "[Errno 2] No such file or directory: '" + (templates / "default-footer.xml").string() + "'");
  }
}

TEST_F(DocxBoot, AnEmptyHeaderTemplateIsReadOnce) {
  const fs::path templates = dir_.path() / "docx" / "templates";
  make_templates(templates);
  write_file(templates / "default-header.xml", "");
  EXPECT_EQ(apply(base()), 5);
  EXPECT_EQ(std::get<std::int64_t>(*last_run().ok), 0);
  write_file(templates / "default-header.xml", "<later/>");
  EXPECT_EQ(part_template_xml(PartTemplate::Header), "");
}

TEST_F(DocxBoot, NothingFoundLeavesTheReadersAndSaysWhere) {
  EXPECT_EQ(apply(base()), 0);
  EXPECT_EQ(last_run().reasons,
            std::vector<std::string>{"未在候选目录下找到 docx/templates（候选：" + base() + "）"});
  EXPECT_TRUE(last_run().patched.empty());
  EXPECT_EQ(last_run().templates_dir, "");
  EXPECT_EQ(part_template_xml(PartTemplate::Header), ooxml::default_part_template_xml(PartTemplate::Header));

  const TemplatesReport r = report();
  EXPECT_EQ(r.program_dirs, program_dirs());
  EXPECT_EQ(r.templates_dir, "");
  EXPECT_EQ(std::get<std::int64_t>(r.templates_ok),
            std::int64_t(ooxml::default_part_template_xml(PartTemplate::Header).size()));
  const auto j = r.to_json();
  EXPECT_EQ(j.dump(), nlohmann::ordered_json::parse(j.dump()).dump());
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"program_dirs", "templates_dir", "patched", "reasons",
                                            "templates_ok"}));

  // A later run that finds nothing keeps the readers an earlier run installed.
  const fs::path good = dir_.path() / "good";
  make_templates(good / "docx" / "templates");
  EXPECT_EQ(apply(good.string()), 5);
  EXPECT_EQ(apply((dir_.path() / "empty").string()), 0);
  EXPECT_EQ(part_template_xml(PartTemplate::Footer), "<from default-footer.xml/>");
}

TEST_F(DocxBoot, WithoutABaseFolderItRunsOnce) {
  const int first = apply();
  const LastRun before = last_run();
  // The program folder is the executable's, never the working folder.
  ASSERT_EQ(program_dirs().size(), 1u);
  EXPECT_EQ(program_dirs().front(), fs::path(TESS_BINARY_DIR).lexically_normal().string());
  EXPECT_EQ(apply(), first);
  EXPECT_EQ(last_run().reasons, before.reasons);
  // A base folder, even an empty one, runs again.
  make_templates(dir_.path() / "docx" / "templates");
  EXPECT_EQ(apply(base()), 5);
  EXPECT_EQ(apply(), 5);
  apply(std::string());
  EXPECT_EQ(last_run().templates_dir, find_templates_dir(program_dirs()));
}

}  // namespace
}  // namespace tess::cli::docx_boot
