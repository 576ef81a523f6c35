// The fix command as a user runs it: the three outcomes in text and JSON, the output names, the refusals
// that protect the paper, the one error line of every failure, the words of the paper kept, and copies that
// LibreOffice and python-docx open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include "tess_build_paths.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/commands.hpp"
#include "cli/fix_command.hpp"
#include "core/number.hpp"
#include "core/unicode.hpp"
#include "core/value_json.hpp"
#include "engine/reader/format/typed_indent.hpp"
#include "ooxml/package/package.hpp"
#include "ooxml/wml/document.hpp"
#include "support/corpus.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/known_faults.hpp"
#include "support/tools.hpp"

namespace {

namespace fs = std::filesystem;
using tess::core::Value;
using tess::testing::p;
using tess::testing::run_command;
using tess::testing::shell_quote;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::vector<std::string> keys(const nlohmann::ordered_json& j) {
  std::vector<std::string> out;
  for (const auto& [k, v] : j.items()) out.push_back(k);
  return out;
}

class FixCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    paper_ = dir_.file("paper.docx");
    tess::testing::DocxBuilder b;
    b.styles(tess::testing::basic_styles()).body(tess::testing::deviating_apa_body());
    b.write(paper_);
  }

  RunResult run(const std::string& args) const {
    const std::string err = dir_.file("stderr.txt");
    const std::string cmd = "cd " + shell_quote(dir_.path().string()) + " && timeout 120 " +
                            shell_quote((fs::path(TESS_BINARY_DIR) / "tessaline").string()) + " " + args +
                            " 2>" + shell_quote(err);
    auto r = run_command(cmd);
    return {r.status, r.output, tess::testing::read_file(err)};
  }

  // A failure: one "Error: " line on standard error, nothing on standard output, exit 2.
  static void expect_error(const RunResult& r, const std::string& line) {
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, line + "\n");
  }

  tess::testing::TempDir dir_;
  std::string paper_;
};

TEST_F(FixCommand, WritesTheCopyUnderTheNextFreeNameAndNeverTouchesTheInput) {
  const tess::testing::FileStamp before = tess::testing::stamp(paper_);
  const RunResult first = run("fix paper.docx");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out.rfind("\u2713 Fixed document generated: paper_fixed.docx\n  Applied this run:\n", 0),
            0u)
      << first.out;
  EXPECT_EQ(first.err, "");
  // The glued name and affiliation were split, which the summary lists.
  EXPECT_NE(first.out.find("\n    Headings excluded from body-text formatting (hierarchy preserved)\n"),
            std::string::npos)
      << first.out;
  const RunResult second = run("fix paper.docx");
  EXPECT_EQ(second.out.rfind("\u2713 Fixed document generated: paper_fixed-2.docx\n", 0), 0u) << second.out;
  // A dangling link takes its name: nothing is written through it.
  fs::create_symlink(dir_.file("elsewhere.docx"), dir_.path() / "paper_fixed-3.docx");
  const RunResult third = run("fix paper.docx");
  EXPECT_EQ(third.out.rfind("\u2713 Fixed document generated: paper_fixed-4.docx\n", 0), 0u) << third.out;
  EXPECT_FALSE(fs::exists(dir_.file("elsewhere.docx")));
  EXPECT_EQ(tess::testing::stamp(paper_), before);
  for (const char* copy : {"paper_fixed.docx", "paper_fixed-2.docx", "paper_fixed-4.docx"})
    EXPECT_EQ(tess::testing::text_lines(dir_.file(copy), true), tess::testing::text_lines(paper_, true))
        << copy;
}

