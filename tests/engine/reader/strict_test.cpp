/*
 * Tests the conversion of Strict OOXML packages into the Transitional form that the object model
 * can open. The tests work upwards: first the order of the namespace table, then the replacement
 * in a single string, then measures with units, and last whole packages through
 * `normalize_strict_ooxml`. That function returns the new package as bytes and leaves the file
 * alone; an empty result means there is nothing to use in its place, whether the package is
 * already Transitional or could not be read.
 */
#include "engine/reader/strict.hpp"
#include "tess_build_paths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/corpus.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::reader {
namespace {

// The conversion table stores paths without their base address. This helper and the next one add
// the base of their own class, so the expected strings below are full namespaces.
std::string strict(std::string_view path) {
  return std::string(STRICT_BASE) + "/" + std::string(path);
}
std::string transitional(std::string_view path) {
  return std::string(TRANSITIONAL_BASE) + "/" + std::string(path);
}

// The order matters because one namespace can be the start of another. The bare `officeDocument`
// row maps to the relationships namespace; applied first, it would turn `officeDocument/math` into
// `officeDocument/2006/relationships/math`, where `officeDocument/2006/math` is wanted.
TEST(StrictRewrite, LongestNamespaceFirstTiesInDeclaredOrder) {
  // Rows of the declared table (1-based) in the order the rewrite applies them.
  const std::vector<int> expected_rows = {2, 4, 5, 11, 3, 1, 17, 18, 19, 6, 14, 16, 9, 7, 12, 15, 13, 8, 10};
  const auto& sorted = strict_ns_sorted();
  ASSERT_EQ(sorted.size(), expected_rows.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // The listed rows count from 1, hence the subtraction.
    const auto& row = STRICT_TO_TRANSITIONAL[expected_rows[i] - 1];
    EXPECT_EQ(sorted[i].first, strict(row.strict_path)) << i;
    EXPECT_EQ(sorted[i].second, transitional(row.transitional_path)) << i;
  }
}

// Each case is a plain string, with or without markup around it: the replacement works on text and
// does not parse XML. Input without a Strict namespace, including the empty string, comes back
// unchanged.
TEST(StrictRewrite, ReplacesEveryStrictNamespace) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"xmlns:w=\"" + strict("wordprocessingml/main") + "\"",
       "xmlns:w=\"" + transitional("wordprocessingml/2006/main") + "\""},
      // A relationship type: the longer relationships row wins over the bare officeDocument row.
      {"Type=\"" + strict("officeDocument/relationships/officeDocument") + "\"",
       "Type=\"" + transitional("officeDocument/2006/relationships/officeDocument") + "\""},
      {strict("officeDocument/math"), transitional("officeDocument/2006/math")},
      // chartDrawing before its prefix chart.
      {strict("drawingml/chartDrawing") + " " + strict("drawingml/chart"),
       transitional("drawingml/2006/chartDrawing") + " " + transitional("drawingml/2006/chart")},
      {strict("officeDocument/docProps/core-properties"),
       transitional("package/2006/metadata/core-properties")},
      // An officeDocument namespace no longer row covers falls to the relationships namespace plus the rest.
      {strict("officeDocument/sharedTypes"), transitional("officeDocument/2006/relationships/sharedTypes")},
      // Transitional spellings are never touched, even where both classes share the path.
      {transitional("package/2006/relationships"), transitional("package/2006/relationships")},
      {"no namespace at all", "no namespace at all"},
      {"", ""},
      // Text that happens to spell a namespace is rewritten too.
      {"<w:t>" + strict("wordprocessingml/main") + "</w:t>",
       "<w:t>" + transitional("wordprocessingml/2006/main") + "</w:t>"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewrite_strict_ns(c.in), c.out) << c.in;
}

