// The entry points that run their own check, on documents built in the test.
#include <gtest/gtest.h>

#include "engine/reader/profile.hpp"
#include "preview_fixture.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer {

using reader::DocxReadError;
using targets::TargetProfile;
namespace {

using namespace tess::testing;
using testing::Lines;

TEST(PreviewFix, CompliantDocumentPreviewsNoChangeThenTheTableNote) {
  TempDir dir;
  DocxBuilder b;
  b.styles(basic_styles())
      .body(p("A plain paper with nothing the target regulates."))
      .body(table({{"a", "b"}, {"c", "d"}}))
      .body(p("The end."));
  const std::string path = dir.file("plain.docx");
  b.write(path);
  TargetProfile target;
  target.spec_key = "Other";
  EXPECT_EQ(compute_changes(path, target), Lines{});
  EXPECT_EQ(
      preview_fix(path, target),
      (Lines{"This document already matches the target format — no changes needed.",
             "Note: text inside tables (4 paragraph(s)) is not modified; only body paragraph formatting is "
             "fixed this run."}));
  EXPECT_EQ(preview_fix(path, target, "zh"),
            (Lines{"当前文档已符合目标格式，无需修正。",
                   "说明：表格内的文字（共 4 段）不会被修改；本遍仅修正正文段落格式。"}));
}

TEST(PreviewFix, UnreadableDocumentPassesTheReadErrorOn) {
  TempDir dir;
  const std::string path = dir.file("broken.docx");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("not a zip", f);
    std::fclose(f);
  }
  EXPECT_THROW(preview_fix(path, TargetProfile{}), DocxReadError);
  EXPECT_THROW(compute_changes(path, TargetProfile{}), DocxReadError);
}

}  // namespace
}  // namespace tess::engine::fixer
