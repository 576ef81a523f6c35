/*
 * Runs the make-sample program as a separate process and checks the .docx files it writes from
 * several sides. Each test builds a command line, checks the exit status and then looks at the
 * result: as raw XML taken from the zip, through python-docx, through the program's own object
 * model, or as a PDF laid out by LibreOffice. The python-docx route prints a few lines that are
 * parsed back into a struct, so script and parser have to agree on their order. Checks that need
 * an outside tool are skipped when it is not installed.
 */
#include <gtest/gtest.h>
#include "tess_build_paths.hpp"

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

using namespace tess::testing;

namespace {

std::string make_sample_exe() {
  return std::string(TESS_BINARY_DIR) + "/make-sample";
}

// The arguments go into the shell line as given, so a path with spaces must be quoted by the
// caller. Standard error is merged into the output, which lets the usage test search for error
// messages there.
CommandResult make_sample(const std::string& args) {
  return run_command(make_sample_exe() + " " + args + " 2>&1");
}

bool contains(const std::string& hay, std::string_view needle) {
  return hay.find(needle) != std::string::npos;
}

// The search moves on by one character after a hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& hay, std::string_view needle) {
  std::size_t n = 0;
  for (auto pos = hay.find(needle); pos != std::string::npos; pos = hay.find(needle, pos + 1)) ++n;
  return n;
}

// Runs a python-docx script on `path`; the script prints its findings.
CommandResult python_docx(const std::string& script, const std::string& path) {
  // Quoting the whole script keeps its line breaks and quotes together as the one argument of -c;
  // the path then arrives as sys.argv[1].
  return run_command(std::string(SYSTEM_PYTHON) + " -c " + shell_quote(script) + " " + shell_quote(path) +
                     " 2>&1");
}

// Paragraphs, tables, sections, bibliography entries, headings per level, and the reference heading.
const char* SUMMARY_SCRIPT = R"(
import sys, docx
d = docx.Document(sys.argv[1])
ps = d.paragraphs
names = [p.style.name for p in ps]
print(len(ps), len(d.tables), len(d.sections), names.count('Bibliography'),
      names.count('Heading 1'), names.count('Heading 2'), names.count('Heading 3'))
print([p.text for p in ps if p.style.name == 'Heading 1'][-1])
print([p.text for p in ps if p.style.name == 'Bibliography'][0])
print(d.sections[0].left_margin.inches, d.sections[1].left_margin.inches)
)";

// The fields follow the order in which the script prints them. The zero defaults mean that output
// which cannot be read fails the lower bounds in the tests.
struct Summary {
  int paragraphs = 0, tables = 0, sections = 0, references = 0, h1 = 0, h2 = 0, h3 = 0;
  std::string last_heading, first_reference;
  double left0 = 0, left1 = 0;
};

// Reads the script's output line by line: seven counts, the last Heading 1, the first bibliography
// entry, then two margins in inches. A failed script is recorded with EXPECT, because ASSERT
// cannot be used in a function that returns a value.
Summary summarise(const std::string& path) {
  CommandResult r = python_docx(SUMMARY_SCRIPT, path);
  EXPECT_EQ(r.status, 0) << r.output;
  Summary s;
  std::istringstream in(r.output);
  in >> s.paragraphs >> s.tables >> s.sections >> s.references >> s.h1 >> s.h2 >> s.h3;
  // Drops the line break left behind the seventh number; without it the first getline would return
  // an empty heading.
  in.ignore();
  // Whole lines are read here because headings and entries contain spaces, as in "Works Cited".
  std::getline(in, s.last_heading);
  std::getline(in, s.first_reference);
  in >> s.left0 >> s.left1;
  return s;
}

}  // namespace

