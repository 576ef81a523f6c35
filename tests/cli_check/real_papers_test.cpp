// Readings that real papers showed to be untrue, each as a small paper checked through `check --json`: the
// body font of runs that name only an East Asian or a theme font, a body font outvoted by code listings, an
// appendix after the references, empty lines above a title page, a student title page without an abstract,
// reference entries that hang by their list numbering, a reference list opening the document, and a contents
// page typed by hand. Each paper is fixed too, and a second fix of the copy has nothing left to change.
// The papers are kept in the build folder (real_papers/) for comparing with other builds.
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"

namespace {

namespace fs = std::filesystem;
namespace tt = tess::testing;
using json = nlohmann::ordered_json;

// One sentence serves as body text in nearly all the papers. It is plain ASCII, so the run's Latin
// font slots decide how it is drawn, and a wrong font reading can only come from how the slots
// were resolved.
const std::string TEXT =
    "Sleep supports the consolidation of memories formed during the day, and students who sleep well "
    "remember more of what they studied.";

// The attributes are pasted in as written, so each paper names just the font slots it wants to
// test and leaves the others to be inherited.
std::string fonts(std::string_view attrs) {
  return "<w:rFonts " + std::string(attrs) + "/>";
}

// Note the argument order: run properties come first here, while tt::p takes the paragraph
// properties first. With n of 0 the result is an empty string.
std::string body_paras(int n, std::string_view rpr = "", std::string_view ppr = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += tt::p(TEXT, ppr, rpr);
  return out;
}

// The document defaults behind most font rows. The size is in half-points (24 is 12 pt) and
// automatic line spacing is in 240ths of a line (480 is double). The East Asian slot is
// deliberately not named, so the defaults settle only the Latin and complex-script fonts.
std::string run_defaults(std::string_view font) {
  return "<w:rPrDefault><w:rPr>" +
         fonts("w:ascii=\"" + std::string(font) + "\" w:hAnsi=\"" + std::string(font) + "\" w:cs=\"" +
               std::string(font) + "\"") +
         "<w:sz w:val=\"24\"/></w:rPr></w:rPrDefault>"
         "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"480\" "
         "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>";
}

// A theme whose minor Latin font is Cambria and whose major font names Times New Roman for Arabic script.
const std::string THEME =
    R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">)"
    R"(<a:themeElements><a:fontScheme name="Office">)"
    R"(<a:majorFont><a:latin typeface="Calibri Light"/><a:ea typeface=""/><a:cs typeface=""/>)"
    R"(<a:font script="Arab" typeface="Times New Roman"/></a:majorFont>)"
    R"(<a:minorFont><a:latin typeface="Cambria"/><a:ea typeface=""/><a:cs typeface=""/>)"
    R"(<a:font script="Arab" typeface="Arial"/></a:minorFont>)"
    R"(</a:fontScheme></a:themeElements></a:theme>)";

// Adds the part to the builder it is given and hands the same builder back, so a row can end with
// `return with_theme(b)`, which copies it out before the local one goes away.
tt::DocxBuilder& with_theme(tt::DocxBuilder& b) {
  return b.part("word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml", THEME,
                "theme");
}

std::string centred(std::string_view text, std::string_view rpr = "") {
  return tt::p(text, "<w:jc w:val=\"center\"/>", rpr);
}

// These paragraphs carry no properties of their own, so their height comes wholly from the
// document's styles and defaults.
std::string empty_lines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "<w:p/>";
  return out;
}

// Title, one blank line, then the student's name, department, course, instructor and date, all centred.
std::string student_title_block(std::string_view title_ppr = "<w:jc w:val=\"center\"/>") {
  // The argument replaces the title's paragraph properties as a whole, so a caller that passes a
  // heading style must repeat the centring. The other lines are always centred directly.
  return tt::p("Sleep and Memory in First-Year Students", title_ppr, "<w:b/>") +
         "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:p>" + centred("Jane Doe") +
         centred("Department of Psychology, Example University") +
         centred("PSY 101: Introduction to Psychology") + centred("Dr. Alan Smith") +
         centred("October 5, 2024");
}