TEST_F(FixCommand, TheThreeJsonOutcomesHaveExactlyTheirKeysInOrder) {
  const RunResult fix = run("fix paper.docx --json --out out.docx");
  ASSERT_EQ(fix.status, 0) << fix.err;
  const auto j = nlohmann::ordered_json::parse(fix.out);
  EXPECT_EQ(keys(j), (std::vector<std::string>{"ok", "mode", "output", "summary", "changes"}));
  EXPECT_EQ(j["ok"], true);
  EXPECT_EQ(j["mode"], "fix");
  EXPECT_EQ(j["output"], "out.docx");
  EXPECT_EQ(fix.out.rfind("{\n  \"ok\": true,\n  \"mode\": \"fix\",\n", 0), 0u);
  const auto summary_keys = keys(j["summary"]);
  EXPECT_EQ(summary_keys.front(), "page");
  EXPECT_EQ(std::vector<std::string>(summary_keys.end() - 3, summary_keys.end()),
            (std::vector<std::string>{"comments_added", "applied", "headings_preserved"}));
  // The changes are the lines the text output lists under "Applied this run": the summary lines of the
  // result, with the change lines of what they do not name (the split, the reference list's new page).
  const RunResult text = run("fix paper.docx --out out-text.docx");
  ASSERT_EQ(text.status, 0) << text.err;
  std::vector<std::string> listed;
  const std::string head = "  Applied this run:\n";
  std::istringstream rest(text.out.substr(text.out.find(head) + head.size()));
  for (std::string line; std::getline(rest, line);) listed.push_back(line.substr(4));
  const auto changes = j["changes"].get<std::vector<std::string>>();
  EXPECT_EQ(changes, listed);
  for (const std::string& own : tess::cli::summary_lines(tess::core::from_json(j["summary"]).as_dict()))
    EXPECT_NE(std::find(changes.begin(), changes.end(), own), changes.end()) << own;
  EXPECT_NE(std::find(changes.begin(), changes.end(),
                      "Glued paragraphs split: 1 (Shift+Enter line breaks become real paragraphs)"),
            changes.end());

  const RunResult preview = run("fix paper.docx --preview --json --out paper.docx");
  ASSERT_EQ(preview.status, 0) << preview.err;
  const auto pj = nlohmann::ordered_json::parse(preview.out);
  EXPECT_EQ(keys(pj), (std::vector<std::string>{"ok", "mode", "changes"}));
  EXPECT_EQ(pj["mode"], "preview");
  EXPECT_FALSE(pj["changes"].empty());

  // The fixed copy of a paper checked against no requirement needs nothing.
  const RunResult noop = run("fix out.docx --spec Other --json");
  ASSERT_EQ(noop.status, 0) << noop.err;
  const auto nj = nlohmann::ordered_json::parse(noop.out);
  EXPECT_EQ(keys(nj), (std::vector<std::string>{"ok", "mode", "output", "changes", "message"}));
  EXPECT_EQ(nj["mode"], "noop");
  EXPECT_TRUE(nj["output"].is_null());
  EXPECT_EQ(nj["changes"], nlohmann::ordered_json::array());
  EXPECT_EQ(nj["message"], "This document already meets the target format. No copy was generated.");
  EXPECT_FALSE(fs::exists(dir_.file("out_fixed.docx")));
  const RunResult noop_text = run("fix out.docx --spec Other");
  EXPECT_EQ(noop_text.out, "\u2713 This document already meets the target format. No copy was generated.\n");
}

TEST_F(FixCommand, ThePreviewListsChangesAndWritesNothing) {
  const RunResult r = run("fix paper.docx --preview");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind(
                "Format fixes to apply (preview \u2014 only the items that will actually change):\n  - ", 0),
            0u)
      << r.out;
  EXPECT_FALSE(fs::exists(dir_.file("paper_fixed.docx")));
}

TEST_F(FixCommand, AnOutputThatNamesTheInputIsRefusedBeforeAnythingIsRead) {
  // The input is no docx and the questionnaire is missing: reading either would give another error.
  tess::testing::write_file(paper_, "not a zip");
  const tess::testing::FileStamp before = tess::testing::stamp(paper_);
  fs::create_directory(dir_.path() / "sub");
  fs::create_symlink(paper_, dir_.path() / "link.docx");
  fs::create_hard_link(paper_, dir_.path() / "hard.docx");
  for (const char* out : {"paper.docx", "./sub/../paper.docx", "link.docx", "hard.docx"}) {
    for (const char* mode : {"", " --json"}) {
      SCOPED_TRACE(std::string(out) + mode);
      expect_error(run(std::string("fix paper.docx --questionnaire missing.json --out ") + out + mode),
                   "Error: output path points to the same file as the input (original is not overwritten).");
    }
  }
  EXPECT_EQ(tess::testing::stamp(paper_), before);
}

TEST_F(FixCommand, FailuresPrintOneErrorLineAndKeepEverything) {
  const tess::testing::FileStamp before = tess::testing::stamp(paper_);
  expect_error(run("fix missing.docx --json"), "Error: document not found: missing.docx");
  expect_error(run("fix sub --json"), "Error: document not found: sub");
  tess::testing::write_file(dir_.file("q.json"), "{not json");
  const RunResult bad_q = run("fix paper.docx --questionnaire q.json --json");
  EXPECT_EQ(bad_q.status, 2);
  EXPECT_EQ(bad_q.out, "");
  EXPECT_EQ(bad_q.err.rfind("Error: failed to build target profile: ", 0), 0u) << bad_q.err;
  EXPECT_EQ(std::count(bad_q.err.begin(), bad_q.err.end(), '\n'), 1);

  // A read error is the check's own line.
  tess::testing::write_file(dir_.file("broken.docx"), "not a zip");
  const RunResult check = run("check broken.docx");
  ASSERT_EQ(check.status, 2);
  expect_error(run("fix broken.docx --json"), check.err.substr(0, check.err.size() - 1));

  // A copy that cannot be written: nothing is left, an existing file at --out stays as it was.
  const RunResult no_folder = run("fix paper.docx --json --out missing/out.docx");
  EXPECT_EQ(no_folder.status, 2);
  EXPECT_EQ(no_folder.out, "");
  EXPECT_EQ(no_folder.err.rfind("Error: Could not write output file: [Errno 2] No such file or directory", 0),
            0u)
      << no_folder.err;
  // A disk that fills up half-way through the write (a file-size limit stands in for it).
  tess::testing::write_file(dir_.file("kept.docx"), "an earlier copy");
  const std::string err = dir_.file("stderr.txt");
  const auto full =
      run_command("cd " + shell_quote(dir_.path().string()) + " && trap '' XFSZ && ulimit -f 4 && " +
                  shell_quote((fs::path(TESS_BINARY_DIR) / "tessaline").string()) +
                  " fix paper.docx --out kept.docx 2>" + shell_quote(err));
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(tess::testing::read_file(err).rfind("Error: Could not write output file: ", 0), 0u)
      << tess::testing::read_file(err);
  EXPECT_EQ(tess::testing::read_file(dir_.file("kept.docx")), "an earlier copy");
  for (const auto& e : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  EXPECT_EQ(tess::testing::stamp(paper_), before);
}

TEST_F(FixCommand, AnEmptyOutBehavesAsAbsent) {
  const RunResult r = run("fix paper.docx --out ''");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("\u2713 Fixed document generated: paper_fixed.docx\n", 0), 0u) << r.out;
}

