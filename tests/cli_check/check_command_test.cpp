// The check command run as a user runs it: exit codes, the Markdown and JSON outputs, report files, and the
// refusals that protect the paper.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include "tess_build_paths.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/unicode.hpp"
#include "support/docx_builder.hpp"
#include "support/fix_checks.hpp"
#include "support/tools.hpp"

namespace {

namespace fs = std::filesystem;
using tess::testing::run_command;
using tess::testing::shell_quote;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

class CheckCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    paper_ = dir_.file("paper.docx");
    tess::testing::DocxBuilder b;
    b.styles(tess::testing::basic_styles())
        .body(tess::testing::heading(1, "Introduction") + tess::testing::p("Body text of the paper."));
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

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_.file(name), std::ios::binary) << bytes;
  }

  tess::testing::TempDir dir_;
  std::string paper_;
};

TEST_F(CheckCommand, PrintsTheMarkdownReportAndExitsZero) {
  const RunResult r = run("check paper.docx");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("# Tessaline Pro \u00b7 Format Check Report\n\n- Document: `paper.docx`\n", 0), 0u);
  EXPECT_NE(r.out.find("- Spec: APA 7th - Student (Word)  \u00b7  Source: General Spec\n"),
            std::string::npos);
  // The report ends with its empty line, then the printed line break.
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "\n\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CheckCommand, JsonHasTheSevenMembersInOrderIndentedByTwo) {
  const RunResult r = run("check paper.docx --json --spec Other");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(tess::core::is_valid_utf8(r.out));
  const auto j = nlohmann::ordered_json::parse(r.out);
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"meta", "summary", "resolution", "conflicts", "notes", "findings",
                                            "profile"}));
  EXPECT_EQ(r.out.rfind("{\n  \"meta\": {\n    \"docx\": \"paper.docx\",\n", 0), 0u);
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(j["meta"]["source"], "Not set");
  EXPECT_EQ(j["meta"]["spec_key"], "Other");
  EXPECT_EQ(j["resolution"], nlohmann::ordered_json::array());
  EXPECT_TRUE(j["notes"].is_array());
  std::int64_t total = 0;
  for (const auto& [k, v] : j["summary"].items()) total += v.get<std::int64_t>();
  EXPECT_EQ(total, static_cast<std::int64_t>(j["findings"].size()));
  for (const auto& f : j["findings"]) {
    std::vector<std::string> fk;
    for (const auto& [k, v] : f.items()) fk.push_back(k);
    EXPECT_EQ(fk,
              (std::vector<std::string>{"dimension", "severity", "message", "expected", "actual", "source"}));
  }
  EXPECT_TRUE(j["profile"]["reference_entries"].is_number_integer());
  EXPECT_EQ(j["profile"].size(), 12u);
}

TEST_F(CheckCommand, ReportFilesFollowTheNameAndTheMode) {
  // Markdown into any name but .docx, without the printed line break.
  RunResult r = run("check paper.docx --out report.json");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string md = tess::testing::read_file(dir_.file("report.json"));
  EXPECT_EQ(md + "\n" + "\nReport written to: report.json\n", r.out);

  // With --json the JSON goes into the file whatever its name; the notice goes to standard error.
  r = run("check paper.docx --json --out report.docx");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tess::testing::read_file(dir_.file("report.docx")) + "\n", r.out);
  EXPECT_EQ(r.err, "\nJSON report written to: report.docx\n");

  // An upper-case .DOCX gets a Word document.
  r = run("check paper.docx --out Report.DOCX");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tess::testing::read_file(dir_.file("Report.DOCX")).substr(0, 2), "PK");

  // An empty --out writes nothing.
  r = run("check paper.docx --out=");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("written to"), std::string::npos);
}

TEST_F(CheckCommand, UnwritableReportIsAnErrorAfterTheJson) {
  const RunResult r = run("check paper.docx --json --out missing/dir/r.json");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(nlohmann::ordered_json::accept(r.out));
  EXPECT_EQ(r.err.rfind("Error: cannot write missing/dir/r.json: ", 0), 0u);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

// Console trouble never fails a command: an output that refuses the report (a full disk, a closed pipe)
// leaves the exit code and the report file as they would be.
TEST_F(CheckCommand, StandardOutputThatRefusesTheReportDoesNotFailTheCommand) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* mode : {"", " --json"}) {
    fs::remove(dir_.file("r.txt"));
    const RunResult r = run(std::string("check paper.docx --out r.txt") + mode + " >/dev/full");
    EXPECT_EQ(r.status, 0) << mode << r.err;
    EXPECT_TRUE(fs::exists(dir_.file("r.txt"))) << mode;
    EXPECT_EQ(r.err.find("Unexpected error"), std::string::npos) << mode;
  }
}