TEST(MakeSample, DefaultPaperIsAValidWordLikeDocument) {
  std::string path = test_temp_dir().file("sample.docx");
  CommandResult r = make_sample("--out " + shell_quote(path));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "wrote " + path));
  // With -t unzip unpacks every entry in memory and compares its checksum, so a damaged archive
  // shows up before any XML is examined.
  CommandResult unzip = run_command("unzip -tq " + shell_quote(path) + " 2>&1");
  EXPECT_EQ(unzip.status, 0) << unzip.output;

  std::string zip = read_file(path);
  // A missing part becomes an empty string, so the checks below fail one by one instead of
  // stopping at an empty optional.
  std::string doc = read_zip_entry(zip, "word/document.xml").value_or("");
  std::string styles = read_zip_entry(zip, "word/styles.xml").value_or("");
  // The pieces a checker looks at are all there.
  EXPECT_TRUE(contains(doc, "<m:oMathPara>"));
  EXPECT_TRUE(contains(doc, "<w:tab/><w:t>(1)</w:t>"));
  EXPECT_TRUE(contains(doc, "<w:fldSimple w:instr=\" SEQ Table \\* ARABIC \">"));
  EXPECT_TRUE(contains(doc, " TOC \\o \"1-3\" \\h \\z \\u "));
  EXPECT_TRUE(contains(doc, "<w:footnoteReference w:id=\"1\"/>"));
  EXPECT_TRUE(contains(doc, "<a:blip r:embed=\"rIdimage1\"/>"));
  EXPECT_TRUE(contains(doc, "<w:numId w:val=\""));
  EXPECT_TRUE(contains(doc, "Keywords:"));
  EXPECT_EQ(count(doc, "<w:sectPr>"), 2u);
  EXPECT_TRUE(contains(doc, "<w:top w:val=\"single\" w:sz=\"12\""));  // three-line tables
  EXPECT_TRUE(
      contains(read_zip_entry(zip, "word/header1.xml").value_or(""), "<w:fldSimple w:instr=\" PAGE \">"));
  EXPECT_TRUE(contains(read_zip_entry(zip, "word/header3.xml").value_or(""),
                       "<w:instrText xml:space=\"preserve\"> PAGE"));
  EXPECT_TRUE(
      contains(read_zip_entry(zip, "word/footnotes.xml").value_or(""), "w:type=\"separator\" w:id=\"-1\""));
  EXPECT_TRUE(contains(read_zip_entry(zip, "docProps/core.xml").value_or(""), "<dc:creator>"));
  for (const char* id : {"Normal", "Title", "Heading1", "Heading2", "Heading3", "Caption", "TOC1", "TOC2",
                         "TOC3", "Header", "Footer", "FootnoteText", "FootnoteReference", "Bibliography"})
    EXPECT_TRUE(contains(styles, std::string("w:styleId=\"") + id + "\"")) << id;
  EXPECT_TRUE(contains(styles, "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\""));

  // The deviations a check should report: a 1.25in margin, a Heading 2 that is not bold, single-spaced
  // references.
  EXPECT_TRUE(contains(doc, "w:left=\"1800\""));
  // The text is cut from the style's id to its first closing tag, so a bold mark in a later style
  // cannot be mistaken for one in Heading 2.
  auto h2 = styles.substr(styles.find("w:styleId=\"Heading2\""));
  EXPECT_FALSE(contains(h2.substr(0, h2.find("</w:style>")), "<w:b/>"));
  auto bib = styles.substr(styles.find("w:styleId=\"Bibliography\""));
  // Automatic line spacing is counted in 240ths of a line, so 240 is single spacing. The 1800
  // above is in twentieths of a point: 1.25 in × 1440.
  EXPECT_TRUE(contains(bib.substr(0, bib.find("</w:style>")), "w:line=\"240\""));

  // Placed after the XML checks, so those still run on a machine without python-docx.
  if (!python_docx_available()) GTEST_SKIP() << "python-docx is not installed";
  Summary s = summarise(path);
  EXPECT_GE(s.paragraphs, 50);
  EXPECT_LE(s.paragraphs, 250);
  EXPECT_GE(s.tables, 1);
  EXPECT_EQ(s.sections, 2);
  EXPECT_EQ(s.references, 12);
  EXPECT_GE(s.h1, 4);  // chapters and References
  EXPECT_GE(s.h2, 3);
  EXPECT_EQ(s.last_heading, "References");
  EXPECT_DOUBLE_EQ(s.left0, 1.0);
  EXPECT_DOUBLE_EQ(s.left1, 1.25);
}