// Console trouble never fails a command: the copy saved before the output went wrong stands, and the exit
// code says so, whether standard output is a full disk or a pipe whose reader has gone.
TEST_F(FixCommand, ConsoleTroubleNeverFailsTheCommand) {
  if (fs::exists("/dev/full")) {
    for (const char* mode : {"", " --json"}) {
      const std::string out = std::string("full") + (*mode ? "-json" : "") + ".docx";
      const RunResult r = run("fix paper.docx --out " + out + mode + " >/dev/full");
      EXPECT_EQ(r.status, 0) << mode << r.err;
      EXPECT_EQ(r.err, "") << mode;
      EXPECT_TRUE(fs::exists(dir_.file(out))) << mode;
    }
  }
  const std::string bin = shell_quote((fs::path(TESS_BINARY_DIR) / "tessaline").string());
  for (const char* cmd : {"fix paper.docx --out piped.docx", "check paper.docx --json", "selfcheck"}) {
    fs::remove(dir_.file("rc.txt"));
    // The reader of the pipe is gone before the command writes a byte.
    run_command("cd " + shell_quote(dir_.path().string()) + " && (sleep 1; " + bin + " " + cmd +
                " 2>/dev/null; echo $? >rc.txt) | true");
    EXPECT_EQ(tess::testing::read_file(dir_.file("rc.txt")), "0\n") << cmd;
  }
  EXPECT_TRUE(fs::exists(dir_.file("piped.docx")));
}

TEST(FixNames, DefaultOutputName) {
  EXPECT_EQ(tess::cli::default_fixed_path("thesis.docx"), "thesis_fixed.docx");
  EXPECT_EQ(tess::cli::default_fixed_path("dir.v2/paper"), "dir.v2/paper_fixed");
  EXPECT_EQ(tess::cli::default_fixed_path(".docx"), ".docx_fixed");
  EXPECT_EQ(tess::cli::default_fixed_path("a/b.final.docx"), "a/b.final_fixed.docx");
}

TEST(FixSummaryLines, EveryLineFromItsRecord) {
  using tess::core::Dict;
  Dict page{{"margin_top_in", 1.0},
            {"margin_bottom_in", 1.0},
            {"margin_left_in", 1.0},
            {"margin_right_in", Value()},
            {"font_family", "Times New Roman"}};
  Dict applied{
      {"margins", 1.0},
      {"font_family", "Times New Roman"},
      {"font_size_pt", 12.0},
      {"line_spacing", 2.0},
      {"body_alignment", "left"},
      {"first_line_indent_in", 0.5},
      {"space_after_pt", 0.0},
      {"page_number", Dict{{"location", "footer"}, {"alignment", "center"}, {"added", 1}}},
      {"running_head", Dict{{"running_head", "A STUDY"}, {"kind", "apa"}}},
      {"title_page_new_page", Dict{{"changed", true}, {"new_page", true}, {"anchor", 4}}},
      {"title_page_layout", Dict{{"changed", true}, {"want_pt", 48.0}, {"lines", 2}, {"zeroed", true}}},
      {"text_new_page", Dict{{"changed", true}, {"new_page", false}, {"anchor", 9}}},
      {"abstract_new_page", true},
      {"keywords", Dict{{"label_italic", Value()}, {"indent_in", 0.5}}},
      {"table_lines", "three_line"},
      {"equation_space_after_pt", 6.0},
      {"equation_alignment", "center"},
      {"equation_number_position", "right"},
      {"equation_size_pt", 11.0},
      {"equation_line_spacing", 1.0}};
  Dict summary{{"page", page},
               {"reference_style", "IEEE"},
               {"reference_hanging_indent_in", 0.25},
               {"reference_numbered", true},
               {"reference_numbering_added", 12},
               {"applied", applied}};
  EXPECT_EQ(tess::cli::summary_lines(summary),
            (std::vector<std::string>{
                "Margins \u2192 top 1.0\u2033, bottom 1.0\u2033, left 1.0\u2033",
                "Body font \u2192 Times New Roman 12.0pt",
                "Line spacing \u2192 2.0x",
                "Body alignment \u2192 left",
                "Body first-line indent \u2192 0.5\u2033",
                "Space after paragraph \u2192 0.0pt",
                "Page number \u2192 footer, center-aligned",
                "Running head \u2192 short title \"A STUDY\" placed in the header next to the page number",
                "Title page \u2192 now on its own page",
                "Title page spacing \u2192 title moved to sit 2 line(s) below the top margin (48 pt); extra "
                "paragraph spacing on the title page cleared to 0 pt",
                "Abstract \u2192 starts on a new page",
                "Keywords line \u2192 0.5\u2033 indent",
                "References \u2192 IEEE (hanging indent 0.25\u2033, Numbered [n])",
                "Reference numbering \u2192 added [n] prefix to 12 unnumbered entries (prefix only, text "
                "unchanged)",
                "Table rules \u2192 three-line (top / header / bottom, no vertical or inner rules)",
                "Equation spacing \u2192 after 6 pt",
                "Equation alignment \u2192 center",
                "Equation numbering \u2192 number pushed to the right margin",
                "Equation font size \u2192 11 pt",
                "Equation line spacing \u2192 1x",
                "Headings excluded from body-text formatting (hierarchy preserved)",
            }));
}