TEST_F(CheckCommand, ReportOverAnExistingFileReplacesItWhole) {
  write("old.md", std::string(100000, 'x'));
  ASSERT_EQ(run("check paper.docx --out old.md").status, 0);
  const std::string md = tess::testing::read_file(dir_.file("old.md"));
  EXPECT_EQ(md.rfind("# Tessaline Pro", 0), 0u);
  EXPECT_EQ(md.find('x' + std::string(50, 'x')), std::string::npos);
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 3);  // paper.docx, old.md, stderr.txt
}

TEST_F(CheckCommand, OutputNamingTheInputIsRefusedAndThePaperKept) {
  const std::string before = tess::testing::read_file(paper_);
  fs::create_symlink(paper_, dir_.file("link.docx"));
  fs::create_hard_link(paper_, dir_.file("hard.docx"));
  for (const char* args : {"check paper.docx --out paper.docx", "check paper.docx --out ./paper.docx --json",
                           "check paper.docx --out link.docx", "check link.docx --out hard.docx"}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(r.err,
              "Error: output path points to the same file as the input (original is not overwritten).\n");
  }
  EXPECT_EQ(tess::testing::read_file(paper_), before);
}

TEST_F(CheckCommand, InputErrorsGiveOneErrorLineAndExitTwo) {
  fs::create_directory(dir_.file("folder.docx"));
  write("not-a-docx.docx", "plain text");
  write("bom.json", "\xEF\xBB\xBF{}");
  write("bad-utf8.json", "{\"font_family\": \"\xff\"}");
  write("broken.yaml", "a: [1, 2\nb: {\n");
  struct Case {
    const char* args;
    const char* prefix;
  };
  const std::vector<Case> cases = {
      {"check missing.docx", "Error: document not found: missing.docx"},
      {"check folder.docx", "Error: document not found: folder.docx"},
      {"check not-a-docx.docx", "Error: Cannot read the Word document: "},
      {"check paper.docx --questionnaire bom.json", "Error: failed to build target profile: "},
      {"check paper.docx --questionnaire bad-utf8.json", "Error: failed to build target profile: "},
      {"check paper.docx --questionnaire nowhere.json", "Error: failed to build target profile: "},
      {"check paper.docx --questionnaire folder.docx --json", "Error: failed to build target profile: "},
      {"check paper.docx --ai broken.yaml", "Error: failed to build target profile: "},
      {"check paper.docx --template not-a-docx.docx", "Error: Cannot read the Word document: "},
  };
  for (const auto& c : cases) {
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err.rfind(c.prefix, 0), 0u) << c.args << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args;
  }
}