// Gives the first finding of that dimension, or null when the report has none, so callers assert
// on the pointer before they read through it. The pointer refers into the report, which must
// outlive it.
const json* finding(const json& report, std::string_view dimension) {
  for (const json& f : report["findings"])
    if (f["dimension"] == dimension) return &f;
  return nullptr;
}

// One paper and what its report must say. The name becomes the file name in a folder all rows
// share, so it must be unique, and both name and spec go into a shell command unquoted, so they
// must hold no spaces or shell characters.
struct Row {
  std::string name;
  std::string spec;
  std::function<tt::DocxBuilder()> paper;
  // Returns void because the ASSERT macros need that. A failed ASSERT leaves only this function,
  // and the fix steps for the same paper still run.
  std::function<void(const json&)> expect;
};

std::vector<Row> rows() {
  std::vector<Row> out;

  // Calibri is named only for East Asian characters, yet the ten paragraphs are English, so they
  // are drawn in the Times New Roman of the defaults. Taking any named font as the run's font
  // would give Calibri.
  out.push_back({"east_asian_slot_only", "APA-Student",
                 [] {
                   tt::DocxBuilder b;
                   b.doc_defaults(run_defaults("Times New Roman"))
                       .body(body_paras(10, fonts("w:eastAsia=\"Calibri\"")) +
                             tt::p("睡眠有助于巩固白天形成的记忆。", "",
                                   fonts("w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
                                         "w:eastAsia=\"宋体\"")));
                   return b;
                 },
                 [](const json& r) {
                   EXPECT_EQ(r["profile"]["font_family"], "Times New Roman");
                   ASSERT_NE(finding(r, "font"), nullptr);
                   EXPECT_EQ((*finding(r, "font"))["severity"], "pass");
                 }});

  // The reverse case: the defaults say Calibri and the runs name their own Latin font beside a
  // Chinese one. The East Asian hint does not move plain ASCII letters to the Chinese font, so
  // Times New Roman is the answer.
  out.push_back({"chinese_runs_keep_their_latin_font", "APA-Student",
                 [] {
                   tt::DocxBuilder b;
                   b.doc_defaults(run_defaults("Calibri"))
                       .body(body_paras(4, fonts("w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
                                                 "w:eastAsia=\"宋体\" w:hint=\"eastAsia\"")));
                   return b;
                 },
                 [](const json& r) { EXPECT_EQ(r["profile"]["font_family"], "Times New Roman"); }});

  // A theme attribute takes precedence over the plain font name in the same slot. Both the
  // defaults and w:ascii say Times New Roman, so Cambria can only be reported if minorHAnsi was
  // looked up in the theme.
  out.push_back({"theme_minor_latin", "APA-Student",
                 [] {
                   tt::DocxBuilder b;
                   b.doc_defaults(run_defaults("Times New Roman"))
                       .body(body_paras(8, fonts("w:ascii=\"Times New Roman\" w:asciiTheme=\"minorHAnsi\" "
                                                 "w:hAnsiTheme=\"minorHAnsi\"")));
                   return with_theme(b);
                 },
                 [](const json& r) {
                   EXPECT_EQ(r["profile"]["font_family"], "Cambria");
                   ASSERT_NE(finding(r, "font"), nullptr);
                   EXPECT_NE((*finding(r, "font"))["actual"].get<std::string>().find("Cambria"),
                             std::string::npos);
                 }});

  // The fonts are reached through the theme's major complex-script entry, where the language ar-SA
  // selects the Arab script font, Times New Roman. The defaults (Calibri) and the major Latin font
  // (Calibri Light) both differ from it, so a lookup that stops at either shows up here.
  out.push_back({"theme_major_bidi_script", "APA-Student",
                 [] {
                   tt::DocxBuilder b;
                   b.doc_defaults(run_defaults("Calibri"))
                       .body(body_paras(8, fonts("w:asciiTheme=\"majorBidi\" w:hAnsiTheme=\"majorBidi\" "
                                                 "w:cstheme=\"majorBidi\"") +
                                               "<w:lang w:bidi=\"ar-SA\"/>"));
                   return with_theme(b);
                 },
                 [](const json& r) {
                   EXPECT_EQ(r["profile"]["font_family"], "Times New Roman");
                   ASSERT_NE(finding(r, "font"), nullptr);
                   EXPECT_EQ((*finding(r, "font"))["severity"], "pass");
                 }});

  // Five listing lines of 25 runs make 125 Consolas runs against 35 body paragraphs, so a count of
  // runs would elect Consolas. By characters the listing is small: each line has 102, or 510 in
  // all, against 131 in every body paragraph, or 4585.
  out.push_back({"code_listing_runs", "APA-Student",
                 [] {
                   std::string code;
                   for (int i = 0; i < 5; ++i) {
                     code += "<w:p>";
                     // One run per token, as a syntax highlighter writes them.
                     for (int k = 0; k < 25; ++k)
                       code += tt::run(k == 24 ? "total;" : (k % 2 ? "value " : "+ "),
                                       fonts("w:ascii=\"Consolas\" w:hAnsi=\"Consolas\""));
                     code += "</w:p>";
                   }
                   tt::DocxBuilder b;
                   b.doc_defaults(run_defaults("Times New Roman")).body(body_paras(35) + code);
                   return b;
                 },
                 [](const json& r) {
                   EXPECT_EQ(r["profile"]["font_family"], "Times New Roman");
                   ASSERT_NE(finding(r, "font"), nullptr);
                   EXPECT_EQ((*finding(r, "font"))["severity"], "pass");
                 }});

  // "Appendix" is an ordinary paragraph with no heading style, so the end of the list has to be
  // seen from its text. If it were missed, the 150 survey items would be counted along with the
  // three entries.
  out.push_back({"appendix_after_references", "APA-Student",
                 [] {
                   std::string survey;
                   for (int i = 1; i <= 150; ++i)
                     survey +=
                         tt::p("Item " + std::to_string(i) + ". How many hours did you sleep last night");
                   tt::DocxBuilder b;
                   b.styles(tt::basic_styles())
                       .body(body_paras(6) + tt::heading(1, "References") +
                             tt::p("Doe, J. (2020). Sleep and memory. Journal of Sleep, 1(2), 3-4.") +
                             tt::p("Roe, R. (2019). Memory in students. Journal of Memory, 5(1), 6-7.") +
                             tt::p("Poe, E. (2021). Dreams and grades. Journal of Study, 2(3), 8-9.") +
                             tt::p("Appendix") + survey);
                   return b;
                 },
                 [](const json& r) {
                   EXPECT_EQ(r["profile"]["reference_entries"], 3);
                   ASSERT_NE(finding(r, "reference"), nullptr);
                   EXPECT_EQ((*finding(r, "reference"))["actual"], "3 entries");
                 }});

  out.push_back(
      {"empty_lines_above_the_title", "APA-Student",
       [] {
         tt::DocxBuilder b;
         // The author lines stand one blank line apart, so that the block runs past a short window.
         std::string block =
             tt::p("Sleep and Memory in First-Year Students", "<w:jc w:val=\"center\"/>", "<w:b/>");
         for (const char* line : {"Jane Doe", "Department of Psychology, Example University",
                                  "PSY 101: Introduction to Psychology", "Dr. Alan Smith", "October 5, 2024"})
           block += "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:p>" + centred(line);
         b.styles(tt::basic_styles())
             .body(empty_lines(5) + block + tt::page_break() + centred("Abstract", "<w:b/>") + tt::p(TEXT) +
                   tt::p("Keywords: sleep, memory") + tt::page_break() + body_paras(8));
         return b;
       },
       [](const json& r) {
         // Five double-spaced blank lines put the title too low, not at the top.
         ASSERT_NE(finding(r, "title_page_layout"), nullptr);
         // Five blank lines at 24 pt each, which is 12 pt type double-spaced, make the 120.0 pt
         // looked for here.
         EXPECT_NE((*finding(r, "title_page_layout"))["actual"].get<std::string>().find("120.0 pt"),
                   std::string::npos);
         ASSERT_NE(finding(r, "title_page_new_page"), nullptr);
         EXPECT_EQ((*finding(r, "title_page_new_page"))["severity"], "pass");
       }});

  // The same page with the title as a plain centred line and as a Heading 1. The flag is captured
  // by value because the builder runs long after this loop has ended.
  for (const bool heading_title : {false, true}) {
    out.push_back({heading_title ? "student_title_page_heading_style" : "student_title_page", "APA-Student",
                   [heading_title] {
                     tt::DocxBuilder b;
                     b.styles(tt::basic_styles())
                         .body(student_title_block(
                                   heading_title ? "<w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"center\"/>"
                                                 : "<w:jc w:val=\"center\"/>") +
                               tt::page_break() + body_paras(12));
                     return b;
                   },
                   [](const json& r) {
                     ASSERT_NE(finding(r, "title_page"), nullptr);
                     // Only the wording is checked: the severity of this finding is left open, but
                     // it must not claim that the page is absent.
                     EXPECT_EQ((*finding(r, "title_page"))["actual"].get<std::string>().find("No title page"),
                               std::string::npos);
                     ASSERT_NE(finding(r, "title_page_content"), nullptr);
                     EXPECT_EQ((*finding(r, "title_page_content"))["severity"], "pass");
                   }});
  }

  out.push_back(
      {"ieee_entries_hang_by_numbering", "IEEE-Conference",
       [] {
         const std::string numbering =
             R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>)"
             R"(<w:numFmt w:val="decimal"/><w:lvlText w:val="[%1]"/><w:lvlJc w:val="left"/>)"
             R"(<w:pPr><w:ind w:left="360" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>)"
             R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)";
         // The entries name only this style, so their indent has to be followed from style to
         // numbering 1, to abstract numbering 0, to its single level.
         const std::string refs_style = tt::style(
             "paragraph", "references", "references",
             R"(<w:basedOn w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr>)");
         std::string entries;
         for (const char* e : {"A. Author, \"A study of sleep,\" IEEE Trans. Sleep, vol. 1, pp. 1-9, 2019.",
                               "B. Author, \"Memory models,\" in Proc. Conf. Memory, 2020, pp. 10-19.",
                               "C. Author, Learning Systems. New York: Wiley, 2021."})
           entries += tt::p(e, "<w:pStyle w:val=\"references\"/>");
         tt::DocxBuilder b;
         b.styles(tt::basic_styles() + refs_style)
             .numbering(numbering)
             .body(body_paras(8) + tt::heading(1, "References") + entries);
         return b;
       },
       [](const json& r) {
         // The level hangs by 360 twentieths of a point; at 1440 to the inch that is 0.25, a value
         // a double holds exactly, so plain equality works.
         EXPECT_EQ(r["profile"]["reference_hanging_indent_in"], 0.25);
         ASSERT_NE(finding(r, "reference_hanging_indent"), nullptr);
         EXPECT_NE((*finding(r, "reference_hanging_indent"))["severity"], "fail");
       }});

  // The list has no page break before it, yet it starts a page because nothing precedes it. Its
  // heading is only a centred line, so it must also be recognised without a heading style.
  out.push_back(
      {"works_cited_opens_the_document", "MLA",
       [] {
         tt::DocxBuilder b;
         b.styles(tt::basic_styles())
             .body(centred("Works Cited") + tt::p("Doe, Jane. Sleep and Memory. Example Press, 2020.") +
                   tt::p("Roe, Richard. \"Memory in Students.\" Journal of Memory, vol. 5, 2019, pp. 6-7."));
         return b;
       },
       [](const json& r) {
         ASSERT_NE(finding(r, "reference_new_page"), nullptr);
         EXPECT_EQ((*finding(r, "reference_new_page"))["severity"], "pass");
       }});

  // The entries lead to their page numbers in three ways: ellipsis characters, typed full stops
  // and a tab.
  out.push_back(
      {"typed_contents_page", "APA-Student",
       [] {
         // Bold 12 pt lines, numbered like sections: without the leader they would read as headings.
         const std::string bold = "<w:b/><w:sz w:val=\"24\"/>";
         tt::DocxBuilder b;
         b.styles(tt::basic_styles())
             .body(centred("Contents", bold) + tt::p("1 Introduction\u2026\u2026\u2026\u20261", "", bold) +
                   tt::p("Chapter Two Methods\u2026\u2026\u2026\u20269", "", bold) +
                   tt::p("2 Methods........9", "", bold) + tt::p("2.1 Sampling\u2026\u20269", "", bold) +
                   tt::p("3 Results\t14", "", bold) + tt::page_break() + body_paras(10));
         return b;
       },
       [](const json& r) {
         // The body after the contents has no headings, so any level above zero would come from a
         // contents line. "Sampling" and "Methods" likewise occur nowhere else in the paper, so
         // either word in a finding means an entry was taken for part of the text.
         EXPECT_EQ(r["profile"]["heading_levels_used"], 0);
         for (const json& f : r["findings"]) {
           const std::string all = f.dump();
           EXPECT_EQ(all.find("Sampling"), std::string::npos) << all;
           EXPECT_EQ(all.find("Methods"), std::string::npos) << all;
         }
       }});
  return out;
}