// Every paragraph that blank lines were taken out above has a line of its own.
TEST(FixSummaryLines, EmptyLinesTakenOutAreNamedPerParagraph) {
  using tess::core::Dict;
  using tess::core::List;
  using tess::core::Value;
  const List taken{Value(Dict{{"before", "References"}, {"count", 12}}),
                   Value(Dict{{"before", "Chapter 2 Method"}, {"count", 1}})};
  const Dict summary{{"applied", Dict{{"empty_lines_taken_out", taken}}}};
  EXPECT_EQ(tess::cli::summary_lines(summary),
            (std::vector<std::string>{
                "Empty lines \u2192 12 taken out above \"References\" (it starts a new page)",
                "Empty lines \u2192 1 taken out above \"Chapter 2 Method\" (it starts a new page)",
                "Headings excluded from body-text formatting (hierarchy preserved)"}));
}

TEST(FixSummaryLines, EdgeCases) {
  using tess::cli::summary_lines;
  using tess::core::Dict;
  EXPECT_TRUE(summary_lines(Dict{}).empty());
  // Without page settings the page lines are left out, whatever was applied.
  EXPECT_EQ(summary_lines(Dict{{"applied", Dict{{"line_spacing", 2.0}}}}),
            (std::vector<std::string>{"Headings excluded from body-text formatting (hierarchy preserved)"}));
  // A margin change for a target without a top margin still lists the sides the page sets.
  EXPECT_EQ(
      summary_lines(Dict{{"page", Dict{{"margin_left_in", 1.5}}}, {"applied", Dict{{"margins", Value()}}}})
          .front(),
      "Margins \u2192 left 1.5\u2033");
  EXPECT_EQ(summary_lines(Dict{{"applied", Dict{{"page_number", Dict{{"replaced", 1}}}}}}).front(),
            "Page number \u2192 top-right of the header");
  // An MLA head is the surname; a value that is no record keeps the APA wording, naming no text.
  EXPECT_EQ(summary_lines(
                Dict{{"applied", Dict{{"running_head", Dict{{"running_head", "Smith"}, {"kind", "mla"}}}}}})
                .front(),
            "Running head \u2192 surname \"Smith\" placed in the header before the page number");
  EXPECT_EQ(summary_lines(Dict{{"applied", Dict{{"running_head", true}}}}).front(),
            "Running head \u2192 short title placed in the header next to the page number");
  EXPECT_EQ(summary_lines(Dict{{"applied", Dict{{"keywords", Dict{}}}}}).front(),
            "Keywords line \u2192 formatted");
  // The reference lines alone bring no closing line.
  EXPECT_EQ(summary_lines(Dict{{"reference_style", "APA"},
                               {"reference_hanging_indent_in", 0.5},
                               {"reference_numbered", false},
                               {"reference_numbering_added", 0},
                               {"applied", Dict{}}}),
            (std::vector<std::string>{"References \u2192 APA (hanging indent 0.5\u2033, Author-Year)"}));
  EXPECT_EQ(summary_lines(Dict{{"reference_style", "APA"}, {"applied", Dict{}}}),
            (std::vector<std::string>{"References \u2192 APA (Author-Year)"}));
}