TEST_F(CheckCommand, QuestionnaireRequirementsShowInTheReport) {
  write("q.json", R"({"font_size_pt": 11, "body_alignment": "justify"})");
  const RunResult r = run("check paper.docx --spec APA-Student --questionnaire q.json --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::ordered_json::parse(r.out);
  bool saw_font = false;
  for (const auto& row : j["conflicts"])
    if (row["dimension"] == "Body font size") {
      saw_font = true;
      EXPECT_EQ(row["from"], "General Spec 12.0pt");
      EXPECT_EQ(row["to"], "Questionnaire 11.0pt");
    }
  EXPECT_TRUE(saw_font) << r.out;
}

// An IEEE conference paper's author block, in an Author style at 10 pt, is held to the style's 11 pt.
TEST_F(CheckCommand, IeeeConferenceChecksTheAuthorBlockSize) {
  tess::testing::DocxBuilder b;
  b.styles(tess::testing::basic_styles() +
           tess::testing::style("paragraph", "Author", "Author", R"(<w:rPr><w:sz w:val="20"/></w:rPr>)"))
      .body(tess::testing::p("A Paper Title", R"(<w:jc w:val="center"/>)") +
            tess::testing::p("Jane Doe", R"(<w:pStyle w:val="Author"/>)") +
            tess::testing::p("Some University", R"(<w:pStyle w:val="Author"/>)") +
            tess::testing::heading(1, "Introduction") + tess::testing::p("Body text of the paper."));
  b.write(dir_.file("ieee.docx"));
  const RunResult r = run("check ieee.docx --spec IEEE-Conference --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::ordered_json::parse(r.out);
  int seen = 0;
  for (const auto& f : j["findings"])
    if (f["dimension"] == "byline_size") {
      ++seen;
      EXPECT_EQ(f["severity"], "warn");
      EXPECT_EQ(f["expected"], "11 pt");
      EXPECT_EQ(f["actual"], "10 pt");
    }
  EXPECT_EQ(seen, 1) << r.out;
}

// A school template's English comments state rules on top of its measured formatting: the left margin the
// school asks for in a comment is what the paper is checked against, and the dimension is credited to the
// school.
TEST_F(CheckCommand, SchoolTemplateCommentsSetTheTarget) {
  namespace tt = tess::testing;
  tt::DocxBuilder school;
  school.styles(tt::basic_styles())
      .body("<w:p><w:commentRangeStart w:id=\"1\"/>" + tt::run("Body text as the school wants it.") +
            "<w:commentRangeEnd w:id=\"1\"/><w:r><w:commentReference w:id=\"1\"/></w:r></w:p>")
      .comments(tt::comment(1, "School", "Margins: top 1 in, bottom 1 in, left 1.5 in, right 1 in"));
  school.write(dir_.file("school.docx"));

  const RunResult r = run("check paper.docx --template school.docx --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::ordered_json::parse(r.out);
  bool saw_left = false;
  for (const auto& f : j["findings"])
    if (f["dimension"] == "margins" && f["message"].get<std::string>().find("left") != std::string::npos) {
      saw_left = true;
      EXPECT_EQ(f["expected"], "1.5\"") << f.dump();
    }
  EXPECT_TRUE(saw_left) << r.out;
  bool left_from_school = false;
  for (const auto& row : j["resolution"])
    if (row["dimension"].get<std::string>().find("Left margin") != std::string::npos)
      left_from_school = row["source"].get<std::string>().find("School") != std::string::npos;
  EXPECT_TRUE(left_from_school) << j["resolution"].dump();
}

// Without --spec, APA-Student is the style only when no school template, form or questionnaire is named:
// with one of them, what it leaves unset stays unregulated (an A4, 1.5-spaced, justified thesis is not
// held to Letter, double spacing and ragged right). A chosen --spec keeps its layering under them.
TEST_F(CheckCommand, NoBuiltInStyleUnderATemplateOrFormUnlessChosen) {
  namespace tt = tess::testing;
  tt::write_a4_school_template(dir_.file("school.docx"));
  write("form.yaml", "font_size_pt: 12\n");
  write("q.json", R"({"font_size_pt": 12})");
  struct Case {
    std::string sources;
    std::string spec_key;  // in the report's meta
    bool spec_values;      // some dimension decided by the built-in style
  };
  const std::vector<Case> cases = {
      {"", "APA-Student", true},
      {"--template=", "APA-Student", true},  // an empty path names nothing
      {"--template school.docx", "Other", false},
      {"--ai form.yaml", "Other", false},
      {"--questionnaire q.json", "Other", false},
      {"--template school.docx --ai form.yaml", "Other", false},
      {"--spec Other --template school.docx", "Other", false},
      {"--spec APA-Student --template school.docx", "APA-Student", true},
      {"--spec MLA --ai form.yaml", "MLA", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sources);
    const RunResult r = run("check paper.docx --json " + c.sources);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["meta"]["spec_key"], c.spec_key);
    bool from_spec = false;
    for (const auto& row : j["resolution"]) from_spec = from_spec || row["source"] == "General Spec";
    EXPECT_EQ(from_spec, c.spec_values) << j["resolution"].dump();
    if (c.spec_values) continue;
    for (const auto& f : j["findings"]) {
      EXPECT_NE(f["source"], "General Spec") << f.dump();
      // The Letter paper is held to the template's A4 or left alone, never to APA's Letter.
      if (f["dimension"] == "paper_size") {
        EXPECT_NE(f["expected"].get<std::string>().find("A4"), std::string::npos) << f.dump();
      }
    }
  }
}

// A school template checked against itself finds nothing to warn about, and fixed against itself writes no
// copy: no rule it does not show (a table gap, a reference list), and each rule read as the check reads it.
TEST_F(CheckCommand, TemplateAgainstItselfFindsNothingAndWritesNoCopy) {
  namespace tt = tess::testing;
  const std::string body = tt::p(
      "本章介绍研究背景与意义，说明国内外研究现状，并给出本文的主要研究内容和章节安排，随后各章依次展开论述"
      "。",
      R"(<w:spacing w:line="360" w:lineRule="auto"/><w:ind w:firstLine="480"/><w:jc w:val="both"/>)");
  const std::string table = tt::table(
      {{"指标", "数值"}, {"样本数", "120"}, {"均值", "3.4"}},
      R"(<w:tblBorders><w:top w:val="single" w:sz="12"/><w:bottom w:val="single" w:sz="12"/></w:tblBorders>)");
  // Captions above their tables hold 12 pt before them; the tables stand straight against the text.
  const std::string caption = tt::p("表 1 样本统计", R"(<w:spacing w:before="240"/><w:jc w:val="center"/>)");
  const std::string empty_section_end =
      R"(<w:p><w:pPr><w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:pPr></w:p>)";
  const std::string bookmark_heading =
      R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:bookmarkStart w:id="0" w:name="_Ref1"/><w:bookmarkEnd w:id="0"/></w:p>)";
  struct Case {
    std::string name;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"tables without a gap, captions holding one", body + caption + table + body + caption + table + body},
      {"no reference list", tt::heading(1, "第一章 绪论") + body + body},
      {"abstract after a section ended by an empty paragraph",
       tt::p("某某大学", R"(<w:jc w:val="center"/>)") + empty_section_end + bookmark_heading +
           tt::heading(1, "摘要") + body + tt::p("关键词：数据；方法") + empty_section_end +
           tt::heading(1, "第一章 绪论") + body},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tt::DocxBuilder b;
    b.styles(tt::basic_styles())
        .body(c.body)
        .sect_pr(
            R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/>)");
    b.write(dir_.file("t.docx"));
    const RunResult check = run("check t.docx --template t.docx --json");
    ASSERT_EQ(check.status, 0) << check.err;
    for (const auto& f : nlohmann::ordered_json::parse(check.out)["findings"])
      EXPECT_TRUE(f["severity"] == "pass" || f["severity"] == "info") << f.dump();
    const RunResult fix = run("fix t.docx --template t.docx --json");
    ASSERT_EQ(fix.status, 0) << fix.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(fix.out)["mode"], "noop") << fix.out;
  }
}