TEST(MakeSample, ThesisOfThreeHundredPagesIsQuick) {
  std::string path = test_temp_dir().file("thesis.docx");
  // The measured time covers the whole run, including process start and writing the file.
  auto start = std::chrono::steady_clock::now();
  CommandResult r = make_sample("--pages 300 --out " + shell_quote(path));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_LT(seconds, 3.0);
  CommandResult unzip = run_command("unzip -tq " + shell_quote(path) + " 2>&1");
  EXPECT_EQ(unzip.status, 0) << unzip.output;

  if (!python_docx_available()) GTEST_SKIP() << "python-docx is not installed";
  Summary s = summarise(path);
  EXPECT_GE(s.paragraphs, 1000);
  EXPECT_LE(s.paragraphs, 6000);
  EXPECT_GE(s.tables, 30);
  EXPECT_EQ(s.references, 200);
  EXPECT_GE(s.h1, 20);
}

// The program's own object model reads what the generator writes, in the amounts python-docx sees.
TEST(MakeSample, ObjectModelReadsSmallAndLargeSamples) {
  for (int pages : {12, 300}) {
    SCOPED_TRACE(pages);
    std::string path = test_temp_dir().file("model-" + std::to_string(pages) + ".docx");
    ASSERT_EQ(make_sample("--pages " + std::to_string(pages) + " --out " + path).status, 0);
    auto package = tess::ooxml::Package::open(path);
    // The document is built on the package, which is declared first and so is destroyed after it.
    tess::ooxml::Document doc(*package);
    auto sections = doc.sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_TRUE(sections[0].title_page());
    EXPECT_EQ(sections[1].left_margin(), tess::ooxml::Length::inches(1.25));
    EXPECT_TRUE(sections[0].header(tess::ooxml::HeaderFooterType::First).exists());
    EXPECT_FALSE(sections[1].header().paragraphs().empty());
    EXPECT_NE(doc.styles_part(), nullptr);
    EXPECT_NE(doc.numbering_part(), nullptr);
    EXPECT_EQ(doc.footnotes_parts().size(), 1u);
    std::size_t bibliography = 0;
    // Each comparison adds 0 or 1, which makes the sum the number of paragraphs in the
    // Bibliography style.
    for (const auto& p : doc.paragraphs()) bibliography += p.style_id() == "Bibliography";
    EXPECT_EQ(bibliography, pages == 12 ? 12u : 200u);
    // Only the comparison of counts needs python-docx; the checks above it run regardless.
    if (python_docx_available()) {
      Summary s = summarise(path);
      EXPECT_EQ(static_cast<int>(doc.paragraphs().size()), s.paragraphs);
      EXPECT_EQ(static_cast<int>(doc.tables().size()), s.tables);
    }
  }
}

TEST(MakeSample, SameSeedSameBytes) {
  std::string a = test_temp_dir().file("seed-a.docx"), b = test_temp_dir().file("seed-b.docx"),
              c = test_temp_dir().file("seed-c.docx");
  ASSERT_EQ(make_sample("--seed 5 --pages 40 --out " + a).status, 0);
  // The same settings in another order and in the "=" form: neither the spelling nor the output
  // path may influence the bytes.
  ASSERT_EQ(make_sample("--out=" + b + " --pages=40 --seed=5").status, 0);
  ASSERT_EQ(make_sample("--seed 6 --pages 40 --out " + c).status, 0);
  EXPECT_EQ(read_file(a), read_file(b));
  // Guards against a seed that is accepted but ignored, which the equality above would not notice.
  EXPECT_NE(read_file(a), read_file(c));
}

