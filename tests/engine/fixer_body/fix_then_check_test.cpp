// Papers built with one deviation each: the page and body steps correct it so that a check of the copy
// passes on that dimension, and everything that was right stays byte for byte as it was.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/checker/run_check.hpp"
#include "engine/fixer/body_steps.hpp"
#include "engine/fixer/decide/finding_gates.hpp"
#include "engine/fixer/fix_driver.hpp"
#include "engine/fixer/paragraph_sets.hpp"
#include "engine/targets/target_from_spec.hpp"
#include "formatter_fixture.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace tess::engine::fixer {

using checker::Finding;
using checker::run_check;
using checker::Severity;
using targets::StyleSpec;
using targets::TargetProfile;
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
    if (f.dimension == dim && f.severity != Severity::Pass) return &f;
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
  const char* applied;  // the key the whole fix records
};

std::vector<Deviation> deviations() {
  auto same = [](std::string s) { return s; };
  return {
      {"font", "font", [](std::string s) { return replace_all(s, "Times New Roman", "Arial"); }, same,
       "font_family"},
      {"size", "font_size",
       [](std::string s) { return replace_all(s, R"(<w:sz w:val="24"/>)", R"(<w:sz w:val="22"/>)"); }, same,
       "font_size_pt"},
      {"line-multiple", "line_spacing",
       [](std::string s) { return replace_all(s, R"(w:line="480")", R"(w:line="360")"); }, same,
       "line_spacing"},
      {"line-exact", "line_spacing",
       [](std::string s) {
         return replace_all(s, R"(w:line="480" w:lineRule="auto")", R"(w:line="480" w:lineRule="exact")");
       },
       same, "line_spacing"},
      {"alignment", "alignment",
       [](std::string s) { return replace_all(s, R"(<w:jc w:val="left"/>)", R"(<w:jc w:val="both"/>)"); },
       same, "body_alignment"},
      {"indent", "first_line_indent",
       [](std::string s) { return replace_all(s, R"(w:firstLine="720")", R"(w:firstLine="360")"); }, same,
       "first_line_indent_in"},
      {"space-after", "space_after",
       [](std::string s) { return replace_all(s, R"(w:after="0")", R"(w:after="240")"); }, same,
       "space_after_pt"},
      {"space-before", "space_before",
       [](std::string s) { return replace_all(s, R"(w:before="0")", R"(w:before="240")"); }, same,
       "space_before_pt"},
      {"margin-top", "margins", same,
       [](std::string s) { return replace_all(s, R"(w:top="1440")", R"(w:top="2160")"); }, "margins"},
      {"margin-bottom", "margins", same,
       [](std::string s) { return replace_all(s, R"(w:bottom="1440")", R"(w:bottom="1800")"); }, "margins"},
      {"margin-left", "margins", same,
       [](std::string s) { return replace_all(s, R"(w:left="1440")", R"(w:left="1800")"); }, "margins"},
      {"margin-right", "margins", same,
       [](std::string s) { return replace_all(s, R"(w:right="1440")", R"(w:right="1080")"); }, "margins"},
      {"header", "header_distance", same,
       [](std::string s) { return replace_all(s, R"(w:header="720")", R"(w:header="1080")"); },
       "header_distance_in"},
      {"paper", "paper_size", same,
       [](std::string s) {
         return replace_all(s, R"(<w:pgSz w:w="12240" w:h="15840"/>)",
                            R"(<w:pgSz w:w="11906" w:h="16838"/>)");
       },
       "paper_size"},
      {"columns", "columns", same,
       [](std::string s) {
         return replace_all(s, R"(<w:cols w:space="720"/>)", R"(<w:cols w:num="2" w:space="720"/>)");
       },
       "columns"},
  };
}