// A missing path, a one-byte file and a directory all give an empty result and not an exception.
// The caller therefore learns nothing about the cause here and has to get it from opening the
// original.
TEST(StrictRewrite, NothingToRewriteForUnreadableFiles) {
  EXPECT_EQ(normalize_strict_ooxml("/nonexistent/file.docx"), std::nullopt);
  EXPECT_EQ(normalize_strict_ooxml(std::string(TESS_CORPUS_DIR) + "/broken/apa-template-1byte.docx"),
            std::nullopt);
  EXPECT_EQ(normalize_strict_ooxml(std::string(TESS_CORPUS_DIR)), std::nullopt);
}

using testing::DocxBuilder;

// Being in the unnamed namespace, this helper does not clash with the one of the same name in the
// `read_docx` tests.
std::string write(const DocxBuilder& b, const std::string& name) {
  const std::string path = testing::test_temp_dir().file(name);
  b.write(path);
  return path;
}

// Builds a Strict package that also holds two members which are not treated as markup, and
// compares the copy with the original member by member.
TEST(StrictRewrite, RewritesEveryMarkupMemberOfAStrictPackage) {
  TESS_REQUIRE_CORPUS();
  // Both payloads contain a Strict namespace on purpose. They must come through byte for byte,
  // which shows that the member's name decides and not its content.
  const std::string vml = "<xml>" + strict("wordprocessingml/main") + "</xml>";
  const std::string png = "\x89PNG " + strict("drawingml/main");
  DocxBuilder b;
  b.strict().body(testing::p("Some text")).styles(testing::basic_styles());
  b.part("word/media/image1.png", "image/png", png, "image");
  b.part("word/drawing.VML", "application/vnd.openxmlformats-officedocument.vmlDrawing", vml);
  const std::string path = write(b, "strict.docx");
  const std::string original = testing::read_file(path);

  const auto rewritten = normalize_strict_ooxml(path);
  ASSERT_TRUE(rewritten.has_value());
  // Comparing the lists as they are also fixes the order of the members, not just the set of
  // names.
  EXPECT_EQ(testing::zip_entry_names(*rewritten), testing::zip_entry_names(original));
  for (const std::string& name : testing::zip_entry_names(*rewritten)) {
    const std::string data = *testing::read_zip_entry(*rewritten, name);
    const bool markup = name.ends_with(".xml") || name.ends_with(".rels");
    if (markup) {
      // Looks for the base address alone, so a Strict namespace missing from the table would be
      // noticed as well.
      EXPECT_EQ(data.find("purl.oclc.org/ooxml"), std::string::npos) << name;
      EXPECT_EQ(data, rewrite_strict_ns(*testing::read_zip_entry(original, name))) << name;
    } else {
      EXPECT_EQ(data, *testing::read_zip_entry(original, name)) << name;
    }
  }
  EXPECT_NE(testing::read_zip_entry(*rewritten, "[Content_Types].xml")
                ->find(transitional("package/2006/content-types")),
            std::string::npos);
  // The file itself is untouched.
  EXPECT_EQ(testing::read_file(path), original);

  // A package Word saved as Strict.
  EXPECT_TRUE(normalize_strict_ooxml(std::string(TESS_CORPUS_DIR) + "/features/pandoc/command/7691.docx"));
}