// The copy opens in LibreOffice (converted to PDF) and reads back in python-docx, with our comments.
TEST_F(FixCommand, InteropTheCopyOpensInLibreOfficeAndPythonDocx) {
  if (!tess::testing::soffice_available() && !tess::testing::python_docx_available())
    GTEST_SKIP() << "neither soffice nor python3-docx is installed";
  const RunResult r = run("fix paper.docx --out fixed.docx");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string fixed = dir_.file("fixed.docx");
  ASSERT_FALSE(tess::testing::comments_in(fixed).empty());
  if (tess::testing::python_docx_available()) {
    const std::string script =
        "import docx,sys,re\n"
        "d=docx.Document(sys.argv[1])\n"
        "print('\\n'.join(p.text for p in d.paragraphs))\n"
        "c=[p for p in d.part.package.parts if p.partname.endswith('comments.xml')][0]\n"
        "x=c.blob.decode('utf-8')\n"
        "print('AUTHORS', sorted(set(re.findall(r'w:author=\"([^\"]*)\"', x))))\n"
        "print('INITIALS', sorted(set(re.findall(r'w:initials=\"([^\"]*)\"', x))))\n";
    auto res = run_command(std::string(tess::testing::SYSTEM_PYTHON) + " -c " + shell_quote(script) + " " +
                           shell_quote(fixed) + " 2>&1");
    ASSERT_EQ(res.status, 0) << res.output;
    EXPECT_NE(res.output.find("Jane Doe\nSome University\n"), std::string::npos) << res.output;
    EXPECT_NE(res.output.find("AUTHORS ['Tessaline Pro']"), std::string::npos) << res.output;
    EXPECT_NE(res.output.find("INITIALS ['KZV']"), std::string::npos) << res.output;
  }
  if (tess::testing::soffice_available()) {
    const std::string cmd = "HOME=" + dir_.path().string() +
                            " timeout 180 soffice -env:UserInstallation=file://" + dir_.file("profile") +
                            " --headless --convert-to pdf --outdir " + shell_quote(dir_.path().string()) +
                            " " + shell_quote(fixed) + " 2>&1";
    auto res = run_command(cmd);
    ASSERT_TRUE(fs::exists(dir_.file("fixed.pdf"))) << res.output;
    EXPECT_GT(fs::file_size(dir_.file("fixed.pdf")), 1000u);
  }
  // Fixing the copy again keeps one set of our comments; a copy that already matches the target is not
  // written again at all.
  const RunResult again = run("fix fixed.docx --out again.docx");
  ASSERT_EQ(again.status, 0) << again.err;
  std::size_t ours_once = 0, ours_again = 0;
  for (const auto& c : tess::testing::comments_in(fixed)) ours_once += c.author == "Tessaline Pro";
  EXPECT_GT(ours_once, 0u);
  if (fs::exists(dir_.file("again.docx"))) {
    for (const auto& c : tess::testing::comments_in(dir_.file("again.docx")))
      ours_again += c.author == "Tessaline Pro";
    EXPECT_LE(ours_again, ours_once);
  } else {
    EXPECT_NE(again.out.find("already meets the target format. No copy was generated."), std::string::npos)
        << again.out;
  }
}

// The fixed lines with the separator a run-in heading step wrote taken off again: a line that reads as the
// original line (trailing spaces dropped) followed by ". " or ": " becomes the original line.
std::vector<std::string> without_run_in_separators(std::vector<std::string> fixed,
                                                   const std::vector<std::string>& original) {
  if (fixed.size() != original.size()) return fixed;
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    std::string base = original[i];
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (fixed[i] == base + ". " || fixed[i] == base + ": ") fixed[i] = original[i];
  }
  return fixed;
}

// Blank lines taken out; so is a line left with a run-in separator alone, the words of a heading that is
// nothing but a number mark ("(1)") having gone with the marks.
std::vector<std::string> without_blank_lines(std::vector<std::string> lines) {
  std::erase_if(lines, [](const std::string& line) {
    const std::string_view t = tess::core::py_strip(line);
    return t.empty() || t == "." || t == ":";
  });
  return lines;
}

// A command run in-process on one document, its standard output and error captured.
struct InProcessRun {
  int status = -1;
  std::string out;
  std::string err;
};

InProcessRun fix_in_process(const std::string& docx, const std::string& spec, const std::string& out,
                            bool preview = false) {
  tess::cli::ParsedArgs args;
  args.cmd = "fix";
  args.docx = docx;
  args.spec = spec;
  args.out = out;
  args.json = true;
  args.preview = preview;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  InProcessRun r;
  r.status = tess::cli::cmd_fix(args);
  r.out = ::testing::internal::GetCapturedStdout();
  r.err = ::testing::internal::GetCapturedStderr();
  return r;
}

// The check command run in-process with --json: its status and what it printed.
InProcessRun run_check_in_process(const std::string& docx, const std::string& spec) {
  tess::cli::ParsedArgs check;
  check.cmd = "check";
  check.docx = docx;
  check.spec = spec;
  check.json = true;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  InProcessRun r;
  r.status = tess::cli::cmd_check(check);
  r.out = ::testing::internal::GetCapturedStdout();
  r.err = ::testing::internal::GetCapturedStderr();
  return r;
}

// The check command run in-process: its findings as JSON.
nlohmann::ordered_json check_in_process(const std::string& docx, const std::string& spec) {
  const InProcessRun r = run_check_in_process(docx, spec);
  if (r.status != 0) return {};
  return nlohmann::ordered_json::parse(r.out);
}

