// Papers built with one deviation each: the page and body steps correct it so that a check of the copy
// passes on that dimension, and everything that was right stays byte for byte as it was.
#include <gtest/gtest.h>

#include <functional>

#include "engine/checker/run_check.hpp"
#include "engine/fixer/body_steps.hpp"
#include "engine/fixer/decide/finding_gates.hpp"
#include "engine/fixer/paragraph_sets.hpp"
#include "formatter_fixture.hpp"
#include "support/docx_builder.hpp"

namespace tess::engine::fixer {
namespace {

using tess::testing::DocxBuilder;
using tess::testing::heading;
using tess::testing::test_temp_dir;

// The fonts, size and paragraph layout of a compliant body paragraph, as the fix writes them.
const std::string RFONTS =
    R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:cs="Times New Roman" w:eastAsia="Times New Roman"/>)";
const std::string RPR = RFONTS + R"(<w:sz w:val="24"/>)";
const std::string PPR =
    R"(<w:spacing w:before="0" w:after="0" w:line="480" w:lineRule="auto"/><w:ind w:left="0" w:firstLine="720"/><w:jc w:val="left"/>)";
const std::string SECT =
    R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/><w:cols w:space="720"/>)";

std::string body_para(const std::string& text) {
  return "<w:p><w:pPr>" + PPR + "</w:pPr><w:r><w:rPr>" + RPR + "</w:rPr><w:t>" + text + "</w:t></w:r></w:p>";
}

// A compliant paper: a heading, body paragraphs, a bulleted item, a figure and a display equation.
std::string paper_body() {
  std::string b = heading(1, "Introduction");
  for (int i = 0; i < 5; ++i)
    b += body_para("A body paragraph with enough words in it to count as running text of the paper, number " +
                   std::to_string(i) + ".");
  b +=
      R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr><w:spacing w:before="0" w:after="0" w:line="480" w:lineRule="auto"/><w:ind w:left="720" w:hanging="360"/><w:jc w:val="left"/></w:pPr><w:r><w:rPr>)" +
      RPR + R"(</w:rPr><w:t>A bulleted item of the list.</w:t></w:r></w:p>)";
  b +=
      R"(<w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line="480" w:lineRule="auto"/><w:jc w:val="center"/></w:pPr><w:r><w:rPr>)" +
      RPR + R"(</w:rPr><w:drawing/></w:r></w:p>)";
  b +=
      R"(<w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line="480" w:lineRule="auto"/></w:pPr><m:oMathPara><m:oMath><m:r><m:t>E=mc</m:t></m:r></m:oMath></m:oMathPara></w:p>)";
  b += body_para("The closing paragraph of the paper, which has as many words as the others do.");
  return b;
}

TargetProfile target() {
  TargetProfile t;
  t.page.set("margin_top_in", 1.0);
  t.page.set("margin_bottom_in", 1.0);
  t.page.set("margin_left_in", 1.0);
  t.page.set("margin_right_in", 1.0);
  t.page.set("font_family", "Times New Roman");
  t.page.set("font_size_pt", 12.0);
  t.page.set("line_spacing", 2.0);
  t.page.set("body_alignment", "left");
  t.page.set("first_line_indent_in", 0.5);
  t.page.set("space_before_pt", 0.0);
  t.page.set("space_after_pt", 0.0);
  t.page.set("header_distance_in", 0.5);
  t.paper_size = "Letter";
  t.columns = 1;
  return t;
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

DocxBuilder paper(const std::string& body, const std::string& sect = SECT) {
  DocxBuilder b;
  b.styles(tess::testing::basic_styles());
  b.body(body).sect_pr(sect);
  return b;
}

// Where two texts part, with a little context ("" when they are equal).
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const std::size_t from = i < 60 ? 0 : i - 60;
  return "at " + std::to_string(i) + ": ..." + a.substr(from, 140) + "\n  vs ..." + b.substr(from, 140);
}