// Strict packages may write twips-valued attributes as universal measures; the copy holds the whole twips a
// Transitional re-save writes, and nothing else changes.
TEST(StrictRewrite, UniversalMeasuresBecomeWholeTwips) {
  const std::string w = std::string(testing::NS_W);
  // The sample mixes measures that must change with values that must not: numbers without a unit,
  // a font size, a malformed number and running text.
  const std::string part =
      "<w:document xmlns:w=\"" + w + "\"><w:body><w:p><w:pPr>"
      R"(<w:spacing w:before="6pt" w:after="0.5in" w:line="11.40pt" w:lineRule="auto"/>)"
      R"(<w:ind w:left="2.54cm" w:hanging="-3.5mm" w:firstLineChars="200"/><w:tabs><w:tab w:val="right" w:pos="1pc"/></w:tabs>)"
      R"(</w:pPr><w:r><w:rPr><w:sz w:val="11pt"/><w:spacing w:val="1.5pt"/></w:rPr><w:t>6pt and 1in stay text</w:t></w:r></w:p>)"
      R"(<w:sectPr><w:pgSz w:w="8.5in" w:h="11in"/><w:pgMar w:top="54pt" w:bottom="1440" w:left="x.5in" w:right="1in" w:header="0.5in" w:footer="0.5in" w:gutter="0"/></w:sectPr>)"
      "</w:body></w:document>";
  // A point is 20 twips and an inch 1440, so 11.40pt gives 228, 2.54cm (one inch) gives 1440, and
  // 1pc (12 points) gives 240. -3.5mm comes to about -198.4 and is written as -198. `w:sz` keeps
  // `11pt` because font sizes count half-points and not twips, while the character `w:spacing`
  // beside it is in twips and becomes 30. `x.5in` is no number and stays.
  const std::string out = whole_twips_measures(part);
  // The search is for substrings anywhere in the output. `w:val` appears on several elements, so
  // the two entries that test it include the element name.
  for (const char* want :
       {R"(w:before="120")", R"(w:after="720")", R"(w:line="228")", R"(w:lineRule="auto")", R"(w:left="1440")",
        R"(w:hanging="-198")", R"(w:firstLineChars="200")", R"(w:pos="240")", R"(w:sz w:val="11pt")",
        R"(w:spacing w:val="30")", "6pt and 1in stay text", R"(w:w="12240")", R"(w:h="15840")",
        R"(w:top="1080")", R"(w:bottom="1440")", R"(w:left="x.5in")", R"(w:header="720")"})
    EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
  // Nothing to do, or a part that does not parse: the bytes come back as they were.
  const std::string plain = "<w:document xmlns:w=\"" + w + "\"><w:body><w:p/></w:body></w:document>";
  EXPECT_EQ(whole_twips_measures(plain), plain);
  // The unclosed part does contain a measure, which would become 220 in a part that parses.
  // Getting it back unchanged shows that nothing is converted halfway.
  const std::string broken = "<w:document><w:spacing w:line=\"11pt\">";
  EXPECT_EQ(whole_twips_measures(broken), broken);
}

// Four packages that differ in where, and in which letter case, the Strict base appears. Only the
// last one is rewritten.
TEST(StrictRewrite, OnlyMarkupMembersDecideThatAPackageIsStrict) {
  DocxBuilder transitional_package;
  transitional_package.body(testing::p("Some text"));
  EXPECT_EQ(normalize_strict_ooxml(write(transitional_package, "transitional.docx")), std::nullopt);

  DocxBuilder vml_only;
  // The namespace sits in a `.vml` member only, and such members have no say in the decision, so
  // the package counts as Transitional.
  vml_only.body(testing::p("Some text"));
  vml_only.part("word/drawing.vml", "application/vnd.openxmlformats-officedocument.vmlDrawing",
                "<xml>" + strict("wordprocessingml/main") + "</xml>");
  EXPECT_EQ(normalize_strict_ooxml(write(vml_only, "vml-only.docx")), std::nullopt);

  // The letter case of the base matters; that of the member name does not.
  DocxBuilder upper;
  upper.body(testing::p("Some text"));
  upper.raw_entry("word/EXTRA.XML", "<x>HTTP://PURL.OCLC.ORG/OOXML/x</x>");
  EXPECT_EQ(normalize_strict_ooxml(write(upper, "upper.docx")), std::nullopt);
  // One matching member is enough, even though the rest of the package is Transitional. The `.XML`
  // ending in capitals counts as markup both when the package is judged and when the member is
  // rewritten.
  DocxBuilder upper_name;
  upper_name.body(testing::p("Some text"));
  upper_name.raw_entry("word/EXTRA.XML", "<x>" + strict("wordprocessingml/main") + "</x>");
  const auto rewritten = normalize_strict_ooxml(write(upper_name, "upper-name.docx"));
  ASSERT_TRUE(rewritten.has_value());
  EXPECT_EQ(*testing::read_zip_entry(*rewritten, "word/EXTRA.XML"),
            "<x>" + transitional("wordprocessingml/2006/main") + "</x>");
}

}  // namespace
}  // namespace tess::engine::reader
