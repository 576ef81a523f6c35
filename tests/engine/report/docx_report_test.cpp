// The Word check report: read back paragraph by paragraph (style, bold and italic runs), and opened in
// LibreOffice.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/unicode.hpp"
#include "engine/report/report.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "report_fixture.hpp"
#include "support/docx_builder.hpp"
#include "support/tools.hpp"

namespace {

using namespace tess::engine::report;

using tess::engine::checker::Finding;
using tess::engine::checker::Severity;
using tess::engine::targets::TargetProfile;
namespace tt = tess::testing;
using test::finding;

// Each paragraph as "style|text", with runs marked *bold* and _italic_.
std::vector<std::string> paragraphs_of(const std::string& path) {
  auto pkg = tess::ooxml::Package::open(path);
  tess::ooxml::Document doc(*pkg);
  std::vector<std::string> out;
  for (const auto& p : doc.paragraphs()) {
    // A paragraph without a style id starts with the bar, as in "|Document: ".
    std::string line = p.style_id().value_or("") + "|";
    for (const auto& r : p.text_runs()) {
      const bool b = r.properties().bold().value_or(false);
      const bool i = r.properties().italic().value_or(false);
      // Bold is tested first, so a run that is both bold and italic gets asterisks. A property
      // that is not set counts as off.
      line += b   ? tess::core::concat({"*", r.text(), "*"})
              : i ? tess::core::concat({"_", r.text(), "_"})
                  : r.text();
    }
    out.push_back(line);
  }
  return out;
}

TEST(WordReport, EmptyRecordGivesTheBareSections) {
  tt::TempDir dir;
  const std::string path = dir.file("r.docx");
  // The builder returns the path it was given.
  EXPECT_EQ(build_docx_report(Report{}, path), path);
  const auto paras = paragraphs_of(path);
  // Pins the whole layout, so the fixed indexes below can be used; ASSERT stops the test before
  // they read past the end.
  ASSERT_EQ(paras.size(), 19u);
  EXPECT_EQ(paras[0], "Title|Tessaline Pro \u00b7 Format Check Report");
  EXPECT_EQ(paras[1], "|Document: ");
  EXPECT_EQ(paras[2], "|Spec: Other  \u00b7  Source: ");
  EXPECT_EQ(paras[3], "|Summary: Pass 0 \u00b7 Info 0 \u00b7 Warning 0 \u00b7 Fail 0");
  EXPECT_EQ(paras[4], "Heading1|1. Dimension Resolution (which source wins)");
  EXPECT_EQ(paras[5], "|No specific target values set (upload a school template or fill the questionnaire)");
  // A rfind from position 0 that returns 0 is a starts-with test; the rest of the note's wording
  // is left open.
  EXPECT_EQ(paras[6].rfind("|_Note: Page-level dimensions labeled \"General Spec\"", 0), 0u);
  EXPECT_EQ(paras[7], "Heading1|2. Capability Boundary / Known Limitations");
  EXPECT_EQ(paras[9], "ListBullet|" + std::string(KNOWN_LIMITATIONS[0]));
  // Index 18 is the last of the 19 paragraphs, so a report without findings ends with the bare
  // heading.
  EXPECT_EQ(paras[18], "Heading1|3. Detailed Findings");
}

TEST(WordReport, GroupsConflictsAndSortedFindingsWithTags) {
  TargetProfile t;
  t.spec_key = "APA-Professional";
  // Differs from the 12.0pt of the spec, which gives the conflict row checked below.
  t.page.set("font_size_pt", 11.0);
  t.resolution.set("margin_top_in", "school");
  // The spec key stands between the school keys on purpose: the report has to gather the keys by
  // source.
  t.resolution.set("font_family", "spec");
  t.resolution.set("margin_left_in", "school");
  t.resolution.set("font_size_pt", "school");
  t.notes = {"A note"};
  // The findings come in mixed severity order, with two unranked words, one of them empty, and
  // with expected or actual left out in different ways.
  const std::vector<Finding> findings = {
      finding("a", Severity::Pass, "A"),
      finding("b", Severity::Fail, "B", "", "x|y"),
      finding("c", Severity::Warn, "C"),
      finding("d", Severity::Fail, "D\nE"),
      finding("e", Severity::from_word("odd"), "E"),
      finding("f", Severity::Info, "F", "1", ""),
      finding("g", Severity::from_word(""), "G"),
  };
  const Report rep = build_report("paper.docx", t, {}, findings);
  tt::TempDir dir;
  const std::string path = dir.file("r.docx");
  build_docx_report(rep, path);
  const auto paras = paragraphs_of(path);
  // Index of the first paragraph that starts with the prefix, or paras.size() when there is none.
  const auto at = [&](const std::string& prefix) {
    for (std::size_t i = 0; i < paras.size(); ++i)
      if (paras[i].rfind(prefix, 0) == 0) return i;
    return paras.size();
  };
  EXPECT_EQ(paras[2], "|Spec: APA 7th - Professional (Word)  \u00b7  Source: School Template + General Spec");
  const std::size_t res = at("Heading1|1. ");
  // Three keys were decided by the school. They keep the order in which they were set, without the
  // font family that came from the spec.
  EXPECT_EQ(paras[res + 1],
            "ListBullet|*School Template (3 items): *Top margin, Left margin, Body font size");
  EXPECT_EQ(paras[res + 2], "ListBullet|*General Spec (1 items): *Body font");
  // With notes and conflicts both present, the limitations move to section 4 and the findings to
  // section 5.
  EXPECT_EQ(paras[at("Heading1|2. ")], "Heading1|2. Notes");
  EXPECT_EQ(paras[at("Heading1|3. ")], "Heading1|3. Spec vs School Template / Inter-source Conflicts");
  EXPECT_EQ(paras[at("Heading1|3. ") + 2],
            "ListBullet|*Body font size: *General Spec 12.0pt \u2192 School Template 11.0pt");
  // The running-head limitation is a Markdown-only line.
  const std::size_t lims = at("Heading1|4. Capability");
  EXPECT_EQ(paras[lims + 2], "ListBullet|" + std::string(KNOWN_LIMITATIONS[0]));
  const std::size_t fnd = at("Heading1|5. Detailed Findings");
  // The heading and seven findings: nothing may be lost, added or split into a second paragraph.
  ASSERT_EQ(paras.size(), fnd + 8);
  // One missing side of the pair is shown as a dash. The pipe in the actual text arrives with a
  // backslash in the Word report too.
  EXPECT_EQ(paras[fnd + 1], "ListBullet|*[FAIL] [b] *B  (Expected: \u2014 | Actual: x\\|y)");
  // The line break in "D\nE" becomes a blank, and with neither expected nor actual the parenthesis
  // is left out. This finding follows [b] as it did in the input, so equal severities keep their
  // order.
  EXPECT_EQ(paras[fnd + 2], "ListBullet|*[FAIL] [d] *D E");
  EXPECT_EQ(paras[fnd + 3], "ListBullet|*[WARN] [c] *C");
  EXPECT_EQ(paras[fnd + 4], "ListBullet|*[INFO] [f] *F  (Expected: 1 | Actual: \u2014)");
  EXPECT_EQ(paras[fnd + 5], "ListBullet|*[PASS] [a] *A");
  // Words without a rank come after Pass, in input order. The tag is the word in capitals, and an
  // empty word leaves empty brackets.
  EXPECT_EQ(paras[fnd + 6], "ListBullet|*[ODD] [e] *E");
  EXPECT_EQ(paras[fnd + 7], "ListBullet|*[] [g] *G");
  // The check mark and cross mark emoji must not appear in the Word text.
  for (const auto& p : paras) {
    EXPECT_EQ(p.find("\u2705"), std::string::npos);
    EXPECT_EQ(p.find("\u274c"), std::string::npos);
  }
}

TEST(WordReport, ControlCharactersOfADocumentDoNotFailTheSave) {
  Report rep;
  // The literal has nine characters, so length 10 also takes in its closing NUL. The message then
  // holds U+0001, U+000B and NUL, none of which XML 1.0 can carry.
  rep.findings.push_back(finding("x", Severity::Warn, std::string("bad\x01text\x0b", 10)));
  tt::TempDir dir;
  EXPECT_NO_THROW(build_docx_report(rep, dir.file("r.docx")));
}

TEST(WordReport, MissingFolderIsTheFileSystemsError) {
  tt::TempDir dir;
  // The parent folders do not exist, and the error shows that the report does not create them.
  EXPECT_THROW(build_docx_report(Report{}, dir.file("no/such/r.docx")), tess::core::OSError);
}

TEST(InteropWordReport, OpensInLibreOfficeAndPythonDocx) {
  // The test is skipped when both tools are missing; with one installed, its half below still
  // runs.
  if (!tt::soffice_available() && !tt::python_docx_available())
    GTEST_SKIP() << "neither soffice nor python3-docx is installed";
  Report rep = build_report("paper.docx", TargetProfile{}, {},
                            {finding("margins", Severity::Fail, "Top margin", "1.0\"", "1.5\"")});
  tt::TempDir dir;
  const std::string path = dir.file("report.docx");
  build_docx_report(rep, path);
  if (tt::python_docx_available()) {
    // Prints the style's name, not its id, so "Heading1" from the tests above reads "Heading 1"
    // here. Bold runs get asterisks and italic runs stay unmarked.
    const std::string script =
        "import docx,sys\n"
        "d=docx.Document(sys.argv[1])\n"
        "for p in d.paragraphs: print(p.style.name + '|' + ''.join(('*%s*' if r.bold else '%s') % r.text for "
        "r in p.runs))\n";
    // Error output is joined to the normal output, so a Python traceback shows up in the failure
    // message.
    auto res = tt::run_command(std::string(tt::SYSTEM_PYTHON) + " -c " + tt::shell_quote(script) + " " +
                               tt::shell_quote(path) + " 2>&1");
    EXPECT_EQ(res.status, 0) << res.output;
    EXPECT_EQ(res.output.rfind("Title|Tessaline Pro \u00b7 Format Check Report\n", 0), 0u) << res.output;
    EXPECT_NE(res.output.find("\nHeading 1|1. Dimension Resolution (which source wins)\n"),
              std::string::npos);
    EXPECT_NE(
        res.output.find("\nList Bullet|*[FAIL] [margins] *Top margin  (Expected: 1.0\" | Actual: 1.5\")\n"),
        std::string::npos)
        << res.output;
  }
  if (tt::soffice_available()) {
    // HOME and the profile lie in the temporary folder, so the conversion neither needs nor
    // touches the user's own LibreOffice profile and does not collide with a running instance.
    const std::string cmd = "HOME=" + dir.path().string() + " soffice -env:UserInstallation=file://" +
                            dir.file("profile") + " --headless --convert-to txt:Text --outdir " +
                            tt::shell_quote(dir.path().string()) + " " + tt::shell_quote(path) + " 2>&1";
    auto res = tt::run_command(cmd);
    // LibreOffice names the result after the source, report.docx to report.txt. The file's
    // existence is what counts here, and the output explains a failure.
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "report.txt")) << res.output;
    const std::string txt = tt::read_file(dir.path() / "report.txt");
    EXPECT_NE(txt.find("3. Detailed Findings"), std::string::npos) << txt;
    // Plain text has no bold marks, so the tag and the message stand directly together.
    EXPECT_NE(txt.find("[FAIL] [margins] Top margin"), std::string::npos) << txt;
  }
}

}  // namespace