TEST(FixThenCheck, EachDeviationIsCorrectedAndTheRestKeptExactly) {
  // The compliant paper as a changed main part is serialised.
  auto base = ooxml::Package::open_memory(paper(paper_body()).bytes());
  base->part("/word/document.xml")->mark_dirty();
  const std::string base_xml =
      ooxml::Package::open_memory(base->save_to_memory())->part("/word/document.xml")->blob();
  for (const Deviation& d : deviations()) {
    const std::string body = d.body(paper_body());
    const std::string sect = d.sect(SECT);
    ASSERT_TRUE(body != paper_body() || sect != SECT) << d.name;
    Fixed f = fix_and_check(paper(body, sect), target(), std::string("deviation-") + d.name);
    ASSERT_NE(finding_of(f.before, d.dim), nullptr) << d.name << ": the built paper shows no deviation";
    EXPECT_EQ(finding_of(f.after, d.dim), nullptr) << d.name << ": " << finding_of(f.after, d.dim)->message;
    // The copy is the compliant paper again, lists, figure and equation included; a figure set at another
    // multiple of single spacing keeps it (the body's would stretch the picture's line), one set at an exact
    // height that cuts the picture takes the body's.
    std::string want = base_xml;
    if (d.name == std::string("line-multiple")) {
      const std::size_t line = want.rfind(R"(w:line="480")", want.find("<w:drawing/>"));
      want.replace(line, 12, R"(w:line="360")");
    }
    EXPECT_EQ(first_difference(f.document_xml, want), "") << d.name;
  }
}