const Finding* finding_of(const std::vector<Finding>& fs, std::string_view dim) {
  for (const Finding& f : fs)
    if (f.dimension == dim && f.severity != "pass") return &f;
  return nullptr;
}

struct Fixed {
  std::vector<Finding> before, after;
  std::string document_xml;
  std::string original_xml;
};

// Check, fix with the page and body steps, check the copy.
Fixed fix_and_check(const DocxBuilder& b, const TargetProfile& t, const std::string& name) {
  Fixed out;
  const std::string in = test_temp_dir().file(name + ".docx");
  b.write(in);
  out.before = run_check(in, t).findings;
  auto pkg = ooxml::Package::open(in);
  ooxml::Document doc(*pkg);
  out.original_xml = *b.entry("word/document.xml");
  StyleSpec spec;
  FixContext ctx(doc, t, spec, out.before);
  ctx.fix_dims = *fix_dimensions(&out.before);
  ctx.prof = run_check(in, t).profile;
  select_fix_paragraphs(ctx);
  for (auto step :
       {step_margins, step_font_and_size, step_line_spacing, step_alignment, step_first_line_indent,
        step_space_after, step_space_before, step_header_distance, step_columns, step_paper_size})
    step(ctx);
  const std::string copy = test_temp_dir().file(name + "-fixed.docx");
  pkg->save(copy);
  out.after = run_check(copy, t).findings;
  auto again = ooxml::Package::open(copy);
  out.document_xml = again->part("/word/document.xml")->blob();
  return out;
}

TEST(FixThenCheck, ACompliantPaperIsLeftByteForByte) {
  Fixed f = fix_and_check(paper(paper_body()), target(), "compliant");
  for (const char* dim : {"margins", "font", "font_size", "line_spacing", "alignment", "first_line_indent",
                          "space_before", "space_after", "header_distance", "paper_size", "columns"})
    EXPECT_EQ(finding_of(f.before, dim), nullptr) << dim;
  // Nothing changed, so the main part was not even written again.
  EXPECT_EQ(first_difference(f.document_xml, f.original_xml), "");
}

struct Deviation {
  const char* name;
  const char* dim;
  std::function<std::string(std::string)> body;
  std::function<std::string(std::string)> sect;
};