class RealPapers : public ::testing::Test {
 protected:
  // The command's standard output; a non-zero exit fails the test.
  std::string run(const std::string& args) const {
    // The command runs inside the temporary folder, so the rows can use bare file names. Standard
    // error goes to its own file to keep the JSON parseable, and each run overwrites it. A hang is
    // cut off after 120 seconds and shows as a non-zero status.
    const std::string err = dir_.file("stderr.txt");
    auto r = tt::run_command("cd " + tt::shell_quote(dir_.path().string()) + " && timeout 120 " +
                             tt::shell_quote((fs::path(TESS_BINARY_DIR) / "tessaline").string()) + " " +
                             args + " 2>" + tt::shell_quote(err));
    EXPECT_EQ(r.status, 0) << args << ": " << tt::read_file(err);
    return r.output;
  }
  tt::TempDir dir_;
};

// Each row goes through the same steps: write the paper, check it, fix it into a copy, compare the
// two, then fix the copy. The trace names the row in every failure.
TEST_F(RealPapers, EachReadsAsThePaperShowsAndItsFixSettles) {
  const fs::path kept = fs::path(TESS_BINARY_DIR) / "real_papers";
  fs::create_directories(kept);
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    const std::string name = row.name + ".docx";
    row.paper().write(dir_.file(name));
    // Overwriting is needed because the folder outlives the run: without it, copying onto a paper
    // kept by an earlier run would throw.
    fs::copy_file(dir_.file(name), kept / name, fs::copy_options::overwrite_existing);
    const json report = json::parse(run("check " + name + " --json --spec " + row.spec));
    row.expect(report);

    // The fix reads the same paper: the copy keeps its words, and a second fix has nothing to change.
    const std::string copy = row.name + "_fixed.docx";
    const json first = json::parse(run("fix " + name + " --spec " + row.spec + " --json --out " + copy));
    // A paper that already satisfies its spec ends here, since there is no changed copy to compare
    // or fix again.
    if (first["mode"] == "noop") continue;
    ASSERT_TRUE(fs::exists(dir_.file(copy))) << first.dump();
    // Blank lines the reflowed copy would print as blank pages may go; every line of text stays.
    auto with_text = [](std::vector<std::string> lines) {
      // Lines of nothing but spaces and tabs are dropped before counting: "Title", an empty line
      // and "Body" count as 2. The list is taken by value, so erasing from it touches nothing
      // else.
      std::erase_if(lines,
                    [](const std::string& l) { return l.find_first_not_of(" \t") == std::string::npos; });
      return lines.size();
    };
    EXPECT_EQ(with_text(tt::text_lines(dir_.file(name), true)),
              with_text(tt::text_lines(dir_.file(copy), true)));
    // The copy is now the input, under the same spec. Any other mode means the first fix left
    // something unsettled or its own output is read differently from what it intended.
    const json second = json::parse(run("fix " + copy + " --spec " + row.spec + " --json --out again.docx"));
    EXPECT_EQ(second["mode"], "noop") << second.dump(2);
  }
}

}  // namespace