// The same papers through the whole fix: the copy's check passes on the dimension and the summary records it;
// the list item, the figure and the equation keep their own layout.
TEST(FixThenCheck, WholeFixOfEachDeviation) {
  for (const Deviation& d : deviations()) {
    const std::string in = test_temp_dir().file(std::string("whole-") + d.name + ".docx");
    const std::string out = test_temp_dir().file(std::string("whole-") + d.name + "-fixed.docx");
    paper(d.body(paper_body()), d.sect(SECT)).write(in);
    const TargetProfile t = target();
    const FixSummary summary = fix_docx(in, out, t);
    EXPECT_TRUE(summary.at(core::Value("applied")).as_dict().contains(core::Value(d.applied))) << d.name;
    const std::vector<Finding> after = run_check(out, t).findings;
    EXPECT_EQ(finding_of(after, d.dim), nullptr) << d.name;
    auto copy = ooxml::Package::open(out);
    const std::string xml = copy->part("/word/document.xml")->blob();
    EXPECT_NE(xml.find(R"(<w:ind w:left="720" w:hanging="360"/>)"), std::string::npos) << d.name;
    EXPECT_NE(xml.find(R"(<w:jc w:val="center"/></w:pPr><w:r>)"), std::string::npos) << d.name;
    EXPECT_NE(xml.find(R"(w:lineRule="auto"/></w:pPr><m:oMathPara>)"), std::string::npos) << d.name;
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

// A Chinese thesis whose body runs set one face in both slots, fixed to a Latin, a Chinese and a two-face
// body font: each face lands in its own slot, the check of the copy agrees, and a second fix finds nothing.
TEST(FixThenCheck, ChineseThesisFontsPerSlot) {
  auto thesis = [](const std::string& face) {
    return paper(replace_all(replace_all(paper_body(), RFONTS,
                                         "<w:rFonts w:ascii=\"" + face + "\" w:hAnsi=\"" + face +
                                             "\" w:eastAsia=\"" + face + "\"/>"),
                             "A body paragraph", "正文段落，中文文字 A body paragraph"));
  };
  struct Case {
    std::string in_face, target_font, must_hold, must_not_hold;
  };
  const Case cases[] = {
      {"宋体", "Times New Roman", R"(w:eastAsia="宋体")", R"(w:eastAsia="Times New Roman")"},
      {"Times New Roman", "宋体", R"(w:ascii="Times New Roman")", R"(w:ascii="宋体")"},
      {"黑体", "宋体, Times New Roman",
       R"(w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="宋体")", "黑体"},
  };
  for (const Case& c : cases) {
    TargetProfile t = target();
    t.page.set("font_family", c.target_font);
    Fixed f = fix_and_check(thesis(c.in_face), t, "thesis-fonts");
    EXPECT_NE(finding_of(f.before, "font"), nullptr) << c.target_font;
    EXPECT_EQ(finding_of(f.after, "font"), nullptr) << c.target_font;
    EXPECT_NE(f.document_xml.find(c.must_hold), std::string::npos) << c.target_font;
    // Every run of Chinese text, one by one.
    for (std::size_t at = f.document_xml.find("<w:r>"); at != std::string::npos;
         at = f.document_xml.find("<w:r>", at + 1)) {
      const std::string r = f.document_xml.substr(at, f.document_xml.find("</w:r>", at) - at);
      if (r.find("正文") != std::string::npos) {
        EXPECT_EQ(r.find(c.must_not_hold), std::string::npos) << c.target_font << ": " << r;
      }
    }
    // A second fix of the copy writes the same fonts.
    DocxBuilder again = thesis(c.in_face);
    again.raw_entry("word/document.xml", f.document_xml);
    Fixed g = fix_and_check(again, t, "thesis-fonts-again");
    EXPECT_EQ(g.document_xml, f.document_xml) << c.target_font;
  }
}

// An indent counted in characters is as wide as its type. Two characters at 16 pt (0.44") meet a 0.5" indent,
// but the same count at the 12 pt the fix writes would print 0.33": the size step keeps the width that
// printed, so the copy's check agrees with the input's and a second fix finds nothing. An indent that did not
// meet the target (one character) is written at the target by the indent step.
TEST(FixThenCheck, AnIndentInCharactersKeepsItsWidthWhenTheSizeChanges) {
  struct Case {
    std::string chars, twips, written;
  };
  const Case cases[] = {
      {"200", "640", R"(<w:ind w:left="0" w:firstLine="640"/>)"},
      {"100", "320", R"(<w:ind w:left="0" w:firstLine="720"/>)"},
  };
  for (const Case& c : cases) {
    const std::string big = RFONTS + R"(<w:sz w:val="32"/>)";
    const std::string body = replace_all(replace_all(paper_body(), R"(<w:ind w:left="0" w:firstLine="720"/>)",
                                                     "<w:ind w:left=\"0\" w:firstLineChars=\"" + c.chars +
                                                         "\" w:firstLine=\"" + c.twips + "\"/>"),
                                         RPR, big);
    Fixed f = fix_and_check(paper(body), target(), "indent-chars-" + c.chars);
    ASSERT_NE(finding_of(f.before, "font_size"), nullptr) << c.chars;
    EXPECT_EQ(finding_of(f.after, "font_size"), nullptr) << c.chars;
    EXPECT_EQ(finding_of(f.after, "first_line_indent"), nullptr) << c.chars;
    EXPECT_EQ(f.document_xml.find("firstLineChars"), std::string::npos) << c.chars;
    EXPECT_NE(f.document_xml.find(c.written), std::string::npos) << c.chars;
    DocxBuilder again = paper(body);
    again.raw_entry("word/document.xml", f.document_xml);
    Fixed g = fix_and_check(again, target(), "indent-chars-again-" + c.chars);
    EXPECT_EQ(g.document_xml, f.document_xml) << c.chars << "\n"
                                              << first_difference(g.document_xml, f.document_xml);
  }
}

// Google Docs writes measures as decimal numbers of twips. Such a paper reads exactly as its twin with the
// whole numbers does, and its fix writes a copy that reads again.
TEST(FixThenCheck, DecimalMeasuresReadAsTheirWholeNumberTwin) {
  const std::string whole_sect =
      R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1701" w:right="1417" w:bottom="1417" w:left="1417" w:header="709" w:footer="709" w:gutter="0"/><w:cols w:space="720"/>)";
  const std::string decimal_sect =
      R"(<w:pgSz w:w="12240.000000000002" w:h="15840"/><w:pgMar w:top="1700.7874015748032" w:right="1417.3228346456694" w:bottom="1417.3228346456694" w:left="1417.3228346456694" w:header="708.6614173228347" w:footer="708.6614173228347" w:gutter="0.0"/><w:cols w:space="720.0"/>)";
  const std::string whole_body = replace_all(paper_body(), R"(w:after="0")", R"(w:after="200")");
  std::string decimal_body = replace_all(whole_body, R"(w:after="200")", R"(w:after="199.99999999999997")");
  decimal_body = replace_all(decimal_body, R"(w:firstLine="720")", R"(w:firstLine="719.9999999999999")");
  decimal_body = replace_all(decimal_body, R"(w:left="720")", R"(w:left="720.0000000000001")");
  decimal_body = replace_all(decimal_body, R"(w:hanging="360")", R"(w:hanging="360.00000000000006")");
  decimal_body = replace_all(decimal_body, R"(w:before="0")", R"(w:before="0.0")");
  decimal_body = replace_all(decimal_body, R"(<w:sz w:val="24"/>)", R"(<w:sz w:val="24.0"/>)");

  const std::string whole = test_temp_dir().file("gdocs-whole.docx");
  const std::string decimal = test_temp_dir().file("gdocs-decimal.docx");
  paper(whole_body, whole_sect).write(whole);
  paper(decimal_body, decimal_sect).write(decimal);
  const auto whole_check = run_check(whole, target());
  const auto decimal_check = run_check(decimal, target());
  ASSERT_NE(finding_of(whole_check.findings, "margins"), nullptr);
  ASSERT_NE(finding_of(whole_check.findings, "space_after"), nullptr);
  ASSERT_EQ(decimal_check.findings.size(), whole_check.findings.size());
  for (std::size_t i = 0; i < whole_check.findings.size(); ++i)
    EXPECT_EQ(decimal_check.findings[i].to_json().dump(), whole_check.findings[i].to_json().dump());
  EXPECT_EQ(decimal_check.profile.to_json().dump(), whole_check.profile.to_json().dump());

  const std::string out = test_temp_dir().file("gdocs-decimal-fixed.docx");
  const FixSummary summary = fix_docx(decimal, out, target());
  const auto& applied = summary.at(core::Value("applied")).as_dict();
  EXPECT_TRUE(applied.contains(core::Value("margins")));
  EXPECT_TRUE(applied.contains(core::Value("space_after_pt")));
  const std::vector<Finding> after = run_check(out, target()).findings;
  for (const char* dim : {"margins", "font_size", "first_line_indent", "space_before", "space_after"})
    EXPECT_EQ(finding_of(after, dim), nullptr) << dim;
}

// Reference entries with a size of their own (IEEE: 8 pt under a 10 pt body) keep it fix after fix: the body
// size step never writes the body's size over them, so a fix of the fixed copy has nothing left to do.
TEST(FixThenCheck, ReferenceEntriesKeepTheirOwnSizeFixAfterFix) {
  // Most of the body holds citation fields: the fix leaves those paragraphs in Calibri, so every later check
  // asks for the body font again and every later fix runs the body steps again.
  const std::string calibri = R"(<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri"/><w:sz w:val="22"/>)";
  std::string body = heading(1, "Introduction");
  body += tess::testing::p("A body paragraph with enough words in it to count as running text of the paper.",
                           "", calibri);
  for (int i = 0; i < 4; ++i)
    body +=
        "<w:p>" +
        tess::testing::run("A paragraph of running text with enough words in it, citing a source, number " +
                               std::to_string(i) + ", as ",
                           calibri) +
        tess::testing::complex_field(" ADDIN ZOTERO_ITEM CSL_CITATION ", "[1]", calibri) + "</w:p>";
  body += heading(1, "References");
  body += tess::testing::p("[1] A. Alder, Parsing References. North Press, 2020.", "", calibri);
  body += tess::testing::p("[2] R. Birch, \"Deep parsing of entries,\" J. Tests, vol. 12, pp. 45-67, 2019.",
                           "", calibri);
  const TargetProfile ieee = targets::target_from_spec("IEEE-Conference");
  ASSERT_EQ(ieee.reference_size_pt, 8.0);
  const std::string in = test_temp_dir().file("ieee-refs.docx");
  paper(body, SECT).write(in);
  const std::string once = test_temp_dir().file("ieee-refs-once.docx");
  const std::string twice = test_temp_dir().file("ieee-refs-twice.docx");
  fix_docx(in, once, ieee);
  fix_docx(once, twice, ieee);
  for (const std::string& copy : {once, twice}) {
    SCOPED_TRACE(copy);
    auto pkg = ooxml::Package::open(copy);
    ooxml::Document doc(*pkg);
    const auto paras = doc.paragraphs();
    std::vector<std::string> sizes;
    for (const auto& para : paras) {
      const auto runs = para.runs();
      const xmlNode* sz =
          runs.empty()
              ? nullptr
              : ooxml::xml::first_child(ooxml::xml::first_child(runs.front().element(), "w:rPr"), "w:sz");
      sizes.push_back(sz ? ooxml::xml::attr(sz, "w:val").value_or("") : "");
    }
    ASSERT_EQ(sizes.size(), 9u);
    EXPECT_EQ(sizes[1], "20");  // the plain body paragraph at 10 pt
    EXPECT_EQ(sizes[7], "16");  // the entries at 8 pt
    EXPECT_EQ(sizes[8], "16");
  }
  const auto check = run_check(once, ieee);
  for (const char* dim : {"reference_font", "reference_size"})
    EXPECT_EQ(finding_of(check.findings, dim), nullptr);
}

// Many deviations at once: the copy reads back in python-docx with the corrected layout, and LibreOffice
// opens it.
TEST(InteropBodyFix, PythonDocxReadsTheCorrectedLayoutAndLibreOfficeOpensIt) {
  std::string body = paper_body();
  for (const Deviation& d : deviations()) body = d.body(body);
  std::string sect = SECT;
  for (const Deviation& d : deviations()) sect = d.sect(sect);
  const std::string in = test_temp_dir().file("interop-body.docx");
  const std::string out = test_temp_dir().file("interop-body-fixed.docx");
  paper(body, sect).write(in);
  fix_docx(in, out, target());
  if (tess::testing::python_docx_available()) {
    auto r = tess::testing::run_command(
        std::string(tess::testing::SYSTEM_PYTHON) + " -c " +
        tess::testing::shell_quote(
            "import docx,sys\n"
            "d = docx.Document(sys.argv[1])\n"
            "s = d.sections[0]\n"
            "print(s.page_width.twips, s.page_height.twips, s.top_margin.twips, s.left_margin.twips,"
            " s.header_distance.twips)\n"
            "p = d.paragraphs[1]\n"
            "f = p.paragraph_format\n"
            "print(p.runs[0].font.name, p.runs[0].font.size.pt, f.line_spacing, f.first_line_indent.inches,"
            " f.left_indent.inches, f.space_after.pt, f.alignment)\n"
            "print(d.paragraphs[6].paragraph_format.first_line_indent.inches)\n") +
        " " + tess::testing::shell_quote(out) + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "12240 15840 1440 1440 720\nTimes New Roman 12.0 2.0 0.5 0.0 0.0 LEFT (0)\n-0.25\n");
  }
  if (!tess::testing::soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  tess::testing::TempDir dir;
  const std::string d = dir.path().string();
  auto r = tess::testing::run_command(
      "cd " + tess::testing::shell_quote(d) + " && HOME=" + tess::testing::shell_quote(d) +
      " soffice -env:UserInstallation=file://" + d +
      "/profile --headless --convert-to txt:Text --outdir out " + tess::testing::shell_quote(out) + " 2>&1");
  const std::string txt = tess::testing::read_file(dir.path() / "out" / "interop-body-fixed.txt");
  EXPECT_NE(txt.find("A bulleted item of the list."), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tess::engine::fixer