// A "reference" finding about the entries' list numbers, as the numbering step changes them.
constexpr const char* REFERENCE_NUMBERS = "reference (numbers)";
bool about_reference_numbers(const nlohmann::ordered_json& f) {
  return f.value("dimension", "") == "reference" &&
         f.value("message", "").find("number") != std::string::npos;
}

// The "heading" finding on how many levels a paper uses: the heading step formats levels and never merges
// them, so that finding carries no fix action, whatever the step changed.
bool about_heading_count(const nlohmann::ordered_json& f) {
  return f.value("dimension", "") == "heading" && f.value("message", "") == "Heading levels";
}

// A body first-line indent that the copy's check finds, where the running text indented so opens with typed
// spaces or a tab: those characters make the indent, and a fix changes no words, so that finding carries no
// fix action.
bool typed_indent_alone(const nlohmann::ordered_json& f, const std::string& copy) {
  if (f.value("dimension", "") != "first_line_indent") return false;
  const std::string actual = f.value("actual", "");
  const std::optional<double> found = tess::core::py_parse_float(actual.substr(0, actual.find("\u2033")));
  if (!found) return false;
  auto pkg = tess::ooxml::Package::open(copy);
  tess::ooxml::Document doc(*pkg);
  const tess::ooxml::Styles& styles = doc.styles();
  tess::ooxml::ParagraphProperties normal;
  if (const std::optional<tess::ooxml::Style> st = styles.by_name("Normal"))
    normal = st->paragraph_properties();
  int typed = 0, other = 0;
  for (const tess::ooxml::Paragraph& para : doc.paragraphs()) {
    if (tess::core::py_split(para.text()).size() < 25) continue;  // running text only
    if (std::abs(tess::engine::reader::seen_first_line_indent_in(styles, para, normal) - *found) > 0.01)
      continue;
    ++(tess::engine::reader::opens_with_typed_indent(para) ? typed : other);
  }
  return typed > 0 && other == 0;
}

// The check dimensions of the steps a fix's summary says changed the document.
std::set<std::string> dimensions_fixed(const nlohmann::ordered_json& summary) {
  static const std::map<std::string, std::vector<std::string>> BY_KEY = {
      {"margins", {"margins"}},
      {"font_family", {"font"}},
      {"font_size_pt", {"font_size"}},
      {"line_spacing", {"line_spacing"}},
      {"body_alignment", {"alignment"}},
      {"first_line_indent_in", {"first_line_indent"}},
      {"space_before_pt", {"space_before"}},
      {"space_after_pt", {"space_after"}},
      {"header_distance_in", {"header_distance"}},
      {"columns", {"columns"}},
      {"paper_size", {"paper_size"}},
      {"page_number", {"page_number"}},
      {"running_head", {"running_head"}},
      {"title_page_new_page", {"title_page_new_page"}},
      {"title_page_layout", {"title_page_layout"}},
      {"text_new_page", {"text_new_page"}},
      {"abstract", {"abstract"}},
      {"abstract_first_line_indent_in", {"abstract_indent"}},
      {"abstract_new_page", {"abstract_new_page"}},
      {"abstract_heading", {"abstract_heading"}},
      {"keywords", {"keywords"}},
      {"abstract_space_before_pt", {"abstract_space_before"}},
      {"abstract_space_after_pt", {"abstract_space_after"}},
      {"caption_font_size_pt", {"caption_size"}},
      {"caption_line_spacing", {"caption_spacing"}},
      {"caption_space_before_pt", {"caption_space_before"}},
      {"caption_space_after_pt", {"caption_space_after"}},
      {"caption_typography", {"caption_label_bold", "caption_title_italic"}},
      {"mla_title_format", {"mla_title_bold", "mla_title_italic"}},
      {"block_quote_indent_in", {"block_quote"}},
      {"table_lines", {"table_lines"}},
      {"table_gap_pt", {"table_gap"}},
      {"equation_alignment", {"equation_alignment"}},
      {"equation_size_pt", {"equation_size"}},
      {"equation_line_spacing", {"equation_line_spacing"}},
      {"equation_number_position", {"equation_number_position"}},
      {"toc_heading_space_before_pt", {"toc_heading_space_before"}},
      {"toc_heading_space_after_pt", {"toc_heading_space_after"}},
  };
  std::set<std::string> out;
  if (summary.contains("applied"))
    for (const auto& [key, value] : summary["applied"].items())
      if (auto it = BY_KEY.find(key); it != BY_KEY.end()) out.insert(it->second.begin(), it->second.end());
  auto positive = [&](const char* key) {
    return summary.contains(key) && summary[key].is_number() && summary[key].get<double>() > 0;
  };
  if (positive("headings_formatted")) out.insert("heading");
  if (positive("title_page_formatted")) out.insert("title_page");
  if (positive("reference_heading_formatted")) out.insert("reference_heading");
  if (positive("reference_entries_reformatted"))
    out.insert({"reference_font", "reference_size", "reference_spacing"});
  // The numbering step mends the list numbers alone: the entries' own form (an author-year date, a capital
  // at the start) is in their words, which no fix changes, and those findings carry no fix action.
  if (positive("reference_numbering_added") || positive("reference_numbering_normalized") ||
      positive("reference_numbering_stripped"))
    out.insert({REFERENCE_NUMBERS, "reference_numbered"});
  if (summary.contains("reference_new_page_applied") && summary["reference_new_page_applied"] == true)
    out.insert("reference_new_page");
  return out;
}