TEST(MakeSample, ReferenceListFollowsTheStyle) {
  if (!python_docx_available()) GTEST_SKIP() << "python-docx is not installed";
  struct Case {
    const char* style;
    const char* heading;
    const char* entry_pattern;
  };
  // Each pattern fits the first entry of its list. For apa, "Doe, J. (2019). Title" matches:
  // surname, initial, year in brackets, then text. For ieee the entry starts with "[1]", a tab and
  // the initial, and ends with the year and a full stop.
  for (const Case& c : {Case{"apa", "References", R"(^[A-Z][a-z]+, [A-Z]\.(,? .*)? \(\d{4}\)\. .+)"},
                        Case{"mla", "Works Cited", R"(^[A-Z][a-z]+, [A-Z][a-z]+(, et al)?[,.] .+)"},
                        Case{"ieee", "References", R"(^\[1\]\t[A-Z]\. [A-Z][a-z]+.*, \d{4}\.$)"}}) {
    SCOPED_TRACE(c.style);
    std::string path = test_temp_dir().file(std::string("style-") + c.style + ".docx");
    ASSERT_EQ(make_sample(std::string("--style ") + c.style + " --out " + path).status, 0);
    Summary s = summarise(path);
    EXPECT_EQ(s.last_heading, c.heading);
    EXPECT_TRUE(std::regex_search(s.first_reference, std::regex(c.entry_pattern))) << s.first_reference;
  }
}

TEST(MakeSample, UsageErrors) {
  struct Case {
    std::string args;
    int status;
    const char* message;
  };
  // Bad arguments and an output path that cannot be written both end with status 2; only the help
  // exits with 0.
  for (const Case& c : std::vector<Case>{
           {"", 2, "the following arguments are required: --out"},
           {"--out x.docx --style chicago", 2, "invalid choice: 'chicago'"},
           {"--out x.docx --pages 0", 2, "argument --pages"},
           {"--out x.docx --pages 12x", 2, "argument --pages"},
           {"--out x.docx --seed -1", 2, "argument --seed"},
           {"--out", 2, "expected one argument"},
           {"--bogus", 2, "unrecognized argument: --bogus"},
           {"--out " + test_temp_dir().file("no/such/dir/x.docx"), 2, "cannot write"},
           {"--help", 0, "usage: make-sample --out PATH"},
       }) {
    SCOPED_TRACE(c.args);
    CommandResult r = make_sample(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(contains(r.output, c.message)) << r.output;
  }
}

TEST(InteropSample, LibreOfficeLaysOutAboutTwelvePages) {
  if (!soffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  TempDir dir;
  ASSERT_EQ(make_sample("--out " + dir.file("paper.docx")).status, 0);
  std::string d = dir.path().string();
  // HOME and the profile both point into the temporary directory, so the conversion neither uses
  // nor changes the user's own LibreOffice settings.
  CommandResult r = run_command("cd " + shell_quote(d) + " && HOME=" + shell_quote(d) +
                                " soffice -env:UserInstallation=file://" + d +
                                "/profile --headless --convert-to pdf --outdir out paper.docx 2>&1");
  ASSERT_FALSE(contains(r.output, "Error:")) << r.output;
  // Page objects of the PDF: "/Type /Page" but not "/Type /Pages".
  std::string pdf = read_file(dir.path() / "out" / "paper.pdf");
  int pages = 0;
  // From "/Type" the scan skips blanks and line breaks, then compares five characters with
  // "/Page". In "/Type /Pages" the character after those five is "s", so the page tree node is not
  // counted; "/Type/Page" without a space is.
  for (auto pos = pdf.find("/Type"); pos != std::string::npos; pos = pdf.find("/Type", pos + 1)) {
    auto at = pdf.find_first_not_of(" \r\n", pos + 5);
    if (at != std::string::npos && pdf.compare(at, 5, "/Page") == 0 && pdf[at + 5] != 's') ++pages;
  }
  // Line breaks depend on the fonts installed, so the page count is checked as a range.
  EXPECT_GE(pages, 9);
  EXPECT_LE(pages, 16);
}