// Every file of the corpus: a report (exit 0) or one error line (exit 2), in valid UTF-8, never a crash or
// a hang.
TEST(CheckCorpus, EveryFileGivesAReportOrOneErrorLine) {
  const fs::path corpus(TESS_CORPUS_DIR);
  if (!fs::exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  tess::testing::TempDir dir;
  const std::string err = dir.file("stderr.txt");
  const std::string exe = shell_quote((fs::path(TESS_BINARY_DIR) / "tessaline").string());
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(corpus)) {
    if (!e.is_regular_file()) continue;
    ++files;
    for (const char* mode : {"", " --json"}) {
      const std::string cmd =
          "timeout 120 " + exe + " check " + shell_quote(e.path().string()) + mode + " 2>" + shell_quote(err);
      const auto r = run_command(cmd);
      const std::string errors = tess::testing::read_file(err);
      const std::string what = e.path().string() + mode;
      ASSERT_TRUE(r.status == 0 || r.status == 2) << what << " exit " << r.status << "\n" << errors;
      EXPECT_TRUE(tess::core::is_valid_utf8(r.output)) << what;
      EXPECT_TRUE(tess::core::is_valid_utf8(errors)) << what;
      if (r.status == 2) {
        EXPECT_EQ(r.output, "") << what;
        EXPECT_EQ(errors.rfind("Error: ", 0), 0u) << what << "\n" << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << what << "\n" << errors;
      } else if (*mode) {
        EXPECT_TRUE(nlohmann::ordered_json::accept(r.output)) << what;
      } else {
        EXPECT_EQ(r.output.rfind("# Tessaline Pro", 0), 0u) << what;
      }
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