// A student's paper of corpus/papers, not a library's test file.
bool is_real_paper(const fs::path& file) {
  const std::string rel = fs::weakly_canonical(file)
                              .lexically_relative(fs::weakly_canonical(fs::path(TESS_CORPUS_DIR)))
                              .generic_string();
  return rel.starts_with("papers/");
}

// What a fix of the corpus under one specification came to.
struct CorpusRound {
  int fixed = 0, noop = 0, refused = 0, settled = 0;
  std::string pairs;                       // "original\tcopy" lines for python-docx
  std::vector<std::string> unsettled;      // copies that a second fix still changes, with what it changes
  std::vector<std::string> still_wrong;    // a dimension the fix changed that the copy's check still flags
  std::vector<std::string> office_sample;  // every fortieth copy goes through LibreOffice
};

// Fixes every corpus file under `spec`, checks each copy and fixes it again.
// A real paper's copy that does not settle fails on its own (it may be a known fault of that paper); the
// other files' still-flagged findings are counted together.
CorpusRound fix_corpus(const std::string& spec, const tess::testing::TempDir& dir) {
  CorpusRound r;
  tess::testing::KnownCorpusFailures known;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(TESS_CORPUS_DIR))
    if (e.is_regular_file() && e.path().extension() == ".docx") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files)
    known.run(file, [&] {
      const std::string path = file.string();
      const bool real_paper = is_real_paper(file);
      SCOPED_TRACE(path + " " + spec);
      const tess::testing::FileStamp before = tess::testing::stamp(path);
      const std::string out = dir.file("copy-" + std::to_string(r.fixed) + ".docx");
      const InProcessRun first = fix_in_process(path, spec, out);
      EXPECT_EQ(tess::testing::stamp(path), before);
      if (first.status == 2) {
        ++r.refused;
        EXPECT_EQ(first.out, "");
        EXPECT_EQ(first.err.rfind("Error: Cannot ", 0), 0u) << first.err;
        const InProcessRun checked = run_check_in_process(path, spec);
        EXPECT_EQ(checked.status, 2);
        EXPECT_EQ(checked.err, first.err);
        return;
      }
      if (first.status != 0) {
        ADD_FAILURE() << first.err;
        return;
      }
      const auto j = nlohmann::ordered_json::parse(first.out);
      if (j["mode"] == "noop") {
        ++r.noop;
        EXPECT_FALSE(fs::exists(out));
        return;
      }
      ++r.fixed;
      EXPECT_EQ(j["mode"], "fix");
      // Reference numbers are the one text a fix may add, normalise or remove; a run-in heading may end
      // with its separator; blank lines after the last text go.
      // The blank lines go first, so that a line taken out above a heading does not shift the lines that
      // the separators are matched against.
      const std::vector<std::string> original = without_blank_lines(tess::testing::text_lines(path, true));
      EXPECT_EQ(
          without_run_in_separators(without_blank_lines(tess::testing::text_lines(out, true)), original),
          original);
      r.pairs += path + "\t" + out + "\n";
      if (r.fixed % 40 == 1) r.office_sample.push_back(out);

      // The copy's check flags nothing on a dimension the fix changed.
      const std::set<std::string> dims = dimensions_fixed(j["summary"]);
      const nlohmann::ordered_json checked = check_in_process(out, spec);
      for (const auto& f : checked.value("findings", nlohmann::ordered_json::array())) {
        const std::string severity = f.value("severity", "");
        const bool changed = (dims.contains(f.value("dimension", "")) && !about_heading_count(f)) ||
                             (dims.contains(REFERENCE_NUMBERS) && about_reference_numbers(f));
        if ((severity == "fail" || severity == "warn") && changed && !typed_indent_alone(f, out)) {
          const std::string flagged = f.value("dimension", "") + ": " + f.value("message", "") +
                                      ": expected " + f.value("expected", "") + ", found " +
                                      f.value("actual", "");
          if (real_paper)
            ADD_FAILURE() << "still flagged after the fix: " << flagged;
          else
            r.still_wrong.push_back(path + " " + spec + " | " + flagged);
        }
      }

      // A second fix of the copy keeps the copy and has nothing left to do.
      const tess::testing::FileStamp copy_before = tess::testing::stamp(out);
      const std::string again_path = dir.file("again-" + std::to_string(r.fixed) + ".docx");
      const InProcessRun again = fix_in_process(out, spec, again_path);
      EXPECT_EQ(tess::testing::stamp(out), copy_before);
      if (again.status != 0) {
        ADD_FAILURE() << again.err;
        return;
      }
      if (nlohmann::ordered_json::parse(again.out)["mode"] == "noop") {
        ++r.settled;
        EXPECT_FALSE(fs::exists(again_path));
        return;
      }
      // What is left, in the preview's words.
      std::string what;
      const InProcessRun left = fix_in_process(out, spec, again_path, true);
      // Held by name: a range-for over a member of the parsed temporary would read it after it is freed.
      const nlohmann::ordered_json left_json = nlohmann::ordered_json::parse(left.out);
      for (const auto& line : left_json["changes"]) what += " | " + line.get<std::string>();
      r.unsettled.push_back(path + " " + spec + what);
      ADD_FAILURE() << "a second fix still changes the copy:" << what;
    });
  return r;
}