TEST(FixThenCheck, EachDeviationIsCorrectedAndTheRestKeptExactly) {
  auto same = [](std::string s) { return s; };
  const Deviation cases[] = {
      {"font", "font", [](std::string s) { return replace_all(s, "Times New Roman", "Arial"); }, same},
      {"size", "font_size",
       [](std::string s) { return replace_all(s, R"(<w:sz w:val="24"/>)", R"(<w:sz w:val="22"/>)"); }, same},
      {"line-multiple", "line_spacing",
       [](std::string s) { return replace_all(s, R"(w:line="480")", R"(w:line="360")"); }, same},
      {"line-exact", "line_spacing",
       [](std::string s) {
         return replace_all(s, R"(w:line="480" w:lineRule="auto")", R"(w:line="480" w:lineRule="exact")");
       },
       same},
      {"alignment", "alignment",
       [](std::string s) { return replace_all(s, R"(<w:jc w:val="left"/>)", R"(<w:jc w:val="both"/>)"); },
       same},
      {"indent", "first_line_indent",
       [](std::string s) { return replace_all(s, R"(w:firstLine="720")", R"(w:firstLine="360")"); }, same},
      {"space-after", "space_after",
       [](std::string s) { return replace_all(s, R"(w:after="0")", R"(w:after="240")"); }, same},
      {"space-before", "space_before",
       [](std::string s) { return replace_all(s, R"(w:before="0")", R"(w:before="240")"); }, same},
      {"margin-top", "margins", same,
       [](std::string s) { return replace_all(s, R"(w:top="1440")", R"(w:top="2160")"); }},
      {"margin-bottom", "margins", same,
       [](std::string s) { return replace_all(s, R"(w:bottom="1440")", R"(w:bottom="1800")"); }},
      {"margin-left", "margins", same,
       [](std::string s) { return replace_all(s, R"(w:left="1440")", R"(w:left="1800")"); }},
      {"margin-right", "margins", same,
       [](std::string s) { return replace_all(s, R"(w:right="1440")", R"(w:right="1080")"); }},
      {"header", "header_distance", same,
       [](std::string s) { return replace_all(s, R"(w:header="720")", R"(w:header="1080")"); }},
      {"paper", "paper_size", same,
       [](std::string s) {
         return replace_all(s, R"(<w:pgSz w:w="12240" w:h="15840"/>)",
                            R"(<w:pgSz w:w="11906" w:h="16838"/>)");
       }},
      {"columns", "columns", same,
       [](std::string s) {
         return replace_all(s, R"(<w:cols w:space="720"/>)", R"(<w:cols w:num="2" w:space="720"/>)");
       }},
  };
  // The compliant paper as a changed main part is serialised.
  auto base = ooxml::Package::open_memory(paper(paper_body()).bytes());
  base->part("/word/document.xml")->mark_dirty();
  const std::string base_xml =
      ooxml::Package::open_memory(base->save_to_memory())->part("/word/document.xml")->blob();
  for (const Deviation& d : cases) {
    const std::string body = d.body(paper_body());
    const std::string sect = d.sect(SECT);
    ASSERT_TRUE(body != paper_body() || sect != SECT) << d.name;
    Fixed f = fix_and_check(paper(body, sect), target(), std::string("deviation-") + d.name);
    ASSERT_NE(finding_of(f.before, d.dim), nullptr) << d.name << ": the built paper shows no deviation";
    EXPECT_EQ(finding_of(f.after, d.dim), nullptr) << d.name << ": " << finding_of(f.after, d.dim)->message;
    // The copy is the compliant paper again, lists, figure and equation included.
    EXPECT_EQ(first_difference(f.document_xml, base_xml), "") << d.name;
  }
}

TEST(FixThenCheck, LetterToA4) {
  TargetProfile t = target();
  t.paper_size = "A4";
  Fixed f = fix_and_check(paper(paper_body()), t, "to-a4");
  ASSERT_NE(finding_of(f.before, "paper_size"), nullptr);
  EXPECT_EQ(finding_of(f.after, "paper_size"), nullptr);
  EXPECT_NE(f.document_xml.find(R"(<w:pgSz w:w="11906" w:h="16838"/>)"), std::string::npos);
}

TEST(FixThenCheck, ThemeFontAndChinesePaper) {
  // Runs naming only theme fonts, under a body style in Calibri.
  const std::string theme_body =
      replace_all(paper_body(), RFONTS, R"(<w:rFonts w:asciiTheme="minorHAnsi" w:hAnsiTheme="minorHAnsi"/>)");
  DocxBuilder b = paper(theme_body);
  b.styles(replace_all(tess::testing::basic_styles(), "Times New Roman", "Calibri"));
  Fixed f = fix_and_check(b, target(), "theme-font");
  ASSERT_NE(finding_of(f.before, "font"), nullptr);
  EXPECT_EQ(finding_of(f.after, "font"), nullptr);
  EXPECT_EQ(f.document_xml.find("Theme="), std::string::npos);

  // A Chinese paper pairs SimSun with its Latin font: the Latin font is corrected, SimSun stays.
  const std::string cjk_body = replace_all(
      replace_all(paper_body(), RFONTS,
                  R"(<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="SimSun" w:hint="eastAsia"/>)"),
      "A body paragraph", "正文段落 A body paragraph");
  Fixed c = fix_and_check(paper(cjk_body), target(), "cjk");
  ASSERT_NE(finding_of(c.before, "font"), nullptr);
  EXPECT_EQ(finding_of(c.after, "font"), nullptr);
  EXPECT_NE(c.document_xml.find(R"(w:eastAsia="SimSun")"), std::string::npos);
  EXPECT_EQ(c.document_xml.find("Calibri"), std::string::npos);
}

}  // namespace
}  // namespace tess::engine::fixer