// Every copy reads back in python-docx where the original does (one interpreter for all of them), and a
// sample converts to PDF in LibreOffice, all in one run of the office.
void expect_copies_open(const CorpusRound& r, const tess::testing::TempDir& dir) {
  if (tess::testing::python_docx_available()) {
    tess::testing::write_file(dir.file("pairs.txt"), r.pairs);
    const std::string script =
        "import docx,sys\n"
        "def opens(p):\n"
        "    try:\n"
        "        d=docx.Document(p); [x.text for x in d.paragraphs]; return True\n"
        "    except Exception:\n"
        "        return False\n"
        "for line in open(sys.argv[1], encoding='utf-8'):\n"
        "    orig, copy = line.rstrip('\\n').split('\\t')\n"
        "    if opens(orig) and not opens(copy): print('UNREADABLE', orig)\n"
        "print('DONE')\n";
    const auto res = run_command(std::string(tess::testing::SYSTEM_PYTHON) + " -c " + shell_quote(script) +
                                 " " + shell_quote(dir.file("pairs.txt")) + " 2>&1");
    EXPECT_EQ(res.output, "DONE\n");
  }
  if (tess::testing::soffice_available() && !r.office_sample.empty()) {
    std::string files;
    for (const std::string& f : r.office_sample) files += " " + shell_quote(f);
    const std::string pdf_dir = dir.file("pdf");
    const auto res =
        run_command("HOME=" + shell_quote(dir.path().string()) +
                    " timeout 300 soffice -env:UserInstallation=file://" + dir.file("office") +
                    " --headless --convert-to pdf --outdir " + shell_quote(pdf_dir) + files + " 2>&1");
    for (const std::string& f : r.office_sample) {
      const fs::path pdf = fs::path(pdf_dir) / (fs::path(f).stem().string() + ".pdf");
      EXPECT_TRUE(fs::exists(pdf) && fs::file_size(pdf) > 500) << f << "\n" << res.output;
    }
  }
}

// Every corpus file that the check reads is either fixed, its words kept and the copy readable by
// python-docx, or already meets the target; a file the check refuses gives the check's error. Under every
// specification each copy settles: the check of the copy flags nothing the fix changed, and fixing the copy
// again finds nothing left to change. One specification per test, so that they run side by side.
class FixCorpus : public ::testing::TestWithParam<const char*> {};

TEST_P(FixCorpus, EveryReadableFileIsFixedOrAlreadyRight) {
  TESS_REQUIRE_CORPUS();
  tess::testing::TempDir dir;
  const std::string spec = GetParam();
  const CorpusRound r = fix_corpus(spec, dir);
  expect_copies_open(r, dir);
  EXPECT_GT(r.fixed + r.noop, 0);
  EXPECT_GT(r.refused, 0);
  // Each copy that does not settle has failed on its own, in fix_corpus.
  // Findings of a changed dimension that the copy's check still raises: a title and byline that a
  // three-line paper's body sample reads while the fix leaves their indent, a page number kept
  // where it stands in a header table (left-aligned, no short title beside it), a running head of more than
  // 50 characters that the fix never overwrites. Their number may only fall.
  static const std::map<std::string, std::size_t> STILL_FLAGGED_AT_MOST = {
      {"APA-Student", 8}, {"APA-Professional", 9}, {"MLA", 1}};
  const auto limit = STILL_FLAGGED_AT_MOST.find(spec);
  EXPECT_LE(r.still_wrong.size(), limit == STILL_FLAGGED_AT_MOST.end() ? 0u : limit->second);
  std::cout << "corpus under " << spec << ": " << r.fixed << " fixed, " << r.noop << " already right, "
            << r.refused << " refused; " << r.settled << " of the copies need nothing more, "
            << r.office_sample.size() << " converted in LibreOffice\n";
  for (const std::string& u : r.unsettled) std::cout << "  fixed again: " << u << "\n";
  for (const std::string& w : r.still_wrong) std::cout << "  still flagged: " << w << "\n";
}

INSTANTIATE_TEST_SUITE_P(Specs, FixCorpus,
                         ::testing::Values("APA-Student", "APA-Professional", "MLA", "IEEE-Conference",
                                           "IEEE-Journal", "Other"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
